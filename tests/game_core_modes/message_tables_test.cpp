// The message tables: entries keyed exactly by four words, the default slot,
// delivery that moves the state before the handler, and the pump.
#include <gtest/gtest.h>

#include "modes_fixture.h"
#include "records/message_tables.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;

// The four words that identify a message handler. Their order is also the order in guest memory,
// which `KeyAt` writes out.
struct Key {
    uint32_t state, id, a, b;
};

// Holds one constructed table and one empty message record. The table is not registered with the
// record by default, so a test that pumps messages calls `Register` first.
class MessageTables : public ModesTest {
protected:
    MessageTables() {
        table_ = Scratch(message_handlers::kSize + 64);
        // The fill runs 64 bytes past the table and is written before the constructor is called.
        // Words the constructor leaves alone, and writes beyond the end, can then be told from
        // zeros.
        for (uint32_t i = 0; i < message_handlers::kSize + 64; i += 4) Write<uint32_t>(table_ + i, 0xA5A5A5A5u);
        Call(&sub_82108160, table_);
        // A record at +32 of a mode-sized block, the way the modes hold it.
        record_ = Scratch(game_messages::kSize);
        for (uint32_t i = 0; i < game_messages::kSize; i += 4) Write<uint32_t>(record_ + i, 0);
        // Posting and pumping take the address of the table pointers inside the record, while
        // registering takes the record itself. The `kQueue...` offsets count from this address.
        queue_ = record_ + game_messages::kTables;
    }

    uint32_t KeyAt(const Key& key) {
        const uint32_t at = Scratch(16);
        Write<uint32_t>(at, key.state);
        Write<uint32_t>(at + 4, key.id);
        Write<uint32_t>(at + 8, key.a);
        Write<uint32_t>(at + 12, key.b);
        return at;
    }
    // A handler description of a member-function delegate on `object`.
    uint32_t Description(uint32_t function, uint32_t next_state, uint32_t object = 0) {
        const uint32_t at = Scratch(handler_slot::kSize);
        // An entry's pointer has to lead to the delegate inside that same entry. This value would
        // show up at once if the description's pointer were copied along.
        Write<uint32_t>(at + handler_slot::kDelegatePointer, 0xDEAD0000u);  // never copied
        Write<uint32_t>(at + handler_slot::kDelegate + table_delegate::kClass, table_delegate::kMemberFunctionClass);
        Write<uint32_t>(at + handler_slot::kDelegate + table_delegate::kObject, object);
        Write<uint32_t>(at + handler_slot::kDelegate + table_delegate::kFunction, function);
        // The last three words of the 24-byte delegate get distinct values, 0x100C, 0x1010 and
        // 0x1014, so that a copy that ends early can be seen.
        for (uint32_t w = 12; w < 24; w += 4) Write<uint32_t>(at + handler_slot::kDelegate + w, 0x1000u + w);
        Write<uint32_t>(at + handler_slot::kNextState, next_state);
        return at;
    }
    void Add(uint32_t table, const Key& key, uint32_t function, uint32_t next_state) {
        // The table is passed as the delegate's object, so a handler receives the table in r3 and
        // can read its state.
        Call(&sub_82106158, table, KeyAt(key), Description(function, next_state, table));
    }
    uint32_t Count(uint32_t table) const { return Read<uint32_t>(table + message_handlers::kCount); }
    uint32_t State(uint32_t table) const { return Read<uint32_t>(table + message_handlers::kState); }
    uint32_t Entry(uint32_t table, uint32_t i) const { return table + handler_entry::kSize * i; }
    uint32_t Lookup(uint32_t table, const Key& key) { return static_cast<uint32_t>(Call(&sub_821061F0, table, KeyAt(key))); }

    // `ASSERT_TRUE` inside a helper leaves only the helper; the test that called it goes on.
    void Register(uint32_t table) { ASSERT_TRUE(RegisterTable(base(), record_, table)); }
    void Post(uint32_t id, uint32_t a = 0, uint32_t b = 0) { PostMessage(base(), queue_, id, a, b); }
    void Pump() { Call(&sub_821062E8, queue_); }

    uint32_t table_ = 0, record_ = 0, queue_ = 0;
};

TEST_F(MessageTables, ConstructionEmptiesEveryEntryAndLeavesTheDelegateWords) {
    EXPECT_EQ(Count(table_), 0u);
    EXPECT_EQ(State(table_), 0u);
    // The first two entries and the last of the 200 catch a wrong step between entries as well as
    // a loop that ends too early.
    for (uint32_t i : {0u, 1u, 199u}) {
        const uint32_t entry = Entry(table_, i);
        for (uint32_t w = 0; w < 16; w += 4) EXPECT_EQ(Read<uint32_t>(entry + w), 0u) << i;
        EXPECT_EQ(Read<uint32_t>(entry + handler_entry::kDelegatePointer), entry + handler_entry::kDelegate);
        EXPECT_EQ(Read<uint32_t>(entry + handler_entry::kDelegate), table_delegate::kEmptyClass);
        EXPECT_EQ(Read<uint32_t>(entry + handler_entry::kNextState), 0u);
        EXPECT_EQ(Read<uint32_t>(entry + 24), 0xA5A5A5A5u) << "the delegate's payload is left";
    }
    EXPECT_EQ(Read<uint32_t>(table_ + message_handlers::kSize), 0xA5A5A5A5u) << "nothing past the table";
}

TEST_F(MessageTables, ResetClearsTheHeaderAndTheEightWordsAfterIt) {
    // Twelve words are set, but only ten may be cleared: count, state and the eight after them.
    // The word at +40 must still be 7, which marks where the reset ends.
    for (uint32_t w = 0; w < 12; ++w) Write<uint32_t>(table_ + message_handlers::kCount + 4 * w, 7);
    Call(&sub_82107358, table_);
    for (uint32_t w = 0; w < 10; ++w) EXPECT_EQ(Read<uint32_t>(table_ + message_handlers::kCount + 4 * w), 0u) << w;
    EXPECT_EQ(Read<uint32_t>(table_ + message_handlers::kCount + 40), 7u);
    EXPECT_EQ(Read<uint32_t>(Entry(table_, 5) + handler_entry::kDelegate), table_delegate::kEmptyClass);
}

TEST_F(MessageTables, AddingAKeyTwiceKeepsItsPlaceWithTheSecondHandler) {
    Add(table_, {0, 1, 0, 0}, 0x11110000u, 3);
    Add(table_, {0, 2, 0, 0}, 0x22220000u, 0);
    // The third call repeats the first key, so it overwrites entry 0 with the new handler and next
    // state, and the count stays at 2.
    Add(table_, {0, 1, 0, 0}, 0x33330000u, 5);
    EXPECT_EQ(Count(table_), 2u);
    const uint32_t first = Entry(table_, 0);
    EXPECT_EQ(Read<uint32_t>(first + 4), 1u);
    EXPECT_EQ(Read<uint32_t>(first + handler_entry::kDelegate + table_delegate::kFunction), 0x33330000u);
    EXPECT_EQ(Read<uint32_t>(first + handler_entry::kNextState), 5u);
    EXPECT_EQ(Read<uint32_t>(first + handler_entry::kDelegatePointer), first + handler_entry::kDelegate);
    EXPECT_EQ(Read<uint32_t>(first + handler_entry::kDelegate + 20), 0x1000u + 20) << "the whole 24 bytes are copied";
    EXPECT_EQ(Lookup(table_, {0, 2, 0, 0}), Entry(table_, 1) + handler_entry::kSlot);
}

TEST_F(MessageTables, ATableFullAt200RefusesAndLeavesItsHeader) {
    // Ids 0 to 199 are added in order, so id i sits in entry i; the replacement at the end relies
    // on this when it looks at entry 199.
    for (uint32_t i = 0; i < message_handlers::kCapacity; ++i) Add(table_, {0, i, 0, 0}, 0x100u + i, 0);
    ASSERT_EQ(Count(table_), 200u);
    LogCapture capture;
    Add(table_, {0, 999, 0, 0}, 0x999u, 4);
    const std::string err = capture.Text();
    EXPECT_EQ(Count(table_), 200u);
    EXPECT_EQ(State(table_), 0u);
    EXPECT_EQ(Read<uint32_t>(table_ + message_handlers::kSize), 0xA5A5A5A5u);
    EXPECT_NE(err.find("is full"), std::string::npos) << err;
    // A key already present is still replaced in a full table.
    Add(table_, {0, 199, 0, 0}, 0x777u, 0);
    EXPECT_EQ(Read<uint32_t>(Entry(table_, 199) + handler_entry::kDelegate + table_delegate::kFunction), 0x777u);
}

// Keys match on all four words: a difference in any one misses.
class KeyWords : public MessageTables, public testing::WithParamInterface<int> {};

TEST_P(KeyWords, ADifferenceInOneWordFindsNothing) {
    Add(table_, {1, 2, 3, 4}, 0x1234u, 0);
    uint32_t words[4] = {1, 2, 3, 4};
    // The parameter picks the word to change: with 1 the key asked for is {1, 3, 3, 4} and must
    // not match {1, 2, 3, 4}.
    words[GetParam()] += 1;
    EXPECT_EQ(static_cast<int32_t>(Call(&sub_821060A0, table_, KeyAt({words[0], words[1], words[2], words[3]}))), -1);
    EXPECT_EQ(Call(&sub_82106040, KeyAt({1, 2, 3, 4}), KeyAt({words[0], words[1], words[2], words[3]})), 0u);
    EXPECT_EQ(Lookup(table_, {words[0], words[1], words[2], words[3]}), message_handlers::kDefaultSlot);
    // The unchanged key is found at index 0, so the misses above come from the changed word and
    // not from a failed add.
    EXPECT_EQ(Call(&sub_821060A0, table_, KeyAt({1, 2, 3, 4})), 0u);
}
INSTANTIATE_TEST_SUITE_P(State_Id_A_B, KeyWords, testing::Values(0, 1, 2, 3));

TEST_F(MessageTables, AnEmptyTableAnswersTheDefaultSlotBuiltOnce) {
    Write<uint32_t>(message_handlers::kDefaultOnceWord, 0x80000000u);  // only bit 0 guards
    EXPECT_EQ(Lookup(table_, {0, 0, 0, 0}), message_handlers::kDefaultSlot);
    EXPECT_EQ(Read<uint32_t>(message_handlers::kDefaultOnceWord), 0x80000001u);
    // The default slot is laid out like an entry's slot: a pointer to the delegate right behind it
    // at +4, 24 bytes of delegate, then the next state at +28. That next state is 0, so an unknown
    // message leaves the table's state alone.
    EXPECT_EQ(Read<uint32_t>(message_handlers::kDefaultSlot), message_handlers::kDefaultSlot + 4);
    EXPECT_EQ(Read<uint32_t>(message_handlers::kDefaultSlot + 4), table_delegate::kEmptyClass);
    EXPECT_EQ(Read<uint32_t>(message_handlers::kDefaultSlot + 28), 0u);
    Write<uint32_t>(message_handlers::kDefaultSlot + 28, 9);  // once built, not rebuilt
    Lookup(table_, {0, 0, 0, 0});
    EXPECT_EQ(Read<uint32_t>(message_handlers::kDefaultSlot + 28), 9u);
}

TEST_F(MessageTables, TheStateMovesBeforeTheHandlerRunsAndNextStateZeroKeepsIt) {
    std::vector<uint32_t> seen;
    const uint32_t handler = Handler("", [&](PPCContext& ctx, uint8_t*) {
        // r3 is the table, so this notes the state as the handler finds it. The first message is
        // looked up under state 0, yet the handler must already see 4; the second matches the
        // state 4 entry, whose next state 0 keeps it at 4.
        seen.push_back(Read<uint32_t>(static_cast<uint32_t>(ctx.r3) + message_handlers::kState));
        EXPECT_EQ(static_cast<uint32_t>(ctx.r4), queue_);
    });
    Add(table_, {0, 7, 0, 0}, handler, 4);
    Add(table_, {4, 7, 0, 0}, handler, 0);
    Register(table_);
    Post(7);
    Pump();
    Post(7);
    Pump();
    EXPECT_EQ(seen, (std::vector<uint32_t>{4, 4}));
    EXPECT_EQ(State(table_), 4u);
}

TEST_F(MessageTables, EveryTableGetsEveryMessageInOrderAndPostsDuringAPumpArriveInIt) {
    const uint32_t second = Scratch(message_handlers::kSize);
    Call(&sub_82108160, second);
    // Message 6 is posted while 5 is being delivered and is queued behind 9. The pump must
    // therefore go on until nothing is pending, not stop after the two messages it began with.
    const uint32_t poster = Handler("first:5", [&](PPCContext&, uint8_t*) { Post(6, 1, 2); });
    Add(table_, {0, 5, 0, 0}, poster, 0);
    Add(table_, {0, 6, 1, 2}, Handler("first:6"), 0);
    Add(second, {0, 5, 0, 0}, Handler("second:5"), 0);
    Add(second, {0, 6, 1, 2}, Handler("second:6"), 0);
    Register(table_);
    Register(second);
    Post(5);
    Post(9);  // no table knows it: only empty delegates run and no state changes
    Pump();
    // Each message goes to all tables before the next one is taken, which is why "second:5" comes
    // before "first:6" although 6 was posted earlier.
    EXPECT_EQ(log_, (std::vector<std::string>{"first:5", "second:5", "first:6", "second:6"}));
    EXPECT_EQ(Read<uint32_t>(queue_ + game_messages::kQueuePending), 0u);
    EXPECT_EQ(Read<uint32_t>(queue_ + game_messages::kQueueReadCounter), 3u);
    // Message 9 finds no entry in either table, which makes one empty delegate call per table.
    EXPECT_EQ(fakes_.CallsTo(Read<uint32_t>(table_delegate::kEmptyClass)).size(), 2u);
    EXPECT_EQ(State(table_), 0u);
    EXPECT_EQ(State(second), 0u);
}

TEST_F(MessageTables, TheRingWrapsAfterFiftyWhileTheReadCounterCounts) {
    std::vector<uint32_t> got;
    Add(table_, {0, 1, 0, 0}, Handler("", [&](PPCContext&, uint8_t*) { got.push_back(1); }), 0);
    Register(table_);
    // Fifty messages, each pumped at once, bring the read counter to 50 with nothing pending. The
    // next slot is 50 mod 50 = 0, while the counter itself is not reduced and goes on to 51.
    for (uint32_t round = 0; round < 50; ++round) {
        Post(2);
        Pump();
    }
    Post(1, 0, 0);
    EXPECT_EQ(Read<uint32_t>(queue_ + game_messages::kQueueRing + 4), 0u) << "the message lands in slot 0 again";
    EXPECT_EQ(Read<uint32_t>(queue_ + game_messages::kQueueRing), 1u);
    Pump();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(Read<uint32_t>(queue_ + game_messages::kQueueReadCounter), 51u);
}

TEST_F(MessageTables, AFullRingAndAFullTableListRefuseWithAnErrorLine) {
    LogCapture capture;
    for (uint32_t i = 0; i < 51; ++i) Post(100 + i);
    // The table addresses are made up. That is fine only because nothing is pumped in this test,
    // so they are stored but not followed.
    for (uint32_t i = 0; i < 51; ++i) RegisterTable(base(), record_, 0x50000000u + i);
    const std::string err = capture.Text();
    // Of ids 100 to 150 the last one is refused: 50 stay pending, and slot 0 still holds 100.
    EXPECT_EQ(Read<uint32_t>(queue_ + game_messages::kQueuePending), 50u);
    EXPECT_EQ(Read<uint32_t>(queue_ + game_messages::kQueueRing), 100u) << "the oldest message is not overwritten";
    EXPECT_EQ(Read<uint32_t>(record_ + game_messages::kTableCount), 50u);
    EXPECT_EQ(Read<uint32_t>(record_ + game_messages::kRing), 100u) << "the 51st table does not spill into the ring";
    EXPECT_NE(err.find("full"), std::string::npos) << err;
    EXPECT_NE(err.find("not registered"), std::string::npos) << err;
}

TEST_F(MessageTables, CorruptCountsAreBoundedWithAnErrorLine) {
    Add(table_, {0, 1, 0, 0}, Handler("handler"), 0);
    // The count is damaged after the add, since an add would take a table with this count to be
    // full.
    Write<uint32_t>(table_ + message_handlers::kCount, 0x10000u);
    Register(table_);
    // Registering filled pointer 0, so the loop fills 1 to 49 with the same table. All 50 real
    // places are then valid, and any delivery beyond them would show in the handler count.
    for (uint32_t k = 1; k < 50; ++k) Write<uint32_t>(queue_ + 4 * k, table_);
    Write<uint32_t>(record_ + game_messages::kTableCount, 0x7FFFu);
    LogCapture capture;
    // Id 2 is absent, so the search cannot stop early and has to run into its limit.
    EXPECT_EQ(static_cast<int32_t>(Call(&sub_821060A0, table_, KeyAt({0, 2, 0, 0}))), -1);
    Post(1);
    Pump();
    const std::string err = capture.Text();
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "handler"), 50) << "each of the 50 pointers once, no more";
    EXPECT_NE(err.find("claims 65536 entries"), std::string::npos) << err;
    EXPECT_NE(err.find("claims 32767 tables"), std::string::npos) << err;
}

TEST_F(MessageTables, PostAdvancePostsMessageOneIntoTheModesRecord) {
    const uint32_t mode_record = record_;
    // The write slot is taken from the read counter plus the pending count: 48 + 3 = 51, and 51
    // mod 50 = 1. Starting this close to the end makes the post wrap, so a slot number without the
    // modulo would land outside the ring.
    Write<uint32_t>(queue_ + game_messages::kQueueReadCounter, 48);
    Write<uint32_t>(queue_ + game_messages::kQueuePending, 3);
    Call(&sub_82107D80, mode_record);
    EXPECT_EQ(Read<uint32_t>(queue_ + game_messages::kQueuePending), 4u);
    const uint32_t slot = queue_ + game_messages::kQueueRing + 12 * 1;  // (48 + 3) mod 50
    EXPECT_EQ(Read<uint32_t>(slot), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
