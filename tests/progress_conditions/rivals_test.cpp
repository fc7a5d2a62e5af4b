// The encounter check and the rivals placed around a racer, translated: the
// racer found for a record through the race object's entries and the race
// data's car entries, the encounter condition in an unlock block, the
// encounter's racer put behind the encounter position, and the met rivals
// activated and spaced from the centre; the route's operations are
// recording fakes, the title lengths come from both sets of title words.
#include <string>

#include "route_fakes.h"
#include "support/progress_placement_words.h"

namespace progress_test {
namespace {

namespace pw = test_support::physics::placement_words;
namespace pcrace = progress_conditions::race;
using test_support::physics::TitleK;

constexpr uint32_t kRace = 0x40600000u;
constexpr uint32_t kRaceData = 0x40700000u;
constexpr float kRivalsScale = 0.3f;

// Guest address of racer entry e, where its flags word lies; the tests find its position word 8
// bytes further on.
uint32_t EntryAddress(uint32_t e) { return kRace + pcrace::kEntries + pcrace::kEntryBytes * e; }

// The race: `cars[e]` is racer entry e's car entry index; car entry c holds
// item `items[c]`.
void WriteRace(const ObjectWorld& w, const std::vector<int32_t>& cars, const std::vector<int32_t>& items,
               uint32_t count_word) {
    // The count word is passed apart from `cars`, so a test can claim no entries, or 500, whatever
    // the table really holds.
    w.image().Write<uint32_t>(pcrace::kObject, kRace);
    w.image().Write<uint32_t>(pcrace::kData, kRaceData);
    w.image().Write<uint32_t>(kRace + pcrace::kEntryCount, count_word);
    for (uint32_t e = 0; e < cars.size(); ++e) {
        // All eight low flag bits are set, so that clearing 0x20 shows up as 0xDF and any other
        // change is noticed too.
        w.image().Write<uint32_t>(EntryAddress(e) + pcrace::kEntryFlags, 0xFFu);
        // Entry e starts at section e, offset 0, which lets a test tell an entry that was never
        // moved.
        w.image().Write<uint32_t>(EntryAddress(e) + pcrace::kEntryPosition, Position(static_cast<uint16_t>(e), 0));
        w.image().Write<int32_t>(EntryAddress(e) + pcrace::kEntryCar, cars[e]);
    }
    for (uint32_t c = 0; c < items.size(); ++c)
        w.image().Write<int32_t>(kRaceData + pcrace::kCars + pcrace::kCarBytes * c + pcrace::kCarItem, items[c]);
}

// --- RecordHasId65 ---------------------------------------------------------------

TEST(ProgressConditionsRivals, RecordHasId65LooksAtBothRecordsIds) {
    ObjectWorld w;
    constexpr uint32_t kBlock = 0xFFFFFFD0u;  // the 48-byte block ends at 2^32
    // The last case guards the width and sign of the comparison: 0x41 + 0x100 is 321, whose low
    // byte is 65, and -65 differs from 65 only in sign. Neither may count as the id.
    for (const auto& [first, second, expected] : std::vector<std::tuple<int16_t, int16_t, uint32_t>>{
             {65, 3, 1}, {3, 65, 1}, {65, 65, 1}, {64, 66, 0}, {-65, 0x41 + 0x100, 0}}) {
        w.image().Write<int16_t>(kBlock + 10, first);
        w.image().Write<int16_t>(kBlock + 30, second);
        w.image().Write<int16_t>(kBlock + 8, 65);   // an expected value of 65 is not an id
        w.image().Write<int16_t>(kBlock + 28, 65);
        const PPCContext ctx = RunGuest(w, &sub_82140308, kBlock);
        EXPECT_EQ(ctx.r3, expected) << first << ", " << second;
    }
}

// --- FindRacerForRecord --------------------------------------------------------

struct FindCase {
    std::string name;
    // When false, WriteRace is skipped and the race pointers are not written.
    bool race;
    std::vector<int32_t> cars, items;
    uint32_t count;
    uint8_t challenger;
    // 0 when no racer is found, 1 for a racer whose item is no challenger, 2 for a challenger.
    uint32_t answer;
    int32_t entry;  // the racer found, -1 for none
};

// In the third case entries 2 and 3 both drive car 2, which holds item 33, and entry 2 has to win.
// The last two cases put an unusable car index first, -1 or 93, and a good one second, so the walk
// must go on past the bad entry.
const FindCase kFindCases[] = {
    {"WithoutARaceNothingIsFound", false, {}, {}, 0, 0, 0, -1},
    {"WithoutEntriesNothingIsFound", true, {0}, {33}, 0, 0, 0, -1},
    {"TheFirstMatchingRacerIsFound", true, {0, 1, 2, 2}, {5, 6, 33}, 4, 0, 1, 2},
    {"AChallengerAnswersTwoAndKeepsItsFlags", true, {1}, {5, 33}, 1, 1, 2, 0},
    {"NoMatchingCarFindsNothing", true, {0, 1}, {5, 6}, 2, 0, 0, -1},
    {"AnEntryWithoutACarIsPassedOver", true, {-1, 3}, {5, 6, 7, 33}, 2, 0, 1, 1},
    {"AnEntryPastTheCarEntriesIsPassedOver", true, {93, 0}, {33}, 2, 0, 1, 1},
};

class FindRacer : public testing::TestWithParam<FindCase> {};

TEST_P(FindRacer, ActivatesTheRecordThroughItsRacer) {
    const FindCase& c = GetParam();
    ObjectWorld w;
    ItemData s = w.ItemOf(33);
    s.challenger = c.challenger;
    w.SetItem(s);
    if (c.race) WriteRace(w, c.cars, c.items, c.count);
    // The word 3,936 bytes before car entry 0 and car entry 93 hold item 33 too.
    w.image().Write<int32_t>(kRaceData + pcrace::kCars - pcrace::kCarBytes + pcrace::kCarItem, 33);
    // With item 33 also planted just outside the car entries, a lookup that used index -1 or 93
    // would find a match at entry 0 and fail the case, which expects entry 1.
    w.image().Write<int32_t>(kRaceData + pcrace::kCars + pcrace::kCarBytes * 93 + pcrace::kCarItem, 33);
    constexpr uint32_t kRecordAt = 0xFFFFFFF4u, kOutput = 0x7F000020u;  // the record ends at 2^32
    w.image().Write<int32_t>(kRecordAt + pcr::kItem, 33);
    w.image().Write<uint32_t>(kRecordAt + pcr::kState, 0);
    // A marker value: it must still be there when no racer is found, which shows that the output
    // is written only on success.
    w.image().Write<uint32_t>(kOutput, 0x1234u);
    const PPCContext ctx = RunGuest(w, &sub_82142FC8, kRecordAt, kOutput);
    EXPECT_EQ(ctx.r3, c.answer);
    EXPECT_EQ(w.image().Read<uint32_t>(kRecordAt + pcr::kState), c.entry >= 0 ? 1u : 0u);
    EXPECT_EQ(w.image().Read<uint32_t>(kOutput),
              c.entry >= 0 ? EntryAddress(static_cast<uint32_t>(c.entry)) + 8 : 0x1234u);
    // Only the entry found with answer 1 loses flag 0x20, going from 0xFF to 0xDF. A challenger's
    // entry and the entries passed over keep 0xFF.
    for (uint32_t e = 0; c.race && e < c.cars.size(); ++e)
        EXPECT_EQ(w.image().Read<uint32_t>(EntryAddress(e)),
                  static_cast<int32_t>(e) == c.entry && c.answer == 1 ? 0xDFu : 0xFFu)
            << "entry " << e;
}

INSTANTIATE_TEST_SUITE_P(ProgressConditions, FindRacer, testing::ValuesIn(kFindCases),
                         [](const auto& info) { return info.param.name; });

TEST(ProgressConditionsRivals, TheRacerWalkStaysWithinTheEightyEntries) {
    ObjectWorld w;
    // Entries 0-80 first all drive car 0, which holds item 5, so none of them matches. The count
    // of 500 is far above the limit, so the count alone cannot stop the walk in time.
    WriteRace(w, std::vector<int32_t>(81, 0), {5}, 500);
    // Entry 80 is now the one place where item 33 can be found; a walk one entry too long would
    // answer something other than 0.
    w.image().Write<int32_t>(EntryAddress(80) + pcrace::kEntryCar, 1);
    w.image().Write<int32_t>(kRaceData + pcrace::kCars + pcrace::kCarBytes + pcrace::kCarItem, 33);
    w.image().Write<int32_t>(0x7F000000u, 33);
    const PPCContext ctx = RunGuest(w, &sub_82142FC8, 0x7F000000u, 0x7F000020u);
    EXPECT_EQ(ctx.r3, 0u) << "entry 80 is the extra-car table, no racer";
}

// --- EvaluateRecord -------------------------------------------------------------

// Items 60-63 wait for an encounter: listed locked, the first record of id
// 65; item 62 also holds (available), the others do not.
struct EncounterWorld {
    explicit EncounterWorld(ConstantSet set, Layout layout = kLowLayout) : w(set, layout), route(w, kRivalsScale) {
        for (int16_t id = 60; id < 64; ++id) {
            ItemData s = w.ItemOf(id);
            s.visibility = 1;
            // Item 63's first record holds but its second does not, so it fails on the second
            // alone. Items 60 and 61 fail on both, and item 62 passes both.
            s.first = {65, id == 62 || id == 63};
            s.second = {10, id == 62};
            w.SetItem(s);
        }
        o.encounter = 1;
        o.route_flags = {0, 0, 1, 1};
        // Records that must not be chosen come before item 62's, so the check has to pass over
        // them. Item 62 has two waiting records, to show that just the first is activated.
        o.records = {{60, 0xFFFF, 0xFFFF, 0}, {61, 0xFFFF, 0xFFFF, 1}, {63, 0xFFFF, 0xFFFF, 0},
                     {62, 0xFFFF, 0xFFFF, 0}, {62, 0xFFFF, 0xFFFF, 0}};
    }
    // Declared before `route`, whose constructor takes it; members are built in the order of
    // declaration.
    ObjectWorld w;
    RouteFakes route;
    ObjectState o;
};

struct FlagsCase {
    std::string name;
    uint32_t encounter;
    std::array<uint32_t, 4> flags;
    bool runs;
};

// The flags work in pairs: the first two together or the last two together let the check run,
// while one flag from each pair does not. The last case sets all four and still expects nothing,
// because no encounter is pending.
const FlagsCase kFlagsCases[] = {
    {"FlagsThreeAndFourRun", 1, {0, 0, 1, 1}, true},
    {"FlagsOneAndTwoRun", 1, {1, 1, 0, 0}, true},
    {"FlagsOneAndThreeDoNot", 1, {1, 0, 1, 0}, false},
    {"FlagsTwoAndFourDoNot", 1, {0, 1, 0, 1}, false},
    {"WithoutAPendingEncounterNothingRuns", 0, {1, 1, 1, 1}, false},
};

class EncounterFlags : public testing::TestWithParam<FlagsCase> {};

// No race is written here, so the answer 62 comes from the item alone. When the gate is shut, the
// answer is all ones and the condition dispatcher must not have been called at all.
TEST_P(EncounterFlags, GateTheEncounterCheck) {
    const FlagsCase& c = GetParam();
    EncounterWorld e(ConstantSet::kPlausible);
    e.o.encounter = c.encounter;
    e.o.route_flags = c.flags;
    e.w.WriteObject(e.o);
    constexpr uint32_t kEncounter = 0x7F000040u;
    e.w.image().Write<uint32_t>(kEncounter, Position(120, 9000));
    const PPCContext ctx = RunGuest(e.w, &sub_82143210, e.w.layout().object, kEncounter);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.runs ? 62u : 0xFFFFFFFFu);
    EXPECT_EQ(e.w.fakes().CallsTo(progress_conditions::fn::kEvaluate).empty(), !c.runs);
}

INSTANTIATE_TEST_SUITE_P(ProgressConditions, EncounterFlags, testing::ValuesIn(kFlagsCases),
                         [](const auto& info) { return info.param.name; });

class Encounter : public testing::TestWithParam<ConstantSet> {};

TEST_P(Encounter, PutsTheItemsRacerBehindTheEncounterPosition) {
    EncounterWorld e(GetParam(), GetParam() == ConstantSet::kScrambled ? kTopLayout : kLowLayout);
    e.w.WriteObject(e.o);
    // Entries 1 and 2 both drive a car holding item 62; the expected call and the cleared flag are
    // for entry 1, the first of them.
    WriteRace(e.w, {0, 1, 2}, {5, 62, 62}, 3);
    constexpr uint32_t kEncounter = 0x7F000040u;
    e.w.image().Write<uint32_t>(kEncounter, Position(120, 100));
    const PPCContext ctx = RunGuest(e.w, &sub_82143210, e.w.layout().object, kEncounter);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 62u);
    const ObjectState after = e.w.ReadObject();
    EXPECT_EQ(after.records[3].state, 1u) << "the first waiting record of the available item";
    EXPECT_EQ(after.records[4].state, 0u);
    EXPECT_EQ(after.records[2].state, 0u) << "item 63 does not hold";
    // Computed as the test's own expectation: the title length over the route scale, turned into
    // units. No spacing or second length enters into it.
    const uint16_t behind = Units(static_cast<float>(TitleK(test_support::physics::camera_words::kPass7Far,
                                                             GetParam()) / kRivalsScale));
    ASSERT_EQ(e.route.normalized.size(), 1u);
    // The racer's own position word is normalized, with masks 0 rather than the masks of its
    // item's kind.
    EXPECT_EQ(e.route.normalized[0], (RouteCall{EntryAddress(1) + 8, Moved(Position(120, 100), -behind), 0}))
        << "the offset wraps at 2^16";
    EXPECT_EQ(e.w.image().Read<uint32_t>(EntryAddress(1)), 0xDFu);
}

TEST_P(Encounter, WithoutARacerStillAnswersTheItem) {
    EncounterWorld e(GetParam());
    e.w.WriteObject(e.o);
    // The one racer drives a car with item 5, so item 62 is available but has nobody to activate
    // its record through.
    WriteRace(e.w, {0}, {5}, 1);
    constexpr uint32_t kEncounter = 0x7F000040u;
    e.w.image().Write<uint32_t>(kEncounter, Position(120, 100));
    const PPCContext ctx = RunGuest(e.w, &sub_82143210, e.w.layout().object, kEncounter);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 62u);
    EXPECT_TRUE(e.route.normalized.empty());
    // Comparing the whole object also shows that item 62's records keep state 0, although the item
    // is the answer.
    EXPECT_EQ(e.w.ReadObject(), e.o) << "nothing is activated";
}

INSTANTIATE_TEST_SUITE_P(ProgressConditions, Encounter,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; });

// --- PlaceRivalsAround -----------------------------------------------------------

// Items 70-75 are met rivals (listed locked, available); 72 and 75 are
// challengers; 74 does not hold.
struct RivalsWorld {
    explicit RivalsWorld(ConstantSet set) : w(set, set == ConstantSet::kScrambled ? kTopLayout : kLowLayout), route(w, kRivalsScale) {
        for (int16_t id = 70; id < 76; ++id) {
            ItemData s = w.ItemOf(id);
            s.visibility = 1;
            // Kinds run 2, 3, 0, 1, 2, 3 for items 70-75, so neighbouring racers expect different
            // masks.
            s.kind = static_cast<int8_t>(id % 4);
            s.challenger = (id == 72 || id == 75) ? 1 : 0;
            s.first = {10, id != 74};
            s.second = {10, true};
            w.SetItem(s);
            // A positive first counter counts as progress, so the scan finds no challenger unless
            // a test clears one's counters.
            w.Counters(id, 1, 0, 0);
        }
        // Record i belongs to item 70 + i, and to racer entry i by the cars below; the tests index
        // by this.
        for (int16_t id = 70; id < 76; ++id) o.records.push_back({id, 0xFFFF, 0xFFFF, 0});
        // Racer entry e drives car e + 1; car entry c holds item 69 + c.
        WriteRace(w, {1, 2, 3, 4, 5, 6}, {0, 70, 71, 72, 73, 74, 75}, 6);
    }
    // PlaceRivalsAround from the centre `centre` with the flag word `flag`.
    PPCContext Run(uint32_t centre, uint32_t flag) {
        // The object is written to the guest here, so changes to `o` have to be made before
        // calling Run.
        constexpr uint32_t kCentre = 0x7F000060u, kFlag = 0x7F000064u;
        w.WriteObject(o);
        w.image().Write<uint32_t>(kCentre, centre);
        w.image().Write<uint32_t>(kFlag, flag);
        return RunGuest(w, &sub_82143740, w.layout().object, kCentre, kFlag);
    }
    ObjectWorld w;
    RouteFakes route;
    ObjectState o;
};

class Rivals : public testing::TestWithParam<ConstantSet> {};

TEST_P(Rivals, WithAnEncounterPendingTheRacersAreSpacedFromTheMovedBackCentre) {
    RivalsWorld r(GetParam());
    r.o.encounter = 1;
    const uint32_t centre = Position(40, 30);
    const PPCContext ctx = r.Run(centre, 1);
    const float set_unit = TitleK(test_support::physics::kOneWord, GetParam());
    // The two spacing lengths are multiplied by the title set's own unit before the division by
    // the scale.
    const float k = set_unit / kRivalsScale;
    const uint16_t d1 = Units(TitleK(test_support::physics::ai_words::kLeastGapBehind, GetParam()) * k);
    const uint16_t d2 = Units(TitleK(pw::kSpacing, GetParam()) * k);
    // The distance behind the centre is divided by the scale alone, without the unit factor k.
    const uint16_t behind = Units(TitleK(test_support::physics::camera_words::kPass7Far, GetParam()) / kRivalsScale);
    ASSERT_EQ(r.route.to_main_road.size(), 1u);
    EXPECT_EQ(r.route.to_main_road[0].position, Moved(centre, -d1));
    EXPECT_EQ(r.route.to_main_road[0].argument, 1u);
    // The spacings count from the position ToMainRoad leaves in the copy, not from the one passed
    // to it.
    const uint32_t copy = MainRoad(Moved(centre, -d1), 1);
    // Racers 70, 71, 73 (result 1) one spacing after another, each with its
    // kind's masks; the challengers 72 and 75 behind the centre.
    const std::vector<RouteCall> expected = {
        {EntryAddress(0) + 8, Moved(copy, d2), kMasksBase + 70 % 4},
        {EntryAddress(1) + 8, Moved(copy, 2 * d2), kMasksBase + 71 % 4},
        {EntryAddress(2) + 8, Moved(centre, -behind), 0},
        {EntryAddress(3) + 8, Moved(copy, 3 * d2), kMasksBase + 73 % 4},
        {EntryAddress(5) + 8, Moved(centre, -behind), 0},
    };
    // The first racer stands one spacing past the copy, not on it. Challenger 72 uses up no
    // spacing: racer 71 is at 2 * d2 and racer 73 at 3 * d2. Entry 4 makes no call, since item 74
    // does not hold.
    EXPECT_EQ(r.route.normalized, expected);
    const ObjectState after = r.w.ReadObject();
    // Record 4 is item 74, the one whose conditions fail, so it alone stays waiting.
    for (size_t i = 0; i < after.records.size(); ++i)
        EXPECT_EQ(after.records[i].state, i == 4 ? 0u : 1u) << "record " << i;
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0xFFFFFFFFu) << "every challenger's counters are positive";
}

TEST_P(Rivals, WithoutAnEncounterTheSpacingIsZeroAndTheCentreStays) {
    RivalsWorld r(GetParam());
    // Clearing the counters of challenger 75 makes it the one the final scan can return; 72 still
    // has a positive counter.
    r.w.Counters(75, 0, 0, 0);
    const uint32_t centre = Position(40, 30);
    const PPCContext ctx = r.Run(centre, 1);
    EXPECT_TRUE(r.route.to_main_road.empty());
    // Five calls for six racers, as item 74's is left out.
    ASSERT_EQ(r.route.normalized.size(), 5u);
    EXPECT_EQ(r.route.normalized[0].position, centre);
    // Calls 0 and 3 belong to racers 70 and 73; calls 2 and 4 are the challengers'. Equal
    // positions for 70 and 73 show that no spacing adds up between them.
    EXPECT_EQ(r.route.normalized[3].position, centre) << "every racer on the centre itself";
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 75u) << "the scan: the activated challenger without progress";
}

TEST_P(Rivals, AClearFlagWordActivatesWithoutMovingAnyone) {
    RivalsWorld r(GetParam());
    r.o.encounter = 1;
    r.Run(Position(40, 30), 0);
    EXPECT_TRUE(r.route.normalized.empty());
    // Each racer is still at the section WriteRace gave it, so the positions were not written
    // directly either.
    for (uint32_t e = 0; e < 6; ++e) EXPECT_EQ(r.w.image().Read<uint32_t>(EntryAddress(e) + 8), Position(e, 0));
    const ObjectState after = r.w.ReadObject();
    EXPECT_EQ(after.records[0].state, 1u);
    // A clear flag word does not loosen the conditions: item 74 still fails and its record keeps
    // waiting.
    EXPECT_EQ(after.records[4].state, 0u);
}

INSTANTIATE_TEST_SUITE_P(ProgressConditions, Rivals, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; });

}  // namespace
}  // namespace progress_test
