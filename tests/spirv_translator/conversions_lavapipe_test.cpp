// The guest-memory, byte-order and gamma emitters run on the software Vulkan
// driver: one compute translation reads its inputs from guest memory, writes
// its results back, and the results are checked against tables and a C++
// model of the ramps.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "spirv_translator/lavapipe_compute.h"
#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::DecodedAluInstruction;
using kivo::graphics::SpirvBuilder;

// Stands in for the translator's own ALU handling: when translation reaches an ALU instruction,
// the code built by emit goes into the module in place of that instruction's own. A test's lambda
// gets the translator itself, so it can call the emitters under test, with Load and Store as the
// way to bring inputs in and results out.
class EmittingTranslator : public SpirvShaderTranslator {
public:
    using SpirvShaderTranslator::SpirvShaderTranslator;
    std::function<void(EmittingTranslator&)> emit;

    // Takes a dword index, not a byte address. The index becomes a signed constant, so it must fit
    // in an int; the largest used here is 4 << 25.
    spv::Id Load(uint32_t dword) { return LoadSharedMemoryDword(builder()->makeIntConstant(int(dword))); }
    // The 0 in place of a mask id makes this a write of the whole dword. The masked form is called
    // directly in the four-binding test.
    void Store(spv::Id value, uint32_t dword) {
        WriteSharedMemoryDword(value, builder()->makeIntConstant(int(dword)), 0);
    }

protected:
    void ProcessAluInstruction(const DecodedAluInstruction&, uint8_t) override {
        EnsureInsertionBlock();
        // An empty std::function would throw when called, so a translator with no emit set just
        // emits nothing here.
        if (emit) emit(*this);
    }
};

// One ALU instruction that writes eM0, so that the compute shader may write
// guest memory.
std::vector<uint32_t> OneExportingAlu() {
    mc::Alu export_data;
    export_data.is_export = true;
    export_data.vector_dest = 33;
    export_data.vector_mask = "x";
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {mc::Encode(export_data)});
}

// Translates the one-instruction program with emit plugged in, validates the module and runs it
// over the given buffers. It returns a value, so it can only use EXPECT, not ASSERT; callers must
// assert run.ran before they index the results.
ComputeRun RunEmitting(std::function<void(EmittingTranslator&)> emit, std::vector<std::vector<uint32_t>> bindings,
                       uint32_t range = 0x20000000) {
    auto shader = AnalyzedShader(OneExportingAlu(), kivo::graphics::kVertexShader);
    SpirvShaderTranslator::Features features;
    // The range in bytes decides how many bindings guest memory is split into: the default
    // 0x20000000 goes with a single buffer, 0x08000000 with four. The bindings argument must hold
    // one vector for each.
    features.max_storage_buffer_range_ = range;
    EmittingTranslator translator(features);
    // Must be set before TranslateWith, which is where the callback is run.
    translator.emit = std::move(emit);
    const Translated translated = TranslateWith(translator, *shader, uint64_t(8) << 32);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    ComputeRun run = RunComputeOnLavapipe(translated.module.words(), std::move(bindings), std::vector<uint32_t>(40, 0));
    EXPECT_TRUE(run.ran) << run.error;
    return run;
}

// Mode 1 swaps the bytes in each half, mode 3 swaps the halves, and mode 2 does both, which
// reverses the word: 0x11223344 becomes 0x22114433 after the first step and 0x44332211 after the
// second. Other modes return the word unchanged.
uint32_t Swap32Model(uint32_t v, uint32_t mode) {
    if (mode == 1 || mode == 2) v = ((v >> 8) & 0x00FF00FF) | ((v & 0x00FF00FF) << 8);
    if (mode == 2 || mode == 3) v = (v >> 16) | (v << 16);
    return v;
}

TEST(ConversionsOnLavapipe, EndianModesOfOneWord) {
    std::vector<uint32_t> memory(64, 0);
    memory[0] = 0x11223344;
    // The modes are read from memory, so the emitted code has to select the swap at run time and
    // cannot have it folded from a constant.
    for (uint32_t mode = 0; mode < 4; ++mode) memory[1 + mode] = mode;
    const ComputeRun run = RunEmitting(
        [](EmittingTranslator& t) {
            const spv::Id value = t.Load(0);
            for (uint32_t mode = 0; mode < 4; ++mode) t.Store(t.SwapEndian32(value, t.Load(1 + mode)), 8 + mode);
        },
        {memory});
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.guest_words[8], 0x11223344u);
    EXPECT_EQ(run.guest_words[9], 0x22114433u);
    EXPECT_EQ(run.guest_words[10], 0x44332211u);
    EXPECT_EQ(run.guest_words[11], 0x33441122u);
}

TEST(ConversionsOnLavapipe, EndianModesOf128Bits) {
    std::vector<uint32_t> memory(64, 0);
    const uint32_t w[4] = {0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF};
    for (int i = 0; i < 4; ++i) memory[i] = w[i];
    // Words 0 to 3 hold the value, 4 to 9 the modes, and results start at 16 with four words per
    // mode, so no store overwrites a later input.
    for (uint32_t mode = 0; mode < 6; ++mode) memory[4 + mode] = mode;
    const ComputeRun run = RunEmitting(
        [](EmittingTranslator& t) {
            SpirvBuilder& b = *t.builder();
            const spv::Id value =
                b.createCompositeConstruct(t.type_uint4(), {t.Load(0), t.Load(1), t.Load(2), t.Load(3)});
            for (uint32_t mode = 0; mode < 6; ++mode) {
                const spv::Id swapped = t.SwapEndian128(value, t.Load(4 + mode));
                for (uint32_t i = 0; i < 4; ++i) {
                    t.Store(b.createCompositeExtract(swapped, t.type_uint(), i), 16 + 4 * mode + i);
                }
            }
        },
        {memory});
    ASSERT_TRUE(run.ran);
    const uint32_t order64[4] = {1, 0, 3, 2}, order128[4] = {3, 2, 1, 0}, same[4] = {0, 1, 2, 3};
    for (uint32_t mode = 0; mode < 6; ++mode) {
        const uint32_t* order = mode == 4 ? order64 : mode == 5 ? order128 : same;
        // Reversing 8 or 16 bytes equals reversing the dword order and then the bytes of each
        // dword, hence word mode 2. For mode 4, word 0 comes from w[1]: 0x44556677 gives
        // 0x77665544.
        const uint32_t word_mode = mode >= 4 ? 2 : mode;
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(run.guest_words[16 + 4 * mode + i], Swap32Model(w[order[i]], word_mode))
                << "mode " << mode << " word " << i;
        }
    }
}

TEST(ConversionsOnLavapipe, FourBindingsLoadAndMaskedStoreByBindingAndOffset) {
    // 128 MiB bindings of 2^25 dwords; binding b word i holds 0x1000 b + i.
    std::vector<std::vector<uint32_t>> bindings(4, std::vector<uint32_t>(16, 0));
    for (uint32_t b = 0; b < 4; ++b) {
        for (uint32_t i = 0; i < 16; ++i) bindings[b][i] = 0x1000 * b + i;
    }
    const ComputeRun run = RunEmitting(
        [](EmittingTranslator& t) {
            SpirvBuilder& b = *t.builder();
            // Index bits from 25 up choose the binding and the rest is the offset in it: this
            // reads binding 1, word 5, which holds 0x1005.
            t.Store(t.Load((1u << 25) + 5), 8);
            t.Store(t.Load((3u << 25) + 1), 9);
            t.Store(t.Load(4u << 25), 10);  // past the last binding: 0
            t.WriteSharedMemoryDword(b.makeUintConstant(0xFFFFFFFF), b.makeIntConstant((2 << 25) + 3),
                                     b.makeUintConstant(0x00FF00FF));
        },
        bindings, 0x08000000);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.bindings[0][8], 0x1005u);
    EXPECT_EQ(run.bindings[0][9], 0x3001u);
    EXPECT_EQ(run.bindings[0][10], 0u);
    // The word was 0x2003. Bytes 0 and 2 are in the mask and become FF, while byte 1 keeps its
    // 0x20.
    EXPECT_EQ(run.bindings[2][3], 0x00FF20FFu) << "only the masked bits change";
    EXPECT_EQ(run.bindings[2][4], 0x2004u);
    // Same offset in the neighbouring binding, which shows that the store went to binding 2 alone.
    EXPECT_EQ(run.bindings[1][3], 0x1003u);
}

// The ramps as the shader computes them, in single precision.
float NClamp01(float x) { return std::isnan(x) ? 0.0f : std::fmin(std::fmax(x, 0.0f), 1.0f); }

// Four linear segments, with a truncated term added at the end that fills in the low bits. For x =
// 1, 261120 / 128 - 1024 = 1016, then trunc(1016 / 128) = 7 gives 1023, which scales to 1.
float GammaToLinearModel(float x) {
    x = NClamp01(x);
    const float scale_hi = x >= 192.0f / 255.0f ? 1.0f / 128.0f : 1.0f / 256.0f;
    const float offset_hi = x >= 192.0f / 255.0f ? -1024.0f : -256.0f;
    const float scale_lo = x >= 64.0f / 255.0f ? 1.0f / 512.0f : 1.0f / 1024.0f;
    const float offset_lo = x >= 64.0f / 255.0f ? -64.0f : 0.0f;
    const bool mid = x >= 96.0f / 255.0f;
    const float scale = mid ? scale_hi : scale_lo, offset = mid ? offset_hi : offset_lo;
    // volatile makes each step round to a stored float, so the compiler cannot fuse the multiply
    // and add. The test compares for exact equality and a fused result could differ in the last
    // bit.
    volatile float t = x * (255.0f * 1024.0f);
    t = t * scale;
    t = t + offset;
    volatile float e = t * scale;
    t = t + std::trunc(e);
    return t * (1.0f / 1023.0f);
}

// Truncation comes before the offset, and the offsets are themselves multiples of 1/255, so
// results fall on 8-bit steps. For x = 0.25, 63.9375 truncates to 63, and 63/255 + 64/255 =
// 127/255.
float LinearToGammaModel(float x) {
    x = NClamp01(x);
    const float scale_hi = x >= 512.0f / 1023.0f ? 127.875f : 255.75f;
    const float offset_hi = x >= 512.0f / 1023.0f ? 128.0f / 255.0f : 64.0f / 255.0f;
    const float scale_lo = x >= 64.0f / 1023.0f ? 511.5f : 1023.0f;
    const float offset_lo = x >= 64.0f / 1023.0f ? 32.0f / 255.0f : 0.0f;
    const bool mid = x >= 128.0f / 1023.0f;
    const float scale = mid ? scale_hi : scale_lo, offset = mid ? offset_hi : offset_lo;
    volatile float t = x * scale;
    t = std::trunc(t);
    t = t * (1.0f / 255.0f);
    return t + offset;
}

TEST(ConversionsOnLavapipe, GammaRampsMatchTheModel) {
    // Covers the segment boundaries of both ramps, values outside 0 to 1, and NaN. The checks at
    // the end of the test rely on positions 0, 1 and 14, so add new inputs after these.
    std::vector<float> inputs = {0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 64.0f / 255.0f, 96.0f / 255.0f, 192.0f / 255.0f,
                                 64.0f / 1023.0f, 128.0f / 1023.0f, 512.0f / 1023.0f, 1.0f / 3.0f, 2.0f, -1.0f,
                                 std::numeric_limits<float>::quiet_NaN()};
    for (int i = 1; i < 64; i += 3) inputs.push_back(float(i) / 64.0f);
    const uint32_t n = uint32_t(inputs.size());
    // Four runs of n words: inputs, linear results, gamma results, and the vector form's results.
    std::vector<uint32_t> memory(4 * n + 8, 0);
    for (uint32_t i = 0; i < n; ++i) memory[i] = std::bit_cast<uint32_t>(inputs[i]);
    const ComputeRun run = RunEmitting(
        [n](EmittingTranslator& t) {
            SpirvBuilder& b = *t.builder();
            for (uint32_t i = 0; i < n; ++i) {
                const spv::Id x = b.createUnaryOp(spv::OpBitcast, t.type_float(), t.Load(i));
                t.Store(b.createUnaryOp(spv::OpBitcast, t.type_uint(), t.GammaRampToLinear(x, false)), n + i);
                t.Store(b.createUnaryOp(spv::OpBitcast, t.type_uint(), t.LinearToGammaRamp(x, false)), 2 * n + i);
                // The vector forms, one component checked.
                const spv::Id v = t.BroadcastScalar(x, t.type_float4());
                t.Store(b.createUnaryOp(spv::OpBitcast, t.type_uint(),
                                        b.createCompositeExtract(t.GammaRampToLinear(v, false), t.type_float(), 2)),
                        3 * n + i);
            }
        },
        {memory});
    ASSERT_TRUE(run.ran);
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(std::bit_cast<float>(run.guest_words[n + i]), GammaToLinearModel(inputs[i])) << "to linear " << inputs[i];
        EXPECT_EQ(std::bit_cast<float>(run.guest_words[2 * n + i]), LinearToGammaModel(inputs[i]))
            << "to gamma " << inputs[i];
        // Compares raw bits, so even a difference in the sign of zero between the scalar and
        // vector forms would fail.
        EXPECT_EQ(run.guest_words[3 * n + i], run.guest_words[n + i]) << "vector form " << inputs[i];
    }
    EXPECT_EQ(std::bit_cast<float>(run.guest_words[n + 0]), 0.0f);
    EXPECT_EQ(std::bit_cast<float>(run.guest_words[2 * n + 1]), 1.0f) << "127/255 + 128/255";
    EXPECT_EQ(std::bit_cast<float>(run.guest_words[n + 14]), 0.0f) << "NaN becomes 0";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
