// A menu input record's read and state against a model written from the
// rules: the listed edges as one table, then every mix of this tick's
// direction and step actions over every set of group words, and a move and
// a confirm in one tick.
#include <ostream>
#include <string>

#include "menu_world.h"

namespace menu_framework_test {
namespace {
namespace QEL_TEST_UNIT {

using Record = Words<in::kBytes>;
constexpr uint32_t kRecord = test_support::kScratch + 0x800;
constexpr uint32_t kPlayer = 2;

// The record as the rules move it: the vertical group (unless its off word
// is set) steps by 153/167 or 154/168 or else gives a side step from 155/169
// or 156/170; the horizontal group (when its word is set) steps by 155/169
// or 156/170; the step group (when its word is set) by 161 or 162, pressed
// or fired. The steps add up, then the bounds wrap or clamp the value.
struct InputModel {
    int32_t value = 0, before = 0, move = 0, minimum = 0, maximum = 0;
    uint32_t wrap = 0, vertical_off = 0, horizontal = 0, step_actions = 0;
    int32_t side = 0;
    uint32_t wrapped = 0;

    void Read(const Actions& fired, const Actions& pressed, bool input_off) {
        auto f = [&](uint32_t a) { return !input_off && Has(fired, a); };
        auto p = [&](uint32_t a) { return !input_off && Has(pressed, a); };
        before = value;
        side = 0;
        int32_t v = value;
        if (vertical_off == 0) {
            if (f(153) || f(167))
                v -= 1;
            else if (f(154) || f(168))
                v += 1;
            else if (f(155) || f(169))
                side = -1;
            else if (f(156) || f(170))
                side = 1;
        }
        if (horizontal != 0) {
            if (f(155) || f(169))
                v -= 1;
            else if (f(156) || f(170))
                v += 1;
        }
        if (step_actions != 0) {
            if (p(161) || f(161))
                v -= 1;
            else if (p(162) || f(162))
                v += 1;
        }
        wrapped = 0;
        if (wrap != 0) {
            if (v < minimum) {
                v = maximum;
                wrapped = 1;
            } else if (v > maximum) {
                v = minimum;
                wrapped = 1;
            }
        } else {
            v = v < minimum ? minimum : v > maximum ? maximum : v;
        }
        value = v;
        move = value > before ? 1 : value < before ? -1 : 0;
    }
    uint32_t State(const Actions& pressed, bool input_off, uint32_t action) const {
        if (move != 0 || side != 0 || input_off) return 0;
        return Has(pressed, action) ? 1 : 0;
    }
    // The record's words; +44 to +60 hold what the caller left there.
    Record Words(uint32_t filler) const {
        Record r{};
        const int32_t signed_words[] = {value, before, move, minimum, maximum};
        for (int k = 0; k < 5; ++k) r[k] = static_cast<uint32_t>(signed_words[k]);
        r[5] = wrap;
        r[6] = vertical_off;
        r[7] = horizontal;
        r[8] = step_actions;
        r[9] = static_cast<uint32_t>(side);
        r[10] = wrapped;
        for (int k = 11; k < 16; ++k) r[k] = filler + static_cast<uint32_t>(k);
        r[16] = kPlayer;
        return r;
    }
};

class InputWorld : public MenuWorld {
protected:
    // Places the model's record (with its last move and side step seeded
    // non-zero, which a read must overwrite), runs a read and compares.
    void ReadAndCompare(InputModel& model, const Actions& fired, const Actions& pressed, bool input_off,
                        const std::string& what) {
        InputModel seeded = model;
        seeded.move = 1;
        seeded.side = -1;
        seeded.wrapped = 1;
        seeded.before = 0x7777;
        Write<in::kBytes>(kRecord, seeded.Words(0xF0000000u));
        Fire(kPlayer, fired);
        Press(kPlayer, pressed);
        SetInputOff(kPlayer, input_off);
        const uint32_t result = RunR3(&sub_82186568, {kRecord});
        model.Read(fired, pressed, input_off);
        ASSERT_EQ(Read<in::kBytes>(kRecord), model.Words(0xF0000000u)) << what;
        ASSERT_EQ(result, static_cast<uint32_t>(model.move)) << what;
    }
};

struct InputCase {
    const char* name;
    InputModel record;
    Actions fired, pressed;
    bool input_off;
    int32_t value, move;
    uint32_t wrapped;
    int32_t side;
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

InputModel Choice(int32_t value, int32_t minimum, int32_t maximum, uint32_t wrap, uint32_t vertical_off = 0,
                  uint32_t horizontal = 0, uint32_t step_actions = 0) {
    InputModel m;
    m.value = value;
    m.minimum = minimum;
    m.maximum = maximum;
    m.wrap = wrap;
    m.vertical_off = vertical_off;
    m.horizontal = horizontal;
    m.step_actions = step_actions;
    return m;
}

const InputCase kInputCases[] = {
    {"down_on_the_last_wraps_to_the_first", Choice(1, 0, 1, 1), {154}, {}, false, 0, -1, 1, 0},
    {"down_on_the_last_without_wrap_stays", Choice(1, 0, 1, 0), {154}, {}, false, 1, 0, 0, 0},
    {"up_on_the_first_wraps_to_the_last", Choice(0, 0, 3, 1), {167}, {}, false, 3, 1, 1, 0},
    // The results screen's four choices: +16 = 3 and +20 = 1, the rest 0.
    {"down_on_the_fourth_of_four_choices_wraps", Choice(3, 0, 3, 1), {154}, {159}, false, 0, -1, 1, 0},
    {"up_and_step_down_move_by_two_then_clamp", Choice(3, 0, 7, 0, 0, 0, 1), {153, 161}, {}, false, 1, -1, 0, 0},
    {"up_and_a_pressed_step_down_wrap_from_below", Choice(1, 0, 7, 1, 0, 0, 1), {153}, {161}, false, 7, 1, 1, 0},
    {"vertical_off_ignores_every_direction", Choice(2, 0, 7, 0, 1), {153, 154, 155, 156, 167, 168, 169, 170}, {},
     false, 2, 0, 0, 0},
    {"vertical_off_with_horizontal_moves_by_left", Choice(2, 0, 7, 0, 1, 1), {153, 154, 169}, {}, false, 1, -1, 0,
     0},
    {"vertical_off_with_horizontal_moves_by_right", Choice(2, 0, 7, 0, 1, 1), {170}, {}, false, 3, 1, 0, 0},
    {"left_on_a_vertical_record_is_a_side_step", Choice(2, 0, 7, 0), {155}, {159}, false, 2, 0, 0, -1},
    {"right_on_a_vertical_record_is_a_side_step", Choice(2, 0, 7, 0), {170}, {}, false, 2, 0, 0, 1},
    {"up_wins_over_a_side_step", Choice(2, 0, 7, 0), {155, 153}, {}, false, 1, -1, 0, 0},
    {"left_on_both_groups_steps_and_side_steps", Choice(2, 0, 7, 0, 0, 1), {155}, {}, false, 1, -1, 0, -1},
    {"step_up_only_pressed", Choice(2, 0, 7, 0, 0, 0, 1), {}, {162}, false, 3, 1, 0, 0},
    {"step_actions_ignored_without_their_word", Choice(2, 0, 7, 0), {161, 162}, {161, 162}, false, 2, 0, 0, 0},
    {"input_off_moves_nothing", Choice(2, 0, 7, 1, 0, 1, 1), {153, 155, 161}, {161, 159}, true, 2, 0, 0, 0},
    {"a_value_outside_the_bounds_is_clamped_unmoved", Choice(9, 0, 7, 0), {}, {}, false, 7, -1, 0, 0},
};

class InputCases : public InputWorld, public testing::WithParamInterface<InputCase> {};

TEST_P(InputCases, ReadGivesTheRecord) {
    const InputCase& c = GetParam();
    InputModel model = c.record;
    ReadAndCompare(model, c.fired, c.pressed, c.input_off, c.name);
    EXPECT_EQ(model.value, c.value);
    EXPECT_EQ(model.move, c.move);
    EXPECT_EQ(model.wrapped, c.wrapped);
    EXPECT_EQ(model.side, c.side);
    for (uint32_t action : {159u, 158u, 164u}) {
        EXPECT_EQ(RunR3(&sub_821864C8, {kRecord, action}), model.State(c.pressed, c.input_off, action))
            << "action " << action;
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, InputCases, testing::ValuesIn(kInputCases),
                         [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// Every mix of this tick's fired directions and steps and pressed steps,
// over every set of group words and both bound rules.
TEST_F(InputWorld, EveryMixOfTheGroupsFollowsTheModel) {
    const uint32_t directions[] = {153, 154, 155, 156, 161, 162, 167, 168, 169, 170};
    for (uint32_t words = 0; words < 16; ++words) {
        for (uint32_t mix = 0; mix < (1u << 12); ++mix) {
            Actions fired, pressed;
            for (uint32_t k = 0; k < 10; ++k) {
                if (mix & (1u << k)) fired.push_back(directions[k]);
            }
            if (mix & (1u << 10)) pressed.push_back(161);
            if (mix & (1u << 11)) pressed.push_back(162);
            InputModel model = Choice(static_cast<int32_t>(mix % 3), 0, 2, words & 1, (words >> 1) & 1,
                                      (words >> 2) & 1, (words >> 3) & 1);
            ReadAndCompare(model, fired, pressed, false, "words " + std::to_string(words) + " mix " +
                                                             std::to_string(mix));
        }
    }
}

// A move and a confirm in one tick: the confirm is not taken; the next tick
// with the confirm alone takes it; back is seen the same way.
TEST_F(InputWorld, AConfirmInTheTickOfAMoveIsNotTaken) {
    InputModel model = Choice(0, 0, 3, 1);
    ReadAndCompare(model, {154}, {159}, false, "move and confirm");
    EXPECT_EQ(model.value, 1);
    EXPECT_EQ(RunR3(&sub_821864C8, {kRecord, 159}), 0u);
    ReadAndCompare(model, {}, {159}, false, "confirm alone");
    EXPECT_EQ(RunR3(&sub_821864C8, {kRecord, 159}), 1u);
    EXPECT_EQ(RunR3(&sub_821864C8, {kRecord, 158}), 0u);
    ReadAndCompare(model, {}, {158}, false, "back alone");
    EXPECT_EQ(RunR3(&sub_821864C8, {kRecord, 158}), 1u);
    EXPECT_EQ(RunR3(&sub_821864C8, {kRecord, 159}), 0u);
    // A repeat (fired, not pressed) of the confirm is not a confirm.
    ReadAndCompare(model, {159}, {}, false, "confirm repeating");
    EXPECT_EQ(RunR3(&sub_821864C8, {kRecord, 159}), 0u);
    // A record at the top of guest memory.
    constexpr uint32_t kTop = static_cast<uint32_t>(0x100000000ull - in::kBytes);
    Write<in::kBytes>(kTop, Choice(3, 0, 3, 1).Words(0));
    Fire(kPlayer, {168});
    EXPECT_EQ(RunR3(&sub_82186568, {kTop}), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kTop + in::kValue), 0u);
    EXPECT_EQ(Word(kTop + in::kWrapped), 1u);
    EXPECT_EQ(Word(0xFFFFFFFCu), kPlayer);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace menu_framework_test
