// The race world's delivery: the game core's ring and pump as the race
// mode's tables meet them.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/race_world.h"
#include "support/text_count.h"

namespace {

using test_support::race_world::RaceWorld;
namespace rt = race_tasks;

TEST(ModeDelivery, TheConstructorLeavesEveryTableEmptyAndTheBlockOtherwiseAsTheHeapGaveIt) {
    RaceWorld world;
    for (uint32_t table : rt::kTaskTables) {
        EXPECT_EQ(world.State(table), 0u) << table;
        EXPECT_EQ(world.Read<uint32_t>(world.At(table) + game_core::message_handlers::kCount), 0u) << table;
    }
    EXPECT_EQ(world.Updates(), test_support::race_world::kHeapPattern) << "the build, not the constructor, sets it";
}

TEST(ModeDelivery, FiftyOnePostsBeforeOnePumpDeliverFiftyAndLogOneError) {
    RaceWorld world;
    world.FillTaskList();
    test_support::LogFileCapture log;
    uint32_t accepted = 0;
    for (uint32_t i = 0; i < 51; ++i) accepted += world.Post(100 + i);
    world.Pump();
    EXPECT_EQ(accepted, 50u);
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 50; ++i) expected.push_back(100 + i);
    EXPECT_EQ(world.DeliveredIds(), expected) << "the fifty-first is dropped, the others arrive in order";
    EXPECT_EQ(test_support::Occurrences(log.Text(), "full (50 pending), message 150 dropped"), 1u);
}

TEST(ModeDelivery, TheFadeModelCountsSlotZeroDownOnTicksThatUpdateOnly) {
    RaceWorld world;
    world.FillTaskList();
    world.ModelFades();
    world.Fake(0x82293460u, "Leaderboards::Tick");
    world.SetUpdates(1);
    world.Call(&sub_8209D0C8, {3, 0, 0, 0, 0});  // rising fade into black over three ticks
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0FadeB), 3u);
    world.RenderOnly(5);
    world.SetUpdates(0);
    world.Tick(2);
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0FadeB), 3u) << "no update, no count";
    world.SetUpdates(1);
    world.Tick(2);
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0Alpha), 0u);
    world.Tick();
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0FadeB), 0u);
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0Alpha), 255u) << "a finished rising fade stays opaque";
    world.Call(&sub_8209D038, {2, 0, 0, 0, 0});  // falling fade
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0FadeA), 2u);
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0FadeB), 0u);
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0Alpha), 0u);
}

}  // namespace
