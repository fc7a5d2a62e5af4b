// The save and load screen's module driven as the building modes drive it:
// one of the five constructors on a module block, update and draw delivered
// each tick through the game core's pump, and recording fakes for the
// allocations, the UI movies and the dialog's opening, tick and draw.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/saves.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/screen_driver.h"
#include "support/title_end_catcher.h"

// Declared outside the anonymous namespace, so the call in the test below reaches the function
// linked in from elsewhere and not a new one local to this file.
PPC_FUNC(sub_821A2338);  // SaveLoadScreen::ReturnToIdle

namespace {

namespace sl = save_load_screen;
namespace st = save_load_screen::step;
namespace pr = save_load_screen::params;
using test_support::HandlerRow;
using test_support::ScreenDriver;

constexpr uint32_t kModule = test_support::kScratch + 0x10000;
// The module block, the handler record and the handed-out blocks lie in separate parts of the
// scratch area, so a pattern or guard written for one does not disturb the others.
constexpr uint32_t kRecord = test_support::kScratch + 0x8000;
constexpr uint32_t kBlocks = test_support::kScratch + 0x40000;  // where VirtualAlloc hands out
constexpr uint32_t kMovieWord = test_support::kScratch + 0x100;  // Find's answer: holds the movie
constexpr uint32_t kMovie = test_support::kScratch + 0x200;
constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

// A second reading of the five handler tables, written out row by row.
struct Constructor {
    const char* name;
    uint32_t address;
    std::vector<HandlerRow> rows;  // object filled in by the test
};

// Handlers are compared whole, so the object column must be the module block given to the driver.
// A next of 0 does not send the module to state 0: the abort row has it and the state stays 5, and
// creation has it yet ends in 1 or 9.
HandlerRow Row(uint32_t state, uint32_t message, uint32_t handler, uint32_t next) {
    return {state, message, 0, 0, handler, kModule, next};
}

// Builds the rows in registration order, which the comparison checks too: eight shared rows, then
// the mode's own commands in state 9, then the three rows for message 4. Only the abort message
// and the commands differ between constructors. No row is for state 6, which is why a released
// screen ignores everything.
std::vector<HandlerRow> Table(uint32_t abort, std::vector<std::pair<uint32_t, uint32_t>> commands) {
    std::vector<HandlerRow> rows = {
        Row(0, 1, 0x821A2608u, 0), Row(1, 1, 0x821A1D10u, 2), Row(2, 1, 0x821A26F0u, 0),
        Row(4, 1, 0x821A6608u, 5), Row(5, 1, 0x821A6AF0u, 0), Row(5, 0, 0x821A64A0u, 0),
        Row(5, abort, 0x821A1D20u, 0), Row(8, 3, 0x82106540u, 0),
    };
    for (auto [message, handler] : commands) rows.push_back(Row(9, message, handler, 0));
    rows.push_back(Row(5, 4, 0x821A4C58u, 0));
    rows.push_back(Row(9, 4, 0x821A4C58u, 0));
    rows.push_back(Row(7, 4, 0x821A1CA0u, 6));
    return rows;
}

// Handlers are shared between modes under different message numbers. Main's 46 and Title's 13 both
// reach 0x821A2790, so both must store code 1. Mode9's commands are listed as 8, 7, 9, 10 because
// that is their registration order; sorting them would break the comparison.
const std::vector<Constructor>& Constructors() {
    static const std::vector<Constructor> all = {
        {"Main", 0x821A6E18u, Table(48, {{43, 0x821A2760u}, {46, 0x821A2790u}})},
        {"Title", 0x821A7470u, Table(17, {{13, 0x821A2790u}, {15, 0x821A28B0u}})},
        {"Mode9", 0x821A7AC8u, Table(15, {{8, 0x821A27F0u}, {7, 0x821A2820u}, {9, 0x821A2880u}, {10, 0x821A2850u}})},
        {"Mode4", 0x821A8210u, Table(32, {{29, 0x821A2760u}})},
        {"Mode5", 0x821A87F0u, Table(30, {{29, 0x821A27C0u}})},
    };
    return all;
}

// The code each command handler stores, read independently of the records
// header.
uint32_t CodeOf(uint32_t handler) {
    switch (handler) {
    case 0x821A2760u: return 0;
    case 0x821A2790u: return 1;
    case 0x821A2820u: return 2;
    case 0x821A27F0u: return 3;
    case 0x821A2850u: return 4;
    case 0x821A2880u: return 5;
    case 0x821A27C0u: return 6;
    case 0x821A28B0u: return 7;
    }
    // An address missing from the switch fails the test here, and 99 matches none of the codes 0
    // to 7, so the caller's comparison fails as well.
    ADD_FAILURE() << "no command handler " << std::hex << handler;
    return 99;
}

class ScreenWorld : public testing::Test {
protected:
    // Replaces everything the module calls outside itself with recorders, so a test can check both
    // the order of calls and their arguments. The flow's opening, tick and draw only leave an
    // event: they change no record, so state changes seen here come from the module's own
    // handlers.
    void SetUp() override {
        driver_.Record(sl::fn::kVirtualAlloc, "alloc", "VirtualAlloc", [this](PPCContext& ctx, uint8_t*) {
            const uint32_t size = static_cast<uint32_t>(ctx.r4);
            // The size in r4 tells the three records apart, since each has a different one: 28, 72
            // and 68. The default refuse_size_ of 0 matches none of them, so nothing is refused
            // unless a test asks for it.
            if (size == refuse_size_) {
                ctx.r3 = 0;
                return;
            }
            uint32_t at = next_block_;
            // A size listed in placed_ gets its fixed address and does not advance next_block_.
            // Other blocks are 0x100 apart, more than the largest record of 72 bytes, so they
            // never overlap.
            if (auto it = placed_.find(size); it != placed_.end()) at = it->second;
            else next_block_ += 0x100;
            ctx.r3 = at;
        });
        driver_.Record(sl::fn::kVirtualFree, "free", "VirtualFree", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        driver_.Record(sl::fn::kMoviesLoad, "movie", "Load");
        // Answers by the driver's tick number, so a test chooses the tick on which the wait in
        // state 2 ends. With the default of 0 the first question is already answered with 1.
        driver_.Record(sl::fn::kMoviesIsLoaded, "movie", "IsLoaded", [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = driver_.tick() >= loaded_from_tick_ ? 1 : 0;
        });
        driver_.Record(sl::fn::kMoviesFind, "movie", "Find", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kMovieWord; });
        driver_.Record(sl::fn::kMoviesUnload, "movie", "Unload");
        driver_.Record(sl::fn::kMovieStopAll, "movie", "StopAll");
        driver_.Record(sl::fn::kFreeItems, "list", "FreeItems");
        driver_.Record(sl::fn::kOpen, "flow", "Open");
        driver_.Record(sl::fn::kTick, "flow", "Tick");
        driver_.Record(sl::fn::kDraw, "flow", "Draw");
        // Find answers with the address of a word that holds the movie, not with the movie itself.
        // The leave has to read through it, which the check on StopAll's argument relies on.
        image_.Write<uint32_t>(kMovieWord, kMovie);
        // Mode 2 is one in which the leave posts message 4 itself, so tests that keep this value
        // see the whole release from one delivered message.
        image_.Write<uint32_t>(sl::kGameModeWord, 2);
        // The creation tick stores the record addresses in these words and the release sets them
        // back to 0.
        for (uint32_t s : {sl::statics::kStep, sl::statics::kList, sl::statics::kParams}) image_.Write<uint32_t>(s, 0);
    }

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t State() const { return Word(kModule + sl::module::kState); }
    // Goes through the static on each call, so it finds the record wherever the allocation put it.
    // Use it only between creation and release: with the static at 0 it would read guest memory at
    // the bare offset.
    uint32_t Params(uint32_t offset) const { return Word(Word(sl::statics::kParams) + offset); }
    uint32_t Step(uint32_t offset) const { return Word(Word(sl::statics::kStep) + offset); }

    // Builds with a constructor, sets the preload word, runs the creation tick.
    void Build(uint32_t constructor, uint32_t preload) {
        driver_.Construct(constructor);
        image_.Write<uint32_t>(kModule + sl::module::kPreload, preload);
        driver_.Tick();
    }

    // Returns the names since the start of the test, not since the last call, so expected lists
    // grow from one check to the next.
    std::vector<std::string> Names(const std::string& kind) const {
        std::vector<std::string> names;
        for (const auto& e : driver_.EventsOf(kind)) names.push_back(e.name);
        return names;
    }

    // The order of these members matters: driver_ is built from image_ and fakes_, and fakes_ from
    // image_, and C++ initialises members in the order they are declared.
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    ScreenDriver driver_{image_, fakes_, kModule, sl::module::kSize, kRecord};
    uint32_t next_block_ = kBlocks;
    uint32_t refuse_size_ = 0;
    uint32_t loaded_from_tick_ = 0;
    std::map<uint32_t, uint32_t> placed_;  // size -> address for that record
};

TEST_F(ScreenWorld, EachConstructorRegistersItsTableInOrder) {
    for (const Constructor& c : Constructors()) {
        SCOPED_TRACE(c.name);
        driver_.Construct(c.address);
        EXPECT_EQ(driver_.Handlers(), c.rows);
    }
}

class CreateCases : public ScreenWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(CreateCases, CreateSetsTheRecordsFirstWords) {
    const uint32_t preload = GetParam();
    // Fills the blocks with a pattern first, so a word that creation leaves alone still shows
    // 0xA5A5A5A5. Without it, an unwritten word could not be told from one set to 0.
    for (uint32_t a = kBlocks; a < kBlocks + 0x400; a += 4) image_.Write<uint32_t>(a, 0xA5A5A5A5u);
    Build(0x821A6E18u, preload);
    EXPECT_EQ(State(), preload ? 1u : 9u);
    EXPECT_EQ(Word(kModule + sl::module::kMovieLoaded), 0u);
    // The addresses show the allocation order: step record first, then list, then params, each
    // 0x100 after the one before.
    EXPECT_EQ(Word(sl::statics::kStep), kBlocks);
    EXPECT_EQ(Word(sl::statics::kList), kBlocks + 0x100);
    EXPECT_EQ(Word(sl::statics::kParams), kBlocks + 0x200);
    // The step record: +16 is not written.
    const std::array<uint32_t, 7> step = {0, 0, 0, kMinusOne, 0xA5A5A5A5u, kMinusOne, 0};
    for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(Step(4 * k), step[k]) << "step +" << 4 * k;
    // The list record's words +60 and +68 are cleared, while +64 between them keeps the pattern.
    EXPECT_EQ(Word(kBlocks + 0x100 + 68), 0u);
    EXPECT_EQ(Word(kBlocks + 0x100 + 60), 0u);
    EXPECT_EQ(Word(kBlocks + 0x100 + 64), 0xA5A5A5A5u);
    for (uint32_t k = 0; k < 17; ++k) {
        const uint32_t offset = 4 * k;
        // Of the 17 params words only four are written: +0, +56 and +60 become 0, and +32, the
        // pending state, becomes 21, the value for none. The abort word at +28 is not among them,
        // so a test that reads it must set it first.
        const uint32_t expected = offset == 0 || offset == 56 || offset == 60 ? 0u
                                  : offset == 32                          ? 21u
                                                                          : 0xA5A5A5A5u;
        EXPECT_EQ(Params(offset), expected) << "params +" << offset;
    }
    const auto allocs = driver_.EventsOf("alloc");
    ASSERT_EQ(allocs.size(), 3u);
    const std::array<uint32_t, 3> sizes = {28, 72, 68};
    for (uint32_t k = 0; k < 3; ++k) {
        // r3 to r6 carry VirtualAlloc's arguments in order: address, size, type and protection. An
        // address of 0 leaves the placement to the allocator.
        EXPECT_EQ(allocs[k].r3, 0u);
        EXPECT_EQ(allocs[k].r4, sizes[k]);
        EXPECT_EQ(allocs[k].r5, 0x1000u);
        EXPECT_EQ(allocs[k].r6, 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(Preload, CreateCases, testing::Values(0u, 1u));

TEST_F(ScreenWorld, ARefusedBlockEndsTheProgram) {
    // In allocation order, so the refusal hits the first, the second and then the third request.
    // In the later rounds the earlier blocks were granted, and the program must still end.
    for (uint32_t size : {28u, 72u, 68u}) {
        SCOPED_TRACE(size);
        refuse_size_ = size;
        test_support::TitleEndCatcher catcher;
        driver_.Construct(0x821A6E18u);
        image_.Write<uint32_t>(kModule + sl::module::kPreload, 1);
        // The end of the program arrives as an exception out of Tick. Reaching the line after Tick
        // means creation carried on with a null block.
        try {
            driver_.Tick();
            ADD_FAILURE() << "the program went on";
        } catch (const test_support::TitleEnded& ended) {
            EXPECT_EQ(ended.exit_code, 1);
        }
    }
}

// The module's state after each tick, preloaded: 0 -> 1 (create) -> 2 (load)
// -> waits while the movie is not loaded -> 9; then a command opens.
TEST_F(ScreenWorld, APreloadedScreenLoadsTheMovieAndIdles) {
    // Tick 0 creates and tick 1 starts the load. The movie is asked for on ticks 2 and 3 without
    // success and on tick 4 with it, which gives 1, 2, 2, 2, 9, 9.
    loaded_from_tick_ = 4;
    driver_.Construct(0x821A6E18u);
    image_.Write<uint32_t>(kModule + sl::module::kPreload, 1);
    std::vector<uint32_t> states;
    for (int k = 0; k < 6; ++k) {
        driver_.Tick();
        states.push_back(State());
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{1, 2, 2, 2, 9, 9}));
    EXPECT_EQ(Word(kModule + sl::module::kMovieLoaded), 1u);
    const auto loads = driver_.EventsOf("movie");
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads[0].name, "Load");
    EXPECT_EQ(loads[0].r3, 44u);
    EXPECT_EQ(loads[0].r4, 22588u);
    // A command while the movie is loaded: state 4 at once, the opening in
    // the next tick's update, then the flow's tick and draw.
    driver_.Deliver(43);
    EXPECT_EQ(State(), 4u);
    EXPECT_EQ(Params(pr::kCommand), 0u);
    EXPECT_TRUE(driver_.EventsOf("flow").empty());
    driver_.Tick();
    EXPECT_EQ(State(), 5u);
    // Update comes before draw within a tick. The update opens the flow and moves to state 5, so
    // the draw of the same tick already reaches the flow, while its first Tick waits for the next
    // update.
    EXPECT_EQ(Names("flow"), (std::vector<std::string>{"Open", "Draw"}));
    driver_.Tick();
    EXPECT_EQ(Names("flow"), (std::vector<std::string>{"Open", "Draw", "Tick", "Draw"}));
}

// Not preloaded: 0 -> 9 at once; a command loads the movie first and opens
// when it is there.
TEST_F(ScreenWorld, ACommandBeforeTheMovieLoadsItThenOpens) {
    // Build uses tick 0, so the four ticks below are 1 to 4: the load starts on 1, the wait fails
    // on 2 and succeeds on 3, and the flow opens on 4. With a command waiting, the end of the load
    // leads to state 4 and not to 9.
    loaded_from_tick_ = 3;
    Build(0x821A7470u, 0);
    EXPECT_EQ(State(), 9u);
    driver_.Deliver(13);
    EXPECT_EQ(State(), 1u);
    EXPECT_EQ(Params(pr::kCommand), 1u);
    std::vector<uint32_t> states;
    for (int k = 0; k < 4; ++k) {
        driver_.Tick();
        states.push_back(State());
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{2, 2, 4, 5}));
    EXPECT_EQ(Names("flow"), (std::vector<std::string>{"Open", "Draw"}));
}

// Every constructor's commands store their codes; in states other than 9
// the command messages do nothing.
TEST_F(ScreenWorld, EachCommandMessageStoresItsCode) {
    loaded_from_tick_ = 0;
    for (const Constructor& c : Constructors()) {
        for (const HandlerRow& row : c.rows) {
            // Keeps only the command rows. Message 4 is also registered in state 9, but it is the
            // leave and stores no code.
            if (row.state != 9 || row.message == 4) continue;
            SCOPED_TRACE(std::string(c.name) + " message " + std::to_string(row.message));
            // Each row gets a newly built module, because the command before it left the last one
            // in state 4. With the movie loaded from tick 0, Build and two more ticks pass through
            // states 1 and 2 to 9.
            Build(c.address, 1);
            driver_.Ticks(2);
            ASSERT_EQ(State(), 9u);
            // 0xEE is not a command code, so the store is visible even when the code is 0, and the
            // same value shows below that nothing was stored.
            image_.Write<uint32_t>(Word(sl::statics::kParams) + pr::kCommand, 0xEEu);
            driver_.Deliver(row.message);
            EXPECT_EQ(Params(pr::kCommand), CodeOf(row.handler));
            EXPECT_EQ(State(), 4u);
            // In state 4 the same message is not taken.
            image_.Write<uint32_t>(Word(sl::statics::kParams) + pr::kCommand, 0xEEu);
            driver_.Deliver(row.message);
            EXPECT_EQ(Params(pr::kCommand), 0xEEu);
        }
    }
}

// The abort message sets +28 only while a flow runs; a second one changes
// nothing.
TEST_F(ScreenWorld, TheAbortIsTakenOnlyWhileAFlowRuns) {
    Build(0x821A87F0u, 1);
    driver_.Ticks(2);
    ASSERT_EQ(State(), 9u);
    // Creation does not write the abort word, so it needs a known value before the test can show
    // that message 30 leaves it alone in state 9.
    image_.Write<uint32_t>(Word(sl::statics::kParams) + pr::kAbort, 0);
    driver_.Deliver(30);
    EXPECT_EQ(Params(pr::kAbort), 0u);
    driver_.Deliver(29);
    driver_.Tick();
    ASSERT_EQ(State(), 5u);
    // Message 32 is the abort in Mode4's table. This module was built with Mode5's, which has no
    // row for it, so it must pass without effect even in state 5.
    driver_.Deliver(32);  // another mode's abort
    EXPECT_EQ(Params(pr::kAbort), 0u);
    driver_.Deliver(30);
    EXPECT_EQ(Params(pr::kAbort), 1u);
    driver_.Deliver(30);
    EXPECT_EQ(Params(pr::kAbort), 1u);
    EXPECT_EQ(State(), 5u);
}

// The leave by game mode and by state: the movie stopped and unloaded; in
// the front end's modes the leave posts message 4 and the release follows in
// the same delivery; in the others the screen waits in state 7 until the
// mode sends message 4 again.
struct LeaveCase {
    uint32_t game_mode;
    bool running;  // leave in state 5, else in 9
    // True when the leave itself posts message 4, so one delivery both unloads and releases.
    bool posts;
};

std::ostream& operator<<(std::ostream& os, const LeaveCase& c) {
    return os << "mode " << c.game_mode << (c.running ? " running" : " idle");
}

class LeaveCases : public ScreenWorld, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveCases, TheLeaveUnloadsAndReleases) {
    const LeaveCase c = GetParam();
    // Replaces the mode set in SetUp, and must be in place before the leave is delivered.
    image_.Write<uint32_t>(sl::kGameModeWord, c.game_mode);
    Build(0x821A6E18u, 1);
    driver_.Ticks(2);
    ASSERT_EQ(State(), 9u);
    if (c.running) {
        driver_.Deliver(46);
        driver_.Tick();
        ASSERT_EQ(State(), 5u);
    }
    // Read now because the release clears the statics, and the addresses are needed afterwards to
    // check what was freed.
    const uint32_t step = Word(sl::statics::kStep), list = Word(sl::statics::kList),
                   params = Word(sl::statics::kParams);
    const size_t before = driver_.Events().size();
    // Delivering a message from the test leaves no message event. A message:4 among the calls was
    // therefore posted by the module.
    driver_.Deliver(4);
    std::vector<std::string> calls;
    for (size_t k = before; k < driver_.Events().size(); ++k) {
        const auto& e = driver_.Events()[k];
        calls.push_back(e.kind + ":" + e.name + (e.kind == "message" ? std::to_string(e.r3) : ""));
    }
    const std::vector<std::string> leave = {"movie:Find", "movie:StopAll", "movie:Unload"};
    std::vector<std::string> expected = leave;
    if (c.posts) {
        expected.push_back("message:4");
        // The list's items are freed before the blocks, since the list record that leads to them
        // is one of the three blocks given back.
        for (const char* s : {"list:FreeItems", "free:VirtualFree", "free:VirtualFree", "free:VirtualFree"})
            expected.push_back(s);
    }
    EXPECT_EQ(calls, expected);
    const auto stops = driver_.EventsOf("movie");
    for (const auto& e : stops) {
        if (e.name == "StopAll") {
            EXPECT_EQ(e.r3, kMovie);
        }
        if (e.name == "Unload") {
            EXPECT_EQ(e.r3, 44u);
        }
    }
    // Ticks alone must not release the screen, as state 7 has a row for message 4 only. The second
    // delivery runs the release and moves to state 6.
    if (!c.posts) {
        EXPECT_EQ(State(), 7u);
        driver_.Ticks(3);
        EXPECT_EQ(State(), 7u);
        driver_.Deliver(4);
    }
    EXPECT_EQ(State(), 6u);
    EXPECT_EQ(Word(sl::statics::kStep), 0u);
    EXPECT_EQ(Word(sl::statics::kList), 0u);
    EXPECT_EQ(Word(sl::statics::kParams), 0u);
    const auto frees = driver_.EventsOf("free");
    ASSERT_EQ(frees.size(), 3u);
    // The records are freed in the order they were allocated: step, list, params.
    const std::array<uint32_t, 3> freed = {step, list, params};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(frees[k].r3, freed[k]);
        EXPECT_EQ(frees[k].r4, 0u);
        EXPECT_EQ(frees[k].r5, 0x8000u);
    }
    EXPECT_EQ(driver_.EventsOf("list").at(0).r3, list);
    // Released: further ticks and leaves do nothing.
    const size_t after = driver_.Events().size();
    driver_.Ticks(2);
    driver_.Deliver(4);
    EXPECT_EQ(driver_.Events().size(), after);
}

INSTANTIATE_TEST_SUITE_P(Modes, LeaveCases,
                         testing::Values(LeaveCase{2, true, true}, LeaveCase{2, false, true}, LeaveCase{4, true, true},
                                         LeaveCase{6, false, true}, LeaveCase{8, true, true},
                                         LeaveCase{10, false, true}, LeaveCase{0, true, false},
                                         LeaveCase{3, false, false}, LeaveCase{5, true, false},
                                         LeaveCase{9, false, false}, LeaveCase{12, true, false}));

// Step 26 sets the pending state 9 and nothing else.
TEST_F(ScreenWorld, ReturnToIdleSetsThePendingState) {
    // Without preload the screen is idle after one tick, and its params record exists for the
    // direct call below. The call is made directly because this fixture fakes the flow's tick, so
    // no delivery would lead to it.
    Build(0x821A6E18u, 0);
    const uint32_t params = Word(sl::statics::kParams);
    std::array<uint32_t, 17> before{};
    for (uint32_t k = 0; k < 17; ++k) before[k] = Word(params + 4 * k);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = driver_.queue();
    ctx.lr = 0x82F00010u;
    sub_821A2338(ctx, image_.base());
    // Word 8 is the one at +32, which creation set to 21. All other words must equal the copy
    // taken before the call, including those never written.
    for (uint32_t k = 0; k < 17; ++k) EXPECT_EQ(Word(params + 4 * k), k == 8 ? 9u : before[k]) << "+" << 4 * k;
}

// Each record placed so its last word ends at 2^32: creation, a command, an
// abort and the release touch only its own words.
class TopCases : public ScreenWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(TopCases, ARecordEndingAtTheTopOfGuestMemory) {
    const uint32_t size = GetParam();
    // Unsigned subtraction wraps, so 0 - 28 is 0xFFFFFFE4 and the record's last word lies at
    // 0xFFFFFFFC. The guard word sits just below, at 0xFFFFFFE0.
    const uint32_t at = 0u - size;
    // Must be set before Build, because the creation tick makes the allocations. The two other
    // records stay in the usual blocks, so each case tests one record at the top.
    placed_[size] = at;
    const uint32_t guard = at - 4;
    image_.Write<uint32_t>(guard, 0x5A5A5A5Au);
    Build(0x821A87F0u, 1);
    driver_.Ticks(2);
    // Message 29 is Mode5's only command and stores code 6; the tick opens the flow, and message
    // 30 is then taken as the abort. These are the 6 and 1 expected in the params record.
    driver_.Deliver(29);
    driver_.Tick();
    driver_.Deliver(30);
    ASSERT_EQ(State(), 5u);
    if (size == st::kSize) {
        EXPECT_EQ(Word(sl::statics::kStep), at);
        EXPECT_EQ(Word(at + st::kPhase), 0u);
        EXPECT_EQ(Word(at + st::kReserved20), kMinusOne);
    } else if (size == sl::kListSize) {
        EXPECT_EQ(Word(sl::statics::kList), at);
        EXPECT_EQ(Word(at + 68), 0u);
    } else {
        EXPECT_EQ(Word(sl::statics::kParams), at);
        EXPECT_EQ(Word(at + pr::kReserved64 - 4), 0u);
        EXPECT_EQ(Word(at + pr::kCommand), 6u);
        EXPECT_EQ(Word(at + pr::kAbort), 1u);
    }
    EXPECT_EQ(Word(guard), 0x5A5A5A5Au);
    // The game mode is still 2, so this single message runs both the leave and the release, and
    // the state is already 6 when it returns.
    driver_.Deliver(4);
    EXPECT_EQ(State(), 6u);
    bool freed = false;
    // Looks for the address among all the frees, as the record's place in the order depends on
    // which one the case moved.
    for (const auto& e : driver_.EventsOf("free")) freed = freed || e.r3 == at;
    EXPECT_TRUE(freed);
}

INSTANTIATE_TEST_SUITE_P(Records, TopCases, testing::Values(28u, 72u, 68u));

}  // namespace
