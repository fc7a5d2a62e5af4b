// The full-screen pass in every pass mode: the slots of its groups as they lie
// in the list (the tables below are written out from the groups' layouts,
// word by word; F marks a word the pass leaves unwritten), the nodes handed
// to the buckets with their depth, and the textured screen quads.
#include <gtest/gtest.h>

#include "command_list/list_record.h"
#include "support/log_file_capture.h"
#include "targets_world.h"

namespace render_targets_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;

constexpr uint32_t kViewBucket = 150;
constexpr uint32_t kScreenBucket = 602;
constexpr uint32_t kClearBucket = 121;

using SlotList = std::vector<SlotWords>;

// An InlineLast node: bytes +0 and +1 unwritten, kind 5, link 0.
const SlotWords kNode = {0xA5A50005u, 0, F, F};
const SlotWords kEnd = {36, 0, 0, F};
SlotWords H(uint32_t id, uint32_t count) { return {id, count, 0, F}; }

// The 280-byte clear block in its 18 slots: +0 0, no rectangles, flags 0x31;
// black at +268, depth c0 at +272, stencil 0 at +276.
SlotList ClearBlock() {
    SlotList rows(18, SlotWords{F, F, F, F});
    rows[0] = {0, 0, 0x31, F};
    rows[16] = {F, F, F, 0xFF000000u};
    rows[17] = {Bits(kC0), 0, F, F};
    return rows;
}

// The 80-byte resolve block in its 5 slots: presence, flags 0, the source
// rectangle {0, 0, 1024, 576} in the screen group only, the screen texture,
// level 0, slice 0, clear colour bytes 0, 0, 0, 255, depth c0, stencil 0 and
// the parameter block.
SlotList ResolveBlock(uint32_t presence) {
    const bool source = presence == 3;
    return {
        {presence, 0, source ? 0u : F, source ? 0u : F},
        {source ? 1024u : F, source ? 576u : F, kScreenTexture, F},
        {F, 0, 0, 0x000000FFu},
        {Bits(kC0), 0, 0x18280186u, 0},
        {0x1A220197u, F, F, F},
    };
}

SlotList Join(std::initializer_list<SlotList> parts) {
    SlotList all;
    for (const SlotList& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Target set {depth, colour} bound: command 23 with four items, command 24.
SlotList SetSlots(uint32_t depth, uint32_t colour) {
    return {H(23, 4),          {0, colour, F, F}, {1, colour, F, F}, {2, colour, F, F},
            {3, colour, F, F}, H(24, 1),          {depth, F, F, F}};
}

SlotList ClearGroup() { return Join({{kNode, H(29, 1), {0x8F, F, F, F}, H(26, 1)}, ClearBlock(), {kEnd}}); }

SlotList ViewGroup(bool resolve) {
    return Join({{kNode},
                 resolve ? Join({{H(25, 1)}, ResolveBlock(2)}) : SlotList{},
                 SetSlots(kDepthA, kColourA),
                 {H(26, 1)},
                 ClearBlock(),
                 {H(1, 1), {40, 0, F, F}, kEnd}});
}

SlotList ScreenGroup() {
    return Join({{kNode, H(25, 1)}, ResolveBlock(3), {H(29, 1), {0x8F, F, F, F}, H(1, 1), {40, 0, F, F}, kEnd}});
}

// The tiling layout the tests place: three tiles.
constexpr uint32_t kTiles = 3;

SlotList TilingGroups() {
    return Join({{kNode},
                 SetSlots(kDepthB, kColourB),
                 {H(32, 1), {0, kTiles, kLayout + 16, F}, H(26, 1)},
                 ClearBlock(),
                 {kEnd},
                 {kNode, H(33, 1), {0x303, kScreenTexture, F, F}, H(29, 1), {0x8F, F, F, F}, kEnd}});
}

// A textured screen quad: bucket, size and the second coordinate pair.
struct ExpectedQuad {
    uint32_t bucket;
    uint32_t width;
    uint32_t height;
    float second;
};

struct PassCase {
    const char* name;
    uint32_t mode;
    SlotList slots;
    // The nodes submitted, by their first slot's index in `slots`, with the bucket.
    std::vector<std::pair<uint32_t, uint32_t>> adds;
    std::vector<ExpectedQuad> quads;
    std::vector<std::string> order;
};

class FullScreenPass : public TargetsWorld, public testing::WithParamInterface<PassCase> {
protected:
    FullScreenPass() { PlaceLayout(2, {{0, 0, 640, 360}, {640, 0, 1280, 360}, {0, 360, 1280, 720}}); }
    void Record(uint32_t record = kRecord) {
        Run(&sub_8209B3D0, {record, kList, kViewBucket, kScreenBucket, kClearBucket});
    }
    // The batch of the screen-quad form: the identity at +0 (not read), kind
    // +64, +68 and +72 (not read), X, Y, W, H at +80..+92, the coordinates at
    // +96..+108, the texture at +112, the state selector at +116.
    void ExpectQuad(const Quad& quad, const ExpectedQuad& expected) const {
        EXPECT_EQ(quad.bucket, expected.bucket);
        EXPECT_EQ(quad.r4, 0u);
        for (uint32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(quad.Word(4 * i), i % 5 == 0 ? 0x3F800000u : 0u) << "identity word " << i;
        }
        EXPECT_EQ(quad.Word(64), 0u);
        EXPECT_EQ(quad.Word(68), 0u);
        EXPECT_EQ(quad.Word(72), 2u);
        EXPECT_EQ(quad.Word(80), 0u);
        EXPECT_EQ(quad.Word(84), 0u);
        EXPECT_EQ(quad.Word(88), expected.width);
        EXPECT_EQ(quad.Word(92), expected.height);
        EXPECT_EQ(quad.Word(96), Bits(kC0));
        EXPECT_EQ(quad.Word(100), Bits(kC0));
        EXPECT_EQ(quad.Word(104), Bits(expected.second));
        EXPECT_EQ(quad.Word(108), Bits(expected.second));
        EXPECT_EQ(quad.Word(112), kScreenTexture);
        EXPECT_EQ(quad.Word(116), 0u);
    }
};

TEST_P(FullScreenPass, RecordsTheModesGroupsSlotForSlot) {
    const PassCase& c = GetParam();
    PlaceRecord(c.mode);
    Record();
    const uint32_t count = static_cast<uint32_t>(c.slots.size());
    EXPECT_EQ(Slots(kListStart, count + 1), Join({c.slots, {{F, F, F, F}}}));
    EXPECT_EQ(Used(), count);
    EXPECT_EQ(Read<uint8_t>(kList + cl::kOpenFlag), 0u) << "every chunk is closed";
    EXPECT_EQ(Read<uint32_t>(cl::kOpenChunkCount), 0u);

    ASSERT_EQ(adds_.size(), c.adds.size());
    for (size_t i = 0; i < c.adds.size(); ++i) {
        EXPECT_EQ(adds_[i].buckets, kBuckets);
        EXPECT_EQ(adds_[i].node, kListStart + 16 * c.adds[i].first) << "node " << i;
        EXPECT_EQ(adds_[i].bucket, c.adds[i].second) << "node " << i;
        EXPECT_EQ(adds_[i].depth, static_cast<double>(kC0)) << "node " << i;
    }
    ASSERT_EQ(quads_.size(), c.quads.size());
    for (size_t i = 0; i < c.quads.size(); ++i) ExpectQuad(quads_[i], c.quads[i]);
    EXPECT_EQ(order_, c.order);
}

INSTANTIATE_TEST_SUITE_P(
    PassModes, FullScreenPass,
    testing::Values(PassCase{"ModeZeroClearsResolvesTheViewAndTheScreen",
                             0,
                             Join({ClearGroup(), ViewGroup(true), ScreenGroup()}),
                             {{0, kClearBucket}, {23, kViewBucket}, {59, kScreenBucket}},
                             {{kViewBucket, 1024, 576, kC1}, {kScreenBucket, 1280, 720, kC2}},
                             {"add 121", "add 150", "quad 150", "add 602", "quad 602"}},
                    PassCase{"ModeOneRecordsTheViewWithoutResolveOrQuadThenTheScreen",
                             1,
                             Join({ViewGroup(false), ScreenGroup()}),
                             {{0, kViewBucket}, {30, kScreenBucket}},
                             {{kScreenBucket, 1280, 720, kC2}},
                             {"add 150", "add 602", "quad 602"}},
                    PassCase{"ModeThreeOnlyClears", 3, ClearGroup(), {{0, kClearBucket}}, {}, {"add 121"}},
                    PassCase{"ModeFourRecordsTheTilingGroupsAndTheScreenQuad",
                             4,
                             TilingGroups(),
                             {{0, 108}, {30, 594}},
                             {{594, 1280, 720, kC1}},
                             {"add 108", "add 594", "quad 594"}}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

class QuietModes : public FullScreenPass {};

TEST_F(QuietModes, ModesTwoFiveAndAboveRecordNothingAndOpenNoChunk) {
    constexpr uint32_t kUntouchedOrigin = 0x12345670u;  // a chunk that opens sets its origin
    Write<uint32_t>(kList + cl::kChunkOrigin, kUntouchedOrigin);
    for (uint32_t mode : {2u, 5u, 6u, 0x80000000u, 0xFFFFFFFFu}) {
        PlaceRecord(mode);
        Record();
        EXPECT_EQ(Used(), 0u) << "mode " << mode;
        EXPECT_EQ(Read<uint32_t>(kList + cl::kChunkOrigin), kUntouchedOrigin) << "mode " << mode;
    }
    EXPECT_TRUE(adds_.empty());
    EXPECT_TRUE(quads_.empty());
}

TEST_F(QuietModes, WithoutResolveTargetsNothingIsRecorded) {
    test_support::LogFileCapture log;
    Record(0);
    EXPECT_EQ(Used(), 0u);
    EXPECT_TRUE(adds_.empty());
    EXPECT_TRUE(quads_.empty());
    EXPECT_NE(log.Text().find("RecordFullScreenPass: no resolve targets"), std::string::npos) << log.Text();
}

// A list that runs out part-way: what was refused is not written through
// guest address 0, a group missing any of its slots is not submitted, and the
// chunk is closed all the same.
class Refused : public FullScreenPass {
protected:
    void LeaveSlots(uint32_t slots) {
        const uint32_t capacity = Read<uint32_t>(kList + cl::kCapacity);
        Write<uint32_t>(kList + cl::kUsed, capacity - 1 - slots);
    }
    void ExpectNothingAtZero() const {
        for (uint32_t a = 0; a < 0x200; a += 4) ASSERT_EQ(Read<uint32_t>(a), 0u) << "guest word " << a;
    }
};

TEST_F(Refused, ARefusedClearBlockDropsTheClearGroup) {
    PlaceRecord(3);
    LeaveSlots(5);  // the node, two headers and a mask, then not the 18-slot block; the end slot fits
    Record();
    ExpectNothingAtZero();
    EXPECT_EQ(Slots(kListStart, 6), (SlotList{kNode, H(29, 1), {0x8F, F, F, F}, H(26, 1), kEnd, {F, F, F, F}}));
    EXPECT_TRUE(adds_.empty());
    EXPECT_EQ(Read<uint8_t>(kList + cl::kOpenFlag), 0u);
    EXPECT_EQ(Read<uint32_t>(cl::kOpenChunkCount), 0u);
}

TEST_F(Refused, ARefusedResolveDropsTheScreenGroupButKeepsTheViewGroupBeforeIt) {
    PlaceRecord(1);
    LeaveSlots(30 + 4);  // the view group, then the screen group's node and header but not its block
    Record();
    ExpectNothingAtZero();
    ASSERT_EQ(adds_.size(), 1u);
    EXPECT_EQ(adds_[0].bucket, kViewBucket);
    EXPECT_EQ(Read<uint8_t>(kList + cl::kOpenFlag), 0u);
    EXPECT_EQ(quads_.size(), 1u) << "the quad is a recording of its own";
}

TEST_F(Refused, TheTilingHalvesAreSubmittedTogetherOrNotAtAll) {
    PlaceRecord(4);
    LeaveSlots(30 + 2);  // the first half, then the second half's node and header only
    Record();
    ExpectNothingAtZero();
    EXPECT_TRUE(adds_.empty());
    EXPECT_EQ(Read<uint8_t>(kList + cl::kOpenFlag), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_targets_test
