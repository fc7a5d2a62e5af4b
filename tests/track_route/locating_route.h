// What the locating tests share: a route of four sections whose slices run
// along +x with side axis (0, -1), so that a point's along is its x less the
// slice's and its across the slice's z less its own, each exact; the calls
// of AlongSlice, LocateShoulder, LocateAt and OnSlice from kStepEntryR1 in
// both forms; and where each leaves AlongSlice's neighbouring position.
//
//   section 0: 3 slices from x = 16 (2.5 apart), z = 0, y = 1; width 8,
//              shoulders 1.5 (negative side) and 2.25 (positive side);
//              kind byte 0x30; linked ahead to section 1
//   section 1: 2 slices on from section 0; kind byte 0x32 (kind 2);
//              linked ahead to section 2
//   section 2: 2 slices on from section 1; shoulders 0.25 and 0.4375, both
//              narrower than CH; kind byte 0x05; no link ahead (route end)
//   section 3: 1 slice at (-50, 1, 0) with a box of +-0.5 round it, kind 0;
//              unlinked
// Sections 0 to 2 have boxes of +-1000. slice_length is 2.5 unless given.
#pragma once

#include <cstdint>

#include "step_route.h"
#include "support/title_constants.h"

namespace track_route_test::locating {

inline constexpr uint32_t kAlongSlice = 0x820FAE78u;
inline constexpr uint32_t kLocate = 0x820FAF88u;
inline constexpr uint32_t kLocateShoulder = 0x820FB030u;
inline constexpr uint32_t kOnSlice = 0x820FB1B8u;
inline constexpr uint32_t kLocateAt = 0x820FB888u;

inline constexpr float kSliceLength = 2.5f;
inline constexpr float kFirstX = 16.0f;
inline constexpr float kRoadZ = 0.0f;
inline constexpr float kRoadY = 1.0f;

inline constexpr uint32_t kPoint = test_support::kScratch + 0x2200;
inline constexpr uint32_t kScore = test_support::kScratch + 0x2210;  // a canary on each side
inline constexpr uint32_t kScoreCanary = 0x3E1C0FFEu;
inline constexpr uint32_t kStackCanary = 0xD00DFEEDu;

// The title words (tests/support/title_constants.h).
namespace words = test_support::physics::course_words;
inline constexpr uint32_t kC0 = test_support::physics::kZeroWord;  // the ahead / behind split
inline constexpr uint32_t kCH = words::kAveraging;                 // the road band factor
inline constexpr uint32_t kHeightFloor = words::kOnSliceHeight;
inline constexpr uint32_t kKindTerm = words::kOutcodeMargin;        // OnSlice's term for kinds 1 to 4

// The frames below the caller's r1, and where AlongSlice's neighbouring
// position lands for each function called from kStepEntryR1.
inline constexpr uint32_t kAlongFrame = 128;
inline constexpr uint32_t kLocateFrame = 112;
inline constexpr uint32_t kOnSliceFrame = 128;
inline constexpr uint32_t kNeighbourWord = 80;

enum class Locator { kAlongSlice, kLocateShoulder, kLocateAt, kOnSlice };
const char* Name(Locator locator);
// kStepEntryR1 less the frames down to AlongSlice's, plus 80.
uint32_t NeighbourAddress(Locator locator);

test_support::course::RouteBuilder LocatingRoute(float slice_length = kSliceLength);
inline constexpr float kApartX = -50.0f;
// Writes the scrambled title words, loads `route`, fills the stack below
// kStepEntryR1 and the score's place with canaries.
void LoadLocating(const test_support::GuestImage& image,
                  const test_support::course::RouteBuilder& route = LocatingRoute());

void WritePoint(const test_support::GuestImage& image, float x, float y, float z);
uint32_t SliceAddress(const test_support::GuestImage& image, int16_t section, int16_t offset);

// r3 the route, r4 kPoint, r5 kPosition, r6 the slice of the position at
// kPosition (or for OnSlice the score address), r1 kStepEntryR1, upper halves
// holding garbage; `fp_control` on entry.
PPCContext LocateCall(const test_support::GuestImage& image, Locator locator, uint32_t score = kScore,
                      uint32_t fp_control = test_support::kDefaultFpControl | 0x8040u);

struct Located {
    uint32_t r3;
    Position neighbour;  // the two halves at NeighbourAddress
    uint32_t score;      // the word at kScore
};

// Runs `locator` in both forms (the natives without an override as a native
// caller runs them, with the flush bits cleared) on copies of `image`, fails
// on any difference outside the callee frames (AlongSlice's +80..+83 are
// compared), then runs the native on `image` itself and answers what it left.
Located LocateBothForms(const test_support::GuestImage& image, Locator locator, const PPCContext& ctx);

// The frames below kStepEntryR1 but the neighbour's four bytes.
test_support::ScratchMask CalleeFrames(Locator locator);

}  // namespace track_route_test::locating
