// How memory-export data flows through the control flow: which export data
// may be pending when each control-flow instruction starts, and at the end.
#include <gtest/gtest.h>

#include "shader_translator/shader_fixture.h"

namespace shader_translator_test {
namespace {
namespace QEL_TEST_UNIT {

// The one instruction of these programs: eM<n>.x = r0 + r0.
mc::Triple WriteExportData(uint32_t n) {
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = 33 + n;
    alu.vector_mask = "x";
    return mc::Encode(alu);
}

std::vector<uint8_t> PendingBytes(const Shader& shader) {
    std::vector<uint8_t> low;
    for (uint16_t entry : shader.export_per_cf()) low.push_back(static_cast<uint8_t>(entry));
    return low;
}

TEST(ExportFlow, AnExportAllocationStopsTheFlow) {
    auto shader =
        Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 1, .address = 2, .sequence = "a"}), mc::Alloc(3, 1),
                               mc::Encode(mc::Exec{.opcode = 2, .address = 3, .sequence = ""}), mc::Nop()},
                              {WriteExportData(0)}));
    EXPECT_EQ(shader->export_data_written(), 1u);
    EXPECT_EQ(shader->export_per_cf(), (std::vector<uint16_t>{0x0100, 0x0001, 0, 0}));
    EXPECT_EQ(shader->export_data_at_end(), 0u);
}

TEST(ExportFlow, WithoutTheAllocationTheDataIsPendingAtTheEnd) {
    auto shader = Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 1, .address = 1, .sequence = "a"}),
                                         mc::Encode(mc::Exec{.opcode = 2, .address = 2, .sequence = ""})},
                                        {WriteExportData(0)}));
    EXPECT_EQ(PendingBytes(*shader), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(shader->export_data_at_end(), 1u);
}

TEST(ExportFlow, APredicatedExecLastThatIsTheFinalInstructionLeavesItsDataAtTheEnd) {
    auto shader = Analyzed(
        mc::Assemble({mc::Nop(), mc::Encode(mc::Exec{.opcode = 6, .address = 1, .sequence = "a", .condition = true})},
                     {WriteExportData(1)}));
    EXPECT_EQ(shader->export_per_cf(), (std::vector<uint16_t>{0, 0x0200}));
    EXPECT_EQ(shader->export_data_at_end(), 2u);
}

TEST(ExportFlow, ALoopBodyReceivesItsOwnDataAroundTheLoopAndTheWalkEnds) {
    auto shader =
        Analyzed(mc::Assemble({mc::LoopStart(0, 3), mc::Encode(mc::Exec{.opcode = 1, .address = 2, .sequence = "a"}),
                               mc::LoopEnd(0, 1), mc::Encode(mc::Exec{.opcode = 2, .address = 2, .sequence = ""})},
                              {WriteExportData(4)}));
    EXPECT_EQ(PendingBytes(*shader), (std::vector<uint8_t>{0, 0x10, 0x10, 0x10}));
    EXPECT_EQ(shader->export_data_at_end(), 0x10u);
}

TEST(ExportFlow, ACallSeedsWithEveryExportDataWrittenAnywhere) {
    // eM2 is written after the call; the call's successors still see it.
    auto shader = Analyzed(mc::Assemble(
        {mc::Call({.target = 3}), mc::Alloc(3, 0), mc::Encode(mc::Exec{.opcode = 1, .address = 2, .sequence = "a"}),
         mc::Encode(mc::Exec{.opcode = 2, .address = 3, .sequence = ""})},
        {WriteExportData(2)}));
    EXPECT_EQ(PendingBytes(*shader), (std::vector<uint8_t>{0, 4, 0, 4}));
    EXPECT_EQ(shader->export_data_at_end(), 4u);
}

TEST(ExportFlow, AnIndexReachedBeforeDoesNotEndTheWalkOfTheOtherBranch) {
    // The second exec's walk meets cf 4 (already holding eM0 from the first
    // exec's walk) before the jump target cf 6, an export allocation: the
    // allocation must still learn that eM0 may be pending.
    auto shader = Analyzed(mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 1, .address = 4, .sequence = "a"}), mc::Jump({.target = 4}),
         mc::Encode(mc::Exec{.opcode = 1, .address = 4, .sequence = "a"}),
         mc::Jump({.target = 6, .kind = mc::BranchKind::kBool, .bool_index = 1, .condition = true}),
         mc::Encode(mc::Exec{.opcode = 2, .address = 5, .sequence = ""}), mc::Nop(), mc::Alloc(3, 0), mc::Nop()},
        {WriteExportData(0)}));
    ASSERT_EQ(shader->cf_pair_count(), 4u);
    EXPECT_EQ(PendingBytes(*shader), (std::vector<uint8_t>{0, 1, 0, 1, 1, 0, 1, 0}));
    EXPECT_EQ(shader->ExportDataPendingAt(6), 1u);
    EXPECT_EQ(shader->export_data_at_end(), 1u);
}

TEST(ExportFlow, AShaderWithoutExportDataHasNoEntries) {
    auto shader =
        Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {mc::AluNop()}));
    EXPECT_TRUE(shader->export_per_cf().empty());
    EXPECT_EQ(shader->ExportDataPendingAt(0), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_translator_test
