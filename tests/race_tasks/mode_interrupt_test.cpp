// Race::Interrupt over its event codes, the online duel, the race start's
// state and the in-race UI's answer; Race::Resume and Race::Quit.
#include <gtest/gtest.h>

#include <iterator>
#include <tuple>

#include "qel_pch.h"
#include "records/race_data.h"
#include "support/race_world.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::RaceWorld;
namespace rt = race_tasks;
namespace flag = rt::race_flag;

// Guest addresses of the functions that the fixture replaces with recording fakes; each must match
// the address the translated code calls, or the fake is never reached.
constexpr uint32_t kStagesCopy = 0x820FFD88u;
constexpr uint32_t kMayInterrupt = 0x82211E90u;
constexpr uint32_t kMarkRefused = 0x82211CE0u;
constexpr uint32_t kUiResume = 0x82211F18u;
constexpr uint32_t kReleaseOnline = 0x82211CF8u;
constexpr uint32_t kSendLeave = 0x82260800u;
constexpr uint32_t kOtherBits = 0x00800004u;  // flags the three operations leave alone

// Shared set-up for the interrupt, resume and quit cases. The fakes read stage_first_word_ and
// ui_allows_ when they are called, so a test may set them at any time before it calls the
// operation. By default the UI allows the interruption.
class ModeInterface : public testing::Test {
protected:
    ModeInterface() {
        world_.SetUpdates(1);
        // These bits are set beforehand and the tests compare the whole flag word, so an operation
        // that clears or sets a bit it should not touch is noticed.
        world_.SetRaceFlags(kOtherBits);
        world_.Fake(kStagesCopy, "Stages::Copy", [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), world_.RaceData(366112)) << "the stage list";
            EXPECT_EQ(static_cast<uint32_t>(ctx.r5), 0xFFFFFFFFu) << "the current stage";
            // The whole 80-byte record, its first word the stage kind.
            for (uint32_t at = 4; at < 80; at += 4) world_.Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + at, 0x5A5A5A5Au);
            // Written from the member at each call, so the test picks the stage kind. The other 19
            // words hold a filler pattern that would show up in anything the copy wrongly
            // overlaps.
            world_.Write<uint32_t>(static_cast<uint32_t>(ctx.r3), stage_first_word_);
        });
        world_.Fake(kMayInterrupt, "RaceUi::MayInterrupt", [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), test_support::race_world::kUiObject);
            ctx.r3 = ui_allows_ ? 1 : 0;
        });
        // One check serves three fakes: it captures nothing and only compares the object passed in
        // r3.
        const auto on_the_ui = [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), test_support::race_world::kUiObject) << "the UI from 0x826D84F0";
        };
        world_.Fake(kMarkRefused, "RaceUi::MarkRefused", on_the_ui);
        world_.Fake(kUiResume, "RaceUi::Resume", on_the_ui);
        world_.Fake(kReleaseOnline, "RaceUi::ReleaseOnline", on_the_ui);
        world_.Fake(kSendLeave, "OnlineCore::SendLeave");
    }
    // Passes the interface in r3 and the code in r4 and returns the low word of r3: 1 when the
    // interruption is accepted, 0 when it is refused.
    uint32_t Interrupt(uint32_t code) {
        return static_cast<uint32_t>(world_.Call(&sub_821511B8, {world_.Interface(), code}).r3);
    }
    RaceWorld world_;
    uint32_t stage_first_word_ = 0;
    bool ui_allows_ = true;
};

// code, online duel, race start in state 7, the UI allows.
using InterruptInputs = std::tuple<uint32_t, bool, bool, bool>;

// Builds a distinct name from the four inputs, as googletest requires; code 2 with a duel, a busy
// start and a willing UI gives Code2OnlineDuelStartBusyUiAllows.
std::string InterruptCaseName(const testing::TestParamInfo<InterruptInputs>& info) {
    const auto [code, duel, ready, allows] = info.param;
    return "Code" + std::to_string(code) + (duel ? "OnlineDuel" : "Local") + (ready ? "StartReady" : "StartBusy") +
           (allows ? "UiAllows" : "UiDeclines");
}

// What each event code does once the interruption is allowed: the flag it
// sets and whether the online leave goes out, written out code by code.
struct CodeEffect {
    // 0 means that the code sets no flag.
    uint32_t flag;
    bool leave_when_duel;
    bool leave_always;
};
// Indexed by the event code, so the order of the rows matters. The suite takes its range of codes
// from the table's size, and a new row is tested without further change.
constexpr CodeEffect kCodeEffects[] = {
    /* 0 */ {flag::kInterruptedToFour, true, false},
    /* 1 */ {flag::kInterruptedToFour, true, false},
    /* 2 */ {flag::kInterruptedToTwelve, true, false},
    /* 3 */ {flag::kInterruptedToTwelve, true, false},
    /* 4 */ {flag::kInterruptedToFour, false, true},
    /* 5 */ {flag::kInterruptedToTwelve, false, false},
    /* 6 */ {flag::kInterruptedToTwelve, false, false},
    /* 7 */ {0, false, false},
    /* 8 */ {0, false, false},
};

// Adds the parameter through WithParamInterface because ModeInterface already derives from
// testing::Test and also serves the plain TEST_F cases.
class ModeInterrupt : public ModeInterface, public testing::WithParamInterface<InterruptInputs> {};

TEST_P(ModeInterrupt, StopsTheUpdatesAndMarksTheFlagsByTheCode) {
    const auto [code, duel, ready, allows] = GetParam();
    world_.SetSetupOrigin(duel ? 6 : 5);
    // Fixed at 2 for every case, so that the origin alone (6 or 5) decides whether the race is a
    // duel.
    stage_first_word_ = 2;
    world_.SetState(rt::kRaceStart, ready ? 7 : 8);
    ui_allows_ = allows;

    const uint32_t result = Interrupt(code);

    // Three of the four combinations of start and UI end here. The start's state is tested first:
    // in state 8 the UI is not asked at all, but the refusal is still marked, and neither the
    // updates nor the flags change.
    if (!ready || !allows) {
        EXPECT_EQ(result, 0u);
        std::vector<std::string> calls = {"Stages::Copy"};
        if (ready) calls.push_back("RaceUi::MayInterrupt");
        calls.push_back("RaceUi::MarkRefused");
        EXPECT_EQ(world_.CallNames(), calls);
        EXPECT_EQ(world_.Updates(), 1u);
        EXPECT_EQ(world_.RaceFlags(), kOtherBits);
        return;
    }
    const CodeEffect& effect = kCodeEffects[code];
    const uint32_t expected_flag = effect.flag;
    // Code 4 sends the leave in a local race too, codes 0 to 3 only in a duel, and the rest not at
    // all.
    const bool leave = effect.leave_always || (effect.leave_when_duel && duel);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(world_.Updates(), 0u);
    EXPECT_EQ(world_.RaceFlags(), kOtherBits | expected_flag);
    std::vector<std::string> calls = {"Stages::Copy", "RaceUi::MayInterrupt"};
    if (leave) calls.push_back("OnlineCore::SendLeave");
    EXPECT_EQ(world_.CallNames(), calls);
}

// Nine codes times eight combinations make 72 cases, 18 of which are accepted.
INSTANTIATE_TEST_SUITE_P(Codes, ModeInterrupt,
                         testing::Combine(testing::Range(0u, static_cast<uint32_t>(std::size(kCodeEffects))), testing::Bool(), testing::Bool(), testing::Bool()),
                         InterruptCaseName);

TEST_F(ModeInterface, AnOnlineRaceWhoseStageIsKindOneIsNoDuel) {
    world_.SetSetupOrigin(6);
    stage_first_word_ = 1;
    world_.SetState(rt::kRaceStart, 7);
    // With code 0 a duel would add the leave message to the calls, so its absence below shows that
    // the stage kind counts as well as the origin.
    EXPECT_EQ(Interrupt(0), 1u);
    EXPECT_EQ(world_.CallNames(), (std::vector<std::string>{"Stages::Copy", "RaceUi::MayInterrupt"}));
}

TEST_F(ModeInterface, TheStageCopyLeavesTheCallersSavedRegistersAndLinkAlone) {
    world_.SetState(rt::kRaceStart, 7);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = world_.Interface();
    ctx.r4 = 0;
    // Distinct patterns in all 64 bits show both a swapped register and a restore of the low half
    // only. The call is made directly, with its own context, so that the registers can be read
    // afterwards.
    ctx.r29 = 0x2929292929292929ull;
    ctx.r30 = 0x3030303030303030ull;
    ctx.r31 = 0x3131313131313131ull;
    ctx.lr = test_support::race::kReturnAddress;
    const uint64_t r1 = ctx.r1;
    sub_821511B8(ctx, world_.base());
    EXPECT_EQ(ctx.r29, 0x2929292929292929ull);
    EXPECT_EQ(ctx.r30, 0x3030303030303030ull);
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), test_support::race::kReturnAddress);
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
}

TEST_F(ModeInterface, AHugeCodeCountsAsSevenAndAbove) {
    world_.SetState(rt::kRaceStart, 7);
    // Read as a signed number this code would be -1, below every other code; the result shows that
    // it is accepted and sets no flag, as 7 and 8 do.
    EXPECT_EQ(Interrupt(0xFFFFFFFFu), 1u);
    EXPECT_EQ(world_.RaceFlags(), kOtherBits);
    EXPECT_EQ(world_.Updates(), 0u);
}

TEST_F(ModeInterface, WhileInterruptedOnlyTheDrawIsDeliveredAndResumeBringsTheUpdateBack) {
    world_.FillTaskList();
    world_.Fake(0x82293460u, "Leaderboards::Tick");
    world_.SetState(rt::kRaceStart, 7);
    // If this were refused the updates would go on and the ticks below would prove nothing.
    ASSERT_EQ(Interrupt(5), 1u);
    world_.Tick(2);
    world_.Call(&sub_82151388, {world_.Interface()});
    world_.Tick();
    // The two interrupted ticks give one draw (1) each; the tick after the resume gives the update
    // (0) and then the draw.
    EXPECT_EQ(world_.DeliveredIds(), (std::vector<uint32_t>{1, 1, 0, 1}));
}

TEST_F(ModeInterface, ResumeClearsBothInterruptionFlagsResumesTheUiAndRestartsTheUpdates) {
    world_.SetUpdates(0);
    // The third flag is set as well to show that resuming clears the two interruption flags and no
    // other.
    world_.SetRaceFlags(kOtherBits | flag::kInterruptedToFour | flag::kInterruptedToTwelve | flag::kToModeNine);
    world_.Call(&sub_82151388, {world_.Interface()});
    EXPECT_EQ(world_.RaceFlags(), kOtherBits | flag::kToModeNine);
    EXPECT_EQ(world_.CallNames(), (std::vector<std::string>{"RaceUi::Resume"}));
    EXPECT_EQ(world_.Updates(), 1u);
}

TEST_F(ModeInterface, QuitSetsTheNineClosingStatesTheWordsAndReleasesTheOnlineBuffers) {
    // The updates and the quit word start at 0, so the 1 found in each afterwards was written by
    // the quit.
    world_.SetUpdates(0);
    world_.Write<uint32_t>(world_.RaceData(rt::kQuitWord), 0);
    world_.Call(&sub_821512F0, {world_.Interface()});
    // Seven modules go to 37; the seventh in the list goes to 24 and the ninth to 6. The array
    // runs parallel to kTaskTables, so a change of that order must be made here too.
    const uint32_t expected[] = {37, 37, 37, 37, 37, 37, 24, 37, 6};  // task-list order
    for (uint32_t i = 0; i < rt::kModuleCount; ++i)
        EXPECT_EQ(world_.State(rt::kTaskTables[i]), expected[i]) << test_support::race_world::ModuleName(i);
    EXPECT_EQ(world_.Updates(), 1u);
    EXPECT_EQ(world_.Read<uint32_t>(world_.RaceData(rt::kQuitWord)), 1u);
    EXPECT_EQ(world_.CallNames(), (std::vector<std::string>{"RaceUi::ReleaseOnline"}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
