// The records header's map of the kind-5 record against the map transcribed
// apart in the fixture: each group's place, size, parts, side word and
// vectors, the name tables, and the scene's kind-5 records lying apart.
#include <gtest/gtest.h>

#include <cstdint>

#include "part_groups/part_groups_fixture.h"
#include "records/part_groups.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_groups_fixture;

// One row of the header's map, with the fixture's GroupMap fields less the name and the side
// value. Every field is a uint32_t, so initialisers in the wrong order still compile; keep the
// rows below in this field order.
struct HeaderGroup {
    uint32_t offset, size, parts, first_part, names, side, vectors;
};

TEST(PartGroupsLayout, TheHeadersGroupsAreTheDescribedOnes) {
    namespace b = part_groups_block;
    namespace k = part_groups_k;
    // Rows are compared by index, so they follow the order of Groups(). The two groups of a type
    // share every value but the offset.
    const HeaderGroup header[] = {
        {b::kA, part_group_a::kSize, part_group_a::kPartCount, part_group_a::kParts, k::kNamesA, part_group_a::kSide,
         part_group_a::kVector1},
        {b::kA2, part_group_a::kSize, part_group_a::kPartCount, part_group_a::kParts, k::kNamesA, part_group_a::kSide,
         part_group_a::kVector1},
        {b::kB, part_group_b::kSize, part_group_b::kPartCount, part_group_b::kParts, k::kNamesB, part_group_b::kSide,
         part_group_b::kVector1},
        {b::kB2, part_group_b::kSize, part_group_b::kPartCount, part_group_b::kParts, k::kNamesB, part_group_b::kSide,
         part_group_b::kVector1},
        {b::kC, part_group_c::kSize, part_group_c::kPartCount, part_group_c::kParts, k::kNamesC, part_group_c::kSide,
         part_group_c::kVector1},
        {b::kC2, part_group_c::kSize, part_group_c::kPartCount, part_group_c::kParts, k::kNamesC, part_group_c::kSide,
         part_group_c::kVector1},
        {b::kD, part_group_d::kSize, part_group_d::kPartCount, part_group_d::kParts, k::kNamesD, part_group_d::kSide,
         part_group_d::kVector1},
        {b::kD2, part_group_d::kSize, part_group_d::kPartCount, part_group_d::kParts, k::kNamesD, part_group_d::kSide,
         part_group_d::kVector1},
    };
    // Fatal, because the loop indexes both tables with the same g.
    ASSERT_EQ(std::size(header), Groups().size());
    for (uint32_t g = 0; g < Groups().size(); ++g) {
        const GroupMap& want = Groups()[g];
        EXPECT_EQ(header[g].offset, want.offset) << want.name;
        EXPECT_EQ(header[g].size, want.size) << want.name;
        EXPECT_EQ(header[g].parts, want.parts) << want.name;
        EXPECT_EQ(header[g].first_part, want.first_part) << want.name;
        EXPECT_EQ(header[g].names, want.names) << want.name;
        EXPECT_EQ(header[g].side, want.side) << want.name;
        EXPECT_EQ(header[g].vectors, want.vectors) << want.name;
        // The groups tile the block without gaps: A ends at 32 + 1840 = 1872, where A' starts, and
        // D' ends at 13632 + 2944 = 16576, the block's size.
        EXPECT_EQ(want.offset + want.size, g + 1 < Groups().size() ? Groups()[g + 1].offset : kBlockSize) << want.name;
    }
    EXPECT_EQ(pool_b5::kSize, kRecordSize);
    // Here kParts is the offset of the parts block in the record, not a number of parts.
    EXPECT_EQ(pool_b5::kParts, kBlock);
    EXPECT_EQ(pool_b5::kReadyLatch, kReadyLatch);
    EXPECT_EQ(pool_b5::kLink, kLinkWord);
    // Unlike the offsets above, this is the value the record's word +0 holds.
    EXPECT_EQ(pool_b5::kVtableWord, kVtableWord);
}

// The scene's kind-5 records lie a whole record apart, and each type's name
// table names its parts with its own strings.
TEST(PartGroupsLayout, TheScenesRecordsDoNotOverlap) {
    // Building the scene writes the name tables read below.
    PartGroupsScene groups;
    EXPECT_GE(PartGroupsScene::Record(1) - PartGroupsScene::Record(0), kRecordSize);
    // Steps by two since both groups of a type use one name table.
    for (uint32_t g = 0; g < Groups().size(); g += 2) {
        // The tables lie end to end (A's six words from 0x8260299C reach B's at 0x826029B4), so a
        // part count one too high would make the last entry the next type's first.
        const uint32_t last = Groups()[g].parts - 1;
        EXPECT_EQ(TextAt(groups.scene.image, groups.Word(Groups()[g].names + 4 * last)), NameText(TypeOf(g), last));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
