// What the distance tests share: the two positions Distance reads, the
// calls of Distance, PathDistance and WalkDistance with their registers, the
// frames that are not compared, and a run of each in both forms (switch off
// and on, on copies of one image) that fails the test on any difference and
// answers the contexts both left.
#pragma once

#include <cstdint>
#include <string_view>

#include "kivo/ppc_context.h"
#include "step_route.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace track_route_test {

inline constexpr uint32_t kPositionA = test_support::kScratch + 0x2200;
inline constexpr uint32_t kPositionB = test_support::kScratch + 0x2204;
inline constexpr uint32_t kWalkOut = test_support::kScratch + 0x2300;  // 12 bytes, canaries around
// PathDistance's frame below the entry r1, whose words +80 to +191 are
// compared.
inline constexpr uint32_t kPathScratch = kStepEntryR1 - 288;
inline constexpr uint32_t kFlushBits = 0x8040u;

// Writes the title words of `set` and loads the route.
void LoadDistanceRoute(const test_support::GuestImage& image, const RouteBuilder& route,
                       test_support::physics::ConstantSet set);

// The route's address in r3 with garbage above its low word, which the
// functions that keep r3 keep.
inline constexpr uint64_t kRouteR3 = 0xABCD123400000000ull | kRoute;

// r3 kRouteR3, r4 kPositionA, r5 kPositionB, r1 kStepEntryR1, the flush
// bits set.
PPCContext DistanceCall(uint32_t fp_control = test_support::kDefaultFpControl | kFlushBits);
// r3 kRouteR3, r4 and r5 the position words, r6 kPath, r7 the entry count.
PPCContext PathCall(Position a, Position b, int32_t count, uint32_t fp_control = test_support::kDefaultFpControl | kFlushBits);
// r3 kWalkOut, r4 the point kind, f1 the distance.
PPCContext WalkCall(uint32_t kind, float distance);

// Runs the function in both forms, failing on any difference outside the
// frames that are not compared; answers the outcome.
test_support::DifferentialOutcome DistanceBothWays(const test_support::GuestImage& image, const PPCContext& ctx);
test_support::DifferentialOutcome PathBothWays(const test_support::GuestImage& image, const PPCContext& ctx);
test_support::DifferentialOutcome WalkBothWays(const test_support::GuestImage& image, const PPCContext& ctx);

float F1(const PPCContext& ctx);
uint32_t F1Word(const PPCContext& ctx);

// Runs `override` with the switch off and then on, each on the image itself
// from `ctx`, with the log captured: the number of lines holding `line`
// each run logged.
struct LineCounts {
    size_t translated, native;
};
LineCounts CountLines(const test_support::GuestImage& image, const PPCContext& ctx, PPCFunc* function,
                      std::string_view line);

}  // namespace track_route_test
