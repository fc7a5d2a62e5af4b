// The race menus' registration and state machine through the title's pump:
// the 65 rows as the registration leaves them, each row moving the module to
// its next state before its handler runs, every other (state, message) pair
// changing nothing, state 25 deaf to everything, and the flows the rows make
// (a restart from a pause, the wait for the start) as traces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus_fixture.h"
#include "menus_table.h"
#include "records/message_tables.h"

namespace menus_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gc = ::game_core;
namespace st = ::race_menus::state;

// Callers compare this with 0 after a Send, to see that the message was taken off the queue and
// the handler left none behind.
uint32_t Pending(const MenusModule& menus) {
    return menus.Word(menus.race.Messages() + gc::game_messages::kQueuePending);
}

// --- The registration.

TEST(MenusRegister, LeavesStateZeroAndTheSixtyFiveRowsInOrder) {
    // The fixture is told not to register, so that the stale state can be written first. A state
    // of 0 afterwards can then only come from Register itself.
    MenusModule menus({.register_module = false});
    menus.SetState(kStale);
    menus.Register();

    EXPECT_EQ(menus.State(), 0u);
    // An ASSERT, since the loop below reads one entry per expected row and its checks mean little
    // if the count differs.
    ASSERT_EQ(menus.Word(kModule + rm::module::kEntryCount), kTableSize);
    namespace hs = gc::handler_slot;
    namespace td = gc::table_delegate;
    for (uint32_t i = 0; i < kTableSize; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const Row& row = kTable[i];
        // Entries lie one after another from the start of the module, so entry i must match row i.
        // Rows registered in another order fail here even if each is right in itself.
        const uint32_t entry = kModule + i * gc::handler_entry::kSize;
        EXPECT_EQ(menus.Word(entry + gc::message_key::kState), row.state);
        EXPECT_EQ(menus.Word(entry + gc::message_key::kId), row.message);
        EXPECT_EQ(menus.Word(entry + gc::message_key::kA), 0u);
        EXPECT_EQ(menus.Word(entry + gc::message_key::kB), 0u);
        const uint32_t slot = entry + gc::handler_entry::kSlot;
        // The next state is compared as stored, so a row that keeps its state must hold 0 here,
        // not its own state number.
        EXPECT_EQ(menus.Word(slot + hs::kNextState), row.next_state);
        const uint32_t delegate = slot + hs::kDelegate;
        // For an empty delegate only the class word is checked. Its object and function words are
        // left out of the comparison.
        if (row.handler == kNone) {
            EXPECT_EQ(menus.Word(delegate + td::kClass), td::kEmptyClass);
        } else {
            EXPECT_EQ(menus.Word(delegate + td::kClass), td::kMemberFunctionClass);
            EXPECT_EQ(menus.Word(delegate + td::kObject), kModule);
            EXPECT_EQ(menus.Word(delegate + td::kFunction), row.handler);
        }
    }
}

// --- One row at a time.

using test_support::RowCase;

std::vector<RowCase> AllRows() { return test_support::NumberedRows(kTable, kTableSize); }

// One test per table row, so a wrong row fails by itself and the others still run.
class Rows : public testing::TestWithParam<RowCase> {};

// Sends a single message from the row's state and checks both ends of the step: the state the
// handler saw and the state left behind. Recording the state inside the hook is what proves the
// order. Row {4, 26, OnStartCountdown, 5} must record state 5; a handler run before the move would
// record 4.
TEST_P(Rows, MoveTheModuleBeforeTheirHandlerRuns) {
    const Row& row = GetParam().row;
    MenusModule menus;
    menus.SetState(row.state);
    // Only which handler ran matters: the module's own handlers are answered too.
    menus.race.OnDelegate([&menus](uint32_t handler, uint32_t, PPCContext&, uint8_t*) {
        // Handler 0 is how the hook sees an empty delegate. It is counted apart from ran, so a row
        // without a handler can be told from a message that reached no delegate.
        if (handler == 0) {
            ++menus.empty_rows;
        } else {
            menus.ran.push_back({handler, menus.State()});
        }
        // True marks the call as answered here, so the handler's own work cannot alter the state
        // checked below.
        return true;
    });

    menus.Send(row.message);

    // A keep row such as {2, 0, UpdatePreRace, 0} must stay in 2, while {2, 17, Empty, 4} must end
    // in 4 although no handler runs.
    const uint32_t expected = row.next_state == kKeep ? row.state : row.next_state;
    EXPECT_EQ(menus.State(), expected);
    if (row.handler == kNone) {
        EXPECT_TRUE(menus.ran.empty());
        EXPECT_EQ(menus.empty_rows, 1u) << "the row's empty delegate is invoked";
    } else {
        EXPECT_EQ(menus.empty_rows, 0u);
        const std::vector<HandlerRan> once = {{row.handler, expected}};
        EXPECT_EQ(menus.ran, once) << "the handler, in the new state";
    }
    EXPECT_EQ(Pending(menus), 0u);
}

INSTANTIATE_TEST_SUITE_P(MenusTable, Rows, testing::ValuesIn(AllRows()), test_support::RowCaseName);

// --- Everything else.

bool HasRow(uint32_t state, uint32_t message) {
    // State and message alone identify a row, as a and b are 0 throughout the table.
    for (const Row& row : kTable) {
        if (row.state == state && row.message == message) return true;
    }
    return false;
}

// Covers 31 states by 61 messages, 1891 pairs, of which the 65 with a row are skipped and 1826 are
// sent. The ranges pass the table's highest state (25) and message (58), and take in state numbers
// without rows, such as 12 to 20.
TEST(MenusStateMachine, IgnoresEveryMessageWithoutARowInItsState) {
    MenusModule menus;
    menus.race.OnDelegate([&menus](uint32_t handler, uint32_t, PPCContext&, uint8_t*) {
        menus.ran.push_back({handler, menus.State()});
        return true;
    });
    for (uint32_t state = 0; state <= 30; ++state) {
        for (uint32_t message = 0; message <= 60; ++message) {
            if (HasRow(state, message)) continue;
            // Set anew for each pair, so that a pair is tested from its own state whatever was
            // sent before.
            menus.SetState(state);
            menus.Send(message);
            ASSERT_EQ(menus.State(), state) << "state " << state << ", message " << message;
        }
    }
    EXPECT_TRUE(menus.ran.empty()) << "no delegate reached";
}

TEST(MenusStateMachine, DestroyedModuleIgnoresEveryMessageUpdatesAndDrawsIncluded) {
    MenusModule menus;
    menus.Created(4);
    // The state is set by hand because the table accepts message 50 in state 24 alone; its row
    // leads to 25.
    menus.SetState(st::kEnded);
    menus.Send(50);
    ASSERT_EQ(menus.State(), st::kDestroyed);
    EXPECT_EQ(menus.Word(rm::kUiPointer), 0u) << "RaceUi::Destroy ran";
    // Drops what the destruction itself recorded, including the first RaceUi::Destroy. Anything
    // found below was therefore caused in state 25.
    menus.ran.clear();
    menus.empty_rows = 0;
    menus.race.ClearTrace();

    for (uint32_t message = 0; message <= 60; ++message) menus.Send(message);
    menus.race.Tick(3);
    menus.race.RenderOnly(2);

    EXPECT_EQ(menus.State(), st::kDestroyed);
    EXPECT_TRUE(menus.ran.empty());
    EXPECT_EQ(menus.empty_rows, 0u);
    EXPECT_TRUE(menus.CallsOf("RaceUi::Destroy").empty()) << "a second 50 destroys nothing";
}

// --- Flows.

TEST(MenusStateMachine, RestartFromAPauseGoesThroughStateTwentyThreeToOneOnTheNextUpdate) {
    // Each pause state has a row for 44 with an empty delegate and next state 23, so the restart
    // itself runs no handler.
    for (uint32_t paused : {st::kPausedPreRace, st::kPausedRacing, st::kPausedCountdown}) {
        SCOPED_TRACE("paused in state " + std::to_string(paused));
        MenusModule menus;
        menus.Created(1);
        menus.SetState(paused);

        menus.Send(44);
        EXPECT_EQ(menus.State(), st::kRestartPending);
        menus.Send(1);  // a draw: no row in state 23
        EXPECT_EQ(menus.State(), st::kRestartPending);
        menus.Send(0);
        EXPECT_EQ(menus.State(), st::kIdle) << "SetStateOne wrote 1";
        // The row for message 0 in state 23 keeps its state, so the handler is recorded in 23 and
        // the move to 1 is the handler's own write. The single entry also shows that the draw
        // reached nothing.
        const std::vector<HandlerRan> set_state = {{rm::handler::kSetOverlaysStateOne, st::kRestartPending}};
        EXPECT_EQ(menus.ran, set_state);

        // Idle: updates run the empty function, draws nothing; only 4 binds the HUD anew.
        menus.ran.clear();
        menus.Send(0);
        menus.Send(1);
        // 29 opens or closes a pause in other states but has no row in state 1.
        menus.Send(29);
        EXPECT_EQ(menus.State(), st::kIdle);
        menus.Send(4);
        EXPECT_EQ(menus.State(), st::kPreRace);
        const std::vector<HandlerRan> after = {{rm::handler::kNothing, st::kIdle},
                                               {rm::handler::kOnBindHud, st::kPreRace}};
        EXPECT_EQ(menus.ran, after);
    }
}

TEST(MenusStateMachine, WaitingForTheStartNeitherUpdatesNorDrawsTheHud) {
    MenusModule menus;
    menus.Created(1);
    menus.SetState(st::kPreRace);
    // The row is {2, 17, Empty, 4}: the state changes and no handler is called.
    menus.Send(17);
    ASSERT_EQ(menus.State(), st::kAwaitStart);
    menus.ran.clear();
    menus.empty_rows = 0;

    // Ticks and renders bring messages 0 and 1, and state 4 has rows only for 26 and 19.
    menus.race.Tick(4);
    menus.race.RenderOnly(3);
    EXPECT_EQ(menus.State(), st::kAwaitStart);
    EXPECT_TRUE(menus.ran.empty());

    menus.Send(26);
    EXPECT_EQ(menus.State(), st::kCountdown);
    // One tick delivers an update and then a draw, hence the two entries after OnStartCountdown,
    // in that order.
    menus.race.Tick(1);
    const std::vector<HandlerRan> countdown = {{rm::handler::kOnStartCountdown, st::kCountdown},
                                               {rm::handler::kUpdateCountdown, st::kCountdown},
                                               {rm::handler::kDrawCountdown, st::kCountdown}};
    EXPECT_EQ(menus.ran, countdown);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace menus_test
