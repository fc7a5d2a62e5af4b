// The progress conditions object's list and record operations, translated,
// against host models of the title's definitions: the challenger scan, the
// finished test over linked items, the two promotions into the available
// part, the ordering of the available part and the refresh of lists 0-3,
// over the data tables' items, player 0's item records and the object (one
// world at the top of the 4 GiB window).
#include <random>
#include <string>

#include "object_fixture.h"

namespace progress_test {
namespace {

// --- ScanSaveRecords -------------------------------------------------------

struct ScanCase {
    std::string name;
    // Per record: its item id, state, the item's challenger flag and the
    // item record's counters.
    struct Row {
        int16_t item;
        uint32_t state;
        // A value of 1 is what counts as a challenger. The case with the flags 0 and 2 expects -1,
        // so a plain test for nonzero would wrongly answer item 14.
        uint8_t challenger;
        uint16_t first, finish;
        // The three counters are added and judged as one signed 16-bit sum. A record qualifies
        // while that sum is zero or below, so a negative third counter can cancel the other two.
        int16_t third;
    };
    std::vector<Row> rows;
    int32_t expected;
};

// Sums worked out: 0 + 1 + 0 = 1 is positive and passes item 12 over, while 2 + 0 - 2 = 0 lets
// item 13 qualify. 0x7FFF + 1 = 0x8000 is -32768 in 16 bits, so item 12 qualifies there; a 32-bit
// sum would be 32768 and pass it over.
const ScanCase kScanCases[] = {
    {"NoRecordsGiveMinusOne", {}, -1},
    {"AnActiveChallengerWithNoCountersIsTheAnswer", {{12, 1, 1, 0, 0, 0}}, 12},
    {"APositiveSumIsPassedOver", {{12, 1, 1, 0, 1, 0}, {13, 1, 1, 2, 0, -2}}, 13},
    {"APendingChallengerIsPassedOver", {{12, 0, 1, 0, 0, 0}, {13, 1, 1, 0, 0, 0}}, 13},
    {"ARacerThatIsNoChallengerIsPassedOver", {{12, 1, 0, 0, 0, 0}, {14, 1, 2, 0, 0, 0}}, -1},
    {"TheSumIsTakenAsSixteenBits", {{12, 1, 1, 0x7FFF, 1, 0}}, 12},
    {"ANegativeThirdCounterOutweighsTheOthers", {{12, 1, 1, 3, 2, -5}}, 12},
    {"TheFirstOfSeveralQualifyingRecordsIsTheAnswer", {{20, 1, 1, 0, 0, 0}, {21, 1, 1, 0, 0, 0}}, 20},
};

class Scan : public testing::TestWithParam<std::tuple<ScanCase, Layout>> {};

TEST_P(Scan, AnswersTheFirstActiveChallengerWithoutProgress) {
    const auto& [c, layout] = GetParam();
    ObjectWorld w(ConstantSet::kScrambled, layout);
    ObjectState o;
    for (const auto& row : c.rows) {
        ItemData item = w.ItemOf(row.item);
        item.challenger = row.challenger;
        w.SetItem(item);
        w.Counters(row.item, row.first, row.finish, row.third);
        // Rows become records in the order given, and that order decides the answer when several
        // qualify: with item 20 before item 21 the scan must say 20.
        o.records.push_back({row.item, 0xFFFF, 0xFFFF, row.state});
    }
    w.WriteObject(o);
    // The hand-written answer is held against the host model first. The load tests take their
    // expected output word from the same model, so it is checked here on cases with a known
    // result.
    EXPECT_EQ(w.ScanModel(o), c.expected) << "the model agrees with the case";
    const PPCContext ctx = RunGuest(w, &sub_821430A0, layout.object);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(c.expected));
    // r31 is callee-saved in the PowerPC calling convention: the scan may use it but must put the
    // caller's pattern back before it returns.
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(w.ReadObject(), o) << "the scan writes nothing";
}

INSTANTIATE_TEST_SUITE_P(ProgressConditions, Scan,
                         testing::Combine(testing::ValuesIn(kScanCases), testing::Values(kLowLayout, kTopLayout)),
                         [](const auto& info) {
                             // Both layouts run the same cases, and googletest needs each test
                             // name to be unique, so the second layout adds a suffix.
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param).object == kTopLayout.object ? "AtTheTop" : "");
                         });

TEST(ProgressConditionsScan, ARecordCountWithoutItsArrayCountsAsNoRecords) {
    ObjectWorld w;
    ObjectState o;
    o.records.push_back({12, 0xFFFF, 0xFFFF, 1});
    ItemData item = w.ItemOf(12);
    item.challenger = 1;
    w.SetItem(item);
    // With a zero sum, the challenger flag and an active state this record would be the answer if
    // its array existed, so the expected -1 rests on the missing array alone.
    w.Counters(12, 0, 0, 0);
    w.WriteObject(o, /*with_records_array=*/false);
    // Guest page 0 holds what a record at 0 would be: an active challenger.
    w.image().Write<int32_t>(0, 12);
    // A record's state lies 8 bytes in, behind the item id at 0. A scan that trusted the count and
    // followed the zero pointer would read these two words and answer 12.
    w.image().Write<uint32_t>(8, 1);
    const PPCContext ctx = RunGuest(w, &sub_821430A0, w.layout().object);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0xFFFFFFFFu);
}

// --- IsItemDone --------------------------------------------------------------

struct DoneCase {
    std::string name;
    std::vector<ItemData> items;
    // Ids whose finish count is set to 0. Items not named here stay finished, as the fixture
    // starts them: item 30 with both vectors empty is expected to be done.
    std::vector<int16_t> unfinished;
    int16_t asked;
    uint32_t expected;
};

// The group and unlock kind are fixed values that the done cases do not vary; the link kind and
// the four links are what differ. With link kind 3 the linked items are asked for their own links
// in turn, with 0 just their finish counts matter.
ItemData Linked(int16_t id, uint16_t link_kind, std::array<int16_t, 4> linked) {
    ItemData s;
    s.id = id;
    s.group = 200;
    s.unlock_kind = 9;
    s.link_kind = link_kind;
    s.linked = linked;
    return s;
}

// Items 30, 31 and 34 show what the link kind changes: 30 links to 31, and 31 to the unfinished
// 34. With kind 3 on item 30 the walk looks into 31 and finds 34, so the answer is 0. With kind 0
// it stops at 31, which is finished, and the answer is 1. Item 31 itself has kind 0 in both cases.
const DoneCase kDoneCases[] = {
    {"AnUnfinishedItemIsNotDone", {}, {30}, 30, 0},
    {"AFinishedItemWithoutLinksIsDone", {}, {}, 30, 1},
    {"AnUnfinishedLinkedItemMakesItNotDone", {Linked(30, 0, {31, 32, -1, -1})}, {32}, 30, 0},
    {"TheFourthLinkedItemCounts", {Linked(30, 0, {-1, -1, -1, 33})}, {33}, 30, 0},
    {"NegativeLinkedIdsAreSkipped", {Linked(30, 0, {-1, -7, -1, -1})}, {}, 30, 1},
    {"AChainFailsOnAnUnfinishedLinkOfALink",
     {Linked(30, 3, {31, -1, -1, -1}), Linked(31, 0, {34, -1, -1, -1})}, {34}, 30, 0},
    {"WithoutAChainOnlyTheDirectLinksCount",
     {Linked(30, 0, {31, -1, -1, -1}), Linked(31, 0, {34, -1, -1, -1})}, {34}, 30, 1},
    {"AChainThroughFinishedItemsIsDone",
     {Linked(30, 3, {31, 35, -1, -1}), Linked(31, 3, {36, -1, -1, -1}), Linked(36, 0, {37, -1, -1, -1})}, {}, 30, 1},
};

class Done : public testing::TestWithParam<DoneCase> {};

TEST_P(Done, FollowsTheLinkedItems) {
    const DoneCase& c = GetParam();
    ObjectWorld w;
    for (const ItemData& item : c.items) w.SetItem(item);
    for (int16_t id : c.unfinished) w.Finish(id, 0);
    EXPECT_EQ(w.DoneModel(c.asked) ? 1u : 0u, c.expected) << "the model agrees with the case";
    constexpr uint32_t kIdWord = 0xFFFFFFFCu;  // the id pointer's word ends at 2^32
    w.image().Write<int16_t>(kIdWord, c.asked);
    // The id is a halfword. This nonzero neighbour fills the last two bytes of the window, so a
    // wider read would yield some other id than the asked one.
    w.image().Write<int16_t>(kIdWord + 2, 0x7777);
    const PPCContext ctx = RunGuest(w, &sub_82143528, kItemRecords, kIdWord);
    // There is no cast here: the full 64-bit register must hold 0 or 1, not just its lower word.
    EXPECT_EQ(ctx.r3, c.expected);
}

INSTANTIATE_TEST_SUITE_P(ProgressConditions, Done, testing::ValuesIn(kDoneCases),
                         [](const auto& info) { return info.param.name; });

TEST(ProgressConditionsDone, AChainThatComesBackToAnItemEndsWithALine) {
    ObjectWorld w;
    w.SetItem(Linked(40, 3, {41, -1, -1, -1}));
    w.SetItem(Linked(41, 3, {42, -1, -1, -1}));
    // Item 42 links back to 40 in its first place and to 43 in its second, so 43 comes up after
    // the walk has met the cycle. Ending the whole walk at the repeated item would miss it.
    w.SetItem(Linked(42, 3, {40, 43, -1, -1}));
    w.image().Write<int16_t>(0x7F000000u, 40);
    PPCContext ctx = RunGuest(w, &sub_82143528, kItemRecords, 0x7F000000u);
    EXPECT_EQ(ctx.r3, 1u) << "every item of the cycle is finished";
    w.Finish(43, 0);
    ctx = RunGuest(w, &sub_82143528, kItemRecords, 0x7F000000u);
    EXPECT_EQ(ctx.r3, 0u) << "an unfinished link beside the cycle still counts";
}

// --- The list operations against the models ----------------------------------

// A random world: items 50-89 with random kinds, keys, visibility, link
// kinds and finish counts; the conditions hold or fail at random with ids
// that give every state.
struct RandomWorld {
    // The seed fixes the whole world, since every choice is drawn from rng in a fixed order.
    // Adding or moving a Pick changes the worlds of all seeds.
    explicit RandomWorld(uint32_t seed, Layout layout = kLowLayout) : w(ConstantSet::kScrambled, layout), rng(seed) {
        const int16_t ids[] = {3, 10, 22, 30, 65, 66, 67};
        for (int16_t id = 50; id < 90; ++id) {
            ItemData s = w.ItemOf(id);
            // Four unlock kinds and three orders make at most 12 different keys for 40 items, so
            // many items share a key and the lists can reach the comparison by id.
            s.unlock_kind = static_cast<int8_t>(Pick(4));
            s.order = static_cast<int8_t>(Pick(3));
            s.visibility = static_cast<uint8_t>(Pick(2));
            s.any_of = static_cast<uint8_t>(Pick(2));
            s.group = static_cast<uint8_t>(Pick(3));
            s.first = {ids[Pick(7)], Pick(3) != 0};
            s.second = {ids[Pick(7)], Pick(3) != 0};
            if (Pick(3) == 0) s.linked[0] = static_cast<int16_t>(50 + Pick(40));
            s.link_kind = Pick(4) == 0 ? 3 : 0;
            // For example, item 60 with kind 3 loses a link to 57 but keeps one to 72. A backward
            // link on an item of kind 0 may stay, because the walk goes no further from it.
            if (s.link_kind == 3 && s.linked[0] <= id) s.linked[0] = -1;  // chains only forward: no cycles
            w.SetItem(s);
            w.Finish(id, static_cast<uint16_t>(Pick(3) == 0 ? 0 : 1));
        }
    }
    // Draws from 0 to n - 1, so n must be at least 1: for 0 the upper bound would wrap to the
    // largest 32-bit value.
    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
    // The record number is taken by reference and runs on from one call to the next, so no two
    // entries of an object share a number. The same item, though, may be drawn more than once.
    std::vector<Entry> Entries(size_t n, uint16_t& record) {
        std::vector<Entry> out;
        for (size_t j = 0; j < n; ++j) out.push_back({static_cast<uint16_t>(50 + Pick(40)), record++});
        return out;
    }
    ObjectState Object(uint32_t lists) {
        ObjectState o;
        uint16_t record = 0;
        for (uint32_t k = 0; k < lists; ++k) {
            o.lists[k].available = Entries(Pick(9), record);
            o.lists[k].locked = Entries(Pick(7), record);
        }
        // This walk visits lists and parts in the order in which Entries numbered them, so that an
        // entry's number is the index of its record. If list 0 has two available entries and one
        // locked, they hold 0, 1 and 2, and list 1 starts at 3. Another order would tie entries to
        // the states of other items.
        for (uint32_t k = 0; k < lists; ++k)
            for (const auto* part : {&o.lists[k].available, &o.lists[k].locked})
                for (const Entry& e : *part) o.records.push_back({e.item, 0xFFFF, 0xFFFF, Pick(2)});
        return o;
    }
    ObjectWorld w;
    std::mt19937 rng;
};

TEST(ProgressConditionsLists, SortAvailablePutsTheUnfinishedFirstInTheSelectionOrder) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomWorld r(seed, seed % 2 ? kLowLayout : kTopLayout);
        ObjectState o = r.Object(10);
        r.w.WriteObject(o);
        const uint32_t kind = seed % 10;
        RunGuest(r.w, &sub_82143DC8, r.w.ListAddress(kind));
        r.w.SortAvailableModel(o.lists[kind]);
        // The whole object is compared, not just the sorted list, so a write into one of the other
        // nine lists or into the records would fail the test too.
        EXPECT_EQ(r.w.ReadObject(), o) << "seed " << seed;
    }
}

TEST(ProgressConditionsLists, SortAvailableBreaksEqualKeysByTheLowerOrEqualId) {
    ObjectWorld w;
    for (int16_t id : {60, 61, 62, 63}) {
        ItemData s = w.ItemOf(id);
        // The higher unlock kind goes first, then the lower order, then the lower id. Item 63
        // leads by its kind 4, item 62 by its order 0, and 60 and 61 have equal keys, so their ids
        // decide.
        s.unlock_kind = id == 63 ? 4 : 1;
        s.order = id == 62 ? 0 : 2;
        w.SetItem(s);
    }
    w.Finish(60, 0);
    w.Finish(61, 0);
    w.Finish(62, 0);
    w.Finish(63, 0);
    ObjectState o;
    // A finished entry first, two entries of item 61 (equal keys and ids).
    o.lists[5].available = {{70, 0}, {61, 1}, {60, 2}, {61, 3}, {62, 4}, {63, 5}, {71, 6}};
    w.WriteObject(o);
    // Comparing each place with every later one and swapping gives the order below. The first
    // place goes from 61 to 60, then to 62 and last to 63. The second takes 62 and the third 60 in
    // the same way. At the end the two 61s, numbers 1 and 3, are compared once more and swap,
    // which leaves 3 before 1.
    RunGuest(w, &sub_82143DC8, w.ListAddress(5));
    const ObjectState after = w.ReadObject();
    // 63 (kind 4) first, 62 (order 0), then 60 before the two 61s, whose
    // equal ids change places at every comparison; the finished 70 and 71
    // keep their order behind.
    EXPECT_EQ(after.lists[5].available,
              (std::vector<Entry>{{63, 5}, {62, 4}, {60, 2}, {61, 3}, {61, 1}, {70, 0}, {71, 6}}));
}

TEST(ProgressConditionsLists, PromoteActiveRecordsMovesTheActiveLockedEntriesIntoTheAvailablePart) {
    for (uint32_t seed = 100; seed < 130; ++seed) {
        RandomWorld r(seed, seed % 2 ? kLowLayout : kTopLayout);
        ObjectState o = r.Object(4);
        r.w.WriteObject(o);
        const uint32_t kind = seed % 4;
        const PPCContext ctx = RunGuest(r.w, &sub_82143C70, r.w.ListAddress(kind),
                                        r.w.image().Read<uint32_t>(r.w.layout().object + pco::kRecords));
        // The model gets the list and the records and nothing else: an entry moves by its record's
        // state, without asking the item's conditions again.
        ObjectWorld::PromoteActiveModel(o.lists[kind], o.records);
        EXPECT_EQ(r.w.ReadObject(), o) << "seed " << seed;
        EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
    }
}

TEST(ProgressConditionsLists, PromoteActiveRecordsTakesAnIndexPastTheRecordsAsPending) {
    ObjectWorld w;
    ObjectState o;
    // 0xFFFF is the number PromoteUnlocked gives an entry that it pushes back, so a locked part
    // can hold entries that have no record. Here there are two records, and the index lies far
    // past them.
    o.lists[1].locked = {{50, 0xFFFF}, {51, 1}, {52, 0}};
    o.records = {{52, 0xFFFF, 0xFFFF, 1}, {51, 0xFFFF, 0xFFFF, 0}};
    w.WriteObject(o);
    // The word where record 0xFFFF's state would be says active.
    w.image().Write<uint32_t>(w.layout().records + 12u * 0xFFFF + 8, 1);
    RunGuest(w, &sub_82143C70, w.ListAddress(1), w.layout().records);
    const ObjectState after = w.ReadObject();
    // Entry 52 points to record 0, which is active, and moves. Entry 51 points to the pending
    // record 1 and stays, as does 50. The two left behind change places: this operation does not
    // keep the order of the locked part.
    EXPECT_EQ(after.lists[1].available, (std::vector<Entry>{{52, 0}}));
    EXPECT_EQ(after.lists[1].locked, (std::vector<Entry>{{51, 1}, {50, 0xFFFF}}));
}

// Items 50-59 become available (listed locked, both conditions hold),
// finished or not; the others stay locked.
ObjectWorld& Unlocking(ObjectWorld& w, std::initializer_list<int16_t> available) {
    for (int16_t id = 50; id < 80; ++id) {
        ItemData s = w.ItemOf(id);
        s.visibility = 1;
        s.unlock_kind = static_cast<int8_t>(id % 3);
        s.group = static_cast<uint8_t>(id);  // a group of its own: the group order holds nothing up
        s.order = static_cast<int8_t>(id % 4);
        const bool open = std::find(available.begin(), available.end(), id) != available.end();
        // An id named in `available` passes both conditions. Any other id fails the first one with
        // condition id 10, which leaves it locked. The second holds for every item, so the first
        // alone decides.
        s.first = {10, open};
        s.second = {10, true};
        w.SetItem(s);
        // Every item is unfinished, so a sort ranks them all by kind, order and id instead of
        // leaving some behind as finished.
        w.Finish(id, 0);
    }
    return w;
}

TEST(ProgressConditionsLists, PromoteUnlockedAppendsWhileFewerThanSixAreAvailable) {
    ObjectWorld w;
    Unlocking(w, {62, 64});
    ObjectState o;
    o.lists[6].available = {{50, 0}, {51, 1}, {52, 2}};
    o.lists[6].locked = {{61, 3}, {62, 4}, {63, 5}, {64, 6}, {65, 7}};
    w.WriteObject(o);
    RunGuest(w, &sub_82143F90, w.ListAddress(6));
    const ObjectState after = w.ReadObject();
    // Three entries plus two stay below six, so nothing is pushed back and no sort follows. A sort
    // would show: by unlock kind (id % 3), order (id % 4) and id it would give 50, 62, 52, 64, 51.
    EXPECT_EQ(after.lists[6].available, (std::vector<Entry>{{50, 0}, {51, 1}, {52, 2}, {62, 4}, {64, 6}}))
        << "the two join in their order, not sorted";
    EXPECT_EQ(after.lists[6].locked, (std::vector<Entry>{{61, 3}, {63, 5}, {65, 7}})) << "the others keep theirs";
    w.PromoteUnlockedModel(o.lists[6]);
    EXPECT_EQ(after, o);
}

TEST(ProgressConditionsLists, PromoteUnlockedOnAFullPartPushesBackFromTheLastAndSortsAgain) {
    ObjectWorld w;
    Unlocking(w, {70, 71});
    ObjectState o;
    o.lists[8].available = {{50, 0}, {51, 1}, {52, 2}, {53, 3}, {54, 4}, {55, 5}};
    o.lists[8].locked = {{69, 6}, {70, 7}, {71, 8}};
    w.WriteObject(o);
    RunGuest(w, &sub_82143F90, w.ListAddress(8));
    const ObjectState after = w.ReadObject();
    ObjectState expected = o;
    // 70 takes the last place (55 pushed back with 0xFFFF), 71 the place
    // before it (54 pushed back); then the part is sorted again.
    expected.lists[8].available = {{50, 0}, {51, 1}, {52, 2}, {53, 3}, {71, 8}, {70, 7}};
    // The entries pushed back stand behind 69 in the order in which they left the available part,
    // 55 before 54, and lose their old numbers 5 and 4.
    expected.lists[8].locked = {{69, 6}, {55, 0xFFFF}, {54, 0xFFFF}};
    // The kinds are id % 3 and the orders id % 4, so the six end as 53, 50, 71 (kind 2, orders 1,
    // 2, 3), then 52, 70 (kind 1, orders 0, 2), then 51 (kind 0).
    w.SortAvailableModel(expected.lists[8]);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(after.lists[8].available.size(), 6u);
    w.PromoteUnlockedModel(o.lists[8]);
    EXPECT_EQ(after, o);
}

TEST(ProgressConditionsLists, PromoteUnlockedAgreesWithTheModel) {
    for (uint32_t seed = 200; seed < 240; ++seed) {
        RandomWorld r(seed, seed % 2 ? kLowLayout : kTopLayout);
        ObjectState o = r.Object(10);
        // Lists of kinds 4-9 carry running numbers; some ids are negative.
        if (seed % 5 == 0 && !o.lists[seed % 10].locked.empty()) o.lists[seed % 10].locked[0].item = 0xFFF0;
        r.w.WriteObject(o);
        // This is the same list that received the item 0xFFF0 above, which is -16 as a signed id.
        // At every fifth seed with a locked entry the operation therefore meets a negative id in
        // its own list.
        const uint32_t kind = seed % 10;
        RunGuest(r.w, &sub_82143F90, r.w.ListAddress(kind));
        r.w.PromoteUnlockedModel(o.lists[kind]);
        EXPECT_EQ(r.w.ReadObject(), o) << "seed " << seed;
    }
}

TEST(ProgressConditionsLists, AListWhoseBlockWasRefusedIsLeftAlone) {
    ObjectWorld w;
    Unlocking(w, {50});
    ObjectState o;
    w.WriteObject(o);
    const uint32_t list = w.ListAddress(4);
    // The object was written with empty lists, so list 4 has no block. The counts set by hand now
    // promise two available and three locked entries with no memory behind them.
    w.image().Write<int16_t>(list + pcl::kAvailable, 2);
    w.image().Write<int16_t>(list + pcl::kLocked, 3);
    // Guest page 0 would be the entries: item 50, now available.
    w.image().Write<uint16_t>(0, 50);
    w.image().Write<uint16_t>(8, 50);
    for (PPCFunc* f : {&sub_82143DC8, &sub_82143F90}) RunGuest(w, f, list);
    RunGuest(w, &sub_82143C70, list, 0);
    EXPECT_EQ(w.image().Read<int16_t>(list + pcl::kAvailable), 2);
    EXPECT_EQ(w.image().Read<int16_t>(list + pcl::kLocked), 3);
    EXPECT_EQ(w.image().Read<uint32_t>(list + pcl::kLockedPart), 0u);
    // Page 0 must be as it was: item 50 still in place and nothing written next to it. An
    // operation that went by the counts would have sorted or moved entries here.
    EXPECT_EQ(w.image().Read<uint16_t>(0), 50u);
    EXPECT_EQ(w.image().Read<uint16_t>(2), 0u);
}

// --- Refresh -------------------------------------------------------------------

TEST(ProgressConditionsRefresh, AgreesWithTheModelAndAnswersTheScan) {
    for (uint32_t seed = 300; seed < 330; ++seed) {
        RandomWorld r(seed, seed % 2 ? kLowLayout : kTopLayout);
        ObjectState o = r.Object(10);
        for (int16_t id = 50; id < 90; id += 7) {
            ItemData s = r.w.ItemOf(id);
            s.challenger = 1;
            r.w.SetItem(s);
            // Just the second counter varies, so each of these challengers has a sum of 0 and
            // qualifies once active, or a sum of 1 and is passed over.
            r.w.Counters(id, 0, static_cast<uint16_t>(r.Pick(2)), 0);
        }
        r.w.WriteObject(o);
        const PPCContext ctx = RunGuest(r.w, &sub_82144300, r.w.layout().object);
        // The model changes `o` and returns the answer in one step. It has to run after
        // WriteObject has used the old state and before the comparison with the new one.
        const int32_t answer = r.w.RefreshModel(o);
        EXPECT_EQ(r.w.ReadObject(), o) << "seed " << seed;
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(answer)) << "seed " << seed;
        EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    }
}

TEST(ProgressConditionsRefresh, ARecordWaitingForItsConditionsBecomesActiveAndItsEntryAvailable) {
    ObjectWorld w;
    Unlocking(w, {57});
    ObjectState o;
    o.lists[2].available = {{50, 0}};
    o.lists[2].locked = {{56, 1}, {57, 2}};
    o.records = {{50, 0xFFFF, 0xFFFF, 1}, {56, 0xFFFF, 0xFFFF, 0}, {57, 0xFFFF, 0xFFFF, 0}};
    w.WriteObject(o);
    const PPCContext ctx = RunGuest(w, &sub_82144300, w.layout().object);
    const ObjectState after = w.ReadObject();
    // Record 2 belongs to item 57, whose conditions both hold, so its state goes from 0 to 1. Item
    // 56 still fails its first condition and keeps 0, and its entry stays locked.
    EXPECT_EQ(after.records[2].state, 1u);
    EXPECT_EQ(after.records[1].state, 0u);
    EXPECT_EQ(after.lists[2].locked, (std::vector<Entry>{{56, 1}}));
    ASSERT_EQ(after.lists[2].available.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0xFFFFFFFFu) << "no challenger";
}

}  // namespace
}  // namespace progress_test
