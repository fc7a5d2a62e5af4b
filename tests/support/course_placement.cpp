#include "support/course_placement.h"

#include "support/mesh_load.h"
#include "support/route_load.h"

namespace test_support::course {
namespace {

constexpr uint64_t kWindow = 1ull << 32;
constexpr uint32_t kAlignment = 16;  // as the vector loads of the mesh need

CoursePlacement g_placement = CoursePlacement::kLow;

// The last 16-byte boundary at which `size` bytes end at or below `end`.
uint32_t TopStart(uint64_t end, uint32_t size) {
    return static_cast<uint32_t>((end - size) & ~uint64_t{kAlignment - 1});
}

}  // namespace

CoursePlacement CurrentPlacement() { return g_placement; }

const char* PlacementName(CoursePlacement placement) {
    return placement == CoursePlacement::kTop ? "files at the top of the window" : "files low in the window";
}

ScopedCoursePlacement::ScopedCoursePlacement(CoursePlacement placement) : before_(g_placement) {
    g_placement = placement;
}
ScopedCoursePlacement::~ScopedCoursePlacement() { g_placement = before_; }

uint32_t RouteBufferFor(uint32_t size) {
    return g_placement == CoursePlacement::kTop ? TopStart(kWindow, size) : kRouteBuffer;
}

uint32_t MeshBufferFor(uint32_t size) {
    return g_placement == CoursePlacement::kTop ? TopStart(kTopMeshEnd, size) : kMeshBuffer;
}

}  // namespace test_support::course
