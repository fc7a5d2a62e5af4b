// What a tick of the fades draws: for each slot whose alpha is above 0, the
// two state chunks handed to the slot's bucket and then the coloured screen
// quad handed to the quad recorder for the next bucket; and how the slots
// share the ticks (slot 1 first, slot 0 frozen while slot 1 fades).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "fade_world.h"
#include "records/overlay_quads.h"
#include "support/guest_image.h"

namespace overlay_quads_test {
namespace {
namespace QEL_TEST_UNIT {

namespace oq = overlay_quads;
using test_support::PlatformCall;

constexpr uint32_t kOne = 0x3F800000u;

uint64_t DepthBits(float depth) { return std::bit_cast<uint64_t>(static_cast<double>(depth)); }

// The batch words the recorder receives: the identity, kind 0, the words +68
// and +72, the full 1280 x 720 screen, the colour words and the alpha.
std::vector<uint32_t> ExpectedBatch(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return {kOne, 0, 0,    0,   0,   kOne,  0,    0,    0, 0,
            kOne, 0, 0,    0,   0,   kOne,  0,    0,    2, 0,  // kind, +68, +72, +76 (not written)
            0,    0, 1280, 720, red, green, blue, alpha};
}

std::vector<uint32_t> Words(const RecordedQuad& quad) {
    std::vector<uint32_t> words(quad.words.begin(), quad.words.end());
    words[19] = 0;  // +76, which the fades do not write
    return words;
}

TEST(FadeDrawing, ATickRecordsTheStateChunksThenTheColouredQuadForTheNextBucket) {
    FadeWorld world;
    world.Init();
    world.SetToColor(4, 0x1FF, 0x80, 0x7F, 1);
    ASSERT_EQ(world.Update(), 1u);

    const uint32_t bucket = kBuckets[1];
    const auto calls = world.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0],
              (PlatformCall{kAddFake, {kRenderBuckets, test_support::kListStorage, bucket, DepthBits(kScissorDepth)}}));
    EXPECT_EQ(
        calls[1],
        (PlatformCall{kAddFake, {kRenderBuckets, test_support::kListStorage + 64, bucket, DepthBits(kStatesDepth)}}));
    ASSERT_EQ(calls[2].address, kQuadRecorder);
    const auto batch = static_cast<uint32_t>(calls[2].arguments[0]);
    EXPECT_LT(batch, test_support::kStackTop - 0x100 - oq::kBatchSize) << "on the fades' own frame";
    EXPECT_GE(batch, test_support::kStackTop - test_support::kStackSize);
    EXPECT_EQ(calls[2].arguments[1], oq::kRecordUnread);
    EXPECT_EQ(calls[2].arguments[2], bucket + 1);

    ASSERT_EQ(world.Quads().size(), 1u);
    EXPECT_EQ(Words(world.Quads()[0]), ExpectedBatch(0x1FF, 0x80, 0x7F, 63));
}

TEST(FadeDrawing, BothSlotsDrawSlot0First) {
    FadeWorld world;
    world.Init();
    world.SetToColor(1, 1, 2, 3, 0);
    world.Update();  // slot 0 at 255 for good
    world.SetToColor(2, 4, 5, 6, 1);
    world.ForgetCalls();
    world.Update();
    const auto quads = world.Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].bucket, kBuckets[0] + 1);
    EXPECT_EQ(Words(quads[0]), ExpectedBatch(1, 2, 3, 255));
    EXPECT_EQ(quads[1].bucket, kBuckets[1] + 1);
    EXPECT_EQ(Words(quads[1]), ExpectedBatch(4, 5, 6, 127));
    const auto calls = world.Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].arguments[2], kBuckets[0]);
    EXPECT_EQ(calls[3].arguments[2], kBuckets[1]);
}

// Slot 1 rises over 3 ticks while slot 0 is halfway through a rise of 4: slot
// 0 keeps its counter and alpha (and is drawn) until the tick after slot 1's
// last, since each tick looks at slot 1 before stepping it.
TEST(FadeDrawing, WhileSlot1FadesSlot0IsFrozenButStillDrawn) {
    FadeWorld world;
    world.Init();
    world.SetToColor(4, 7, 7, 7, 0);
    world.Update();
    world.Update();
    ASSERT_EQ(world.Alpha(0), 127);
    world.SetToColor(3, 9, 9, 9, 1);

    const int32_t slot1[] = {85, 170, 255};
    for (int32_t alpha : slot1) {
        world.ForgetCalls();
        EXPECT_EQ(world.Update(), 1u);
        EXPECT_EQ(world.Word(oq::kRiseCounter), 2) << "slot 0 waits";
        EXPECT_EQ(world.Alpha(0), 127);
        EXPECT_EQ(world.Alpha(1), alpha);
        ASSERT_EQ(world.Quads().size(), 2u) << "both drawn";
        EXPECT_EQ(world.Quads()[0].words[27], 127u);
    }
    world.Update();
    EXPECT_EQ(world.Word(oq::kRiseCounter), 1) << "slot 0 goes on";
    EXPECT_EQ(world.Alpha(0), 191);
    EXPECT_EQ(world.Update(), 0u);
    EXPECT_EQ(world.Alpha(0), 255);
}

TEST(FadeDrawing, SetOnSlot1StopsARisingSlot0AtOnceAndFallsFromTheNextTick) {
    FadeWorld world;
    world.Init();
    world.SetToColor(10, 1, 1, 1, 0);
    for (int i = 0; i < 3; ++i) world.Update();
    ASSERT_EQ(world.Alpha(0), 76);
    world.Set(5, 2, 2, 2, 1);
    EXPECT_EQ(world.Word(oq::kRiseCounter), 0);
    EXPECT_EQ(world.Word(oq::kFallCounter), 0);
    EXPECT_EQ(world.Alpha(0), 0);
    EXPECT_EQ(world.Word(oq::kRiseLength), 10) << "its length stays";
    world.ForgetCalls();
    EXPECT_EQ(world.Update(), 1u);
    EXPECT_EQ(world.Alpha(1), 204);
    ASSERT_EQ(world.Quads().size(), 1u) << "slot 0 no longer drawn";
    EXPECT_EQ(world.Quads()[0].bucket, kBuckets[1] + 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace overlay_quads_test
