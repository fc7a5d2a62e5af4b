// The course objects' three show tables, written down a second time by
// another hand, as plain data, so the objects' own tables can be checked
// against them case by case:
//  - the flag list: the bit of the race flags word (race data +24) that
//    shows model k;
//  - the event list: the event kind that shows model k;
//  - the placement items: the race set-up key (race data +4) that shows
//    item i, and under which set-up modes (race data +670452) it applies.
// Nothing here is computed: every value is a literal read off the tables.
#pragma once

#include <array>
#include <cstdint>

namespace test_support::course_show_second {

// Flag list: model k is shown when this bit of the race flags is set.
// Models 12 and above have no bit and are never shown.
inline constexpr std::array<uint32_t, 12> kFlagBit = {
    0x20u,   // k = 0
    0x40u,   // k = 1
    0x80u,   // k = 2
    0x1u,    // k = 3
    0x2u,    // k = 4
    0x4u,    // k = 5
    0x8u,    // k = 6
    0x10u,   // k = 7
    0x100u,  // k = 8
    0x200u,  // k = 9
    0x400u,  // k = 10
    0x800u,  // k = 11
};

// Event list: model k (0 to 23) is shown when the race's event kind equals
// this value (models 16 to 23 also need bit 0x20 or 0x40 of race data
// +367332). Models 24 and above have no event kind; model 24 alone is the
// one shown in race mode 3 (and mode 4 on a stage of type 0).
inline constexpr std::array<int32_t, 24> kEventKind = {
    4,   // k = 0
    5,   // k = 1
    6,   // k = 2
    7,   // k = 3
    8,   // k = 4
    9,   // k = 5
    10,  // k = 6
    11,  // k = 7
    14,  // k = 8
    15,  // k = 9
    12,  // k = 10
    13,  // k = 11
    0,   // k = 12
    1,   // k = 13
    3,   // k = 14
    2,   // k = 15
    16,  // k = 16
    17,  // k = 17
    18,  // k = 18
    19,  // k = 19
    20,  // k = 20
    21,  // k = 21
    22,  // k = 22
    23,  // k = 23
};

// Placement items: item i is shown when the race set-up key equals `key`
// and the set-up mode is one of the item's modes (items 0-7: modes 4 and 7;
// items 8-19: mode 3). No other mode shows any item.
struct PlacementKey {
    uint32_t key;
    uint32_t mode_a;
    uint32_t mode_b;  // equal to mode_a when the item has one mode
};

inline constexpr std::array<PlacementKey, 20> kPlacementKey = {{
    {0, 4, 7},   // i = 0
    {1, 4, 7},   // i = 1
    {2, 4, 7},   // i = 2
    {3, 4, 7},   // i = 3
    {4, 4, 7},   // i = 4
    {5, 4, 7},   // i = 5
    {6, 4, 7},   // i = 6
    {7, 4, 7},   // i = 7
    {11, 3, 3},  // i = 8
    {12, 3, 3},  // i = 9
    {13, 3, 3},  // i = 10
    {14, 3, 3},  // i = 11
    {15, 3, 3},  // i = 12
    {16, 3, 3},  // i = 13
    {17, 3, 3},  // i = 14
    {18, 3, 3},  // i = 15
    {21, 3, 3},  // i = 16
    {22, 3, 3},  // i = 17
    {19, 3, 3},  // i = 18
    {20, 3, 3},  // i = 19
}};

}  // namespace test_support::course_show_second
