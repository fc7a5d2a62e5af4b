// The boot mode driven the way the game systems drive it: created by the
// factory, started through slot 0 and ticked through its tick delegate, with
// a fake movie player, pad and overlay.
#include <gtest/gtest.h>

#include "guest/indirect_call.h"
#include "modes_fixture.h"
#include "records/boot_mode.h"
#include "records/game_modes.h"
#include "records/message_tables.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;

// Host copy of the 8-byte answer a tick leaves in guest memory: `change` is true when the byte at
// +0 is nonzero, and `next` is the word at +4.
struct TickResult {
    bool change;
    uint32_t next;
};

// Everything the boot mode reads from outside itself is set up here in guest memory, and a test
// steers a run through `player_state_`, `pad_pressed_` and `SetList`. The fakes log their names,
// so `Count` can tell how often the mode reached each of them.
class BootMode : public ModesTest {
protected:
    BootMode() {
        const std::pair<uint32_t, PPCFunc*> translated[] = {
            {0x82107F68u, &sub_82107F68}, {0x82108018u, &sub_82108018}, {0x82106D68u, &sub_82106D68},
            {0x82107B90u, &sub_82107B90}, {0x82107C58u, &sub_82107C58}, {0x82107BF8u, &sub_82107BF8},
            {0x82235C08u, &sub_82235C08},
        };
        // The mode and its message table reach these functions by guest address. Without an entry
        // in the lookup table, the indirect calls made by the tests and by the table's delegates
        // would not find them.
        for (const auto& [address, function] : translated) image_.PlaceInLookupTable(address, function);

        const uint32_t table = boot_mode::kClass;
        Write<uint32_t>(table + 4 * game_mode::kSlotStart, 0x82107F68u);
        Write<uint32_t>(table + 4 * game_mode::kSlotStop, Handler("mode stop"));
        Write<uint32_t>(table + 4 * game_mode::kSlotTick, 0x82108018u);
        Write<uint32_t>(table + 4 * game_mode::kSlotDeletingDestructor, 0x82106D68u);

        std::vector<uint32_t> slots(8);
        // The lambda captures `this`, so it reads `player_` when it is called. That matters
        // because `player_` gets its value only after all the slots have been made.
        slots[movie_player::kSlotPlay] = Handler("play", [this](PPCContext& ctx, uint8_t*) {
            played_.push_back(static_cast<uint32_t>(ctx.r4));
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), player_);
        });
        slots[movie_player::kSlotStop] = Handler("stop");
        slots[movie_player::kSlotAdvanceA] = Handler("slot3");
        slots[movie_player::kSlotPause] = Handler("pause");
        slots[movie_player::kSlotResume] = Handler("resume");
        // The state is read from the member on every call, so a test can end the movie between two
        // ticks by assigning `player_state_`.
        slots[movie_player::kSlotState] = Handler("", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = player_state_; });
        slots[movie_player::kSlotAdvanceB] = Handler("slot7");
        player_ = Object(slots);
        Write<uint32_t>(movie_player::kPointer, player_);

        // Each index gets its own id, so a recorded id tells which list entry was played: entry 10
        // gives 0x4D00 + 70, entry 6 gives 0x4D00 + 42.
        for (uint32_t n = 0; n < 12; ++n) Write<uint32_t>(movie_list::kMovieIds + 4 * n, 0x4D00u + 7 * n);
        // An arbitrary but recognisable length: the "fade in" fake expects exactly this 23 in r3,
        // which shows that the mode reads the word and does not use a constant.
        Write<uint32_t>(movie_list::kFadeLength, 23);
        BindNamed(kOverlayQuadsSet, "fade in", [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 23u);
            EXPECT_EQ(ctx.r4 | ctx.r5 | ctx.r6 | ctx.r7, 0u);
        });
        BindNamed(kOverlayQuadsSetToColor, "to black", [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
        });

        std::vector<uint32_t> pad_slots(11);
        pad_slots[movie_list::kPadSlotButton] = Handler("pad asked", [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), movie_list::kSkipButton);
            ctx.r3 = 0xFFFFFF00u | (pad_pressed_ ? 1 : 0);  // only the low byte counts
        });
        // Pad index 2 selects the pair of words at +16 (2 * 8): the pad object first, then its
        // state word at +20. State 0 lets the pad be asked, as `APadInStateOneCannotSkip` shows by
        // writing 1.
        Write<uint32_t>(movie_list::kPlayerPadIndex, 2);
        Write<uint32_t>(movie_list::kPadRecords + 16, Object(pad_slots));
        Write<uint32_t>(movie_list::kPadRecords + 20, 0);

        // The default list plays entry 10 and then meets 11, at which the sequence goes to target
        // mode 4. A test that needs another list calls `SetList` again before it starts the mode.
        SetList({10, 11, 11, 11, 11}, 4, 0);
    }

    // `entries` must hold at least five values, as five are read whatever its size. The position
    // goes back to 0, so a test that wants to begin elsewhere writes `kPosition` after this call.
    void SetList(std::vector<uint32_t> entries, uint32_t target, uint32_t interruptible) {
        for (uint32_t i = 0; i < 5; ++i) Write<uint32_t>(movie_list::kEntries + 4 * i, entries[i]);
        Write<uint32_t>(movie_list::kTargetMode, target);
        Write<uint32_t>(movie_list::kInterruptible, interruptible);
        Write<uint32_t>(movie_list::kPosition, 0);
    }

    // As the game systems do: create, then slot 0.
    uint32_t CreateAndStart() {
        const uint32_t mode = static_cast<uint32_t>(Call(&sub_821077A8, 0, mode_id::kBoot));
        EXPECT_NE(mode, 0u);
        // The call works on a copy of the context, so the registers it changes do not leak into
        // later calls of the fixture.
        PPCContext c = ctx_;
        c.r3 = mode;
        // The first read gives the class table from the mode's first word, the second the function
        // address in the start slot, which the constructor above filled in.
        guest::CallIndirect(c, base(), Read<uint32_t>(Read<uint32_t>(mode) + 4 * game_mode::kSlotStart));
        return mode;
    }
    // One pass: the tick delegate with r3 = an 8-byte result, r4 = the delegate.
    TickResult Tick(uint32_t mode) {
        const uint32_t result = result_;
        // The result is filled with a nonzero pattern first. A tick that wrote nothing would
        // therefore read as `change == true`, so each `EXPECT_FALSE` also proves that the tick
        // cleared the byte.
        Write<uint32_t>(result, 0xEEEEEEEEu);
        Write<uint32_t>(result + 4, 0xEEEEEEEEu);
        const uint32_t delegate_at = Read<uint32_t>(mode + game_mode::kTickDelegatePointer);
        PPCContext c = ctx_;
        // r1 is the stack pointer; the copy is moved down so that the call's frames lie below the
        // fixture's own stack top.
        c.r1 -= 512;
        c.r3 = result;
        c.r4 = delegate_at;
        // Two steps again: the delegate's first word is its class, and the first word of that
        // class is the function to call. The delegate itself goes along in r4.
        guest::CallIndirect(c, base(), Read<uint32_t>(Read<uint32_t>(delegate_at)));
        return {Read<uint8_t>(result) != 0, Read<uint32_t>(result + 4)};
    }
    uint32_t TableState(uint32_t mode) const { return Read<uint32_t>(mode + boot_mode::kTableState); }
    size_t Count(const std::string& name) const { return std::count(log_.begin(), log_.end(), name); }

    uint32_t player_ = 0;
    uint32_t player_state_ = 0;
    bool pad_pressed_ = false;
    std::vector<uint32_t> played_;
    uint32_t result_ = Scratch(8);
};

TEST_F(BootMode, StartRegistersTheTableAndInstallsTheTickDelegate) {
    const uint32_t mode = CreateAndStart();
    const uint32_t table = mode + boot_mode::kTable;
    EXPECT_EQ(Read<uint32_t>(table + message_handlers::kCount), 3u);
    struct Row {
        uint32_t state, id, handler, next;
    };
    // Read as a small state machine: message 0 in state 0 moves to state 1, message 0 in state 1
    // keeps the state (next state 0 means no move), and message 1 in state 1 moves to state 2.
    const Row rows[] = {{0, 0, 0x82107B90u, 1}, {1, 0, 0x82107C58u, 0}, {1, 1, 0x82107BF8u, 2}};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t entry = table + handler_entry::kSize * i;
        EXPECT_EQ(Read<uint32_t>(entry), rows[i].state) << i;
        EXPECT_EQ(Read<uint32_t>(entry + 4), rows[i].id) << i;
        // Both remaining key words must be zero; joining them with OR checks the two at once.
        EXPECT_EQ(Read<uint32_t>(entry + 8) | Read<uint32_t>(entry + 12), 0u) << i;
        EXPECT_EQ(Read<uint32_t>(entry + handler_entry::kDelegate), table_delegate::kMemberFunctionClass) << i;
        // The handlers are bound to the message table inside the mode, whereas the tick delegate
        // checked further down is bound to the mode itself.
        EXPECT_EQ(Read<uint32_t>(entry + handler_entry::kDelegate + 4), table) << i;
        EXPECT_EQ(Read<uint32_t>(entry + handler_entry::kDelegate + 8), rows[i].handler) << i;
        EXPECT_EQ(Read<uint32_t>(entry + handler_entry::kNextState), rows[i].next) << i;
    }
    const uint32_t record = mode + game_mode::kMessages;
    EXPECT_EQ(Read<uint32_t>(record + game_messages::kTableCount), 1u);
    EXPECT_EQ(Read<uint32_t>(record + game_messages::kTables), table);
    EXPECT_EQ(Read<uint32_t>(mode + game_mode::kTickDelegatePointer), mode + 8);
    EXPECT_EQ(Read<uint32_t>(mode + 8), table_delegate::kMemberPointerClass);
    EXPECT_EQ(Read<uint32_t>(mode + 12), mode);
    EXPECT_EQ(Read<uint32_t>(mode + 16), boot_mode::kTickThunk);
    EXPECT_EQ(Read<uint32_t>(mode + 20), 0u);
    // 13 stands for "no request": the sequence then follows the list. Starting a mode writes it,
    // so a test that wants a request pending has to make it after `CreateAndStart`.
    EXPECT_EQ(Read<uint32_t>(movie_list::kNextModeRequest), 13u);
    EXPECT_EQ(Read<uint32_t>(table + boot_mode::kMovieStopped), 0u);
}

TEST_F(BootMode, FirstBootPlaysEntryTenThenNamesTheTargetMode) {
    const uint32_t mode = CreateAndStart();
    EXPECT_FALSE(Tick(mode).change);
    EXPECT_EQ(played_, (std::vector<uint32_t>{0x4D00u + 70}));
    // The position moves on when the movie starts, not when it ends; it is still 1 at the end of
    // this test.
    EXPECT_EQ(Read<uint32_t>(movie_list::kPosition), 1u);
    EXPECT_EQ(TableState(mode), 1u);
    EXPECT_EQ(Count("fade in"), 1u);

    EXPECT_FALSE(Tick(mode).change);  // still playing
    player_state_ = movie_player::kStateEnded;
    EXPECT_FALSE(Tick(mode).change);  // the end is seen: stopped, no message yet
    EXPECT_EQ(Count("stop"), 1u);
    EXPECT_EQ(Read<uint32_t>(mode + boot_mode::kTable + boot_mode::kMovieStopped), 1u);
    EXPECT_EQ(TableState(mode), 1u);

    // The end takes two passes: the one before stopped the player and set the flag, and this one
    // delivers message 1 in state 1. The position is 1 and the entry there is 11, so the answer is
    // target mode 4.
    const TickResult last = Tick(mode);  // message 1 follows, the table reaches state 2
    EXPECT_TRUE(last.change);
    EXPECT_EQ(last.next, 4u);
    EXPECT_EQ(TableState(mode), 2u);
    EXPECT_EQ(Count("stop"), 1u) << "stopped once";
    EXPECT_EQ(Count("slot3"), 1u);
    EXPECT_EQ(Count("slot7"), 1u);
    EXPECT_EQ(Count("to black"), 1u);
    EXPECT_EQ(Count("pad asked"), 0u) << "a list that cannot be interrupted does not ask the pad";
    EXPECT_EQ(Read<uint32_t>(movie_list::kPosition), 1u);
}

TEST_F(BootMode, AListWithEntriesLeftAsksForTheBootModeAgain) {
    SetList({6, 7, 11, 11, 11}, 9, 0);
    // The position lives outside the mode and survives from one mode to the next. The first round
    // plays entry 6 and finds 7 still waiting, so it asks for mode 3, the boot mode; the second
    // plays 7, meets 11 and gives target 9.
    for (uint32_t expected : {3u, 9u}) {
        const uint32_t mode = CreateAndStart();
        // The first round leaves the fake player in its ended state, and the second movie must not
        // begin that way.
        player_state_ = 0;
        Tick(mode);
        player_state_ = movie_player::kStateEnded;
        Tick(mode);
        const TickResult r = Tick(mode);
        EXPECT_TRUE(r.change);
        EXPECT_EQ(r.next, expected);
    }
    EXPECT_EQ(played_, (std::vector<uint32_t>{0x4D00u + 42, 0x4D00u + 49}));
}

TEST_F(BootMode, APositionPastTheListEndsAtTheTarget) {
    SetList({1, 2, 3, 4, 5}, 7, 0);
    // Position 4 is the last of the five entries. Playing it moves the position to 5, past the
    // list, and no 11 has been met, so the end has to come from the bound on the position.
    Write<uint32_t>(movie_list::kPosition, 4);
    const uint32_t mode = CreateAndStart();
    Tick(mode);
    player_state_ = movie_player::kStateEnded;
    Tick(mode);
    EXPECT_EQ(Tick(mode).next, 7u);
}

TEST_F(BootMode, APadSkipOnTheFirstWaitingPassPostsMessageOneAtOnce) {
    SetList({10, 11, 11, 11, 11}, 4, 1);
    const uint32_t mode = CreateAndStart();
    Tick(mode);
    pad_pressed_ = true;
    // One pass is enough here, against two when the player reports its end, because the skip does
    // not go through the stop step.
    const TickResult r = Tick(mode);
    EXPECT_TRUE(r.change);
    EXPECT_EQ(r.next, 4u);
    EXPECT_EQ(Count("stop"), 0u) << "the player has not reported the end";
    EXPECT_EQ(Count("to black"), 1u);
}

TEST_F(BootMode, APadInStateOneCannotSkip) {
    SetList({10, 11, 11, 11, 11}, 4, 1);
    Write<uint32_t>(movie_list::kPadRecords + 20, 1);
    const uint32_t mode = CreateAndStart();
    Tick(mode);
    // The button counts as pressed, yet the pad's state word alone keeps the mode from asking.
    pad_pressed_ = true;
    EXPECT_FALSE(Tick(mode).change);
    EXPECT_EQ(Count("pad asked"), 0u);
}

struct PauseCase {
    const char* name;
    uint32_t interruptible, system_a, system_b, request;
    bool paused;
};

class BootPause : public BootMode, public testing::WithParamInterface<PauseCase> {};

// The cases show two separate causes: the system state words pause only an interruptible list,
// while a request other than 13 pauses even a list that cannot be interrupted.
TEST_P(BootPause, ThePausedWordFollowsTheSystemStateAndTheRequest) {
    const PauseCase& c = GetParam();
    SetList({10, 11, 11, 11, 11}, 4, c.interruptible);
    const uint32_t mode = CreateAndStart();
    // These words are written after the start because starting sets the request back to 13, which
    // would undo the `RequestPending` case.
    Write<uint32_t>(movie_list::kSystemStateA, c.system_a);
    Write<uint32_t>(movie_list::kSystemStateB, c.system_b);
    Write<uint32_t>(movie_list::kNextModeRequest, c.request);
    Tick(mode);
    EXPECT_EQ(Read<uint32_t>(movie_list::kPaused), c.paused ? 1u : 0u);
    EXPECT_EQ(Count("pause"), c.paused ? 1u : 0u);
    Tick(mode);
    EXPECT_EQ(Count("pause"), c.paused ? 1u : 0u) << "only a change calls the player";
    // With all causes gone, the third pass must resume the player once if it was paused, and must
    // leave it alone if it never was.
    Write<uint32_t>(movie_list::kSystemStateA, 0);
    Write<uint32_t>(movie_list::kSystemStateB, 0);
    Write<uint32_t>(movie_list::kNextModeRequest, 13);
    Tick(mode);
    EXPECT_EQ(Count("resume"), c.paused ? 1u : 0u);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, BootPause,
    testing::Values(PauseCase{"Running", 1, 0, 0, 13, false}, PauseCase{"SystemA", 1, 5, 0, 13, true},
                    PauseCase{"SystemB", 1, 0, 1, 13, true}, PauseCase{"NotInterruptible", 0, 5, 5, 13, false},
                    PauseCase{"RequestPending", 0, 0, 0, 12, true}),
    [](const testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

struct RequestCase {
    const char* name;
    uint32_t a;
    uint32_t next;
};

class BootRequest : public BootMode, public testing::WithParamInterface<RequestCase> {};

// Arguments 2 and 3 replace the list's target with mode 12, while 1 and 4 leave the default target
// 4 in force. The call answers 1 in all four cases, so its result does not tell whether a request
// was taken.
TEST_P(BootRequest, RequestNextEndsTheSequenceAtItsMode) {
    const uint32_t mode = CreateAndStart();
    Tick(mode);
    EXPECT_EQ(Call(&sub_82107C20, mode, GetParam().a), 1u);
    player_state_ = movie_player::kStateEnded;
    Tick(mode);
    const TickResult r = Tick(mode);
    EXPECT_TRUE(r.change);
    EXPECT_EQ(r.next, GetParam().next);
}
INSTANTIATE_TEST_SUITE_P(Cases, BootRequest,
                         testing::Values(RequestCase{"Two", 2, 12}, RequestCase{"Three", 3, 12},
                                         RequestCase{"One", 1, 4}, RequestCase{"Four", 4, 4}),
                         [](const testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

TEST_F(BootMode, RequestContinueGoesBackToTheList) {
    Write<uint32_t>(movie_list::kNextModeRequest, 4);
    Call(&sub_82107C48);
    EXPECT_EQ(Read<uint32_t>(movie_list::kNextModeRequest), 13u);
}

TEST_F(BootMode, TheMoviePlayerIsTakenFromSlotElevenAndReleased) {
    // Twelve slots make index 11 the last one, the slot through which the player is obtained.
    std::vector<uint32_t> slots(12);
    const uint32_t other = Scratch(16);
    slots[11] = Handler("", [&](PPCContext& ctx, uint8_t*) { ctx.r3 = other; });
    Call(&sub_820A4360, Object(slots));
    EXPECT_EQ(Read<uint32_t>(movie_player::kPointer), other);
    Call(&sub_820A4398);
    EXPECT_EQ(Read<uint32_t>(movie_player::kPointer), 0u);
}

TEST_F(BootMode, ForwardersWithNoPlayerLogAndAnswerZero) {
    Write<uint32_t>(movie_player::kPointer, 0);
    LogCapture capture;
    EXPECT_EQ(Call(&sub_820A4450), 0u);
    // The empty `played_` shows that the play request stopped at the missing player and did not
    // reach the fake from the fixture.
    Call(&sub_820A43A8, 10);
    const std::string err = capture.Text();
    EXPECT_TRUE(played_.empty());
    EXPECT_NE(err.find("no movie player"), std::string::npos) << err;
}

TEST_F(BootMode, TheStateIsThePlayersAnswerUnchanged) {
    for (uint32_t state : {0u, 1u, 2u, 3u}) {
        player_state_ = state;
        EXPECT_EQ(Call(&sub_820A4450), state);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
