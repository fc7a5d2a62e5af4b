// The ALU and texture fetch opcode tables: names and operand signatures.
#pragma once

#include <cstdint>

namespace kivo::graphics {

// What an ALU opcode does besides its result.
inline constexpr uint32_t kAluWritesAddressRegister = 1;
inline constexpr uint32_t kAluWritesPredicate = 2;
inline constexpr uint32_t kAluKills = 4;

struct VectorOpcodeInfo {
    const char* name;
    uint32_t operand_masks[3];  // components read from operands 1, 2, 3
    uint32_t flags;
    uint32_t OperandCount() const { return operand_masks[2] ? 3 : operand_masks[1] ? 2 : operand_masks[0] ? 1 : 0; }
};

struct ScalarOpcodeInfo {
    const char* name;
    uint32_t operand_count;    // 0, 1, or 2 (a float constant and a register)
    uint32_t component_count;  // of the one operand
    uint32_t flags;
};

const VectorOpcodeInfo& VectorOpcode(uint32_t op);  // op 0-31
const ScalarOpcodeInfo& ScalarOpcode(uint32_t op);  // op 0-63

struct TextureFetchOpcodeInfo {
    const char* names[4];            // by dimension 1D, 2D, 3D, cube
    uint32_t coordinate_components;  // 0: by dimension (1, 2, 3, 3)
    bool has_constant_and_result;
};

// Null for an opcode the fetch unit does not have.
const TextureFetchOpcodeInfo* TextureFetchOpcode(uint32_t op);

}  // namespace kivo::graphics
