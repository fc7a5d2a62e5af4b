// What the lane, link and section tests share: a route built by the test and
// loaded as the course load leaves it, the guest records a call hands over
// (the position, the point, the output, LinkLane's link index and lane), and
// the two forms of each function, the native-only ones through a test
// adapter that calls the native as a native caller would.
#pragma once

#include <cstdint>
#include <functional>

#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/route_files.h"
#include "support/title_constants.h"
#include "step_route.h"

namespace track_route_test {

inline constexpr uint32_t kLanePoint = 0x820F8668u;
inline constexpr uint32_t kLaneAt = 0x820F8920u;
inline constexpr uint32_t kLink = 0x820F89F0u;
inline constexpr uint32_t kLinkLane = 0x820F8CE8u;
inline constexpr uint32_t kSpecialSection = 0x820F8D38u;
inline constexpr uint32_t kSliceTest = 0x820F8DE8u;
inline constexpr uint32_t kIsMainRoad = 0x820F8E98u;
inline constexpr uint32_t kSectionOutcode = 0x820F8EF0u;

inline constexpr uint32_t kCallR1 = test_support::kStackTop - 0x200;
inline constexpr uint32_t kPositionAt = kPosition;  // WritePosition's (step_route.h)
inline constexpr uint32_t kPointAt = test_support::kScratch + 0x2100;
inline constexpr uint32_t kOutAt = test_support::kScratch + 0x2200;  // 16 bytes, a canary on each side
inline constexpr uint32_t kLinkIndexAt = test_support::kScratch + 0x2300;
inline constexpr uint32_t kLaneAtAddress = test_support::kScratch + 0x2304;
inline constexpr uint32_t kOutCanary = 0x5EC7D00Du;

// The title words these functions read (tests/support/title_constants.h).
namespace lane_words {
inline constexpr uint32_t kC1 = test_support::physics::kOneWord;
inline constexpr uint32_t kC0 = test_support::physics::kZeroWord;
inline constexpr uint32_t kCH = test_support::physics::course_words::kAveraging;
inline constexpr uint32_t kCM = test_support::physics::course_words::kRouteMargin;
}  // namespace lane_words

// Writes the title words of `set` and loads the route.
void LoadLaneRoute(const test_support::GuestImage& image, test_support::physics::ConstantSet set,
                   const test_support::course::RouteBuilder& route);

void WritePoint(const test_support::GuestImage& image, float x, float y, float z);
void WritePointBits(const test_support::GuestImage& image, uint32_t x, uint32_t y, uint32_t z);
void FillOut(const test_support::GuestImage& image);

// A context for one call from kCallR1, r3 the route record, the rest given.
PPCContext Call(uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0,
                uint32_t fp_control = test_support::kDefaultFpControl);

// The two forms of function `address` on the registers and memory given:
// the translated body, and the native (the override with its switch on, or
// the test adapter for LinkLane, IsMainRoad and SectionOutcode).
using FormCall = std::function<void(PPCContext&, uint8_t*)>;
FormCall TranslatedForm(uint32_t address);
FormCall NativeForm(uint32_t address);

// Runs one form on the image itself and answers the context it left.
PPCContext RunForm(const test_support::GuestImage& image, const PPCContext& ctx, uint32_t address, bool native);

// Runs both forms on copies and reports every difference; the two
// doublewords below r1 that the translated lanes use for their conversions
// are masked.
void ExpectSameForms(const test_support::GuestImage& image, const PPCContext& ctx, uint32_t address);

// A slice of `lanes` lanes centred at `centre` across the side axis (sx, sz).
test_support::course::RouteSlice LaneSlice(uint8_t lanes, test_support::course::Point3 centre = {},
                                           float width = 8, float side_x = 1, float side_z = 0);

}  // namespace track_route_test
