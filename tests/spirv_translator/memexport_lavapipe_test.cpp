// Memory export on the software Vulkan driver: compute translations (host
// vertex shader type 8) whose export address and eM values come from guest
// memory, exported at the end of the program, and the stream elements they
// leave in guest memory checked against hand-worked words.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "spirv_translator/vertex_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::DecodedAluInstruction;
using kivo::graphics::SpirvBuilder;

// Guest memory of a run: the export address at words 0-3, eM N at 4 + 4N,
// the written mask at 24; the stream's base at kStreamBase, prefilled.
constexpr uint32_t kStreamBase = 256;
// A pattern that differs from the words the tests expect, so an untouched byte stays visible. A
// one-byte store of 0x81 into a filled dword reads back as 0xAAAAAA81, which checks the stored
// byte and its three neighbours at once.
constexpr uint32_t kFill = 0xAAAAAAAA;

// The first ALU instruction loads the export state from guest memory; the
// export itself is the translator's, at the end of the program.
class ExportStateTranslator : public SpirvShaderTranslator {
public:
    using SpirvShaderTranslator::SpirvShaderTranslator;

protected:
    // Replaces the translation of ALU instructions altogether: the first one emits the loads below
    // and the later ones emit nothing. The registers the program names still count in the shader's
    // analysis, but what they hold at the end comes from guest memory alone.
    void ProcessAluInstruction(const DecodedAluInstruction&, uint8_t) override {
        if (loaded_) return;
        loaded_ = true;
        EnsureInsertionBlock();
        SpirvBuilder& b = *builder();
        // Reads four consecutive guest dwords and reinterprets them as a float4. The bitcast keeps
        // each bit pattern, which the address markers and the NaN cases depend on; a numeric
        // conversion would change them.
        auto load_vector = [&](uint32_t first) {
            std::vector<spv::Id> words;
            for (uint32_t i = 0; i < 4; ++i) words.push_back(LoadSharedMemoryDword(b.makeIntConstant(int(first + i))));
            return b.createUnaryOp(spv::OpBitcast, type_float4(), b.createCompositeConstruct(type_uint4(), words));
        };
        b.createStore(load_vector(0), memexport_address_variable());
        for (uint32_t n = 0; n < 5; ++n) {
            // A data register's variable can be absent, in which case there is nothing to store
            // to. ExportingProgram writes all five so that none is skipped in RunExport.
            if (memexport_data_variable(n)) b.createStore(load_vector(4 + 4 * n), memexport_data_variable(n));
        }
        // Sets the mask of written registers directly from guest word 24, so a test can mark a
        // register as unwritten although the program has an instruction for it.
        b.createStore(LoadSharedMemoryDword(b.makeIntConstant(24)), memexport_data_written_variable());
    }

private:
    // Set on the first ALU instruction and never reset, so an instance can serve one translation
    // only; a second one would get no loads. RunExport makes a new translator for each run.
    bool loaded_ = false;
};

// Five instructions writing eM0-eM4, so that every data register exists.
std::vector<uint32_t> ExportingProgram() {
    // RunExport ignores what these instructions compute, since ExportStateTranslator replaces
    // them. The emission tests translate the same program with the ordinary translator, where the
    // writes are real.
    std::vector<mc::Triple> instructions;
    for (uint32_t n = 0; n < 5; ++n) {
        mc::Alu alu;
        alu.is_export = true;
        alu.vector_dest = 33 + n;
        alu.vector_mask = "xyzw";
        alu.sources[0] = mc::C(200);
        alu.sources[1] = mc::C(200);
        instructions.push_back(mc::Encode(alu));
    }
    // One letter of the sequence for each of the five instructions; the two have to be changed
    // together.
    return Program("aaaaa", instructions);
}

// A small integer as the address words carry it: the float 2^23 + n.
uint32_t Marked(uint32_t n) { return 0x4B000000u | n; }

// One export as a test describes it. The defaults form a valid address with one zero element in
// eM0, so a test sets only the fields it is about.
struct Export {
    uint32_t base = kStreamBase;  // dwords
    // Counted in elements, not dwords: eM n goes to element index + n, and the format's size turns
    // that into a place in memory.
    uint32_t index = 0;
    // Compared with the element index, not with a memory address: an element is stored only while
    // its index is below this.
    uint32_t limit = 40;
    uint32_t format = 6;
    uint32_t endian = 0;
    bool is_signed = false;
    bool integer = false;
    bool swap_red_blue = false;
    uint32_t x_marker = 1;  // bits 30-31 of x
    // Entry n fills eM n. Each entry needs four floats, because RunExport reads all four, and
    // there is room for five entries before the mask at word 24.
    std::vector<std::vector<float>> data = {{0, 0, 0, 0}};
    // Raw words for patterns a float literal can't give, such as a NaN with a payload. They are
    // copied after `data`, so they win for the registers they cover.
    std::vector<std::vector<uint32_t>> data_bits;  // instead of data
    // Bit n marks eM n as written. A test that fills more registers has to widen it too, or their
    // elements are not stored.
    uint32_t written = 1;
    // Zero means no override, so a y word of zero can't be asked for through this field.
    uint32_t y_override = 0;  // a whole y word instead of the marked index
};

// Lays the export state out in guest memory, translates ExportingProgram with the loading
// translator, runs it on the driver and returns the whole guest memory afterwards. A failure here
// is recorded but does not stop the function, since gtest's ASSERT macros need a void function;
// tests therefore assert the returned size before they index into it.
std::vector<uint32_t> RunExport(const Export& e, SpirvShaderTranslator::Features features = {},
                                uint64_t modification = kComputeModification) {
    std::vector<uint32_t> memory(1024, 0);
    // Only the stream area is filled. The words below it hold the export state, and those not set
    // further down stay zero.
    for (uint32_t i = kStreamBase; i < 1024; ++i) memory[i] = kFill;
    // With the default marker 1 and base 256 this is 0x40000100.
    memory[0] = (e.x_marker << 30) | e.base;
    memory[1] = e.y_override ? e.y_override : Marked(e.index);
    // Endian mode in the low bits, format from bit 8, signed at bit 16, integer at bit 17 and the
    // red/blue swap at bit 19. A signed format 6 gives 0x4B000000 | 0x10000 | 0x600 = 0x4B010600.
    memory[2] = Marked(e.endian | (e.format << 8) | (e.is_signed ? 0x10000 : 0) | (e.integer ? 0x20000 : 0) |
                       (e.swap_red_blue ? 0x80000 : 0));
    memory[3] = Marked(e.limit);
    for (size_t n = 0; n < e.data.size(); ++n) {
        for (uint32_t c = 0; c < 4; ++c) memory[4 + 4 * n + c] = FloatBits(e.data[n][c]);
    }
    // Has to follow the loop over `data`, whose default entry would otherwise put zeros over eM0's
    // raw words.
    for (size_t n = 0; n < e.data_bits.size(); ++n) {
        for (uint32_t c = 0; c < 4; ++c) memory[4 + 4 * n + c] = e.data_bits[n][c];
    }
    memory[24] = e.written;

    auto shader = AnalyzedShader(ExportingProgram(), kivo::graphics::kVertexShader);
    ExportStateTranslator translator(features);
    const Translated translated = TranslateWith(translator, *shader, modification);
    EXPECT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    ComputeInputs inputs;
    inputs.system_constants = SystemConstantWords().words;
    const ComputeRun run = RunComputeOnLavapipe(translated.module.words(), {memory}, inputs);
    EXPECT_TRUE(run.ran) << run.error;
    return run.guest_words;
}

// ---- The format table ----

struct FormatCase {
    std::string name;
    uint32_t format;
    bool is_signed;
    bool integer;
    std::vector<float> value;
    // Their number also tells the test where the element ends: the dword after the last one must
    // still hold the fill. For one- and two-byte formats the untouched upper bytes appear here as
    // 0xAA.
    std::vector<uint32_t> words;  // at the stream's base
};

class MemoryExportFormat : public testing::TestWithParam<FormatCase> {};

// Exports eM0 alone as element 0, so the result starts exactly at the stream's base.
TEST_P(MemoryExportFormat, StoresTheElementWords) {
    const FormatCase& c = GetParam();
    Export e;
    e.format = c.format;
    e.is_signed = c.is_signed;
    e.integer = c.integer;
    e.data = {c.value};
    const std::vector<uint32_t> memory = RunExport(e);
    ASSERT_EQ(memory.size(), 1024u);
    for (size_t i = 0; i < c.words.size(); ++i) {
        EXPECT_EQ(memory[kStreamBase + i], c.words[i]) << std::hex << "word " << i << ": " << memory[kStreamBase + i];
    }
    EXPECT_EQ(memory[kStreamBase + c.words.size()], kFill) << "nothing past the element";
}

// Its bits are 0x7FC00000, which the format 36 case expects back unchanged, while the fixed-point
// cases turn it into 0.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Normalized values are scaled by the field's largest value and rounded with halves away from
// zero: unsigned 0.5 * 255 = 127.5 gives 128 (0x80), signed -0.5 * 127 = -63.5 gives -64 (0xC0). A
// signed one-bit field has the scale 0, hence its zero. Integer values keep their low bits: 300 is
// 0x12C, so an 8-bit field holds 0x2C. In format 15, 0.4 * 15 = 6 lands in the top nibble of
// 0x6F0F. Some cases use another format number with the same layout, such as 14 and 50 beside 6.
INSTANTIATE_TEST_SUITE_P(
    Formats, MemoryExportFormat,
    testing::Values(
        // One byte, merged into its dword under 0xFF.
        FormatCase{"SignedNormalized8MinusOneIsMinus127", 2, true, false, {-1.0f, 0, 0, 0}, {0xAAAAAA81}},
        FormatCase{"SignedNormalized8BelowMinusOneClamps", 2, true, false, {-7.0f, 0, 0, 0}, {0xAAAAAA81}},
        FormatCase{"SignedNormalized8AboveOneClamps", 8, true, false, {3.0f, 0, 0, 0}, {0xAAAAAA7F}},
        FormatCase{"SignedNormalized8HalfRoundsAwayFromZero", 9, true, false, {0.5f, 0, 0, 0}, {0xAAAAAA40}},
        FormatCase{"SignedNormalized8MinusHalfRoundsAwayFromZero", 2, true, false, {-0.5f, 0, 0, 0}, {0xAAAAAAC0}},
        FormatCase{"UnsignedNormalized8HalfRoundsUp", 2, false, false, {0.5f, 0, 0, 0}, {0xAAAAAA80}},
        FormatCase{"UnsignedNormalized8NegativeIsZero", 2, false, false, {-0.25f, 0, 0, 0}, {0xAAAAAA00}},
        FormatCase{"UnsignedNormalized8AboveOneIs255", 2, false, false, {9.0f, 0, 0, 0}, {0xAAAAAAFF}},
        FormatCase{"AFixedPointNanIsZero", 2, false, false, {kNan, 0, 0, 0}, {0xAAAAAA00}},
        // Two bytes, under 0xFFFF.
        FormatCase{"Format3SignedNormalizedOneBitFieldIsZero", 3, true, false, {0, 0, 0, 1.0f}, {0xAAAA0000}},
        FormatCase{"Format3UnsignedNormalizedOneBitFieldFromAHalf", 3, false, false, {0, 0, 0, 0.5f}, {0xAAAA8000}},
        FormatCase{"Format3UnsignedNormalizedOneBitFieldBelowAHalf", 3, false, false, {0, 0, 0, 0.49f},
                   {0xAAAA0000}},
        FormatCase{"Format4XInBits0To4", 4, false, false, {1.0f, 0, 0, 0}, {0xAAAA001F}},
        FormatCase{"Format4YInBits5To10", 4, false, false, {0, 1.0f, 0, 0}, {0xAAAA07E0}},
        FormatCase{"Format4ZInBits11To15", 4, false, false, {0, 0, 1.0f, 0}, {0xAAAAF800}},
        FormatCase{"Format5ZInBits10To15", 5, false, false, {0, 0, 1.0f, 0}, {0xAAAAFC00}},
        FormatCase{"Format10TwoBytes", 10, false, false, {1.0f, 0.5f, 0, 0}, {0xAAAA80FF}},
        FormatCase{"Format15FourNibbles", 15, false, false, {1.0f, 0, 1.0f, 0.4f}, {0xAAAA6F0F}},
        FormatCase{"Format24SignedIntegerMinusOneKeepsItsLowBits", 24, true, true, {-1.0f, 0, 0, 0}, {0xAAAAFFFF}},
        FormatCase{"Format30OneIsHalf3C00", 30, false, false, {1.0f, 0, 0, 0}, {0xAAAA3C00}},
        // Four bytes and more: whole dwords.
        FormatCase{"Format6FourBytes", 6, false, false, {1.0f, 0, 0.5f, 1.0f}, {0xFF8000FF}},
        FormatCase{"Format6IntegerKeepsTheLowBitsOfALaterField", 14, false, true, {0, 300.0f, 0, 0}, {0x00002C00}},
        FormatCase{"Format6NanIsZero", 50, false, false, {kNan, 1.0f, kNan, kNan}, {0x0000FF00}},
        FormatCase{"Format7SignedNormalizedWOneIsOne", 7, true, false, {0, 0, 0, 1.0f}, {0x40000000}},
        FormatCase{"Format7SignedNormalizedWMinusOneIsThree", 54, true, false, {0, 0, 0, -1.0f}, {0xC0000000}},
        FormatCase{"Format16ZInBits22To31", 16, false, false, {0, 0, 1.0f, 0}, {0xFFC00000}},
        FormatCase{"Format17XInBits0To9", 17, false, false, {1.0f, 0, 0, 0}, {0x000003FF}},
        FormatCase{"Format17YAndZElevenBitsEach", 56, false, false, {0, 1.0f, 1.0f, 0}, {0xFFFFFC00}},
        FormatCase{"Format25SignedMinusOneInFieldZeroIsOverwrittenAbove", 25, true, true, {-1.0f, 0, 0, 0},
                   {0x0000FFFF}},
        FormatCase{"Format25SignedMinusOneInFieldOne", 25, true, true, {0, -1.0f, 0, 0}, {0xFFFF0000}},
        FormatCase{"Format31TwoHalves", 31, false, false, {1.0f, -2.0f, 0, 0}, {0xC0003C00}},
        FormatCase{"Format36KeepsNanBits", 36, false, false, {kNan, 0, 0, 0}, {0x7FC00000}},
        FormatCase{"Format26FourSixteenBitFieldsInTwoWords", 26, false, false, {1.0f, 0, 0.5f, 1.0f},
                   {0x0000FFFF, 0xFFFF8000}},
        FormatCase{"Format26NanIsZero", 26, true, false, {kNan, -1.0f, 1.0f, kNan}, {0x80010000, 0x00007FFF}},
        FormatCase{"Format32FourHalvesInTwoWords", 32, false, false, {1.0f, -2.0f, 0.5f, 0}, {0xC0003C00, 0x00003800}},
        FormatCase{"Format37TwoFloats", 37, false, false, {1.0f, -2.0f, 0, 0}, {0x3F800000, 0xC0000000}},
        FormatCase{"Format38FourFloats", 38, false, false, {1.0f, -2.0f, 0.5f, 8.0f},
                   {0x3F800000, 0xC0000000, 0x3F000000, 0x41000000}}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// All components are 1.0, so a store by mistake would show against the fill. Eight dwords are
// checked, twice the size of the widest element in the table.
TEST(MemoryExport, FormatsOutsideTheTableWriteNothing) {
    for (uint32_t format : {1u, 63u}) {
        Export e;
        e.format = format;
        e.data = {{1.0f, 1.0f, 1.0f, 1.0f}};
        const std::vector<uint32_t> memory = RunExport(e);
        ASSERT_EQ(memory.size(), 1024u);
        for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(memory[kStreamBase + i], kFill) << "format " << format;
    }
}

// The payload 0x123 shows that the word is copied as it is: a step that made NaNs canonical would
// lose it, and the plain NaN in the table would not reveal that.
TEST(MemoryExport, Format32FloatStoresNanBitsUnchanged) {
    Export e;
    e.format = 36;
    e.data_bits = {{0x7FC00123, 0, 0, 0}};
    EXPECT_EQ(RunExport(e)[kStreamBase], 0x7FC00123u);
}

// ---- Byte order and the red/blue swap ----

TEST(MemoryExport, EndianSwapsTheElementWords) {
    // Mode 1 swaps the bytes within each half, 2 reverses the bytes of each dword and 3 swaps the
    // halves of each dword. Modes 4 and 5 reach across dwords: 4 reverses each group of eight
    // bytes and 5 all sixteen, so the dwords change places as well.
    struct Case {
        uint32_t endian;
        uint32_t words[4];
    };
    // Format 38 of the bits 0x00112233 ...: the element's words, swapped.
    const Case cases[] = {
        {0, {0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF}},
        {1, {0x11003322, 0x55447766, 0x9988BBAA, 0xDDCCFFEE}},
        {2, {0x33221100, 0x77665544, 0xBBAA9988, 0xFFEEDDCC}},
        {3, {0x22330011, 0x66774455, 0xAABB8899, 0xEEFFCCDD}},
        {4, {0x77665544, 0x33221100, 0xFFEEDDCC, 0xBBAA9988}},
        {5, {0xFFEEDDCC, 0xBBAA9988, 0x77665544, 0x33221100}},
    };
    for (const Case& c : cases) {
        Export e;
        // A sixteen-byte element is needed for mode 5 to have four dwords to reverse.
        e.format = 38;
        e.endian = c.endian;
        e.data_bits = {{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF}};
        const std::vector<uint32_t> memory = RunExport(e);
        ASSERT_EQ(memory.size(), 1024u);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(memory[kStreamBase + i], c.words[i]) << "endian " << c.endian << " word " << i;
        }
    }
}

// Unswapped, the element is 0xFF8000FF, as in the format table. Exchanging x and z gives
// 0xFFFF0080, and reversing its bytes gives 0x8000FFFF. In the other order the result would be
// 0xFFFF8000, so the second check settles the order.
TEST(MemoryExport, RedBlueSwapExchangesXAndZBeforeTheEndianSwap) {
    Export e;
    e.format = 6;
    e.swap_red_blue = true;
    e.data = {{1.0f, 0, 0.5f, 1.0f}};
    EXPECT_EQ(RunExport(e)[kStreamBase], 0xFFFF0080u);
    e.endian = 2;
    EXPECT_EQ(RunExport(e)[kStreamBase], 0x8000FFFFu);
}

// ---- Addressing, limits and the written mask ----

TEST(MemoryExport, ElementIndexAndBaseAddressPickTheDword) {
    Export e;
    e.format = 6;
    // Format 6 has four-byte elements, so element 3 is dword 0x100 + 3. The dwords on both sides
    // must keep the fill.
    e.index = 3;
    e.base = 0x100;
    e.data = {{1.0f, 1.0f, 1.0f, 1.0f}};
    const std::vector<uint32_t> memory = RunExport(e);
    ASSERT_EQ(memory.size(), 1024u);
    EXPECT_EQ(memory[0x103], 0xFFFFFFFFu);
    EXPECT_EQ(memory[0x102], kFill);
    EXPECT_EQ(memory[0x104], kFill);
}

// Element 5 of one byte each lies in dword 5 / 4 = 1 at byte 5 % 4 = 1, that is bits 8-15. The
// other three bytes of that dword must survive the store.
TEST(MemoryExport, AOneByteElementGoesToItsByteUnderItsMask) {
    Export e;
    e.format = 2;
    e.index = 5;
    e.data = {{1.0f, 0, 0, 0}};
    const std::vector<uint32_t> memory = RunExport(e);
    ASSERT_EQ(memory.size(), 1024u);
    EXPECT_EQ(memory[kStreamBase + 1], 0xAAAAFFAAu);  // byte 1 of dword base + 1
    EXPECT_EQ(memory[kStreamBase], kFill);
}

// With two-byte elements from index 1, eM0 takes the upper half of dword 0, eM1 the lower half of
// dword 1 and eM2 its upper half. Two registers thus write one dword, and neither may undo the
// other's half.
TEST(MemoryExport, TwoByteElementsOfSeveralRegistersShareADword) {
    Export e;
    e.format = 24;
    e.index = 1;
    e.written = 0b111;
    // 0.5 * 65535 rounds to 0x8000. The zero in eM2 is marked as written, so it must replace the
    // fill in its half.
    e.data = {{1.0f, 0, 0, 0}, {0.5f, 0, 0, 0}, {0, 0, 0, 0}};
    const std::vector<uint32_t> memory = RunExport(e);
    ASSERT_EQ(memory.size(), 1024u);
    EXPECT_EQ(memory[kStreamBase], 0xFFFFAAAAu);      // element 1
    EXPECT_EQ(memory[kStreamBase + 1], 0x00008000u);  // elements 2 and 3
}

// Element 2 starts at dword 2 * 2 = 4, so eM0 fills dwords 4-5 and eM1 dwords 6-7. The 1.0 in
// eM1's w goes to the upper half of the last dword, which shows that the second register's
// components keep their places.
TEST(MemoryExport, EightByteElementsTakeTwoDwordsEach) {
    Export e;
    e.format = 26;
    e.index = 2;
    e.written = 0b11;
    e.data = {{1.0f, 0, 0, 0}, {0, 0, 0, 1.0f}};
    const std::vector<uint32_t> memory = RunExport(e);
    ASSERT_EQ(memory.size(), 1024u);
    EXPECT_EQ(memory[kStreamBase + 4], 0x0000FFFFu);
    EXPECT_EQ(memory[kStreamBase + 5], 0x00000000u);
    EXPECT_EQ(memory[kStreamBase + 6], 0x00000000u);
    EXPECT_EQ(memory[kStreamBase + 7], 0xFFFF0000u);
    EXPECT_EQ(memory[kStreamBase + 3], kFill);
    EXPECT_EQ(memory[kStreamBase + 8], kFill);
}

// eM n is element 10 + n and is stored while that is below the limit. Limit 12 lets elements 10
// and 11 through and cuts the export in the middle; limit 10 stops at the first element itself.
TEST(MemoryExport, TheLimitStopsTheElementsAtOrBeyondIt) {
    struct Case {
        uint32_t limit;
        uint32_t stored;  // registers whose elements reach memory
    };
    // Limit 3 lies below the starting index, where an unsigned limit minus index would wrap to a
    // huge count and let everything through.
    for (const Case& c : {Case{12, 0b0011}, Case{10, 0}, Case{3, 0}, Case{40, 0b1111}}) {
        Export e;
        e.format = 36;
        e.index = 10;
        e.limit = c.limit;
        e.written = 0b1111;
        e.data = {{1.0f, 0, 0, 0}, {2.0f, 0, 0, 0}, {3.0f, 0, 0, 0}, {4.0f, 0, 0, 0}};
        const std::vector<uint32_t> memory = RunExport(e);
        ASSERT_EQ(memory.size(), 1024u);
        for (uint32_t n = 0; n < 4; ++n) {
            // Register n holds the value n + 1, so an element stored in the wrong place is told
            // from the right one.
            const uint32_t expected = ((c.stored >> n) & 1) ? FloatBits(float(n + 1)) : kFill;
            EXPECT_EQ(memory[kStreamBase + 10 + n], expected) << "limit " << c.limit << " eM" << n;
        }
    }
}

// Only eM2 is marked as written, and its element still goes to index 4 + 2 = 6. Unwritten
// registers leave gaps; the later ones don't move down to close them.
TEST(MemoryExport, AnUnwrittenRegisterLeavesItsElementAlone) {
    Export e;
    e.format = 36;
    e.index = 4;
    e.written = 0b100;
    e.data = {{1.0f, 0, 0, 0}, {2.0f, 0, 0, 0}, {3.0f, 0, 0, 0}};
    const std::vector<uint32_t> memory = RunExport(e);
    ASSERT_EQ(memory.size(), 1024u);
    EXPECT_EQ(memory[kStreamBase + 4], kFill);
    EXPECT_EQ(memory[kStreamBase + 5], kFill);
    EXPECT_EQ(memory[kStreamBase + 6], FloatBits(3.0f));
}

// ---- Markers ----

TEST(MemoryExport, AddressesFailingTheMarkerTestWriteNothing) {
    // Each case spoils one word and leaves the rest of the address valid, so a store would mean
    // that this word's marker was not tested. Of the four values of x's top two bits only 01 is
    // accepted, and y must carry its index as Marked makes it.
    struct Case {
        const char* name;
        uint32_t x_marker;
        uint32_t y_override;
    };
    for (const Case& c : {Case{"x marker 10", 2, 0}, Case{"x marker 11", 3, 0}, Case{"x marker 00", 0, 0},
                          Case{"y the float 1.0", 1, 0x3F800000}}) {
        Export e;
        e.format = 36;
        e.x_marker = c.x_marker;
        e.y_override = c.y_override;
        e.data = {{1.0f, 0, 0, 0}};
        const std::vector<uint32_t> memory = RunExport(e);
        ASSERT_EQ(memory.size(), 1024u);
        EXPECT_EQ(memory[kStreamBase], kFill) << c.name;
    }
}

// Base 1020 plus index 2 is dword 1022, close to the end of the 1024 dwords. That address is far
// above the default limit of 40, which holds back the element index 2 and not the sum.
TEST(MemoryExport, TheBaseAndTheIndexAddInDwords) {
    Export e;
    e.format = 36;
    e.base = 1020;
    e.index = 2;
    e.data = {{5.0f, 0, 0, 0}};
    const std::vector<uint32_t> memory = RunExport(e);
    ASSERT_EQ(memory.size(), 1024u);
    EXPECT_EQ(memory[1022], FloatBits(5.0f));
}

// ---- Through the ALU ----

// mad eA = c0 * c1 + c2 (c0 zero: eA = c2), then eM0 = c3 and eM1 = c4, and
// the export at the end of the program.
TEST(MemoryExport, AnAddressAndDataWrittenByTheAluReachMemoryAtTheEnd) {
    // Builds an instruction that copies a float constant to eM n: the maximum of a value and
    // itself is that value.
    auto data = [](uint32_t n, uint32_t constant) {
        mc::Alu alu;
        alu.vector_op = 2;  // max of a constant with itself
        alu.is_export = true;
        alu.vector_dest = 33 + n;
        alu.vector_mask = "xyzw";
        alu.sources[0] = mc::C(constant);
        alu.sources[1] = mc::C(constant);
        return mc::Encode(alu);
    };
    const std::vector<uint32_t> program =
        Program("aaa", {ExportAddressMad(mc::C(0), mc::C(1), 2), data(0, 3), data(1, 4)});
    // Constants c0 to c4 with four words each. c0 and c1 stay zero, so the multiply-add yields
    // exactly c2 and the address words pass through the float arithmetic with their bits intact.
    std::vector<uint32_t> floats(4 * 5, 0);
    floats[8] = (1u << 30) | kStreamBase;
    floats[9] = Marked(6);
    floats[10] = Marked(37 << 8);  // two 32-bit floats per element
    floats[11] = Marked(40);
    // c3 becomes 1, 2, 3, 4 and c4 the same values negated, so the two registers' elements can be
    // told apart.
    for (uint32_t c = 0; c < 4; ++c) floats[12 + c] = FloatBits(float(c + 1)), floats[16 + c] = FloatBits(-float(c + 1));

    // This uses the ordinary translator, so the address, the data and the written mask all come
    // from the translated ALU instructions.
    const Translated translated = Translate(program, kivo::graphics::kVertexShader, kComputeModification);
    ASSERT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    // The whole memory can hold the fill here, as no export state is read from it.
    std::vector<uint32_t> memory(1024, kFill);
    ComputeInputs inputs;
    inputs.system_constants = SystemConstantWords().words;
    inputs.float_constants = floats;
    const ComputeRun run = RunComputeOnLavapipe(translated.module.words(), {memory}, inputs);
    ASSERT_TRUE(run.ran) << run.error;
    // Element 6 of two dwords each begins at 256 + 12 = 268. eM0's x and y go there and eM1's to
    // the next two dwords; z and w are not part of this format.
    const uint32_t first = kStreamBase + 2 * 6;
    EXPECT_EQ(run.guest_words[first], FloatBits(1.0f));
    EXPECT_EQ(run.guest_words[first + 1], FloatBits(2.0f));
    EXPECT_EQ(run.guest_words[first + 2], FloatBits(-1.0f));
    EXPECT_EQ(run.guest_words[first + 3], FloatBits(-2.0f));
    EXPECT_EQ(run.guest_words[first - 1], kFill);
    EXPECT_EQ(run.guest_words[first + 4], kFill);
}

// ---- Where exports are emitted at all ----

size_t HalfPacks(const SpirvModule& module) {
    // Counts the half-float packing instructions as a sign of emitted export code. An OpExtInst
    // has its result type, result id, instruction set and instruction number as its first four
    // operands, so the number is operand 3.
    size_t count = 0;
    for (const Instruction* ext : module.All(12 /* OpExtInst */)) {
        if (ext->operands.size() > 3 && ext->operands[3] == 58 /* PackHalf2x16 */) ++count;
    }
    return count;
}

// Translates one program three ways with the same features. The eM writes alone don't bring the
// export code in: the vertex shader without the compute modification and the pixel shader have
// none, and their modules must still validate.
TEST(MemoryExportEmission, OnlyAComputeVertexShaderExportsWithTheCachesFeatures) {
    const auto features = SpirvShaderTranslator::Features::FromHost(0x20000000, false, false, false);
    const Translated compute = Translate(ExportingProgram(), kivo::graphics::kVertexShader, kComputeModification,
                                         features);
    const Translated vertex = Translate(ExportingProgram(), kivo::graphics::kVertexShader, 0, features);
    const Translated pixel = Translate(ExportingProgram(), kivo::graphics::kPixelShader, 0, features);
    EXPECT_GT(HalfPacks(compute.module), 0u);
    EXPECT_EQ(HalfPacks(vertex.module), 0u);
    EXPECT_EQ(HalfPacks(pixel.module), 0u);
    for (const Translated* t : {&compute, &vertex, &pixel}) {
        const Validation validation = Validate(t->module.words());
        EXPECT_TRUE(validation.ok) << validation.output;
    }
}

// The counterpart of the pixel shader above: with fragment stores and atomics enabled, the same
// program and stage do emit the export.
TEST(MemoryExportEmission, APixelShaderWithFragmentStoresExports) {
    SpirvShaderTranslator::Features features;
    features.fragment_stores_and_atomics_ = true;
    const Translated pixel = Translate(ExportingProgram(), kivo::graphics::kPixelShader, 0, features);
    EXPECT_GT(HalfPacks(pixel.module), 0u);
    const Validation validation = Validate(pixel.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
}

// An export allocation between two groups of eM writes flushes the first.
TEST(MemoryExportEmission, AnExportAllocationFlushesTheExportWrittenBeforeIt) {
    // Both instructions write eM0. If the allocation did not flush, the second write would just
    // replace the first and a single export would remain at the end.
    std::vector<mc::Triple> instructions;
    for (uint32_t n = 0; n < 2; ++n) {
        mc::Alu alu;
        alu.is_export = true;
        alu.vector_dest = 33;
        alu.vector_mask = "xyzw";
        alu.sources[0] = mc::C(200);
        alu.sources[1] = mc::C(200);
        instructions.push_back(mc::Encode(alu));
    }
    // Three control-flow instructions take two triples, so the ALU instructions start at address
    // 2. The allocation stands between the two execs, and the second exec ends the program.
    const std::vector<uint32_t> words = mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 1, .address = 2, .sequence = "a"}), mc::Alloc(3, 0),
         mc::Encode(mc::Exec{.opcode = 2, .address = 3, .sequence = "a"})},
        instructions);
    const Translated once = Translate(ExportingProgram(), kivo::graphics::kVertexShader, kComputeModification);
    const Translated twice = Translate(words, kivo::graphics::kVertexShader, kComputeModification);
    // Once per register and export: five registers in one export, eM0 in two.
    EXPECT_EQ(HalfPacks(twice.module), 2 * (HalfPacks(once.module) / 5));
    const Validation validation = Validate(twice.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
