// The race world's delivery: the game core's ring and pump as the race
// mode's tables meet them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <tuple>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/race_world.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::RaceWorld;
namespace rt = race_tasks;

// Each table is checked twice, for a state word of 0 and for an entry count of 0, so a table that
// still held heap bytes in either place would fail. The table's own value is printed to tell which
// one.
TEST(ModeDelivery, TheConstructorLeavesEveryTableEmptyAndTheBlockOtherwiseAsTheHeapGaveIt) {
    RaceWorld world;
    for (uint32_t table : rt::kTaskTables) {
        EXPECT_EQ(world.State(table), 0u) << table;
        EXPECT_EQ(world.Read<uint32_t>(world.At(table) + game_core::message_handlers::kCount), 0u) << table;
    }
    EXPECT_EQ(world.Updates(), test_support::race_world::kHeapPattern) << "the build, not the constructor, sets it";
}

// No pump runs between the posts, so nothing leaves the ring while it fills: ids 100 to 149 take
// the 50 places and id 150 finds it full.
TEST(ModeDelivery, FiftyOnePostsBeforeOnePumpDeliverFiftyAndLogOneError) {
    RaceWorld world;
    world.FillTaskList();
    test_support::LogFileCapture log;
    uint32_t accepted = 0;
    // Post's result is summed, so the total is the number of posts the ring took.
    for (uint32_t i = 0; i < 51; ++i) accepted += world.Post(100 + i);
    world.Pump();
    EXPECT_EQ(accepted, 50u);
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 50; ++i) expected.push_back(100 + i);
    EXPECT_EQ(world.DeliveredIds(), expected) << "the fifty-first is dropped, the others arrive in order";
    EXPECT_EQ(test_support::Occurrences(log.Text(), "full (50 pending), message 150 dropped"), 1u);
}

// A row of the race start's table whose handler posts its own message again
// until it has run `runs` times: one pump delivers them all.
uint32_t AddRepostingRow(RaceWorld& world, uint32_t runs, uint32_t* ran) {
    // The count goes up before the test, so with runs = 50 the runs 1 to 49 post again and run 50
    // does not: one message from outside and 49 from the handler. The lambda keeps a reference to
    // the world and the pointer, so both must outlive the last pump.
    const uint32_t handler = world.NewFake("Repost", [&world, runs, ran](PPCContext&, uint8_t*) {
        if (++*ran < runs) world.Post(200);
    });
    world.AddRow(rt::kRaceStart, 0, 200, 0, handler);
    return handler;
}

TEST(ModeDelivery, FiftyMessagesChainedInOnePumpAreAllTracedInOrder) {
    RaceWorld world;
    world.FillTaskList();
    uint32_t ran = 0;
    AddRepostingRow(world, 50, &ran);
    world.Deliver(200);
    EXPECT_EQ(ran, 50u);
    EXPECT_EQ(world.DeliveredIds(), std::vector<uint32_t>(50, 200));
}

TEST(ModeDelivery, MoreMessagesInOnePumpThanTheRingHoldsFailTheTraceInsteadOfMisreadingIt) {
    RaceWorld world;
    world.FillTaskList();
    uint32_t ran = 0;
    AddRepostingRow(world, 51, &ran);
    // Post and Pump are separate here so that only the pump stands inside the macro below, which
    // passes only if its statement raises exactly one nonfatal failure with this text.
    world.Post(200);
    EXPECT_NONFATAL_FAILURE(world.Pump(), "the earliest slots were written over");
    // The overrun costs the trace only. Each message is posted from the handler of the one before,
    // so the ring never fills, no message is dropped and the handler still runs 51 times.
    EXPECT_EQ(ran, 51u);
    EXPECT_TRUE(world.DeliveredIds().empty()) << "nothing read back from overwritten slots";
}

TEST(ModeDelivery, TheDelegateHookSeesEachRowsHandlerAndObjectButNotTheDefaultSlot) {
    RaceWorld world;
    world.FillTaskList();
    const uint32_t handler = world.NewFake("Handler");
    world.AddRow(rt::kRaceRules, 0, 201, 0, handler);
    world.AddRow(rt::kRaceStart, 0, 201, 0);  // the empty delegate
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> seen;  // handler, object, r3
    bool answer = false;
    // The hook holds answer by reference, so changing the variable later changes what the hook
    // returns without setting it again.
    world.OnDelegate([&](uint32_t h, uint32_t object, PPCContext& ctx, uint8_t*) {
        seen.emplace_back(h, object, static_cast<uint32_t>(ctx.r3));
        return answer;
    });
    world.Deliver(201);
    world.Deliver(202);  // no row: every table's default slot
    const uint32_t rules = world.At(rt::kRaceRules);
    const uint32_t start = world.At(rt::kRaceStart);
    // An assertion, because the lines below index both entries. It also shows that message 202
    // added nothing.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_tuple(handler, rules, rules)) << "r3 is the object before the handler runs";
    EXPECT_EQ(std::get<0>(seen[0]), 0u) << "the race start comes first in the task list";
    EXPECT_EQ(std::get<1>(seen[0]), start) << "the empty delegate's object word";
    EXPECT_EQ(world.CallNames(), std::vector<std::string>{"Handler"});

    answer = true;  // the hook answers: the handler's code does not run
    // Without this the Handler call from the first delivery would still be in the trace and the
    // last check would fail.
    world.ClearTrace();
    world.Deliver(201);
    EXPECT_TRUE(world.CallNames().empty());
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
    // Two updating ticks take the count from 3 to 1, and the alpha is still 0; the third tick
    // reaches 0 and turns it to 255.
    world.Tick(2);
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0Alpha), 0u);
    world.Tick();
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0FadeB), 0u);
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0Alpha), 255u) << "a finished rising fade stays opaque";
    world.Call(&sub_8209D038, {2, 0, 0, 0, 0});  // falling fade
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0FadeA), 2u);
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0FadeB), 0u);
    // No tick has run since the call, so starting the falling fade itself takes the alpha from 255
    // to 0.
    EXPECT_EQ(world.Read<uint32_t>(rt::kOverlay0Alpha), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
