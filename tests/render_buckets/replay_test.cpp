// The replay of a frame's buckets: the published words, bucket and depth
// order with submission numbers breaking ties (NaN depths never tied), the
// part-draw executors keeping and releasing draw objects, and a bucket of
// 4,096 entries in ascending depth, the sort's deepest recursion, on a guest
// stack of the size the runtime gives its threads.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "command_list/render_commands.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "queue_fixture.h"
#include "support/render_recording.h"
#include "support/scoped_switch.h"

namespace render_buckets_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rb = render_buckets;

// The guest stack of the engine's threads, the render thread among them
// (src/engine_sync/threads.cpp).
constexpr uint32_t kGuestThreadStack = 1024 * 1024;

class ReplayTest : public testing::Test, public BucketsImage {
protected:
    explicit ReplayTest(bool fake_walk = true) : BucketsImage({}, fake_walk) {
        image_.Write<uint32_t>(kBlock + rb::kBlockKept + rb::kBodyFirst, kKeptArray);
        image_.Write<uint32_t>(kBlock + rb::kBlockKept + rb::kBodyLast, kKeptArray);
        image_.Write<uint32_t>(kBlock + rb::kBlockKept + rb::kBodyEnd, kKeptArray + 4 * 64);
    }
};

struct Queued {
    uint32_t node;
    float depth;
    float number;
    uint32_t bucket;
};

struct OrderCase {
    const char* name;
    std::vector<Queued> queued;
    std::vector<uint32_t> walked;
};

class WalksInOrder : public ReplayTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(WalksInOrder, BucketThenDepthThenNumber) {
    for (const Queued& q : GetParam().queued) Queue(q.node, q.depth, q.number, q.bucket);
    Replay();
    EXPECT_EQ(Walked(), GetParam().walked);
    for (const auto& call : fakes_.CallsTo(rb::kWalk)) EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kSet);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, WalksInOrder,
    testing::Values(
        OrderCase{"AnEmptyQueueWalksNothing", {}, {}},
        OrderCase{"OneEntryIsWalked", {{0xA1, 5, 1, 7}}, {0xA1}},
        OrderCase{"EqualDepthsGoBySubmissionNumber",
                  {{0xA1, 2, 5, 0}, {0xA2, 1, 9, 0}, {0xA3, 1, 7, 0}},
                  {0xA3, 0xA2, 0xA1}},
        OrderCase{"BucketsGoInIndexOrderWhateverTheDepths",
                  {{0xB9, 0, 1, 9}, {0xB2, 9, 2, 2}, {0xB0, 5, 3, 0}, {0xB2 + 1, 1, 4, 2}},
                  {0xB0, 0xB3, 0xB2, 0xB9}},
        OrderCase{"LongRunOfEqualDepthsIsSortedByNumber",
                  {{0xC1, 1, 6, 0}, {0xC2, 1, 2, 0}, {0xC3, 1, 4, 0}, {0xC4, 1, 1, 0}, {0xC5, 1, 5, 0},
                   {0xC6, 1, 3, 0}, {0xC7, 0, 9, 0}},
                  {0xC7, 0xC4, 0xC2, 0xC6, 0xC3, 0xC5, 0xC1}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST_F(ReplayTest, TwoNaNDepthsAreNeverOneRunSortedByNumber) {
    // Numbers against the input order: if the two NaNs were one run they
    // would be swapped.
    Queue(0xD1, kNaN, 9, 0);
    Queue(0xD2, kNaN, 1, 0);
    Replay();
    const std::vector<uint32_t> walked = Walked();
    ASSERT_EQ(walked.size(), 2u);
    // Whatever order the depth sort leaves them in, the second pass keeps it:
    // replaying the same two with the numbers swapped walks them the same way.
    BucketsImage again;
    again.Queue(0xD1, kNaN, 1, 0);
    again.Queue(0xD2, kNaN, 9, 0);
    again.Replay();
    EXPECT_EQ(again.Walked(), walked);
}

TEST_F(ReplayTest, PublishesTheBlockForTheExecutorsAndMarksTheWalkDone) {
    image_.Write<uint32_t>(kBlock + rb::kBlockVertexAddress, 1);
    image_.Write<uint32_t>(kBlock + rb::kBlockVertexCount, 2);
    image_.Write<uint32_t>(kBlock + rb::kBlockIndexAddress, 3);
    image_.Write<uint32_t>(kBlock + rb::kBlockIndexCount, 4);
    image_.Write<uint32_t>(kBlock + 40, 0x40404040u);  // the index flag stays
    Queue(0xA1, 1, 1, 3);
    const PPCContext ctx = Replay();
    EXPECT_EQ(U32(rb::kPublishedDevice), kDevice);
    EXPECT_EQ(U32(kBlock + rb::kBlockReplayWord), kReplayWord);
    for (uint32_t field : {rb::kBlockVertexAddress, rb::kBlockVertexCount, rb::kBlockIndexAddress,
                           rb::kBlockIndexCount})
        EXPECT_EQ(U32(kBlock + field), 0u);
    EXPECT_EQ(U32(kBlock + 40), 0x40404040u);
    EXPECT_EQ(U32(rb::kPublishedDrawer), kBlock + 4);
    EXPECT_EQ(U32(rb::kPublishedDrawRecord), kBlock + 12);
    EXPECT_EQ(U32(rb::kPublishedTargets), kBlock + 48);
    EXPECT_EQ(U32(rb::kPublishedKept), kBlock + 68);
    EXPECT_EQ(image_.Read<uint8_t>(kQueueB + rb::kQueueWalkDone), 1u);
    EXPECT_EQ(U32(kQueueB + rb::kQueueWalkEntry), 0u);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
}

TEST_F(ReplayTest, TheRecordingQueueIsNotReplayed) {
    Add(0xE1, 0, 1.0f);  // into the recording queue
    Queue(0xE2, 1, 1, 0);
    Replay();
    EXPECT_EQ(Walked(), (std::vector<uint32_t>{0xE2}));
}

// Draw objects for command 22: each has the class table kObjectTable, whose
// slots are recording fakes; slot 2 answers the object's word +4.
class PartDrawTest : public ReplayTest {
protected:
    static constexpr uint32_t kObjects = kScratch + 0x3000;
    static constexpr uint32_t kObjectTable = kScratch + 0x2800;
    static constexpr uint32_t kObjectSlots = 0x82FE3000u;
    static constexpr uint32_t kItems = kScratch + 0x4000;

    explicit PartDrawTest(bool fake_walk = true) : ReplayTest(fake_walk) {
        for (uint32_t slot = 0; slot < 4; ++slot) {
            image_.Write<uint32_t>(kObjectTable + 4 * slot, kObjectSlots + 4 * slot);
            fakes_.Bind(kObjectSlots + 4 * slot, [this, slot](PPCContext& ctx, uint8_t*) {
                calls_.emplace_back(slot, static_cast<uint32_t>(ctx.r3));
                if (slot == 0) {
                    EXPECT_EQ(static_cast<uint32_t>(ctx.r4), 1u);
                }
                if (slot == 2) ctx.r3 = 0xFFFFFF00u | U32(static_cast<uint32_t>(ctx.r3) + 4);
            });
        }
        image_.Write<uint32_t>(rb::kPublishedKept, kBlock + rb::kBlockKept);
    }
    uint32_t Object(uint32_t i) const { return kObjects + 16 * i; }
    // Item i: object i, skipped when `skip` (slot 2's low byte), kept when keep = 1.
    void WriteItem(uint32_t at, uint32_t i, uint8_t skip, uint32_t keep) {
        image_.Write<uint32_t>(Object(i), kObjectTable);
        image_.Write<uint32_t>(Object(i) + 4, skip);
        image_.Write<uint32_t>(at + 4, Object(i));
        image_.Write<uint32_t>(at + 8, keep);
    }
    std::vector<uint32_t> Kept() const {
        std::vector<uint32_t> out;
        const uint32_t first = U32(kBlock + rb::kBlockKept + rb::kBodyFirst);
        const uint32_t last = U32(kBlock + rb::kBlockKept + rb::kBodyLast);
        for (uint32_t a = first; a < last; a += 4) out.push_back(U32(a));
        return out;
    }
    std::vector<std::pair<uint32_t, uint32_t>> calls_;  // {slot, object}
};

struct ItemCase {
    uint8_t skip;
    uint32_t keep;
};

TEST_F(PartDrawTest, TheListFormPreparesOnlyWhatItKeeps) {
    const std::vector<ItemCase> items = {{0, 1}, {1, 1}, {0, 0}, {0, 2}, {0, 1}};
    for (uint32_t i = 0; i < items.size(); ++i) WriteItem(kItems + 16 * i, i, items[i].skip, items[i].keep);
    const PPCContext ctx = RunGuest(&sub_82591798, kItems, static_cast<uint32_t>(items.size()));
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), items.size());
    using C = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(calls_, (std::vector<C>{{2, Object(0)}, {1, Object(0)}, {3, Object(0)}, {2, Object(1)},
                                      {2, Object(2)}, {2, Object(3)}, {2, Object(4)}, {1, Object(4)},
                                      {3, Object(4)}}));
    EXPECT_EQ(Kept(), (std::vector<uint32_t>{Object(0), Object(4)}));
}

TEST_F(PartDrawTest, TheSlotFormPreparesEveryItem) {
    constexpr uint32_t kHeader = kItems - 16;
    image_.Write<uint32_t>(kHeader + 4, 3);
    const std::vector<ItemCase> items = {{1, 1}, {0, 1}, {0, 0}};
    for (uint32_t i = 0; i < items.size(); ++i) WriteItem(kItems + 16 * i, i, items[i].skip, items[i].keep);
    const PPCContext ctx = RunGuest(&sub_825916F0, kHeader);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 3u);
    using C = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(calls_, (std::vector<C>{{1, Object(0)}, {2, Object(0)}, {1, Object(1)}, {2, Object(1)},
                                      {3, Object(1)}, {1, Object(2)}, {2, Object(2)}}));
    EXPECT_EQ(Kept(), (std::vector<uint32_t>{Object(1)}));
}

TEST_F(PartDrawTest, AFullVectorGrowsThroughTheInsertion) {
    constexpr uint32_t kGrown = kScratch + 0x68000;
    test_support::ScopedSwitch heap_off(FLAGS_native_heap_storage_(), false);
    image_.Write<uint32_t>(kBlock + rb::kBlockKept + rb::kBodyEnd, kKeptArray);  // no room
    std::vector<uint32_t> asked, deleted;
    fakes_.BindBody(rb::kOperatorNew, [&](PPCContext& ctx, uint8_t*) {
        asked.push_back(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = kGrown;
    });
    fakes_.BindBody(rb::kOperatorDelete, [&](PPCContext& ctx, uint8_t*) { deleted.push_back(static_cast<uint32_t>(ctx.r3)); });
    WriteItem(kItems, 0, 0, 1);
    RunGuest(&sub_82591798, kItems, 1);
    EXPECT_EQ(asked, (std::vector<uint32_t>{4}));
    EXPECT_EQ(deleted, (std::vector<uint32_t>{kKeptArray}));
    EXPECT_EQ(U32(kBlock + rb::kBlockKept + rb::kBodyFirst), kGrown);
    EXPECT_EQ(Kept(), (std::vector<uint32_t>{Object(0)}));
}

TEST_F(PartDrawTest, AfterAReplayEveryKeptObjectIsReleasedOnceAndTheNextReplayEmptiesTheVector) {
    WriteItem(kItems, 0, 0, 1);
    WriteItem(kItems + 16, 1, 0, 1);
    // The node's walk runs command 22 over the two items; a zero element
    // after them is passed over by the release.
    fakes_.Bind(rb::kWalk, [&](PPCContext& ctx, uint8_t* base) {
        ctx.r3 = kItems;
        ctx.r4 = 2;
        sub_82591798(ctx, base);
        const uint32_t last = U32(kBlock + rb::kBlockKept + rb::kBodyLast);
        image_.Write<uint32_t>(last, 0);
        image_.Write<uint32_t>(kBlock + rb::kBlockKept + rb::kBodyLast, last + 4);
    });
    Queue(0xF1, 1, 1, 0);
    Replay();
    using C = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(calls_, (std::vector<C>{{2, Object(0)}, {1, Object(0)}, {3, Object(0)}, {2, Object(1)},
                                      {1, Object(1)}, {3, Object(1)}, {0, Object(0)}, {0, Object(1)}}));
    EXPECT_EQ(Kept(), (std::vector<uint32_t>{0, 0, 0}));

    // The next replay, with nothing queued, empties the vector and releases
    // nothing again.
    fakes_.Bind(rb::kWalk);
    RunGuest(&sub_8258EB38, kQueueB);
    calls_.clear();
    Replay();
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(Kept(), (std::vector<uint32_t>{}));
}

// With the real walk: command 22 of a node reaches the part-draw executor
// through the list-form table, and another command the fake bound at its
// table entry.
class ReplayThroughTheWalk : public PartDrawTest {
protected:
    ReplayThroughTheWalk() : PartDrawTest(false) {}
};

TEST_F(ReplayThroughTheWalk, ANodesCommandsReachTheirExecutors) {
    constexpr uint32_t kRecorder = 0x82FE4000u;
    const uint32_t part_draw_id = static_cast<uint32_t>(command_list::CommandId::kPartDraw);
    image_.Write<uint32_t>(command_list::kListFormExecutors + 4 * part_draw_id, 0x82591798u);
    image_.Write<uint32_t>(command_list::kListFormExecutors + 4 * 1, kRecorder);
    std::vector<uint32_t> headers;
    fakes_.Bind(kRecorder, [&](PPCContext& ctx, uint8_t*) {
        headers.push_back(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = 0;
    });
    test_support::SlotWriter writer(image_, kScratch + 0x8000);
    uint32_t items = 0;
    const uint32_t node = writer.Draw([&](test_support::SlotWriter& w) {
        w.ListCommand(1, 0, 0);
        items = w.next() + 16;
        w.ListCommand(part_draw_id, 1, 0, {{0, 0, 0, 0}});
    });
    WriteItem(items, 0, 0, 1);
    Queue(node, 1, 1, 0);
    Replay();
    EXPECT_EQ(headers.size(), 1u);
    using C = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(calls_, (std::vector<C>{{2, Object(0)}, {1, Object(0)}, {3, Object(0)}, {0, Object(0)}}));
}

// The worst case of the sort: one bucket of 4,096 entries already in
// ascending depth nests one guest call per entry. The replay runs on a guest
// stack of the runtime's thread size, painted first, and the stack it used is
// measured from the paint it left.
TEST_F(ReplayTest, FourThousandAscendingDepthsFitTheGuestThreadStack) {
    constexpr uint32_t kTop = kScratch + 0x02000000u;
    constexpr uint32_t kPainted = 2 * kGuestThreadStack;
    constexpr uint8_t kPaint = 0xC5;
    for (uint32_t a = kTop - kPainted; a < kTop; a += 4) image_.Write<uint32_t>(a, 0xC5C5C5C5u);
    for (uint32_t i = 0; i < kCapacity; ++i) Queue(0x60000000u + 16 * i, static_cast<float>(i), 0, 5);

    std::vector<uint32_t> walked;
    fakes_.Bind(rb::kWalk, [&](PPCContext& ctx, uint8_t*) { walked.push_back(static_cast<uint32_t>(ctx.r4)); });
    const PPCContext ctx = Replay(kTop - 0x100);

    uint32_t lowest = kTop;
    for (uint32_t a = kTop - kPainted; a < kTop; ++a) {
        if (image_.Read<uint8_t>(a) != kPaint) {
            lowest = a;
            break;
        }
    }
    const uint32_t used = kTop - lowest;
    RecordProperty("guest_stack_bytes", std::to_string(used));
    std::printf("guest stack used by the 4,096-entry replay: %u bytes\n", used);
    EXPECT_LT(used, kGuestThreadStack) << used << " bytes of guest stack";
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kTop - 0x100);
    ASSERT_EQ(walked.size(), kCapacity);
    for (uint32_t i = 0; i < kCapacity; ++i) ASSERT_EQ(walked[i], 0x60000000u + 16 * i) << i;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_buckets_test
