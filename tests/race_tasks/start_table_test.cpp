// RaceStart::Register and the module's table: the registered words, the 11
// entries against start_table.h's literal rows, each row through the real pump (the state stored before the row's
// delegate runs), and no other pair of the module's states and the race's
// messages reaching a delegate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/message_tables.h"
#include "start_fixture.h"
#include "start_table.h"
#include "support/race_image.h"

namespace start_test {
namespace {
namespace QEL_TEST_UNIT {

namespace mod = ::race_start::module;
namespace st = ::race_start::state;
namespace msg = ::race_start::message;

// The fixture fills the block with 0xFF, so a word that Register clears reads 0 and one it leaves
// alone still reads 0xFFFFFFFF. The state was cleared to 0 by the construction, so the 1 found
// here can only come from Register.
TEST(StartRegister, SetsStateOneClearsTheClosingWordsAndLeavesTheRestOfTheBlock) {
    StartModule start;
    start.Register();
    EXPECT_EQ(start.State(), 1u);
    EXPECT_EQ(start.Word(mod::kEntryCount), kTableSize);
    EXPECT_EQ(start.Word(mod::kClosingTicks), 0u);
    EXPECT_EQ(start.Word(mod::kFadeStarted), 0u);
    // These words are zeroed by the first update and the loaded word by the handler that ends
    // loading, so after registering alone both still show the fill.
    for (const uint32_t word : mod::kBeginWords) EXPECT_EQ(start.Word(word), 0xFFFFFFFFu) << "+" << word;
    EXPECT_EQ(start.Word(mod::kLoadedWord), 0xFFFFFFFFu);
    EXPECT_EQ(start.Pending(), 0u) << "registering posts nothing";
}

// The world while a row is checked: nothing loaded, the archive busy and
// the race not settled, so that no update handler posts (except the two
// that always do: the first update and the restart).
void Idle(StartModule& start) {
    // This one condition stops both the loading and the closing update at their first question,
    // before either could post.
    start.world.scenery_loaded = false;
    start.world.archive_queued = 1;
    start.world.pools_b = 0;
    // With the flag at 0 the fade-out update takes the path that asks the archive, and the queued
    // request then keeps it waiting. A non-zero flag would skip that question and let an opaque
    // slot post message 4.
    start.SetWord(mod::kFadeStarted, 0);
}

// Counts from 0, so Entry(kTableSize) is the slot just past the last row.
uint32_t Entry(uint32_t i) { return kModule + game_core::message_handlers::kEntries + game_core::handler_entry::kSize * i; }

TEST(StartRegister, EveryEntryHoldsItsKeyHandlerAndNextStateInTableOrder) {
    namespace gc = ::game_core;
    namespace td = gc::table_delegate;
    StartModule start;
    std::vector<uint32_t> before;
    // The slot after the table is recorded before registering and compared at the end, which
    // catches a stray write there even when the count reads 11.
    for (uint32_t at = 0; at < gc::handler_entry::kSize; at += 4) before.push_back(start.image.Read<uint32_t>(Entry(kTableSize) + at));
    start.Register();
    ASSERT_EQ(start.Word(gc::message_handlers::kCount), kTableSize);
    for (uint32_t i = 0; i < kTableSize; ++i) {
        const TableRow& row = kTable[i];
        const uint32_t entry = Entry(i);
        SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + row.name);
        const auto word = [&](uint32_t at) { return start.image.Read<uint32_t>(at); };
        EXPECT_EQ(word(entry + gc::message_key::kState), row.state);
        EXPECT_EQ(word(entry + gc::message_key::kId), row.message);
        EXPECT_EQ(word(entry + gc::message_key::kA), 0u);
        EXPECT_EQ(word(entry + gc::message_key::kB), 0u);
        const uint32_t delegate = entry + gc::handler_entry::kDelegate;
        // The pointer has to lead to the delegate inside the same entry, so it depends on the
        // address at which the entry lies.
        EXPECT_EQ(word(entry + gc::handler_entry::kDelegatePointer), delegate);
        if (row.handler != kNone) {
            EXPECT_EQ(word(delegate + td::kClass), td::kMemberFunctionClass);
            EXPECT_EQ(word(delegate + td::kObject), kModule) << "the module is the object";
            EXPECT_EQ(word(delegate + td::kFunction), row.handler);
        } else {
            EXPECT_EQ(word(delegate + td::kClass), td::kEmptyClass);
            EXPECT_EQ(word(delegate + td::kObject), 0u);
            EXPECT_EQ(word(delegate + td::kFunction), 0u);
        }
        // The block held 0xFF here, so these zeros must be written by the registration, for empty
        // delegates as well.
        for (uint32_t w = 12; w < td::kSize; w += 4) EXPECT_EQ(word(delegate + w), 0u) << "delegate +" << w;
        EXPECT_EQ(word(entry + gc::handler_entry::kNextState), row.next_state);
    }
    for (uint32_t at = 0; at < gc::handler_entry::kSize; at += 4)
        EXPECT_EQ(start.image.Read<uint32_t>(Entry(kTableSize) + at), before[at / 4]) << "a 12th entry, +" << at;
}

class Rows : public testing::TestWithParam<TableRow> {};

TEST_P(Rows, StoreTheNextStateThenRunTheirDelegate) {
    const TableRow& row = GetParam();
    // For example, state 1 with message 2 runs its handler in state 3, while state 1 with message
    // 0 has next state 0 and runs in 1.
    const uint32_t runs_in = row.next_state == kKeep ? row.state : row.next_state;
    StartModule start;
    start.Register();
    Idle(start);
    start.SetState(row.state);
    const auto calls = start.Send(row.message);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), (HandlerCall{row.handler, runs_in, row.handler == kNone ? kNoObject : kModule}));
    // The handlers of rows 1 and 8 post a message that the same pump delivers, so more calls
    // follow and the state moves on. For these two only the first call is fixed here.
    if (!row.handler_posts) {
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(start.State(), runs_in);
    }
    EXPECT_EQ(start.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Start, Rows, testing::ValuesIn(kTable),
                         [](const auto& info) { return std::string(info.param.name); });

// Seven states by 61 messages give 427 pairs, of which the 11 rows are skipped. State 35 has no
// row, so nothing leads out of it. One module serves the whole sweep because the state is set
// again for each pair.
TEST(StartRows, NoOtherStateAndMessageReachADelegate) {
    StartModule start;
    start.Register();
    Idle(start);
    for (const uint32_t state : kStates) {
        for (uint32_t message = 0; message <= 60; ++message) {
            if (FindRow(state, message)) continue;
            SCOPED_TRACE("state " + std::to_string(state) + " message " + std::to_string(message));
            start.SetState(state);
            EXPECT_TRUE(start.Send(message).empty());
            EXPECT_EQ(start.State(), state);
        }
    }
    EXPECT_TRUE(start.callee_trace.empty()) << "no handler ran";
}

// Each key has both extra words at 0, so a begin message carrying a 1 in either must leave the
// module in its first state; matching on the id alone would move it to loading. Send fills both
// words with 0, so the message is posted and pumped by hand.
TEST(StartRows, MatchOnlyMessagesWhoseOtherWordsAreZero) {
    StartModule start;
    start.Register();
    for (const auto& [a, b] : {std::pair{1u, 0u}, std::pair{0u, 1u}}) {
        game_core::PostMessage(start.image.base(), start.race.Messages(), msg::kBegin, a, b);
        test_support::race::Call(start.image, &sub_821062E8, {start.race.Messages()});
        EXPECT_EQ(start.State(), st::kBegin) << a << " " << b;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace start_test
