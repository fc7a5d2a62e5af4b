// What the tests of following the route and of a position's point share: the
// guest places of the calls' records, the two forms of TrackRoute::Point and
// TrackRoute::Follow (the native through a test adapter that passes the frame
// address a guest caller would), and the callee frames the comparison masks
// with the frame words that the route's contract fixes left open.
#pragma once

#include <cstdint>
#include <vector>

#include "step_route.h"

namespace track_route_test {

inline constexpr uint32_t kPointOut = test_support::kScratch + 0x2200;     // 16 bytes, canary around
inline constexpr uint32_t kFollowPoint = test_support::kScratch + 0x2300;  // three f32
inline constexpr uint32_t kPrevious = test_support::kScratch + 0x2310;     // a route position
inline constexpr uint32_t kPointOutCanary = 0x5AC3E1F0u;

inline constexpr uint32_t kPointFrame = 112;
inline constexpr uint32_t kFollowFrame = 176;

// Follow's working words in its frame, and its callees' frames below it.
namespace follow_words {
inline constexpr uint32_t kCurrent = 80;
inline constexpr uint32_t kBest = 84;
inline constexpr uint32_t kBestDistance = 88;
inline constexpr uint32_t kBranchCounter = 92;
inline constexpr uint32_t kLocateShoulderBelow = 240;  // NoteShoulder's LocateShoulder
inline constexpr uint32_t kFullSearchBelow = 192;
inline constexpr uint32_t kOnSliceBelowSearch = 128;
inline constexpr uint32_t kLocateBelowOnSlice = 112;
inline constexpr uint32_t kAlongBelowOnSlice = 240;
inline constexpr uint32_t kAlongBelowLocating = 128;  // below LocateShoulder's or Locate's frame
}  // namespace follow_words

// r1 kStepEntryR1 with the flush bits set on entry; the registers as named.
PPCContext PointCall(uint32_t position = kPosition, uint32_t out = kPointOut);
PPCContext FollowCall(uint32_t position = kPosition, uint32_t point = kFollowPoint, uint32_t previous = kPrevious);

TwoForms PointForms();
TwoForms FollowForms();

// Every byte of the 4 KiB below the entry r1 but the given holes (address,
// length): the callee frames, whose back chains, saved registers and
// temporaries the natives keep none of.
test_support::ScratchMask FramesExcept(uint32_t r1, const std::vector<test_support::ScratchMask::Range>& holes);

// Point's mask: its copy at +80 compared.
test_support::ScratchMask PointFrames(uint32_t r1 = kStepEntryR1);
// Follow's mask: its working words, AlongSlice's words under NoteShoulder's
// LocateShoulder, FullSearch's candidate, best and distance, and the
// AlongSlice words under FullSearch's OnSlice compared. FullSearch's words
// are compared only for a call that reaches the full search: its candidate
// word is also where a TakeBranch frame's back chain lies (Follow's frame -
// 112), which the translated form alone writes.
test_support::ScratchMask FollowFrames(uint32_t r1 = kStepEntryR1, bool full_search_ran = true);

void FillPointOut(const test_support::GuestImage& image);
std::vector<uint32_t> PointOutWords(const test_support::GuestImage& image);  // 24 bytes from kPointOut - 4
void WriteFollowPoint(const test_support::GuestImage& image, float x, float y, float z);

}  // namespace track_route_test
