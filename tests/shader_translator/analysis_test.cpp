// The analysis: program length and labels, registers, outputs and constants
// used, vertex and texture bindings, and the memory export stream constants.
#include <gtest/gtest.h>

#include <string>

#include "shader_translator/shader_fixture.h"
#include "support/category_lines.h"

namespace shader_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::kPixelShader;
using kivo::graphics::kVertexShader;

// One exec (exece) at triple 1 over the instructions, with the sequence given.
std::vector<uint32_t> OneExec(const std::vector<mc::Triple>& instructions, const std::string& sequence) {
    // The single exec shares triple 0 with a filler instruction, so the instructions start at
    // triple 1 and the address is fixed at 1. The sequence holds one letter per instruction, "a"
    // for an ALU instruction and "f" for a fetch. Its length, not the size of the vector, says how
    // many instructions the exec announces.
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = sequence})}, instructions);
}

TEST(Analysis, TheProgramEndsWhereTheFirstExecsInstructionsBegin) {
    // The first exec points at triple 2 and the later one at triple 3, so a count of 2 shows that
    // the first one decides. The four control-flow instructions fill exactly those two pairs.
    std::vector<uint32_t> words =
        mc::Assemble({mc::Encode(mc::Exec{.opcode = 1, .address = 2, .sequence = "a"}), mc::Nop(), mc::Nop(),
                      mc::Encode(mc::Exec{.opcode = 2, .address = 3, .sequence = ""})},
                     {});
    // Thirty words are ten triples, so the expected count cannot come from the size of the
    // microcode. The added zero words also give the first exec a complete triple 2 to read.
    words.resize(30, 0);
    auto shader = Analyzed(words);
    EXPECT_EQ(shader->cf_pair_count(), 2u);
    EXPECT_TRUE(shader->is_analyzed());
}

TEST(Analysis, FewerThanThreeWordsGiveNoControlFlowNoTextAndNoResults) {
    // A control-flow pair takes three words, so two words hold none. Both the empty vector and the
    // short one must still end up marked as analysed.
    for (const std::vector<uint32_t>& words : {std::vector<uint32_t>{}, std::vector<uint32_t>{0x11, 0x22}}) {
        auto shader = Analyzed(words);
        EXPECT_TRUE(shader->is_analyzed());
        EXPECT_EQ(shader->cf_pair_count(), 0u);
        EXPECT_EQ(shader->disassembly(), "");
        EXPECT_EQ(shader->register_count(), 0u);
        EXPECT_TRUE(shader->label_indices().empty());
    }
}

TEST(Analysis, ASecondAnalysisChangesNothing) {
    mc::Alu write;
    write.vector_mask = "x";
    write.vector_dest = 4;
    auto shader = Analyzed(OneExec({mc::Encode(write)}, "a"));
    const std::string text = shader->disassembly();
    kivo::string::StringBuffer other;
    // Text placed in the buffer beforehand reveals an append as well as a clear by the second
    // call.
    other.Append("left alone");
    shader->AnalyzeUcode(other);
    EXPECT_EQ(other.to_string(), "left alone");
    EXPECT_EQ(shader->disassembly(), text);
    // The count is the highest register index plus one, so the write to r4 gives 5.
    EXPECT_EQ(shader->register_count(), 5u);
}

TEST(Analysis, LoopCallAndJumpTargetsBecomeLabelsOnce) {
    // Seven control-flow instructions need four pairs, and the first exec's address sets the
    // program length. The empty exec therefore points at triple 4, which keeps all seven inside
    // the program.
    auto shader = Analyzed(mc::Assemble(
        {mc::LoopStart(0, 5), mc::LoopStart(1, 5), mc::LoopEnd(1, 1), mc::Call({.target = 0}), mc::Jump({.target = 3}),
         mc::Nop(), mc::Encode(mc::Exec{.opcode = 2, .address = 4, .sequence = ""})},
        {}));
    // The targets in program order are 5, 5, 1, 0 and 3. The set keeps 5 once and sorts the rest,
    // so four labels remain.
    EXPECT_EQ(shader->label_indices(), (std::set<uint32_t>{0, 1, 3, 5}));
    // Bit n stands for loop constant n. The loop end names constant 1 a second time, which leaves
    // the mask as it was.
    EXPECT_EQ(shader->used_constants().loop_used, 0b11u);
}

TEST(Analysis, BoolConstantsOfConditionalExecsAndBranchesAreMarked) {
    auto shader =
        Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 3, .address = 3, .sequence = "", .bool_index = 40}),
                               mc::Encode(mc::Exec{.opcode = 13, .address = 3, .sequence = "", .bool_index = 255}),
                               mc::Call({.target = 0, .kind = mc::BranchKind::kBool, .bool_index = 3}),
                               mc::Jump({.target = 0, .kind = mc::BranchKind::kPredicate, .bool_index = 0}),
                               mc::Encode(mc::Exec{.opcode = 6, .address = 3, .sequence = ""})},
                              {}));
    const auto& used = shader->used_constants();
    // Bool constant n is bit n % 32 of word n / 32, so 3 is bit 3 of word 0, 40 is bit 8 of word 1
    // and 255 is bit 31 of word 7. The predicate jump carries bool index 0, and comparing the
    // whole word shows that bit 0 stayed clear.
    EXPECT_EQ(used.bool_used[0], 1u << 3);
    EXPECT_EQ(used.bool_used[1], 1u << 8);
    EXPECT_EQ(used.bool_used[7], 1u << 31);
    EXPECT_EQ(used.bool_used[2] | used.bool_used[3] | used.bool_used[4] | used.bool_used[5] | used.bool_used[6], 0u);
}

TEST(Analysis, RegistersAndConstantsReadAndWrittenAreCounted) {
    mc::Alu mad;
    mad.vector_op = 11;
    mad.vector_dest = 3;
    mad.vector_mask = "xyzw";
    mad.sources[0] = mc::R(7);
    mad.sources[1] = mc::C(1);
    mad.sources[2] = mc::C(200);
    mad.scalar_op = 0;
    mad.scalar_dest = 9;
    mad.scalar_mask = "";  // no write: r9 is not counted
    auto shader = Analyzed(OneExec({mc::Encode(mad)}, "a"));
    // The highest register touched is r7, a source, so the count is 8 although the highest one
    // written is r3. Counting the unwritten r9 would give 10.
    EXPECT_EQ(shader->register_count(), 8u);
    EXPECT_FALSE(shader->registers_indexed());
    const auto& used = shader->used_constants();
    // Each word covers 64 float constants: c1 is bit 1 of word 0, and c200 falls in word 200 / 64
    // = 3 at bit 200 - 192 = 8.
    EXPECT_EQ(used.float_used[0], 1ull << 1);
    EXPECT_EQ(used.float_used[3], 1ull << (200 - 192));
    EXPECT_EQ(used.float_count, 2u);
    EXPECT_FALSE(used.float_indexed);
}

TEST(Analysis, AConstantReadRelativeToTheLoopIndexMarksAllConstants) {
    mc::Alu add;
    add.sources[0] = mc::R(0);
    add.sources[1] = mc::C(4);
    add.first_constant_relative = true;  // c4 is the first constant operand
    add.vector_mask = "x";
    auto shader = Analyzed(OneExec({mc::Encode(add)}, "a"));
    const auto& used = shader->used_constants();
    // c4 is only the base of the address. The loop index is added while the shader runs, so the
    // analysis cannot tell which constant is read and has to mark all 256 instead of one.
    EXPECT_TRUE(used.float_indexed);
    EXPECT_EQ(used.float_count, 256u);
    for (uint64_t bits : used.float_used) EXPECT_EQ(bits, ~0ull);
}

TEST(Analysis, RelativeRegistersSetIndexingAndLeaveTheCount) {
    mc::Alu alu;
    alu.vector_dest = 30;
    alu.vector_dest_relative = true;
    alu.vector_mask = "x";
    alu.sources[0] = mc::R(2);
    alu.sources[1] = mc::R(40);
    alu.sources[1].loop_relative = true;
    auto shader = Analyzed(OneExec({mc::Encode(alu)}, "a"));
    EXPECT_TRUE(shader->registers_indexed());
    // Only r2 has an index known in advance, which gives 2 + 1 = 3. Counting the relative
    // destination r30 would give 31, and the relative source r40 would give 41.
    EXPECT_EQ(shader->register_count(), 3u);
}

mc::Alu ExportTo(uint32_t destination, const char* mask) {
    // With is_export set, vector_dest is the number of an export target and not of a register. The
    // operands keep their defaults, which read r0.
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = destination;
    alu.vector_mask = mask;
    return alu;
}

TEST(Analysis, VertexOutputsAreNotedByTarget) {
    auto shader =
        Analyzed(OneExec({mc::Encode(ExportTo(0, "x")), mc::Encode(ExportTo(15, "xy")), mc::Encode(ExportTo(5, "")),
                          mc::Encode(ExportTo(63, "yzw")), mc::Encode(ExportTo(62, "xyzw"))},
                         "aaaaa"));
    // Target 5 has an empty mask and so leaves no bit. Targets 62 and 63 are written too, but they
    // are not interpolators and must not show up here.
    EXPECT_EQ(shader->interpolators_written(), (1u << 0) | (1u << 15));
    // With x as bit 0, the mask "yzw" is 0b1110. Dropping the fourth component leaves 0b0110.
    EXPECT_EQ(shader->pts_components_written(), 0b0110u) << "oPts has three components";
    EXPECT_EQ(shader->register_count(), 1u) << "the operands r0 are read";
}

TEST(Analysis, PixelOutputsAndKillsAreNotedByTarget) {
    mc::Alu kill;
    kill.vector_op = 26;
    mc::Alu scalar_kill;
    scalar_kill.vector_op = 2;
    scalar_kill.scalar_op = 39;
    auto shader =
        Analyzed(OneExec({mc::Encode(ExportTo(2, "xyzw")), mc::Encode(ExportTo(61, "x"))}, "aa"), kPixelShader);
    EXPECT_EQ(shader->colors_written(), 1u << 2);
    EXPECT_TRUE(shader->outputs_depth());
    // This shader has exports but no kill, so it is the baseline for the two checks below. Each
    // kill then gets a shader of its own, so that neither can hide a failure to notice the other.
    EXPECT_FALSE(shader->discards_pixels());
    EXPECT_TRUE(Analyzed(OneExec({mc::Encode(kill)}, "a"), kPixelShader)->discards_pixels());
    EXPECT_TRUE(Analyzed(OneExec({mc::Encode(scalar_kill)}, "a"), kPixelShader)->discards_pixels());
    // Depth written with only y: depth has one component, so nothing is written.
    EXPECT_FALSE(Analyzed(OneExec({mc::Encode(ExportTo(61, "y"))}, "a"), kPixelShader)->outputs_depth());
}

mc::Alu StreamMad(const mc::Source& third) {
    // This is the form the analysis accepts for an export address: a mad written to target 32. The
    // caller supplies the third operand, which names the stream constant, and can break the form
    // through it.
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = 32;
    alu.vector_op = 11;
    alu.vector_mask = "xyzw";
    alu.sources[0] = mc::R(0);
    alu.sources[1] = mc::C(1);
    alu.sources[2] = third;
    return alu;
}

TEST(Analysis, AnExportAddressMadNamesItsStreamConstant) {
    test_support::CategoryLines gpu("gpu");
    auto shader = Analyzed(OneExec({mc::Encode(StreamMad(mc::C(5)))}, "a"));
    // The mad reads c1 as well, but only the constant in the third operand is taken as a stream
    // constant.
    EXPECT_EQ(shader->export_stream_constants(), (std::set<uint32_t>{5}));
    EXPECT_TRUE(gpu.Lines().empty());
}

TEST(Analysis, AnExportAddressWriteOfAnotherFormLogsAndAddsNothing) {
    mc::Alu relative = StreamMad(mc::C(5));
    relative.relative_uses_a0 = true;
    // c1 is the first constant operand and c5 the second, so this flag makes the stream constant
    // itself relative. Its index then depends on a0 and is unknown during analysis.
    relative.second_constant_relative = true;
    // The second case keeps c5 absolute and spoils only the swizzle, whose last component reads x.
    for (const mc::Alu& alu : {relative, StreamMad(mc::C(5, "xyzx"))}) {
        // A new capture for each case, set up before the analysis runs, lets the test demand
        // exactly one line per shader.
        test_support::CategoryLines gpu("gpu");
        auto shader = Analyzed(OneExec({mc::Encode(alu)}, "a"));
        EXPECT_TRUE(shader->export_stream_constants().empty());
        ASSERT_EQ(gpu.Texts().size(), 1u);
        EXPECT_EQ(
            gpu.Texts()[0],
            "ShaderTranslator::GatherAluInstructionInformation: Couldn't extract memexport stream constant index");
    }
}

TEST(VertexBindings, AFetchThatReadsNoFetchedComponentMakesNoBinding) {
    // None of the four places in "01_0" selects x, y, z or w, so no fetched data reaches the
    // register.
    auto shader = Analyzed(OneExec({mc::Encode(mc::VertexFetch{.dest_swizzle = "01_0", .slot = 4})}, "f"));
    EXPECT_TRUE(shader->vertex_bindings().empty());
    EXPECT_EQ(shader->used_constants().fetch_used[0], 1u << 4) << "the constant is still read";
}

TEST(VertexBindings, FetchesFromOneSlotShareABindingAndNewSlotsAppendInOrder) {
    auto shader = Analyzed(OneExec({mc::Encode(mc::VertexFetch{.dest = 1, .slot = 95, .stride = 6}),
                                    mc::Encode(mc::VertexFetch{.dest = 2, .slot = 0, .stride = 2}),
                                    mc::Encode(mc::VertexFetch{.dest = 3, .slot = 95, .stride = 6, .offset = 3}),
                                    mc::Encode(mc::VertexFetch{.dest = 4, .slot = 3, .stride = 1})},
                                   "ffff"));
    const auto& bindings = shader->vertex_bindings();
    ASSERT_EQ(bindings.size(), 3u);
    // Bindings follow first use, 95, 0, 3, and are not sorted by slot.
    EXPECT_EQ(bindings[0].binding_index, 0u);
    EXPECT_EQ(bindings[0].fetch_constant, 95u);
    EXPECT_EQ(bindings[0].stride, 6u);
    // The third fetch names slot 95 again, so it adds an attribute to the first binding instead of
    // opening a fourth.
    ASSERT_EQ(bindings[0].attributes.size(), 2u);
    EXPECT_EQ(bindings[0].attributes[1].offset, 3);
    EXPECT_EQ(bindings[1].binding_index, 1u);
    EXPECT_EQ(bindings[1].fetch_constant, 0u);
    EXPECT_EQ(bindings[2].binding_index, 2u);
    EXPECT_EQ(bindings[2].fetch_constant, 3u);
    const auto& used = shader->used_constants();
    EXPECT_EQ(used.fetch_used[0], (1u << 0) | (1u << 3));
    // Slot 95 is 2 * 32 + 31, the last bit of the third word.
    EXPECT_EQ(used.fetch_used[2], 1u << 31);
    EXPECT_EQ(shader->register_count(), 5u);
}

TEST(VertexBindings, AMiniFetchJoinsTheBindingOfTheFullFetchWhoseSlotItReads) {
    // The mini fetch's own w0 names slot 3; it reads slot 10 like the full
    // fetch before it, and the cache binds what the analysis files.
    auto shader =
        Analyzed(OneExec({mc::Encode(mc::VertexFetch{.dest = 1, .slot = 10, .stride = 4}),
                          mc::Encode(mc::VertexFetch{.dest = 2, .slot = 3, .stride = 9, .offset = 2, .mini = true})},
                         "ff"));
    const auto& bindings = shader->vertex_bindings();
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0].fetch_constant, 10u);
    // The stride comes from the full fetch. The mini fetch's own stride of 9 is ignored, while its
    // offset of 2 is kept for its attribute.
    EXPECT_EQ(bindings[0].stride, 4u);
    ASSERT_EQ(bindings[0].attributes.size(), 2u);
    EXPECT_TRUE(bindings[0].attributes[1].mini);
    EXPECT_EQ(bindings[0].attributes[1].offset, 2);
    EXPECT_EQ(shader->used_constants().fetch_used[0], 1u << 10) << "a mini fetch's operands are not read again";
}

TEST(TextureBindings, BindingIndicesAreDensePerFetchConstantInFirstUseOrder) {
    const auto fetch = [](uint32_t constant, uint32_t op = 1) {
        return mc::Encode(mc::TextureFetch{.op = op, .dest = 1, .coordinate_register = 2, .constant = constant});
    };
    auto shader = Analyzed(OneExec({fetch(2), fetch(0), fetch(9, 24), fetch(2), fetch(5, 2)}, "fffff"));
    const auto& bindings = shader->texture_bindings();
    // Five fetches leave three entries, because those with opcodes 24 and 2 add none. The list has
    // one entry per binding fetch, not per constant, so constant 2 appears twice.
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].fetch_constant, 2u);
    EXPECT_EQ(bindings[0].binding_index, 0u);
    EXPECT_EQ(bindings[1].fetch_constant, 0u);
    EXPECT_EQ(bindings[1].binding_index, 1u);
    // The repeated use of constant 2 gets its own entry but takes over index 0 from the first use.
    EXPECT_EQ(bindings[2].fetch_constant, 2u);
    EXPECT_EQ(bindings[2].binding_index, 0u);
    EXPECT_STREQ(bindings[2].fetch.op_name, "tfetch2D");
    // The coordinate register r2 is above the destination r1, so it sets the count.
    EXPECT_EQ(shader->register_count(), 3u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_translator_test
