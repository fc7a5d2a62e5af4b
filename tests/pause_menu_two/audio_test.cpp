// The pause menu's audio sub-screen: the level rows' step, marks and bars,
// the level marker's call log, and the sub-screen driven tick by tick over
// press sequences against a host model of its rules (edited levels, levels
// in force, the save's option bytes and the category setters' calls after
// every tick, the row nodes at the end).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/flags.h"
#include "menu_world.h"
#include "audio_model.h"
#include "pause_driver.h"
#include "support/scoped_switch.h"

namespace pause_menu_two_test {
namespace audio_cases {

namespace op = race_dialog::options;

// The settings block as the pause menu's load leaves it for the audio rows.
void LoadLevels(MenuWorld& w, int32_t b, int32_t a) {
    w.PlacePause();
    const uint32_t s = w.At().block;
    w.Write<uint32_t>(s + ps::kLevelB, static_cast<uint32_t>(b));
    w.Write<uint32_t>(s + ps::kLevelA, static_cast<uint32_t>(a));
    // Both defaults are the top level, 15, which is what the model's defaults action expects to
    // find in the edit levels.
    w.Write<uint32_t>(s + ps::kDefaultLevelB, 15);
    w.Write<uint32_t>(s + ps::kDefaultLevelA, 15);
    // The save keeps B in the first byte and A in the second, the same order as the rows. Only the
    // low byte is stored, so -1 becomes 0xFF. The edit levels are not written here.
    w.SetSaveByte(op::kLevels, static_cast<uint8_t>(b));
    w.SetSaveByte(op::kLevels + 1, static_cast<uint8_t>(a));
}

// ---- the level step -------------------------------------------------------

struct LevelCase {
    // `direction` goes into the list's sideways word, `after` is the edited level expected
    // afterwards, and `changed` is the step's answer.
    int32_t level, direction;
    int32_t after;
    uint32_t changed;
};
class LevelStep : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelStep, StepsWithinZeroToFifteenOnEitherRow) {
    const LevelCase& c = GetParam();
    // Row 0 edits level B and row 1 level A, so both rows must pass the same case with the two
    // addresses swapped.
    for (uint32_t row : {0u, 1u}) {
        MenuWorld w;
        LoadLevels(w, 7, 7);
        const uint32_t at = w.At().block + (row == 0 ? ps::kEditLevelB : ps::kEditLevelA);
        const uint32_t other = w.At().block + (row == 0 ? ps::kEditLevelA : ps::kEditLevelB);
        w.Write<uint32_t>(at, static_cast<uint32_t>(c.level));
        // The other level holds 9, and the check at the end of the loop shows that the step left
        // it alone.
        w.Write<uint32_t>(other, 9);
        w.Write<uint32_t>(w.At().list + wd::kListRow, row);
        w.Write<uint32_t>(w.At().list + wd::kListSideways, static_cast<uint32_t>(c.direction));
        w.Run(fn::kStepAudioLevel);
        EXPECT_EQ(w.Answer(), c.changed) << "row " << row;
        EXPECT_EQ(w.Signed(at), c.after) << "row " << row;
        EXPECT_EQ(w.Signed(other), 9) << "row " << row;
    }
}

// At the ends the level is held: 0 with -1 stays 0 and answers 0, while 1 with -1 reaches 0 and
// answers 1. The last case shows that a sideways word of 2 is ignored and not added to the level.
INSTANTIATE_TEST_SUITE_P(EndsAndNeighbours, LevelStep,
                         ::testing::Values(LevelCase{0, -1, 0, 0}, LevelCase{0, 1, 1, 1}, LevelCase{1, -1, 0, 1},
                                           LevelCase{1, 1, 2, 1}, LevelCase{14, -1, 13, 1}, LevelCase{14, 1, 15, 1},
                                           LevelCase{15, -1, 14, 1}, LevelCase{15, 1, 15, 0}, LevelCase{7, 0, 7, 0},
                                           LevelCase{7, 2, 7, 0}));

// Choice 0 yields only to a step of 1 and choice 1 only to a step of -1. A step towards the side
// already chosen, or a step of 0, changes nothing and answers 0.
TEST(LevelStep, TheChoiceRowTogglesOnlyBetweenItsTwoValues) {
    struct Case {
        uint32_t choice;
        int32_t direction;
        uint32_t after, changed;
    };
    for (const Case& c : {Case{0, -1, 0, 0}, Case{0, 1, 1, 1}, Case{1, 1, 1, 0}, Case{1, -1, 0, 1}, Case{0, 0, 0, 0}}) {
        MenuWorld w;
        LoadLevels(w, 7, 7);
        w.Write<uint32_t>(w.At().block + ps::kChoice, c.choice);
        w.Write<uint32_t>(w.At().list + wd::kListRow, 2);
        w.Write<uint32_t>(w.At().list + wd::kListSideways, static_cast<uint32_t>(c.direction));
        w.Run(fn::kStepAudioLevel);
        EXPECT_EQ(w.Answer(), c.changed) << c.choice << " " << c.direction;
        EXPECT_EQ(w.Word(w.At().block + ps::kChoice), c.after) << c.choice << " " << c.direction;
    }
    MenuWorld w;
    LoadLevels(w, 7, 7);
    // Row 3 lies one past the choice row of this three-row list. A step there must answer 0 even
    // with a valid direction.
    w.Write<uint32_t>(w.At().list + wd::kListRow, 3);
    w.Write<uint32_t>(w.At().list + wd::kListSideways, 1);
    w.Run(fn::kStepAudioLevel);
    EXPECT_EQ(w.Answer(), 0u);
}

// ---- marks, numbers and bars ----------------------------------------------

TEST(LevelMarker, ShowsTheNumberAndOnlyTheLevelsMarkWithTheLogOnOrOff) {
    // The same levels run with the log flag off and on, because logging must not alter what is
    // drawn.
    for (bool logged : {false, true}) {
        test_support::ScopedSwitch log{FLAGS_log_pause_movie_storage_(), logged};
        for (int32_t level : {0, 1, 7, 15, 16, -1}) {
            MenuWorld w;
            w.PlacePause();
            const uint32_t node = w.Node(9, 5);
            // Makes all fifteen marks visible beforehand, so the helper has to hide the wrong ones
            // as well as show the right one.
            for (uint32_t k = 4; k <= 18; ++k) w.Write<uint32_t>(w.ChildOf(node, k) + wd::kVisible, 1);
            w.Run(fn::kSetLevelMarker, node, static_cast<uint32_t>(level));
            EXPECT_EQ(Marks(w, node), OneMark(level)) << level << (logged ? " logged" : "");
            // The number is not bounded to the level range: 16 and -1 are shown as they are.
            const auto text = w.texts.at(w.ChildOf(node, 2));
            EXPECT_EQ(text.first, ps::kNumber);
            EXPECT_EQ(text.second, level);
        }
    }
}

TEST(LevelBar, ShowsTheSegmentsUpToTheLevelSigned) {
    // The negative levels, down to INT32_MIN, tell a signed comparison from an unsigned one, where
    // they would count as huge and light the whole bar. 20 runs past the fifteen segments.
    for (int32_t level : {-3, 0, 1, 7, 15, 20, INT32_MIN}) {
        MenuWorld w;
        const uint32_t node = w.Node(9, 6);
        // Starts the segments at 7, which is neither shown nor hidden, so a segment the helper
        // skipped fails the check for 0 or 1 below.
        for (uint32_t k = 22; k <= 36; ++k) w.Write<uint32_t>(w.ChildOf(node, k) + wd::kVisible, 7);
        w.Run(fn::kSetLevelBar, node, static_cast<uint32_t>(level));
        EXPECT_EQ(Bars(w, node), BarUpTo(level)) << level;
        for (uint32_t k = 22; k <= 36; ++k)
            EXPECT_LE(w.Word(w.ChildOf(node, k) + wd::kVisible), 1u) << "a segment's word is 0 or 1";
        EXPECT_TRUE(w.calls.empty()) << "the bar touches only its nodes";
    }
}

TEST(AudioOffset, WritesTheValueAsAFloatIntoTheHighlightsNode) {
    // 123456789 has no exact float, so it lands on the nearest one, 123456792. The expected value
    // goes through the same conversion, which keeps the exact comparison valid.
    for (int32_t v : {0, 40, -7, 123456789}) {
        MenuWorld w;
        w.PlacePause();
        w.Run(fn::kSetAudioOffset, static_cast<uint32_t>(v));
        EXPECT_EQ(w.Float(w.ChildOf(w.Node(9, 0), 0) + wd::kNodeY), static_cast<float>(v)) << v;
    }
}

// ---- the sub-screen over press sequences ----------------------------------

struct Sequence {
    const char* name;
    // B comes before A, as in the rows and the save, so the numbers of a sequence read from the
    // top row down.
    int32_t b, a;
    std::vector<Input> presses;
};

class AudioScreen : public ::testing::TestWithParam<std::tuple<Sequence, Placement>> {};

TEST_P(AudioScreen, FollowsTheModelTickByTick) {
    const auto& [seq, at] = GetParam();
    // The whole sequence also runs with the blocks at a second placement, which shows that
    // addresses are taken from the placement and not fixed. The checks below therefore use
    // `at.block`.
    MenuWorld w(ConstantSet::kPlausible, at);
    LoadLevels(w, seq.b, seq.a);
    PauseDriver d(w);
    d.Enter(2);
    ASSERT_EQ(w.Screen(), 2u);
    EXPECT_EQ(w.Word(at.block + ps::kSavedRow), 2u) << "the main list's row is kept";
    // With `true` the model writes a changed level into its save at once. Going back restores the
    // edit levels but not those bytes: in the second sequence A falls from 1 to 0, and after Back
    // the level is 1 again while the save keeps 0.
    AudioModel m(seq.b, seq.a, true);
    // The opening's sounds are dropped because the model starts from a sub-screen that is already
    // open.
    w.sounds.clear();
    std::vector<Input> presses = seq.presses;
    // Two idle ticks let the leaving steps finish, so the checks on the main list below can hold.
    for (int i = 0; i < 2; ++i) presses.push_back(Idle());
    uint32_t tick = 0;
    for (const Input& in : presses) {
        // The model advances only on ticks that took the input, which keeps it level with the menu
        // while a step is still running.
        if (d.Tick(in)) m.Press(in);
        ++tick;
        const uint32_t s = at.block;
        EXPECT_EQ(w.Signed(s + ps::kLevelB), m.force[0]) << "tick " << tick;
        EXPECT_EQ(w.Signed(s + ps::kLevelA), m.force[1]) << "tick " << tick;
        EXPECT_EQ(w.Signed(s + ps::kEditLevelB), m.edit[0]) << "tick " << tick;
        EXPECT_EQ(w.Signed(s + ps::kEditLevelA), m.edit[1]) << "tick " << tick;
        EXPECT_EQ(w.SaveByte(op::kLevels), m.save[0]) << "tick " << tick;
        EXPECT_EQ(w.SaveByte(op::kLevels + 1), m.save[1]) << "tick " << tick;
        // Compares the whole log of setter calls so far, so a missing, extra or swapped call fails
        // at the tick where it happened. The model expects A before B.
        EXPECT_EQ(w.setters, m.setters) << "tick " << tick;
        // Levels may be out of range in memory, but whatever reaches a setter must already be
        // bounded to 0..15.
        for (const auto& [category, level] : w.setters) EXPECT_TRUE(level >= 0 && level <= 15) << category << level;
        if (!m.left) { EXPECT_EQ(w.Row(), m.row) << "tick " << tick; }
        if (!m.left && m.row == 2) { EXPECT_EQ(w.Word(s + ps::kChoice), m.choice) << "tick " << tick; }
    }
    EXPECT_EQ(w.sounds, m.sounds);
    // The marks follow the edit levels as they change, while the bars are redrawn only on
    // accepting. After going back, both show the levels in force again.
    EXPECT_EQ(Marks(w, w.Node(9, 5)), OneMark(m.marks[0]));
    EXPECT_EQ(Marks(w, w.Node(9, 6)), OneMark(m.marks[1]));
    EXPECT_EQ(Bars(w, w.Node(9, 5)), BarUpTo(m.bars[0]));
    EXPECT_EQ(Bars(w, w.Node(9, 6)), BarUpTo(m.bars[1]));
    if (m.left) {
        EXPECT_EQ(w.Screen(), kNone) << "handed to the main list's highlight step";
        EXPECT_EQ(w.Step(), ps::kHighlightStep);
        EXPECT_EQ(w.Word(at.record + 4), 0u) << "screen 0 follows";
        // Leaving is spread over steps: the wait step comes first, then the highlight step with
        // screen 0 next, and the main list must be opened exactly once.
        EXPECT_EQ(d.steps_faked.front(), 0u) << "the wait step ran first";
        EXPECT_EQ(std::count(w.others.begin(), w.others.end(), "main list"), 1);
    }
}

// Only the end a step moves towards is tested. From 127 a step down gives 126 and counts as a
// change, with 15 sent to the setter; a step up would give 128, so the level is set to 15 and
// counts as unchanged. From -128 a step up gives -127, a change that is applied as 0.
const Sequence kSequences[] = {
    {"raise_b_twice_then_accept", 7, 9, {Side(1), Side(1), Move(1), Move(1), Select()}},
    {"lower_a_to_zero_then_back", 2, 1, {Move(1), Side(-1), Side(-1), Side(-1), Back()}},
    {"at_fifteen_the_increase_does_nothing", 15, 15, {Side(1), Move(1), Side(1), Back()}},
    {"defaults_then_accept", 3, 4, {Move(-1), Side(1), Select(), Move(-1), Move(1), Select()}},
    {"select_on_a_slider_moves_to_accept", 5, 6, {Side(-1), Select(), Select()}},
    {"defaults_then_back_restores_in_force", 8, 0, {Side(1), Move(-1), Side(1), Select(), Back()}},
    {"choice_toggles_and_leaving_resets_it", 10, 11, {Move(-1), Side(1), Side(1), Move(-1), Move(1), Side(-1), Back()}},
    // Save bytes out of range (0x10, 0x7F, 0x80, 0xFF as the load leaves
    // them, sign-extended): stepped as they are, bounded where applied.
    {"saved_sixteen_and_127_stepped_down_then_accepted", 16, 127, {Side(-1), Move(1), Side(-1), Move(1), Select()}},
    {"saved_minus_128_and_minus_1_raised_then_back", -128, -1, {Side(1), Move(1), Side(1), Back()}},
    {"saved_127_raised_is_set_to_fifteen_unchanged", 127, 16, {Side(1), Move(1), Side(1), Move(1), Select()}},
    {"saved_out_of_range_opened_and_left", -1, 0x7F, {Back()}},
};

INSTANTIATE_TEST_SUITE_P(Presses, AudioScreen,
                         ::testing::Combine(::testing::ValuesIn(kSequences), ::testing::Values(kLow, kTop)),
                         [](const auto& info) {
                             // Test names must be unique within the suite, so the placement's name
                             // is added to the sequence's.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(AudioScreen, OpeningShowsCaptionsLevelsAndBarsAndHighlightsRowZero) {
    MenuWorld w;
    LoadLevels(w, 4, 12);
    PauseDriver d(w);
    // Enters from row 3 of the main list, unlike the sequences, which find 2 as the saved row.
    // This shows that the row is stored as it was and not derived from the screen's number.
    d.Enter(2, 3);
    EXPECT_EQ(w.Word(w.At().block + ps::kSavedRow), 3u);
    EXPECT_EQ(w.Word(w.At().list), 3u) << "three rows";
    EXPECT_EQ(w.texts.at(w.ChildOf(w.Node(9, 0), 5)).first, ps::kAudioCaptionB);
    EXPECT_EQ(w.texts.at(w.ChildOf(w.Node(9, 0), 6)).first, ps::kAudioCaptionA);
    EXPECT_EQ(w.texts.at(w.ChildOf(w.Node(9, 1), 3)).first, ps::kFirstLabel);
    EXPECT_EQ(w.texts.at(w.ChildOf(w.Node(9, 1), 4)).first, ps::kSecondLabel);
    EXPECT_EQ(Marks(w, w.Node(9, 5)), OneMark(4));
    EXPECT_EQ(Bars(w, w.Node(9, 6)), BarUpTo(12));
    EXPECT_EQ(w.others.front(), "pose -1,9");
    const std::vector<MovieCall> expected = {{"Stop", 7, 4, 0},  {"Play", -1, 5, 0},     {"Play", 9, 1, 0},
                                             {"LoopLast", 0, 0, 0}};
    std::vector<MovieCall> got;
    // Leaves out the pose resets, so the expected list holds just the stops, plays and loops,
    // still compared in order.
    for (const MovieCall& c : w.calls)
        if (c.what != "ResetPose") got.push_back(c);
    EXPECT_EQ(got, expected);
}

TEST(AudioScreen, AMoveBetweenTheLevelRowsPlaysTheGrowAnimationAndLeavingTheChoicePlacesTheOffset) {
    MenuWorld w;
    LoadLevels(w, 4, 12);
    PauseDriver d(w);
    d.Enter(2);
    // Clears the opening's calls, so the list below holds only what the move from row 0 to row 1
    // caused.
    w.calls.clear();
    d.Tick(Move(1));  // 0 -> 1
    d.Tick(Idle());
    EXPECT_EQ(w.calls, (std::vector<MovieCall>{{"Stop", 9, 1, 0},
                                               {"Play", 9, 2, 0},
                                               {"LoopLast", 0, 0, 0},
                                               {"StopNamed", 94, 0, 0},
                                               {"StopNamed", 95, 0, 0},
                                               {"PlayNamed", 95, 0, 0}}));
    d.Tick(Move(1));  // 1 -> 2
    // Chooses the defaults so that the reset checked below is a real change from 1 to 0.
    d.Tick(Side(1));  // defaults chosen
    d.Tick(Idle());
    w.calls.clear();
    // A move of 1 from the last row wraps to row 0, which leaves the choice row upwards and puts
    // the highlight's offset at 0.
    d.Tick(Move(1));  // 2 -> 0: the offset back to 0, the choice reset
    d.Tick(Idle());
    EXPECT_EQ(w.calls, (std::vector<MovieCall>{{"Stop", 9, 4, 0},
                                               {"Play", 9, 1, 0},
                                               {"LoopLast", 0, 0, 0},
                                               {"StopNamed", 94, 0, 0},
                                               {"StopNamed", 95, 0, 0}}));
    EXPECT_EQ(w.Word(w.At().block + ps::kChoice), 0u);
    EXPECT_EQ(w.Float(w.ChildOf(w.Node(9, 0), 0) + wd::kNodeY), 0.0f);
    d.Tick(Move(-1));  // 0 -> 2
    // Leaving the choice row for row 1 places the offset at 40 instead. The offset thus depends on
    // the row being entered, and the earlier 0 shows that this 40 is newly written.
    d.Tick(Move(-1));  // 2 -> 1: offset 40
    d.Tick(Idle());
    EXPECT_EQ(w.Float(w.ChildOf(w.Node(9, 0), 0) + wd::kNodeY), 40.0f);
}

}  // namespace audio_cases
}  // namespace pause_menu_two_test
