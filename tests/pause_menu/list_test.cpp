// The pause menu's main list and display settings sub-screen, played through
// the race's pause handler and paused race states tick by tick with player
// 0's pad: the rows each menu kind shows, what each row code does, the
// questions answered yes and no, the list steps, and the display switches
// edited, accepted, restored and backed out of.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pause_world.h"

namespace pause_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::physics::ConstantSet;
using test_support::physics::TitleWordValue;

constexpr uint32_t kDown = 154, kUp = 153, kLeft = 155, kRight = 156, kSelect = 159, kBack = 158, kExtraBack = 152;
constexpr uint32_t kEnd = 0xFFFFFFFFu;
constexpr uint32_t kRowCodes = 0x8200CBF0u;
constexpr uint32_t kOptions = kSave + 129116;

uint32_t Code(ConstantSet set, uint32_t kind, uint32_t row) { return TitleWordValue(kRowCodes + 24 * kind + 4 * row, set); }

// A race paused on a menu of `kind` (Open called by the test, as the
// handlers would with that kind), ticked until the main list is current.
struct Paused : PauseWorld {
    explicit Paused(uint32_t kind = 0, uint32_t flag = 0, const WorldOptions& o = {}) : PauseWorld(o) {
        image.Write<uint32_t>(kModule + ::race_menus::module::kState, ::race_menus::state::kPausedRacing);
        Run(&__imp__sub_8220FA88, Cell(), kind, flag);
        TickUntilScreen(0);
        events.clear();
        texts.clear();
    }
    uint32_t Selection() const { return image.Read<uint32_t>(List() + 4) + image.Read<uint32_t>(List() + 16); }
    uint32_t Item(uint32_t i) const { return image.Read<uint32_t>(image.Read<uint32_t>(List() + 68) + 4 * i); }
    std::vector<uint32_t> Sounds() const {
        std::vector<uint32_t> ids;
        for (const auto& e : Events({"sound"})) ids.push_back(e.r3);
        return ids;
    }
    uint32_t Loads() const {
        uint32_t n = 0;
        for (const auto& e : Events({"hud"})) n += e.name == "HudPanel::LoadFromSave" ? 1 : 0;
        return n;
    }
    // The movie calls since the events were last cleared, as "Play 7/3",
    // "StopNamed 20" or "Update", and the events cleared.
    std::vector<std::string> MovieCalls() {
        std::vector<std::string> out;
        for (const auto& e : Events({"movie"})) {
            const std::string n = e.name.substr(e.name.find("::") + 2);
            if (n == "Update") {
                out.push_back(n);
            } else if (n == "StopNamed" || n == "PlayNamed") {
                out.push_back(n + " " + std::to_string(e.r4));
            } else {
                out.push_back(n + " " + std::to_string(static_cast<int32_t>(e.r4)) + "/" + std::to_string(e.r5));
            }
        }
        events.clear();
        return out;
    }
    std::vector<uint32_t> Switches(uint32_t at) const {
        std::vector<uint32_t> v;
        for (uint32_t k = 0; k < 4; ++k) v.push_back(image.Read<uint32_t>(at + 4 * k));
        return v;
    }
};

// ------------------------------------------------------------ Row layouts

class RowLayouts : public ::testing::TestWithParam<std::tuple<uint32_t, uint32_t, ConstantSet>> {};

TEST_P(RowLayouts, TheListTextsColoursAndPanelFollowTheKindsCodes) {
    const auto [kind, flag, set] = GetParam();
    WorldOptions o;
    o.constants = set;
    PauseWorld w(o);
    w.image.Write<uint32_t>(kSave + 6100, 9);  // weekday 2
    w.image.Write<uint32_t>(kModule + ::race_menus::module::kState, ::race_menus::state::kPausedRacing);
    w.Run(&__imp__sub_8220FA88, w.Cell(), kind, flag);
    w.TickUntilScreen(0);
    uint32_t count = 6;
    for (uint32_t row = 0; row < 6; ++row)
        if (Code(set, kind, row) == kEnd) {
            count = row;
            break;
        }
    EXPECT_EQ(w.S(ps::kRows), count);
    const uint32_t list = w.List();
    EXPECT_EQ(w.image.Read<uint32_t>(list + 0), count);
    const uint32_t items = w.image.Read<uint32_t>(list + 68);
    for (uint32_t i = 0; i < count; ++i) {
        const bool restricted = flag != 0 && Code(set, kind, i) == 4;
        EXPECT_EQ(w.image.Read<uint32_t>(items + 4 * i) != 0, !restricted) << "row " << i;
    }
    // Row texts: 1989 + code for each row the kind has a code for; the
    // others hidden (the group has seven children, one beyond the table).
    for (uint32_t i = 0; i < PauseWorld::kMainChildren; ++i) {
        const uint32_t field = PauseWorld::kMainFirst + i;
        const uint32_t code = i < 6 ? Code(set, kind, i) : kEnd;
        uint32_t set_text = 0;
        for (const auto& t : w.texts)
            if (t.item == 7 && t.field == field) set_text = t.string;
        if (code != kEnd) {
            EXPECT_EQ(set_text, 1989 + code) << "row " << i;
        } else {
            EXPECT_EQ(set_text, 0u) << "row " << i;
            EXPECT_EQ(w.NodeWord(7, field, 80), 0u) << "row " << i << " hidden";
        }
        // Colours: a row that can be chosen 205, 235, 67; else 255s.
        const bool on = i < count && w.image.Read<uint32_t>(items + 4 * i) != 0;
        EXPECT_EQ(w.NodeWord(7, field, 56), on ? 205u : 255u) << "row " << i;
        EXPECT_EQ(w.NodeWord(7, field, 60), on ? 235u : 255u);
        EXPECT_EQ(w.NodeWord(7, field, 64), on ? 67u : 255u);
    }
    // The panel: shown for kinds 0 to 2; its numbers and the weekday.
    EXPECT_EQ(w.NodeWord(-1, 0, 80), kind <= 2 ? 1u : 0u);
    if (kind <= 2) {
        EXPECT_EQ(w.NodeWord(-1, 24, 108), 2u);
    }
    std::vector<uint32_t> fields;
    for (const auto& t : w.texts)
        if (t.item == -1) fields.push_back(t.field);
    EXPECT_EQ(fields, (std::vector<uint32_t>{28, 29, 30, 21, 26, 31, 32, 33}));
    // The highlight loops on row 0 and the idle loop runs.
    EXPECT_TRUE(w.looped.contains("7/1"));
    EXPECT_TRUE(w.looped.contains("-1/0"));
    EXPECT_EQ(w.image.Read<uint32_t>(list + 4) + w.image.Read<uint32_t>(list + 16), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RowLayouts,
                         ::testing::Combine(::testing::Range(0u, 9u), ::testing::Values(0u, 1u),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return "Kind" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_Restricted" : "_Open") +
                                    (std::get<2>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
                         });

// The information numbers: fields 29 and 30 are the words times the
// title's double, rounded to single and truncated.
TEST(PauseInfo, TheNumbersAreSetFromTheInformationWords) {
    Paused w(1);
    w.SetS(ps::kShort, 321);
    w.SetS(ps::kFirstFloat, 7);
    w.SetS(ps::kSecondFloat, static_cast<uint32_t>(-3));
    w.SetS(ps::kCount, 0);
    w.SetS(ps::kDays, 999);
    w.SetS(ps::kWeekday, 6);
    w.image.Write<double>(0x8200A510u, 2.5);
    w.Run(&__imp__sub_8220D418);
    using T = PauseWorld::Text;
    EXPECT_EQ(w.texts, (std::vector<T>{{-1, 28, 8, 321}, {-1, 29, 8, 17}, {-1, 30, 8, static_cast<uint32_t>(-7)},
                                       {-1, 21, 0xF0F0F0F0u, 0}, {-1, 26, 8, 999}, {-1, 31, 2009, 0},
                                       {-1, 32, 2010, 0}, {-1, 33, 2011, 0}}));
    EXPECT_EQ(w.NodeWord(-1, 24, 108), 6u);
}

// ------------------------------------------------------------- Row codes

struct CodeCase {
    const char* name;
    uint32_t code;
    uint32_t step, queued, next;  // the record after the select
    uint32_t result;              // +140
    int question;                 // RaceDialog::OpenQuestion's kind, -1 none
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

const CodeCase kCodeCases[] = {
    {"ResumeCloses", 0, 5, kEnd, 5, 1, -1},
    {"DisplayOpensItsSubScreen", 1, 6, 7, 1, 0x77u, -1},
    {"AudioOpensItsSubScreen", 2, 11, 12, 2, 0x77u, -1},
    {"AdjustmentOpensItsSubScreen", 3, 16, 17, 3, 0x77u, -1},
    {"CodeFourAsksKindFour", 4, kEnd, kEnd, 4, 4, 4},
    {"CodeFiveAsksKindOne", 5, kEnd, kEnd, 4, 2, 1},
    {"CodeSixAsksKindThree", 6, kEnd, kEnd, 4, 3, 3},
    {"CodeSevenAsksKindTwo", 7, kEnd, kEnd, 4, 6, 2},
    {"CodeEightAsksKindTwo", 8, kEnd, kEnd, 4, 7, 2},
    {"CodeNineAsksKindTwo", 9, kEnd, kEnd, 4, 9, 2},
    {"CodeTenAsksKindFive", 10, kEnd, kEnd, 4, 4, 5},
    {"ACodeAboveTenOnlyClearsTheResult", 11, kEnd, kEnd, 0, 0, -1},
};

class RowCodes : public ::testing::TestWithParam<std::tuple<CodeCase, Layout>> {};

TEST_P(RowCodes, SelectingTheRowActsByItsCode) {
    const auto& [c, layout] = GetParam();
    Paused w(0, 0, {.layout = layout});
    w.image.Write<uint32_t>(kRowCodes + 4, c.code);  // kind 0, row 1
    w.SetS(ps::kResult, 0x77u);
    const uint32_t t = w.driver.tick();
    w.Press(t, kDown);
    w.Press(t + 1, kSelect);
    w.driver.Ticks(2);
    EXPECT_EQ(w.Sounds(), (std::vector<uint32_t>{4, 0}));
    EXPECT_EQ(w.R(12), c.step);
    EXPECT_EQ(w.R(16), c.queued);
    EXPECT_EQ(c.step == kEnd ? w.R(0) : w.R(4), c.next);
    EXPECT_EQ(w.S(ps::kResult), c.result);
    const auto asked = w.Events({"dialog"});
    if (c.question < 0) {
        EXPECT_TRUE(asked.empty());
    } else {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].name, "RaceDialog::OpenQuestion");
        EXPECT_EQ(asked[0].r3, static_cast<uint32_t>(c.question));
        EXPECT_EQ(asked[0].r4, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, RowCodes,
                         ::testing::Combine(::testing::ValuesIn(kCodeCases), ::testing::Values(kLow, kLayouts[2])),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param).cell == kLow.cell ? "_Low" : "_SettingsAtTheTop");
                         });

// Code 4 answers 5 only in the finish stage of an online duel.
TEST(PauseCodes, CodeFoursResultIsFiveOnlyInAnOnlineDuelsFinishStage) {
    struct Case {
        uint32_t mode, stage, peer, result;
    };
    for (const Case& c : {Case{6, 1, 0, 5}, Case{6, 1, 1, 4}, Case{6, 0, 0, 4}, Case{5, 1, 0, 4}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.stage << " " << c.peer);
        Paused w(0);
        w.image.Write<uint32_t>(kRowCodes, 4);
        w.image.Write<uint32_t>(kRaceData + ::race_data::kSetupOrigin, c.mode);
        w.image.Write<uint32_t>(0x826C7824u, c.peer);
        w.stage_first_word = c.stage;
        w.Press(w.driver.tick(), kSelect);
        w.driver.Tick();
        EXPECT_EQ(w.S(ps::kResult), c.result);
        EXPECT_EQ(w.Names({"stage"}).size(), c.mode == 6 ? 1u : 0u);
    }
}

TEST(PauseBack, BothBackActionsCloseWithResultOneAndSoundTwoThenTheRaceResumes) {
    for (uint32_t action : {kBack, kExtraBack}) {
        SCOPED_TRACE(action);
        Paused w(0);
        w.Press(w.driver.tick(), action);
        w.driver.Tick();
        EXPECT_EQ(w.Sounds(), (std::vector<uint32_t>{2}));
        EXPECT_EQ(w.S(ps::kResult), 1u);
        EXPECT_EQ(w.R(12), 5u);
        // The closing: the highlight and idle loop stopped, the closing played
        // until it ends (three updates), then screen 5 answers 1 and the race
        // resumes.
        const uint32_t closing = w.driver.tick();
        w.TickUntilMessage();
        EXPECT_EQ(w.driver.tick() - closing, 3u);
        EXPECT_TRUE(w.looped.empty());
        EXPECT_EQ(w.Messages(), (std::vector<uint32_t>{29}));
        EXPECT_EQ(w.State(), ::race_menus::state::kRacing);
    }
}

TEST(PauseMoves, AMoveMakesThatTicksSelectIneffective) {
    Paused w(0);
    const uint32_t t = w.driver.tick();
    w.Press(t, kDown);
    w.Press(t, kSelect);
    w.driver.Ticks(3);
    EXPECT_EQ(w.Sounds(), (std::vector<uint32_t>{4}));
    EXPECT_EQ(w.R(0), 0u);
    EXPECT_EQ(w.Selection(), 1u);
    EXPECT_TRUE(w.looped.contains("7/2"));
    EXPECT_FALSE(w.looped.contains("7/1")) << "the move stops the old row's highlight";
}

TEST(PauseMoves, TheRestrictionSkipsRowsOfCodeFour) {
    Paused w(1, 1);  // kind 1's row 4 has code 4
    const uint32_t t = w.driver.tick();
    for (uint32_t k = 0; k < 4; ++k) w.Press(t + 2 * k, kDown);
    w.driver.Ticks(8);
    EXPECT_EQ(w.Selection(), 5u) << "row 4 (code 4) is skipped";
    EXPECT_EQ(w.NodeWord(7, PauseWorld::kMainFirst + 4, 56), 255u);
    EXPECT_EQ(w.NodeWord(7, PauseWorld::kMainFirst + 3, 56), 205u);
}

// ---------------------------------------------------------- The questions

TEST(PauseQuestions, YesClosesWithTheCodesResultAndNoReturnsToTheList) {
    for (uint32_t answer : {1u, 2u}) {
        SCOPED_TRACE(answer);
        Paused w(0);  // kind 0: row 4 has code 5 (question kind 1, result 2)
        const uint32_t t = w.driver.tick();
        for (uint32_t k = 0; k < 4; ++k) w.Press(t + 2 * k, kDown);
        w.Press(t + 9, kSelect);
        w.driver.Ticks(10);
        ASSERT_EQ(w.R(0), 4u);
        w.dialog_answers = {0, 0, answer};
        w.driver.Ticks(3);
        uint32_t dialog_updates = 0;
        for (const auto& e : w.Events({"dialog"})) dialog_updates += e.name == "RaceDialog::Update" ? 1 : 0;
        EXPECT_GE(dialog_updates, 3u) << "the dialog is updated while screen 4 is current";
        EXPECT_EQ(w.S(ps::kResult), 2u);
        if (answer == 1) {
            EXPECT_EQ(w.R(12), 5u);
            w.TickUntilMessage();
            EXPECT_EQ(w.Messages(), (std::vector<uint32_t>{48}));
        } else {
            EXPECT_EQ(w.R(0), 0u);
            EXPECT_EQ(w.R(12), kEnd);
            EXPECT_EQ(w.Selection(), 4u);
            EXPECT_TRUE(w.looped.contains("7/5")) << "the row's highlight still loops";
            EXPECT_TRUE(w.Messages().empty());
        }
    }
}

// ------------------------------------------------------------- The steps

TEST(PauseSteps, TheWaitStepCountsTenFramesTheFirstIncluded) {
    Paused w(0);
    const uint32_t word = 0x48400000u;
    w.image.Write<uint32_t>(word, 0);
    w.SetS(ps::kFrames, 77);
    std::vector<uint32_t> done;
    for (uint32_t k = 0; k < 11; ++k) {
        w.Run(&__imp__sub_8220C5E0, word);
        done.push_back(U(w.last.r3));
    }
    EXPECT_EQ(done, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(w.image.Read<uint32_t>(word), 1u);
    EXPECT_EQ(w.Names({"movie"}).size(), 11u);
}

TEST(PauseSteps, StepOneAlwaysReopensOnRowZero) {
    Paused w(0);
    const uint32_t t = w.driver.tick();
    w.Press(t, kDown);
    w.Press(t + 2, kBack);
    w.driver.Ticks(3);
    w.TickUntilMessage();
    ASSERT_EQ(w.State(), ::race_menus::state::kRacing);
    w.Pause();
    w.TickUntilScreen(0);
    EXPECT_EQ(w.Selection(), 0u);
    EXPECT_EQ(w.S(ps::kSelection), 0u);
}

// ---------------------------------------------------- The display sub-screen

struct DisplayCase {
    const char* name;
    std::vector<uint32_t> presses;      // one action per two ticks, on the open sub-screen
    std::vector<uint32_t> edited, in_force, saved;
    uint32_t results_8;                 // ticks on which the menu answered 8
    bool left;                          // back on the main list at the end
    uint32_t choice;                    // +144 at the end
};

const std::vector<uint32_t> kStart = {1, 1, 0, 1};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

const DisplayCase kDisplayCases[] = {
    {"SwitchingRowZeroOffStoresItAtOnce", {kRight}, {0, 1, 0, 1}, kStart, {0, 1, 0, 1}, 1, false, 1},
    {"SidewaysOnTheValueItHasChangesNothing", {kLeft, kDown, kDown, kRight}, kStart, kStart, kStart, 0, false, 1},
    {"DefaultsWritesOnesIntoTheEditedColumnAndTheSave",
     {kRight, kUp, kRight, kSelect}, {1, 1, 1, 1}, kStart, {1, 1, 1, 1}, 3, false, 0},
    {"AcceptPutsTheEditInForce", {kRight, kUp, kSelect}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, 2, true, 1},
    {"BackAfterSeveralChangesRestoresTheSwitchesInForce",
     {kRight, kDown, kRight, kDown, kLeft, kBack}, kStart, kStart, kStart, 4, true, 1},
    {"SelectOnASwitchRowJumpsToAccept", {kDown, kSelect}, kStart, kStart, kStart, 0, false, 1},
};

class DisplayCases : public ::testing::TestWithParam<std::tuple<DisplayCase, Layout>> {};

TEST_P(DisplayCases, ThePressesGiveTheColumnsAndTheSave) {
    const auto& [c, layout] = GetParam();
    Paused w(0, 0, {.layout = layout});
    for (uint32_t k = 0; k < 4; ++k) w.image.Write<uint32_t>(kOptions + 4 * k, kStart[k]);
    w.Run(&__imp__sub_8220F840);  // the switches in force from the save
    const uint32_t t = w.driver.tick();
    w.Press(t, kDown);
    w.Press(t + 2, kSelect);  // kind 0's row 1: the display sub-screen
    w.driver.Ticks(3);
    w.TickUntilScreen(1);
    ASSERT_EQ(w.S(ps::kSelection), 1u) << "the main row is kept";
    EXPECT_TRUE(w.looped.contains("8/4")) << "row 0's highlight";
    const uint32_t loads = w.Loads();
    uint32_t at = w.driver.tick();
    for (uint32_t action : c.presses) {
        w.Press(at, action);
        at += 2;
    }
    w.driver.Ticks(2 * static_cast<uint32_t>(c.presses.size()));
    EXPECT_EQ(w.Loads() - loads, c.results_8) << "result 8 reloads the panel";
    if (c.left) w.driver.Ticks(20);
    EXPECT_EQ(w.Switches(w.Settings() + 36), c.edited);
    EXPECT_EQ(w.Switches(w.Settings()), c.in_force);
    EXPECT_EQ(w.Switches(kOptions), c.saved);
    EXPECT_EQ(w.S(ps::kChoice), c.choice);
    if (c.left) {
        EXPECT_EQ(w.R(0), 0u);
        EXPECT_EQ(w.R(12), kEnd);
        EXPECT_EQ(w.Selection(), 1u) << "the main list comes back on the row it was left on";
        EXPECT_TRUE(w.looped.contains("7/2"));
    } else {
        EXPECT_EQ(w.R(0), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, DisplayCases,
                         ::testing::Combine(::testing::ValuesIn(kDisplayCases), ::testing::ValuesIn(kLayouts)),
                         [](const auto& info) {
                             std::string n = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                             for (char& ch : n) ch = ch == ' ' ? '_' : ch;
                             return n;
                         });

// A whole pause: into the display sub-screen, one switch off, accept, back
// on the list, resume: the race state reloads the panel from a save that
// holds the new switches.
TEST(PauseWhole, ASwitchTurnedOffAndAcceptedIsInTheSaveWhenTheRaceResumes) {
    PauseWorld w({.origin = 3});
    for (uint32_t k = 0; k < 4; ++k) w.image.Write<uint32_t>(kOptions + 4 * k, 1);
    w.Pause();
    w.TickUntilScreen(0);
    uint32_t t = w.driver.tick();
    const uint32_t presses[] = {kDown, kSelect};
    for (uint32_t a : presses) {
        w.Press(t, a);
        t += 2;
    }
    w.driver.Ticks(4);
    w.TickUntilScreen(1);
    t = w.driver.tick();
    for (uint32_t a : {kDown, kDown, kRight, kDown, kDown, kSelect}) {
        w.Press(t, a);
        t += 2;
    }
    w.driver.Ticks(12);
    w.TickUntilScreen(0);
    w.events.clear();
    w.Press(w.driver.tick(), kBack);
    w.TickUntilMessage();
    EXPECT_EQ(w.State(), ::race_menus::state::kRacing);
    EXPECT_EQ(w.Messages(), (std::vector<uint32_t>{29}));
    EXPECT_EQ(w.image.Read<uint32_t>(kOptions + 8), 0u);
    for (uint32_t k : {0u, 1u, 3u}) EXPECT_EQ(w.image.Read<uint32_t>(kOptions + 4 * k), 1u);
    EXPECT_EQ(w.Names({"hud"}).back(), "HudPanel::LoadFromSave");
}

// A stored switch word other than 0 or 1 is kept in the save and read as on.
TEST(PauseDisplay, AStoredSwitchOutsideZeroAndOneIsShownOnAndKept) {
    Paused w(0);
    w.image.Write<uint32_t>(kOptions, 2);
    w.Run(&__imp__sub_8220F840);
    EXPECT_EQ(w.S(0), 2u);
    w.Run(&__imp__sub_8220E530);
    const uint32_t label = w.Node(8, PauseWorld::kLabelsFirst);
    EXPECT_EQ(w.image.Read<uint32_t>(w.ChildOf(label, 2) + 80), 1u) << "the on label's mark";
    EXPECT_EQ(w.image.Read<uint32_t>(kOptions), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pause_test

namespace pause_test {
namespace {
namespace QEL_TEST_UNIT {

// Each step over its first call (the state word 0) and a later call: the
// movie calls it makes (name, item, animation) and its answer, with the
// list's cursor on `row` and the choice word as given.
struct StepCase {
    const char* name;
    PPCFunc* step;
    uint32_t row, choice;
    std::vector<std::string> first;  // the first call's movie calls
    uint32_t first_answer, later_answer;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

const StepCase kStepCases[] = {
    {"Highlight", &__imp__sub_8220C668, 2, 1, {"Play 7/3", "Loop 7/3", "Update"}, 1, 1},
    {"Close", &__imp__sub_8220C700, 2, 1, {"Stop 7/3", "Stop -1/0", "Play -1/2", "Update"}, 0, 0},
    {"Idle", &__imp__sub_8220EE28, 1, 1, {"Play -1/0", "Loop -1/0", "Play 7/2", "Loop 7/2", "Update"}, 1, 1},
    {"DisplayHighlight", &__imp__sub_8220C868, 2, 1, {"Play 8/6", "Loop 8/6", "Update"}, 1, 1},
    {"DisplayChoiceOnAccept", &__imp__sub_8220C930, 4, 1, {"Stop 8/2", "Play 8/1", "Loop 8/1", "Update"}, 1, 1},
    {"DisplayChoiceOnDefaults", &__imp__sub_8220C930, 4, 0, {"Stop 8/1", "Play 8/2", "Loop 8/2", "Update"}, 1, 1},
    {"DisplayChoiceOffTheChoiceRow", &__imp__sub_8220C930, 3, 1, {"Update"}, 1, 1},
    {"LeaveDisplayFromASwitchRow", &__imp__sub_8220EFA8, 3, 1, {"Stop 8/7", "Play -1/4", "Update"}, 0, 0},
    {"LeaveDisplayFromTheChoiceOnAccept", &__imp__sub_8220EFA8, 4, 1, {"Stop 8/1", "Play -1/4", "Update"}, 0, 0},
    {"LeaveDisplayFromTheChoiceOnDefaults", &__imp__sub_8220EFA8, 4, 0, {"Stop 8/2", "Play -1/4", "Update"}, 0, 0},
};

class StepCalls : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepCalls, TheFirstCallSetsUpAndLaterCallsOnlyUpdate) {
    const StepCase& c = GetParam();
    Paused w(0);
    const uint32_t list = w.List();
    w.image.Write<uint32_t>(list + 4, 0);
    w.image.Write<uint32_t>(list + 16, c.row);
    w.SetS(ps::kChoice, c.choice);
    w.playing.clear();
    w.looped.clear();
    const uint32_t word = 0x48400000u;
    w.image.Write<uint32_t>(word, 0);
    w.events.clear();
    w.Run(c.step, word);
    EXPECT_EQ(w.image.Read<uint32_t>(word), 1u);
    EXPECT_EQ(w.MovieCalls(), c.first);
    EXPECT_EQ(U(w.last.r3), c.first_answer);
    // A later call with the animations still playing: only the update.
    w.Run(c.step, word);
    EXPECT_EQ(w.MovieCalls(), std::vector<std::string>{"Update"});
    EXPECT_EQ(U(w.last.r3), c.later_answer);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepCalls, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pause_test

namespace pause_test {
namespace {
namespace QEL_TEST_UNIT {

// The display sub-screen's move step: the old highlight stopped (on the
// choice row by the choice, which is then reset to accept, and the group's
// offset set on a move to row 0 or 3), the new one started, the grow and
// shrink animations stopped and, between switch rows, one of them played by
// the move's direction.
TEST(PauseDisplaySteps, TheMoveStepFollowsTheRowsAndTheMovesDirection) {
    struct Case {
        uint32_t previous, row;
        int32_t step;
        uint32_t choice;
        std::vector<std::string> calls;
        float offset;  // NaN: left alone
    };
    const float kLeft = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1, 2, 1, 1, {"Stop 8/5", "Play 8/6", "Loop 8/6", "StopNamed 20", "StopNamed 19", "PlayNamed 20", "Update"}, kLeft},
        {2, 1, -1, 1, {"Stop 8/6", "Play 8/5", "Loop 8/5", "StopNamed 20", "StopNamed 19", "PlayNamed 19", "Update"}, kLeft},
        {4, 0, 1, 0, {"Stop 8/2", "Play 8/4", "Loop 8/4", "StopNamed 20", "StopNamed 19", "Update"}, 0.0f},
        {4, 3, -1, 1, {"Stop 8/1", "Play 8/7", "Loop 8/7", "StopNamed 20", "StopNamed 19", "Update"}, 120.0f},
        {4, 2, -1, 0, {"Stop 8/2", "Play 8/6", "Loop 8/6", "StopNamed 20", "StopNamed 19", "Update"}, kLeft},
        {3, 4, 1, 1, {"Stop 8/7", "Play 8/1", "Loop 8/1", "StopNamed 20", "StopNamed 19", "Update"}, kLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.row);
        Paused w(0);
        const uint32_t list = w.List();
        w.image.Write<uint32_t>(list + 20, c.previous);
        w.image.Write<uint32_t>(list + 16, c.row);
        w.image.Write<int32_t>(list + 24, c.step);
        w.SetS(ps::kChoice, c.choice);
        const uint32_t offset_at = w.ChildOf(w.Node(8, 0), 0) + 16;
        w.image.Write<uint32_t>(offset_at, kPattern);
        const uint32_t word = 0x48400000u;
        w.image.Write<uint32_t>(word, 0);
        w.events.clear();
        w.Run(&__imp__sub_8220DD98, word);
        const std::vector<std::string> calls = w.MovieCalls();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(U(w.last.r3), 1u);
        EXPECT_EQ(w.S(ps::kChoice), c.previous == 4 ? 1u : c.choice);
        if (std::isnan(c.offset)) {
            EXPECT_EQ(w.image.Read<uint32_t>(offset_at), kPattern);
        } else {
            EXPECT_EQ(w.image.Read<float>(offset_at), c.offset);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pause_test
