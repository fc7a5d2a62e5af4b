// The screen fades on render-only passes: the game systems' update runs
// OverlayQuads::Update on every pass, and frame pacing's override keeps the
// fades on the tick: a render-only pass draws each slot's quad as the tick's
// logic pass drew it and steps no counter, so a fade lasts its length in
// ticks at any number of frames between them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame_pacing/pass_facts.h"
#include "overlay_quads/fade_world.h"
#include "records/overlay_quads.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

namespace oq = overlay_quads;
using overlay_quads_test::FadeWorld;
using overlay_quads_test::RecordedQuad;

std::vector<uint8_t> FadeTable(const FadeWorld& world) {
    return {world.image.base() + oq::kTable, world.image.base() + oq::kTable + oq::kTableSize};
}

std::vector<std::vector<uint32_t>> Batches(const std::vector<RecordedQuad>& quads) {
    std::vector<std::vector<uint32_t>> batches;
    for (const RecordedQuad& q : quads) {
        std::vector<uint32_t> words(q.words.begin(), q.words.end());
        words[19] = 0;  // +76, which the fades do not write
        words.push_back(q.bucket);
        batches.push_back(words);
    }
    return batches;
}

class ScreenFades : public testing::Test {
protected:
    ScreenFades() { frame_pacing::ResetPassFactsForTesting(); }
    ~ScreenFades() override { frame_pacing::ResetPassFactsForTesting(); }
    static void Pass(bool render_only) { frame_pacing::GameMessages_SetRenderOnlyPass(render_only); }
};

// Three fades at once (slot 1 falling, so slot 0's rise is frozen behind
// it), with each tick's logic pass followed by `frames` render-only passes:
// every render-only pass draws what its logic pass drew, answers what it
// answered and leaves the fade table as it found it; the logic passes step
// the table, draw and answer exactly as ticks without render-only passes do.
TEST_F(ScreenFades, RenderOnlyPassesRedrawTheTickAndStepNothing) {
    struct Tick {
        std::vector<uint8_t> table;
        std::vector<std::vector<uint32_t>> drawn;
        uint32_t busy;
    };
    const auto run = [](uint32_t frames) {
        FadeWorld world;
        world.Init();
        world.SetToColor(6, 0x10, 0x20, 0x30, 0);
        world.Update();  // slot 0 part-way up
        world.Set(5, 0x40, 0x50, 0x60, 1);
        world.SetToColor(6, 0x11, 0x21, 0x31, 0);
        std::vector<Tick> ticks;
        for (uint32_t t = 0; t < 14; ++t) {
            Pass(false);
            world.ForgetCalls();
            const uint32_t busy = world.Update();
            Tick tick{FadeTable(world), Batches(world.Quads()), busy};
            for (uint32_t f = 0; f < frames; ++f) {
                SCOPED_TRACE(testing::Message() << "tick " << t << ", render-only pass " << f);
                Pass(true);
                world.ForgetCalls();
                EXPECT_EQ(world.Update(), tick.busy);
                EXPECT_EQ(FadeTable(world), tick.table);
                EXPECT_EQ(Batches(world.Quads()), tick.drawn);
            }
            ticks.push_back(std::move(tick));
        }
        return ticks;
    };
    const std::vector<Tick> alone = run(0), paced = run(3);
    ASSERT_EQ(paced.size(), alone.size());
    bool drew = false, idle_at_the_end = false;
    for (size_t t = 0; t < alone.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "tick " << t);
        EXPECT_EQ(paced[t].table, alone[t].table);
        EXPECT_EQ(paced[t].drawn, alone[t].drawn);
        EXPECT_EQ(paced[t].busy, alone[t].busy);
        drew = drew || !alone[t].drawn.empty();
        idle_at_the_end = alone[t].busy == 0;
    }
    EXPECT_TRUE(drew);
    EXPECT_TRUE(idle_at_the_end) << "both fades ran to their end within the ticks";
}

// An idle table on a render-only pass: a slot that rose to 255 keeps
// drawing its quad, nothing steps and the update answers 0.
TEST_F(ScreenFades, AnOpaqueSlotKeepsDrawingOnRenderOnlyPasses) {
    FadeWorld world;
    world.Init();
    world.SetToColor(1, 7, 8, 9, 0);
    Pass(false);
    world.ForgetCalls();
    ASSERT_EQ(world.Update(), 0u);
    ASSERT_EQ(world.Alpha(0), oq::kOpaque);
    const auto drawn = Batches(world.Quads());
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<uint8_t> table = FadeTable(world);
    Pass(true);
    world.ForgetCalls();
    EXPECT_EQ(world.Update(), 0u);
    EXPECT_EQ(Batches(world.Quads()), drawn);
    EXPECT_EQ(FadeTable(world), table);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
