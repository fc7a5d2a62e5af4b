// Overlays::SetRenderTargets native against translated; the fronts for
// hidden records; frame pacing's overrides of the two recorders reaching
// the translated recorders.
#include <cstdint>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "support/differential.h"
#include "world_fixture.h"

namespace race_overlays_world_test {
namespace {

namespace ws = ::overlay_sprites::world_sprites;

using Targets = WorldTest;

TEST_P(Targets, SetRenderTargetsNativeAgainstTranslated) {
    struct Pair {
        uint64_t queue, list;
    };
    for (const Pair p : {Pair{0, 0}, Pair{kQueue, kCommandList}, Pair{0xFFFFFFFFu, 0x80000000u},
                         Pair{0xFFFFFFFF40210000ull, 0x1234567840200000ull}}) {
        SCOPED_TRACE(testing::Message() << std::hex << p.queue << " " << p.list);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = p.queue;
        ctx.r4 = p.list;
        ctx.fp_control |= guest::kFlushBits;
        const auto outcome =
            test_support::RunBothForms(image_, ctx, &sub_82128190, FLAGS_native_race_overlays_storage_());
        // The row is a clearing one: the native's flush bits cleared, where
        // the translation leaves them; nothing else differs.
        for (const std::string& difference : outcome.differences)
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u);
        PPCContext run = ctx;
        __imp__sub_82128190(run, image_.base());
        EXPECT_EQ(image_.Read<uint32_t>(ws::targets::kQueue), static_cast<uint32_t>(p.queue));
        EXPECT_EQ(image_.Read<uint32_t>(ws::targets::kList), static_cast<uint32_t>(p.list));
    }
}

using Fronts = WorldTest;

TEST_P(Fronts, RecordIfShownRecordsOnlyAShownSprite) {
    for (const uint32_t hidden : {1u, 0x80000000u, 0xFFFFFFFFu}) {
        image_.Write<uint32_t>(kSprite + 64, hidden);
        Snapshot();
        Run(&__imp__sub_82129298, kSprite);
        EXPECT_EQ(Differences(), std::vector<uint32_t>{}) << "hidden " << hidden;
    }
    image_.Write<uint32_t>(kSprite + 64, 0);
    Snapshot();
    const Submission want = WriteSingleChunk(model_, kCommandList, kSprite, kPass, kLayer);
    Run(&__imp__sub_82129298, kSprite);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{});
    ASSERT_EQ(submitted_.size(), 1u);
    EXPECT_EQ(submitted_[0].layer, kLayer);
    EXPECT_EQ(submitted_[0].depth_bits, want.depth_bits);
}

TEST_P(Fronts, RecordListIfShownPassesTheListOnAndSkipsAHiddenOne) {
    WriteList(4, 4);
    for (const uint32_t hidden : {1u, 0x80000000u, 0xFFFFFFFFu}) {
        image_.Write<uint32_t>(kList + 64, hidden);
        Snapshot();
        Run(&__imp__sub_821292B0, kList);
        EXPECT_EQ(Differences(), std::vector<uint32_t>{}) << "hidden " << hidden;
    }
    image_.Write<uint32_t>(kList + 64, 0);
    Snapshot();
    const Submission want = WriteListChunk(model_, kCommandList, kList, kPass, kLayer);
    Run(&__imp__sub_821292B0, kList);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{});
    ASSERT_EQ(submitted_.size(), 1u);
    EXPECT_EQ(submitted_[0].depth_bits, want.depth_bits);
}

// The fronts branch on with the stack and the link register as they came,
// so that the recorders' override keys a sprite by its caller.
TEST_P(Fronts, TheFrontsKeepTheCallersReturnAddress) {
    for (PPCFunc* front : {&__imp__sub_82129298, &__imp__sub_821292B0}) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = front == &__imp__sub_82129298 ? kSprite : kList;
        ctx.r4 = kPass;
        ctx.r5 = kLayer;
        ctx.lr = 0x8211EF9Cu;
        image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + 64, 0);
        WriteList(1, 1);
        const uint32_t sp = static_cast<uint32_t>(ctx.r1);
        image_.Write<uint32_t>(sp - 8, 0);
        front(ctx, image_.base());
        // The recorder's prologue saved the link register it was entered
        // with just below the caller's stack pointer: no frame between.
        EXPECT_EQ(image_.Read<uint32_t>(sp - 8), 0x8211EF9Cu) << "the recorder entered with the caller's return";
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), sp);
    }
    EXPECT_EQ(submitted_.size(), 2u);
}

// Frame pacing's overrides, on a logic pass, run the translated recorders.
TEST_P(Fronts, FramePacingsOverridesReachTheRecorders) {
    WriteList(3, 3);
    Snapshot();
    const Submission single = WriteSingleChunk(model_, kCommandList, kSprite, kPass, kLayer);
    const Submission list = WriteListChunk(model_, kCommandList, kList, kPass, kLayer);
    Run(&sub_821281A8, kSprite);
    Run(&sub_82128750, kList);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{});
    ASSERT_EQ(submitted_.size(), 2u);
    EXPECT_EQ(submitted_[0].depth_bits, single.depth_bits);
    EXPECT_EQ(submitted_[1].depth_bits, list.depth_bits);
    EXPECT_EQ(submitted_[1].head, list.head);
}

INSTANTIATE_TEST_SUITE_P(Sets, Targets, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);
INSTANTIATE_TEST_SUITE_P(Sets, Fronts, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace race_overlays_world_test
