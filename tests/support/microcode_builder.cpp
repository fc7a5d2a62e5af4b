/*
 * Packs descriptions of shader instructions into bit fields: 48-bit control flow entries held in
 * 64-bit values, and three-word ALU and fetch instructions. Assemble joins the two, control flow
 * first, so an exec's address counts three-word units from the start of the result. The shader
 * builders at the end compose small programs from these pieces. Words stay in host order until
 * GuestOrder swaps their bytes.
 */
#include "support/microcode_builder.h"

#include <cctype>
#include <stdexcept>
#include <utility>

namespace test_support::microcode {
namespace {

// Bits above the field's width are dropped, so a value too large is cut and cannot spill into its
// neighbour. Negative numbers cast to unsigned keep their low two's complement bits: -1 in 6 bits
// becomes 63. The count must stay below 32 for the shift to be defined.
uint32_t Field(uint32_t value, uint32_t first, uint32_t count) { return (value & ((1u << count) - 1)) << first; }
uint64_t Field64(uint64_t value, uint32_t first, uint32_t count) {
    return (value & ((uint64_t(1) << count) - 1)) << first;
}

uint32_t ComponentOf(char letter) {
    switch (letter) {
        case 'x':
            return 0;
        case 'y':
            return 1;
        case 'z':
            return 2;
        case 'w':
            return 3;
        default:
            throw std::invalid_argument(std::string("not a component letter: ") + letter);
    }
}

// Order and repeats don't matter, since each letter sets its own bit: "xw" gives 1 | 8 = 9. An
// empty string gives 0.
uint32_t Mask(const std::string& letters) {
    uint32_t mask = 0;
    for (char letter : letters) mask |= 1u << ComponentOf(letter);
    return mask;
}

// Field i of a swizzle byte holds (the selected component - i) mod 4; one
// component sits in field 3, two in fields 3 and 0.
uint32_t SwizzleByte(const std::string& letters) {
    // The unsigned subtraction may wrap, and & 3 turns that into the remainder mod 4. So "xyzw"
    // encodes as 0, while "xxxx" gives 0, 3, 2, 1 in fields 0 to 3, which is 0x6C.
    auto field = [](uint32_t selected, uint32_t i) { return ((selected - i) & 3) << (2 * i); };
    switch (letters.size()) {
        case 4: {
            uint32_t byte = 0;
            for (uint32_t i = 0; i < 4; ++i) byte |= field(ComponentOf(letters[i]), i);
            return byte;
        }
        case 1:
            return field(ComponentOf(letters[0]), 3);
        case 2:
            // Field 0 subtracts nothing, so the second letter goes in as it is: "xy" gives 1 in
            // field 3 and 1 in field 0, which is 0x41.
            return field(ComponentOf(letters[0]), 3) | (ComponentOf(letters[1]) << 0);
        default:
            throw std::invalid_argument("a swizzle has 1, 2 or 4 letters: " + letters);
    }
}

// Three bits per result component: 0-3 a component, 4 zero, 5 one, 7 unwritten.
uint32_t ResultSwizzle(const std::string& letters) {
    if (letters.size() != 4) throw std::invalid_argument("a result swizzle has 4 letters: " + letters);
    uint32_t bits = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const char c = letters[i];
        // The characters 0, 1 and _ are tested first because ComponentOf throws on them. "xy01"
        // gives 0, 1, 4, 5 from the lowest bits up, which is 0xB08.
        const uint32_t v = c == '0' ? 4 : c == '1' ? 5 : c == '_' ? 7 : ComponentOf(c);
        bits |= v << (3 * i);
    }
    return bits;
}

uint64_t BranchBits(uint32_t opcode, const Branch& branch) {
    uint64_t value = Field64(opcode, 44, 4) | Field64(branch.target, 0, 13);
    // Bit 13 marks an unconditional branch and bit 14 a predicated one; a bool branch leaves both
    // clear and names its constant at bits 34 to 41. The condition is ignored for kAlways.
    switch (branch.kind) {
        case BranchKind::kAlways:
            value |= uint64_t(1) << 13;
            break;
        case BranchKind::kPredicate:
            value |= uint64_t(1) << 14;
            value |= Field64(branch.condition, 42, 1);
            break;
        case BranchKind::kBool:
            value |= Field64(branch.bool_index, 34, 8) | Field64(branch.condition, 42, 1);
            break;
    }
    return value;
}

}  // namespace

uint64_t Encode(const Exec& exec) {
    // A negative count means one instruction per letter of the sequence. The count field has 3
    // bits and the sequence 12, so one exec has room for six instructions at two bits each.
    const uint32_t count = exec.count < 0 ? static_cast<uint32_t>(exec.sequence.size()) : uint32_t(exec.count);
    uint32_t sequence = 0;
    for (size_t i = 0; i < exec.sequence.size(); ++i) {
        const char c = exec.sequence[i];
        // The low bit of a pair marks a fetch and the high bit a capital letter: "fA" gives 1 | (2
        // << 2) = 9.
        uint32_t bits = std::tolower(c) == 'f' ? 1 : 0;
        if (std::isupper(static_cast<unsigned char>(c))) bits |= 2;
        sequence |= bits << (2 * i);
    }
    uint64_t value = Field64(exec.opcode, 44, 4) | Field64(exec.address, 0, 12) | Field64(count, 12, 3) |
                     Field64(exec.yields, 15, 1) | Field64(sequence, 16, 12);
    // The bool index fills bits 34 to 41 and would overlap predicate_clean at bit 41, so an exec
    // carries one or the other, chosen by opcode.
    const bool bool_kind = exec.opcode == 3 || exec.opcode == 4 || exec.opcode == 13 || exec.opcode == 14;
    if (bool_kind) {
        value |= Field64(exec.bool_index, 34, 8);
    } else {
        value |= Field64(exec.predicate_clean, 41, 1);
    }
    // Below opcode 3 the condition is left out, whatever the caller set.
    if (exec.opcode >= 3) value |= Field64(exec.condition, 42, 1);
    return value;
}

// An all-zero entry, which Assemble also uses to fill an odd last pair.
uint64_t Nop() { return 0; }
uint64_t Return() { return Field64(10, 44, 4); }
uint64_t MarkFetchDone() { return Field64(15, 44, 4); }

uint64_t LoopStart(uint32_t loop_constant, uint32_t skip_address, bool repeat) {
    return Field64(7, 44, 4) | Field64(skip_address, 0, 13) | Field64(repeat, 13, 1) | Field64(loop_constant, 16, 5);
}

// The counterpart of LoopStart: the address here leads back to the body, where LoopStart's leads
// past the loop. Both hold the loop constant at bits 16 to 20.
uint64_t LoopEnd(uint32_t loop_constant, uint32_t body_address, bool predicated_break, bool condition) {
    return Field64(8, 44, 4) | Field64(body_address, 0, 13) | Field64(loop_constant, 16, 5) |
           Field64(predicated_break, 21, 1) | Field64(condition, 42, 1);
}

uint64_t Call(const Branch& branch) { return BranchBits(9, branch); }
uint64_t Jump(const Branch& branch) { return BranchBits(11, branch); }

uint64_t Alloc(uint32_t kind, uint32_t size) { return Field64(12, 44, 4) | Field64(size, 0, 3) | Field64(kind, 41, 2); }

// The modifiers start off; a caller that wants negate, abs or loop_relative sets it on the
// returned Source.
Source R(uint32_t index, std::string swizzle) { return Source{true, index, false, false, false, std::move(swizzle)}; }
Source C(uint32_t index, std::string swizzle) { return Source{false, index, false, false, false, std::move(swizzle)}; }

Triple Encode(const Alu& alu) {
    // Bit 14 has two meanings: for an export it holds zero_unwritten, otherwise
    // scalar_dest_relative, so the one that doesn't apply is ignored.
    uint32_t w0 =
        Field(alu.vector_dest, 0, 6) | Field(alu.vector_dest_relative, 6, 1) | Field(alu.abs_constants, 7, 1) |
        Field(alu.scalar_dest, 8, 6) | Field(alu.is_export ? alu.zero_unwritten : alu.scalar_dest_relative, 14, 1) |
        Field(alu.is_export, 15, 1) | Field(Mask(alu.vector_mask), 16, 4) | Field(Mask(alu.scalar_mask), 20, 4) |
        Field(alu.vector_saturate, 24, 1) | Field(alu.scalar_saturate, 25, 1) | Field(alu.scalar_op, 26, 6);
    uint32_t w1 = Field(alu.predicate_sense, 27, 1) | Field(alu.predicated, 28, 1) |
                  Field(alu.relative_uses_a0, 29, 1) | Field(alu.second_constant_relative, 30, 1) |
                  Field(alu.first_constant_relative, 31, 1);
    uint32_t w2 = Field(alu.vector_op, 24, 5);
    // Operand k (1-3) has its swizzle at w1 bits 16, 8, 0, its negate at w1
    // bits 26, 25, 24, its index at w2 bits 16, 8, 0 and its kind at w2 bits
    // 31, 30, 29.
    for (uint32_t k = 0; k < 3; ++k) {
        const Source& source = alu.sources[k];
        const uint32_t shift = 16 - 8 * k;
        w1 |= SwizzleByte(source.swizzle) << shift;
        w1 |= Field(source.negate, 26 - k, 1);
        // A constant uses all eight index bits, 0 to 255. A register has only six, with
        // loop_relative and abs in the two above. Those two flags are therefore ignored on a
        // constant, whose abs and relative bits come from the instruction's own fields in w0 and
        // w1.
        uint32_t field = source.index & 0xFF;
        if (source.is_register) field = (source.index & 0x3F) | (source.loop_relative << 6) | (source.abs << 7);
        w2 |= field << shift;
        w2 |= Field(source.is_register, 31 - k, 1);
    }
    return {w0, w1, w2};
}

Triple AluNop() {
    // Opcode 2 is the max that ExportOf uses too; everything else stays at Alu's defaults.
    Alu nop;
    nop.vector_op = 2;
    return Encode(nop);
}

Triple Encode(const VertexFetch& fetch) {
    // Three vertex slots share one fetch constant, so the slot is split into constant and position
    // within it: slot 95 gives constant 31, position 2, the highest that the 5-bit field can hold.
    const uint32_t w0 = Field(0, 0, 5) | Field(fetch.address_register, 5, 6) | Field(fetch.address_relative, 11, 1) |
                        Field(fetch.dest, 12, 6) | Field(fetch.dest_relative, 18, 1) | Field(fetch.slot / 3, 20, 5) |
                        Field(fetch.slot % 3, 25, 2) | Field(fetch.prefetch_count_minus_one, 27, 3) |
                        Field(fetch.address_component, 30, 2);
    const uint32_t w1 = Field(ResultSwizzle(fetch.dest_swizzle), 0, 12) | Field(fetch.is_signed, 12, 1) |
                        Field(fetch.is_integer, 13, 1) | Field(fetch.signed_normalization, 14, 1) |
                        Field(fetch.round_index, 15, 1) | Field(fetch.format, 16, 6) |
                        Field(static_cast<uint32_t>(fetch.exp_adjust), 24, 6) | Field(fetch.mini, 30, 1) |
                        Field(fetch.predicated, 31, 1);
    const uint32_t w2 = Field(fetch.stride, 0, 8) | Field(static_cast<uint32_t>(fetch.offset), 8, 23) |
                        Field(fetch.predicate_sense, 31, 1);
    return {w0, w1, w2};
}

Triple Encode(const TextureFetch& fetch) {
    uint32_t coordinates = 0;
    // Unlike an ALU swizzle, these fields hold the component itself: "xyz" gives 0 | 4 | 32 = 36.
    // Letters after the third are ignored, and a missing one reads as x.
    for (size_t k = 0; k < fetch.coordinate_swizzle.size() && k < 3; ++k) {
        coordinates |= ComponentOf(fetch.coordinate_swizzle[k]) << (2 * k);
    }
    const uint32_t w0 = Field(fetch.op, 0, 5) | Field(fetch.coordinate_register, 5, 6) |
                        Field(fetch.coordinate_relative, 11, 1) | Field(fetch.dest, 12, 6) |
                        Field(fetch.dest_relative, 18, 1) | Field(fetch.fetch_valid_only, 19, 1) |
                        Field(fetch.constant, 20, 5) | Field(fetch.unnormalized, 25, 1) | Field(coordinates, 26, 6);
    const uint32_t w1 = Field(ResultSwizzle(fetch.dest_swizzle), 0, 12) | Field(fetch.mag_filter, 12, 2) |
                        Field(fetch.min_filter, 14, 2) | Field(fetch.mip_filter, 16, 2) |
                        Field(fetch.aniso_filter, 18, 3) | Field(fetch.vol_mag_filter, 24, 2) |
                        Field(fetch.vol_min_filter, 26, 2) | Field(fetch.use_computed_lod, 28, 1) |
                        Field(fetch.use_register_lod, 29, 1) | Field(fetch.predicated, 31, 1);
    // The bias and offsets are signed and cut to two's complement: a bias of -8 sixteenths becomes
    // 120 in 7 bits, an offset of -1 half becomes 31 in 5 bits.
    const uint32_t w2 =
        Field(fetch.use_register_gradients, 0, 1) | Field(static_cast<uint32_t>(fetch.lod_bias_sixteenths), 2, 7) |
        Field(fetch.dimension, 14, 2) | Field(static_cast<uint32_t>(fetch.offset_x_halves), 16, 5) |
        Field(static_cast<uint32_t>(fetch.offset_y_halves), 21, 5) |
        Field(static_cast<uint32_t>(fetch.offset_z_halves), 26, 5) | Field(fetch.predicate_sense, 31, 1);
    return {w0, w1, w2};
}

std::vector<uint32_t> Assemble(const std::vector<uint64_t>& control_flow, const std::vector<Triple>& instructions) {
    std::vector<uint32_t> words;
    for (size_t i = 0; i < control_flow.size(); i += 2) {
        const uint64_t a = control_flow[i];
        // Entries are stored in pairs, so an odd count is padded to keep the instructions on a
        // three-word boundary.
        const uint64_t b = i + 1 < control_flow.size() ? control_flow[i + 1] : Nop();
        words.push_back(static_cast<uint32_t>(a));
        // The middle word is shared: the top 16 bits of the first entry below, the low 16 bits of
        // the second above. Bits from 48 up are lost.
        words.push_back(static_cast<uint32_t>((a >> 32) & 0xFFFF) | (static_cast<uint32_t>(b & 0xFFFF) << 16));
        words.push_back(static_cast<uint32_t>(b >> 16));
    }
    // Instruction i lands at unit (entries + 1) / 2 + i, so after one or two control flow entries
    // the first instruction is at address 1.
    for (const Triple& triple : instructions) words.insert(words.end(), triple.begin(), triple.end());
    return words;
}

std::vector<uint32_t> GuestOrder(const std::vector<uint32_t>& words) {
    // Only the bytes within each word are reversed; the order of words stays, and a second pass
    // restores the input.
    std::vector<uint32_t> swapped;
    swapped.reserve(words.size());
    for (uint32_t word : words) swapped.push_back(__builtin_bswap32(word));
    return swapped;
}

namespace {

// An export of a register's four components: max of the value with itself.
Triple ExportOf(uint32_t export_register, uint32_t source) {
    Alu alu;
    alu.vector_op = 2;
    // With this set, vector_dest names an export register instead of a general one.
    alu.is_export = true;
    alu.vector_dest = export_register;
    alu.vector_mask = "xyzw";
    alu.sources[0] = R(source);
    alu.sources[1] = R(source);
    return Encode(alu);
}

constexpr uint32_t kPositionExport = 62;
constexpr uint32_t kFloat4Format = 38;  // 32_32_32_32_FLOAT
constexpr uint32_t kFloat2Format = 37;  // 32_32_FLOAT

}  // namespace

namespace {

// The fetches of a vertex's float4 position (into r1) and of its float4 at
// `colour_word` (into r2).
std::pair<VertexFetch, VertexFetch> PositionAndColour(uint32_t slot, uint32_t stride_words, uint32_t colour_word) {
    VertexFetch position;
    position.slot = slot;
    position.stride = stride_words;
    position.format = kFloat4Format;
    position.dest = 1;
    // Copied once slot, stride and format are set, so the two fetches differ only in offset and
    // destination.
    VertexFetch colour = position;
    colour.offset = static_cast<int32_t>(colour_word);
    colour.dest = 2;
    return {position, colour};
}

}  // namespace

std::vector<uint32_t> PositionColourVertexShader(uint32_t slot, uint32_t stride_words, uint32_t colour_word) {
    const auto [position, colour] = PositionAndColour(slot, stride_words, colour_word);
    // The letters must match the instruction list in kind and order: two fetches, then two
    // exports. Address 1 follows the single control flow pair.
    return Assemble({Encode(Exec{.opcode = 2, .address = 1, .sequence = "ffaa"})},
                    {Encode(position), Encode(colour), ExportOf(kPositionExport, 1), ExportOf(0, 2)});
}

std::vector<uint32_t> InterpolatedColourPixelShader() {
    // The colour exported to 0 by the vertex shader is read from r0 and passed on unchanged.
    return Assemble({Encode(Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {ExportOf(0, 0)});
}

std::vector<uint32_t> PositionColourTexelVertexShader(uint32_t slot, uint32_t stride_words, uint32_t colour_word,
                                                      uint32_t texel_word) {
    const auto [position, colour] = PositionAndColour(slot, stride_words, colour_word);
    VertexFetch texel = position;
    texel.format = kFloat2Format;
    texel.offset = static_cast<int32_t>(texel_word);
    texel.dest = 3;
    // The format supplies only two floats, so z is filled with 0 and w with 1.
    texel.dest_swizzle = "xy01";
    // Six letters fill the exec's sequence field; a seventh instruction would need another exec.
    return Assemble({Encode(Exec{.opcode = 2, .address = 1, .sequence = "fffaaa"})},
                    {Encode(position), Encode(colour), Encode(texel), ExportOf(kPositionExport, 1), ExportOf(0, 2),
                     ExportOf(1, 3)});
}

std::vector<uint32_t> SampledTexturePixelShader(uint32_t texture) {
    TextureFetch sample;
    sample.constant = texture;
    sample.dest = 2;
    // The texture's own alpha is replaced by 1.
    sample.dest_swizzle = "xyz1";
    // r1 matches export 1, where PositionColourTexelVertexShader puts the texel coordinates.
    sample.coordinate_register = 1;
    sample.coordinate_swizzle = "xyz";
    return Assemble({Encode(Exec{.opcode = 2, .address = 1, .sequence = "fa"})}, {Encode(sample), ExportOf(0, 2)});
}

}  // namespace test_support::microcode
