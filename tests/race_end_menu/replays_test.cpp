// The race end menu's replay list and replay save, translated, on both
// title-word sets, with the real menu list and switch record operations:
// the list's rows and arrows for 0, 6, 7 and 99 replays and a scrolled
// window, the detail panel over a table of descriptors (the new-replay row,
// each kind, a time past 59:59.999, a class value past its table), the
// descriptor the save builds for each race mode and the replay id it hands
// to the dialog, and the flow walked frame by frame from the item list's
// code 2 through the storage check, a scroll, a save (answered yes) and a
// back out to the item list with its row restored; the leave request and the
// device gone.
#include <array>
#include <map>
#include <string>

#include "menu_world.h"
#include "records/race_data.h"

PPC_FUNC(sub_8221B1F0);  // PostRaceMenu::Create
PPC_FUNC(sub_8221BA68);  // PostRaceMenu::Open
PPC_FUNC(sub_8221B6A0);  // PostRaceMenu::OpenReplayList
PPC_FUNC(sub_8221AE58);  // PostRaceMenu::ShowReplay
PPC_FUNC(sub_8221B0C0);  // PostRaceMenu::SaveReplay
PPC_FUNC(sub_8221B3C8);  // PostRaceMenu::ReplaysMoveStep

namespace race_end_menu_test {
namespace replays_test {

namespace rp = rm::replays;
namespace sw = rm::state;
namespace rc = rm::record;

inline constexpr uint32_t kBuffers = test_support::kScratch + 0x60000;
inline constexpr uint32_t kEntries = test_support::kScratch + 0x61000;
inline constexpr uint32_t kRace = test_support::kScratch + 0x200000;
inline constexpr uint32_t kRacer = test_support::kScratch + 0x70000;
inline constexpr uint32_t kImage = 0x5A5A0000u;

class Replays : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        Run(&sub_8221B1F0);
        SetWord(kUi + rm::kUiMovieSlot, Word(st::kMovieSlot));
        SetWord(Word(st::kMovieSlot), kMovie);  // as an opening leaves it
        SetWord(rp::kBuffers, kBuffers);
        SetWord(kBuffers + rp::kEntries, kEntries);
        Log(rm::callee::kFreeBuffers, [](const PPCContext&) { return Event{kFreeBuffers}; });
        Log(rm::callee::kOpenNotice, [](const PPCContext&) { return Event{kNotice}; });
        fakes_.Bind(rm::callee::kDeviceState, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = device_; });
        fakes_.Bind(mf::kSecondActionFired, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = back_ && Word(uint32_t(ctx.r3) + 24) == 0 ? 1 : 0;
            back_ = false;
        });
        fakes_.Bind(rm::callee::kOpenReplaySave, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back({kSave, R(ctx.r3), R(ctx.r5)});
            for (uint32_t k = 0; k < 36; k += 4) saved_.push_back(Word(R(ctx.r4) + k));
        });
        fakes_.Bind(rm::callee::kLocalTime, [this](PPCContext& ctx, uint8_t*) {
            for (uint32_t k = 0; k < 16; k += 2) image_.Write<uint16_t>(R(ctx.r3) + k, uint16_t(2027 + k));
        });
        SetWord(race_data::kPointer, kRace);
        SetWord(kRace + rp::kRaceValueWord, 61);
        fakes_.Bind(rm::callee::kRacerRecordsAt, [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(R(ctx.r3), kRace + race_data::kRacerRecords);
            EXPECT_EQ(int32_t(ctx.r4), -1);
            ctx.r3 = kRacer;
        });
        SetWord(kRacer + rp::kRacerTime, 0x00031C05u);
        SetWord(kRacer + rp::kRacerPlace, 3);
        SetWord(kRacer + rp::kRacerValue, 5);
        SetWord(rp::kReplayImage, kImage);
    }
    // n entries: entry k's replay id 100 + k, entry 0 the new-replay row
    // (id 0).
    void SetEntries(uint32_t n) const {
        SetWord(kBuffers + rp::kCount, n);
        for (uint32_t k = 0; k < n; ++k) {
            for (uint32_t w = 0; w < 36; w += 4) SetWord(kEntries + 36 * k + w, 0);
            SetWord(kEntries + 36 * k + rp::kId, k == 0 ? 0 : 100 + k);
            SetWord(kEntries + 36 * k + rp::kDescKind, 0);
            SetWord(kEntries + 36 * k + rp::kRaceTime, 0x00010000u * k);
        }
    }
    // The row texts and arrows drawn (child index -> string and argument).
    std::vector<Event> Rows() const {
        std::vector<Event> out;
        for (const Event& e : events_)
            if (e.kind == kNodeText || e.kind == kClearNode) out.push_back(e);
        return out;
    }
    bool Shown(uint32_t field) const { return Word(Item0(field) + rm::movie::kVisible) != 0; }

    uint32_t device_ = 0;
    bool back_ = false;
    std::vector<uint32_t> saved_;
};

// The rows and arrows of the list set-up: at most six rows from the first
// visible entry, 471 with the id or 472 for the new-replay row; both arrows
// hidden for six or fewer entries, only the down arrow at the top of a long
// list; the highlight bar at 0 and the first entry's detail.
TEST_P(Replays, TheListShowsUpToSixRowsAndItsArrows) {
    struct Case {
        uint32_t n;
        bool up, down;
    };
    for (const Case& c : {Case{0, false, false}, Case{6, false, false}, Case{7, false, true}, Case{99, false, true}}) {
        SCOPED_TRACE(c.n);
        SetEntries(c.n);
        image_.Write<float>(Child(0) + 16, -1.0f);
        events_.clear();
        Run(&sub_8221B6A0);
        EXPECT_EQ(List(0), c.n);
        EXPECT_EQ(List(12), std::min<uint32_t>(c.n, 6));
        EXPECT_EQ(List(64), 1u);
        EXPECT_EQ(image_.Read<float>(Child(0) + 16), 0.0f);
        std::vector<Event> want;
        for (uint32_t i = 0; i < 7; ++i) want.push_back({kClearNode, 5 + i});
        for (uint32_t i = 0; i < std::min<uint32_t>(c.n, 6); ++i)
            want.push_back(i == 0 ? Event{kNodeText, 5, 472, 0} : Event{kNodeText, 5 + i, 471, 100 + i});
        EXPECT_EQ(Rows(), want);
        EXPECT_EQ(Shown(rp::kUp), c.up);
        EXPECT_EQ(Shown(rp::kDown), c.down);
    }
}

struct DetailCase {
    const char* name;
    uint32_t id, kind, time, value, race;
    std::vector<Event> texts;  // item 0's texts after the clears
    uint32_t icon;             // the icon's frame after (7: left as it was)
};

// The detail panel: the new-replay row clears it; a replay shows date,
// kind, time (capped at 59:59.999, bit 31 kept) and the race value's
// three texts, then by kind the car name, the class text or string 477; a
// kind above 3, and a class value past the eight class texts, leave the
// class text and the icon. A kind above 3 clears the kind text and a race
// value past 71 its three texts: no id is made from past a table.
TEST_P(Replays, TheDetailFollowsTheDescriptor) {
    const auto common = [](uint32_t kind, uint32_t minutes, uint32_t seconds, uint32_t millis, uint32_t race) {
        std::vector<Event> v{{kItemText, rp::kDate, 530, 2027}};
        v.push_back(kind < 4 ? Event{kItemText, rp::kKind, 473 + kind, 0} : Event{kClearText, rp::kKind});
        v.push_back({kItemText, rp::kTime, 528, minutes, seconds * 1000 + millis});
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t field = 16 + i, first = std::array<uint32_t, 3>{1646, 1790, 1718}[i];
            v.push_back(race < 72 ? Event{kItemText, field, first + race, 0} : Event{kClearText, field});
        }
        return v;
    };
    const auto with = [](std::vector<Event> v, std::vector<Event> more) {
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const uint32_t time = (12u << 16) | (34u << 10) | 567u;
    const DetailCase cases[] = {
        {"new-replay row", 0, 1, time, 2, 3,
         {{kClearText, 6}, {kClearText, 7}, {kClearText, 10}, {kClearText, 16}, {kClearText, 17}, {kClearText, 18},
          {kClearText, 9}},
         0},
        {"kind 0", 7, 0, time, 9, 3, with(common(0, 12, 34, 567, 3), {{kItemText, 9, 4659, 0}}), 0},
        {"kind 1, class 7", 7, 1, time, 7, 0, with(common(1, 12, 34, 567, 0), {{kItemText, 9, 403, 0}}), 1},
        {"kind 3, class 0", 7, 3, time, 0, 0, with(common(3, 12, 34, 567, 0), {{kItemText, 9, 395, 0}}), 1},
        {"kind 2", 7, 2, time, 5, 1, with(common(2, 12, 34, 567, 1), {{kItemText, 9, 477, 0}}), 0},
        {"kind 4", 7, 4, time, 0, 1, common(4, 12, 34, 567, 1), 7},
        {"kind 1, class 8", 7, 1, time, 8, 1, common(1, 12, 34, 567, 1), 7},
        {"race value 71, the last of its tables", 7, 0, time, 2, 71,
         with(common(0, 12, 34, 567, 71), {{kItemText, 9, 4652, 0}}), 0},
        {"race value 72, past its tables", 7, 0, time, 2, 72,
         with(common(0, 12, 34, 567, 72), {{kItemText, 9, 4652, 0}}), 0},
        {"kind 4, class 8, race value 200", 7, 4, time, 8, 200, common(4, 12, 34, 567, 200), 7},
        {"kind 0xFFFFFFFF", 7, 0xFFFFFFFFu, time, 0, 3, common(0xFFFFFFFFu, 12, 34, 567, 3), 7},
        {"60 minutes", 7, 2, 60u << 16, 0, 0, with(common(2, 59, 59, 999, 0), {{kItemText, 9, 477, 0}}), 0},
        {"a signed hour", 7, 2, 0x80000000u | (61u << 16) | 5u, 0, 0,
         with(common(2, 59, 59, 999, 0), {{kItemText, 9, 477, 0}}), 0},
    };
    constexpr uint32_t kD = test_support::kScratch + 0x66000;
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t k = 0; k < 16; k += 2) image_.Write<uint16_t>(kD + k, uint16_t(2027 + k));
        SetWord(kD + rp::kRaceTime, c.time);
        SetWord(kD + rp::kDescKind, c.kind);
        SetWord(kD + rp::kRaceValue, c.race);
        SetWord(kD + rp::kId, c.id);
        SetWord(kD + rp::kValue, c.value);
        SetWord(Item0(rp::kIcon) + 108, 7);
        events_.clear();
        Run(&sub_8221AE58, {kD});
        EXPECT_EQ(events_, c.texts);
        EXPECT_EQ(Word(Item0(rp::kIcon) + 108), c.icon);
    }
}

// The save: the slot's replay id (0 for the new-replay row), the replay
// image, and the descriptor: the local time, the race time of the last
// racer (+20), kind and value by the race mode, the race value, id 0.
TEST_P(Replays, TheSaveBuildsTheDescriptorForTheChosenSlot) {
    struct Case {
        uint32_t mode, kind, value;
    };
    SetEntries(9);
    Run(&sub_8221B6A0);
    for (uint32_t first : {0u, 3u}) {
        for (const Case& c : {Case{1, 0, 3}, Case{2, 1, 5}, Case{4, 2, 0}, Case{6, 3, 5}, Case{3, 0, 0}, Case{0, 0, 0}}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " first " << first);
            SetWord(kRace + race_data::kSetupOrigin, c.mode);
            SetWord(Word(st::kList) + 4, first);
            events_.clear();
            saved_.clear();
            Run(&sub_8221B0C0);
            const uint32_t slot = first + 0;  // the selection is row 0
            EXPECT_EQ(events_, (std::vector<Event>{{kSave, slot == 0 ? 0 : 100 + slot, kImage}}));
            ASSERT_EQ(saved_.size(), 9u);
            EXPECT_EQ(saved_[0], (2027u << 16) | 2029u);
            EXPECT_EQ(saved_[3], (2039u << 16) | 2041u);
            EXPECT_EQ(saved_[4], 0x00031C05u);
            EXPECT_EQ(saved_[5], c.kind);
            EXPECT_EQ(saved_[6], 61u);
            EXPECT_EQ(saved_[7], 0u);
            EXPECT_EQ(saved_[8], c.value);
        }
    }
}

// The move step by the list's words: the highlights swapped, the chosen
// entry shown, 12 and 13 stopped; a wrap places the bar (40 x row); an
// upward row move writes the row above (child 15) from entry first and
// plays 12; a downward one the row below (child 11) from entry first + 6,
// or clears it when the list has no such entry, and plays 13; a scroll
// redraws the rows and plays 25 (down) or 24 (up).
TEST_P(Replays, TheMoveStepFollowsTheListsWords) {
    struct Case {
        const char* name;
        uint32_t n, first, before, row, previous, wrapped;
        int32_t step;
        std::vector<Event> tail;  // after the stops of 12 and 13
        float bar;
    };
    const Case cases[] = {
        {"down inside eight", 8, 0, 0, 2, 1, 0, 1, {{kNodeText, 11, 471, 106}, {kPlayNamed, 13}}, -1.0f},
        {"down inside three", 3, 0, 0, 1, 0, 0, 1, {{kClearNode, 11}, {kPlayNamed, 13}}, -1.0f},
        {"up", 8, 2, 2, 3, 4, 0, -1, {{kNodeText, 15, 471, 102}, {kPlayNamed, 12}}, -1.0f},
        {"wrapped", 8, 0, 2, 0, 5, 1, -1, {}, 0.0f},
        {"scrolled down", 8, 2, 1, 5, 5, 0, 0, {}, -1.0f},
        {"scrolled up", 8, 0, 1, 0, 0, 0, 0, {}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEntries(c.n);
        Run(&sub_8221B6A0);
        const uint32_t list = Word(st::kList);
        SetWord(list + 4, c.first);
        SetWord(list + 8, c.before);
        SetWord(list + 16, c.row);
        SetWord(list + 20, c.previous);
        SetWord(list + 24, uint32_t(c.step));
        SetWord(list + 32, c.wrapped);
        image_.Write<float>(Child(0) + 16, -1.0f);
        constexpr uint32_t kStart = test_support::kScratch + 0x68000;
        SetWord(kStart, 0);
        events_.clear();
        Run(&sub_8221B3C8, {kStart});
        EXPECT_EQ(R3(), 1u);
        std::vector<Event> want{{kStopNamed, c.previous + 2}, {kPlayNamed, c.row + 2}, {kMoveNamed, c.row + 2, 1}};
        std::vector<Event> seen;
        for (const Event& e : events_)
            if (e.kind == kStopNamed || e.kind == kPlayNamed || e.kind == kMoveNamed || e.kind == kNodeText ||
                e.kind == kClearNode)
                seen.push_back(e);
        want.push_back({kStopNamed, 12});
        want.push_back({kStopNamed, 13});
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        if (c.first != c.before) {
            const bool down = c.first > c.before;
            want.push_back({kStopNamed, 25});
            want.push_back({kStopNamed, 24});
            for (uint32_t i = 0; i < 7; ++i) want.push_back({kClearNode, 5 + i});
            for (uint32_t i = 0; i < std::min<uint32_t>(c.n, 6); ++i) {
                const uint32_t k = c.first + i;
                want.push_back(k == 0 ? Event{kNodeText, 5 + i, 472, 0} : Event{kNodeText, 5 + i, 471, 100 + k});
            }
            want.push_back({kPlayNamed, down ? 25u : 24u});
        }
        EXPECT_EQ(seen, want);
        EXPECT_EQ(image_.Read<float>(Child(0) + 16), c.wrapped ? 40.0f * float(c.row) : -1.0f);
    }
}

// The replay save walked from the item list: code 2 confirmed opens the
// storage check (screen 2); answer 1 runs steps 5 (the item row kept, its
// highlight stopped, 51, the list opened) and 6 (highlight 2) to screen 5;
// a move to the last visible row and one more scroll the window (step 7,
// sound 4, the rows redrawn, 25); confirm plays 0, stops the highlight
// (step 9) and opens the save question for that entry (screen 3); answer 1
// goes back to the list built again (step 6, the highlight on row 0); back
// frees the buffers, plays 2 and runs steps 8 (52, the item rows rebuilt
// with the saved row) and 2 (its highlight) to the item list.
TEST_P(Replays, TheSaveFlowFromTheItemListAndBack) {
    SetRowSet(3, {0, 2});
    SetEntries(8);
    Run(&sub_8221BA68, {Word(st::kMovieSlot), 3, 0});
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(Record(rc::kScreen), 1u);
    move_ = 1;
    Frame();
    Frame();
    confirm_ = true;
    Frame();
    ASSERT_EQ(Record(rc::kScreen), 2u);
    answer_ = 0;
    Frame();
    EXPECT_EQ(Record(rc::kScreen), 2u) << "the check still open";
    answer_ = 1;
    events_.clear();
    Frame();  // the answer: steps 5 and 6 queued
    Frame();  // step 5
    EXPECT_EQ(State(sw::kSaved), 1u) << "the item row kept";
    Frame();  // step 6
    EXPECT_EQ(Record(rc::kScreen), 5u);
    std::vector<Event> kept;
    for (const Event& e : events_)
        if (e.kind == kStop || e.kind == kPlayNamed || e.kind == kMoveNamed) kept.push_back(e);
    EXPECT_EQ(kept, (std::vector<Event>{{kStop, 4, 2}, {kPlayNamed, 51}, {kPlayNamed, 2}, {kMoveNamed, 2, 1}}));
    EXPECT_EQ(List(0), 8u);
    EXPECT_EQ(List(12), 6u);
    // Down five rows to the last visible one, then once more: the window
    // scrolls to first 1.
    for (int i = 0; i < 6; ++i) {
        move_ = 1;
        Frame();
        Frame();
    }
    EXPECT_EQ(List(4), 1u) << "scrolled";
    EXPECT_EQ(Record(rc::kScreen), 5u);
    // Confirm: the save question for entry first + selection.
    events_.clear();
    answer_ = 0;  // the question stays open
    confirm_ = true;
    Frame();
    Frame();
    EXPECT_EQ(Record(rc::kScreen), 3u);
    const uint32_t chosen = List(4) + List(16);
    std::vector<Event> saves;
    for (const Event& e : events_)
        if (e.kind == kSave || e.kind == kSound) saves.push_back(e);
    EXPECT_EQ(saves, (std::vector<Event>{{kSound, 0}, {kSave, 100 + chosen, kImage}}));
    answer_ = 1;
    Frame();
    Frame();
    EXPECT_EQ(Record(rc::kScreen), 5u);
    EXPECT_EQ(List(16), 0u) << "the list built again, on row 0";
    EXPECT_EQ(List(4), 0u);
    // Back out: to the item list with row 1 restored.
    events_.clear();
    back_ = true;
    busy_ = 0;
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(Record(rc::kScreen), 1u);
    EXPECT_EQ(List(0), 2u) << "the item rows again";
    EXPECT_EQ(List(16), 1u) << "the saved row";
    std::vector<Event> back;
    for (const Event& e : events_)
        if (e.kind == kFreeBuffers || e.kind == kSound || e.kind == kPlayNamed || e.kind == kPlay) back.push_back(e);
    EXPECT_EQ(back, (std::vector<Event>{{kFreeBuffers}, {kSound, 2}, {kPlayNamed, 52}, {kPlay, 4, 2, 1}}));
}

// The leave request and the device gone both end in the item list with the
// buffers freed; a device gone opens the notice first (screen 4).
TEST_P(Replays, TheLeaveRequestAndTheDeviceGone) {
    for (bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "leave request" : "device gone");
        SetRowSet(3, {2, 0});
        SetEntries(3);
        Run(&sub_8221BA68, {Word(st::kMovieSlot), 3, 0});
        for (int i = 0; i < 3; ++i) Frame();
        confirm_ = true;
        Frame();
        answer_ = 1;
        for (int i = 0; i < 3; ++i) Frame();
        ASSERT_EQ(Record(rc::kScreen), 5u);
        answer_ = 0;
        events_.clear();
        if (leave) {
            SetWord(Word(st::kState) + sw::kLeave, 1);
        } else {
            device_ = 1;
            Frame();
            EXPECT_EQ(Record(rc::kScreen), 4u);
            device_ = 0;
            answer_ = 1;
        }
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_EQ(Record(rc::kScreen), 1u);
        size_t frees = 0, notices = 0;
        for (const Event& e : events_) {
            frees += e.kind == kFreeBuffers;
            notices += e.kind == kNotice;
        }
        EXPECT_EQ(frees, 1u);
        EXPECT_EQ(notices, leave ? 0u : 1u);
        SetWord(Word(st::kState) + sw::kLeave, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Replays, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace replays_test
}  // namespace race_end_menu_test
