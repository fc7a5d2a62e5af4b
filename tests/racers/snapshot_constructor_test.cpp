// RacerSnapshot::RacerSnapshot: a fresh block holds K30 in lane 3 of the
// five track records' vectors, K34 in lane 3 of every other vector member,
// and nothing else of the block changes; it returns the block.
#include <gtest/gtest.h>

#include <string>

#include "qel_pch.h"
#include "snapshot_fixture.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace snapshot_test;
using namespace test_support::racers;
namespace map = test_support::snapshot_map;
using test_support::physics::ConstantSet;

class SnapshotConstructor : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(SnapshotConstructor, WritesOnlyTheLaneThreeConstants) {
    const GuestImage image = MakeRacersImage({.constants = GetParam()});
    PatternBlock(image, kBlock, 10);
    const GuestImage before = image.Clone();
    const uint32_t k30 = image.Read<uint32_t>(test_support::physics::kOneWord);
    const uint32_t k34 = image.Read<uint32_t>(test_support::physics::kZeroWord);
    ASSERT_NE(k30, k34);

    const PPCContext ctx = CallBlockFunction(image, sub_82104C20, kBlock, 0);

    std::vector<uint32_t> expected(kBlockSize / 4, 0);
    std::vector<bool> lane(kBlockSize / 4, false);
    for (const uint32_t at : map::LaneThreeWords(map::LaneConstant::kK30)) {
        lane[at / 4] = true;
        expected[at / 4] = k30;
    }
    for (const uint32_t at : map::LaneThreeWords(map::LaneConstant::kK34)) {
        lane[at / 4] = true;
        expected[at / 4] = k34;
    }
    Mismatches mismatches;
    for (uint32_t w = 0; w < kBlockSize / 4; ++w) {
        const uint32_t address = kBlock + 4 * w;
        mismatches.Check(address, image.Read<uint32_t>(address), lane[w] ? expected[w] : before.Read<uint32_t>(address));
    }
    EXPECT_TRUE(mismatches.Empty()) << mismatches.Text();
    for (const uint32_t address : Changed(before, image))
        ASSERT_LT(address - kBlock, kBlockSize) << std::hex << "wrote " << address << " outside the block";
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kBlock);
    ExpectCallerRegistersKept(ctx);
}

INSTANTIATE_TEST_SUITE_P(Constants, SnapshotConstructor,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// A denormal or NaN constant word goes through as it stands, whatever the
// flush bits were on entry.
TEST(SnapshotConstructor, CopiesAnUnusualConstantWordUnchangedUnderFlushMode) {
    const GuestImage image = MakeRacersImage({});
    image.Write<uint32_t>(test_support::physics::kOneWord, 0x00000003u);   // a denormal
    image.Write<uint32_t>(test_support::physics::kZeroWord, 0x7F800001u);  // a signalling NaN
    PatternBlock(image, kBlock, 11);
    CallBlockFunction(image, sub_82104C20, kBlock, 0, /*flush=*/true);
    for (const uint32_t at : map::LaneThreeWords(map::LaneConstant::kK30))
        EXPECT_EQ(image.Read<uint32_t>(kBlock + at), 0x00000003u) << at;
    for (const uint32_t at : map::LaneThreeWords(map::LaneConstant::kK34))
        EXPECT_EQ(image.Read<uint32_t>(kBlock + at), 0x7F800001u) << at;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
