// Vertex fetch on the software Vulkan driver: compute translations fetch from
// a vertex buffer in guest memory and copy their registers back, so every
// vertex format, byte order and signed mode is checked by the value it
// decodes to, and the vertex address by the word it reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "spirv_translator/vertex_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

// Exchanges the two halfwords: 0x11223344 becomes 0x33441122. The swap is its own inverse, so one
// helper gives the stored word for a decoded one and the other way round.
uint32_t Swap16In32(uint32_t v) { return (v >> 16) | (v << 16); }
// Exchanges the bytes inside each halfword and leaves the halfwords in place: 0x11223344 becomes
// 0x22114433. Masking before the left shift keeps the upper byte of one halfword from spilling
// into the next. It too is its own inverse.
uint32_t Swap8In16(uint32_t v) { return ((v >> 8) & 0x00FF00FF) | ((v & 0x00FF00FF) << 8); }

// ---- Formats ----

struct FormatCase {
    // The table below fills these fields by position, so a field added or moved here shifts the
    // values of every case. The name also becomes the suffix of the generated test.
    const char* name;
    uint32_t format;
    bool is_signed = false;
    // The field's value is converted to float as it is instead of being normalised: a signed byte
    // 0xFF gives -1.0, not -1/127.
    bool is_integer = false;
    // Chooses how signed normalised fields map to floats. With it off, a byte is v/127 clamped at
    // -1, so 0 stays 0 and both -128 and -127 give -1. With it on, a byte is (2v + 1)/255, so -128
    // gives -1, 0 gives 1/255 and 1 gives 3/255; zero cannot be represented.
    bool snorm_mode_1 = false;
    // A power of two multiplied into the result: -8 turns 3.0 into 3/256, and 4 turns the integer
    // fields 1 and 2 into 16 and 32.
    int32_t exp_adjust = 0;
    // One character for each component of r1: x to w pick a fetched component, 0 and 1 write that
    // constant, and _ leaves the component unwritten. The cases expect zero where nothing is
    // written.
    std::string swizzle = "xyzw";
    std::vector<uint32_t> words;    // the vertex, as the shader reads it after the byte swap
    // Compared bit by bit, so the literals carry the shader's own rounding: 255/255 in signed mode
    // 1 is expected as 0x1.000002p+0, one step above 1.0.
    std::array<float, 4> expected;  // r1 after the fetch
};

// GoogleTest finds this overload by the parameter's type and prints the case's name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class VertexFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Places the case's words in the vertex buffer, runs a single fetch into r1 followed by the
// register copy, and compares the four components that come back.
TEST_P(VertexFormatTest, DecodesAsTheFormatSays) {
    const FormatCase& c = GetParam();
    ComputeSetup setup;
    for (size_t i = 0; i < c.words.size(); ++i) setup.memory[kBufferWord + i] = c.words[i];
    // Endian mode 0 leaves the words unswapped, so a case lists them exactly as the decoder sees
    // them. The other modes are covered by VertexEndianTest.
    SetVertexFetchConstant(setup.fetch_constants, kSlot, kBufferWord * 4, 0);
    mc::VertexFetch fetch;
    fetch.format = c.format;
    fetch.is_signed = c.is_signed;
    fetch.is_integer = c.is_integer;
    fetch.signed_normalization = c.snorm_mode_1;
    fetch.exp_adjust = c.exp_adjust;
    fetch.dest_swizzle = c.swizzle;
    // FetchProgram sets the destination to r1 and the slot to kSlot itself, which is why neither
    // is set on the fetch above.
    const ComputeResult result = RunCompute(FetchProgram(fetch), setup);
    // Has to stop the test on failure: Word() indexes the copied memory without a bounds check.
    ASSERT_TRUE(result.ran);
    for (uint32_t component = 0; component < 4; ++component) {
        // Comparing bit patterns tells -0.0 from 0.0 and catches an error in the last place, which
        // a comparison of floats with a tolerance would let through.
        EXPECT_EQ(result.Word(0, 1, component), FloatBits(c.expected[component]))
            << "component " << component << ": " << result.Float(0, 1, component) << " instead of "
            << c.expected[component];
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    VertexFormats, VertexFormatTest,
    ::testing::Values(
        FormatCase{"UnsignedBytesOf255And0AreOneAndZero",
                   6, false, false, false, 0, "xyzw", {0x018000FF}, {1.0f, 0.0f, 0x1.010102p-1f, 0x1.010102p-8f}},  // 128/255, 1/255
        FormatCase{"SignedByteMinus128IsClampedToMinusOneInMode0",
                   6, true, false, false, 0, "xyzw", {0x7F000180}, {-1.0f, 0x1.020408p-7f, 0.0f, 1.0f}},  // 1/127
        // y, z and w: 3/255, 1/255 and 255/255, each as the shader rounds it.
        FormatCase{"SignedByteMinus128IsMinusOneAndZeroIsOne255thInMode1",
                   6, true, false, true, 0, "xyzw", {0x7F000180}, {-1.0f, 0x1.818184p-7f, 0x1.010102p-8f, 0x1.000002p+0f}},
        FormatCase{"IntegerBytesAreTheirValues", 6, false, true, false, 0, "xyzw", {0x04030201}, {1, 2, 3, 4}},
        FormatCase{"SignedIntegerBytesKeepTheirSign",
                   6, true, true, false, 0, "xyzw", {0x80FF7F01}, {1, 127, -1, -128}},
        FormatCase{"TwoBitSignedWOf1IsOneInMode0", 7, true, false, false, 0, "___w", {0x40000000}, {0, 0, 0, 1.0f}},
        FormatCase{"TwoBitSignedWOf1IsOneInMode1", 7, true, false, true, 0, "___w", {0x40000000}, {0, 0, 0, 1.0f}},
        FormatCase{"TenBitFieldsAtTheirOffsets",
                   7, false, true, false, 0, "xyzw", {(3u << 30) | (1023u << 20) | (512u << 10) | 1u}, {1, 512, 1023, 3}},
        FormatCase{"TenElevenElevenFields",
                   16, false, true, false, 0, "xyz1", {(1000u << 22) | (2000u << 11) | 2047u}, {2047, 2000, 1000, 1.0f}},
        FormatCase{"ElevenElevenTenFields",
                   17, false, true, false, 0, "xyz0", {(2047u << 21) | (1500u << 10) | 1023u}, {1023, 1500, 2047, 0.0f}},
        FormatCase{"ShortsNormalised",
                   25, false, false, false, 0, "xy__", {0xFFFF0001}, {0x1.0001p-16f, 1.0f, 0, 0}},  // 1/65535
        FormatCase{"ShortsReadingZGetZeroForIt",
                   25, true, true, false, 0, "xyz1", {0xFFFE0005}, {5, -2, 0.0f, 1.0f}},
        FormatCase{"FourShortsTakeZwFromTheSecondWord",
                   26, false, true, false, 0, "xyzw", {0x00020001, 0x00040003}, {1, 2, 3, 4}},
        FormatCase{"FourShortsReadingOnlyZ",
                   26, true, true, false, 0, "z___", {0x00020001, 0x0004FFFD}, {-3, 0, 0, 0}},
        FormatCase{"HalfFloats", 31, false, false, false, 0, "yx__", {0xC0003C00}, {-2.0f, 1.0f, 0, 0}},
        FormatCase{"FourHalfFloatsSecondWordOnly",
                   32, false, false, false, 0, "w0z1", {0x3C003C00, 0x38004400}, {0.5f, 0.0f, 4.0f, 1.0f}},
        FormatCase{"FourHalfFloats",
                   32, false, false, false, 0, "xyzw", {0xBC004000, 0x00003800}, {2.0f, -1.0f, 0.5f, 0.0f}},
        FormatCase{"UnsignedIntNormalisedBy2ToThe32",
                   33, false, false, false, 0, "x___", {0x80000000}, {0.5f, 0, 0, 0}},
        FormatCase{"SignedIntMode0", 33, true, false, false, 0, "x___", {0x80000000}, {-1.0f, 0, 0, 0}},
        FormatCase{"SignedIntZeroIsHalfAStepInMode1", 33, true, false, true, 0, "x___", {0}, {0x1p-32f, 0, 0, 0}},
        FormatCase{"IntegerIntIsItsValue", 33, true, true, false, 0, "x___", {0xFFFFFFFD}, {-3.0f, 0, 0, 0}},
        FormatCase{"TwoUnsignedIntegerInts", 34, false, true, false, 0, "yx__", {7, 9}, {9.0f, 7.0f, 0, 0}},
        FormatCase{"FourSignedIntsMode1",
                   35, true, false, true, 0, "xyzw", {0, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF}, {0x1p-32f, 1.0f, -1.0f, -0x1p-32f}},
        FormatCase{"Float", 36, false, false, false, 0, "x___", {0x40490FDB}, {BitsFloat(0x40490FDB), 0, 0, 0}},
        FormatCase{"TwoFloats",
                   37, false, false, false, 0, "xy__", {FloatBits(1.5f), FloatBits(-7.0f)}, {1.5f, -7.0f, 0, 0}},
        FormatCase{"FourFloatsReadingXAndW",
                   38, false, false, false, 0, "x__w", {FloatBits(1.0f), FloatBits(2.0f), FloatBits(3.0f), FloatBits(4.0f)}, {1.0f, 0, 0, 4.0f}},
        FormatCase{"ThreeFloatsAndOne",
                   57, false, false, false, 0, "zyx1", {FloatBits(1.0f), FloatBits(2.0f), FloatBits(3.0f)}, {3.0f, 2.0f, 1.0f, 1.0f}},
        FormatCase{"ExponentAdjustMinus8",
                   36, false, false, false, -8, "x___", {FloatBits(3.0f)}, {3.0f * 0.00390625f, 0, 0, 0}},
        FormatCase{"ExponentAdjustOnPackedVector", 6, false, true, false, 4, "xy__", {0x00000201}, {16, 32, 0, 0}},
        FormatCase{"AFormatWithoutComponentsReadsZeroAndOne",
                   5, false, false, false, 0, "x1y0", {0x12345678}, {0.0f, 1.0f, 0.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- Byte orders ----

struct EndianCase {
    const char* name;
    // Mode 0 swaps nothing, 1 swaps the bytes of each halfword, 2 reverses the four bytes of the
    // word and 3 swaps its halfwords.
    uint32_t endian;
    uint32_t stored;  // the word in guest memory
};

class VertexEndianTest : public ::testing::TestWithParam<EndianCase> {};

TEST_P(VertexEndianTest, TheFetchConstantsModeRestoresTheWord) {
    // The decoded word is 0x11223344 whatever the buffer's byte order.
    const EndianCase& c = GetParam();
    ComputeSetup setup;
    setup.memory[kBufferWord] = c.stored;
    // The second copy is for the two-word fetch further down; the byte fetch reads the first word
    // alone.
    setup.memory[kBufferWord + 1] = c.stored;
    SetVertexFetchConstant(setup.fetch_constants, kSlot, kBufferWord * 4, c.endian);
    mc::VertexFetch fetch;
    fetch.format = 6;  // bytes, as integers
    fetch.is_integer = true;
    const ComputeResult bytes = RunCompute(FetchProgram(fetch), setup);
    ASSERT_TRUE(bytes.ran);
    // Component x comes from the lowest byte of the swapped word, so the four components spell
    // 0x11223344 from its low end. Each wrong mode would put a different byte in at least one of
    // them.
    EXPECT_EQ(bytes.Float(0, 1, 0), float(0x44));
    EXPECT_EQ(bytes.Float(0, 1, 1), float(0x33));
    EXPECT_EQ(bytes.Float(0, 1, 2), float(0x22));
    EXPECT_EQ(bytes.Float(0, 1, 3), float(0x11));
    // Several words at once go through the same swap.
    fetch.format = 34;  // two 32-bit integers
    const ComputeResult words = RunCompute(FetchProgram(fetch), setup);
    ASSERT_TRUE(words.ran);
    // 0x11223344 needs more than the 24 bits a float holds, so both sides round to 0x11223340. The
    // lowest bits are therefore not checked here, but the byte fetch above has already checked
    // them.
    EXPECT_EQ(words.Float(0, 1, 0), float(0x11223344));
    EXPECT_EQ(words.Float(0, 1, 1), float(0x11223344));
}

INSTANTIATE_TEST_SUITE_P(VertexBufferByteOrders, VertexEndianTest,
                         ::testing::Values(EndianCase{"None", 0, 0x11223344},
                                           EndianCase{"BytesInHalfwords", 1, Swap8In16(0x11223344)},
                                           EndianCase{"BytesInWords", 2, 0x44332211},
                                           EndianCase{"HalfwordsInWords", 3, Swap16In32(0x11223344)}),
                         [](const ::testing::TestParamInfo<EndianCase>& info) { return std::string(info.param.name); });

// ---- Addresses ----

// Word k of the buffer holds the float 100 + k.
ComputeSetup NumberedBuffer() {
    ComputeSetup setup;
    // A fetched value names the word it came from: 105 is word 5 of the buffer. The 128 words
    // occupy memory words 64 to 191, well below kDumpBase, so the register copy does not overwrite
    // them.
    for (uint32_t k = 0; k < 128; ++k) setup.memory[kBufferWord + k] = FloatBits(100.0f + float(k));
    SetVertexFetchConstant(setup.fetch_constants, kSlot, kBufferWord * 4, 0);
    return setup;
}

// The word read is stride * index + offset. With stride 3 and offset 2, invocation 3 reads word 3
// * 3 + 2 = 11, which holds 111.
TEST(VertexFetchAddress, TheStrideScalesTheIndexRegisterAndTheOffsetAddsWords) {
    // Invocation i has the index i in r0.x.
    struct Case {
        uint32_t stride;
        int32_t offset;
        float expected[4];
    } cases[] = {
        {0, 0, {100, 100, 100, 100}},  // stride 0 ignores the index
        {1, 0, {100, 101, 102, 103}},
        {3, 2, {102, 105, 108, 111}},
    };
    for (const Case& c : cases) {
        ComputeSetup setup = NumberedBuffer();
        // One invocation for each entry of `expected`; the invocation number is the index.
        setup.invocations = 4;
        mc::VertexFetch fetch;
        fetch.format = 36;
        fetch.stride = c.stride;
        fetch.offset = c.offset;
        fetch.dest_swizzle = "x___";
        const ComputeResult result = RunCompute(FetchProgram(fetch), setup);
        ASSERT_TRUE(result.ran);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(result.Float(i, 1, 0), c.expected[i]) << "stride " << c.stride << " invocation " << i;
        }
    }
}

// The index 2.5 lies exactly between two words. Floored as it is, it selects word 2 and gives 102;
// with rounding, 2.5 + 0.5 is floored to 3 and gives 103. Rounding halves to even would give 2
// again and fail the second pass.
TEST(VertexFetchAddress, AnIndexIsFlooredAfterRoundingWhenAsked) {
    // r2.x = 2.5 from a first fetch; then a stride-1 fetch indexed by r2.x.
    for (const bool round : {false, true}) {
        ComputeSetup setup = NumberedBuffer();
        // Word 16 lies below the vertex buffer, which starts at word 64, so the index does not
        // disturb the numbered words. It gets a fetch constant of its own, slot 3.
        setup.memory[16] = FloatBits(2.5f);
        SetVertexFetchConstant(setup.fetch_constants, 3, 16 * 4, 0);
        // The single invocation has index 0, so this fetch reads the first word of its buffer
        // whatever its stride.
        mc::VertexFetch index_fetch;
        index_fetch.slot = 3;
        index_fetch.format = 36;
        index_fetch.dest = 2;
        index_fetch.dest_swizzle = "x___";
        mc::VertexFetch fetch;
        fetch.slot = kSlot;
        fetch.format = 36;
        fetch.stride = 1;
        fetch.round_index = round;
        // Takes the index from the register the first fetch wrote, so the index fetch must come
        // first in the program.
        fetch.address_register = 2;
        fetch.dest = 1;
        fetch.dest_swizzle = "x___";
        const ComputeResult result =
            RunCompute(Program("ffa", {mc::Encode(index_fetch), mc::Encode(fetch), ExportEnabler()}), setup);
        ASSERT_TRUE(result.ran);
        EXPECT_EQ(result.Float(0, 1, 0), round ? 103.0f : 102.0f);
    }
}

// Mini fetches start from the vertex's address without the full fetch's own offset. For invocation
// 0 the vertex is at word 8: the full fetch reads 8 + 4 = 12, the mini fetches 8 + 1 = 9 and 8 - 1
// = 7. Were the offset of 4 kept, they would read words 13 and 11.
TEST(VertexFetchAddress, AMiniFetchReadsAfterTheLastFullFetchsAddress) {
    // The vertex at buffer word 8 + 2i: a full fetch at offset 4 into r1.x,
    // then mini fetches at offsets 1 and -1 into r2.x and r3.x.
    ComputeSetup setup = NumberedBuffer();
    // Replaces the constant from NumberedBuffer, while the numbering still counts from
    // kBufferWord. Starting eight words in keeps the offset of -1 inside the numbered words for
    // invocation 0.
    SetVertexFetchConstant(setup.fetch_constants, kSlot, (kBufferWord + 8) * 4, 0);
    setup.invocations = 2;
    mc::VertexFetch full;
    full.slot = kSlot, full.format = 36, full.stride = 2, full.offset = 4, full.dest = 1, full.dest_swizzle = "x___";
    mc::VertexFetch mini = full;
    mini.mini = true, mini.offset = 1, mini.dest = 2;
    // Follows another mini fetch on purpose: if that one moved the address by its offset of 1,
    // this one would read word 8 and give 108 instead of 107.
    mc::VertexFetch back = mini;
    back.offset = -1, back.dest = 3;
    const ComputeResult result =
        RunCompute(Program("fffa", {mc::Encode(full), mc::Encode(mini), mc::Encode(back), ExportEnabler()}), setup);
    ASSERT_TRUE(result.ran);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(result.Float(i, 1, 0), 112.0f + 2 * i);
        EXPECT_EQ(result.Float(i, 2, 0), 109.0f + 2 * i);
        EXPECT_EQ(result.Float(i, 3, 0), 107.0f + 2 * i);
    }
}

// The full fetch writes just the constants 1 and 0 and needs no word from memory, yet its address
// must still be computed. The mini fetch builds on it: invocation i reads word i + 5, which holds
// 105 + i.
TEST(VertexFetchAddress, AFullFetchOfOnlyConstantsStillSetsTheAddressForMiniFetches) {
    ComputeSetup setup = NumberedBuffer();
    setup.invocations = 2;
    mc::VertexFetch full;
    full.slot = kSlot, full.format = 36, full.stride = 1, full.dest = 1, full.dest_swizzle = "1_0_";
    mc::VertexFetch mini = full;
    mini.mini = true, mini.offset = 5, mini.dest = 2, mini.dest_swizzle = "x___";
    const ComputeResult result =
        RunCompute(Program("ffa", {mc::Encode(full), mc::Encode(mini), ExportEnabler()}), setup);
    ASSERT_TRUE(result.ran);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(result.Float(i, 1, 0), 1.0f);
        EXPECT_EQ(result.Float(i, 1, 2), 0.0f);
        EXPECT_EQ(result.Float(i, 2, 0), 105.0f + i);
    }
}

// ---- What the module reads ----

// The guest memory words a module reads: one access chain into the single
// binding for each.
uint32_t GuestMemoryAccesses(const SpirvModule& module) {
    const uint32_t memory = module.IdNamed("xe_shared_memory");
    uint32_t accesses = 0;
    for (const Instruction* chain : module.All(65 /* OpAccessChain */)) {
        // The operands of OpAccessChain are the result type, the result id, the base pointer and
        // then the indices, so operand 2 is the variable being accessed.
        if (chain->operands[2] == memory) ++accesses;
    }
    return accesses;
}

// Translates without running and counts the accesses. Format 38 has one word per component, so
// "x__w" needs two of its four; format 26 packs two components in a word, so z alone needs just
// the second. No word is needed for a component the format lacks, for constants, or for a format
// without components.
TEST(VertexFetchWords, OnlyTheWordsTheResultNeedsAreRead) {
    struct Case {
        uint32_t format;
        const char* swizzle;
        bool mini;
        uint32_t words;
    } cases[] = {
        {38, "x__w", false, 2}, {38, "xyzw", false, 4}, {26, "z___", false, 1}, {26, "xyzw", false, 2},
        {25, "__z_", false, 0}, {6, "01__", false, 0},  {6, "01__", true, 0},   {5, "xyzw", false, 0},
    };
    for (const Case& c : cases) {
        mc::VertexFetch fetch;
        fetch.format = c.format;
        fetch.dest_swizzle = c.swizzle;
        fetch.mini = c.mini;
        fetch.dest = 1;
        auto shader = AnalyzedShader(Program("f", {mc::Encode(fetch)}), kivo::graphics::kVertexShader);
        // The plain translator is used because RegisterCopyingTranslator writes registers to guest
        // memory, and those accesses would be counted too.
        SpirvShaderTranslator translator(SpirvShaderTranslator::Features{});
        const Translated translated = TranslateWith(translator, *shader, 0);
        const Validation validation = Validate(translated.module.words());
        EXPECT_TRUE(validation.ok) << validation.output;
        EXPECT_EQ(GuestMemoryAccesses(translated.module), c.words)
            << "format " << c.format << " swizzle " << c.swizzle << (c.mini ? " mini" : "");
    }
}

// The constant indices of every access chain into the fetch constants.
std::vector<std::vector<uint32_t>> FetchConstantChains(const SpirvModule& module) {
    const uint32_t constants = module.IdNamed("xe_uniform_fetch_constants");
    std::vector<std::vector<uint32_t>> chains;
    for (const Instruction* chain : module.All(65 /* OpAccessChain */)) {
        if (chain->operands[2] != constants) continue;
        std::vector<uint32_t> indices;
        // Indices start after the base pointer. For the fetch constants they are the block's
        // member, the four-word element and the component within it.
        for (size_t i = 3; i < chain->operands.size(); ++i) indices.push_back(module.ConstantValue(chain->operands[i]));
        chains.push_back(indices);
    }
    return chains;
}

// A slot is 3 * group + sub-slot, and 96 slots of two words fill the 192 words of constants.
// Sub-slot 3 of group 31 gives 96, whose words would start at 192, in element 48 and past the end.
TEST(VertexFetchSlots, SlotBitsPastTheLastConstantReadNeitherConstantsNorMemory) {
    // Group 31, sub-slot 3: the bits name slot 96 of 96. A full fetch from
    // it and a mini fetch after it (which takes the full fetch's slot).
    mc::VertexFetch full;
    full.format = 38, full.stride = 4, full.dest = 1, full.slot = 95;
    mc::Triple full_words = mc::Encode(full);
    // Slot 95 is encoded as group 31, sub-slot 2. Setting both sub-slot bits in the encoded words
    // turns the 2 into 3, a value the `slot` field is not used to express.
    full_words[0] |= 3u << 25;
    // Copies the struct, which still says slot 95, and not the altered words. If the mini fetch
    // went by its own slot it would read guest memory, and the count of zero below would fail.
    mc::VertexFetch mini = full;
    mini.mini = true, mini.dest = 2;
    auto shader = AnalyzedShader(Program("ff", {full_words, mc::Encode(mini)}), kivo::graphics::kVertexShader);
    SpirvShaderTranslator translator(SpirvShaderTranslator::Features{});
    const Translated translated = TranslateWith(translator, *shader, 0);
    EXPECT_TRUE(translated.valid) << "the rest of the shader still draws";
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    for (const auto& chain : FetchConstantChains(translated.module)) {
        // Must stop the test on a mismatch, since the next line reads the second index.
        ASSERT_EQ(chain.size(), 3u);
        EXPECT_LT(chain[1], 48u) << "an element past the 48 of the fetch constants";
    }
    EXPECT_EQ(GuestMemoryAccesses(translated.module), 0u);
    // Slot 95 itself is read: word 190 is element 47, component 2.
    mc::VertexFetch last = full;
    auto in_range = AnalyzedShader(Program("f", {mc::Encode(last)}), kivo::graphics::kVertexShader);
    const Translated read = TranslateWith(translator, *in_range, 0);
    const auto chains = FetchConstantChains(read.module);
    ASSERT_FALSE(chains.empty());
    // The first chain is for the slot's first word, which holds the buffer address: 2 * 95 = 190 =
    // 4 * 47 + 2. The leading 0 selects the block's member.
    EXPECT_EQ(chains[0], (std::vector<uint32_t>{0, 47, 2}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
