// What the range walk tests share: a route with a fork, a dead end, a
// section beside another, forks that lead back to themselves (one before a
// listed branch), a side section of another length sharing an ahead link, a
// ring that misses every other section and sections of no slices, ranges
// laid out on it with their branches and excluded sections, and the forms
// of OnPath
// (through a test adapter, as its native callers call it), Test, Update,
// DistanceOf and PositionOf.
//
// The route (slice counts; ahead links 0, 1, 2; side links):
//   0:  5; -> 1
//   1:  7; -> 2               6 -> 7
//   2:  6; -> 3, -> 4         (a fork)
//   3:  8; -> 5
//   4:  9; -> 5
//   5:  4; -> 6
//   6: 10; none               (a dead end)
//   7:  7; none               8 -> 1 (beside 1, as long as it)
//   8:  3; -> 9, -> 8         (a fork whose link 1 leads back to itself)
//   9:  4; -> 10
//  10:  6; -> 11
//  11:  5; -> 9               (9, 10, 11: a ring)
//  12:  0; -> 13
//  13:  0; -> 12              (a ring of no slices)
//  14:  0; none               (a dead end of no slices)
//  15:  2; -1, -1, -> 3       (its one link is link 2)
//  16:  3; -> 16, -> 17       (link 0 back to itself, then a branch)
//  17:  5; -> 18
//  18:  4; -> 19
//  19:  6; none
//  20:  2; -> 3, -> 20, -> 17 (link 1 back to itself, then a branch)
//  21: 12; -> 5               6 -> 3 (beside 3, 4 slices longer, both lead
//                             to 5: a position carried across shifts by -4)
// and, for a route of more sections, dead ends of 1 slice after these.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/route_files.h"

namespace track_zones_test {

inline constexpr uint32_t kRangeDistanceAt = 0x82603274u;
inline constexpr uint32_t kDistanceCanary = 0x5EED0B0Eu;
inline constexpr int kPathSections = 22;

// The route above, padded to `sections` sections (at least kPathSections).
test_support::course::RouteBuilder PathRoute(int sections = kPathSections);
// Writes the title words and loads the route.
void LoadPathRoute(const test_support::GuestImage& image, int sections = kPathSections);

// A range as a zone's set-up leaves it: the ends, the branches appended in
// order, the excluded sections, the state and `neighbours`; the rest of its
// bytes a pattern. RangeDistance holds a canary.
struct RangePlan {
    int16_t s0 = 0, o0 = 0, s1 = 0, o1 = 0;
    std::initializer_list<int16_t> branches = {};
    std::initializer_list<int16_t> excluded = {};
    uint32_t state = 1;
    uint32_t neighbours = 0;
};
void SetUpRange(const test_support::GuestImage& image, const RangePlan& range);

enum class PathCall { kOnPath, kTest, kUpdate, kDistanceOf, kPositionOf };

using FormCall = std::function<void(PPCContext&, uint8_t*)>;
// The translated form with the switch off (so that every callee runs
// translated too), and the native form (DistanceOf and PositionOf: their
// translated body with the switch on, their callees native).
FormCall TranslatedPath(PathCall call);
FormCall NativePath(PathCall call);

// Runs one form on the image itself and answers the context it left.
PPCContext RunPath(const test_support::GuestImage& image, const PPCContext& ctx, PathCall call, bool native);

// Both forms on copies, every difference reported (RangeDistance, the range,
// r3 and the callee-kept registers among them); only the translated frames
// below r1 are masked.
void ExpectSamePathForms(const test_support::GuestImage& image, const PPCContext& ctx, PathCall call);

}  // namespace track_zones_test
