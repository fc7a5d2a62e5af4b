// What the range set-up and range end tests share: a small route whose
// sections sit beside each other with equal and unequal lengths, sharing an
// ahead link or not, the guest records a call hands over, and the two forms
// of Init, AddBranch, ToNeighbor and WithinEnds (the last two through test
// adapters, as their native callers call them).
//
// The route (slice counts; ahead links; side links 6 to 9):
//   0: 10; -> 1;       6 -> 3, 7 -> 9, 8 -> 4, 9 -> 5
//   1: 10; -> 2
//   2: 10; -> 7;       6 -> 6, 7 -> 10
//   3: 12; -> 1        (longer than 0, shares its ahead link)
//   4: 10; -> 1        (as long as 0, shares its ahead link)
//   5:  6; none        (not linked with 0)
//   6:  7; -> 8, 7     (its ahead link 1 is 2's ahead link 0)
//   7:  4    8:  4
//   9:  6; -> 1        (shorter than 0, shares its ahead link)
//  10:  5; none
//  11:  9; -1, -> 1    (its ahead link 1 is 0's ahead link 0)
//  12:  8; -> 13, 2    (its ahead link 1 is 1's ahead link 0)
//  13:  3
#pragma once

#include <cstdint>
#include <functional>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/route_files.h"

namespace track_zones_test {

inline constexpr uint32_t kRangeAt = test_support::kScratch + 0x20000;  // a guard word on each side
inline constexpr uint32_t kRangeBytes = 1064;
inline constexpr uint32_t kEndsAt = test_support::kScratch + 0x300;  // Init's start and end records
inline constexpr uint32_t kPositionAt = test_support::kScratch + 0x400;
inline constexpr uint32_t kResultAt = test_support::kScratch + 0x500;  // a canary on each side
inline constexpr uint32_t kRangeCallR1 = test_support::kStackTop - 0x800;
inline constexpr uint32_t kCanary = 0x3C0FFEE3u;

test_support::course::RouteBuilder SideRoute();
// Writes the title words and loads the route.
void LoadSideRoute(const test_support::GuestImage& image);

void WritePosition(const test_support::GuestImage& image, uint32_t at, int16_t section, int16_t offset);
// Every byte of the range and the guard word on each side: a pattern.
void FillRange(const test_support::GuestImage& image);
// The byte the pattern puts at `address`.
uint8_t PatternByte(uint32_t address);
// A range as Init leaves it, with `neighbours` as given, written by the test.
void LayOutRange(const test_support::GuestImage& image, int16_t s0, int16_t o0, int16_t s1, int16_t o1,
                 uint32_t neighbours = 1);

using FormCall = std::function<void(PPCContext&, uint8_t*)>;
enum class RangeCall { kInit, kAddBranch, kToNeighbor, kWithinEnds };
FormCall TranslatedRange(RangeCall call);
FormCall NativeRange(RangeCall call);

// A context from kRangeCallR1 with the registers given (garbage in their
// upper halves) and the flush bits set.
PPCContext RangeContext(uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0);

// Runs one form on the image itself and answers the context it left.
PPCContext RunRange(const test_support::GuestImage& image, const PPCContext& ctx, RangeCall call, bool native);

// Both forms on copies, every difference reported; the translated frames
// (AddBranch's with Insert's below it, WithinEnds') are masked.
void ExpectSameRangeForms(const test_support::GuestImage& image, const PPCContext& ctx, RangeCall call);

}  // namespace track_zones_test
