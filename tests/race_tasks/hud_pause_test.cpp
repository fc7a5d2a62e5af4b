// Pausing: the pause menu each set-up origin opens before and during the
// race, the menu's choice turned into a race message, and the close.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hud_fixture.h"
#include "records/race_tasks.h"

namespace hud_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ui = ::race_menus::ui;
namespace mod = ::race_menus::module;

// Drives the pause handlers through a faked world: a case sets the origin and options, forces a
// module state, sends a message and then reads the state, the recorded calls and the delivered
// messages. Message 29 enters a pause from states 2, 5 and 7 and leaves it from 9, 11 and 10,
// while message 0 is the tick that asks a menu for its choice. This row type feeds the entering
// half; the choice and close tests further down start in a paused state directly.
struct OpenCase {
    const char* name;
    uint32_t state;  // 2: before the race, 5 or 7: in it
    uint32_t origin;
    bool restored;
    uint32_t race_mode;
    uint32_t stage_type;
    uint32_t day;        // save slot 0's day word
    int kind;            // PauseMenu::Open's r4; -1: not opened
    uint32_t flag = 0;   // its r5
};

// Lets gtest print a failing row by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const OpenCase& c) { return os << c.name; }

// The rows fix which input wins. Before the race the restored bit matters for origin 1 (kind 8
// instead of 0) but not for origin 2, which stays at kind 3. In the race it turns origins 1, 2 and
// 6 into kind 8, while origin 3 keeps kind 4. Stage type is read differently too: origin 6 gets
// kind 7 on type 2 before the race, but on type 0 during it.
const OpenCase kOpenCases[] = {
    {"PreRaceOriginOneOpensKindZero", 2, 1, false, 1, 0, 1, 0},
    {"PreRaceOriginOneRestoredOpensKindEight", 2, 1, true, 1, 0, 1, 8},
    {"PreRaceOriginTwoOpensKindThree", 2, 2, true, 1, 0, 1, 3},
    {"PreRaceOriginThreeOpensKindFour", 2, 3, false, 1, 0, 1, 4},
    {"PreRaceOriginFiveOpensKindEight", 2, 5, false, 1, 0, 1, 8},
    {"PreRaceOriginSixOnStageTypeTwoOpensKindSeven", 2, 6, false, 1, 2, 1, 7},
    {"PreRaceOriginSixOnStageTypeOneOpensKindSix", 2, 6, true, 1, 1, 1, 6},
    {"PreRaceOriginSixOnAnOtherStageOpensKindZero", 2, 6, false, 1, 0xFFFFFFFEu, 1, 0},
    {"PreRaceOriginZeroOpensNothing", 2, 0, false, 1, 0, 1, -1},
    {"PreRaceAnOtherOriginOpensNothing", 2, 7, false, 1, 0, 1, -1},
    {"RaceOriginOneRestoredOpensKindEight", 7, 1, true, 1, 0, 1, 8},
    {"RaceOriginOneOnTheFirstDayOpensTheDayPauseFlagged", 7, 1, false, 3, 0, 1, 1, 1},
    {"RaceOriginOneOnALaterDayOpensTheDayPause", 5, 1, false, 3, 0, 2, 1, 0},
    {"RaceOriginOneWithoutARaceModeOpensKindTwo", 7, 1, false, 0, 0, 1, 2},
    {"RaceOriginTwoOpensKindThree", 5, 2, false, 1, 0, 1, 3},
    {"RaceOriginTwoRestoredOpensKindEight", 7, 2, true, 1, 0, 1, 8},
    {"RaceOriginThreeOpensKindFourEvenRestored", 7, 3, true, 1, 0, 1, 4},
    {"RaceOriginFiveOpensKindEight", 7, 5, false, 1, 0, 1, 8},
    {"RaceOriginSixOnStageTypeZeroOpensKindSeven", 7, 6, false, 1, 0, 1, 7},
    {"RaceOriginSixOnStageTypeThreeOpensKindSix", 5, 6, false, 1, 3, 1, 6},
    {"RaceOriginSixRestoredOpensKindEight", 7, 6, true, 1, 3, 1, 8},
    {"RaceOriginZeroOpensNothing", 7, 0, false, 1, 0, 1, -1},
};

class PauseOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(PauseOpen, OpensTheOriginsPauseMenu) {
    const OpenCase& c = GetParam();
    HudWorld hud({.origin = c.origin, .restored = c.restored, .race_mode = c.race_mode, .stage_type = c.stage_type});
    hud.world.Write<uint32_t>(hud.world.Save(6100), c.day);
    hud.SetState(c.state);
    hud.Send(29);
    // Each state has its own paused twin, 2 to 9, 5 to 11 and 7 to 10, so that the close knows
    // where to return. The state moves even for rows that open no menu.
    EXPECT_EQ(hud.State(), c.state == 2 ? 9u : c.state == 5 ? 11u : 10u);
    const auto opens = hud.CallsOf("PauseMenu::Open");
    // A negative kind demands an empty call log, not just the absence of PauseMenu::Open, and
    // returns before the check for exactly one open.
    if (c.kind < 0) {
        EXPECT_TRUE(hud.Calls().empty());
        return;
    }
    ASSERT_EQ(opens.size(), 1u);
    // The three words are the call's r3, r4 and r5: the menu, the kind and the first-day flag.
    EXPECT_EQ(opens[0], (std::array<uint32_t, 3>{kPauseMenu, static_cast<uint32_t>(c.kind), c.flag}));
}

// The row name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Hud, PauseOpen, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PauseOpen, TheSplitScreenOpensTheSubMenuWithItsFlagAndTheRestoredBit) {
    struct Case {
        uint32_t state;
        uint32_t flag_word;
        bool restored;
        std::array<uint32_t, 3> open;
    };
    // The flag word 0x100 must arrive as 1, so the handler passes on whether the word is non-zero,
    // not its value or its low byte. The last argument is the restored bit, which varies
    // independently of the flag: the third case has flag 1 and restored 0.
    for (const Case& c : {Case{2, 0, false, {kSubMenu, 0, 0}}, Case{7, 0x100, true, {kSubMenu, 1, 1}},
                          Case{5, 1, false, {kSubMenu, 1, 0}}}) {
        HudWorld hud({.origin = 4, .restored = c.restored});
        hud.world.Write<uint32_t>(kModule + mod::kSubMenuFlag, c.flag_word);
        hud.SetState(c.state);
        hud.Send(29);
        EXPECT_EQ(hud.Calls(), (std::vector<std::string>{"RaceMenus::OpenMovie5"}));
        ASSERT_EQ(hud.CallsOf("RaceMenus::OpenMovie5").size(), 1u);
        EXPECT_EQ(hud.CallsOf("RaceMenus::OpenMovie5")[0], c.open) << c.state;
    }
}

// The first-day test reads the race data's origin, not the module's copy.
TEST(PauseOpen, TheFirstDayNeedsTheRaceDatasOriginOne) {
    HudWorld hud({.origin = 1, .race_mode = 3});
    hud.world.Write<uint32_t>(hud.world.Save(6100), 1);
    // Has to follow the constructor, which was given origin 1. With day 1 and race mode 3
    // everything else matches the table row that expects flag 1, so the 0 below can come only from
    // this change.
    hud.world.SetSetupOrigin(2);
    hud.SetState(7);
    hud.Send(29);
    ASSERT_EQ(hud.CallsOf("PauseMenu::Open").size(), 1u);
    EXPECT_EQ(hud.CallsOf("PauseMenu::Open")[0][2], 0u);
}

// Each opening branch calls PauseMenu::Open from its own call site: the
// return addresses differ from branch to branch and stay inside the handler.
TEST(PauseOpen, EachBranchReturnsToItsOwnCallSiteInsideTheHandler) {
    struct Branch {
        uint32_t origin;
        bool restored;
        uint32_t race_mode;
    };
    // Both bounds are exclusive: a return address lies after its call instruction, so it cannot
    // equal the handler's first address.
    struct Handler {
        uint32_t state, first, end;
        std::vector<Branch> branches;
    };
    // Branches that pass the same kind are still listed apart. In the race, origins 1 and 6 when
    // restored and origin 5 all open kind 8, yet each must return to a different address.
    const Handler handlers[] = {
        {2, 0x8216D600u, 0x8216D6D0u, {{1, false, 1}, {2, false, 1}, {3, false, 1}, {5, false, 1}, {6, false, 1}}},
        {7, 0x8216DA40u, 0x8216DB70u,
         {{1, true, 1}, {1, false, 0}, {1, false, 3}, {2, false, 1}, {3, false, 1}, {5, false, 1}, {6, true, 1},
          {6, false, 1}}},
    };
    for (const Handler& h : handlers) {
        // Starts afresh for each handler, so addresses are compared only among the branches of one
        // handler.
        std::vector<uint32_t> seen;
        for (const Branch& b : h.branches) {
            HudWorld hud({.origin = b.origin, .restored = b.restored, .race_mode = b.race_mode});
            hud.SetState(h.state);
            hud.Send(29);
            // Stays 0 if PauseMenu::Open is never reached, which then fails the lower bound check.
            uint32_t lr = 0;
            // Walks the raw call log because the link register is needed here, not just the
            // argument words.
            for (const auto& call : hud.world.fakes_.Calls()) {
                if (call.address == 0x8220FA88u) lr = static_cast<uint32_t>(call.at_entry.lr);
            }
            SCOPED_TRACE(testing::Message() << "state " << h.state << " origin " << b.origin << " restored "
                                            << b.restored << " race mode " << b.race_mode);
            EXPECT_GT(lr, h.first);
            EXPECT_LT(lr, h.end);
            for (uint32_t other : seen) EXPECT_NE(lr, other);
            seen.push_back(lr);
        }
    }
}

// The choice table: what the pause update does with each choice.
struct ChoiceCase {
    const char* name;
    uint32_t choice;
    uint32_t race_mode;
    // Message ids expected after the tick's own 0, in delivery order.
    std::vector<uint32_t> posted;
    std::vector<std::string> calls_after_choice;
    bool marks = false;  // +240 of the record at 0x82816E3C set to 1
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.name; }

// Choices 2, 6, 7 and 9 share message 48, and only 9 together with race mode 7 also marks the
// record. The value 0x80000001 needs an unsigned range check: read as signed it is negative and
// would pass an upper bound, and times four in 32 bits it wraps to 4, the table offset of choice
// 1.
const ChoiceCase kChoiceCases[] = {
    {"NoChoicePostsNothing", 0, 1, {}, {}},
    {"ChoiceOneResumes", 1, 1, {29}, {"PauseMenu::Close", "HudPanel::LoadFromSave"}},
    {"ChoiceTwoLeaves", 2, 1, {48}, {}},
    {"ChoiceThreeRequestsARestartAndStopsThePanelAnimation", 3, 1, {45}, {"RaceUi::StopPanelAnimation"}},
    {"ChoiceFourIsTheFirstAnswer", 4, 1, {20}, {}},
    {"ChoiceFiveIsTheSecondAnswer", 5, 1, {21}, {}},
    {"ChoiceSixLeaves", 6, 1, {48}, {}},
    {"ChoiceSevenLeaves", 7, 1, {48}, {}},
    {"ChoiceEightPostsNothingAndReloadsThePanelsOptions", 8, 1, {}, {"HudPanel::LoadFromSave"}},
    {"ChoiceNineLeaves", 9, 1, {48}, {}},
    {"ChoiceNineInRaceModeSevenLeavesAndMarksTheRecord", 9, 7, {48}, {}, true},
    {"ChoiceTwoInRaceModeSevenMarksNothing", 2, 7, {48}, {}},
    {"ChoiceTenDoesNothing", 10, 7, {}, {}},
    {"AChoiceAboveTheTableDoesNothing", 0x80000001u, 7, {}, {}},
};

constexpr uint32_t kMarkedRecord = 0x57E03000u;

class PauseChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PauseChoice, TurnsTheChoiceIntoARaceMessage) {
    const ChoiceCase& c = GetParam();
    HudWorld hud({.origin = 1, .race_mode = c.race_mode});
    // The word holds the record's address, so the mark is expected through it at 0x57E030F0.
    hud.world.Write<uint32_t>(::race_tasks::kModeTwelveWord, kMarkedRecord);
    // A known stale value shows both a missing mark and an unwanted one.
    hud.world.Write<uint32_t>(kMarkedRecord + 240, kStaleWord);
    hud.SetState(10);
    hud.choice = c.choice;
    hud.Send(0);
    // Only the resume ends the pause (its close runs in the same pump).
    EXPECT_EQ(hud.State(), c.choice == 1 ? 7u : 10u);
    std::vector<std::string> expected{"PauseMenu::Choice"};
    expected.insert(expected.end(), c.calls_after_choice.begin(), c.calls_after_choice.end());
    // For choice 1 the tick posts 29, the same pump delivers it in state 10, and the close handler
    // adds PauseMenu::Close and HudPanel::LoadFromSave to the log behind the choice.
    EXPECT_EQ(hud.Calls(), expected);
    // The posted messages are delivered in the same pump, after the update.
    std::vector<uint32_t> delivered = hud.world.DeliveredIds();
    std::vector<uint32_t> expected_delivered{0};
    expected_delivered.insert(expected_delivered.end(), c.posted.begin(), c.posted.end());
    EXPECT_EQ(delivered, expected_delivered);
    EXPECT_EQ(hud.world.Read<uint32_t>(kMarkedRecord + 240), c.marks ? 1u : kStaleWord);
    // Rows without further calls have no first element to look up. Only the first call's receiver
    // is checked; the panel reloaded after a resume is covered by the close test.
    if (!c.calls_after_choice.empty()) {
        const auto& name = c.calls_after_choice[0];
        EXPECT_EQ(hud.CallsOf(name)[0][0], name == "RaceUi::StopPanelAnimation" ? kUi
                                           : name == "PauseMenu::Close"         ? kPauseMenu
                                                                                : kPanel);
    }
}

INSTANTIATE_TEST_SUITE_P(Hud, PauseChoice, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PauseChoice, ChoiceNineInRaceModeSevenWithNoRecordLeavesAndWritesNothingAtGuestZero) {
    HudWorld hud({.origin = 1, .race_mode = 7});
    hud.world.Write<uint32_t>(::race_tasks::kModeTwelveWord, 0);  // no record, as the next-mode choice reads it
    // Fills the first 4 KiB, so a mark written through the null record would show at guest address
    // 240.
    for (uint32_t at = 0; at < 0x1000; at += 4) hud.world.Write<uint32_t>(at, kStaleWord);
    hud.SetState(10);
    hud.choice = 9;
    hud.Send(0);
    EXPECT_EQ(hud.world.DeliveredIds(), (std::vector<uint32_t>{0, 48}));
    EXPECT_EQ(hud.State(), 10u);
    // ASSERT stops at the first changed word instead of reporting up to 1,024 of them.
    for (uint32_t at = 0; at < 0x1000; at += 4) ASSERT_EQ(hud.world.Read<uint32_t>(at), kStaleWord) << "guest " << at;
    EXPECT_EQ(hud.world.Read<uint32_t>(::race_tasks::kModeTwelveWord), 0u);
}

TEST(PauseChoice, ThePauseMenuIsTheOneOfTheUiThePointerWordNames) {
    HudWorld hud({.origin = 2});
    // Replaced after construction, so the update must follow the pointer word when it runs to
    // reach the other UI's menu.
    hud.world.Write<uint32_t>(::race_menus::kUiPointer, kOtherUi);
    hud.SetState(9);
    hud.Send(0);
    ASSERT_EQ(hud.CallsOf("PauseMenu::Choice").size(), 1u);
    EXPECT_EQ(hud.CallsOf("PauseMenu::Choice")[0][0], kOtherPauseMenu);
}

TEST(PauseChoice, TheSplitScreenAsksItsSubMenu) {
    HudWorld hud({.origin = 4});
    hud.choice = 1;
    hud.SetState(11);
    hud.Send(0);
    EXPECT_EQ(hud.CallsOf("RaceMenus::SubMenuChoice").size(), 1u);
    EXPECT_EQ(hud.CallsOf("RaceMenus::SubMenuChoice")[0][0], kSubMenu);
    // The resume it posted ends the pause: back to the countdown.
    EXPECT_EQ(hud.State(), 5u);
}

TEST(PauseChoice, OriginSixInRaceModeEightKeepsThePanelMovingFirst) {
    {
        // The inner scope ends this world before the second one is built.
        HudWorld moving({.origin = 6, .race_mode = 8});
        moving.SetState(10);
        moving.Send(0);
        EXPECT_EQ(moving.Calls(), (std::vector<std::string>{"HudPanel::UpdateSpeed", "HudPanel::SyncRacerAnimation",
                                                             "HudPanel::UpdateByMode", "PauseMenu::Choice"}));
        EXPECT_EQ(moving.CallsOf("HudPanel::UpdateSpeed")[0][1], 1u);
    }
    // Same origin and state in race mode 7: the three panel updates disappear and only the
    // question to the menu remains.
    HudWorld still({.origin = 6, .race_mode = 7});
    still.SetState(10);
    still.Send(0);
    EXPECT_EQ(still.Calls(), (std::vector<std::string>{"PauseMenu::Choice"}));
}

// Which origins ask the pause menu for a choice: the ones that open it (1,
// 2, 3, 5, 6); the rest ask nothing, so a pending choice posts nothing.
struct AskCase {
    const char* name;
    uint32_t origin;
    bool asks;
};

std::ostream& operator<<(std::ostream& os, const AskCase& c) { return os << c.name; }

// 0xFFFFFFFF is -1 when read as signed, so the origin test must reject values below its range as
// well as above it.
const AskCase kAskCases[] = {
    {"OriginThreeAsksThePauseMenu", 3, true},
    {"TheGaugesOriginAsksThePauseMenu", 5, true},
    {"OriginSevenAsksNothing", 7, false},
    {"ANegativeOriginAsksNothing", 0xFFFFFFFFu, false},
};

class PauseAsk : public ::testing::TestWithParam<AskCase> {};

TEST_P(PauseAsk, OnlyTheOriginsWithAPauseMenuTurnItsChoiceIntoAMessage) {
    const AskCase& c = GetParam();
    HudWorld hud({.origin = c.origin});
    hud.choice = 4;  // the first answer
    hud.SetState(10);
    hud.Send(0);
    if (c.asks) {
        ASSERT_EQ(hud.Calls(), (std::vector<std::string>{"PauseMenu::Choice"}));
        EXPECT_EQ(hud.CallsOf("PauseMenu::Choice")[0][0], kPauseMenu);
        // Choice 4 becomes message 20, delivered behind the tick; it does not end the pause, so
        // the state stays 10.
        EXPECT_EQ(hud.world.DeliveredIds(), (std::vector<uint32_t>{0, 20}));
    } else {
        EXPECT_TRUE(hud.Calls().empty());
        EXPECT_EQ(hud.world.DeliveredIds(), (std::vector<uint32_t>{0}));
    }
    EXPECT_EQ(hud.State(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Hud, PauseAsk, ::testing::ValuesIn(kAskCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PauseChoice, OriginZeroAsksNoMenuAndOnlyAnotherPauseMessageLeaves) {
    HudWorld hud({.origin = 0});
    hud.SetState(2);
    hud.Send(29);
    EXPECT_EQ(hud.State(), 9u);
    hud.choice = 1;
    // With origin 1 the pending choice 1 would resume on the first tick; here three ticks leave
    // state 9 alone.
    for (int tick = 0; tick < 3; ++tick) hud.Send(0);
    EXPECT_TRUE(hud.Calls().empty());
    EXPECT_EQ(hud.State(), 9u);
    hud.Send(29);
    EXPECT_EQ(hud.State(), 2u);
}

TEST(PauseClose, ThePanelClosesItsMenuAndReloadsItsOptions) {
    struct Case {
        uint32_t state;
        uint32_t message;
        uint32_t back_to;
    };
    // Message 49 runs the same close as 29 but leads from state 10 to 24 instead of back to 7.
    for (const Case& c : {Case{9, 29, 2}, Case{10, 29, 7}, Case{11, 29, 5}, Case{10, 49, 24}}) {
        HudWorld hud({.origin = 3});
        // Set beforehand so that the clearing by the close can be seen.
        hud.world.Write<uint32_t>(kModule + mod::kSubMenuFlag, 1);
        hud.SetState(c.state);
        hud.Send(c.message);
        EXPECT_EQ(hud.State(), c.back_to);
        EXPECT_EQ(hud.Calls(), (std::vector<std::string>{"PauseMenu::Close", "HudPanel::LoadFromSave"}));
        EXPECT_EQ(hud.CallsOf("PauseMenu::Close")[0][0], kPauseMenu);
        EXPECT_EQ(hud.CallsOf("HudPanel::LoadFromSave")[0][0], kPanel);
        EXPECT_EQ(hud.module_word(mod::kSubMenuFlag), 0u);
    }
}

TEST(PauseClose, OtherOriginsOnlyClearTheSubMenuFlag) {
    // Origin 5 opens the pause menu and origin 4 the sub menu, yet their close calls neither menu
    // nor panel; only the flag is reset and the state returns from 11 to 5.
    for (uint32_t origin : {0u, 4u, 5u, 9u}) {
        HudWorld hud({.origin = origin});
        hud.world.Write<uint32_t>(kModule + mod::kSubMenuFlag, 1);
        hud.SetState(11);
        hud.Send(29);
        EXPECT_EQ(hud.State(), 5u);
        EXPECT_TRUE(hud.Calls().empty()) << origin;
        EXPECT_EQ(hud.module_word(mod::kSubMenuFlag), 0u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace hud_test
