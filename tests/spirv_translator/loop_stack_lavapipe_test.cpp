// Loops run on the software Vulkan driver: a compute translation whose ALU
// instructions count their executions in guest memory.
#include <gtest/gtest.h>

#include <vector>

#include "spirv_translator/lavapipe_compute.h"
#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::ConditionalBlock;
using kivo::graphics::DecodedAluInstruction;
using kivo::graphics::SpirvBuilder;

constexpr uint32_t kRunawayLimit = 64;

// Each ALU instruction adds 1 to guest word 0 and to word 1 + its eM number
// (eMn is export register 33 + n),
// and returns once word 0 reaches the limit, so a runaway loop still ends;
// with no limit, only the translation's own bound ends one.
class CountingTranslator : public SpirvShaderTranslator {
public:
    explicit CountingTranslator(const Features& features, bool limited = true)
        : SpirvShaderTranslator(features), limited_(limited) {}

protected:
    void ProcessAluInstruction(const DecodedAluInstruction& alu, uint8_t) override {
        EnsureInsertionBlock();
        SpirvBuilder& b = *builder();
        auto word = [&](int index) {
            return b.AccessChain(spv::StorageClassStorageBuffer, buffers_shared_memory(),
                                 {b.makeIntConstant(0), b.makeIntConstant(index)});
        };
        auto add_one = [&](int index) {
            return b.EmitQuaternaryOp(spv::OpAtomicIAdd, type_uint(), word(index), b.makeUintConstant(spv::ScopeDevice),
                                      b.makeUintConstant(0), b.makeUintConstant(1));
        };
        const spv::Id before = add_one(0);
        add_one(1 + int(alu.vector_result.index));
        if (!limited_) return;
        ConditionalBlock guard(b.createBinOp(spv::OpUGreaterThanEqual, b.makeBoolType(), before,
                                             b.makeUintConstant(kRunawayLimit - 1)),
                               spv::SelectionControlDontFlattenMask, b);
        b.getBuildPoint()->addInstruction(std::make_unique<spv::Instruction>(spv::OpReturn));
        guard.Close();
    }

private:
    bool limited_;
};

mc::Triple CountAs(uint32_t export_register) {
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = 33 + export_register;
    alu.vector_mask = "x";
    return mc::Encode(alu);
}

std::vector<uint32_t> RunCounting(const std::vector<uint32_t>& microcode, const std::vector<uint32_t>& loop_counts,
                                  bool limited = true) {
    auto shader = AnalyzedShader(microcode, kivo::graphics::kVertexShader);
    CountingTranslator translator(SpirvShaderTranslator::Features{}, limited);
    // Host type 8: a compute shader that may write guest memory.
    const Translated translated = TranslateWith(translator, *shader, uint64_t(8) << 32);
    EXPECT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    std::vector<uint32_t> constants(40, 0);
    for (size_t i = 0; i < loop_counts.size(); ++i) constants[8 + i] = loop_counts[i];
    const ComputeRun run = RunComputeOnLavapipe(translated.module.words(), std::vector<uint32_t>(16, 0), constants);
    EXPECT_TRUE(run.ran) << run.error;
    return run.guest_words;
}

TEST(LoopsOnLavapipe, ALoopRunsItsCountThenFallsThrough) {
    // loop i0 (3) { eM0 } then eM1 once.
    const auto words = RunCounting(
        mc::Assemble({mc::LoopStart(0, 3), mc::Encode(mc::Exec{.opcode = 1, .address = 2, .sequence = "a"}),
                      mc::LoopEnd(0, 1), mc::Encode(mc::Exec{.opcode = 2, .address = 3, .sequence = "a"})},
                     {CountAs(0), CountAs(1)}),
        {3});
    ASSERT_GE(words.size(), 4u);
    EXPECT_EQ(words[1], 3u);
    EXPECT_EQ(words[2], 1u);
}

TEST(LoopsOnLavapipe, ASkippedInnerLoopLeavesTheOuterLoopsCountAlone) {
    // loop i0 (2) { eM0; loop i1 (0) skipped past its end; eM1 } with the
    // inner loop's end never reached: the outer loop must still run twice.
    const auto words = RunCounting(
        mc::Assemble({mc::LoopStart(0, 6), mc::Encode(mc::Exec{.opcode = 1, .address = 4, .sequence = "a"}),
                      mc::LoopStart(1, 4), mc::LoopEnd(1, 3),
                      mc::Encode(mc::Exec{.opcode = 1, .address = 5, .sequence = "a"}), mc::LoopEnd(0, 1),
                      mc::Encode(mc::Exec{.opcode = 2, .address = 5, .sequence = ""}), mc::Nop()},
                     {CountAs(0), CountAs(1)}),
        {2, 0});
    ASSERT_GE(words.size(), 4u);
    EXPECT_LT(words[0], kRunawayLimit) << "the outer loop ran away";
    EXPECT_EQ(words[1], 2u);
    EXPECT_EQ(words[2], 2u);
}

// Hostile programs that never end on their own: the translation leaves its
// control-flow loop after 65,536 passes, so the device is not hung. (Mesa's
// software driver ends any loop itself after 65,535 iterations, so here the
// runs show that such programs finish and leave the program, and the
// translation's own bound is checked in the module's shape.)
constexpr uint32_t kMainLoopBound = 65536;

TEST(LoopsOnLavapipe, ABackwardJumpForEverStopsAtTheBound) {
    // eM0, then an unconditional jump back to it.
    const auto words = RunCounting(
        mc::Assemble({mc::Encode(mc::Exec{.opcode = 1, .address = 1, .sequence = "a"}), mc::Jump({.target = 0})},
                     {CountAs(0)}),
        {}, false);
    ASSERT_GE(words.size(), 2u);
    EXPECT_GE(words[1], kMainLoopBound - 1);
    EXPECT_LE(words[1], kMainLoopBound);
}

TEST(LoopsOnLavapipe, AnEndloopWithoutItsLoopStopsAtTheBound) {
    // No loop start: the end pops an empty count stack, whose count 0 less
    // one would repeat the body 2^32 times.
    const auto words = RunCounting(
        mc::Assemble({mc::Encode(mc::Exec{.opcode = 1, .address = 2, .sequence = "a"}), mc::LoopEnd(0, 0),
                      mc::Encode(mc::Exec{.opcode = 2, .address = 3, .sequence = "a"}), mc::Nop()},
                     {CountAs(0), CountAs(1)}),
        {}, false);
    ASSERT_GE(words.size(), 3u);
    EXPECT_GE(words[1], kMainLoopBound - 1);
    EXPECT_LE(words[1], kMainLoopBound);
    EXPECT_EQ(words[2], 0u) << "the bound leaves the program, not only the guest loop";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
