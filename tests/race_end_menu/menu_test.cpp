// The race end menu, translated, on both title-word sets, with the real
// menu list and switch record operations: its four blocks (a refused one
// ends the title), their release, the opening over a table of row sets with
// the restricted flag off and on, the rows' colours, and the menu run tick
// by tick through its update and screen poll for every item code (finishing
// codes, questions answered 1 and 2, the replay save's entry, codes past the
// table), against a model of the menu's rules.
#include <map>
#include <optional>
#include <string>

#include "menu_world.h"
#include "support/title_end_catcher.h"

PPC_FUNC(sub_8221B1F0);  // PostRaceMenu::Create
PPC_FUNC(sub_8221A3E8);  // PostRaceMenu::Destroy
PPC_FUNC(sub_8221A498);  // PostRaceMenu::FreeList
PPC_FUNC(sub_8221BA68);  // PostRaceMenu::Open
PPC_FUNC(sub_8221ABE0);  // PostRaceMenu::IsState5
PPC_FUNC(sub_8221B768);  // PostRaceMenu::ColorRows

namespace race_end_menu_test {
namespace {

namespace sw = rm::state;
namespace rc = rm::record;

using Blocks = MenuWorld;

// The four blocks in their order and sizes; the switch record cleared on
// screen 1 with no step; the list's pad slot and item words 0, its other
// words as the allocator left them.
TEST_P(Blocks, CreateTakesTheFourBlocksAndClearsTheRecord) {
    Run(&sub_8221B1F0);
    EXPECT_EQ(sizes_, (std::vector<uint32_t>{4, 24, 28, 72}));
    const uint32_t slot = Word(st::kMovieSlot), state = Word(st::kState);
    const uint32_t record = Word(st::kRecord), list = Word(st::kList);
    EXPECT_EQ(slot, kHeap);
    EXPECT_EQ(state, kHeap + 16);
    EXPECT_EQ(record, kHeap + 48);
    EXPECT_EQ(list, kHeap + 80);
    EXPECT_EQ(Word(record + 0), 1u);
    EXPECT_EQ(Word(record + 4), 1u);
    EXPECT_EQ(Word(record + 8), 1u);
    EXPECT_EQ(Word(record + 12), kNone);
    EXPECT_EQ(Word(record + 20), kNone);
    EXPECT_EQ(Word(record + 24), 0u);
    EXPECT_EQ(Word(list + 60), 0u);
    EXPECT_EQ(Word(list + 68), 0u);
    EXPECT_EQ(Word(list + 64), 0xC0DE0000u + 64) << "the list's other words are left";
    EXPECT_EQ(Word(state + 0), 0xC0DE0000u) << "the state is the opening's";
}

// Any refused block ends the title (exit code 1) before anything runs on
// it: no later block is asked for and the record is not cleared.
TEST_P(Blocks, ARefusedBlockEndsTheTitle) {
    for (size_t refused = 1; refused <= 4; ++refused) {
        SCOPED_TRACE(refused);
        sizes_.clear();
        refuse_ = refused;
        for (uint32_t s : {st::kMovieSlot, st::kState, st::kRecord, st::kList}) SetWord(s, 0);
        test_support::TitleEndCatcher catcher;
        try {
            Run(&sub_8221B1F0);
            ADD_FAILURE() << "the creation returned";
        } catch (const test_support::TitleEnded& ended) {
            EXPECT_EQ(ended.exit_code, 1);
        }
        EXPECT_EQ(sizes_.size(), refused);
        EXPECT_TRUE(fakes_.CallsTo(mf::kClear).empty());
    }
}

// The release: the list's item words first (MenuList::FreeItems through
// VirtualFree), then the slot, the state, the list and the record, each
// static 0 after; a second release, and a release with no slot, do
// nothing. FreeList alone releases only the item words.
TEST_P(Blocks, DestroyFreesInItsOrderOnce) {
    Run(&sub_8221B1F0);
    const uint32_t slot = Word(st::kMovieSlot), state = Word(st::kState);
    const uint32_t record = Word(st::kRecord), list = Word(st::kList);
    SetWord(list + 68, 0x50060000u);  // item words
    Run(&sub_8221A498);
    EXPECT_EQ(freed_, (std::vector<uint32_t>{0x50060000u}));
    EXPECT_EQ(Word(list + 68), 0u);
    freed_.clear();
    SetWord(list + 68, 0x50070000u);
    Run(&sub_8221A3E8);
    EXPECT_EQ(freed_, (std::vector<uint32_t>{0x50070000u, slot, state, list, record}));
    for (uint32_t s : {st::kMovieSlot, st::kState, st::kRecord, st::kList}) EXPECT_EQ(Word(s), 0u);
    freed_.clear();
    Run(&sub_8221A3E8);
    EXPECT_TRUE(freed_.empty()) << "no movie slot: nothing";
    SetWord(st::kState, 0x50080000u);
    Run(&sub_8221A3E8);
    EXPECT_TRUE(freed_.empty());
    EXPECT_EQ(Word(st::kState), 0x50080000u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Blocks, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

// The menu opened and run: the blocks created, the item table written.
class Menu : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        Run(&sub_8221B1F0);
        SetWord(kUi + rm::kUiMovieSlot, Word(st::kMovieSlot));
    }
    void Open(uint32_t set, uint32_t restricted) {
        events_.clear();
        Run(&sub_8221BA68, {Word(st::kMovieSlot), set, restricted});
    }
    uint32_t Screen() const { return Record(rc::kScreen); }
    uint32_t Step() const { return Record(rc::kStep); }
    // Frames until the menu rests on a screen (no step), at most 10.
    void Settle() {
        for (int i = 0; i < 10 && (Screen() == kNone || Step() != kNone); ++i) Frame();
    }
};

struct RowSetCase {
    const char* name;
    std::vector<uint32_t> codes;  // the row set's words (the rest -1)
    uint32_t restricted;
    uint32_t group_rows;          // the row group's +104
    uint32_t count;               // the item count
    std::vector<uint32_t> items;  // the list's item words
};

// Opening over row sets: the count (codes before the first -1, at most 4),
// the list set up with that many rows (wrapping, the six actions), the
// restricted rows' item words 0, a text 1960 + code for each row with a code
// and the other row nodes hidden, the saved selection and the leave request
// 0, and the switch record on step 0 towards screen 0.
TEST_P(Menu, OpenBuildsTheRowsOfItsRowSet) {
    const RowSetCase cases[] = {
        {"four codes", {0, 1, 2, 3}, 0, 4, 4, {1, 1, 1, 1}},
        {"four codes, restricted", {0, 1, 2, 3}, 1, 4, 4, {1, 0, 0, 1}},
        {"two codes", {7, 2}, 0, 4, 2, {1, 1}},
        {"two codes, restricted", {7, 2}, 1, 4, 2, {1, 0}},
        {"one code", {5}, 1, 4, 1, {1}},
        {"a code after the end", {3, kNone, 4, kNone}, 0, 4, 1, {1}},
        {"codes 8, 6, 4 and 1, restricted", {8, 6, 4, 1}, 1, 4, 4, {1, 1, 1, 0}},
        {"five row nodes", {0, 1, 2, 3}, 0, 5, 4, {1, 1, 1, 1}},
        {"no code", {}, 0, 4, 0, {}},
    };
    uint32_t set = 0;
    for (const RowSetCase& c : cases) {
        SCOPED_TRACE(c.name);
        set = (set + 1) % 7;
        SetRowSet(set, {});
        for (uint32_t k = 0; k < c.codes.size(); ++k) SetWord(rm::items::kTable + 16 * set + 4 * k, c.codes[k]);
        SetRowGroup(c.group_rows);
        SetWord(Word(st::kState) + sw::kSaved, 3);
        SetWord(Word(st::kState) + sw::kLeave, 1);
        SetWord(Word(st::kMovieSlot), 0);
        Open(set, c.restricted);
        EXPECT_EQ(Word(Word(st::kMovieSlot)), kMovie);
        EXPECT_EQ(State(sw::kRowSet), set);
        EXPECT_EQ(State(sw::kCount), c.count);
        EXPECT_EQ(State(sw::kRestricted), c.restricted);
        EXPECT_EQ(State(sw::kSaved), 0u);
        EXPECT_EQ(State(sw::kLeave), 0u);
        EXPECT_EQ(List(0), c.count);
        EXPECT_EQ(List(12), c.count) << "every row visible";
        EXPECT_EQ(List(16), 0u) << "the selection on row 0";
        EXPECT_EQ(List(64), 1u) << "wrapping";
        const uint32_t actions[6] = {List(36), List(40), List(44), List(48), List(52), List(56)};
        EXPECT_EQ(std::vector<uint32_t>(actions, actions + 6), (std::vector<uint32_t>{154, 153, 155, 156, 159, 158}));
        std::vector<uint32_t> items;
        for (uint32_t e = 0; e < c.count; ++e) items.push_back(Word(List(68) + 4 * e));
        EXPECT_EQ(items, c.items);
        // The texts: a row with a code (position below 4, not -1).
        std::vector<Event> texts{{kResetPose}};
        for (uint32_t e = 0; e < c.group_rows; ++e) {
            const bool coded = e < 4 && e < c.codes.size() && c.codes[e] != kNone;
            if (coded) texts.push_back({kText, kFirstRowField + e, 1960 + c.codes[e]});
            EXPECT_EQ(Word(RowNode(e) + rm::movie::kVisible), coded ? 1u : 0u) << "row " << e;
        }
        EXPECT_EQ(events_, texts);
        EXPECT_EQ(Screen(), kNone);
        EXPECT_EQ(Record(4), 0u) << "towards screen 0";
        EXPECT_EQ(Step(), 0u);
        EXPECT_EQ(Record(16), kNone);
    }
}

// The rows' colours by their item words: selectable (205, 235, 67), the
// restricted rows and rows past the list (255, 255, 255).
TEST_P(Menu, TheRowsAreColouredByTheirItemWords) {
    SetRowSet(1, {0, 1, 2, 3});
    Open(1, 1);
    Run(&sub_8221B768);
    const std::vector<std::vector<uint32_t>> want{{205, 235, 67}, {255, 255, 255}, {255, 255, 255}, {205, 235, 67}};
    for (uint32_t e = 0; e < 4; ++e) {
        const uint32_t node = RowNode(e);
        EXPECT_EQ((std::vector<uint32_t>{Word(node + 56), Word(node + 60), Word(node + 64)}), want[e]) << e;
    }
}

// The model of a confirmed code: the result written (0 for none), the
// question kind asked (none for a finishing code), and whether the replay
// save is entered.
struct CodeRule {
    uint32_t result;
    std::optional<uint32_t> question;
    bool replays = false;
};
std::optional<CodeRule> RuleOf(uint32_t code) {
    switch (code) {
        case 0: return CodeRule{1, {}};
        case 1: return CodeRule{2, {}};
        case 2: return CodeRule{0, {}, true};
        case 3: return CodeRule{4, 0u};
        case 4: return CodeRule{5, 1u};
        case 5: return CodeRule{6, 3u};
        case 6: return CodeRule{7, 2u};
        case 7: return CodeRule{8, {}};
        case 8: return CodeRule{9, 2u};
        default: return {};
    }
}

// The opening and the entry to the list, frame by frame: step 0 plays the
// opening and holds while the movie plays; screen 0 colours the rows and
// runs step 1 (the loops and the highlight of row 0 with c = 1), then the
// list rests on screen 1. Every poll answers 0 and no dialog is drawn.
TEST_P(Menu, TheOpeningPlaysAndRestsOnTheList) {
    SetRowSet(4, {0, 7, 3});
    Open(4, 0);
    events_.clear();
    busy_ = 2;
    std::vector<uint32_t> screens;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Frame(), 0u);
        screens.push_back(Screen());
    }
    EXPECT_EQ(screens, (std::vector<uint32_t>{kNone, kNone, kNone, 1, 1}));
    EXPECT_EQ(events_, (std::vector<Event>{{kPlay, kNone, 0, 0},
                                           {kPlay, kNone, 2, 0},
                                           {kLoop, kNone, 2},
                                           {kPlay, 4, 1, 1},
                                           {kLoop, 4, 1},
                                           {kPlayNamed, 40},
                                           {kMoveNamed, 40, 1}}));
    EXPECT_EQ(Word(RowNode(0) + 56), 205u) << "coloured on screen 0";
    EXPECT_EQ(Step(), kNone);
}

// Every code confirmed on the list, then the dialog answered: the confirm
// sound, the result, the question's kind with player slot 0, the close step
// (the highlight, background and loop 40 stopped, animation 1 played) and
// screen 7 answering the result on every poll; answer 2 goes back to the
// list at once with the result kept; code 2 enters the replay save (screen
// 2, the save buffers, the device check; the dialog drawn); codes past 8
// (unsigned, -1 too) only play the sound.
TEST_P(Menu, EachCodeDoesWhatItsRowSays) {
    for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 0x80000000u}) {
        for (uint32_t answer : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " answer " << answer);
            const std::optional<CodeRule> rule = RuleOf(code);
            if ((!rule || !rule->question) && answer == 2) continue;
            SetRowSet(2, {5, code});
            Open(2, 0);
            Settle();
            ASSERT_EQ(Screen(), 1u);
            SetWord(Word(st::kState) + sw::kResult, 0xABCDu);
            // Move to row 1: step 3 (row 0's highlight stopped, row 1's played).
            events_.clear();
            move_ = 1;
            EXPECT_EQ(Frame(), 0u);
            EXPECT_EQ(events_, (std::vector<Event>{{kSound, 4}}));
            events_.clear();
            EXPECT_EQ(Frame(), 0u);
            EXPECT_EQ(events_, (std::vector<Event>{{kStop, 4, 1}, {kPlay, 4, 2, 1}, {kLoop, 4, 2}}));
            ASSERT_EQ(Screen(), 1u);
            // Confirm.
            events_.clear();
            confirm_ = true;
            answer_ = 0;
            EXPECT_EQ(Frame(), 0u);
            std::vector<Event> want{{kSound, 0}};
            if (!rule) {
                EXPECT_EQ(events_, want);
                EXPECT_EQ(Screen(), 1u);
                EXPECT_EQ(State(sw::kResult), 0xABCDu);
                continue;
            }
            if (rule->replays) {
                want.push_back({kAllocBuffers});
                want.push_back({kDeviceCheck});
                EXPECT_EQ(events_, want);
                EXPECT_EQ(Screen(), 2u);
                EXPECT_EQ(State(sw::kResult), 0xABCDu);
                events_.clear();
                Run(&sub_82211D10, {kUi});
                EXPECT_EQ(events_, (std::vector<Event>{{kDialogUpdate}})) << "the dialog drawn over the list";
                continue;
            }
            EXPECT_EQ(State(sw::kResult), rule->result);
            if (rule->question) {
                want.push_back({kQuestion, *rule->question, 0});
                EXPECT_EQ(events_, want);
                EXPECT_EQ(Screen(), 6u);
                events_.clear();
                EXPECT_EQ(Frame(), 0u) << "the dialog still open";
                EXPECT_EQ(events_, (std::vector<Event>{{kDialogUpdate}}));
                EXPECT_EQ(Screen(), 6u);
                answer_ = answer;
                events_.clear();
                EXPECT_EQ(Frame(), 0u);
                if (answer == 2) {
                    EXPECT_EQ(Screen(), 1u) << "straight back";
                    EXPECT_EQ(Step(), kNone);
                    EXPECT_EQ(State(sw::kResult), rule->result);
                    continue;
                }
            } else {
                EXPECT_EQ(events_, want);
            }
            // The close step, then screen 7.
            events_.clear();
            busy_ = 1;
            Frame();
            Frame();
            EXPECT_EQ(events_, (std::vector<Event>{{kStop, 4, 2}, {kStop, kNone, 2}, {kStopNamed, 40}, {kPlay, kNone, 1, 0}}));
            EXPECT_EQ(Screen(), 7u);
            EXPECT_EQ(Frame(), rule->result);
            EXPECT_EQ(Frame(), rule->result) << "on every poll";
            EXPECT_NE(rule->result, 3u);
        }
    }
}

// Each block placed so that its last word ends at 2^32 (the allocator
// answers the top of the window for that block): the opening and the walk
// to a finishing code's result run as they do anywhere else.
TEST_P(Blocks, EachBlockAtTheTopOfTheWindow) {
    const uint32_t sizes[4] = {4, 24, 28, 72};
    for (size_t top = 1; top <= 4; ++top) {
        SCOPED_TRACE(top);
        sizes_.clear();
        size_t asked = 0;
        fakes_.BindBody(mf::kVirtualAlloc, [&, top](PPCContext& ctx, uint8_t*) {
            ++asked;
            const uint32_t bytes = uint32_t(ctx.r4);
            if (asked == top) {
                ctx.r3 = uint32_t(0x100000000ull - bytes);
            } else {
                ctx.r3 = next_;
                next_ += (bytes + 15) & ~15u;
            }
        });
        Run(&sub_8221B1F0);
        const uint32_t statics[4] = {st::kMovieSlot, st::kState, st::kRecord, st::kList};
        EXPECT_EQ(Word(statics[top - 1]), uint32_t(0x100000000ull - sizes[top - 1]));
        SetWord(kUi + rm::kUiMovieSlot, Word(st::kMovieSlot));
        SetRowSet(0, {7, 3});
        Run(&sub_8221BA68, {Word(st::kMovieSlot), 0, 0});
        EXPECT_EQ(Word(Word(st::kMovieSlot)), kMovie);
        EXPECT_EQ(State(sw::kCount), 2u);
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(Record(rc::kScreen), 1u);
        confirm_ = true;
        Frame();
        Frame();
        EXPECT_EQ(Frame(), 8u) << "code 7's result";
        EXPECT_EQ(State(sw::kResult), 8u);
    }
}

// The replay list's screen is reported as 0, every other as 1.
TEST_P(Menu, IsState5ReportsTheReplayList) {
    for (uint32_t screen : {0u, 1u, 4u, 5u, 6u, 7u, kNone}) {
        SetWord(Word(st::kRecord) + rc::kScreen, screen);
        Run(&sub_8221ABE0);
        EXPECT_EQ(R3(), screen == 5 ? 0u : 1u) << screen;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Menu, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_end_menu_test
