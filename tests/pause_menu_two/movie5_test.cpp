// The two-player race's pause menu of UI movie 5: its blocks made and
// released, the open with both row sets and player flags, the main list's
// rows, every row code's action and result, closing, and its audio
// sub-screen over press sequences against the host model. Each tick runs
// as the paused race states run it: the screen (RaceMenus::SubMenuChoice,
// from the paused update) and then the steps (RaceMenus::UpdateList2, from
// the paused draw).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_model.h"
#include "menu_world.h"
#include "support/title_constants.h"

namespace pause_menu_two_test {
namespace movie5_cases {

namespace op = race_dialog::options;
namespace pw = test_support::physics::pause_menu_words;

// Drives the guest's menu functions against one MenuWorld. It keeps only a reference and no state
// of its own, so Made can create the menu through a temporary and a test can go on with another
// Movie5 over the same world. The world must outlive it.
class Movie5 {
public:
    explicit Movie5(MenuWorld& w) : w_(w) {}

    void Create() { w_.Run(fn::kCreate3); }
    // The three arguments go in r3 to r5: the address of the cell that receives the movie, not the
    // movie itself, then the player flag and the row set word.
    void Open(uint32_t player, uint32_t set) {
        w_.Run(fn::kOpenMovie5, w_.At().cell, player, set);
    }
    // One tick: the screen's answer, then the steps.
    uint32_t Tick(const Input& in) {
        w_.input = in;
        w_.Run(fn::kRunScreen5);
        // The answer has to be read here, because Run resets the stored r3 and replaces it with
        // that of the next guest call.
        const uint32_t answer = w_.Answer();
        w_.Run(fn::kUpdateList2, w_.At().cell);
        // The press lasts one tick. Left in place, it would reach the list again on the next tick
        // or through a direct Run.
        w_.input = Idle();
        return answer;
    }
    // Ticks until screen 0 (or `screen`) is current.
    uint32_t Until(uint32_t screen = 0, uint32_t most = 20) {
        // Counts the ticks spent: 0 when the wanted screen is already current. The cap keeps a
        // menu that never gets there from hanging the test; the count is then `most`, so callers
        // that care compare the count or the screen.
        uint32_t n = 0;
        while (w_.Screen() != screen && n < most) Tick(Idle()), ++n;
        return n;
    }

private:
    MenuWorld& w_;
};

// A world with the menu created and the save's level bytes set.
void Made(MenuWorld& w, uint8_t b, uint8_t a) {
    Movie5(w).Create();
    // The level called B is the first byte and A the second, and both must be in the save before
    // Open, which copies them into the state block. Made(w, 9, 3) gives kLevelB 9 and kLevelA 3.
    w.SetSaveByte(op::kLevels, b);
    w.SetSaveByte(op::kLevels + 1, a);
}

// Each set is six words, 24 bytes, and a code of -1 ends the set early. Set 1, row 2 lies at 24 +
// 8 = 32 bytes into the table. Call it before the menu opens, since the rows are built from the
// table while opening.
void WriteRowSet(MenuWorld& w, uint32_t set, std::array<int32_t, 6> codes) {
    for (uint32_t i = 0; i < 6; ++i) w.Write<uint32_t>(m5::kRowTable + 24 * set + 4 * i, static_cast<uint32_t>(codes[i]));
}

// ---- blocks ----------------------------------------------------------------

class Blocks : public ::testing::TestWithParam<Placement> {};

TEST_P(Blocks, CreateTakesTheFourBlocksInOrderAndClearsTheListAndTheRecord) {
    MenuWorld w(ConstantSet::kPlausible, GetParam());
    const Placement& at = GetParam();
    // The two list words and the whole record start out as garbage, so that a zero found
    // afterwards was written by the creation and not left over from fresh memory.
    w.Write<uint32_t>(at.list + 60, 0xDEADBEEFu);
    w.Write<uint32_t>(at.list + 68, 0xDEADBEEFu);
    for (uint32_t k = 0; k < 28; k += 4) w.Write<uint32_t>(at.record + k, 0x5A5A5A5Au);
    Movie5(w).Create();
    // The fake allocator hands out the placement's addresses only while the sizes arrive in this
    // order, so a changed order would also move the blocks checked below.
    EXPECT_EQ(w.allocations, (std::vector<uint32_t>{4, 80, 72, 28}));
    EXPECT_EQ(w.Word(m5::kCell), at.cell);
    EXPECT_EQ(w.Word(m5::kState), at.block);
    EXPECT_EQ(w.Word(m5::kList), at.list);
    EXPECT_EQ(w.Word(m5::kSwitch), at.record);
    EXPECT_EQ(w.Word(at.list + 60), 0u);
    EXPECT_EQ(w.Word(at.list + 68), 0u);
    // The word at +16 keeps its 0x5A5A5A5A filler: the creation writes the other six words of the
    // record and leaves this one alone.
    const std::array<uint32_t, 7> cleared{0, 0, 0, kNone, 0x5A5A5A5Au, kNone, 0};
    for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(w.Word(at.record + 4 * k), cleared[k]) << "+" << 4 * k;
}

TEST_P(Blocks, DestroyReleasesTheItemsAndTheFourBlocksAndZeroesTheStatics) {
    MenuWorld w(ConstantSet::kPlausible, GetParam());
    const Placement& at = GetParam();
    Movie5(w).Create();
    // Stands in for the list's item words, which no step of this test allocates. Their address is
    // kept inside the list block, which is why they are expected to be freed ahead of the list.
    w.Write<uint32_t>(at.list + 68, 0x41230000u);
    w.Run(fn::kDestroy3);
    EXPECT_EQ(w.freed, (std::vector<uint32_t>{0x41230000u, at.cell, at.block, at.list, at.record}));
    for (uint32_t s : {m5::kCell, m5::kState, m5::kList, m5::kSwitch}) EXPECT_EQ(w.Word(s), 0u);
    // The second run finds the statics zeroed by the first and must free nothing, so releasing
    // twice is harmless.
    w.freed.clear();
    w.Run(fn::kDestroy3);
    EXPECT_TRUE(w.freed.empty()) << "never made: nothing";
}

INSTANTIATE_TEST_SUITE_P(Placements, Blocks, ::testing::Values(kLow, kTop),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlocksDeathTest, ARefusedBlockEndsTheProgramWithOneLine) {
    // The four sizes differ, so refusing one size fails exactly one of the allocations and the
    // message must name that block.
    for (auto [size, what] : {std::pair{4u, "movie cell"}, std::pair{80u, "state block"}, std::pair{72u, "list"},
                              std::pair{28u, "switch record"}}) {
        // The world is built inside the statement, which runs in the death test's child process.
        // The parentheses in the expected text are escaped because it is matched as a regular
        // expression.
        EXPECT_DEATH(
            {
                MenuWorld w;
                w.refuse_size = size;
                Movie5(w).Create();
            },
            std::string("two-player menu's ") + what + " \\(" + std::to_string(size) + " bytes\\)")
            << size;
    }
}

// ---- opening ---------------------------------------------------------------

struct OpenCase {
    uint32_t player, set;
};
// The player word is kept in two forms: the two scene nodes take it as given, while the list and
// the state block take 0 or 1. With player 7 the nodes hold 7 and the blocks hold 1.
class Opening : public ::testing::TestWithParam<std::tuple<OpenCase, ConstantSet>> {};

TEST_P(Opening, ShowsTheSetsRowsDrivenByThePlayersPadSlot) {
    const auto& [c, constants] = GetParam();
    MenuWorld w(constants);
    Made(w, 9, 3);
    Movie5 menu(w);
    menu.Open(c.player, c.set);
    const Placement& at = w.At();
    EXPECT_EQ(w.movie_ids, (std::vector<uint32_t>{5}));
    EXPECT_EQ(w.Word(at.cell), w.Movie());
    EXPECT_EQ(w.Word(w.Node(-1, 3) + 108), c.player);
    EXPECT_EQ(w.Word(w.Node(-1, 5) + 108), c.player);
    EXPECT_EQ(w.Word(at.list + 60), c.player != 0 ? 1u : 0u);
    EXPECT_EQ(w.Word(at.block + m5::kPlayer), c.player != 0 ? 1u : 0u);
    EXPECT_EQ(w.Word(at.block + m5::kRowSet), c.set);
    EXPECT_EQ(w.Signed(at.block + m5::kLevelB), 9);
    EXPECT_EQ(w.Signed(at.block + m5::kLevelA), 3);
    EXPECT_EQ(w.Word(at.block + m5::kDefaultLevelB), 15u);
    EXPECT_EQ(w.Word(at.block + m5::kDefaultLevelA), 15u);
    EXPECT_EQ(w.sounds, (std::vector<uint32_t>{6}));
    // No screen is current while steps run; the record then holds -1 as its screen and the running
    // step's index beside it.
    EXPECT_EQ(w.Screen(), kNone);
    EXPECT_EQ(w.Step(), 1u);
    // The rows node: six row nodes from field 20.
    const uint32_t rows = w.Node(4, 0);
    w.Write<uint32_t>(rows + 100, 20);
    w.Write<uint32_t>(rows + 104, 8);
    // All eight nodes start visible, since a fresh node is zeroed and would look hidden without
    // the menu having done anything.
    for (uint32_t i = 0; i < 8; ++i) w.Write<uint32_t>(w.Node(4, 20 + i) + wd::kVisible, 1);
    w.busy_updates = 3;
    uint32_t ticks = 0;
    while (w.Screen() != 0 && ticks < 10) {
        EXPECT_EQ(menu.Tick(Idle()), 0u) << "no screen answers while opening";
        ++ticks;
    }
    EXPECT_EQ(ticks, 5u) << "step 1 until the movie is idle (4 updates), step 2 once";
    const bool scrambled = constants == ConstantSet::kScrambled;
    const auto& codes = scrambled ? pw::kScrambledRows[c.set] : pw::kPlausibleRows[c.set];
    // The expected count is the number of codes before the first -1, or six when there is none,
    // taken from the same constant set that the world wrote into the table.
    uint32_t count = 0;
    while (count < 6 && codes[count] != -1) ++count;
    EXPECT_EQ(w.Word(at.block + m5::kRowCount), count);
    EXPECT_EQ(w.Word(at.list), count);
    EXPECT_EQ(w.Row(), 0u);
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t node = w.Node(4, 20 + i);
        if (i < count) {
            // A row's text id is 1989 plus its code, so code 2 shows string 1991 whichever row it
            // stands in.
            EXPECT_EQ(w.texts.at(node).first, 1989u + static_cast<uint32_t>(codes[i])) << i;
            EXPECT_TRUE(w.Visible(node)) << i;
            EXPECT_EQ(w.Word(node + 56), 205u) << i;
        } else {
            EXPECT_FALSE(w.Visible(node)) << "row node " << i << " stays hidden";
            // Fresh nodes hold 0 here, so 255 shows that the rows past the count were written too,
            // not just skipped.
            EXPECT_EQ(w.Word(node + 56), 255u) << i;
        }
        EXPECT_EQ(w.Word(node + 60), i < count ? 235u : 255u);
        EXPECT_EQ(w.Word(node + 64), i < count ? 67u : 255u);
    }
    // Only the last four calls are compared. The highlight's field is the row plus one, so row 0
    // plays and loops field 1 of item 4.
    const std::vector<MovieCall> tail(w.calls.end() - 4, w.calls.end());
    EXPECT_EQ(tail, (std::vector<MovieCall>{{"Play", -1, 0, 0}, {"Loop", -1, 0, 0}, {"Play", 4, 1, 1}, {"Loop", 4, 1, 0}}));
}

INSTANTIATE_TEST_SUITE_P(SetsAndFlags, Opening,
                         ::testing::Combine(::testing::Values(OpenCase{0, 0}, OpenCase{1, 0}, OpenCase{0, 1},
                                                              OpenCase{1, 1}, OpenCase{7, 1}),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             const OpenCase& c = std::get<0>(info.param);
                             return "player" + std::to_string(c.player) + "_set" + std::to_string(c.set) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "_plausible" : "_scrambled");
                         });

TEST(Opening, ARowSetWordOtherThanZeroAndOneReadsTheSecondSet) {
    MenuWorld w;
    Made(w, 15, 15);
    Movie5 menu(w);
    // The second set gets exactly two codes, so the count of 2 below tells which set was read. The
    // word 0x80000000 is negative when taken as signed, which catches a choice made by a
    // greater-than-zero comparison.
    WriteRowSet(w, 1, {0, 2, -1, -1, -1, -1});
    menu.Open(0, 0x80000000u);
    menu.Until();
    EXPECT_EQ(w.Word(w.At().block + m5::kRowCount), 2u);
    EXPECT_EQ(w.Word(w.At().block + m5::kRowSet), 0x80000000u) << "the word is kept";
}

// ---- the main list's rows ----------------------------------------------------

struct RowCase {
    int32_t code;
    uint32_t player;
    uint32_t result;     // +56 after the select (kNone: untouched)
    uint32_t screen;     // the screen or the step that follows
    uint32_t step;
    uint32_t kind;       // the question's kind, 0 none
};
class Rows : public ::testing::TestWithParam<RowCase> {};

// Puts the code under test in row 0 and selects it once. Code 4, for example, asks question kind 4
// and goes to screen 2 for both players, but leaves result 4 for player 0 and 5 for player 1.
TEST_P(Rows, EachCodeActsByTheTable) {
    const RowCase& c = GetParam();
    MenuWorld w;
    Made(w, 15, 15);
    WriteRowSet(w, 0, {c.code, 1, -1, -1, -1, -1});
    Movie5 menu(w);
    menu.Open(c.player, 0);
    menu.Until();
    // A marker no row code writes: it tells a result left untouched from a result of 0, which
    // codes 9, 11 and 0x7FFF do store.
    w.Write<uint32_t>(w.At().block + m5::kResult, 0xA5A5A5A5u);
    w.sounds.clear();
    // With an idle movie the step started by codes 0 and 2 could finish within the same tick, and
    // the step index checked below would be gone.
    w.busy_updates = 100;  // a step started stays running
    EXPECT_EQ(menu.Tick(Select()), 0u);
    EXPECT_EQ(w.sounds.front(), 0u);
    EXPECT_EQ(w.Word(w.At().block + m5::kResult), c.result == kNone ? 0xA5A5A5A5u : c.result);
    if (c.kind != 0) {
        ASSERT_EQ(w.questions.size(), 1u);
        EXPECT_EQ(w.questions[0], (std::pair<uint32_t, uint32_t>{c.kind, c.player}));
    } else {
        EXPECT_TRUE(w.questions.empty());
    }
    EXPECT_EQ(w.Screen(), c.screen);
    EXPECT_EQ(w.Step(), c.step);
}

// Screen -1 with a step: the step is the one that runs (after the tick's
// update ran it once).
INSTANTIATE_TEST_SUITE_P(Codes, Rows,
                         ::testing::Values(RowCase{0, 0, 1, kNone, 5, 0}, RowCase{1, 0, kNone, 0, kNone, 0},
                                           RowCase{2, 0, kNone, kNone, 6, 0}, RowCase{3, 0, kNone, 0, kNone, 0},
                                           RowCase{4, 0, 4, 2, kNone, 4}, RowCase{4, 1, 5, 2, kNone, 4},
                                           RowCase{5, 0, 2, 2, kNone, 1}, RowCase{6, 1, 3, 2, kNone, 3},
                                           RowCase{7, 0, 6, 2, kNone, 2}, RowCase{8, 0, 7, 2, kNone, 2},
                                           RowCase{9, 0, 0, 0, kNone, 0}, RowCase{10, 1, 4, 2, kNone, 5},
                                           RowCase{11, 0, 0, 0, kNone, 0}, RowCase{0x7FFF, 0, 0, 0, kNone, 0}),
                         [](const auto& info) {
                             return "code" + std::to_string(info.param.code) + "_player" +
                                    std::to_string(info.param.player);
                         });

TEST(Rows, BackAndActionOneFiftyTwoCloseWithResultOneAndStoreTheLevels) {
    for (const Input& in : {Back(), Extra()}) {
        MenuWorld w;
        Made(w, 4, 11);
        Movie5 menu(w);
        menu.Open(0, 0);
        menu.Until();
        w.sounds.clear();
        // The save still holds 4 at this point, so the 6 found after closing proves that the level
        // in the block is stored, while the untouched 11 is written back as it was.
        w.Write<uint32_t>(w.At().block + m5::kLevelB, 6);  // as the audio sub-screen would have left them
        EXPECT_EQ(menu.Tick(in), 0u);
        EXPECT_EQ(w.sounds, (std::vector<uint32_t>{2}));
        w.busy_updates = 2;
        uint32_t answer = 0, ticks = 0;
        while (answer == 0 && ticks < 10) answer = menu.Tick(Idle()), ++ticks;
        EXPECT_EQ(answer, 1u);
        EXPECT_EQ(w.Screen(), 3u);
        EXPECT_EQ(w.SaveByte(op::kLevels), 6u);
        EXPECT_EQ(w.SaveByte(op::kLevels + 1), 11u);
        EXPECT_EQ(menu.Tick(Idle()), 1u) << "screen 3 keeps answering";
    }
}

TEST(Rows, ATickThatMovesTheHighlightConfirmsNothing) {
    MenuWorld w;
    Made(w, 15, 15);
    WriteRowSet(w, 0, {0, 5, 6, -1, -1, -1});
    Movie5 menu(w);
    menu.Open(0, 0);
    menu.Until();
    w.sounds.clear();
    w.calls.clear();
    Input in = Move(1);
    // All actions are pressed together with the move, but the fake list answers no to every action
    // question once its moved word is nonzero, so none of them is reported to the menu.
    in.first = in.second = in.extra = true;
    menu.Tick(in);
    EXPECT_EQ(w.sounds, (std::vector<uint32_t>{4}));
    EXPECT_TRUE(w.questions.empty());
    EXPECT_EQ(w.Row(), 1u);
    // Moving from row 0 to row 1 stops field 1 and starts field 2, in that order.
    EXPECT_EQ(w.calls, (std::vector<MovieCall>{{"Stop", 4, 1, 0}, {"Play", 4, 2, 1}, {"Loop", 4, 2, 0}}));
    EXPECT_EQ(w.Screen(), 0u) << "step 4 ran and handed back to the list";
}

TEST(Rows, TheDialogsAnswerClosesTheMenuOrReturnsToTheList) {
    // Answer 1 confirms and closes with the result stored at the select, 6 for row code 7. Answer
    // 2 returns to the list, and 0 leaves the dialog on screen.
    for (uint32_t answer : {1u, 2u, 0u}) {
        MenuWorld w;
        Made(w, 15, 15);
        WriteRowSet(w, 0, {7, -1, -1, -1, -1, -1});
        Movie5 menu(w);
        menu.Open(0, 0);
        menu.Until();
        menu.Tick(Select());
        ASSERT_EQ(w.Screen(), 2u);
        EXPECT_EQ(w.others.back(), "dialog update") << "the dialog runs on screen 2";
        w.dialog_answer = answer;
        menu.Tick(Idle());
        if (answer == 1) {
            uint32_t result = 0;
            for (int i = 0; i < 5 && result == 0; ++i) result = menu.Tick(Idle());
            EXPECT_EQ(result, 6u);
        } else {
            EXPECT_EQ(w.Screen(), answer == 2 ? 0u : 2u) << answer;
        }
    }
}

// Calls the step directly instead of through ticks. The movie is idle the whole time, so it is the
// frame count that ends the step: calls 1 to 9 answer 0 and the tenth answers 1, each updating the
// movie once.
TEST(Steps, TheWaitStepTakesExactlyTenCalls) {
    MenuWorld w;
    Made(w, 15, 15);
    const uint32_t word = w.At().record + 24;
    w.Write<uint32_t>(word, 0);
    for (uint32_t call = 1; call <= 10; ++call) {
        w.Run(fn::kWaitStep5, word);
        EXPECT_EQ(w.Answer(), call == 10 ? 1u : 0u) << call;
        EXPECT_EQ(w.Word(w.At().block + m5::kFrames), call);
    }
    EXPECT_EQ(w.updates, 10u);
}

TEST(Steps, AStepIndexBelowMinusOneCountsAsFinished) {
    MenuWorld w;
    Made(w, 15, 15);
    const Placement& at = w.At();
    // The record is set by hand: screen 3 to follow, step index -2 and no next step. The switch
    // must go straight to screen 3 without running a step, hence no movie update.
    w.Write<uint32_t>(at.record + 4, 3);
    w.Write<uint32_t>(at.record + 12, static_cast<uint32_t>(-2));
    w.Write<uint32_t>(at.record + 16, kNone);
    w.Run(fn::kUpdateList2, at.cell);
    EXPECT_EQ(w.Screen(), 3u);
    EXPECT_EQ(w.updates, 0u);
}

// ---- the audio sub-screen ----------------------------------------------------

struct Sequence {
    // The two save bytes the menu opens with, then one input for each tick spent from the
    // sub-screen's opening on.
    const char* name;
    uint8_t b, a;
    std::vector<Input> presses;
};
class AudioScreen5 : public ::testing::TestWithParam<std::tuple<Sequence, Placement>> {};

// Runs the guest menu and the host model side by side and compares them after each press, then
// closes the menu to see the levels reach the save.
TEST_P(AudioScreen5, FollowsTheModelAndStoresTheLevelsOnlyOnClosing) {
    const auto& [seq, at] = GetParam();
    MenuWorld w(ConstantSet::kPlausible, at);
    Made(w, seq.b, seq.a);
    // The audio row is put second, so that the saved row is 1 and cannot be mistaken for a row
    // that was merely reset to 0.
    WriteRowSet(w, 0, {0, 2, -1, -1, -1, -1});
    Movie5 menu(w);
    menu.Open(0, 0);
    menu.Until();
    menu.Tick(Move(1));
    menu.Tick(Select());  // row code 2: steps 6 and 7, then screen 1
    EXPECT_EQ(menu.Until(1), 1u);
    EXPECT_EQ(w.Word(at.block + m5::kSavedRow), 1u);
    // The save bytes are signed: 0x80 starts the model at -128, 0xFF at -1 and 0x7F at 127.
    AudioModel m(static_cast<int8_t>(seq.b), static_cast<int8_t>(seq.a), false);
    // Drops the sounds of opening the menu and reaching the audio row, which the model knows
    // nothing about.
    w.sounds.clear();
    uint32_t tick = 0;
    for (const Input& in : seq.presses) {
        // Taken before the tick, because the tick itself may change the screen. A press that
        // arrives while a step is running is not seen by the sub-screen, so the model must not
        // count it.
        const bool ran = w.Screen() == 1;
        menu.Tick(in);
        if (ran) m.Press(in);
        ++tick;
        EXPECT_EQ(w.Signed(at.block + m5::kLevelB), m.force[0]) << tick;
        EXPECT_EQ(w.Signed(at.block + m5::kLevelA), m.force[1]) << tick;
        EXPECT_EQ(w.Signed(at.block + m5::kEditLevelB), m.edit[0]) << tick;
        EXPECT_EQ(w.Signed(at.block + m5::kEditLevelA), m.edit[1]) << tick;
        EXPECT_EQ(w.SaveByte(op::kLevels), seq.b) << tick;
        EXPECT_EQ(w.SaveByte(op::kLevels + 1), seq.a) << tick;
        EXPECT_EQ(w.setters, m.setters) << tick;
        // The levels in the block may lie outside the range when the save did, but what is passed
        // to the category setters must be within 0 to 15.
        for (const auto& [category, level] : w.setters) EXPECT_TRUE(level >= 0 && level <= 15) << category << level;
        // Both screens use the same list block, so once the sub-screen is left its row is no
        // longer the model's to predict.
        if (!m.left) { EXPECT_EQ(w.Row(), m.row) << tick; }
    }
    EXPECT_EQ(w.sounds, m.sounds);
    // A level outside 1 to 15 shows no mark at all, so level 0 is expected as fifteen zeros.
    EXPECT_EQ(Marks(w, w.Node(6, 5)), OneMark(m.marks[0]));
    EXPECT_EQ(Marks(w, w.Node(6, 6)), OneMark(m.marks[1]));
    ASSERT_TRUE(m.left);
    // The wait's first call of ten already ran in the tick that left the sub-screen, which leaves
    // 9 + 1 + 1 = 11.
    EXPECT_EQ(menu.Until(0), 11u) << "step 0's nine more calls, step 10, then step 3";
    EXPECT_EQ(w.Row(), 1u) << "the main list comes back on the audio row";
    menu.Tick(Back());
    uint32_t result = 0;
    for (int i = 0; i < 5 && result == 0; ++i) result = menu.Tick(Idle());
    EXPECT_EQ(result, 1u);
    // The cast undoes the sign extension, so an unchanged -128 goes back as 0x80.
    EXPECT_EQ(w.SaveByte(op::kLevels), static_cast<uint8_t>(m.force[0]));
    EXPECT_EQ(w.SaveByte(op::kLevels + 1), static_cast<uint8_t>(m.force[1]));
}

// Each sequence must end by leaving the sub-screen, or the test stops at its check of m.left. Row
// moves wrap in the fake list, so Move(-1) from the first slider lands on the last row, the
// choice.
const Sequence kSequences[] = {
    {"raise_b_then_accept", 7, 9, {Side(1), Side(1), Move(-1), Select()}},
    {"lower_a_to_zero_then_back", 2, 1, {Move(1), Side(-1), Side(-1), Back()}},
    {"at_fifteen_nothing_changes", 15, 15, {Side(1), Move(1), Side(1), Back()}},
    {"defaults_keep_the_levels_in_force_until_accepted", 3, 4, {Move(-1), Side(1), Select(), Side(-1), Select()}},
    {"defaults_then_back", 3, 4, {Move(-1), Side(1), Select(), Back()}},
    {"select_on_a_slider_moves_to_the_choice", 5, 6, {Side(-1), Select(), Select()}},
    // Save bytes out of range: loaded sign-extended, stepped as they are,
    // bounded where applied; a menu left without a change stores them back.
    {"saved_0x80_and_0xff_raised_then_back", 0x80, 0xFF, {Side(1), Move(1), Side(1), Back()}},
    {"saved_0x10_and_0x7f_opened_and_left", 0x10, 0x7F, {Back()}},
    {"saved_0x7f_lowered_then_accepted", 0x7F, 0x10, {Side(-1), Move(-1), Select()}},
};

INSTANTIATE_TEST_SUITE_P(Presses, AudioScreen5,
                         ::testing::Combine(::testing::ValuesIn(kSequences), ::testing::Values(kLow, kTop)),
                         [](const auto& info) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores, which binds the name of any sequence added above.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(AudioScreen5, AMoveBetweenTheSlidersPlaysNamedTwentyDownAndNineteenUp) {
    MenuWorld w;
    Made(w, 5, 5);
    WriteRowSet(w, 0, {2, -1, -1, -1, -1, -1});
    Movie5 menu(w);
    menu.Open(0, 0);
    menu.Until();
    menu.Tick(Select());
    menu.Until(1);
    w.calls.clear();
    menu.Tick(Move(1));
    menu.Tick(Idle());
    EXPECT_EQ(w.calls.back(), (MovieCall{"PlayNamed", 20, 0, 0}));
    menu.Tick(Move(-1));
    menu.Tick(Idle());
    EXPECT_EQ(w.calls.back(), (MovieCall{"PlayNamed", 19, 0, 0}));
    // The poses are not cleared before the moves, so a count of two also says that opening the
    // sub-screen restored none.
    EXPECT_EQ(w.poses.size(), 2u) << "node (-1, 6) of both scenes back to the saved pose";
}

}  // namespace movie5_cases
}  // namespace pause_menu_two_test
