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

// The progress conditions load's title data: the mode masks by selection 1
// (u32), the kept-count limits of kinds 0-3 (u16) and the lowest progress
// level of kinds 0-9 (i8). Plausibly each selection has a bit of its own,
// kind 0 keeps 9 (6 at level 0) and the later kinds open with progress; the
// scrambled set shares bits between the masks, gives kind 1 a limit of 12
// and closes kind 0 below level 1.
namespace load_words {
inline constexpr uint32_t kModeMasks = 0x82008DF4u, kKeptLimits = 0x82008E00u, kLevelGates = 0x82008E08u;
inline constexpr uint32_t kMasks = 3, kLimits = 4, kGates = 10;
inline constexpr uint32_t kPlausibleMasks[kMasks] = {0x0001, 0x0002, 0x0004};
inline constexpr uint32_t kScrambledMasks[kMasks] = {0x0A51, 0x03C0, 0x5006};
inline constexpr uint16_t kPlausibleLimits[kLimits] = {9, 4, 3, 2};
inline constexpr uint16_t kScrambledLimits[kLimits] = {7, 12, 5, 8};
inline constexpr int8_t kPlausibleGates[kGates] = {0, 0, 1, 2, 0, 0, 1, 2, 3, 4};
inline constexpr int8_t kScrambledGates[kGates] = {1, 0, 3, 0, 2, 0, 5, 1, 0, 6};
// The condition evaluators' selection table (i32 by selection 1) and fixed
// value (i32).
inline constexpr uint32_t kSelectionTable = 0x82008D88u, kFixedValue = 0x82008D94u;
inline constexpr int32_t kPlausibleSelections[kMasks] = {0, 1, 2};
inline constexpr int32_t kScrambledSelections[kMasks] = {7, 44, 3};
inline constexpr int32_t kPlausibleFixed = 1, kScrambledFixed = 469;
}  // namespace load_words

// The group conditions' item-kind class table (i16 by item kind 0-9, five
// words of two entries). Plausibly the four record kinds share class 0 and
// the event kinds fall into classes 1 and 2; the scrambled set gives kinds
// 1 and 2 one class, kinds 0 and 9 another, kind 6 class 0 and kind 7 a
// negative class.
namespace class_words {
inline constexpr uint32_t kClassTable = 0x82008D74u, kKinds = 10;
inline constexpr int16_t kPlausibleClasses[kKinds] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
inline constexpr int16_t kScrambledClasses[kKinds] = {13, 6, 6, -2, 9, 5, 0, -7, 4, 13};
}  // namespace class_words

}  // namespace test_support::physics
