// The race flow's state machine, written out once for the flow suite: the
// module's handler entries in registration order (state, message, handler,
// next state; message 0 is the tick and carries the state's control).
#pragma once

#include <cstdint>
#include <iterator>

namespace flow_test {

inline constexpr uint32_t kOnSetUp = 0x8215F728u, kOnEnd = 0x8215F5E8u, kOnHold = 0x8215FC28u,
                          kOnState7 = 0x82160940u, kOnState14 = 0x8215FC30u, kOnState16 = 0x8215FB90u,
                          kOnState22 = 0x82160948u, kOnState23 = 0x821609E0u, kOnState32 = 0x8215F7B0u,
                          kOnState34 = 0x8215FC38u, kEmptyFunction = 0x82106540u;
inline constexpr uint32_t kNone = 0;  // no handler: the empty delegate
inline constexpr uint32_t kKeep = 0;  // the entry keeps the state

struct Row {
    uint32_t state, message, handler, next_state;
};

inline constexpr Row kTable[] = {
    {1, 0, kOnSetUp, 3},      {3, 26, kNone, 22},       {3, 5, kNone, 5},         {3, 17, kNone, 16},
    {3, 46, kNone, 34},       {34, 0, kOnState34, kKeep}, {34, 49, kNone, 37},    {5, 0, kOnHold, kKeep},
    {5, 7, kNone, 7},         {5, 17, kNone, 16},       {7, 0, kOnState7, kKeep}, {7, 29, kNone, 24},
    {7, 17, kNone, 16},       {7, 8, kNone, 8},         {7, 49, kNone, 37},       {7, 19, kNone, 20},
    {24, 29, kNone, 7},       {11, 0, kOnHold, kKeep},  {11, 27, kNone, 16},      {16, 0, kOnState16, kKeep},
    {16, 26, kNone, 22},      {16, 19, kNone, 20},      {16, 15, kNone, 11},      {8, 0, kOnHold, kKeep},
    {8, 49, kNone, 37},       {17, 0, kOnHold, kKeep},  {17, 26, kNone, 22},      {22, 0, kOnState22, kKeep},
    {22, 28, kNone, 23},      {22, 19, kNone, 20},      {20, 0, kOnHold, kKeep},  {20, 7, kNone, 7},
    {23, 0, kOnState23, kKeep}, {23, 29, kNone, 25},    {23, 34, kNone, 30},      {23, 36, kNone, 30},
    {23, 22, kNone, 14},      {23, 49, kNone, 37},      {23, 58, kNone, 25},      {25, 29, kNone, 23},
    {25, 58, kNone, 23},      {25, 44, kNone, 32},      {14, 0, kOnState14, kKeep}, {14, 17, kNone, 16},
    {30, 0, kOnHold, kKeep},  {30, 17, kNone, 16},      {30, 7, kNone, 7},        {30, 42, kNone, 17},
    {30, 49, kNone, 37},      {30, 44, kNone, 32},      {32, 0, kOnState32, kKeep}, {37, 0, kEmptyFunction, kKeep},
    {37, 50, kOnEnd, 35},
};
inline constexpr uint32_t kTableSize = static_cast<uint32_t>(std::size(kTable));
static_assert(kTableSize == 53);

// Every state the table names, 35 (the end, which has no entry) included.
inline constexpr uint32_t kStates[] = {1, 3, 5, 7, 8, 11, 14, 16, 17, 20, 22, 23, 24, 25, 30, 32, 34, 35, 37};

}  // namespace flow_test
