// Vertex fetch: the vertex address from the index register and the vertex
// fetch constant, the words the result needs read from guest memory in the
// buffer's byte order, and the guest vertex formats decoded bit for bit into
// floats. A mini fetch reads relative to the address of the last full fetch.
#include <fmt/format.h>

#include <bit>
#include <cmath>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// Guest vertex formats.
constexpr uint32_t k8_8_8_8 = 6;
constexpr uint32_t k2_10_10_10 = 7;
constexpr uint32_t k10_11_11 = 16;
constexpr uint32_t k11_11_10 = 17;
constexpr uint32_t k16_16 = 25;
constexpr uint32_t k16_16_16_16 = 26;
constexpr uint32_t k16_16_Float = 31;
constexpr uint32_t k16_16_16_16_Float = 32;
constexpr uint32_t k32 = 33;
constexpr uint32_t k32_32 = 34;
constexpr uint32_t k32_32_32_32 = 35;
constexpr uint32_t k32_Float = 36;
constexpr uint32_t k32_32_Float = 37;
constexpr uint32_t k32_32_32_32_Float = 38;
constexpr uint32_t k32_32_32_Float = 57;

// GLSL.std.450 instruction numbers.
constexpr uint32_t kFloor = 8;
constexpr uint32_t kFMax = 40;
constexpr uint32_t kUnpackHalf2x16 = 62;

// A format not listed gives 0 here and in WordsNeeded, so a fetch with it ends before any
// decoding.
uint32_t FormatComponentCount(uint32_t format) {
    switch (format) {
        case k32:
        case k32_Float:
            return 1;
        case k16_16:
        case k16_16_Float:
        case k32_32:
        case k32_32_Float:
            return 2;
        case k10_11_11:
        case k11_11_10:
        case k32_32_32_Float:
            return 3;
        case k8_8_8_8:
        case k2_10_10_10:
        case k16_16_16_16:
        case k16_16_16_16_Float:
        case k32_32_32_32:
        case k32_32_32_32_Float:
            return 4;
        default:
            return 0;
    }
}

// The words of a vertex a format needs for the used components.
uint32_t WordsNeeded(uint32_t format, uint32_t used) {
    switch (format) {
        case k8_8_8_8:
        case k2_10_10_10:
            return used ? 0b1 : 0;
        case k10_11_11:
        case k11_11_10:
            // A result that uses only w, a component these formats lack, needs no word at all, and
            // nothing is read from memory for it.
            return used & 0b0111 ? 0b1 : 0;
        case k16_16:
        case k16_16_Float:
            return used & 0b0011 ? 0b1 : 0;
        case k16_16_16_16:
        case k16_16_16_16_Float:
            // The first word holds x and y, the second z and w. A fetch that uses only z (0b0100)
            // therefore reads just the second word (0b10).
            return (used & 0b0011 ? 0b01 : 0) | (used & 0b1100 ? 0b10 : 0);
        case k32:
        case k32_Float:
            // From here on each component has a word of its own, so the mask of used components is
            // also the mask of words.
            return used & 0b0001;
        case k32_32:
        case k32_32_Float:
            return used & 0b0011;
        case k32_32_32_Float:
            return used & 0b0111;
        case k32_32_32_32:
        case k32_32_32_32_Float:
            return used & 0b1111;
        default:
            return 0;
    }
}

// A component of a packed format: the word holding it, its bit offset and
// width.
struct PackedField {
    // Offsets count from the lowest bit of the word after its bytes have been put in order.
    uint32_t word, offset, width;
};

// Entries past the format's last component are left unset, so a caller may read only those that
// FormatComponentCount covers. False means that the format is not a packed integer one.
bool PackedFields(uint32_t format, PackedField (&fields)[4]) {
    switch (format) {
        case k8_8_8_8:
            fields[0] = {0, 0, 8}, fields[1] = {0, 8, 8}, fields[2] = {0, 16, 8}, fields[3] = {0, 24, 8};
            return true;
        case k2_10_10_10:
            fields[0] = {0, 0, 10}, fields[1] = {0, 10, 10}, fields[2] = {0, 20, 10}, fields[3] = {0, 30, 2};
            return true;
        case k10_11_11:
            // The widths in the format's name run from the high bits to the low ones, so x and y
            // get 11 bits each and z the top 10.
            fields[0] = {0, 0, 11}, fields[1] = {0, 11, 11}, fields[2] = {0, 22, 10};
            return true;
        case k11_11_10:
            fields[0] = {0, 0, 10}, fields[1] = {0, 10, 11}, fields[2] = {0, 21, 11};
            return true;
        case k16_16:
            fields[0] = {0, 0, 16}, fields[1] = {0, 16, 16};
            return true;
        case k16_16_16_16:
            fields[0] = {0, 0, 16}, fields[1] = {0, 16, 16}, fields[2] = {1, 0, 16}, fields[3] = {1, 16, 16};
            return true;
        default:
            return false;
    }
}

}  // namespace

// The work has two halves: the address, which a full fetch computes and a mini fetch takes over,
// and the decoding of the words read there. A full fetch must have run before a mini fetch, since
// the address passes between them only through var_main_vfetch_address_.
void SpirvShaderTranslator::ProcessVertexFetchInstruction(const DecodedVertexFetch& fetch) {
    SpirvBuilder& b = *builder_;
    SetInstructionPredicate(fetch.predicated, fetch.predicate_sense);

    // qel-fix: the slot bits can name slot 96 ((31 x 3) + 3), one past the
    // fetch constants, whose words would be read past the end of
    // "fetch_constants". As in the analysis, which gives it no binding, the
    // fetch reads nothing: its result is that of a format without components.
    const uint32_t slot = fetch.operands[1].index;
    if (slot >= kVertexFetchConstantSlots) {
        EmitTranslationError(fmt::format("ProcessVertexFetchInstruction: vertex fetch from slot {}, past the {} fetch "
                                         "constants; nothing is read",
                                         slot, kVertexFetchConstantSlots)
                                 .c_str(),
                             false);
        WriteResult(fetch.result, 0);
        return;
    }

    const uint32_t used = fetch.result.UsedSourceComponents();
    const uint32_t format_components = FormatComponentCount(fetch.format);
    const uint32_t words = WordsNeeded(fetch.format, used);
    // Only a mini fetch may stop this early. A full fetch whose result needs no word must still
    // store its address for the mini fetches that follow.
    if (!words && fetch.mini) {
        WriteResult(fetch.result, 0);
        return;
    }
    EnsureInsertionBlock();

    // SPIR-V has no vectors of one component, so a width of 1 gives the scalar type.
    auto int_vector = [&](uint32_t width) {
        return width == 1 ? type_int_ : width == 2 ? type_int2_ : width == 3 ? type_int3_ : type_int4_;
    };
    auto uint_vector = [&](uint32_t width) {
        return width == 1 ? type_uint_ : width == 2 ? type_uint2_ : width == 3 ? type_uint3_ : type_uint4_;
    };
    // One float constant per component, a composite for more than one.
    auto float_constants = [&](const float* values, uint32_t count) {
        if (count == 1) return b.makeFloatConstant(values[0]);
        std::vector<spv::Id> components;
        for (uint32_t i = 0; i < count; ++i) components.push_back(b.makeFloatConstant(values[i]));
        return b.makeCompositeConstant(FloatTypeOfWidth(count), components);
    };
    // A fetch constant is two words, and the uniform array packs them four to an element. Slot 5
    // starts at word 10, which is element 2, component 2; its second word is component 3, so a
    // constant never crosses into the next element.
    auto fetch_constant_word = [&](uint32_t word) {
        return b.createLoad(
            b.AccessChain(spv::StorageClassUniform, uniform_fetch_constants_,
                          {const_int_0_, IntConst(int32_t(2 * slot / 4)), IntConst(int32_t(2 * slot % 4 + word))}),
            spv::NoPrecision);
    };

    spv::Id address;
    if (fetch.mini) {
        address = b.createLoad(var_main_vfetch_address_, spv::NoPrecision);
    } else {
        // The address is counted in 32-bit words from here on: the shift drops the two low bits,
        // which are not part of it, so 0x1003 becomes 0x400. It is a logical shift, so a set top
        // bit is not smeared as a sign.
        address =
            b.createUnaryOp(spv::OpBitcast, type_int_,
                            b.createBinOp(spv::OpShiftRightLogical, type_uint_, fetch_constant_word(0), UintConst(2)));
        // With a stride of 0 the index is not even loaded, and every vertex reads the same
        // address.
        if (fetch.stride) {
            spv::Id index = ModifyOperandValue(
                SwizzleOperandComponents(LoadOperandVector(fetch.operands[0]), fetch.operands[0], 0b1),
                fetch.operands[0], false, false);
            if (fetch.round_index) {
                // Together with the floor below this rounds to the nearest integer, halves upward:
                // 2.5 gives 3, where the floor alone would give 2.
                index = b.EmitExactBinaryOp(spv::OpFAdd, type_float_, index, b.makeFloatConstant(0.5f));
            }
            // The conversion truncates toward zero, so the floor has to come first: -0.5 must
            // become -1, not 0.
            index = b.createUnaryOp(spv::OpConvertFToS, type_int_,
                                    b.EmitExtUnary(type_float_, glsl_std_450_, kFloor, index));
            // The stride is in words as well. Index 3 with a stride of 6 adds 18, taking 0x400 to
            // 0x412.
            if (fetch.stride >= 2)
                index = b.createBinOp(spv::OpIMul, type_int_, index, IntConst(int32_t(fetch.stride)));
            address = b.createBinOp(spv::OpIAdd, type_int_, address, index);
        }
        // Mini fetches after this one read relative to it, whatever it reads.
        b.createStore(address, var_main_vfetch_address_);
        if (!words) {
            WriteResult(fetch.result, 0);
            return;
        }
    }

    // The words, in ascending order, and where each sits in the fetched value.
    std::vector<spv::Id> word_values;
    // Only needed words are fetched, so a word's place in the fetched value can differ from its
    // place in the vertex. For the mask 0b1010, word 1 sits at 0 and word 3 at 1, and the others
    // keep -1.
    int word_position[4] = {-1, -1, -1, -1};
    for (uint32_t i = 0; i < 4; ++i) {
        if (!((words >> i) & 1)) continue;
        // The offset is added here and is not part of the stored address, so each mini fetch
        // applies its own offset to the same base.
        const int32_t word_offset = fetch.offset + int32_t(i);
        const spv::Id word_address =
            word_offset ? b.createBinOp(spv::OpIAdd, type_int_, address, IntConst(word_offset)) : address;
        word_position[i] = int(word_values.size());
        word_values.push_back(LoadSharedMemoryDword(word_address));
    }
    const uint32_t word_count = uint32_t(word_values.size());
    spv::Id fetched =
        word_count == 1 ? word_values[0] : b.createCompositeConstruct(uint_vector(word_count), word_values);
    // The low two bits of the constant's second word select the byte order. The swap must come
    // before any decoding, because the bit offsets of the packed fields hold only for swapped
    // words.
    fetched = SwapEndian32(fetched, b.createBinOp(spv::OpBitwiseAnd, type_uint_, fetch_constant_word(1), UintConst(3)));

    // Components beyond the format are masked off: for k16_16 a used mask of 0b1111 becomes 0b0011
    // and n is 2. Since at least one word is needed at this point, n is at least 1.
    const uint32_t format_used = used & ((1u << format_components) - 1);
    const uint32_t n = uint32_t(std::popcount(format_used));
    const spv::Id float_type = FloatTypeOfWidth(n);
    // A single fetched word is a plain scalar, from which nothing can be extracted.
    auto word_of = [&](spv::Id value, spv::Id scalar_type, uint32_t word) {
        return word_count == 1 ? value : b.createCompositeExtract(value, scalar_type, uint32_t(word_position[word]));
    };
    auto times_scalar = [&](spv::Id v, float factor) {
        return b.EmitExactBinaryOp(n == 1 ? spv::OpFMul : spv::OpVectorTimesScalar, float_type, v,
                                   b.makeFloatConstant(factor));
    };

    spv::Id value = 0;
    PackedField fields[4];
    switch (fetch.format) {
        case k32_Float:
        case k32_32_Float:
        case k32_32_32_Float:
        case k32_32_32_32_Float:
            // There is one word per used component, so the fetched value already has n components
            // and can be reinterpreted as it is.
            value = b.createUnaryOp(spv::OpBitcast, float_type, fetched);
            break;
        case k32:
        case k32_32:
        case k32_32_32_32:
            if (fetch.is_signed) {
                value = b.createUnaryOp(spv::OpConvertSToF, float_type,
                                        b.createUnaryOp(spv::OpBitcast, int_vector(n), fetched));
            } else {
                value = b.createUnaryOp(spv::OpConvertUToF, float_type, fetched);
            }
            if (!fetch.is_integer) {
                if (!fetch.is_signed) {
                    // This maps 0x80000000 to 0.5. The signed case below scales by 2^-31 instead,
                    // which maps the same bits to -1.
                    value = times_scalar(value, std::ldexp(1.0f, -32));
                } else {
                    value = times_scalar(value, std::ldexp(1.0f, -31));
                    if (fetch.signed_normalization_mode == 1) {
                        const float half_step[4] = {std::ldexp(1.0f, -32), std::ldexp(1.0f, -32), std::ldexp(1.0f, -32),
                                                    std::ldexp(1.0f, -32)};
                        // The half step moves every value up, so an input of 0 gives 2^-32 and not
                        // an exact zero.
                        value = b.EmitExactBinaryOp(spv::OpFAdd, float_type, value, float_constants(half_step, n));
                    }
                }
            }
            break;
        case k16_16_Float:
        case k16_16_16_16_Float: {
            spv::Id parts[2] = {0, 0};
            for (uint32_t part = 0; part < 2; ++part) {
                // Each word holds two halves, the lower one first. If x and z are used, both words
                // give the pair 0b01 and the first half of each is taken.
                const uint32_t pair = (format_used >> (2 * part)) & 0b11;
                if (!pair) continue;
                const spv::Id unpacked =
                    b.EmitExtUnary(type_float2_, glsl_std_450_, kUnpackHalf2x16, word_of(fetched, type_uint_, part));
                parts[part] =
                    pair == 0b11 ? unpacked : b.createCompositeExtract(unpacked, type_float_, pair == 0b01 ? 0 : 1);
            }
            // SPIR-V builds a vector from scalars and shorter vectors alike, so x from one word
            // and zw from the other join into three components.
            value = parts[0] && parts[1] ? b.createCompositeConstruct(float_type, {parts[0], parts[1]})
                                         : (parts[0] ? parts[0] : parts[1]);
            break;
        }
        default:
            if (!PackedFields(fetch.format, fields)) break;
            {
                const spv::Id scalar_type = fetch.is_signed ? type_int_ : type_uint_;
                spv::Id source = fetched;
                // The signed extraction needs an integer type that matches its result, so the
                // words are reinterpreted before the fields are cut out.
                if (fetch.is_signed) source = b.createUnaryOp(spv::OpBitcast, int_vector(word_count), fetched);
                std::vector<spv::Id> components;
                float scales[4], offsets[4];
                uint32_t extracted_word = 0xFFFFFFFF;
                spv::Id word = 0;
                for (uint32_t c = 0; c < 4; ++c) {
                    if (!((format_used >> c) & 1)) continue;
                    const PackedField& field = fields[c];
                    // Fields are visited in ascending word order, so remembering the last word is
                    // enough to extract each one once.
                    if (field.word != extracted_word) {
                        word = word_of(source, scalar_type, field.word);
                        extracted_word = field.word;
                    }
                    components.push_back(
                        b.createTriOp(fetch.is_signed ? spv::OpBitFieldSExtract : spv::OpBitFieldUExtract, scalar_type,
                                      word, IntConst(int32_t(field.offset)), IntConst(int32_t(field.width))));
                    const float full = float((1u << field.width) - 1);
                    const float half = float((1u << (field.width - 1)) - 1);
                    // For a signed 10-bit field half is 511. Mode 1 computes (c + 0.5) / 511.5, so
                    // 511 gives 1 and -512 gives exactly -1. Otherwise c / 511 is used, and -512
                    // lands slightly below -1. Unsigned fields divide by 1023.
                    const float scale = !fetch.is_signed                       ? 1.0f / full
                                        : fetch.signed_normalization_mode == 1 ? 1.0f / (half + 0.5f)
                                                                               : 1.0f / half;
                    // The arrays follow the order of the extracted components, not c. With only y
                    // and w used, their scales are entries 0 and 1, matching the vector built
                    // below.
                    scales[components.size() - 1] = scale;
                    offsets[components.size() - 1] = scale * 0.5f;
                }
                value = components.size() == 1
                            ? components[0]
                            : b.createCompositeConstruct(fetch.is_signed ? int_vector(n) : uint_vector(n), components);
                value = b.createUnaryOp(fetch.is_signed ? spv::OpConvertSToF : spv::OpConvertUToF, float_type, value);
                // Integer formats keep their numeric value, so a byte of 200 reads as 200.0.
                if (!fetch.is_integer) {
                    value = b.EmitExactBinaryOp(spv::OpFMul, float_type, value, float_constants(scales, n));
                    if (fetch.is_signed) {
                        if (fetch.signed_normalization_mode == 1) {
                            value = b.EmitExactBinaryOp(spv::OpFAdd, float_type, value, float_constants(offsets, n));
                        } else {
                            const float minus_one[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
                            // The lowest code has no positive counterpart: -512 / 511 is about
                            // -1.002 and is clamped to -1.
                            value =
                                b.EmitExtBinary(float_type, glsl_std_450_, kFMax, value, float_constants(minus_one, n));
                        }
                    }
                }
            }
            break;
    }

    // The exponent adjustment applies after normalization and to integer formats too: -2
    // multiplies by 0.25.
    if (value && fetch.exp_adjust) value = times_scalar(value, std::ldexp(1.0f, fetch.exp_adjust));
    // Components the format lacks read as 0.
    const uint32_t missing = uint32_t(std::popcount(used)) - n;
    // What a format lacks is always its highest components, so appending zeros keeps the order.
    // With k16_16 and all four used, the result is x, y, 0, 0.
    if (value && missing) {
        value = b.createCompositeConstruct(FloatTypeOfWidth(n + missing), {value, FloatConstOfWidth(0.0f, missing)});
    }
    // The value holds only the used components, packed together in ascending order, and not a full
    // four-component vector.
    WriteResult(fetch.result, value);
}

}  // namespace kivo::graphics
