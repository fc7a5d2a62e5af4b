// The constructor: the cars' words and blocks, the records' creation, and
// the handler table by race mode as the built delivery runs it.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/message_tables.h"
#include "task_fixture.h"

namespace car_audio_task_test {
namespace {

namespace gc = game_core;

// The handler table as the race's designers wrote it: state, message,
// handler, next state (0 keeps it), and the race modes registering the row
// ("" for every mode).
struct ExpectedRow {
    // A handler of 0 marks a row that only changes the state, such as message 49 taking state 38
    // to 37.
    uint32_t state, message, handler, next;
    const char* modes;
};
// The order is part of what is checked, since the rows of a mode are compared with the registered
// entries one after another. Of the 45 rows, 32 apply to all modes; mode 1 adds 11 and modes 2, 4
// and 6 add 4 each.
constexpr ExpectedRow kTable[] = {
    {1, 4, 0x82176618u, 38, ""},        {38, 0, 0x821767A8u, 0, ""},        {38, 29, 0x82175AE8u, 24, ""},
    {38, 31, 0x82175C00u, 24, ""},      {38, 49, 0, 37, ""},                {38, 44, 0x82175CA0u, 32, ""},
    {38, 14, 0x821770C0u, 10, "1"},     {38, 26, 0x82176968u, 23, "1"},     {23, 0, 0x821769D0u, 0, "1"},
    {23, 34, 0x82176BA0u, 30, "1"},     {23, 36, 0x82176BA0u, 30, "1"},     {23, 19, 0x82176BA0u, 38, "1"},
    {23, 29, 0x82175AE8u, 25, "1"},     {23, 31, 0x82175C00u, 25, "1"},     {23, 58, 0x82175C00u, 25, "1"},
    {38, 36, 0x82176BA0u, 30, "246"},   {38, 34, 0x82176BA0u, 30, "246"},   {30, 0, 0x82176C10u, 0, ""},
    {30, 40, 0x82176E60u, 38, ""},      {30, 49, 0, 37, ""},                {30, 44, 0x82175CA0u, 32, ""},
    {30, 42, 0x82176EC8u, 17, ""},      {30, 31, 0x82175C00u, 0, ""},       {37, 0, 0x82175A40u, 0, ""},
    {37, 50, 0x821772D8u, 35, ""},      {24, 0, 0x82106540u, 0, ""},        {24, 29, 0x82175B80u, 38, ""},
    {24, 32, 0x82175C58u, 38, ""},      {24, 44, 0x82175CA0u, 32, ""},      {24, 49, 0, 37, ""},
    {24, 14, 0x821770C0u, 10, ""},      {25, 0, 0x82106540u, 0, ""},        {25, 29, 0x82175B80u, 23, ""},
    {25, 32, 0x82175C58u, 23, ""},      {25, 58, 0x82175C58u, 23, ""},      {25, 44, 0x82175CA0u, 32, ""},
    {25, 49, 0, 37, ""},                {25, 14, 0x821770C0u, 10, ""},      {32, 4, 0x82175CF8u, 38, ""},
    {17, 0, 0x82176F28u, 0, "1246"},    {17, 26, 0x82175D20u, 38, "1246"},  {10, 0, 0x82177130u, 0, ""},
    {10, 10, 0x82175D48u, 23, ""},      {10, 31, 0x82175C00u, 0, ""},       {10, 32, 0x82175C58u, 0, ""},
};

// The bound on mode comes before the digit is formed. Without it 0x80000001 would be cut down to
// the character '1' when cast and would match the rows of race mode 1.
bool InMode(const ExpectedRow& row, uint32_t mode) {
    const std::string modes = row.modes;
    return modes.empty() || (mode < 10 && modes.find(static_cast<char>('0' + mode)) != std::string::npos);
}
// Two rows change their next state with the mode: message 4 in state 1 leads to 24 instead of 38
// in mode 5, and message 26 in state 17 leads to 23 instead of 38 in mode 1.
uint32_t NextIn(const ExpectedRow& row, uint32_t mode) {
    if (row.state == 1 && row.message == 4 && mode == 5) return 24;
    if (row.state == 17 && row.message == 26 && mode == 1) return 23;
    return row.next;
}

class RegisterTest : public TaskTest {};


// Builds the expected words of each entry from the table and compares them with guest memory. The
// last mode, 0x80000001, checks that the whole word is compared and not just its low bits.
TEST_P(RegisterTest, EachRaceModeRegistersItsRowsWordForWordInTableOrder) {
    const struct {
        uint32_t mode, count;
    } kModes[] = {{0, 32}, {1, 43}, {2, 36}, {3, 32}, {4, 36}, {5, 32}, {6, 36}, {7, 32}, {0x80000001u, 32}};
    for (const auto& [mode, count] : kModes) {
        SCOPED_TRACE(testing::Message() << "race mode " << mode);
        // Wipes the handler block between modes, so that entries of a longer table, such as the 43
        // of mode 1, can't pass for those of the next one.
        for (uint32_t w = 0; w < gc::message_handlers::kSize; w += 4) SetWord(kModule + w, 0);
        SetRaceMode(mode);
        Run(&__imp__sub_82177378, kModule);
        EXPECT_EQ(Word(kModule + ca::kRaceMode), mode);
        EXPECT_EQ(State(), 1u);
        ASSERT_EQ(Word(kModule + ca::kEntryCount), count);
        uint32_t n = 0;
        for (const ExpectedRow& row : kTable) {
            if (!InMode(row, mode)) continue;
            // Entries are packed: n moves on only for rows the mode registers, so a skipped row
            // leaves no gap.
            const uint32_t entry = kModule + gc::handler_entry::kSize * n;
            const bool member = row.handler != 0;
            // Twelve words per entry. The fifth is the address of the delegate inside the entry
            // itself, so it differs from entry to entry. Rows without a handler get the empty
            // delegate class and 0 for the module.
            const std::vector<uint32_t> expected = {
                row.state, row.message, 0, 0, entry + gc::handler_entry::kDelegate,
                member ? gc::table_delegate::kMemberFunctionClass : gc::table_delegate::kEmptyClass,
                member ? kModule : 0, row.handler, 0, 0, 0, NextIn(row, mode)};
            std::vector<uint32_t> words;
            for (uint32_t w = 0; w < gc::handler_entry::kSize; w += 4) words.push_back(Word(entry + w));
            EXPECT_EQ(words, expected) << "entry " << n;
            ++n;
        }
    }
}

TEST_P(RegisterTest, SetsEveryCarsWordsAndClearsBothBlocksSecondFirst) {
    for (uint32_t i = 0; i < 7; ++i) {
        // Values the constructor must replace: the 5s become 0 and the context 99 becomes the
        // car's own number.
        SetWord(ca::g::Word(ca::g::kLoaded, i), 5);
        SetWord(ca::g::Word(ca::g::kRestart, i), 5);
        image_.Write<uint8_t>(ca::g::kLoadCounts + i, 5);
        SetWord(ca::g::Word(ca::g::kContexts, i), 99);
    }
    SetRaceMode(2);
    Run(&__imp__sub_82177378, kModule);
    std::vector<Event> expected;
    for (uint32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(testing::Message() << "car " << i);
        EXPECT_EQ(Word(ca::g::Word(ca::g::kLoaded, i)), 0u);
        EXPECT_EQ(Word(ca::g::Word(ca::g::kRestart, i)), 0u);
        EXPECT_EQ(image_.Read<uint8_t>(ca::g::kLoadCounts + i), 0u);
        EXPECT_EQ(Word(ca::g::Word(ca::g::kContexts, i)), i);
        const uint32_t a = Word(ca::g::Word(ca::g::kLayer0Blocks, i));
        const uint32_t b = Word(ca::g::Word(ca::g::kLayer1Blocks, i));
        EXPECT_NE(a, 0u);
        EXPECT_NE(b, 0u);
        // Both blocks of a car are obtained before either is cleared, layer 0 (438400 bytes)
        // first. The clearing then goes the other way round, layer 1 before layer 0, and the next
        // car follows only after that.
        expected.push_back({"alloc", 438400, 0xFFFFFFFFu, 2048, 4});
        expected.push_back({"alloc", 381648, 0xFFFFFFFFu, 2048, 4});
        expected.push_back({"memset", b, 0, 381648});
        expected.push_back({"memset", a, 0, 438400});
    }
    expected.push_back({"Create"});
    std::vector<Event> seen;
    // Other recorded calls are left out, so the comparison fixes the order among these three kinds
    // only.
    for (const Event& e : events_)
        if (e.what == "alloc" || e.what == "memset" || e.what == "Create") seen.push_back(e);
    EXPECT_EQ(seen, expected);
}

// A car whose block comes back 0 stays unbound, no memory at 0 is cleared,
// and the other cars are set up as ever.
TEST_P(RegisterTest, AFailedBlockLeavesOnlyThatCarUnboundAndClearsNothingAtZero) {
    // The size picks the layer and the car picks which of the seven requests of that size fails,
    // covering the first, a middle and the last car.
    const struct {
        uint32_t size, car;
    } kCases[] = {{438400, 0}, {381648, 3}, {438400, 6}};
    for (const auto& [size, car] : kCases) {
        SCOPED_TRACE(testing::Message() << "size " << size << ", car " << car);
        events_.clear();
        // Set back with the events, so that the refused car is counted from 0 again in each case.
        pairs_ = 0;
        refused_sizes_ = {size};
        refuse_car_ = car;
        for (uint32_t w = 0; w < gc::message_handlers::kSize; w += 4) SetWord(kModule + w, 0);
        SetRaceMode(1);
        Run(&__imp__sub_82177378, kModule);
        for (const Event& e : EventsOf("memset")) EXPECT_NE(e.r3, 0u);
        // Seven cars with two blocks make fourteen clears; the failed block takes away one, while
        // the same car's other block is still cleared.
        EXPECT_EQ(EventsOf("memset").size(), 13u);
        for (uint32_t i = 0; i < 7; ++i) {
            const bool failed = i == car;
            const uint32_t words = size == 438400 ? ca::g::kLayer0Blocks : ca::g::kLayer1Blocks;
            // Checked both ways: the refused car's word must be 0 and the other six must not be.
            EXPECT_EQ(Word(ca::g::Word(words, i)) == 0, failed) << "car " << i;
            EXPECT_EQ(Word(ca::g::Word(ca::g::kLoaded, i)), 0u);
        }
        EXPECT_EQ(Word(kModule + ca::kEntryCount), 43u);
        EXPECT_EQ(EventsOf("Create").size(), 1u);
    }
}

// Every row of race mode 1's and of race mode 2's table reached through the
// delivery: the handler the row names runs with the module, and the state
// is the row's next state; messages with no row change nothing.
TEST_P(RegisterTest, EveryRowReachesItsHandlerAndItsNextState) {
    // Several rows share a handler, 0x82175C00 for one, so the set makes sure each address is
    // recorded once.
    std::set<uint32_t> handlers;
    for (const ExpectedRow& row : kTable) {
        if (row.handler != 0 && handlers.insert(row.handler).second) Record(row.handler, "handler");
    }
    // Modes 1 and 2 cover the rows limited to certain modes, and mode 5 the different next state
    // of message 4.
    for (const uint32_t mode : {1u, 2u, 5u}) {
        SCOPED_TRACE(testing::Message() << "race mode " << mode);
        for (uint32_t w = 0; w < gc::message_handlers::kSize; w += 4) SetWord(kModule + w, 0);
        SetRaceMode(mode);
        Run(&__imp__sub_82177378, kModule);
        for (const ExpectedRow& row : kTable) {
            SCOPED_TRACE(testing::Message() << "state " << row.state << ", message " << row.message);
            events_.clear();
            // The state is written directly, so each row is tried by itself and does not depend on
            // where the row before it led.
            SetWord(kModule + ca::kState, row.state);
            Deliver(row.message);
            // A row of another mode must behave as if it did not exist: in mode 2, message 26 in
            // state 38 runs nothing and stays in 38.
            if (!InMode(row, mode)) {
                EXPECT_EQ(State(), row.state);
                EXPECT_TRUE(EventsOf("handler").empty());
                continue;
            }
            const uint32_t next = NextIn(row, mode);
            EXPECT_EQ(State(), next == 0 ? row.state : next);
            const std::vector<Event> ran = EventsOf("handler");
            ASSERT_EQ(ran.size(), row.handler != 0 ? 1u : 0u);
            if (row.handler != 0) {
                EXPECT_EQ(ran[0].r3, kModule);
            }
        }
        // Pairs with no row in any mode. State 35 has no rows at all, while 24 has several but
        // none for message 31.
        const std::pair<uint32_t, uint32_t> kUnhandled[] = {{1, 0}, {1, 50}, {38, 50}, {35, 0}, {35, 4}, {24, 31}};
        for (auto [state, message] : kUnhandled) {
            events_.clear();
            SetWord(kModule + ca::kState, state);
            Deliver(message);
            EXPECT_EQ(State(), state) << "state " << state << ", message " << message;
            EXPECT_TRUE(EventsOf("handler").empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, RegisterTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace car_audio_task_test
