// A menu list's per-tick update against a model written from its rules:
// walks of ticks over the listed edges as one table, every list word
// compared after each tick; the same walk with the pause-menu log on and
// off; and the log's line.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "debug/flags.h"
#include "debug/pause_menu_log.h"
#include "debug/pause_menu_log_pass.h"
#include "menu_world.h"
#include "support/scoped_switch.h"

namespace menu_framework_test {
namespace {
namespace QEL_TEST_UNIT {

using List = Words<ls::kBytes>;
// The list, its item words and the pads' mappers at kScratch + 0x10000 lie apart in scratch
// memory, so seeding one never touches another.
constexpr uint32_t kList = test_support::kScratch + 0x400;
constexpr uint32_t kItems = test_support::kScratch + 0x3000;
// Player 1 holds pad 0, so an update that took the player number for a pad number would read pad
// 1's mapper, where these tests set no bits.
constexpr uint32_t kPlayer = 1;
constexpr uint32_t kNext = 154, kPrevious = 153, kSideMinus = 155, kSidePlus = 156;

// The list as the update's rules move it. An action "fires" when it or its
// alternate (153 to 156 and 167 to 170) is in this tick's fired set.
struct ListModel {
    int32_t count = 0, scroll = 0, scroll_before = 0, rows = 0, row = 0, row_before = 0, row_step = 0;
    int32_t side = 0;
    uint32_t wrapped = 0, wrap = 0;
    std::vector<uint32_t> items;

    // The alternates lie 14 apart in both directions: 168 fires 154, and 154 would fire 168. Any
    // other action stands only for itself.
    static bool Fires(const Actions& fired, uint32_t action) {
        if (Has(fired, action)) return true;
        if (action >= 153 && action <= 156) return Has(fired, action + 14);
        if (action >= 167 && action <= 170) return Has(fired, action - 14);
        return false;
    }
    bool Selectable(int32_t i) const { return items[static_cast<size_t>(i)] != 0; }

    // The order matters: the scroll is clamped before the selection is worked out, and the window
    // follows the selection only after a move. A tick without an action still rewrites the before,
    // step and wrapped words.
    void Update(const Actions& fired) {
        // A scroll past the last full window is pulled back while the row stays, which shifts the
        // selection. With 10 items, 4 rows, scroll 8 and row 2, the scroll becomes 6 and the
        // selection item 8.
        const int32_t largest = count - rows < 0 ? 0 : count - rows;
        if (scroll > largest) scroll = largest;
        scroll_before = scroll;
        int32_t selected = scroll + row;
        const int32_t old = selected, old_row = row;
        side = 0;
        wrapped = 0;
        int moved = 0;  // -1 previous, +1 next
        // One action is taken per tick: minus before plus, sideways before a move, previous before
        // next. Firing 170 and 168 together therefore gives side 1 and leaves the item alone.
        if (Fires(fired, kSideMinus)) {
            side = -1;
        } else if (Fires(fired, kSidePlus)) {
            side = 1;
        } else if (Fires(fired, kPrevious)) {
            moved = -1;
            bool found = false;
            // Looks for the nearest selectable item above the current one.
            for (int32_t i = selected - 1; i >= 0 && !found; --i) {
                if (Selectable(i)) selected = i, found = true;
            }
            // The wrapped search comes down from the last item and stops short of `old`, so with
            // nothing else selectable the selection stays. For items {1, 1, 1, 1, 0, 0} and the
            // selection on 0 it passes 5 and 4 and takes 3.
            for (int32_t i = count - 1; wrap != 0 && !found && i > old; --i) {
                if (Selectable(i)) selected = i, found = true;
            }
        } else if (Fires(fired, kNext)) {
            moved = 1;
            bool found = false;
            for (int32_t i = selected + 1; i < count && !found; ++i) {
                if (Selectable(i)) selected = i, found = true;
            }
            for (int32_t i = 0; wrap != 0 && old > 0 && !found && i < old; ++i) {
                if (Selectable(i)) selected = i, found = true;
            }
        }
        // Scrolls just far enough to show the selection: below the window it becomes the bottom
        // row, above the window the top row. With 4 rows and scroll 0, item 9 gives scroll 6 and
        // row 3; going on to item 0 gives scroll 0 and row 0.
        if (moved != 0) {
            if (selected >= scroll + rows)
                scroll = selected - rows + 1;
            else if (selected < scroll)
                scroll = selected;
            if (scroll > count - rows)
                scroll = count - rows;
            else if (scroll < 0)
                scroll = 0;
            // A wrap shows as a selection that went against the direction asked for. A search that
            // found nothing leaves both equal and counts as no wrap.
            wrapped = moved < 0 ? (selected > old ? 1 : 0) : (selected < old ? 1 : 0);
        }
        row_before = old_row;
        row = selected - scroll;
        // The step compares rows, not items: a move that only scrolls the window gives 0, and a
        // wrap backwards from row 0 to row 3 gives +1.
        row_step = row > old_row ? 1 : row < old_row ? -1 : 0;
    }

    // Lays the model out in the record's word order, word k at byte 4k, so that one comparison
    // covers the whole list. The configuration words are included, which shows an update that
    // overwrites them.
    List Words(uint32_t items_at) const {
        const int32_t front[] = {count, scroll, scroll_before, rows, row, row_before, row_step, side};
        List w{};
        for (int k = 0; k < 8; ++k) w[k] = static_cast<uint32_t>(front[k]);
        w[8] = wrapped;
        const uint32_t actions[] = {kNext, kPrevious, kSideMinus, kSidePlus, 159, 158};
        for (int k = 0; k < 6; ++k) w[9 + k] = actions[k];
        w[15] = kPlayer;
        w[16] = wrap;
        w[17] = items_at;
        return w;
    }
};

// Without `items` every item is selectable. A list passed in needs `count` entries, as the
// searches index it up to count - 1.
ListModel MakeList(int32_t count, int32_t rows, uint32_t wrap, std::vector<uint32_t> items = {}) {
    ListModel m;
    m.count = count;
    m.rows = rows;
    m.wrap = wrap;
    m.items = items.empty() ? std::vector<uint32_t>(static_cast<size_t>(count), 1) : items;
    return m;
}

ListModel At(ListModel m, int32_t scroll, int32_t row) {
    m.scroll = scroll;
    m.row = row;
    return m;
}

struct Tick {
    Actions fired;
    int32_t item = -1;  // the selected item expected after the tick; -1: the model's word alone
};

struct UpdateCase {
    // Becomes part of the gtest test name, so it must be unique here and hold only letters, digits
    // and underscores.
    const char* name;
    ListModel list;
    std::vector<Tick> ticks;
    bool input_off = false;
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

const std::vector<UpdateCase>& AllUpdateCases() {
    static const std::vector<UpdateCase> cases = {
        {"count_not_above_the_rows_keeps_scroll_0",
         MakeList(3, 3, 1),
         {{{kNext}, 1}, {{kNext}, 2}, {{kNext}, 0}, {{kPrevious}, 2}, {{168}, 0}}},
        {"alternate_unselectable_items_are_skipped",
         At(MakeList(6, 3, 1, {1, 0, 1, 0, 1, 0}), 0, 0),
         {{{kNext}, 2}, {{kNext}, 4}, {{kNext}, 0}, {{kPrevious}, 4}}},
        {"every_other_item_unselectable_stays",
         At(MakeList(5, 2, 1, {0, 0, 1, 0, 0}), 1, 1),
         {{{kNext}, 2}, {{kPrevious}, 2}, {{kNext}, 2}}},
        {"previous_on_item_0_without_wrap", MakeList(10, 4, 0), {{{kPrevious}, 0}, {{167}, 0}}},
        {"previous_on_item_0_with_wrap", MakeList(10, 4, 1), {{{kPrevious}, 9}, {{kPrevious}, 8}}},
        {"previous_wrap_skips_unselectable_last_items",
         MakeList(6, 4, 1, {1, 1, 1, 1, 0, 0}),
         {{{kPrevious}, 3}, {{kNext}, 0}}},
        {"next_on_the_last_without_wrap", At(MakeList(10, 4, 0), 6, 3), {{{kNext}, 9}, {{168}, 9}}},
        {"next_on_the_last_with_wrap", At(MakeList(10, 4, 1), 6, 3), {{{kNext}, 0}, {{kNext}, 1}}},
        {"next_wrap_skips_unselectable_first_items",
         At(MakeList(6, 4, 1, {0, 0, 1, 1, 1, 1}), 2, 3),
         {{{kNext}, 2}, {{kPrevious}, 5}}},
        {"one_item_list_never_wraps",
         MakeList(1, 1, 1),
         {{{kNext}, 0}, {{kPrevious}, 0}, {{kSideMinus}, 0}}},
        {"scrolls_down_and_up_through_a_window",
         MakeList(10, 4, 0),
         {{{kNext}, 1}, {{kNext}, 2}, {{kNext}, 3}, {{kNext}, 4}, {{kNext}, 5}, {{kPrevious}, 4},
          {{kPrevious}, 3}, {{kPrevious}, 2}, {{kPrevious}, 1}}},
        {"a_scroll_past_the_end_is_clamped_first", At(MakeList(10, 4, 0), 8, 2), {{{}, 8}, {{kNext}, 9}}},
        {"both_sideways_actions_give_minus",
         At(MakeList(5, 3, 1), 1, 1),
         {{{kSideMinus, kSidePlus}, 2}, {{kSidePlus}, 2}, {{169}, 2}, {{170}, 2}}},
        {"sideways_with_a_move_records_only_the_side_step",
         At(MakeList(5, 3, 1), 1, 1),
         {{{kSidePlus, kNext}, 2}, {{kSideMinus, kPrevious}, 2}, {{170, 168}, 2}, {{kNext}, 3}}},
        {"the_alternates_167_to_170",
         At(MakeList(8, 3, 0), 0, 1),
         {{{168}, 2}, {{168}, 3}, {{167}, 2}, {{169}, 2}, {{170}, 2}}},
        {"no_action_keeps_the_selection", At(MakeList(8, 3, 0), 2, 1), {{{}, 3}, {{159, 158, 152}, 3}}},
        {"an_inactive_mapper_entry_moves_nothing",
         At(MakeList(8, 3, 1), 2, 1),
         {{{kNext}, 3}, {{kSideMinus}, 3}, {{kPrevious}, 3}},
         true},
    };
    return cases;
}

class UpdateWorld : public MenuWorld {
protected:
    // Places the model's list (its +24 to +32 seeded with stale results and
    // +8 with a stale scroll) and its item words at `items_at`.
    void Place(const ListModel& m, uint32_t list, uint32_t items_at) const {
        List w = m.Words(items_at);
        // The model writes these five words on every tick, so an update that leaves one of them
        // alone differs from it at the first comparison.
        w[2] = 0x0BAD;
        w[5] = 0x0BAD;
        w[6] = 1;
        w[7] = 0xFFFFFFFFu;
        w[8] = 1;
        Write<ls::kBytes>(list, w);
        for (size_t k = 0; k < m.items.size(); ++k) SetWord(items_at + 4 * static_cast<uint32_t>(k), m.items[k]);
    }
    // Runs the case's ticks, each compared with the model word for word.
    void Walk(const UpdateCase& c, uint32_t list, uint32_t items_at) {
        // A copy, since the parameter is shared by both tests that walk it.
        ListModel model = c.list;
        Place(model, list, items_at);
        SetInputOff(kPlayer, c.input_off);
        for (size_t t = 0; t < c.ticks.size(); ++t) {
            const Tick& tick = c.ticks[t];
            // Each call replaces the pad's whole word, so nothing of the previous tick's actions
            // remains.
            Fire(kPlayer, tick.fired);
            Press(kPlayer, tick.fired);
            Run(&sub_8220C1E0, {list});
            // With the input off the mapper still holds the bits, but the model is given no
            // actions: the selection must stay while the result words are still rewritten.
            model.Update(c.input_off ? Actions{} : tick.fired);
            // Stops the walk at the first difference, as later ticks would start from different
            // lists.
            ASSERT_EQ(Read<ls::kBytes>(list), model.Words(items_at)) << c.name << " tick " << t;
            if (tick.item >= 0) {
                // Checks the model itself against a number written by hand, so a mistake shared by
                // model and function still shows.
                EXPECT_EQ(model.scroll + model.row, tick.item) << c.name << " tick " << t;
            }
        }
    }
};

class UpdateCases : public UpdateWorld, public testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateCases, EveryTickGivesTheModelsWords) { Walk(GetParam(), kList, kItems); }

// The same walks with the list's item words ending at 2^32 and the list
// itself just below them.
TEST_P(UpdateCases, ItemWordsEndingAtTheTopOfGuestMemory) {
    // Six items start at 0xFFFFFFE8. The address just past the last item is then 0 in 32 bits,
    // which would upset a loop that compares against an end address.
    const uint32_t items_at =
        static_cast<uint32_t>(0x100000000ull - 4 * static_cast<uint64_t>(GetParam().list.items.size()));
    Walk(GetParam(), items_at - 0x100, items_at);
}

INSTANTIATE_TEST_SUITE_P(Edges, UpdateCases, testing::ValuesIn(AllUpdateCases()),
                         [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

// Single ticks whose words the rules fix, written out.
TEST_F(UpdateWorld, TheWrapAndStepWordsOfSingleTicks) {
    // Previous on item 0 with wrap: the last item, scrolled into view.
    Place(MakeList(10, 4, 1), kList, kItems);
    // Item 0 has nothing above it, so the search wraps to item 9, and 9 - 4 + 1 gives scroll 6.
    Fire(kPlayer, {kPrevious});
    Run(&sub_8220C1E0, {kList});
    EXPECT_EQ(Word(kList + ls::kScroll), 6u);
    EXPECT_EQ(Word(kList + ls::kScrollBefore), 0u);
    EXPECT_EQ(Word(kList + ls::kRow), 3u);
    EXPECT_EQ(Word(kList + ls::kRowBefore), 0u);
    EXPECT_EQ(Word(kList + ls::kRowStep), 1u);
    EXPECT_EQ(Word(kList + ls::kSideStep), 0u);
    EXPECT_EQ(Word(kList + ls::kWrapped), 1u);
    // Next on the bottom row scrolls: the row stays, so the row step is 0
    // and a confirm of the same tick is taken.
    Place(At(MakeList(10, 4, 0), 0, 3), kList, kItems);
    Fire(kPlayer, {kNext});
    Press(kPlayer, {159});
    Run(&sub_8220C1E0, {kList});
    EXPECT_EQ(Word(kList + ls::kScroll), 1u);
    EXPECT_EQ(Word(kList + ls::kRow), 3u);
    EXPECT_EQ(Word(kList + ls::kRowStep), 0u);
    EXPECT_EQ(RunR3(&sub_8220BD50, {kList}), 1u);
    // A move of the row refuses the confirm of its tick.
    Place(At(MakeList(10, 4, 0), 0, 1), kList, kItems);
    // The fired 154 and the pressed 159 of the block above still stand in the mapper, so item 1
    // moves to 2 and the row from 1 to 2.
    Run(&sub_8220C1E0, {kList});
    EXPECT_EQ(Word(kList + ls::kRowStep), 1u);
    EXPECT_EQ(RunR3(&sub_8220BD50, {kList}), 0u);
}

// The log: the same ticks give the same words with the flag on and off;
// with it on, one line per update.
std::vector<std::string>& LoggedLines() {
    static std::vector<std::string> lines;
    return lines;
}
// A plain function has no fixture to write to, so the lines go to a static list. The text is
// copied, as the view does not own it.
void KeepLine(std::string_view line) { LoggedLines().emplace_back(line); }
uint64_t StillClock() { return 5; }
bool LogicPass() { return false; }
constexpr uint32_t kGameTicks = 0x826C5B90u;  // the tick the log lines name

class UpdateLog : public UpdateWorld {
protected:
    void SetUp() override {
        UpdateWorld::SetUp();
        LoggedLines().clear();
        debug::PauseMenuLog_Reset();
        debug::PauseMenuLog_SetOutput(&KeepLine, &StillClock);
        debug::SetRenderOnlyPassQuery(&LogicPass);
        SetWord(kGameTicks, 4660);
    }
    // The hooks are set through free functions and not held by the fixture, so they are withdrawn
    // here rather than left for the next test.
    void TearDown() override {
        debug::PauseMenuLog_SetOutput(nullptr, nullptr);
        debug::SetRenderOnlyPassQuery(nullptr);
        debug::PauseMenuLog_Reset();
    }
    // Places the list afresh, so both walks start from the same words. The selection goes 0, 9, 0,
    // 1, 1, 2, 2, 1.
    std::vector<List> WalkWords(bool log) {
        test_support::ScopedSwitch flag(FLAGS_log_pause_menu_storage_(), log);
        std::vector<List> words;
        Place(MakeList(10, 4, 1), kList, kItems);
        const std::vector<Actions> ticks = {{kPrevious}, {kNext}, {kNext}, {kSideMinus}, {168}, {}, {kPrevious}};
        for (const Actions& fired : ticks) {
            Fire(kPlayer, fired);
            Run(&sub_8220C1E0, {kList});
            words.push_back(Read<ls::kBytes>(kList));
        }
        return words;
    }
};

TEST_F(UpdateLog, TheFlagChangesNoListWordAndLogsOneLinePerUpdate) {
    const std::vector<List> quiet = WalkWords(false);
    EXPECT_TRUE(LoggedLines().empty());
    const std::vector<List> logged = WalkWords(true);
    EXPECT_EQ(logged, quiet);
    const std::vector<std::string>& updates = LoggedLines();
    ASSERT_EQ(updates.size(), 7u);
    const uint32_t mapper = Mapper(kPadOfPlayer[kPlayer]);
    char first[256];
    // The address after "from" is the link register that Run sets before the call.
    std::snprintf(first, sizeof first,
                  "pause menu: tick 4660 pass logic - list %08X wrapped from %08X: selection 0 -> 9 (scroll 0 -> 6), "
                  "mapper %08X held 00000000 fired %08X",
                  kList, kReturn, mapper, Bit(kPrevious));
    EXPECT_EQ(updates[0], first);
    EXPECT_NE(updates[3].find(std::string(" side -1 from ")), std::string::npos) << updates[3];
    EXPECT_NE(updates[5].find(": selection 2 -> 2 (scroll 0 -> 0)"), std::string::npos) << updates[5];
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace menu_framework_test
