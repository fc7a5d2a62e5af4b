// The pause menu's adjustment sub-screen: the value step, the value texts
// and the two marks of each row on the plausible and scrambled factor, the
// options screens' mark helper, and the sub-screen over press sequences
// against a host model (edit copies, values in force and the save's bytes,
// which this sub-screen never writes).
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu_world.h"
#include "pause_driver.h"
#include "support/constant_set_name.h"

namespace pause_menu_two_test {
namespace adjust_cases {

namespace op = race_dialog::options;

// Seeds all three rows alike: the words in force, defaults of zero, and the low byte of the value
// in the save. The edit copies are left alone, so a test that runs a step directly writes them
// itself, while the screen tests get them by entering the sub-screen.
void LoadValues(MenuWorld& w, std::array<int32_t, 3> v) {
    w.PlacePause();
    for (uint32_t k = 0; k < 3; ++k) {
        w.Write<uint32_t>(w.At().block + ps::kAdjustments + 4 * k, static_cast<uint32_t>(v[k]));
        w.Write<uint32_t>(w.At().block + ps::kDefaultAdjustments + 4 * k, 0);
        // The save holds a single byte per row, so -10 is stored as 0xF6 and has to be read back
        // as signed. A value of 128 is stored as 0x80, the same byte as -128.
        w.SetSaveByte(op::kAdjustments + k, static_cast<uint8_t>(v[k]));
    }
}

// Reads the factor from the world's own memory, so the expected positions follow whichever
// constant set, or overwritten factor, the run uses.
float K(const MenuWorld& w) { return w.Float(pause_menu_two::level_nodes::kPositionFactor); }

// ---- the value step --------------------------------------------------------

struct ValueCase {
    // `after` is the edit copy expected once the step has run, and `changed` is the step's answer:
    // 1 if the value moved, 0 if it was held.
    int32_t value, direction, after;
    uint32_t changed;
};
class ValueStep : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueStep, StepsWithinMinusTenToTenOnEachRow) {
    const ValueCase& c = GetParam();
    // The same case runs on rows 0 to 2, in a fresh world each time, because the step picks its
    // edit word by row.
    for (uint32_t row = 0; row < 3; ++row) {
        MenuWorld w;
        LoadValues(w, {1, 2, 3});
        const uint32_t edit = w.At().block + ps::kEditAdjustments;
        // The other two rows hold 5, which no case expects as a result, so a step that wrote to
        // the wrong row would show up in the loop below.
        for (uint32_t k = 0; k < 3; ++k) w.Write<uint32_t>(edit + 4 * k, k == row ? static_cast<uint32_t>(c.value) : 5u);
        w.Write<uint32_t>(w.At().list + wd::kListRow, row);
        // The step is run without arguments: it finds the row and the direction in the list's
        // words, which therefore must be written first.
        w.Write<uint32_t>(w.At().list + wd::kListSideways, static_cast<uint32_t>(c.direction));
        w.Run(fn::kStepAdjustValue);
        EXPECT_EQ(w.Answer(), c.changed) << "row " << row;
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(w.Signed(edit + 4 * k), k == row ? c.after : 5) << "row " << row;
    }
}

// Both ends and their neighbours are tried in both directions. From 9 a step up gives 10 and
// answers 1; from 10 it stays at 10 and answers 0. Direction 0 leaves the value as it is and also
// answers 0.
INSTANTIATE_TEST_SUITE_P(EndsAndMiddle, ValueStep,
                         ::testing::Values(ValueCase{-10, -1, -10, 0}, ValueCase{-10, 1, -9, 1},
                                           ValueCase{-9, -1, -10, 1}, ValueCase{-9, 1, -8, 1},
                                           ValueCase{0, -1, -1, 1}, ValueCase{0, 1, 1, 1}, ValueCase{9, -1, 8, 1},
                                           ValueCase{9, 1, 10, 1}, ValueCase{10, -1, 9, 1}, ValueCase{10, 1, 10, 0},
                                           ValueCase{0, 0, 0, 0}));

// Row 3 holds the choice instead of a value. A step of 1 selects choice 1 and a step of -1 selects
// choice 0, without wrapping: on choice 1 another step of 1 leaves it there and answers 0.
TEST(ValueStep, TheChoiceRowTogglesOnlyBetweenItsTwoValues) {
    struct Case {
        uint32_t choice;
        int32_t direction;
        uint32_t after, changed;
    };
    for (const Case& c : {Case{0, -1, 0, 0}, Case{0, 1, 1, 1}, Case{1, 1, 1, 0}, Case{1, -1, 0, 1}}) {
        MenuWorld w;
        LoadValues(w, {0, 0, 0});
        w.Write<uint32_t>(w.At().block + ps::kChoice, c.choice);
        w.Write<uint32_t>(w.At().list + wd::kListRow, 3);
        w.Write<uint32_t>(w.At().list + wd::kListSideways, static_cast<uint32_t>(c.direction));
        w.Run(fn::kStepAdjustValue);
        EXPECT_EQ(w.Answer(), c.changed);
        EXPECT_EQ(w.Word(w.At().block + ps::kChoice), c.after);
    }
}

// ---- texts and marks ---------------------------------------------------------

class Marks : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(Marks, EachRowShowsItsValueAndPlacesBothMarksByTheTitlesFactor) {
    for (int32_t v : {-10, -9, 0, 9, 10}) {
        MenuWorld w(GetParam());
        // The third row gets 0 in force but -v in its edit copy below, so for a non-zero v its
        // checks pass only if the number and both marks are drawn from the edit copies.
        LoadValues(w, {v, -v, 0});
        for (uint32_t k = 0; k < 3; ++k)
            w.Write<uint32_t>(w.At().block + ps::kEditAdjustments + 4 * k, static_cast<uint32_t>(k == 0 ? v : -v));
        w.Run(fn::kShowAdjustValues);
        w.Run(fn::kShowAdjustMarkers);
        const uint32_t rows = w.Node(10, 0);
        for (uint32_t k = 0; k < 3; ++k) {
            const int32_t value = k == 0 ? v : -v;
            // The three value rows are children 4 to 6 of the sub-screen's root node. Within a
            // row, child 0 carries the number and children 2 and 3 are the two marks.
            const uint32_t row = w.ChildOf(rows, 4 + k);
            EXPECT_EQ(w.texts.at(w.ChildOf(row, 0)), (std::pair<uint32_t, int32_t>{ps::kNumber, value}));
            // The floats are compared exactly. That works because the position is a whole number,
            // made by subtracting a truncated product from 16.
            EXPECT_EQ(w.Float(w.ChildOf(row, 2) + wd::kNodeX), MarkPosition(value, K(w))) << value;
            EXPECT_EQ(w.Float(w.ChildOf(row, 3) + wd::kNodeX), MarkPosition(value, K(w))) << value;
        }
    }
}

// Works the formula out by hand instead of relying on MarkPosition: the helper counts steps from
// the lower end, so -10, 0 and 10 are 0, 10 and 20 steps, and the position is 16 minus the
// truncated steps times factor. At -10 the product is 0 and the mark sits at 16 under either set.
TEST_P(Marks, TheEndsAndTheMiddleAreSixteenLessTheTruncatedProducts) {
    MenuWorld w(GetParam());
    const float k = K(w);
    for (auto [v, steps] : {std::pair{-10, 0.0f}, std::pair{0, 10.0f}, std::pair{10, 20.0f}}) {
        const uint32_t node = w.Node(10, 0);
        // The helper takes the value as an unsigned word, so -10 travels as its two's complement
        // bits and must be treated as signed on arrival.
        w.Run(fn::kSetEntryFromLevel, node, static_cast<uint32_t>(v));
        const float expected = static_cast<float>(16 - static_cast<int32_t>(std::trunc(static_cast<float>(steps * k))));
        EXPECT_EQ(w.Float(w.ChildOf(node, 3) + wd::kNodeX), expected) << v;
    }
}

// Running both sets shows that the factor is read from memory: a position built on one fixed
// factor could not follow a changed one.
INSTANTIATE_TEST_SUITE_P(BothSets, Marks,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

// Covers factors whose product does not fit an int32_t. Too large a product becomes 0x7FFFFFFF,
// while too negative a product or a NaN becomes 0x80000000. The last case shows truncation: 20 *
// 0.4999 is 9.998, which drops to 9 and gives 16 - 9 = 7, where rounding would give 6.
TEST(EntryFromLevel, SaturatesAndTakesANaNFactorAsTheSmallestInteger) {
    struct Case {
        float k;
        int32_t value;
        float x;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 16 - 0x7FFFFFFF and 16 - 0x80000000 wrap in the subtraction.
    for (const Case& c : {Case{1e30f, 10, static_cast<float>(static_cast<int32_t>(16u - 0x7FFFFFFFu))},
                          Case{-1e30f, 10, static_cast<float>(static_cast<int32_t>(16u - 0x80000000u))},
                          Case{nan, 0, static_cast<float>(static_cast<int32_t>(16u - 0x80000000u))},
                          Case{0.4999f, 10, 7.0f}}) {
        MenuWorld w;
        // Replaces the factor the world was built with, so it has to come before the helper runs.
        w.Write<float>(pause_menu_two::level_nodes::kPositionFactor, c.k);
        const uint32_t node = w.Node(10, 0);
        w.Run(fn::kSetEntryFromLevel, node, static_cast<uint32_t>(c.value));
        EXPECT_EQ(w.Float(w.ChildOf(node, 3) + wd::kNodeX), c.x) << c.k;
        // The first check uses the number written in the case. This one holds the host's
        // MarkPosition to the same saturation and NaN rules, since other tests take their expected
        // positions from it.
        EXPECT_EQ(w.Float(w.ChildOf(node, 3) + wd::kNodeX), MarkPosition(c.value, c.k)) << c.k;
    }
}

// The bound belongs to the drawing alone. A saved 127 is drawn at the place of 10, but the word in
// force stays 127 and the save byte stays 0x7F after the sub-screen has been opened and left.
TEST(SavedValues, AnAdjustmentOutOfRangeReachesTheMarkHelperBoundedAndTheSaveKeepsIt) {
    for (int32_t v : {11, -11, 0x7F, -128}) {
        MenuWorld w;
        // The third row gets the negated value, so each pass covers both directions. For -128 that
        // is 128, which fits the word in force but shares the byte 0x80 in the save.
        LoadValues(w, {v, 0, -v});
        PauseDriver d(w);
        d.Enter(3);
        d.Tick(Back());
        // The two idle ticks let the steps that follow the Back press run before the nodes and the
        // save are read.
        d.Tick(Idle());
        d.Tick(Idle());
        const uint32_t rows = w.Node(10, 0);
        // Bounds to -10..10 as the drawing is expected to: 11 and 127 both become 10, -11 and -128
        // both become -10.
        const int32_t used = v < -10 ? -10 : v > 10 ? 10 : v;
        const int32_t used_neg = -v < -10 ? -10 : -v > 10 ? 10 : -v;
        EXPECT_EQ(w.Float(w.ChildOf(w.ChildOf(rows, 4), 3) + wd::kNodeX), MarkPosition(used, K(w))) << v;
        EXPECT_EQ(w.Float(w.ChildOf(w.ChildOf(rows, 6), 3) + wd::kNodeX), MarkPosition(used_neg, K(w))) << v;
        EXPECT_EQ(w.Signed(w.At().block + ps::kAdjustments), v) << "the value in force is kept";
        EXPECT_EQ(w.SaveByte(op::kAdjustments), static_cast<uint8_t>(v));
        EXPECT_EQ(w.SaveByte(op::kAdjustments + 2), static_cast<uint8_t>(-v));
    }
}

TEST(AdjustOffset, WritesTheValueAsAFloatTwoChildrenDown) {
    MenuWorld w;
    w.PlacePause();
    // The argument is an integer and the node's word a float, so the value must be converted.
    // Copying the bits of 80 would leave a float that is almost zero.
    w.Run(fn::kSetAdjustOffset, 80);
    EXPECT_EQ(w.Float(w.ChildOf(w.ChildOf(w.Node(10, 0), 0), 0) + wd::kNodeY), 80.0f);
}

// ---- the sub-screen over press sequences ------------------------------------

struct AdjustModel {
    // `force` holds the accepted values and `edit` the copies the rows change. Accepting copies
    // edit to force, and going back copies force to edit.
    std::array<int32_t, 3> force, edit;
    // On row 3 choice 0 accepts and choice 1 restores the defaults. Rows 0 to 2 are the values.
    uint32_t choice = 0, row = 0;
    bool left = false;
    std::array<int32_t, 3> second_marks;  // the marks of the values in force as last drawn
    // The sounds in order: 4 for a move or a changed value, 0 for the first button and 2 for the
    // second.
    std::vector<uint32_t> sounds;

    // Takes at most one action per press, tried in the order move, sideways, first button, second
    // button. A sideways press that changes nothing does not end the press, so a button held in
    // the same input still counts.
    void Press(const Input& in) {
        if (left) return;
        // Adding 4 before the remainder keeps the sum from going negative: from row 0 a move of -1
        // gives (0 - 1 + 4) % 4 = 3, so the list wraps at both ends.
        const uint32_t next = static_cast<uint32_t>((static_cast<int32_t>(row) + in.move + 4) % 4);
        if (next != row) {
            // Leaving the choice row puts the choice back to accept, so coming back to it never
            // starts on the defaults.
            if (row == 3) choice = 0;
            row = next;
            sounds.push_back(4);
            return;
        }
        if (in.side == -1 || in.side == 1) {
            bool changed = false;
            if (row < 3) {
                int32_t& v = edit[row];
                if (in.side == -1 && v > -10) --v, changed = true;
                else if (in.side == 1 && v <= 9) ++v, changed = true;
            } else if ((in.side == -1 && choice == 1) || (in.side == 1 && choice == 0)) {
                choice = in.side == 1 ? 1 : 0;
                changed = true;
            }
            if (changed) {
                sounds.push_back(4);
                return;
            }
        }
        if (in.first) {
            sounds.push_back(0);
            if (row == 3 && choice == 0) {
                force = edit;
                second_marks = force;
                left = true;
            } else if (row == 3) {
                // The defaults only reach the edit copies and the sub-screen stays open. They take
                // effect once the player steps back to choice 0 and accepts.
                edit = {0, 0, 0};
            } else {
                // On a value row the first button accepts nothing yet. It jumps to the choice row
                // with accept chosen, so a second press is needed.
                row = 3;
                choice = 0;
            }
            return;
        }
        if (in.second) {
            sounds.push_back(2);
            // Drops the edits. `second_marks` needs no change here, because it still shows the
            // values in force.
            edit = force;
            left = true;
        }
    }
};

struct Sequence {
    const char* name;
    std::array<int32_t, 3> values;
    std::vector<Input> presses;
};

class AdjustScreen : public ::testing::TestWithParam<std::tuple<Sequence, ConstantSet>> {};

TEST_P(AdjustScreen, FollowsTheModelTickByTickAndNeverWritesTheSave) {
    const auto& [seq, set] = GetParam();
    MenuWorld w(set);
    LoadValues(w, seq.values);
    PauseDriver d(w);
    d.Enter(3);
    // Stops the test at once if the sub-screen did not open, since the comparisons below would
    // then say nothing about it.
    ASSERT_EQ(w.Screen(), 3u);
    EXPECT_EQ(w.Word(w.At().list), 4u) << "four rows";
    AdjustModel m{seq.values, seq.values};
    m.second_marks = seq.values;
    // Forgets the sounds made while entering, so that the log compared at the end starts with the
    // first press.
    w.sounds.clear();
    std::vector<Input> presses = seq.presses;
    presses.push_back(Idle());
    presses.push_back(Idle());
    uint32_t tick = 0;
    for (const Input& in : presses) {
        // The model sees a press only when the driver reports that the tick took it. Otherwise the
        // two would drift apart on ticks where the menu is not reading input.
        if (d.Tick(in)) m.Press(in);
        ++tick;
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(w.Signed(w.At().block + ps::kAdjustments + 4 * k), m.force[k]) << "tick " << tick << " row " << k;
            EXPECT_EQ(w.Signed(w.At().block + ps::kEditAdjustments + 4 * k), m.edit[k]) << "tick " << tick << " row " << k;
            // Compared after each tick with the values first loaded, so even a write that was
            // later undone would be caught.
            EXPECT_EQ(static_cast<int8_t>(w.SaveByte(op::kAdjustments + k)), seq.values[k]) << "tick " << tick;
        }
        // Row and choice are compared only while the sub-screen is open, and the choice only on
        // its own row, where the model and the menu both give it a meaning.
        if (!m.left) { EXPECT_EQ(w.Row(), m.row) << "tick " << tick; }
        if (!m.left && m.row == 3) { EXPECT_EQ(w.Word(w.At().block + ps::kChoice), m.choice) << "tick " << tick; }
    }
    EXPECT_EQ(w.sounds, m.sounds);
    EXPECT_TRUE(w.setters.empty()) << "nothing is applied while editing";
    const uint32_t rows = w.Node(10, 0);
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t row = w.ChildOf(rows, 4 + k);
        // The two marks part ways during editing: child 2 follows the edit copy, while child 3
        // stays at the values in force until they are accepted.
        EXPECT_EQ(w.Float(w.ChildOf(row, 2) + wd::kNodeX), MarkPosition(m.edit[k], K(w))) << k;
        EXPECT_EQ(w.Float(w.ChildOf(row, 3) + wd::kNodeX), MarkPosition(m.second_marks[k], K(w))) << k;
    }
    // Each sequence has to end by accepting or going back. A new one that stays on the sub-screen
    // fails here.
    EXPECT_TRUE(m.left);
    EXPECT_EQ(w.Step(), ps::kHighlightStep);
}

// In the first sequence 9 goes to 10, the second raise is held there without a sound, -9 goes to
// -10, and two moves lead to the choice row, where Select accepts {10, -10, 0}. In the third, a
// move of -1 wraps straight to the choice row, and the defaults are taken before being accepted.
const Sequence kSequences[] = {
    {"raise_then_accept", {9, -9, 0}, {Side(1), Side(1), Move(1), Side(-1), Move(1), Move(1), Select()}},
    {"lower_at_minus_ten_then_back", {-10, 10, 3}, {Side(-1), Move(1), Side(1), Side(-1), Back()}},
    {"defaults_then_accept", {4, 5, 6}, {Move(-1), Side(1), Select(), Side(-1), Select()}},
    {"select_on_a_value_moves_to_accept", {1, 2, 3}, {Move(1), Side(1), Select(), Select()}},
    {"edit_then_defaults_then_back", {7, 7, 7}, {Side(-1), Move(-1), Side(1), Select(), Back()}},
};

INSTANTIATE_TEST_SUITE_P(Presses, AdjustScreen,
                         ::testing::Combine(::testing::ValuesIn(kSequences),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "_plausible" : "_scrambled");
                         });

TEST(AdjustScreen, HighlightsAreNamedAnimationsAndLeavingStopsTheChoicesOne) {
    MenuWorld w;
    LoadValues(w, {0, 0, 0});
    PauseDriver d(w);
    d.Enter(3);
    EXPECT_EQ(w.calls.back(), (MovieCall{"LoopNamed", 192, 0, 0}));
    d.Tick(Move(-1));  // 0 -> 3
    d.Tick(Side(1));   // defaults chosen
    d.Tick(Idle());
    // Clears the log after the choice has moved to the defaults, so that the first entries below
    // belong to leaving.
    w.calls.clear();
    d.Tick(Back());
    d.Tick(Idle());
    d.Tick(Idle());
    EXPECT_EQ(w.calls.front(), (MovieCall{"StopNamed", 196, 0, 0})) << "the second choice's highlight";
    EXPECT_EQ(w.calls[1], (MovieCall{"Play", -1, 8, 0}));
    EXPECT_EQ(w.others.back(), "main list");
}

}  // namespace adjust_cases
}  // namespace pause_menu_two_test
