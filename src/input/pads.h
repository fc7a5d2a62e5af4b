// The engine library's logical and physical pads in guest memory: layout,
// construction, binding and the values operation of each.
#pragma once

#include <cstdint>

namespace input {

inline constexpr uint32_t kLogicalPadSize = 196;
inline constexpr uint32_t kLogicalPadValues = 36;
inline constexpr uint32_t kPhysicalPadSize = 212;
inline constexpr uint32_t kPhysicalPadFlags = 4;
inline constexpr uint32_t kPhysicalPadValues = 8;
inline constexpr uint32_t kPhysicalPadRumble = 168;
inline constexpr uint32_t kPhysicalPadCapabilities = 192;

inline constexpr uint32_t kLogicalPadTable = 0x8206CBEC;
inline constexpr uint32_t kPhysicalPadTable = 0x8206CBF4;
// Slot 1 of the pads' tables.
inline constexpr uint32_t kLogicalPadValuesFunction = 0x82591B30;
inline constexpr uint32_t kPhysicalPadValuesFunction = 0x820988B8;
// The guest constant the motor records start from.
inline constexpr uint32_t kZeroConstant = 0x82000A34;

void LogicalPadConstruct(uint8_t* base, uint32_t pad);
void PhysicalPadConstruct(uint8_t* base, uint32_t pad);
void LogicalPadBind(uint8_t* base, uint32_t pad, uint32_t slot, uint32_t source);
uint32_t LogicalPadValues(uint8_t* base, uint32_t pad);
uint32_t PhysicalPadValues(uint8_t* base, uint32_t pad);

}  // namespace input
