// A menu list's set-up, its words and its action tests: Init over counts
// around the visible rows (with its item words, its two stack arguments and
// the release of old words), FreeItems, the item and selection words, the
// confirm tests on the title's Pressed read and ActionFired on its Fired
// read with the direction alternates.
#include <ostream>
#include <string>

#include "menu_world.h"

namespace menu_framework_test {
namespace {
namespace QEL_TEST_UNIT {

using List = Words<ls::kBytes>;
constexpr uint32_t kList = test_support::kScratch + 0x400;

class ListWorld : public MenuWorld {
protected:
    // MenuList::Init with the first and second actions in the ninth and
    // tenth argument slots of the caller's frame.
    void Init(uint32_t list, uint32_t count, uint32_t rows, uint32_t wrap, uint32_t first = 159,
              uint32_t second = 158) {
        const uint32_t r1 = static_cast<uint32_t>(test_support::MakeContext().r1);
        SetWord(r1 + mf::kNinthArgument, first);
        SetWord(r1 + mf::kTenthArgument, second);
        Run(&sub_8220BAC0, {list, Signed(count), Signed(rows), wrap, 154, 153, 155, 156});
    }
    // A list with every word a distinct pattern.
    void Seed(uint32_t list) const {
        for (uint32_t k = 0; k < ls::kBytes; k += 4) SetWord(list + k, 0xC0DE0000u + k);
        SetWord(list + ls::kItems, 0);
    }
};

struct InitCase {
    const char* name;
    uint32_t count, rows;
    uint32_t kept_rows;
};
void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class InitCases : public ListWorld, public testing::WithParamInterface<InitCase> {};

TEST_P(InitCases, SetsTheWordsAndFillsTheItemWords) {
    const InitCase& c = GetParam();
    Seed(kList);
    for (uint32_t k = 0; k <= c.count; ++k) SetWord(kAllocations + 4 * k, 0xEEEEEEEEu);
    Init(kList, c.count, c.rows, 7, 159, 158);
    const List expected = {c.count, 0, 0, c.kept_rows, 0, 0, 0, 0, 0xC0DE0020u,  // +32 kept
                           154, 153, 155, 156, 159, 158, 0xC0DE003Cu,            // +60 kept
                           7, kAllocations};
    EXPECT_EQ(Read<ls::kBytes>(kList), expected);
    for (uint32_t k = 0; k < c.count; ++k) EXPECT_EQ(Word(kAllocations + 4 * k), 1u) << "item " << k;
    EXPECT_EQ(Word(kAllocations + 4 * c.count), 0xEEEEEEEEu) << "no word past the count";
    const auto allocs = fakes_.CallsTo(mf::fn::kVirtualAlloc);
    ASSERT_EQ(allocs.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(allocs[0].at_entry.r3), 0u);
    EXPECT_EQ(static_cast<uint32_t>(allocs[0].at_entry.r4), 4 * c.count);
    EXPECT_EQ(static_cast<uint32_t>(allocs[0].at_entry.r5), mf::kCommit);
    EXPECT_EQ(static_cast<uint32_t>(allocs[0].at_entry.r6), mf::kReadWrite);
    EXPECT_TRUE(fakes_.CallsTo(mf::fn::kVirtualFree).empty()) << "no old words to release";
}

INSTANTIATE_TEST_SUITE_P(Counts, InitCases,
                         testing::Values(InitCase{"ten_items_four_rows", 10, 4, 4},
                                         InitCase{"three_items_four_rows", 3, 4, 3},
                                         InitCase{"rows_equal_to_the_count", 4, 4, 4},
                                         InitCase{"one_item", 1, 1, 1}, InitCase{"no_items", 0, 4, 0}),
                         [](const testing::TestParamInfo<InitCase>& info) { return std::string(info.param.name); });

// Init again releases the old words first; FreeItems releases them and
// clears the pointer, and does nothing on a list without words, after which
// Init releases nothing.
TEST_F(ListWorld, ItemWordsAreReleasedOnceAndReallocated) {
    Seed(kList);
    Init(kList, 3, 2, 0);
    const uint32_t first = Word(kList + ls::kItems);
    Init(kList, 5, 2, 0);
    const uint32_t second = Word(kList + ls::kItems);
    EXPECT_NE(second, first);
    auto frees = fakes_.CallsTo(mf::fn::kVirtualFree);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r3), first);
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r4), 0u);
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r5), mf::kRelease);
    EXPECT_EQ(fakes_.CallsTo(mf::fn::kVirtualAlloc).size(), 2u) << "the release comes before the allocation";

    Run(&sub_8220BBB0, {kList});
    frees = fakes_.CallsTo(mf::fn::kVirtualFree);
    ASSERT_EQ(frees.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(frees[1].at_entry.r3), second);
    EXPECT_EQ(static_cast<uint32_t>(frees[1].at_entry.r5), mf::kRelease);
    EXPECT_EQ(Word(kList + ls::kItems), 0u);

    const List before = Read<ls::kBytes>(kList);
    Run(&sub_8220BBB0, {kList});
    EXPECT_EQ(fakes_.CallsTo(mf::fn::kVirtualFree).size(), 2u) << "nothing to release";
    EXPECT_EQ(Read<ls::kBytes>(kList), before);
    Init(kList, 2, 2, 0);
    EXPECT_EQ(fakes_.CallsTo(mf::fn::kVirtualFree).size(), 2u) << "Init after FreeItems releases nothing";
}

// A refused allocation leaves the pointer 0 and writes no item word (at the
// bottom of guest memory or anywhere).
TEST_F(ListWorld, ARefusedAllocationWritesNoItemWord) {
    Seed(kList);
    next_allocation_ = 0;
    for (uint32_t k = 0; k < 16; ++k) SetWord(4 * k, 0x5A5A5A5Au);
    Init(kList, 10, 4, 1);
    EXPECT_EQ(Word(kList + ls::kItems), 0u);
    EXPECT_EQ(Word(kList + ls::kCount), 10u);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(Word(4 * k), 0x5A5A5A5Au) << "word " << k;
}

// Item words that end at 2^32, on a list that ends there too.
TEST_F(ListWorld, ItemWordsMayEndAtTheTopOfGuestMemory) {
    constexpr uint32_t kTopList = static_cast<uint32_t>(0x100000000ull - ls::kBytes - 64);
    constexpr uint32_t kTopItems = static_cast<uint32_t>(0x100000000ull - 16);
    next_allocation_ = kTopItems;
    Seed(kTopList);
    Init(kTopList, 4, 4, 0);
    EXPECT_EQ(Word(kTopList + ls::kItems), kTopItems);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Word(kTopItems + 4 * k), 1u);
    Run(&sub_8220BC00, {kTopList, 3, 0xABCD0123u});
    EXPECT_EQ(Word(0xFFFFFFFCu), 0xABCD0123u);
    EXPECT_EQ(RunR3(&sub_8220BC10, {kTopList, 3}), 0xABCD0123u);
}

// The item, selection and previous selection words.
TEST_F(ListWorld, ItemAndSelectionWordsReadAndWriteTheirWords) {
    Seed(kList);
    Init(kList, 6, 3, 0);
    Run(&sub_8220BC00, {kList, 2, 0});
    Run(&sub_8220BC00, {kList, 5, 0x80000000u});
    const uint32_t items = Word(kList + ls::kItems);
    const uint32_t want[6] = {1, 1, 0, 1, 1, 0x80000000u};
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(Word(items + 4 * k), want[k]);
        EXPECT_EQ(RunR3(&sub_8220BC10, {kList, k}), want[k]);
    }
    Run(&sub_8220BC30, {kList, 2});
    EXPECT_EQ(RunR3(&sub_8220BC20, {kList}), 2u);
    EXPECT_EQ(RunR3(&sub_8220BC28, {kList}), 0u);
    Run(&sub_8220BC30, {kList, Signed(0xFFFFFFFFu)});
    EXPECT_EQ(Word(kList + ls::kRow), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kList + ls::kRowBefore), 2u) << "the old row becomes the previous one";
    EXPECT_EQ(RunR3(&sub_8220BC28, {kList}), 2u);
}

// The confirm tests: the action asked of the pad's Pressed read, refused
// while the last update's row step is non-zero or the pad's input is off.
struct ConfirmCase {
    const char* name;
    PPCFunc* test;
    Actions pressed, fired;
    uint32_t row_step;
    bool input_off;
    uint32_t player_pressing;  // whose pad the presses are on
    uint32_t expected;
};
void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

const ConfirmCase kConfirmCases[] = {
    {"first_pressed", &sub_8220BD50, {159}, {}, 0, false, 1, 1},
    {"first_pressed_while_the_row_grew", &sub_8220BD50, {159}, {159}, 1, false, 1, 0},
    {"first_pressed_while_the_row_shrank", &sub_8220BD50, {159}, {159}, 0xFFFFFFFFu, false, 1, 0},
    {"first_pressed_with_input_off", &sub_8220BD50, {159}, {159}, 0, true, 1, 0},
    {"first_only_repeating", &sub_8220BD50, {}, {159}, 0, false, 1, 0},
    {"first_pressed_on_another_players_pad", &sub_8220BD50, {159}, {159}, 0, false, 2, 0},
    {"first_not_the_second", &sub_8220BD50, {158}, {158}, 0, false, 1, 0},
    {"second_pressed", &sub_8220BDE0, {158}, {}, 0, false, 1, 1},
    {"second_pressed_while_the_row_moved", &sub_8220BDE0, {158}, {}, 1, false, 1, 0},
    {"second_not_the_first", &sub_8220BDE0, {159}, {}, 0, false, 1, 0},
    {"action_152_pressed", &sub_8220BE70, {152}, {}, 0, false, 1, 1},
    {"action_152_with_input_off", &sub_8220BE70, {152}, {}, 0, true, 1, 0},
    {"action_152_while_the_row_moved", &sub_8220BE70, {152}, {}, 1, false, 1, 0},
    {"action_160_pressed", &sub_8220BF00, {160}, {}, 0, false, 1, 1},
    {"action_160_only_repeating", &sub_8220BF00, {}, {160}, 0, false, 1, 0},
    {"action_160_with_every_other_action_pressed", &sub_8220BF00,
     {151, 152, 153, 154, 155, 156, 157, 158, 159, 161, 162, 180}, {}, 0, false, 1, 0},
};

class ConfirmCases : public ListWorld, public testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmCases, AnswerThePressedReadOfTheListsPad) {
    const ConfirmCase& c = GetParam();
    Seed(kList);
    Init(kList, 4, 4, 0, 159, 158);
    SetWord(kList + ls::kPlayer, 1);
    SetWord(kList + ls::kRowStep, c.row_step);
    Press(c.player_pressing, c.pressed);
    Fire(c.player_pressing, c.fired);
    SetInputOff(1, c.input_off);
    const List before = Read<ls::kBytes>(kList);
    EXPECT_EQ(RunR3(c.test, {kList}), c.expected);
    EXPECT_EQ(Read<ls::kBytes>(kList), before) << "a test writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Presses, ConfirmCases, testing::ValuesIn(kConfirmCases),
                         [](const testing::TestParamInfo<ConfirmCase>& info) { return std::string(info.param.name); });

// ActionFired: the Fired read of the action and, for a direction, of its
// alternate, whichever is asked for; the row step does not matter.
struct FiredCase {
    const char* name;
    uint32_t asked;
    Actions fired, pressed;
    bool input_off;
    uint32_t expected;
};
void PrintTo(const FiredCase& c, std::ostream* os) { *os << c.name; }

const FiredCase kFiredCases[] = {
    {"alternate_167_by_153", 167, {153}, {}, false, 1},
    {"direction_153_by_167", 153, {167}, {}, false, 1},
    {"direction_154_by_168", 154, {168}, {}, false, 1},
    {"alternate_168_by_154", 168, {154}, {}, false, 1},
    {"direction_155_by_169", 155, {169}, {}, false, 1},
    {"alternate_170_by_156", 170, {156}, {}, false, 1},
    {"direction_156_itself", 156, {156}, {}, false, 1},
    {"direction_156_not_by_169", 156, {169, 155, 153, 167}, {}, false, 0},
    {"direction_only_pressed", 153, {}, {153, 167}, false, 0},
    {"confirm_159_itself", 159, {159}, {}, false, 1},
    {"confirm_158_not_by_172", 158, {172}, {}, false, 0},
    {"action_166_not_by_152", 166, {152}, {}, false, 0},
    {"unmapped_id_181", 181, {151, 152, 153, 180}, {}, false, 0},
    {"direction_with_input_off", 153, {153, 167}, {153}, true, 0},
};

class FiredCases : public ListWorld, public testing::WithParamInterface<FiredCase> {};

TEST_P(FiredCases, AnswerTheFiredReadOfTheActionOrItsAlternate) {
    const FiredCase& c = GetParam();
    Seed(kList);
    SetWord(kList + ls::kPlayer, 3);
    SetWord(kList + ls::kRowStep, 1);
    Fire(3, c.fired);
    Press(3, c.pressed);
    SetInputOff(3, c.input_off);
    const List before = Read<ls::kBytes>(kList);
    EXPECT_EQ(RunR3(&sub_8220C020, {kList, c.asked}), c.expected);
    EXPECT_EQ(Read<ls::kBytes>(kList), before);
}

INSTANTIATE_TEST_SUITE_P(Actions, FiredCases, testing::ValuesIn(kFiredCases),
                         [](const testing::TestParamInfo<FiredCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace menu_framework_test
