// ALU instructions: w0 holds the destinations, masks and the scalar opcode,
// w1 the swizzles, negations and predication, w2 the operand indices and the
// vector opcode.
#include "graphics/pipeline/shader/gpu_error.h"
#include "graphics/pipeline/shader/opcode_tables.h"
#include "graphics/pipeline/shader/shader.h"
#include "graphics/pipeline/shader/shader_translator.h"

namespace kivo::graphics {
namespace {

// Callers keep bit below 32, since a wider shift is undefined for a 32-bit word.
bool Bit(uint32_t word, uint32_t bit) { return (word >> bit) & 1; }
// count stays below 32, as 1u << 32 is undefined; the widest field read here has 8 bits.
uint32_t Bits(uint32_t word, uint32_t first, uint32_t count) { return (word >> first) & ((1u << count) - 1); }

// The defaults are what an unsupported export decodes to: no target, index 0.
struct ExportDestination {
    ResultTarget target = ResultTarget::kNone;
    uint32_t index = 0;
};

// d is the 6-bit destination field of an export. The memory export numbers 32-37 are tested before
// the stage, so they mean the same in both stages; the others depend on it. d = 35 gives export
// data 2, and d = 2 is colour 2 in a pixel shader but interpolator 2 in a vertex shader.
ExportDestination FindExportDestination(uint32_t d, uint32_t stage) {
    if (d == 32) return {ResultTarget::kExportAddress, 0};
    if (d >= 33 && d <= 37) return {ResultTarget::kExportData, d - 33};
    if (stage == kPixelShader) {
        if (d <= 3) return {ResultTarget::kColor, d};
        if (d == 61) return {ResultTarget::kDepth, 0};
    } else if (stage == kVertexShader) {
        if (d <= 15) return {ResultTarget::kInterpolator, d};
        if (d == 62) return {ResultTarget::kPosition, 0};
        if (d == 63) return {ResultTarget::kPointSizeEdgeFlagKillVertex, 0};
    }
    // Decoding goes on after the log line. The result has target kNone, for which
    // TargetComponentCount is 0, so its UsedWriteMask is empty whatever the mask bits say.
    LogGpuError("ShaderTranslator::ParseAluInstruction: Unsupported write to export {}", d);
    return {};
}

// A float constant operand's relative addressing: the first constant operand
// follows w1 bit 31, the second w1 bit 30.
void SetConstantAddressing(const uint32_t words[3], bool relative, DecodedOperand& out) {
    // Without relative addressing the index mode is left as it was, so the caller must hand in a
    // record that still holds its default, kAbsolute. Bit 29 is shared: two relative constants of
    // one instruction use the same index register.
    if (!relative) return;
    out.index_mode = Bit(words[1], 29) ? IndexMode::kAddressRegister : IndexMode::kLoopIndex;
}

}  // namespace

// operand counts from 1, in encoding order. Going from operand 1 to 3, the index byte and the
// swizzle byte move down by 8 bits, and the register flag and the negation by one bit.
void ShaderTranslator::ParseAluOperand(const uint32_t words[3], uint32_t operand, uint32_t component_count,
                                       DecodedOperand& out) {
    const uint32_t w0 = words[0], w1 = words[1], w2 = words[2];
    uint32_t field, swizzle;
    bool is_register, negate;
    switch (operand) {
        case 1:
            field = Bits(w2, 16, 8), is_register = Bit(w2, 31), negate = Bit(w1, 26), swizzle = Bits(w1, 16, 8);
            break;
        case 2:
            field = Bits(w2, 8, 8), is_register = Bit(w2, 30), negate = Bit(w1, 25), swizzle = Bits(w1, 8, 8);
            break;
        case 3:
            field = Bits(w2, 0, 8), is_register = Bit(w2, 29), negate = Bit(w1, 24), swizzle = Bits(w1, 0, 8);
            break;
        default:
            out.source = OperandSource::kFloatConstant;
            out.index = 0;
            out.index_mode = IndexMode::kAbsolute;
            out.negate = false;
            out.absolute = Bit(w0, 7);
            out.component_count = component_count;
            return;
    }
    out.negate = negate;
    // The index byte has two readings. For a register, bits 0-5 are the number, bit 6 adds aL and
    // bit 7 takes the absolute value: 0xC5 is |r[5+aL]|. A constant needs all 8 bits for its
    // number, so its absolute flag comes from w0 bit 7, which all constant operands of the
    // instruction share.
    if (is_register) {
        out.source = OperandSource::kTemporaryRegister;
        out.index = field & 0x3F;
        out.index_mode = Bit(field, 6) ? IndexMode::kLoopIndex : IndexMode::kAbsolute;
        out.absolute = Bit(field, 7);
    } else {
        out.source = OperandSource::kFloatConstant;
        out.index = field;
        out.absolute = Bit(w0, 7);
        bool relative;
        if (operand == 1) {
            relative = Bit(w1, 31);
        } else if (operand == 2) {
            // Operand 2 is the first constant only when operand 1 is a register, and operand 3
            // only when both before it are. With three constants, operands 2 and 3 both follow bit
            // 30.
            relative = Bit(w2, 31) ? Bit(w1, 31) : Bit(w1, 30);
        } else {
            relative = Bit(w2, 31) && Bit(w2, 30) ? Bit(w1, 31) : Bit(w1, 30);
        }
        SetConstantAddressing(words, relative, out);
    }
    // Field i of the swizzle holds (selected component - i) mod 4.
    auto field_of = [swizzle](uint32_t i) { return Bits(swizzle, 2 * i, 2); };
    // A swizzle byte of 0 is therefore the identity, and 0x6C, with fields 0, 3, 2, 1, selects x
    // four times.
    if (component_count == 4) {
        for (uint32_t i = 0; i < 4; ++i) out.components[i] = (field_of(i) + i) & 3;
    } else if (component_count == 1) {
        // A single component comes from the last swizzle field, so a zero byte reads w, not x. Two
        // components come from the last field and then the first: a zero byte reads w, then x.
        out.components[0] = (field_of(3) + 3) & 3;
    } else if (component_count == 2) {
        out.components[0] = (field_of(3) + 3) & 3;
        out.components[1] = field_of(0);
    }
    out.component_count = component_count;
}

// Decodes the vector and the scalar half of one instruction from the same three words. out should
// be a fresh record, because fields that do not apply, such as the index mode of a constant
// without relative addressing, are not written.
void ShaderTranslator::ParseAluInstruction(const uint32_t words[3], uint32_t stage, DecodedAluInstruction& out) {
    const uint32_t w0 = words[0], w1 = words[1], w2 = words[2];
    out.predicated = Bit(w1, 28);
    out.predicate_sense = Bit(w1, 27);

    const bool is_export = Bit(w0, 15);
    ExportDestination destination;
    // Both halves of an export write to this one destination; the scalar half's own index bits are
    // then not read.
    if (is_export) destination = FindExportDestination(Bits(w0, 0, 6), stage);

    // The vector result.
    out.vector_op = Bits(w2, 24, 5);
    const VectorOpcodeInfo& vector_info = VectorOpcode(out.vector_op);
    out.vector_op_name = vector_info.name;
    DecodedResult& vector_result = out.vector_result;
    if (is_export) {
        vector_result.target = destination.target;
        vector_result.index = destination.index;
        vector_result.index_mode = IndexMode::kAbsolute;
    } else {
        vector_result.target = ResultTarget::kRegister;
        vector_result.index = Bits(w0, 0, 6);
        vector_result.index_mode = Bit(w0, 6) ? IndexMode::kLoopIndex : IndexMode::kAbsolute;
    }
    vector_result.saturate = Bit(w0, 24);

    // With export, components in both masks store 1, and (w0 bit 14) those in
    // neither store 0.
    const uint32_t vector_mask = Bits(w0, 16, 4);
    const uint32_t scalar_mask = Bits(w0, 20, 4);
    // Example for an export with w0 bit 14 set, vector mask 0b0111 and scalar mask 0b0100: ones is
    // 0b0100 and zeros is 0b1000, so the vector result writes all four components as x, y, 1, 0,
    // and the scalar result writes none.
    uint32_t ones = 0, zeros = 0;
    if (is_export) {
        ones = vector_mask & scalar_mask;
        zeros = Bit(w0, 14) ? (~(vector_mask | scalar_mask) & 0xF) : 0;
    }
    vector_result.write_mask = (is_export ? vector_mask & ~scalar_mask : vector_mask) | ones | zeros;
    for (uint32_t i = 0; i < 4; ++i) {
        vector_result.components[i] = Bit(zeros, i) ? kSelectConstantZero : Bit(ones, i) ? kSelectConstantOne : i;
    }

    out.vector_operand_count = vector_info.OperandCount();
    for (uint32_t k = 0; k < out.vector_operand_count; ++k) ParseAluOperand(words, k + 1, 4, out.vector_operands[k]);

    // The scalar result.
    out.scalar_op = Bits(w0, 26, 6);
    const ScalarOpcodeInfo& scalar_info = ScalarOpcode(out.scalar_op);
    out.scalar_op_name = scalar_info.name;
    DecodedResult& scalar_result = out.scalar_result;
    if (is_export) {
        scalar_result.target = destination.target;
        scalar_result.index = destination.index;
        scalar_result.index_mode = IndexMode::kAbsolute;
    } else {
        scalar_result.target = ResultTarget::kRegister;
        scalar_result.index = Bits(w0, 8, 6);
        // Bit 14 has this meaning only without export; with export it asks for the zeros above.
        scalar_result.index_mode = Bit(w0, 14) ? IndexMode::kLoopIndex : IndexMode::kAbsolute;
    }
    scalar_result.saturate = Bit(w0, 25);
    // The components in both masks are already stored as 1 by the vector result, so they are taken
    // out here and no component is written by both halves.
    scalar_result.write_mask = is_export ? scalar_mask & ~vector_mask : scalar_mask;

    out.scalar_operand_count = scalar_info.operand_count;
    if (scalar_info.operand_count == 1) {
        // A lone scalar operand sits in operand 3's place, sharing its bits with the third operand
        // of the vector half.
        ParseAluOperand(words, 3, scalar_info.component_count, out.scalar_operands[0]);
    } else if (scalar_info.operand_count == 2) {
        // A float constant (in operand 3's place) and a register whose index
        // is spread over w0, w1 and w2.
        DecodedOperand& constant = out.scalar_operands[0];
        constant.source = OperandSource::kFloatConstant;
        constant.index = Bits(w2, 0, 8);
        const bool relative = Bit(w2, 31) && Bit(w2, 30) ? Bit(w1, 31) : Bit(w1, 30);
        SetConstantAddressing(words, relative, constant);
        constant.negate = Bit(w1, 24);
        constant.absolute = Bit(w0, 7);
        constant.component_count = 1;
        // The last swizzle field of operand 3, with the same offset of 3 as in the one-component
        // case of ParseAluOperand.
        constant.components[0] = (Bits(w1, 6, 2) + 3) & 3;

        DecodedOperand& temporary = out.scalar_operands[1];
        temporary.source = OperandSource::kTemporaryRegister;
        // Bit 0 of the index is also the lowest bit of the scalar opcode, bit 1 is operand 3's
        // register flag, and bits 2-5 lie in place within its swizzle byte. With both flags set
        // and w1 & 0x3C equal to 0x14, the register is 1 + 2 + 20 = 23.
        temporary.index = Bit(w0, 26) + 2 * Bit(w2, 29) + (w1 & 0x3C);
        temporary.index_mode = IndexMode::kAbsolute;
        // Negation and absolute value come from the same bits as the constant's, so they hold for
        // both operands or for neither.
        temporary.negate = Bit(w1, 24);
        temporary.absolute = Bit(w0, 7);
        temporary.component_count = 1;
        temporary.components[0] = Bits(w1, 0, 2);
    }
}

}  // namespace kivo::graphics
