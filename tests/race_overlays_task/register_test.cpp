// The module's registration and its rows as the built delivery runs them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/message_tables.h"
#include "support/module_rows.h"
#include "task_fixture.h"

namespace race_overlays_task_test {
namespace {

namespace gc = game_core;
using test_support::kKeepState;
using test_support::kNoHandler;
using test_support::ModuleRow;

// The rows as the module's players expect them, in registration order.
constexpr ModuleRow kRows[] = {
    {0, 0, 0x8215E680u, "OnCreate", 1},
    {1, 3, 0x82106540u, "EmptyDestructor", 3},
    {3, 4, 0x8215E6C0u, "OnSetUp", 2},
    {2, 5, kNoHandler, "Nothing", 5},
    {2, 46, kNoHandler, "Nothing", 5},
    {2, 17, 0x8215DD58u, "SwitchOn", 5},
    {2, 42, 0x8215DE10u, "ResetCars", 6},
    {5, 0, 0x8215E150u, "OnUpdate", kKeepState},
    {5, 17, 0x8215DD58u, "SwitchOn", kKeepState},
    {5, 41, 0x8215DD58u, "SwitchOn", kKeepState},
    {5, 22, 0x8215DD58u, "SwitchOn", kKeepState},
    {5, 23, 0x8215DD58u, "SwitchOn", kKeepState},
    {5, 24, 0x8215DD58u, "SwitchOn", kKeepState},
    {5, 19, 0x8215DD90u, "SwitchOff", kKeepState},
    {5, 34, 0x8215DD90u, "SwitchOff", kKeepState},
    {5, 26, 0x8215DDD0u, "SwitchFirstOnly", kKeepState},
    {5, 28, 0x8215DDD0u, "SwitchFirstOnly", kKeepState},
    {5, 42, 0x8215DE10u, "ResetCars", kKeepState},
    {5, 43, 0x8215DE10u, "ResetCars", kKeepState},
    {5, 47, 0x8215DE10u, "ResetCars", kKeepState},
    {5, 36, 0x8215DD90u, "SwitchOff", kKeepState},
    {5, 29, kNoHandler, "Nothing", 6},
    {5, 31, kNoHandler, "Nothing", 6},
    {5, 58, kNoHandler, "Nothing", 6},
    {6, 0, 0x8215E158u, "OnFrozenUpdate", kKeepState},
    {6, 29, kNoHandler, "Nothing", 5},
    {6, 31, kNoHandler, "Nothing", 5},
    {6, 58, kNoHandler, "Nothing", 5},
    {6, 44, kNoHandler, "Nothing", 7},
    {5, 44, kNoHandler, "Nothing", 7},
    {7, 0, 0x8215E140u, "OnRestart", kKeepState},
    {6, 49, 0x8215E688u, "OnEnd", 8},
    {5, 49, 0x8215E688u, "OnEnd", 8},
};
// Ties the table's length to the module's own row count, so the loops below that run to
// tk::kHandlerRows can index kRows without leaving it.
static_assert(std::size(kRows) == tk::kHandlerRows);

// Reads entry n as plain words. n may equal tk::kHandlerRows, which addresses the entry just past
// the last row.
std::vector<uint32_t> EntryWords(const test_support::GuestImage& image, uint32_t n) {
    std::vector<uint32_t> words;
    const uint32_t entry = kModule + gc::handler_entry::kSize * n;
    for (uint32_t w = 0; w < gc::handler_entry::kSize; w += 4) words.push_back(image.Read<uint32_t>(entry + w));
    return words;
}

// The 48-byte entry a row should leave: the key, the pointer to the entry's
// own delegate, the delegate {class, object, function, 0, 0}, the spare word
// and the next state.
std::vector<uint32_t> ExpectedEntry(uint32_t n, const ModuleRow& row) {
    // The delegate pointer a row should hold is an address inside that same entry, so the expected
    // words depend on the row's position as well as its content.
    const uint32_t entry = kModule + gc::handler_entry::kSize * n;
    // A row without a handler expects the empty class and object 0. Its function word is
    // row.handler unchanged, so kNoHandler has to equal the function word of an empty delegate.
    const bool member = row.handler != kNoHandler;
    return {row.state,
            row.message,
            0,
            0,
            entry + gc::handler_entry::kDelegate,
            member ? gc::table_delegate::kMemberFunctionClass : gc::table_delegate::kEmptyClass,
            member ? kModule : 0,
            row.handler,
            0,
            0,
            0,
            row.next_state};
}

class RegisterTest : public TaskTest {};

// Registration must be repeatable: the second pass has to leave a count of 33, not 66, with the
// same words in the same entries.
TEST_P(RegisterTest, AddsTheThirtyThreeRowsWordForWordAndAgainLeavesThirtyThree) {
    // No row uses or leads to state 9, so reading 0 after the first pass shows that registration
    // itself wrote the state.
    image_.Write<uint32_t>(kModule + tk::kState, 9);
    for (int pass = 0; pass < 2; ++pass) {
        Run(&__imp__sub_8215E6C8, kModule);
        // An ASSERT, so a wrong count stops the test here instead of adding a mismatch for row
        // after row.
        ASSERT_EQ(Word(kModule + tk::kEntryCount), tk::kHandlerRows) << "pass " << pass;
        EXPECT_EQ(State(), 0u);
        for (uint32_t n = 0; n < tk::kHandlerRows; ++n)
            EXPECT_EQ(EntryWords(image_, n), ExpectedEntry(n, kRows[n])) << "row " << n + 1 << ", pass " << pass;
        // The twelve words after row 33 must still be zero, which catches a registration that
        // writes one entry too many.
        EXPECT_EQ(EntryWords(image_, tk::kHandlerRows), std::vector<uint32_t>(12, 0)) << "the entry past the rows";
    }
}

// The module brought to state 2 through its own rows (two cars, split),
// every object's task words set to a pattern, then one row's message in
// the row's state.
class RowTest : public TaskTest {
protected:
    // Safe to call again on the same image: registration puts the state back to 0, which the row
    // for message 0 needs. The three messages then lead 0 to 1, 1 to 3 and 3 to 2. It returns void
    // because ASSERT_EQ may only be used in such a function.
    void SetUpModule() {
        SetCars(2);
        SetSplit(true);
        Run(&__imp__sub_8215E6C8, kModule);
        Deliver(0);
        Deliver(3);
        Deliver(4);
        ASSERT_EQ(State(), 2u);
        // Read from the table on every call, since creation replaces the objects of the previous
        // round.
        objects_ = {SlotWord(0), SlotWord(1)};
        // The handlers write 0 or 1 to these words, so a 7 found later means that the word was not
        // touched.
        for (uint32_t o : objects_)
            for (uint32_t w : {co::kTaskWord820, co::kTaskWord824, co::kResetMark}) image_.Write<uint32_t>(o + w, 7);
        // Drops the events of creation and set-up, so that the counts taken afterwards belong to
        // the one message under test.
        events_.clear();
    }
    // The order here (820, 824, reset mark) is the order of the three-word lists the tests compare
    // with.
    std::vector<uint32_t> TaskWords(uint32_t o) const {
        return {Word(o + co::kTaskWord820), Word(o + co::kTaskWord824), Word(o + co::kResetMark)};
    }
    std::vector<uint32_t> objects_;
};


class EveryRowTest : public RowTest {};

TEST_P(EveryRowTest, EachRowRunsItsHandlerAndMovesToItsState) {
    for (uint32_t number = 1; number <= tk::kHandlerRows; ++number) {
        SCOPED_TRACE(testing::Message() << "row " << number);
        const ModuleRow& row = kRows[number - 1];
        SetUpModule();
        // The state is forced instead of reached by messages, so a row of state 0, 1 or 7 also
        // runs against a table that already holds two set-up cars. The expected counts below rely
        // on that.
        image_.Write<uint32_t>(kModule + tk::kState, row.state);
        Deliver(row.message);
        const std::string handler = row.handler_name;
        // Row 8, {5, 0}, keeps the state and expects 5; row 22, {5, 29}, names a next state and
        // expects 6.
        uint32_t expected_state = row.next_state == kKeepState ? row.state : row.next_state;
        // The row for OnRestart says to keep state 7, but the handler sets the state itself, and
        // that value must survive the delivery.
        if (handler == "OnRestart") expected_state = 1;
        EXPECT_EQ(State(), expected_state);

        const std::vector<uint32_t> untouched = {7, 7, 7};
        for (uint32_t o : objects_) {
            std::vector<uint32_t> words = untouched;
            if (handler == "SwitchOn") words = {1, 1, 7};
            if (handler == "SwitchOff") words = {0, 0, 0};
            if (handler == "SwitchFirstOnly") words = {1, 0, 7};
            if (handler == "ResetCars") words = {7, 7, 1};
            // OnEnd and OnCreate destroy the objects noted in objects_, so their words mean
            // nothing afterwards and are not compared.
            if (handler != "OnEnd" && handler != "OnCreate") { EXPECT_EQ(TaskWords(o), words); }
        }
        const size_t cars = objects_.size();
        EXPECT_EQ(SlotCalls(co::kSlotReset).size(), handler == "ResetCars" ? cars : 0);
        EXPECT_EQ(SlotCalls(co::kSlotUpdate).size(), handler == "OnUpdate" ? cars : 0);
        // OnUpdate both updates and records, while OnFrozenUpdate records without updating; hence
        // the two handlers here and the single one for kSlotUpdate.
        EXPECT_EQ(SlotCalls(co::kSlotRecordSprites).size(),
                  handler == "OnUpdate" || handler == "OnFrozenUpdate" ? cars : 0);
        EXPECT_EQ(SlotCalls(co::kSlotInit).size(), handler == "OnSetUp" ? cars : 0);
        EXPECT_EQ(EventsOf(Kind::kConstruct).size(), handler == "OnCreate" ? cars : 0);
        // OnCreate appears here as well as under kConstruct: run on a filled table, it destroys
        // the two old objects and constructs two new ones.
        EXPECT_EQ(SlotCalls(co::kSlotDestructor).size(), handler == "OnEnd" || handler == "OnCreate" ? cars : 0);
        if (handler == "OnEnd") {
            // Checks the whole table, not just the two slots that held cars.
            for (uint32_t n = 0; n < tk::kSlots; ++n) EXPECT_EQ(SlotWord(n), 0u) << "slot " << n;
        }
    }
}

TEST_P(EveryRowTest, MessagesWithoutARowForTheStateChangeNothing) {
    // Switch and reset messages in state 6, race messages in the states
    // before the start, and message 0 in states 1, 2, 3 and 8.
    const std::pair<uint32_t, uint32_t> kUnhandled[] = {{6, 17}, {6, 19}, {6, 26}, {6, 42}, {1, 4}, {3, 3},
                                                        {2, 0},  {1, 0},  {3, 0},  {8, 0},  {8, 49}, {2, 49}};
    for (auto [state, message] : kUnhandled) {
        SCOPED_TRACE(testing::Message() << "state " << state << ", message " << message);
        SetUpModule();
        image_.Write<uint32_t>(kModule + tk::kState, state);
        Deliver(message);
        // Without a matching row even the state must stay. Message 49, for example, has rows in
        // states 5 and 6, so {2, 49} stays at 2 and {8, 49} at 8.
        EXPECT_EQ(State(), state);
        EXPECT_TRUE(events_.empty());
        for (uint32_t o : objects_) EXPECT_EQ(TaskWords(o), (std::vector<uint32_t>{7, 7, 7}));
    }
}

// A race's whole course: created, set up, started, frozen and back, run,
// restarted through state 7 and set up anew, ended.
TEST_P(EveryRowTest, AScriptedRaceVisitsEveryState) {
    SetCars(3);
    SetSplit(false);
    Run(&__imp__sub_8215E6C8, kModule);
    struct Step {
        uint32_t message;
        uint32_t state_after;
    };
    // Message 0 acts by state: it creates in 0, updates in 5, records in 6, restarts in 7 and
    // finds no row in 8. The second round goes from state 2 straight to 6 through message 42, and
    // the third leaves state 2 by message 46 instead of 5.
    const Step kScript[] = {{0, 1}, {3, 3}, {4, 2}, {5, 5},  {0, 5},  {17, 5}, {29, 6}, {0, 6},  {31, 5},
                            {0, 5}, {58, 6}, {44, 7}, {0, 1}, {3, 3}, {4, 2},  {42, 6}, {58, 5}, {44, 7},
                            {0, 1}, {3, 3}, {4, 2},  {46, 5}, {49, 8}, {0, 8}};
    uint32_t step = 0;
    for (const Step& s : kScript) {
        Deliver(s.message);
        EXPECT_EQ(State(), s.state_after) << "step " << step << ", message " << s.message;
        ++step;
    }
    // The restarts pass from state 7 to 1 without going through OnCreate, so three objects serve
    // all three rounds and the textures are loaded once.
    EXPECT_EQ(EventsOf(Kind::kConstruct).size(), 3u) << "the objects are created once";
    EXPECT_EQ(EventsOf(Kind::kLoad).size(), 1u);
    // Message 4 occurs three times in the script, and 3 x 3 objects gives 9. In the same way
    // message 0 meets state 5 twice and state 6 once, giving 6 updates and 9 recordings.
    EXPECT_EQ(SlotCalls(co::kSlotInit).size(), 9u) << "three set-ups of three objects";
    EXPECT_EQ(SlotCalls(co::kSlotUpdate).size(), 6u) << "two running updates";
    EXPECT_EQ(SlotCalls(co::kSlotRecordSprites).size(), 9u) << "two running updates and one frozen";
    EXPECT_EQ(SlotCalls(co::kSlotDestructor).size(), 3u);
    EXPECT_EQ(EventsOf(Kind::kFree).size(), 3u) << "the objects' pages";
    for (uint32_t n = 0; n < tk::kSlots; ++n) EXPECT_EQ(SlotWord(n), 0u);
}

// A hundred restarts of a seven-car race through state 7: each set-up
// releases every view it made before, so the live views, the pages and the
// objects stay as after the first set-up.
TEST_P(EveryRowTest, AHundredRestartsOfASevenCarRaceLeaveWhatTheFirstSetUpLeft) {
    SetCars(7);
    SetSplit(true);
    Run(&__imp__sub_8215E6C8, kModule);
    // Takes the module through states 1, 3, 2 and 5, so the figures noted next are those of a
    // running race.
    for (uint32_t id : {0u, 3u, 4u, 5u}) Deliver(id);
    // Counts over the entire event list, so events_ must not be cleared in this test.
    const auto live_views = [this] {
        return EventsOf(Kind::kMakeView).size() - EventsOf(Kind::kReleaseView).size();
    };
    const size_t views = live_views();
    // The full list is kept, addresses included, so a later allocation shows up even if its page
    // were given back.
    const std::vector<Event> allocs = EventsOf(Kind::kAlloc);
    std::vector<uint32_t> slots;
    for (uint32_t n = 0; n < tk::kSlots; ++n) slots.push_back(SlotWord(n));
    // One restart is 44 to state 7, 0 to 1, 3 to 3, 4 to 2 and 5 to 5, so it ends where the next
    // one begins.
    for (int restart = 0; restart < 100; ++restart)
        for (uint32_t id : {44u, 0u, 3u, 4u, 5u}) Deliver(id);
    EXPECT_EQ(State(), 5u);
    EXPECT_EQ(live_views(), views);
    EXPECT_EQ(EventsOf(Kind::kAlloc), allocs) << "no page taken after the first set-up";
    EXPECT_TRUE(EventsOf(Kind::kFree).empty());
    for (uint32_t n = 0; n < tk::kSlots; ++n) EXPECT_EQ(SlotWord(n), slots[n]) << "slot " << n;
    // One set-up before the loop and one hundred in it, with seven objects initialised in each.
    EXPECT_EQ(SlotCalls(co::kSlotInit).size(), 7u * 101u);
}

// The TEST_P bodies run only through an instantiation; each one here runs once per constant set.
INSTANTIATE_TEST_SUITE_P(BothSets, RegisterTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, EveryRowTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace race_overlays_task_test
