// The scheduler's passes over an application of fakes: the order of tick
// handlers, the request step, and the quit and restart queries.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "records/game_app.h"
#include "records/scheduler.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
using Log = std::vector<std::string>;

// Each test sets the pass numbers and on_init_, calls Run and compares log_ with the expected
// order of calls. The fake application answers the queries from pass_, and the handlers that
// on_init_ registers write to the same log, so one list shows how their calls interleave.
class SchedulerRun : public CoreTest {
protected:
    SchedulerRun() {
        std::vector<uint32_t> slots(6);
        slots[game_app::kSlotDeletingDestructor] = Handler("delete");
        slots[game_app::kSlotInit] = Handler("init", [this](PPCContext& ctx, uint8_t*) {
            // The scheduler is stored before on_init_ runs, because on_init_ registers its
            // handlers with it.
            scheduler_ = static_cast<uint32_t>(ctx.r4);
            if (on_init_) on_init_();
            ctx.r3 = 0xFFFFFF00u | init_answer_;  // only the low byte counts
        });
        slots[game_app::kSlotStart] = Handler("start");
        slots[game_app::kSlotRelease] = Handler("release");
        slots[game_app::kSlotRestartQuery] = Handler("restart?", [this](PPCContext& ctx, uint8_t*) {
            // 0x100 is non-zero but has a low byte of 0, so it counts as no. The quit query has
            // already raised pass_ when this runs, so both queries of a pass compare the same
            // number.
            ctx.r3 = pass_ == restart_on_pass_ ? 1 : 0x100;
        });
        slots[game_app::kSlotQuitQuery] = Handler("quit?", [this](PPCContext& ctx, uint8_t*) {
            ++pass_;
            // The comparison is >= and not ==, because the pass that follows a shut-down message
            // asks again and must still hear yes.
            ctx.r3 = pass_ >= quit_on_pass_ ? 1 : 0x100;
        });
        application_ = Object(slots);
    }

    uint64_t Run() { return Call(&sub_8209ABE8, application_); }

    // A tick handler that logs its name, with an optional action.
    uint32_t Tick(std::string name, std::function<void()> action = {}) {
        return Handler(std::move(name), [action](PPCContext&, uint8_t*) {
            if (action) action();
        });
    }
    // A listener that logs "<name>:<message>" and on message 1 runs its action.
    uint32_t Listener(std::string name, std::function<void()> on_shut_down = {}) {
        // The empty name adds no log entry of its own. The lambda writes the entry instead, since
        // the message is known only when the call arrives.
        return Handler("", [this, name, on_shut_down](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(ctx.r4, scheduler_);
            EXPECT_EQ(ctx.r5, scheduler_ + scheduler::kMessage);
            const uint32_t message = Read<uint32_t>(static_cast<uint32_t>(ctx.r5));
            log_.push_back(name + ":" + std::to_string(message));
            if (message == scheduler::kMessageShutDown && on_shut_down) on_shut_down();
        });
    }

    uint32_t application_ = 0;
    uint32_t scheduler_ = 0;
    uint32_t init_answer_ = 1;
    int pass_ = 0;
    int quit_on_pass_ = 1;
    // pass_ is at least 1 by the time of a restart query, so -1 means that no restart is asked
    // for.
    int restart_on_pass_ = -1;
    std::function<void()> on_init_;
};

TEST_F(SchedulerRun, AnApplicationThatFailsToInitialiseRunsNoPassAndTheRunAnswersOne) {
    // This makes r3 0xFFFFFF00, a non-zero register whose low byte reports failure.
    init_answer_ = 0;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(log_, (Log{"init"}));
}

TEST_F(SchedulerRun, WithoutTickHandlersExactlyOnePassRuns) {
    // The quit query would say yes in pass 99, so here the run ends after one pass because no tick
    // handler is registered.
    quit_on_pass_ = 99;
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(log_, (Log{"init", "start", "quit?", "restart?", "release"}));
}

TEST_F(SchedulerRun, TickHandlersRunInAscendingKeyOrderFromTheSecondPass) {
    quit_on_pass_ = 3;
    on_init_ = [this] {
        AddTick(scheduler_, 16, Tick("t16"));
        AddTick(scheduler_, 7, Tick("t7"));
        // Removing both tick handlers lets the loop end. The listener removes itself as well,
        // which is why pass 4 shows no second l2:1.
        AddListener(scheduler_, 2, Listener("l2", [this] {
            RemoveTick(scheduler_, 7);
            RemoveTick(scheduler_, 16);
            RemoveListener(scheduler_, 2);
        }));
    };
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(log_, (Log{"init", "start",
                         "quit?", "restart?",           // pass 1: the map fills in its request step
                         "t7", "t16", "quit?", "restart?",  // pass 2
                         "t7", "t16", "quit?", "l2:1",      // pass 3: shut down
                         "t7", "t16", "quit?",              // pass 4: the removals apply, the loop ends
                         "release"}));
}

TEST_F(SchedulerRun, AHandlerThatRemovesItselfRunsOnceMoreInThatPassOnly) {
    quit_on_pass_ = 3;
    on_init_ = [this] {
        AddTick(scheduler_, 3, Tick("once", [this] { RemoveTick(scheduler_, 3); }));
        AddTick(scheduler_, 5, Tick("t5"));
        // This listener stays registered, so the quit query of pass 4, still answered yes, brings
        // it message 1 a second time.
        AddListener(scheduler_, 0, Listener("l0", [this] { RemoveTick(scheduler_, 5); }));
    };
    Run();
    EXPECT_EQ(log_, (Log{"init", "start", "quit?", "restart?",
                         "once", "t5", "quit?", "restart?",
                         "t5", "quit?", "l0:1",
                         "t5", "quit?", "l0:1", "release"}));
}

TEST_F(SchedulerRun, ARestartBroadcastsMessageZeroAndThenStartsTheApplicationAgain) {
    quit_on_pass_ = 3;
    // In pass 2 the listener logs message 0 without running its action, so t1 is still registered
    // in pass 3, where message 1 requests its removal.
    restart_on_pass_ = 2;
    on_init_ = [this] {
        AddTick(scheduler_, 1, Tick("t1"));
        AddListener(scheduler_, 4, Listener("l4", [this] { RemoveTick(scheduler_, 1); }));
    };
    Run();
    EXPECT_EQ(log_, (Log{"init", "start", "quit?", "restart?",
                         "t1", "quit?", "restart?", "l4:0", "start",
                         "t1", "quit?", "l4:1",
                         "t1", "quit?", "l4:1", "release"}));
}

TEST_F(SchedulerRun, ListenersHearABroadcastInKeyOrderWithTheMessageAtPlus44) {
    const uint32_t scheduler_object = NewScheduler();
    // Run is not called here, so the scheduler is stored by hand for the checks of r4 and r5 in
    // Listener.
    scheduler_ = scheduler_object;
    AddListener(scheduler_object, 9, Listener("l9"));
    AddListener(scheduler_object, 0, Listener("l0"));
    AddListener(scheduler_object, 6, Listener("l6"));
    ApplyQueued(scheduler_object);
    // 0x51 is 81 in decimal, the number that the listeners log.
    Call(&sub_8209A008, scheduler_object, WordHolding(0x51));
    EXPECT_EQ(log_, (Log{"l0:81", "l6:81", "l9:81"}));
    EXPECT_EQ(Read<uint32_t>(scheduler_object + scheduler::kMessage), 0x51u);
}

TEST_F(SchedulerRun, TheListenerCountGetterReadsWordPlus24) {
    const uint32_t scheduler_object = NewScheduler();
    AddListener(scheduler_object, 1, NextFake());
    AddListener(scheduler_object, 2, NextFake());
    // Additions wait in a queue, so the count is read after they are applied.
    ApplyQueued(scheduler_object);
    EXPECT_EQ(Call(&sub_82099BA0, scheduler_object), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
