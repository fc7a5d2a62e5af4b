// The tiling layout's largest tile and the recorders that bind a target set:
// the slots they leave in the list, the set each one binds, and what they do
// when the list or the record is missing.
#include <gtest/gtest.h>

#include "command_list/list_record.h"
#include "support/log_file_capture.h"
#include "targets_world.h"

namespace render_targets_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;

// Checks how the largest tile of a layout is found and how a target set is written into the
// command list. The three recorders should leave the same seven slots and differ in where the set
// comes from: a pair of words, set B of a record passed in, or set A of the published record.
// Their result is 1 when every slot was written and 0 when a slot or the record was not to be had.
constexpr uint32_t kOut = kScratch + 0x6000;

struct MaxTileCase {
    const char* name;
    std::vector<std::array<uint32_t, 4>> tiles;
    uint32_t width;
    uint32_t height;
};

class MaxTileSize : public TargetsWorld, public testing::WithParamInterface<MaxTileCase> {};

TEST_P(MaxTileSize, AnswersTheLargestWidthAndHeightComparedUnsigned) {
    const MaxTileCase& c = GetParam();
    PlaceLayout(2, c.tiles);
    // Both words start non-zero, so the zeros expected for an empty layout must have been written.
    Write<uint32_t>(kOut, 0x77777777u);
    Write<uint32_t>(kOut + 4, 0x77777777u);
    Run(&sub_8209ADD8, {kLayout, kOut});
    EXPECT_EQ(Read<uint32_t>(kOut), c.width);
    EXPECT_EQ(Read<uint32_t>(kOut + 4), c.height);
}

// The reversed tile's width is 4 - 10, which wraps to 0xFFFFFFFA and wins as unsigned; a signed
// comparison would have kept 640. Its height is 8, so 360 stays.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MaxTileSize,
    testing::Values(
        MaxTileCase{"NoTilesGiveZeroAndZero", {}, 0, 0}, MaxTileCase{"OneTile", {{100, 200, 740, 560}}, 640, 360},
        MaxTileCase{
            "WidthAndHeightFromDifferentTiles", {{0, 0, 640, 100}, {640, 0, 960, 460}, {0, 100, 10, 110}}, 640, 460},
        MaxTileCase{"AReversedTileCountsAsAVeryWideOne", {{0, 0, 640, 360}, {10, 0, 4, 8}}, 0xFFFFFFFAu, 360},
        MaxTileCase{"EmptyTilesGiveZero", {{5, 5, 5, 5}}, 0, 0}),
    [](const testing::TestParamInfo<MaxTileCase>& info) { return std::string(info.param.name); });

// What RecordSet leaves for a set {depth, colour}: four command-23 items all
// naming the colour surface, one command-24 item naming the depth surface.
std::vector<SlotWords> SetSlots(uint32_t depth, uint32_t colour) {
    return {
        {23, 4, 0, F},     {0, colour, F, F}, {1, colour, F, F}, {2, colour, F, F},
        {3, colour, F, F}, {24, 1, 0, F},     {depth, F, F, F},
    };
}

class SetRecorders : public TargetsWorld {
protected:
    SetRecorders() { PlaceRecord(0); }
    // A set is just two words, depth at +0 and colour at +4, so it can lie outside a record.
    static constexpr uint32_t kSet = kScratch + 0x7000;
};

TEST_F(SetRecorders, RecordSetBindsTheColourSurfaceToAllFourTargetsAndTheDepthSurface) {
    Write<uint32_t>(kSet + 0, 0x4C00D0D0u);
    Write<uint32_t>(kSet + 4, 0x4C00C0C0u);
    EXPECT_EQ(Run(&sub_8209AE48, {kSet, kList}), 1u) << "every slot was had";
    // One slot more than the set takes is read, to show that nothing is written behind the
    // seventh.
    EXPECT_EQ(Slots(kListStart, 8), [] {
        auto slots = SetSlots(0x4C00D0D0u, 0x4C00C0C0u);
        slots.push_back({F, F, F, F});
        return slots;
    }());
    EXPECT_EQ(Used(), 7u);
    EXPECT_EQ(Read<uint8_t>(kList + cl::kOpenFlag), 0u) << "it opens no chunk of its own";
    EXPECT_TRUE(adds_.empty()) << "it submits nothing";
}

TEST_F(SetRecorders, RecordSetTiledBindsTargetSetB) {
    EXPECT_EQ(Run(&sub_8209AF40, {kRecord, kList}), 1u);
    EXPECT_EQ(Slots(kListStart, 7), SetSlots(kDepthB, kColourB));
}

TEST_F(SetRecorders, RecordSetMainBindsTargetSetAOfThePublishedRecord) {
    Run(&sub_8209B058, {kList});
    EXPECT_EQ(Slots(kListStart, 7), SetSlots(kDepthA, kColourA));
}

TEST_F(SetRecorders, RecordSetMainWithoutResolveTargetsRecordsNothing) {
    test_support::LogFileCapture log;
    Write<uint32_t>(rt::kResolveTargets, 0);
    // A recorder that went on with a null record would take these two words for its depth and
    // colour surfaces and record a plausible set; the empty list below rules that out.
    Write<uint32_t>(0, 0x4C0000AAu);  // what guest words 0 and 4 hold
    Write<uint32_t>(4, 0x4C0000BBu);
    EXPECT_EQ(Run(&sub_8209B058, {kList}), 0u);
    EXPECT_EQ(Used(), 0u);
    EXPECT_EQ(Slots(kListStart, 1), (std::vector<SlotWords>{{F, F, F, F}}));
    EXPECT_NE(log.Text().find("RecordSetMain: no resolve targets"), std::string::npos) << log.Text();
}

TEST_F(SetRecorders, ARefusedSlotIsNotWrittenThroughZeroAndTheSetSaysSo) {
    const uint32_t capacity = Read<uint32_t>(kList + cl::kCapacity);
    // The last slot of the capacity is never handed out, so capacity - 4 leaves three. Only the
    // count is moved: the slots still land at kListStart.
    Write<uint32_t>(kList + cl::kUsed, capacity - 4);  // three more slots
    EXPECT_EQ(Run(&sub_8209AF40, {kRecord, kList}), 0u);
    for (uint32_t a = 0; a < 16; a += 4) EXPECT_EQ(Read<uint32_t>(a), 0u) << "guest word " << a;
    // The header and the items for targets 0 and 1 fit; the item for target 2 is the first one
    // refused.
    EXPECT_EQ(Slots(kListStart, 4),
              (std::vector<SlotWords>{{23, 4, 0, F}, {0, kColourB, F, F}, {1, kColourB, F, F}, {F, F, F, F}}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_targets_test
