// Where the course loaders (LoadMesh, LoadRoute, StageRoute) put the mesh and
// route files: low in the window (kMeshBuffer, kRouteBuffer), or at its top,
// where a sum of a file's address and an offset that leaves the file wraps at
// 2^32 (a form that sums in more bits reads or writes outside the 4 GiB
// window). At the top the route file starts on the last 16-byte boundary
// that leaves it inside the window, so it ends within 16 bytes of 2^32 (at
// 2^32 itself for a size of a multiple of 16, where the file's end sums to 0),
// and the mesh file ends within 16 bytes below kTopMeshEnd, the start of the
// window's last megabyte. The placement is process-wide; ScopedCoursePlacement sets it for
// its life, and the differentials run under both.
#pragma once

#include <cstdint>

namespace test_support::course {

enum class CoursePlacement { kLow, kTop };
inline constexpr CoursePlacement kBothPlacements[] = {CoursePlacement::kLow, CoursePlacement::kTop};
inline constexpr uint32_t kTopMeshEnd = 0xFFF00000u;

CoursePlacement CurrentPlacement();
const char* PlacementName(CoursePlacement placement);

class ScopedCoursePlacement {
public:
    explicit ScopedCoursePlacement(CoursePlacement placement);
    ~ScopedCoursePlacement();
    ScopedCoursePlacement(const ScopedCoursePlacement&) = delete;
    ScopedCoursePlacement& operator=(const ScopedCoursePlacement&) = delete;

private:
    CoursePlacement before_;
};

// The address the loaders give a route or mesh file of `size` bytes under the
// current placement.
uint32_t RouteBufferFor(uint32_t size);
uint32_t MeshBufferFor(uint32_t size);

}  // namespace test_support::course
