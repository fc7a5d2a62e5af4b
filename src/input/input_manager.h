// The input manager: five logical pads, four physical pads, five input
// processors and a listener list per processor slot, in one guest record.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace input {

inline constexpr uint32_t kManagerSize = 3984;
inline constexpr uint32_t kManagerTable = 0x82000F48;
inline constexpr uint32_t kManagerLogicalPads = 8;
inline constexpr uint32_t kManagerPhysicalPads = 988;
inline constexpr uint32_t kManagerProcessors = 1840;
inline constexpr uint32_t kManagerListeners = 3920;
inline constexpr uint32_t kListenerListSize = 12;
inline constexpr uint32_t kLogicalPadCount = 5;
inline constexpr uint32_t kPhysicalPadCount = 4;
inline constexpr uint32_t kProcessorCount = 5;

// Guest functions the manager registers and calls.
inline constexpr uint32_t kInputUpdate = 0x820990F0;
inline constexpr uint32_t kManagerUnregister = 0x82098CE8;

// Bit 32 set when the native heap's operator new took the request; the low
// 32 bits are the 3,984-byte block (0 when out of memory).
uint64_t ManagerAllocate(uint8_t* base);
// The constructor over r3 = the manager and r4 = the creator's record; false,
// changing nothing, before the native heap has a process heap.
bool ConstructManager(PPCContext& ctx, uint8_t* base);
// The pads, processors and empty listener lists.
bool ManagerConstructMembers(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t record);
// Logical pad i on physical pad i, logical pad 4 on logical pads 0 to 3.
void ManagerBindPads(uint8_t* base, uint32_t manager);
// Appends a listener to an empty slot and hands it the slot's state; false
// for a slot that has listeners already or before the process heap exists.
bool ManagerAddListener(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t slot, uint32_t listener);

uint32_t ManagerProcessor(uint32_t manager, uint32_t index);
uint32_t ManagerLogicalPad(uint32_t manager, uint32_t index);
uint32_t ManagerPhysicalPad(uint32_t manager, uint32_t index);

}  // namespace input
