// The event lists: the choice words, the new events of table 0, the candidates
// of tables 1 to 7 and the random draw of the six lists.
#include <algorithm>
#include <array>

#include "events_fixture.h"

namespace save_progress_events_test {
namespace {
namespace QEL_TEST_UNIT {

class EventListsTest : public EventsTest {
protected:
    PPCContext Prepare(int32_t choice, int32_t kind) { return Call(&sub_82114268, kSave, uint32_t(choice), uint32_t(kind)); }

    // The draw of one column as the lists are built: per entry kind, distinct
    // candidates until the quota (at least one) or eight in all.
    static std::vector<int32_t> ExpectedDraw(Lcg& rng, const std::vector<int32_t>& per_kind) {
        // Kinds 4 to 12 have quota 0, yet the do-while draws before it tests, so a kind with
        // candidates still gives one pick while the list has room. Counts {3, 5, 0, 0, 0, 4} give
        // 2 + 4 + 1 = 7 picks.
        static constexpr int32_t kQuota[13] = {2, 4, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::vector<int32_t> picks;  // candidate numbers, counted over all kinds in order
        int32_t first = 0;
        for (size_t k = 0; k < per_kind.size(); ++k) {
            const int32_t n = per_kind[k];
            if (n > 0 && picks.size() < 8) {
                const int32_t q = std::min(n, kQuota[k]);
                std::vector<bool> used(static_cast<size_t>(n));
                int32_t row = 0;
                do {
                    const uint32_t idx = rng.Next() % uint32_t(n);
                    // In a do-while, continue goes to the loop test, which still holds because row
                    // has not moved. A repeat thus costs a random step but no pick, which shows in
                    // the generator's final state. The loop can finish because q never exceeds n.
                    if (used[idx]) continue;
                    used[idx] = true;
                    picks.push_back(first + int32_t(idx));
                    ++row;
                } while (row < q && picks.size() < 8);
            }
            // Advances even when the list is full, so later numbers keep counting every candidate
            // before them.
            first += n;
        }
        return picks;
    }
};

// Table entries are present and a list count of 3 is already stored, yet on day 1 the routine
// stops before the new events, the list rebuild, the random draws and the progress conditions. The
// race data reset still runs.
TEST_F(EventListsTest, Day1StoresTheChoiceResetsTheRaceAndStops) {
    SetField<int32_t>(save::kDay, 1);
    SetField<int32_t>(save::kKindSlot, 17);
    SetField<uint32_t>(save::kEventLists + 96, 3);
    SetEvent(0, 0, 0, 0x2);
    EndEvents(0, 1);
    SetEvent(1, 0, 0, 0x1);
    EndEvents(1, 1);
    const auto before = Snapshot();
    const uint32_t state = Read<uint32_t>(kRandState);
    Prepare(2, 15);
    std::vector<int64_t> changed;
    for (int64_t o : ChangedOffsets(before))
        if (o >= 0 && o < kSaveSize) changed.push_back(o);
    // The choice 2 and kind 15 words differ from 0 only in their last byte; 48 replaces 17 in its last byte.
    EXPECT_EQ(changed, (std::vector<int64_t>{save::kChoice + 3, save::kRaceKind + 3, save::kKindSlot + 3}));
    EXPECT_EQ(Field<int32_t>(save::kChoice), 2);
    EXPECT_EQ(Field<int32_t>(save::kRaceKind), 15);
    EXPECT_EQ(Field<int32_t>(save::kKindSlot), 48);
    EXPECT_EQ(fakes_.CallsTo(callee::kResetCurrent).size(), 1u);
    EXPECT_TRUE(fakes_.CallsTo(callee::kProgressUpdate).empty());
    EXPECT_EQ(Read<uint32_t>(kRandState), state);
}

// Marks in kNewEventBits keep an identical second call from adding duplicates. Unlike the six
// event lists, this list is kept between calls, so entry 5, first allowed under choice 1, lands
// after entry 6: the order is that of arrival, not of index.
TEST_F(EventListsTest, Kind15AddsMatchingTable0EntriesOnce) {
    SetEvent(0, 0, 0, 0x2);
    SetEvent(0, 1, 0, 0x4);                     // kind 16 only
    SetEvent(0, 2, 0, 0x2, 0, {{1, 9}});        // item 9 not won: holds
    SetEvent(0, 3, 0, 0x2, 0, {{0, 9}});        // item 9 not won: fails
    SetEvent(0, 4, 4, 0x2);                     // never offered
    SetEvent(0, 5, 0, 0x2 | 0x100);             // choice 1 only
    SetEvent(0, 6, 0, 0x2 | 0x400);             // grade 0 (run 0)
    EndEvents(0, 7);
    Prepare(0, 15);
    EXPECT_EQ(NewEvents(), (std::vector<Ref>{{0, 0, 0}, {0, 0, 2}, {0, 0, 6}}));
    EXPECT_EQ(SetBits(save::kNewEventBits, 64), (std::vector<int32_t>{0, 2, 6}));
    Prepare(0, 15);
    EXPECT_EQ(NewEvents().size(), 3u);
    Prepare(1, 15);
    EXPECT_EQ(NewEvents(), (std::vector<Ref>{{0, 0, 0}, {0, 0, 2}, {0, 0, 6}, {0, 0, 5}}));
}

// 0x7F also holds bit 6, which kind 48 matches, so the refusal of 48 comes from the kind range and
// not from the flags.
TEST_F(EventListsTest, Table0EntriesAreOnlyAddedForKinds14To19) {
    SetEvent(0, 0, 0, 0x7F);
    EndEvents(0, 1);
    for (int32_t kind : {0, 13, 20, 48}) Prepare(0, kind);
    EXPECT_TRUE(NewEvents().empty());
    Prepare(0, 19);
    EXPECT_EQ(NewEvents(), (std::vector<Ref>{{0, 0, 0}}));
}

TEST_F(EventListsTest, EntryWithoutKindBitsIsNotAddedEvenWhenItMatches) {
    SetEvent(0, 0, 0, 0x80);  // matches choice 0 with no kind bit
    EndEvents(0, 1);
    Prepare(0, 15);
    EXPECT_TRUE(NewEvents().empty());
}

// Each list takes 100 bytes: eight refs of 12 bytes, then the count at +96. The old counts of 5
// must be cleared even though no column has candidates.
TEST_F(EventListsTest, RebuildsTheSixListsFromEmpty) {
    for (int32_t c = 0; c < 6; ++c) SetField<uint32_t>(save::kEventLists + 100u * uint32_t(c) + 96, 5);
    const uint32_t state = Read<uint32_t>(kRandState);
    Prepare(0, 0);
    for (int32_t c = 0; c < 6; ++c) EXPECT_TRUE(EventList(c).empty()) << c;
    EXPECT_EQ(Read<uint32_t>(kRandState), state);  // no candidates, no draws
    ASSERT_EQ(fakes_.CallsTo(callee::kProgressUpdate).size(), 1u);
}

// Status 2 removes the entry of kind 2 but not those of kinds 3, 5 and 6. The list follows kind
// order, not table order, so entry 3 (kind 5) comes before entry 2 (kind 6). A cell with a single
// candidate still takes a random step.
TEST_F(EventListsTest, DoneEntriesOfKinds3AndAbove5StayCandidates) {
    SetEvent(1, 0, 3, 0x1);
    SetEvent(1, 1, 2, 0x1);
    SetEvent(1, 2, 6, 0x1);
    SetEvent(1, 3, 5, 0x1);
    EndEvents(1, 4);
    for (int32_t j = 0; j < 4; ++j) SetStatus(1, j, 2);
    Lcg rng{Read<uint32_t>(kRandState)};
    Prepare(0, 0);
    // One candidate per kind 3, 5 and 6: one draw each.
    EXPECT_EQ(EventList(0), (std::vector<Ref>{{0, 1, 0}, {0, 1, 3}, {0, 1, 2}}));
    for (int i = 0; i < 3; ++i) rng.Next();
    EXPECT_EQ(Read<uint32_t>(kRandState), rng.state);
    for (int32_t c = 1; c < 6; ++c) EXPECT_TRUE(EventList(c).empty()) << c;
}

// Bit c of the flags feeds column c: 0x1 is column 0 and 0x20 is column 5.
TEST_F(EventListsTest, Table1FeedsEveryColumnItsKindBitsName) {
    SetEvent(1, 0, 0, 0x1 | 0x20);
    EndEvents(1, 1);
    Prepare(0, 0);
    EXPECT_EQ(EventList(0), (std::vector<Ref>{{0, 1, 0}}));
    EXPECT_EQ(EventList(5), (std::vector<Ref>{{0, 1, 0}}));
    for (int32_t c = 1; c < 5; ++c) EXPECT_TRUE(EventList(c).empty()) << c;
}

// Table t feeds column t - 2. The stage bits 0x3 make a run of 2 and so grade 1, whose flag is
// 0x400 << 1 = 0x800. Without the kind test an entry needs a passing choice or grade bit, which is
// why entry 0 of table 4 carries 0x80.
TEST_F(EventListsTest, TablesTwoToSevenFeedTheirOwnColumnWithoutKindTest) {
    SetEvent(4, 0, 0, 0x80);         // choice 0
    SetEvent(4, 1, 1, 0x3F | 0x100); // kind bits ignored; choice 1 only
    EndEvents(4, 2);
    SetEvent(7, 0, 1, 0x800, 0, {{5, 3}});  // grade 1 and table 5's status 3 done
    EndEvents(7, 1);
    SetStatus(5, 3, 2);
    SetField<uint32_t>(save::kStageRun, 0x3);
    Prepare(0, 0);
    EXPECT_EQ(EventList(2), (std::vector<Ref>{{0, 4, 0}}));
    EXPECT_EQ(EventList(5), (std::vector<Ref>{{0, 7, 0}}));
    Prepare(1, 0);
    EXPECT_EQ(EventList(2), (std::vector<Ref>{{0, 4, 1}}));
}

TEST_F(EventListsTest, ColumnTakesQuotasInKindOrderWithAtLeastOnePerKind) {
    // Column 0: 3 candidates of kind 0, 5 of kind 1, 4 of kind 5.
    int32_t j = 0;
    for (int32_t n = 0; n < 3; ++n) SetEvent(1, j++, 0, 0x1);
    for (int32_t n = 0; n < 5; ++n) SetEvent(1, j++, 1, 0x1);
    for (int32_t n = 0; n < 4; ++n) SetEvent(1, j++, 5, 0x1);
    EndEvents(1, j);
    Lcg rng{Read<uint32_t>(kRandState)};
    const std::vector<int32_t> picks = ExpectedDraw(rng, {3, 5, 0, 0, 0, 4});
    Prepare(0, 0);
    ASSERT_EQ(picks.size(), 7u);
    std::vector<Ref> expected;
    // A pick equals its table index only because the entries were written in kind order.
    for (int32_t p : picks) expected.push_back({0, 1, uint32_t(p)});
    EXPECT_EQ(EventList(0), expected);
    EXPECT_EQ(Read<uint32_t>(kRandState), rng.state);
    // Kind 0 first, then kind 1, then kind 5.
    EXPECT_LT(expected[1].index, 3u);
    EXPECT_GE(expected[2].index, 3u);
    EXPECT_GE(expected[6].index, 8u);
}

// Kind 3's quota of 8 fills the list from ten candidates. An extra draw for kind 5 might leave no
// trace in the list, so the random state is compared as well.
TEST_F(EventListsTest, EightEventsFillTheColumnAndLaterKindsDrawNothing) {
    int32_t j = 0;
    for (int32_t n = 0; n < 10; ++n) SetEvent(1, j++, 3, 0x1);
    for (int32_t n = 0; n < 2; ++n) SetEvent(1, j++, 5, 0x1);
    EndEvents(1, j);
    Lcg rng{Read<uint32_t>(kRandState)};
    const std::vector<int32_t> picks = ExpectedDraw(rng, {0, 0, 0, 10, 0, 2});
    Prepare(0, 0);
    ASSERT_EQ(picks.size(), 8u);
    const std::vector<Ref> list = EventList(0);
    ASSERT_EQ(list.size(), 8u);
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(list[k], (Ref{0, 1, uint32_t(picks[k])})) << k;
    for (const Ref& r : list) EXPECT_LT(r.index, 10u);
    EXPECT_EQ(Read<uint32_t>(kRandState), rng.state);
}

// The quota of 2 equals the number of candidates, so both entries are taken, but in drawn order; a
// repeated hit is drawn again.
TEST_F(EventListsTest, WholeCellIsTakenInTheOrderTheDrawsHitIt) {
    SetEvent(1, 0, 0, 0x2);
    SetEvent(1, 1, 0, 0x2);
    EndEvents(1, 2);
    Lcg rng{Read<uint32_t>(kRandState)};
    const std::vector<int32_t> picks = ExpectedDraw(rng, {2});
    Prepare(0, 0);
    EXPECT_EQ(EventList(1), (std::vector<Ref>{{0, 1, uint32_t(picks[0])}, {0, 1, uint32_t(picks[1])}}));
    EXPECT_NE(picks[0], picks[1]);
    EXPECT_EQ(Read<uint32_t>(kRandState), rng.state);
}

// r3 to r5 hold guest addresses of the three words, not the words themselves, so the test reads
// through them. The returned 1 comes from the fixture's fake, and r1, the stack pointer, has to
// come back unchanged.
TEST_F(EventListsTest, ProgressConditionsSeeTheChoiceKindAndMinusOne) {
    const PPCContext after = Prepare(2, 7);
    const auto calls = fakes_.CallsTo(callee::kProgressUpdate);
    ASSERT_EQ(calls.size(), 1u);
    const PPCContext& at = calls[0].at_entry;
    EXPECT_EQ(Read<int32_t>(uint32_t(at.r3)), 2);
    EXPECT_EQ(Read<int32_t>(uint32_t(at.r4)), 7);
    EXPECT_EQ(Read<int32_t>(uint32_t(at.r5)), -1);
    EXPECT_EQ(after.r3, 1u);  // the progress conditions' answer
    EXPECT_EQ(after.r1, ctx_.r1);
    EXPECT_EQ(fakes_.CallsTo(callee::kResetCurrent).size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_events_test
