// Vertex and texture fetch instructions.
#include "graphics/pipeline/shader/opcode_tables.h"
#include "graphics/pipeline/shader/shader_translator.h"

namespace kivo::graphics {
namespace {

bool Bit(uint32_t word, uint32_t bit) { return (word >> bit) & 1; }
// count must stay below 32, since shifting a 32-bit one by 32 is undefined; the widest field read
// here has 23 bits.
uint32_t Bits(uint32_t word, uint32_t first, uint32_t count) { return (word >> first) & ((1u << count) - 1); }
// Flipping the field's top bit and subtracting its weight extends the sign. For five bits, 31
// becomes 15 - 16 = -1, while 15 becomes 31 - 16 = 15.
int32_t SignedBits(uint32_t word, uint32_t first, uint32_t count) {
    const uint32_t value = Bits(word, first, count);
    const uint32_t sign = 1u << (count - 1);
    return static_cast<int32_t>(value ^ sign) - static_cast<int32_t>(sign);
}

}  // namespace

// The swizzle holds four 3-bit selectors, component 0 in the lowest bits: 0x688 unpacks to 0, 1,
// 2, 3, the identity.
void ShaderTranslator::ParseFetchResult(uint32_t register_index, uint32_t swizzle, bool relative, DecodedResult& out) {
    out.target = ResultTarget::kRegister;
    out.index = register_index;
    out.index_mode = relative ? IndexMode::kLoopIndex : IndexMode::kAbsolute;
    out.saturate = false;
    out.write_mask = 0xF;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t selector = Bits(swizzle, 3 * i, 3);
        if (selector <= 3) {
            out.components[i] = selector;
        } else if (selector == 5) {
            out.components[i] = kSelectConstantOne;
        } else {
            out.components[i] = kSelectConstantZero;
            // Selectors 4 and 6 write a zero; 7 also clears the mask bit, so that component of the
            // register is kept. A swizzle of 0xFFF leaves the mask 0.
            if (selector == 7) out.write_mask &= ~(1u << i);
        }
    }
}

// Returns true for a full fetch, whose words a later mini fetch needs as last_full_words. That
// array is read only when the mini bit is set, and must then hold three words.
bool ShaderTranslator::ParseVertexFetchInstruction(const uint32_t words[3], const uint32_t last_full_words[3],
                                                   DecodedVertexFetch& out) {
    const uint32_t w0 = words[0], w1 = words[1], w2 = words[2];
    out.op = 0;
    out.mini = Bit(w1, 30);
    out.op_name = out.mini ? "vfetch_mini" : "vfetch_full";
    out.predicated = Bit(w1, 31);
    out.predicate_sense = Bit(w2, 31);
    ParseFetchResult(Bits(w0, 12, 6), Bits(w1, 0, 12), Bit(w0, 18), out.result);

    // A mini fetch takes its address, slot and stride from the last full one.
    const uint32_t* full = out.mini ? last_full_words : words;
    DecodedOperand& address = out.operands[0];
    address.source = OperandSource::kTemporaryRegister;
    address.index = Bits(full[0], 5, 6);
    address.index_mode = Bit(full[0], 11) ? IndexMode::kLoopIndex : IndexMode::kAbsolute;
    address.negate = false;
    address.absolute = false;
    address.component_count = 1;
    address.components[0] = Bits(full[0], 30, 2);
    DecodedOperand& constant = out.operands[1];
    constant.source = OperandSource::kVertexFetchConstant;
    // The slot combines a group of three with a position in it: group 5, position 2 gives 17, and
    // group 31, position 2 gives 95, the last slot.
    constant.index = Bits(full[0], 20, 5) * 3 + Bits(full[0], 25, 2);
    out.operand_count = 2;

    out.format = Bits(w1, 16, 6);
    // The signed offset fills bits 8 to 30, right below the predicate sense in bit 31, and so can
    // be negative.
    out.offset = SignedBits(w2, 8, 23);
    out.stride = Bits(full[2], 0, 8);
    out.exp_adjust = SignedBits(w1, 24, 6);
    out.prefetch_count_minus_one = Bits(w0, 27, 3);
    // Index rounding goes with the address and also comes from the full fetch. Format, offset,
    // exponent and sign fields are the mini fetch's own.
    out.round_index = Bit(full[1], 15);
    out.is_signed = Bit(w1, 12);
    out.is_integer = Bit(w1, 13);
    out.signed_normalization_mode = Bit(w1, 14);
    return !out.mini;
}

void ShaderTranslator::ParseTextureFetchInstruction(const uint32_t words[3], DecodedTextureFetch& out) {
    const uint32_t w0 = words[0], w1 = words[1], w2 = words[2];
    const uint32_t op = Bits(w0, 0, 5);
    const TextureFetchOpcodeInfo* info = TextureFetchOpcode(op);
    // An opcode without a table entry leaves out exactly as the caller passed it, so the caller's
    // initial values remain.
    if (!info) return;
    out.op = op;
    out.dimension = Bits(w2, 14, 2);
    // The dimension is a two-bit field, so it can't run past the four names.
    out.op_name = info->names[out.dimension];
    out.predicated = Bit(w1, 31);
    out.predicate_sense = Bit(w2, 31);
    if (info->has_constant_and_result) {
        ParseFetchResult(Bits(w0, 12, 6), Bits(w1, 0, 12), Bit(w0, 18), out.result);
    } else {
        out.result.target = ResultTarget::kNone;
    }

    static constexpr uint32_t kComponentsByDimension[4] = {1, 2, 3, 3};
    DecodedOperand& coordinates = out.operands[0];
    coordinates.source = OperandSource::kTemporaryRegister;
    coordinates.index = Bits(w0, 5, 6);
    coordinates.index_mode = Bit(w0, 11) ? IndexMode::kLoopIndex : IndexMode::kAbsolute;
    coordinates.negate = false;
    coordinates.absolute = false;
    // A nonzero count in the table overrides the dimension: getGradients reads two components even
    // when the dimension field says cube.
    coordinates.component_count =
        info->coordinate_components ? info->coordinate_components : kComponentsByDimension[out.dimension];
    // The 2-bit selectors start at bit 26, so the third ends at bit 31. A fourth would need a
    // shift by 32, which makes three the limit for any count in the table.
    for (uint32_t k = 0; k < coordinates.component_count; ++k) coordinates.components[k] = Bits(w0, 26 + 2 * k, 2);
    if (info->has_constant_and_result) {
        DecodedOperand& constant = out.operands[1];
        constant.source = OperandSource::kTextureFetchConstant;
        constant.index = Bits(w0, 20, 5);
        out.operand_count = 2;
    } else {
        // The second operand is not written here, so readers must stop at operand_count.
        out.operand_count = 1;
    }

    out.fetch_valid_only = Bit(w0, 19);
    out.unnormalized_coordinates = Bit(w0, 25);
    out.mag_filter = Bits(w1, 12, 2);
    out.min_filter = Bits(w1, 14, 2);
    out.mip_filter = Bits(w1, 16, 2);
    out.aniso_filter = Bits(w1, 18, 3);
    out.vol_mag_filter = Bits(w1, 24, 2);
    out.vol_min_filter = Bits(w1, 26, 2);
    out.use_computed_lod = Bit(w1, 28);
    out.use_register_lod = Bit(w1, 29);
    out.use_register_gradients = Bit(w2, 0);
    // The bias counts sixteenths, from -4 to 3.9375: a raw 120 is -8 as a signed 7-bit value,
    // giving -0.5.
    out.lod_bias = static_cast<float>(SignedBits(w2, 2, 7)) * 0.0625f;
    // The offsets count halves, from -8 to 7.5: a raw 31 means -1 and gives -0.5.
    out.offset_x = static_cast<float>(SignedBits(w2, 16, 5)) * 0.5f;
    out.offset_y = static_cast<float>(SignedBits(w2, 21, 5)) * 0.5f;
    out.offset_z = static_cast<float>(SignedBits(w2, 26, 5)) * 0.5f;
}

}  // namespace kivo::graphics
