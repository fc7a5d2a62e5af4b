// Questions about decoded instructions that several readers ask.
#include "graphics/pipeline/shader/decoded_instructions.h"

namespace kivo::graphics {

uint32_t TargetComponentCount(ResultTarget target) {
    switch (target) {
        case ResultTarget::kNone:
            return 0;
        case ResultTarget::kDepth:
            return 1;
        case ResultTarget::kPointSizeEdgeFlagKillVertex:
            return 3;
        default:
            return 4;
    }
}

// A component read twice counts once, and constant selectors count as no read: a register result
// with mask 0b0111 and selectors y, y, 0 reads only y, 0b0010.
uint32_t DecodedResult::UsedSourceComponents() const {
    const uint32_t used = UsedWriteMask();
    uint32_t components_read = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        if ((used >> i) & 1 && this->components[i] < 4) components_read |= 1u << this->components[i];
    }
    return components_read;
}

uint32_t DecodedAluInstruction::ExportStreamConstant() const {
    // The sentinel cannot be mistaken for a constant, whose decoded index has 8 bits.
    if (vector_result.target != ResultTarget::kExportAddress || vector_op != 11) return 0xFFFFFFFFu;
    if (vector_result.UsedSourceComponents() != 0xF || vector_result.saturate) return 0xFFFFFFFFu;
    const DecodedOperand& stream = vector_operands[2];
    // A relative, swizzled, negated or absolute operand is not the plain constant, so its index
    // alone would not describe the stream.
    if (stream.source != OperandSource::kFloatConstant || stream.index_mode != IndexMode::kAbsolute ||
        !stream.IsIdentitySwizzle() || stream.negate || stream.absolute) {
        return 0xFFFFFFFFu;
    }
    return stream.index;
}

// Judges by effect, through the used masks; the two part tests below also look at raw masks and
// indices.
bool DecodedAluInstruction::IsNop() const {
    if (scalar_op != 50) return false;
    if (vector_result.UsedWriteMask() || scalar_result.UsedWriteMask()) return false;
    // Predicate pushes, kills and the address register write act without a result.
    return !((vector_op >= 20 && vector_op <= 27) || vector_op == 29);
}

bool DecodedAluInstruction::IsScalarPartNop() const {
    if (scalar_op != 50 || scalar_result.write_mask || scalar_result.saturate) return false;
    // An empty write to any register but r0 is still not a nop, so the disassembly shows it.
    return scalar_result.target != ResultTarget::kRegister ||
           (scalar_result.index == 0 && scalar_result.index_mode == IndexMode::kAbsolute);
}

bool DecodedAluInstruction::IsVectorPartNop() const {
    if (vector_op != 2 || vector_result.write_mask || vector_result.saturate) return false;
    for (uint32_t k = 0; k < 2; ++k) {
        const DecodedOperand& operand = vector_operands[k];
        if (operand.source != OperandSource::kTemporaryRegister || operand.index != 0 ||
            operand.index_mode != IndexMode::kAbsolute || operand.negate || operand.absolute ||
            !operand.IsIdentitySwizzle()) {
            return false;
        }
    }
    if (vector_result.target == ResultTarget::kRegister) {
        return vector_result.index == 0 && vector_result.index_mode == IndexMode::kAbsolute;
    }
    // An export with both halves empty must keep one of them, or its text would be a bare nop
    // without the target; the vector half stays.
    return !IsScalarPartNop();
}

uint32_t DecodedTextureFetch::UsedResultComponents() const {
    uint32_t produced = 0;
    switch (op) {
        case 1:
        case 18:
            produced = 0xF;
            break;
        case 16:
        case 17:
            produced = 0x1;
            break;
        // The weights are x, y, z for the dimension's axes and w for the mip level. Without
        // blending between mips (filters 0 and 2) w goes: 2D drops from 0b1011 to 0b0011.
        case 19: {
            static constexpr uint32_t kWeightsByDimension[4] = {0b1001, 0b1011, 0b1111, 0b1011};
            produced = kWeightsByDimension[dimension & 3];
            if (mip_filter == 0 || mip_filter == 2) produced &= ~0b1000u;
            break;
        }
        // For any other opcode the result reads nothing.
        default:
            break;
    }
    return produced & result.UsedSourceComponents();
}

}  // namespace kivo::graphics
