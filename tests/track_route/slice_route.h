// What the slice point tests share: a route whose section 1 holds the points
// a test gives (sections 0 and 2 have other slice counts, so a wrong count
// moves the edge points read), loaded as the course load leaves it; the call
// of TrackRoute::SlicePoint with its registers; the title's distances.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"
#include "support/route_files.h"

namespace track_route_test {

using test_support::course::Point3;

inline constexpr uint32_t kSlicePoint = 0x820F9768u;
inline constexpr uint32_t kUnitDirection = 0x820F8FA0u;
inline constexpr uint32_t kSlicePointFrame = 416;
// The unit direction's vector and distance, below its caller's r1.
inline constexpr uint32_t kBelowCaller = 16;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;
inline constexpr uint32_t kOut = test_support::kScratch + 0x1000;  // the 12 output bytes
inline constexpr uint32_t kCanary = 0xA5C3E10Fu;

// The title words the slice points read (tests/support/title_constants.h):
// the averaging factor and the six distances along a direction.
namespace words = test_support::physics::course_words;
inline constexpr uint32_t kK4 = words::kAveraging;
inline constexpr uint32_t kD1 = words::kSlicePointD1;
inline constexpr uint32_t kD2 = words::kSlicePointD2;
inline constexpr uint32_t kD3 = words::kSlicePointD3;
inline constexpr uint32_t kD4 = words::kSlicePointD4;
inline constexpr uint32_t kD5 = words::kSlicePointD5;
inline constexpr uint32_t kD6 = words::kSlicePointD6;

// One slice's three stored points: the centre P0 and the cross-section's
// ends P1 (edge_a) and P2 (edge_b).
struct SlicePoints {
    Point3 centre, edge_a, edge_b;
};

// The section the tests read; sections 0 and 2 hold 3 and 7 slices.
inline constexpr uint32_t kSection = 1;

// Writes the title constants of `set`, builds the route with `section1` as
// section 1's slices and loads it.
void LoadSliceRoute(const test_support::GuestImage& image, test_support::physics::ConstantSet set,
                    const std::vector<SlicePoints>& section1);

// r3 = kOut (its 12 bytes and 4 on each side filled with the canary), r4 the
// type, r5 the section, r6 the slice, r1 = kEntryR1.
PPCContext SliceCall(const test_support::GuestImage& image, uint64_t type, uint64_t section, uint64_t slice,
                     uint32_t fp_control = test_support::kDefaultFpControl);
void FillOutput(const test_support::GuestImage& image);

// The translated frame words the native keeps none of: SlicePoint's frame and
// the unit direction's 16 bytes below it.
test_support::ScratchMask SlicePointFrames();

std::array<uint32_t, 3> ReadPointWords(const test_support::GuestImage& image, uint32_t address);
std::array<uint32_t, 3> Words(const Point3& p);

}  // namespace track_route_test
