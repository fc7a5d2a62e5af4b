// Microcode that ends too early or holds any bits at all: execs whose
// instructions run past the last word, branch targets beyond the program, and
// random or truncated words are analysed and walked without reading outside
// the microcode (this suite also runs under AddressSanitizer and
// UndefinedBehaviorSanitizer).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "graphics/pipeline/shader/shader_translator.h"
#include "kivo/gpu_log.h"
#include "shader_translator/shader_fixture.h"
#include "support/category_lines.h"

namespace shader_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::ShaderTranslator;

// Counts the instructions a translation hands over.
class CountingTranslator : public ShaderTranslator {
public:
    // Nothing resets these counters, so a translator that is used twice adds up both walks. Each
    // test makes a new one.
    int alu = 0, vertex_fetches = 0, texture_fetches = 0, execs = 0;

protected:
    // The base class calls these hooks while TranslateAnalyzedShader walks the program, so the
    // counts show which instructions the walk really reached.
    void ProcessExecBegin(const kivo::graphics::DecodedExec&) override { ++execs; }
    void ProcessAluInstruction(const kivo::graphics::DecodedAluInstruction&, uint8_t) override { ++alu; }
    void ProcessVertexFetchInstruction(const kivo::graphics::DecodedVertexFetch&) override { ++vertex_fetches; }
    void ProcessTextureFetchInstruction(const kivo::graphics::DecodedTextureFetch&) override { ++texture_fetches; }
};

// Keeps the category "gpu" quiet while a corpus logs its many errors.
class QuietGpuLog {
public:
    // The old level has to be read before logging is switched off, or the destructor would have
    // nothing but "off" to restore.
    QuietGpuLog() : logger_(kivo::GetLoggerRaw(kivo::log::gpu())), saved_(logger_->level()) {
        logger_->set_level(spdlog::level::off);
    }
    // Restoring the level matters beyond this test, since other tests in the suite count the lines
    // logged under the same category.
    ~QuietGpuLog() { logger_->set_level(saved_); }

private:
    // Members are initialised in the order of declaration, and saved_ is read through logger_.
    // Swapping these two would use the pointer before it is set. The logger is not owned here and
    // is never deleted.
    spdlog::logger* logger_;
    spdlog::level::level_enum saved_;
};

// A different register for each instruction lets register_count() tell which of them were read: if
// r6 is the highest one touched, the count is 7.
mc::Triple WriteRegister(uint32_t index) {
    mc::Alu alu;
    alu.vector_dest = index;
    alu.vector_mask = "x";
    return mc::Encode(alu);
}

TEST(BoundedMicrocode, AnExecRunningPastTheLastWordStopsThereWithAnErrorLine) {
    test_support::CategoryLines gpu("gpu");
    // Three instructions announced, one present.
    const std::vector<uint32_t> words =
        mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "aaa"})}, {WriteRegister(6)});
    // The microcode has six words, triples 0 and 1. The exec announces triples 1 to 3, so the walk
    // reads triple 1 and stops at 2, the number given in the log line.
    auto shader = Analyzed(words);
    EXPECT_EQ(shader->register_count(), 7u);
    EXPECT_EQ(shader->disassembly(),
              "/*    0.0 */       exece\n"
              "/*    1   */          add r6.x___, r0, r0\n"
              "/*    0.1 */       cnop\n");
    // The log is checked before the translation walks the same exec, so only lines from the
    // analysis are counted.
    ASSERT_EQ(gpu.Texts().size(), 1u);
    EXPECT_EQ(gpu.Texts()[0],
              "Shader 0000000000001234: exec at control-flow instruction 0 runs past the end of the microcode at "
              "instruction 2");

    CountingTranslator translator;
    // The short exec does not make the translation fail: it still begins one exec and hands over
    // the one instruction that is present.
    EXPECT_TRUE(translator.TranslateAnalyzedShader(*shader->TranslationFor(0)));
    EXPECT_EQ(translator.execs, 1);
    EXPECT_EQ(translator.alu, 1);
}

TEST(BoundedMicrocode, AnInstructionCutShortByTheWordCountIsNotRead) {
    std::vector<uint32_t> words = mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "aa"})},
                                               {WriteRegister(2), WriteRegister(9)});
    // Nine words become eight, so the write to r9 keeps only two of its three words.
    words.resize(words.size() - 1);
    QuietGpuLog quiet;
    auto shader = Analyzed(words);
    // The write to r2 gives 3. Decoding the incomplete write to r9 would give 10.
    EXPECT_EQ(shader->register_count(), 3u);
    CountingTranslator translator;
    translator.TranslateAnalyzedShader(*shader->TranslationFor(0));
    EXPECT_EQ(translator.alu, 1);
}

TEST(BoundedMicrocode, BranchTargetsBeyondTheProgramAreLabelsThatNoWalkFollows) {
    auto shader = Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 1, .address = 2, .sequence = "a"}),
                                         mc::Jump({.target = 8191}), mc::Call({.target = 4000}), mc::LoopEnd(0, 5000)},
                                        {[] {
                                            mc::Alu alu;
                                            alu.is_export = true;
                                            alu.vector_dest = 34;
                                            alu.vector_mask = "x";
                                            return mc::Encode(alu);
                                        }()}));
    // The program has only control-flow instructions 0 to 3, yet targets far outside it are still
    // recorded as labels.
    EXPECT_EQ(shader->label_indices(), (std::set<uint32_t>{4000, 5000, 8191}));
    // The export happens in the first exec, before the flow reaches the jump to 8191. It must
    // still be on record where the flow ends.
    EXPECT_EQ(shader->export_data_at_end(), 2u) << "a successor outside the program ends the flow";
    CountingTranslator translator;
    EXPECT_TRUE(translator.TranslateAnalyzedShader(*shader->TranslationFor(0)));
}

TEST(BoundedMicrocode, AFetchSlotPastTheLastMarksNoFetchConstantAndMakesNoBinding) {
    // Group 31 with sub-slot 3 names slot 96, one past the 96 slots.
    const mc::Triple fetch = {(31u << 20) | (3u << 25) | (1u << 12), 0, 0};
    test_support::CategoryLines gpu("gpu");
    auto shader = Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "f"})}, {fetch}));
    const auto& used = shader->used_constants();
    // The slot is 3 * 31 + 3 = 96, while sub-slot 2 would give 95, the last one. With 32 slots to
    // a word, 96 would be bit 0 of a fourth word, but 96 slots fill only three.
    EXPECT_EQ(used.fetch_used[0] | used.fetch_used[1] | used.fetch_used[2], 0u);
    EXPECT_TRUE(shader->vertex_bindings().empty());
    ASSERT_EQ(gpu.Texts().size(), 1u);
    EXPECT_EQ(gpu.Texts()[0],
              "Shader::AnalyzeExec: vertex fetch from slot 96, past the 96 fetch constants; no binding");
}

TEST(BoundedMicrocode, ATextureFetchWithAnOpcodeTheUnitLacksBindsNoTexture) {
    const mc::Triple fetch = mc::Encode(mc::TextureFetch{.op = 2, .dest = 1, .constant = 6});
    auto shader = Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "f"})}, {fetch}));
    // The fetch has a destination and a fetch constant, so the opcode alone keeps it from being
    // bound.
    EXPECT_TRUE(shader->texture_bindings().empty());
}

// A program of every kind of instruction, cut at every length, and random
// words of several lengths: analysis and translation must stay inside.
std::vector<uint32_t> RichProgram() {
    mc::Alu exporting;
    exporting.is_export = true;
    exporting.vector_dest = 33;
    exporting.vector_mask = "xy";
    // Eight control-flow instructions fill triples 0 to 3. The first exec covers triples 4 to 7
    // and the last one 8 to 10, which makes 33 words. If an instruction is added, the addresses
    // and sequences have to move with it.
    return mc::Assemble(
        {mc::LoopStart(1, 6), mc::Encode(mc::Exec{.opcode = 1, .address = 4, .sequence = "afFa"}),
         mc::LoopEnd(1, 1, true), mc::Call({.target = 7, .kind = mc::BranchKind::kBool, .bool_index = 3}),
         mc::Jump({.target = 2, .kind = mc::BranchKind::kPredicate}), mc::Alloc(3, 1), mc::Return(),
         mc::Encode(mc::Exec{.opcode = 6, .address = 8, .sequence = "aaf", .condition = true})},
        {mc::Encode(exporting), mc::Encode(mc::VertexFetch{.dest = 2, .slot = 7, .stride = 3}),
         mc::Encode(mc::TextureFetch{.dest = 3, .constant = 4}), WriteRegister(5), WriteRegister(1),
         mc::Encode(exporting), mc::Encode(mc::VertexFetch{.dest = 4, .mini = true})});
}

void AnalyzeAndTranslate(const std::vector<uint32_t>& words, uint32_t stage) {
    auto shader = MakeShader(words, stage);
    kivo::string::StringBuffer text;
    shader->AnalyzeUcode(text);
    // A failed ASSERT leaves only this helper, so the loops of the callers go on with their next
    // input.
    ASSERT_TRUE(shader->is_analyzed());
    // Each pair that was counted must lie completely within the words: seven words allow at most
    // two pairs.
    ASSERT_LE(shader->cf_pair_count() * 3, words.size());
    CountingTranslator translator;
    // The result is ignored because damaged programs are expected here. What counts is that the
    // walk ends and marks the translation as done. Both calls with 1 have to refer to the same
    // translation for the check below to mean anything.
    translator.TranslateAnalyzedShader(*shader->TranslationFor(1));
    ASSERT_TRUE(shader->TranslationFor(1)->is_translated());
}

TEST(BoundedMicrocode, EveryTruncationOfAProgramStaysInside) {
    QuietGpuLog quiet;
    const std::vector<uint32_t> words = RichProgram();
    // The bound is inclusive, so the complete program runs as well as the empty one: 34 lengths,
    // each in both stages.
    for (size_t length = 0; length <= words.size(); ++length) {
        SCOPED_TRACE(length);
        for (uint32_t stage : {kivo::graphics::kVertexShader, kivo::graphics::kPixelShader}) {
            // Each prefix is copied into a vector of its own. Passing the full program with a
            // shorter length would leave the later words readable and could hide an overrun.
            AnalyzeAndTranslate(std::vector<uint32_t>(words.begin(), words.begin() + length), stage);
        }
    }
}

TEST(BoundedMicrocode, RandomWordsStayInside) {
    QuietGpuLog quiet;
    // The fixed seed yields the same words on every run, so the length and round in the trace are
    // enough to find a failing input again.
    std::mt19937 random(0x5EED);
    // Lengths such as 4, 7 and 31 leave an incomplete triple at the end, while the multiples of
    // three end exactly on one.
    for (const size_t length : {3u, 4u, 6u, 7u, 12u, 30u, 31u, 96u, 300u}) {
        for (int round = 0; round < 40; ++round) {
            std::vector<uint32_t> words(length);
            for (uint32_t& word : words) word = random();
            // Small exec addresses now and then, so that instructions are reached.
            if (round % 2) words[0] = (words[0] & ~0xFFFu) | static_cast<uint32_t>(random() % 8);
            SCOPED_TRACE(testing::Message() << length << " " << round);
            // The stage changes with a period of 3 and the small address with a period of 2, so
            // rounds 0 to 3 already cover both stages with and without it.
            AnalyzeAndTranslate(words, round % 3 ? kivo::graphics::kVertexShader : kivo::graphics::kPixelShader);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_translator_test
