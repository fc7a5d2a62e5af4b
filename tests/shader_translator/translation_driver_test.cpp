// The translation driver: the exact order of the back end's operations over
// a corpus of control-flow programs, the export data pending per instruction,
// the register count, and how errors decide validity.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pipeline/shader/shader_translator.h"
#include "shader_translator/shader_fixture.h"
#include "support/category_lines.h"

namespace shader_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace kivo::graphics;
using Calls = std::vector<std::string>;

// A back end that writes down every operation the driver calls, in order.
class RecordingTranslator : public ShaderTranslator {
public:
    // One line per operation, in call order. Nothing here clears it, so a translator used twice
    // holds both runs.
    Calls calls;
    // The instructions handed to the latest ReviewControlFlow call.
    std::vector<uint64_t> reviewed;
    // What ModificationRegisterCount answers. The driver takes it into account for shaders that
    // index registers, and then the larger count wins.
    uint32_t modification_register_count = 64;
    // The count already settled when StartTranslation runs, kept because the test reads it after
    // the run.
    uint32_t register_count_at_start = 0;
    // Message and fatal flag of the errors to raise from StartTranslation; the list survives a
    // run, so a test clears it before a run without errors.
    std::vector<std::pair<std::string, bool>> errors_at_start;
    // The bytes CompleteTranslation returns, which become the translation's binary even after a
    // fatal error.
    std::vector<uint8_t> words = {1, 2, 3, 4};
    // Copies of the decoded fetches, so that their operands can be checked once translation has
    // ended. They pile up across runs until a test clears them.
    std::vector<DecodedVertexFetch> vertex_fetches;

protected:
    void Reset() override {
        // This override replaces the base version, so the base's own reset has to be called
        // explicitly.
        ShaderTranslator::Reset();
        calls.push_back("Reset");
    }
    uint32_t ModificationRegisterCount() const override { return modification_register_count; }
    void StartTranslation() override {
        calls.push_back("Start");
        register_count_at_start = register_count();
        // Raising the errors after Start is recorded puts them before completion, which is where
        // the driver moves them into the translation.
        for (auto& [message, fatal] : errors_at_start) EmitTranslationError(message.c_str(), fatal);
    }
    std::vector<uint8_t> CompleteTranslation() override {
        // Counts the errors still held by the translator; it reads 0 even after errors were
        // raised, since they have been moved to the translation by then.
        calls.push_back(fmt::format("Complete errors={}", errors().size()));
        return words;
    }
    void PostTranslation() override {
        // Reads the flags off the translation itself, which shows that the driver sets both before
        // this last call.
        calls.push_back(
            fmt::format("Post translated={} valid={}", translation()->is_translated(), translation()->is_valid()));
    }
    void ReviewControlFlow(std::vector<uint64_t> instructions) override {
        // The size must be recorded before the move below empties the vector.
        calls.push_back(fmt::format("Review {}", instructions.size()));
        reviewed = std::move(instructions);
    }
    void ProcessLabel(uint32_t c) override { calls.push_back(fmt::format("Label {}", c)); }
    void ProcessNop(uint32_t c) override { calls.push_back(fmt::format("Nop {}", c)); }
    void EnterControlFlowInstruction(uint32_t c) override { calls.push_back(fmt::format("Enter {}", c)); }
    void LeaveControlFlowInstruction(uint32_t c) override { calls.push_back(fmt::format("Leave {}", c)); }
    void ProcessExecBegin(const DecodedExec& e) override {
        // The part after @ is the first instruction's address, and the number after + is how many
        // instructions follow: @2+1 is one instruction at address 2.
        calls.push_back(fmt::format("ExecBegin {} {} @{}+{}", e.cf_index, e.name, e.address, e.count));
    }
    void ProcessExecEnd(const DecodedExec& e) override { calls.push_back(fmt::format("ExecEnd {}", e.cf_index)); }
    void ProcessLoopStart(const DecodedLoopStart& l) override {
        calls.push_back(fmt::format("LoopStart {} i{} skip {}", l.cf_index, l.loop_constant, l.skip_address));
    }
    void ProcessLoopEnd(const DecodedLoopEnd& l) override {
        calls.push_back(fmt::format("LoopEnd {} i{} body {}", l.cf_index, l.loop_constant, l.body_address));
    }
    void ProcessCall(const DecodedCall& c) override {
        calls.push_back(fmt::format("Call {} -> {} kind {}", c.cf_index, c.target, c.kind));
    }
    void ProcessReturn(const DecodedReturn& r) override { calls.push_back(fmt::format("Return {}", r.cf_index)); }
    void ProcessJump(const DecodedJump& j) override {
        calls.push_back(fmt::format("Jump {} -> {} kind {}", j.cf_index, j.target, j.kind));
    }
    // The pending argument has one bit per export data register, bit n for register n. A value of
    // 5 means that data 0 and 2 were written and await this allocation.
    void ProcessAlloc(const DecodedAlloc& a, uint8_t pending) override {
        calls.push_back(fmt::format("Alloc {} kind {} vs {} pending {}", a.cf_index, a.kind, a.vertex_shader, pending));
    }
    void ProcessVertexFetchInstruction(const DecodedVertexFetch& f) override {
        calls.push_back(fmt::format("VertexFetch r{}", f.result.index));
        vertex_fetches.push_back(f);
    }
    void ProcessTextureFetchInstruction(const DecodedTextureFetch& f) override {
        calls.push_back(fmt::format("TextureFetch {} r{}", f.op_name, f.result.index));
    }
    // The pending bits describe the state before this instruction; its own export shows up from
    // the next one on.
    void ProcessAluInstruction(const DecodedAluInstruction& a, uint8_t pending) override {
        calls.push_back(fmt::format("Alu {} r{} pending {}", a.vector_op_name, a.vector_result.index, pending));
    }
};

// Writes x of one absolute register, so it raises the shader's register count to at least index +
// 1.
mc::Triple AddInto(uint32_t index) {
    mc::Alu alu;
    alu.vector_dest = index;
    alu.vector_mask = "x";
    return mc::Encode(alu);
}

// Export destination 33 + n is data register n, and the decoded result carries n itself. For n = 2
// the destination is 35, the recorder prints r2, and a written component sets pending bit 4.
mc::Triple ExportData(uint32_t n, const char* mask) {
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = 33 + n;
    alu.vector_mask = mask;
    return mc::Encode(alu);
}

// Analyses and translates with a fresh recorder under modification 0. The shader stays in scope
// during the call because it owns the translation that is passed by reference.
Calls Translate(const std::vector<uint32_t>& words, uint32_t stage = kVertexShader) {
    auto shader = Analyzed(words, stage);
    RecordingTranslator translator;
    translator.TranslateAnalyzedShader(*shader->TranslationFor(0));
    return translator.calls;
}

TEST(TranslationDriver, AShaderWithoutControlFlowOnlyStartsAndCompletes) {
    EXPECT_EQ(Translate({}),
              (Calls{"Reset", "Start", "Review 0", "Complete errors=0", "Post translated=true valid=true"}));
}

// The corpus: each program with the exact calls between Review and Complete.
struct CorpusCase {
    const char* name;
    // Instructions are packed two to a triple, and an odd count gets a zero no-op as padding.
    std::vector<uint64_t> control_flow;
    // These are placed straight after the control flow, so exec addresses depend on its length:
    // four control-flow instructions fill triples 0 and 1, and the first instruction sits at
    // address 2.
    std::vector<mc::Triple> instructions;
    // The expected calls, including those for a padding no-op.
    Calls walk;
};

void PrintTo(const CorpusCase& c, std::ostream* out) { *out << c.name; }

class DriverCorpusTest : public testing::TestWithParam<CorpusCase> {};

TEST_P(DriverCorpusTest, CallsTheBackEndInProgramOrder) {
    const CorpusCase& c = GetParam();
    // Review receives whole triples: a program with one control-flow instruction takes one triple
    // and is reviewed as 2.
    Calls expected = {"Reset", "Start", fmt::format("Review {}", mc::ControlFlowTriples(c.control_flow.size()) * 2)};
    expected.insert(expected.end(), c.walk.begin(), c.walk.end());
    expected.push_back("Complete errors=0");
    expected.push_back("Post translated=true valid=true");
    EXPECT_EQ(Translate(mc::Assemble(c.control_flow, c.instructions)), expected);
}

// Labels are called for addresses that something branches to, just before Enter: in the loop case,
// Label 1 comes from the loop end's body address and Label 3 from the loop start's skip address.
// In "aff", 'a' marks an ALU instruction and 'f' a fetch, whose own encoding decides between
// vertex and texture. A lone exec is followed by the padding Nop 1. Walking goes on past an exece,
// and MarkFetchDone yields an Enter and Leave with nothing between.
INSTANTIATE_TEST_SUITE_P(
    Programs, DriverCorpusTest,
    testing::Values(
        CorpusCase{"ALabelComesBeforeEnteringItsInstruction",
                   {mc::Jump({.target = 3}), mc::Nop(), mc::Return(),
                    mc::Encode(mc::Exec{.opcode = 2, .address = 2, .sequence = ""})},
                   {},
                   {"Enter 0", "Jump 0 -> 3 kind 0", "Leave 0", "Enter 1", "Nop 1", "Leave 1", "Enter 2", "Return 2",
                    "Leave 2", "Label 3", "Enter 3", "ExecBegin 3 exece @2+0", "ExecEnd 3", "Leave 3"}},
        CorpusCase{"SequenceBitsPickAluThenFetches",
                   {mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "aff"})},
                   {AddInto(1), mc::Encode(mc::VertexFetch{.dest = 2}), mc::Encode(mc::TextureFetch{.dest = 3})},
                   {"Enter 0", "ExecBegin 0 exece @1+3", "Alu add r1 pending 0", "VertexFetch r2",
                    "TextureFetch tfetch2D r3", "ExecEnd 0", "Leave 0", "Enter 1", "Nop 1", "Leave 1"}},
        CorpusCase{
            "ALoopWithAConditionalExecInside",
            {mc::LoopStart(3, 3), mc::Encode(mc::Exec{.opcode = 3, .address = 2, .sequence = "a", .bool_index = 5}),
             mc::LoopEnd(3, 1, true), mc::Encode(mc::Exec{.opcode = 2, .address = 3, .sequence = "a"})},
            {AddInto(4), AddInto(5)},
            {"Enter 0", "LoopStart 0 i3 skip 3", "Leave 0", "Label 1", "Enter 1", "ExecBegin 1 cexec @2+1",
             "Alu add r4 pending 0", "ExecEnd 1", "Leave 1", "Enter 2", "LoopEnd 2 i3 body 1", "Leave 2", "Label 3",
             "Enter 3", "ExecBegin 3 exece @3+1", "Alu add r5 pending 0", "ExecEnd 3", "Leave 3"}},
        CorpusCase{
            "CodeAfterAnExeceIsStillWalked",
            {mc::Encode(mc::Exec{.opcode = 2, .address = 2, .sequence = "a"}), mc::Alloc(1),
             mc::Encode(mc::Exec{.opcode = 6, .address = 3, .sequence = "a", .condition = true}), mc::MarkFetchDone()},
            {AddInto(6), AddInto(7)},
            {"Enter 0", "ExecBegin 0 exece @2+1", "Alu add r6 pending 0", "ExecEnd 0", "Leave 0", "Enter 1",
             "Alloc 1 kind 1 vs true pending 0", "Leave 1", "Enter 2", "ExecBegin 2 exece @3+1", "Alu add r7 pending 0",
             "ExecEnd 2", "Leave 2", "Enter 3", "Leave 3"}},
        CorpusCase{"CallsAndPredicatedJumps",
                   {mc::Call({.target = 2, .kind = mc::BranchKind::kBool, .bool_index = 1}),
                    mc::Jump({.target = 3, .kind = mc::BranchKind::kPredicate, .condition = true}),
                    mc::Encode(mc::Exec{.opcode = 14, .address = 2, .sequence = "", .bool_index = 2}), mc::Return()},
                   {},
                   {"Enter 0", "Call 0 -> 2 kind 1", "Leave 0", "Enter 1", "Jump 1 -> 3 kind 2", "Leave 1", "Label 2",
                    "Enter 2", "ExecBegin 2 cexece @2+0", "ExecEnd 2", "Leave 2", "Label 3", "Enter 3", "Return 3",
                    "Leave 3"}}),
    [](const testing::TestParamInfo<CorpusCase>& info) { return std::string(info.param.name); });

TEST(TranslationDriver, ReviewSeesEveryControlFlowInstructionInOrder) {
    // Three instructions need two triples, which is why the exec's address is 2.
    const std::vector<uint64_t> control_flow = {mc::LoopStart(1, 2), mc::LoopEnd(1, 1),
                                                mc::Encode(mc::Exec{.opcode = 2, .address = 2, .sequence = ""})};
    auto shader = Analyzed(mc::Assemble(control_flow, {}));
    RecordingTranslator translator;
    translator.TranslateAnalyzedShader(*shader->TranslationFor(0));
    // The fourth entry, 0, is the padding that fills the second triple; the driver passes it on
    // instead of trimming it.
    EXPECT_EQ(translator.reviewed, (std::vector<uint64_t>{control_flow[0], control_flow[1], control_flow[2], 0}));
}

TEST(TranslationDriver, ExportDataWrittenInAnExecIsPendingForItsLaterInstructions) {
    // Four control-flow instructions fill triples 0 and 1, so the ALU instructions sit at
    // addresses 2 to 5. The one at 3 writes data 2, so the one at 4 sees pending 4, and the bit
    // carries over into the second exec. That exec writes data 0, which makes 4 + 1 = 5 at the
    // allocation. The last exec runs address 5 again but sees 0, because the allocation has used
    // up the pending data.
    const Calls calls =
        Translate(mc::Assemble({mc::Encode(mc::Exec{.opcode = 1, .address = 2, .sequence = "aaa"}),
                                mc::Encode(mc::Exec{.opcode = 1, .address = 5, .sequence = "a"}), mc::Alloc(3, 1),
                                mc::Encode(mc::Exec{.opcode = 2, .address = 5, .sequence = "a"})},
                               {ExportData(2, ""), ExportData(2, "x"), AddInto(1), ExportData(0, "y")}));
    const Calls expected = {"Reset",
                            "Start",
                            "Review 4",
                            "Enter 0",
                            "ExecBegin 0 exec @2+3",
                            "Alu add r2 pending 0",
                            "Alu add r2 pending 0",
                            "Alu add r1 pending 4",
                            "ExecEnd 0",
                            "Leave 0",
                            "Enter 1",
                            "ExecBegin 1 exec @5+1",
                            "Alu add r0 pending 4",
                            "ExecEnd 1",
                            "Leave 1",
                            "Enter 2",
                            "Alloc 2 kind 3 vs true pending 5",
                            "Leave 2",
                            "Enter 3",
                            "ExecBegin 3 exece @5+1",
                            "Alu add r0 pending 0",
                            "ExecEnd 3",
                            "Leave 3",
                            "Complete errors=0",
                            "Post translated=true valid=true"};
    EXPECT_EQ(calls, expected);
}

TEST(TranslationDriver, AnAllocationReachedOnlyPastAnEarlierWalkStillGetsItsPendingData) {
    // See the analysis' export flow: cf 6 is reached through the second
    // exec's conditional jump after cf 4 was already walked by the first.
    const Calls calls = Translate(mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 1, .address = 4, .sequence = "a"}), mc::Jump({.target = 4}),
         mc::Encode(mc::Exec{.opcode = 1, .address = 4, .sequence = "a"}),
         mc::Jump({.target = 6, .kind = mc::BranchKind::kBool, .bool_index = 1, .condition = true}),
         mc::Encode(mc::Exec{.opcode = 2, .address = 5, .sequence = ""}), mc::Nop(), mc::Alloc(3, 0), mc::Nop()},
        {ExportData(0, "x")}));
    // Data 0 is the one exported, hence pending 1. The search looks for this single line because
    // the rest of the walk is not what the test is about.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Alloc 6 kind 3 vs true pending 1"), calls.end());
}

TEST(TranslationDriver, IndexedRegistersTakeTheModificationsCountWhenLarger) {
    mc::Alu relative;
    relative.vector_dest = 0;
    // Writing through a relative address is what marks the shader as indexing its registers; its
    // base 0 adds nothing to the absolute count.
    relative.vector_dest_relative = true;
    relative.vector_mask = "x";
    auto shader = Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "aa"})},
                                        {AddInto(4), mc::Encode(relative)}));
    // The absolute write to r4 gives 5, the lower limit in the loop below.
    ASSERT_EQ(shader->register_count(), 5u);
    // With 64 the modification's count wins; with 3 the analysed 5 stays, so the count never drops
    // below what the code uses directly.
    for (const auto& [modification_count, expected] : {std::pair{64u, 64u}, std::pair{3u, 5u}}) {
        RecordingTranslator translator;
        translator.modification_register_count = modification_count;
        // The count doubles as the modification key, so the two rounds get separate translations
        // of one shader.
        translator.TranslateAnalyzedShader(*shader->TranslationFor(modification_count));
        EXPECT_EQ(translator.register_count_at_start, expected);
    }
    // This shader has no relative access, so the recorder's default of 64 must be ignored and the
    // analysed 5 kept.
    auto plain =
        Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {AddInto(4)}));
    RecordingTranslator translator;
    translator.TranslateAnalyzedShader(*plain->TranslationFor(0));
    EXPECT_EQ(translator.register_count_at_start, 5u);
}

TEST(TranslationDriver, EachTranslationStartsWithoutTheLastFullFetchOfTheOneBefore) {
    // A mini fetch takes its slot and stride from the full fetch before it. Here the full one uses
    // slot 10 and stride 4, and the mini's own slot 3 is not used.
    auto with_full = Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "ff"})},
                                           {mc::Encode(mc::VertexFetch{.dest = 1, .slot = 10, .stride = 4}),
                                            mc::Encode(mc::VertexFetch{.dest = 2, .slot = 3, .mini = true})}));
    auto mini_only = Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "f"})},
                                           {mc::Encode(mc::VertexFetch{.dest = 2, .slot = 3, .mini = true})}));
    // One translator has to serve both shaders, since state left over from the first run is
    // exactly what the test looks for.
    RecordingTranslator translator;
    translator.TranslateAnalyzedShader(*with_full->TranslationFor(0));
    ASSERT_EQ(translator.vertex_fetches.size(), 2u);
    // Operand 1 of a vertex fetch holds the fetch slot.
    EXPECT_EQ(translator.vertex_fetches[1].operands[1].index, 10u);
    EXPECT_EQ(translator.vertex_fetches[1].stride, 4u);
    // Drops the first run's fetches so that index 0 below belongs to the second run.
    translator.vertex_fetches.clear();
    translator.TranslateAnalyzedShader(*mini_only->TranslationFor(0));
    ASSERT_EQ(translator.vertex_fetches.size(), 1u);
    // With no full fetch before it in this program, the mini fetch gets slot 0 and stride 0; a
    // leftover from the first run would show as 10 and 4.
    EXPECT_EQ(translator.vertex_fetches[0].operands[1].index, 0u);
    EXPECT_EQ(translator.vertex_fetches[0].stride, 0u);
}

TEST(TranslationDriver, ANonFatalErrorLeavesTheTranslationValidAndListed) {
    // Created before the translation runs, so that it collects the error line checked at the end.
    test_support::CategoryLines gpu("gpu");
    auto shader = Analyzed({});
    RecordingTranslator translator;
    translator.errors_at_start = {{"odd but fine", false}};
    Shader::Translation& translation = *shader->TranslationFor(0);
    // The return value agrees with is_valid: an error that is not fatal still counts as success.
    EXPECT_TRUE(translator.TranslateAnalyzedShader(translation));
    EXPECT_TRUE(translation.is_translated());
    EXPECT_TRUE(translation.is_valid());
    ASSERT_EQ(translation.errors().size(), 1u);
    EXPECT_EQ(translation.errors()[0].message, "odd but fine");
    EXPECT_FALSE(translation.errors()[0].fatal);
    // Index 3 follows Reset, Start and Review, as this shader has no control flow to walk.
    EXPECT_EQ(translator.calls[3], "Complete errors=0") << "the errors are moved before completion";
    EXPECT_EQ(gpu.Texts(), (std::vector<std::string>{"Shader translation error: odd but fine"}));
}

TEST(TranslationDriver, AFatalErrorMakesItInvalidWithTheWordsStillStored) {
    test_support::CategoryLines gpu("gpu");
    auto shader = Analyzed({});
    RecordingTranslator translator;
    // Both kinds are raised in one run to show that a fatal error does not wipe out or hide the
    // earlier one.
    translator.errors_at_start = {{"first", false}, {"broken", true}};
    Shader::Translation& failed = *shader->TranslationFor(1);
    EXPECT_FALSE(translator.TranslateAnalyzedShader(failed));
    // Translated means that the run finished, valid means that no fatal error came up; a failed
    // run is the first without the second.
    EXPECT_TRUE(failed.is_translated());
    EXPECT_FALSE(failed.is_valid());
    EXPECT_EQ(failed.binary(), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(failed.errors().size(), 2u);
    // PostTranslation is still called after a fatal error, and by then validity has been decided.
    EXPECT_EQ(translator.calls.back(), "Post translated=true valid=false");
    EXPECT_EQ(gpu.Texts().back(), "Shader translation fatal error: broken");

    // The same translator runs again without errors, which shows that the fatal state does not
    // stick to it.
    translator.errors_at_start.clear();
    Shader::Translation& next = *shader->TranslationFor(2);
    EXPECT_TRUE(translator.TranslateAnalyzedShader(next));
    EXPECT_TRUE(next.errors().empty());
    EXPECT_EQ(failed.errors().size(), 2u) << "the failed translation keeps its own errors";
}

TEST(TranslationDriver, AShaderNotAnalysedIsRefusedWithoutTouchingTheTranslation) {
    test_support::CategoryLines gpu("gpu");
    // MakeShader skips the analysis. The program has control flow, so the refusal cannot be put
    // down to an empty shader.
    auto shader = MakeShader(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = ""})}, {}));
    RecordingTranslator translator;
    Shader::Translation& translation = *shader->TranslationFor(0);
    EXPECT_FALSE(translator.TranslateAnalyzedShader(translation));
    // The refusal comes before any back-end call, even Reset.
    EXPECT_TRUE(translator.calls.empty());
    // Since the translation stays untouched, it is still marked as not translated.
    EXPECT_FALSE(translation.is_translated());
    EXPECT_TRUE(translation.binary().empty());
    EXPECT_EQ(gpu.Texts(), (std::vector<std::string>{"AnalyzeUcode must be done on the shader before translation"}));
}

TEST(TranslationDriver, TheBaseOperationsProduceNothing) {
    auto shader =
        Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {AddInto(1)}));
    // The base class can be instantiated and run as it is, so a back end overrides just the
    // operations it needs.
    ShaderTranslator base;
    Shader::Translation& translation = *shader->TranslationFor(0);
    // An empty binary does not make a translation invalid; a fatal error would.
    EXPECT_TRUE(base.TranslateAnalyzedShader(translation));
    EXPECT_TRUE(translation.binary().empty());
    // Without an override both default modifications are 0, whatever the arguments.
    EXPECT_EQ(base.DefaultVertexModification(8, 2), 0u);
    EXPECT_EQ(base.DefaultPixelModification(8), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_translator_test
