// The rival placement's title words, one block of the shared sets
// (title_constants.cpp writes them with the others).
#pragma once

#include <cstdint>

namespace test_support::physics {

// The rival placement's title data (records/progress_conditions.h names it):
// the rivals' spacing and the placement's start distance (route lengths,
// divided by the route scale), the far-point index of each mode case (i16,
// -1 for none) and the six far points' route sections (u16). The behind
// distance (kPass7Far), the unit (kOneWord) and the back-off
// (ai_words::kLeastGapBehind) are words of other areas. Plausibly cases 0,
// 1 and 4 have far points; the scrambled set gives cases 0, 2 and 5 far
// points and case 3 an index past the table.
namespace placement_words {
inline constexpr uint32_t kSpacing = 0x82008E34u, kStart = 0x82008E3Cu;
inline constexpr uint32_t kFarIndex = 0x82008E14u, kFarSections = 0x82008DE8u, kCases = 6;
inline constexpr int16_t kPlausibleFarIndex[kCases] = {0, 1, -1, -1, 2, -1};
inline constexpr int16_t kScrambledFarIndex[kCases] = {5, -1, 3, 7, -1, 0};
inline constexpr uint16_t kPlausibleFarSections[kCases] = {150, 200, 250, 0, 0, 0};
inline constexpr uint16_t kScrambledFarSections[kCases] = {0x1D3, 0x2B1, 0x0E7, 0x3C5, 0x149, 0x27F};
}  // namespace placement_words

}  // namespace test_support::physics
