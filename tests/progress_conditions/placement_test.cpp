// The records of lists 0-3 placed on the course route for a mode,
// translated, against a host model of the placement: every mode from 0 to
// 20 at progress levels 0 and 2 in both sets of title words, with the
// route's operations as recording fakes; every Normalize call (its position
// and masks), every ToMainRoad call and every record's place compared.
#include <string>

#include "route_fakes.h"
#include "support/progress_placement_words.h"

namespace progress_test {
namespace {

namespace pw = test_support::physics::placement_words;
using test_support::physics::TitleK;

// Passed to RouteFakes and used in the model's own divisions; both sides have to turn title
// lengths into route units with one scale.
constexpr float kPlacementScale = 0.3f;
constexpr uint32_t kProgressWord = 6092;

// The model's run: the records' places and the route calls in order.
struct Placed {
    // Two separate lists: order is checked within each kind of call, but not between the two
    // kinds.
    std::vector<RouteCall> normalized, to_main_road;
    std::vector<RecordState> records;
};

// Good for a single Run, since the calls pile up in placed_ and are not cleared. The object is
// held by reference and has to outlive the model.
class PlacementModel {
public:
    PlacementModel(const ObjectState& o, ConstantSet set) : o_(o), set_(set) {
        placed_.records = o.records;
    }

    Placed Run(uint32_t mode, uint32_t level, uint32_t centre, uint32_t frame_copy) {
        const uint16_t start = Units(TitleK(pw::kStart, set_) / kPlacementScale);
        const uint16_t step = Units(TitleK(pw::kSpacing, set_) / kPlacementScale);
        // The uint16_t is promoted to int before the minus, so the distance is a real negative
        // number, not a wrapped 16-bit one.
        uint32_t copy = Moved(centre, -start);
        // Logged before MainRoad changes the copy, because the recorded call holds the position
        // passed in, not the result.
        placed_.to_main_road.push_back({frame_copy, copy, 1});
        copy = MainRoad(copy, 1);
        // Row [mode] is {case for the far index, slot placed from the centre}. Mode 5 gives {3,
        // 1}: far index 3 and slot 1; mode 12 gives {4, 2}.
        static constexpr int32_t kCases[19][2] = {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {2, 1},
                                                  {3, 1}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {4, 2}, {5, 3},
                                                  {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
        // The mode is unsigned, so 0xFFFFFFFF fails this test just as 19 and 20 do. Then s is -1,
        // no slot matches it, and all four take their fixed sections.
        const int32_t c = mode < 19 ? kCases[mode][0] : -1;
        const int32_t s = mode < 19 ? kCases[mode][1] : -1;
        for (uint32_t slot = 0; slot < 4; ++slot) {
            if (static_cast<int32_t>(slot) != s) {
                Fixed(slot, step);
                continue;
            }
            // The level counts only when there is a far point: above 0 the list is split between
            // centre and far point, at 0 it all runs forward from the centre. Without a far point
            // it goes both ways at any level.
            const int32_t v = Far(c);
            if (v < 0)
                Around(slot, copy, step, true);
            else if (level > 0)
                Split(slot, copy, step, v);
            else
                Around(slot, copy, step, false);
        }
        return placed_;
    }

private:
    int32_t Far(int32_t c) const {
        if (c < 0) return -1;
        const int16_t v = set_ == ConstantSet::kPlausible ? pw::kPlausibleFarIndex[c] : pw::kScrambledFarIndex[c];
        return v >= 0 && v < 6 ? v : -1;  // an index past the six sections is no far point
    }
    // Has no range check of its own; v must be a non-negative answer of Far, which keeps it within
    // 0-5.
    uint16_t FarSection(int32_t v) const {
        return set_ == ConstantSet::kPlausible ? pw::kPlausibleFarSections[v] : pw::kScrambledFarSections[v];
    }
    const std::vector<Entry>& Entries(uint32_t slot) const { return o_.lists[slot].available; }
    // One entry placed at the running position, which then moves on.
    void At(uint32_t slot, const Entry& e, uint32_t& running, int32_t step) {
        // The call is logged even for an entry whose record index is past the records; such an
        // entry still uses up a step.
        placed_.normalized.push_back({0, running, kMasksBase + slot});
        if (e.record < placed_.records.size()) {
            placed_.records[e.record].section = static_cast<uint16_t>(running >> 16);
            placed_.records[e.record].offset = static_cast<uint16_t>(running);
        }
        running = Moved(running, step);
    }
    void Around(uint32_t slot, uint32_t from, uint16_t step, bool both) {
        const auto& entries = Entries(slot);
        const size_t n = entries.size();
        // One way takes all n entries forward. Both ways, 5 entries give (5 + 2) / 2 = 3 forward
        // and 2 back, and 2 entries give 2 and 0. The n > 0 test matters: an empty list would
        // otherwise give 1 and read entries[0].
        const size_t forward = both && n > 0 ? (n + 2) / 2 : n;
        uint32_t running = from;
        for (size_t j = 0; j < forward; ++j) At(slot, entries[j], running, step);
        // The backward run begins one step before the start, as the first forward entry already
        // stands on it.
        running = Moved(from, -step);
        for (size_t j = forward; j < n; ++j) At(slot, entries[j], running, -step);
    }
    void Split(uint32_t slot, uint32_t from, uint16_t step, int32_t v) {
        const auto& entries = Entries(slot);
        // The odd entry stays at the centre: 5 entries split into 3 and 2. With a single entry
        // nothing is left for the far point, yet its ToMainRoad call is still expected.
        const size_t half = (entries.size() + 1) / 2;
        uint32_t running = from;
        for (size_t j = 0; j < half; ++j) At(slot, entries[j], running, step);
        running = Position(FarSection(v), 0);
        placed_.to_main_road.push_back({0, running, 0});
        running = MainRoad(running, 0);
        for (size_t j = half; j < entries.size(); ++j) At(slot, entries[j], running, step);
    }
    void Fixed(uint32_t slot, uint16_t step) {
        static constexpr uint16_t kA[] = {284, 153, 44, 66}, kB[] = {218, 107};
        // Has to return before kB is read, which has sections for slots 0 and 1 only. Slots 2 and
        // 3 spread both ways from one section and make no ToMainRoad call.
        if (slot >= 2) {
            Around(slot, Position(kA[slot], 0), step, true);
            return;
        }
        uint32_t a = Position(kA[slot], 0), b = Position(kB[slot], 0);
        // Both sections are brought to the main road before the first entry is placed, even if the
        // list has just one entry.
        placed_.to_main_road.push_back({0, a, 0});
        placed_.to_main_road.push_back({0, b, 0});
        a = MainRoad(a, 0);
        b = MainRoad(b, 0);
        const auto& entries = Entries(slot);
        // The conditional yields a or b itself, not a copy, so At advances the one it used. Slot
        // 0's entries 0, 2 and 4 run on from section 284, entries 1 and 3 from section 218.
        for (size_t j = 0; j < entries.size(); ++j) At(slot, entries[j], j % 2 == 0 ? a : b, step);
    }

    const ObjectState& o_;
    ConstantSet set_;
    Placed placed_;
};

// Lists 0-3 with 5, 1, 3 and 4 available entries (and locked ones that are
// not placed), their records in list order.
ObjectState Slots() {
    ObjectState o;
    const size_t available[4] = {5, 1, 3, 4};
    uint16_t record = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        // Braced initializers are evaluated left to right, so the item number uses the record
        // index before the increment. List 0 gets records 0-4 and locked record 5; list 1's
        // available entry is record 6.
        for (size_t j = 0; j < available[k]; ++j) o.lists[k].available.push_back({static_cast<uint16_t>(80 + record), record++});
        o.lists[k].locked.push_back({static_cast<uint16_t>(80 + record), record++});
    }
    // 0xFFFF in section and offset marks a record as not placed; the test looks for it on the
    // locked entries.
    for (uint16_t r = 0; r < record; ++r) o.records.push_back({80 + r, 0xFFFF, 0xFFFF, 1});
    return o;
}

struct ModeCase {
    uint32_t mode, level;
    ConstantSet set;
};

class PlaceForMode : public testing::TestWithParam<ModeCase> {};

TEST_P(PlaceForMode, PlacesEveryAvailableRecordAsTheModelDoes) {
    const ModeCase& c = GetParam();
    ObjectWorld w(c.set, c.set == ConstantSet::kScrambled ? kTopLayout : kLowLayout);
    RouteFakes route(w, kPlacementScale);
    const ObjectState o = Slots();
    w.WriteObject(o);
    // Level n is written as n low bits set: level 2 gives 3, level 0 gives 0.
    w.image().Write<uint32_t>(kSave + kProgressWord, (1u << c.level) - 1u);
    constexpr uint32_t kModeWord = 0x7F000080u, kCentre = 0x7F000084u;
    const uint32_t centre = Position(500, 40);
    w.image().Write<uint32_t>(kModeWord, c.mode);
    w.image().Write<uint32_t>(kCentre, centre);
    const PPCContext ctx = RunGuest(w, &sub_82144798, w.layout().object, kModeWord, kCentre);
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(ctx.lr, test_support::kCallerReturn);

    PlacementModel model(o, c.set);
    // The model has no guest frame, so it gets 0 for the copy's address, which matches the
    // recorded calls once strip has cleared theirs.
    const Placed expected = model.Run(c.mode, c.level, centre, 0);
    // The positions' addresses are frame words; compare the rest.
    auto strip = [](std::vector<RouteCall> calls) {
        for (auto& call : calls) call.address = 0;
        return calls;
    };
    EXPECT_EQ(strip(route.to_main_road), expected.to_main_road);
    EXPECT_EQ(strip(route.normalized), expected.normalized);
    const ObjectState after = w.ReadObject();
    EXPECT_EQ(after.records, expected.records);
    for (uint32_t k = 0; k < 4; ++k) {
        const uint16_t locked = o.lists[k].locked[0].record;
        EXPECT_EQ(after.records[locked].section, 0xFFFF) << "a locked entry's record is not placed";
    }
    EXPECT_EQ(w.image().Read<uint32_t>(kCentre), centre) << "the centre itself is left as it is";
}

// Two sets, two levels and 21 modes make 84 cases, plus one for mode -1. Modes 19 and 20 lie just
// past the model's table.
std::vector<ModeCase> ModeCases() {
    std::vector<ModeCase> cases;
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled})
        for (uint32_t level : {0u, 2u})
            for (uint32_t mode = 0; mode <= 20; ++mode) cases.push_back({mode, level, set});
    cases.push_back({0xFFFFFFFFu, 2, ConstantSet::kPlausible});
    return cases;
}

// GoogleTest needs a unique name per case, so set, mode and level all go into it.
INSTANTIATE_TEST_SUITE_P(ProgressConditions, PlaceForMode, testing::ValuesIn(ModeCases()), [](const auto& info) {
    const ModeCase& c = info.param;
    return std::string(c.set == ConstantSet::kPlausible ? "Plausible" : "Scrambled") + "Mode" +
           (c.mode == 0xFFFFFFFFu ? std::string("MinusOne") : std::to_string(c.mode)) + "Level" +
           std::to_string(c.level);
});

TEST(ProgressConditionsPlacement, BothWaysPutsThreeOfFiveForwardAndTwoBack) {
    ObjectWorld w;
    RouteFakes route(w, kPlacementScale);
    const ObjectState o = Slots();
    w.WriteObject(o);
    constexpr uint32_t kPoint = 0x7F0000A0u, kSlot = 0x7F0000A4u, kBoth = 0x7F0000A8u;
    w.image().Write<uint32_t>(kPoint, Position(7, 3));
    w.image().Write<uint32_t>(kSlot, 0);
    w.image().Write<uint32_t>(kBoth, 1);
    PPCContext ctx = test_support::CallerContext(w.layout().object);
    ctx.r4 = kPoint;
    // The step is passed as a value, while the point, slot and both-ways flag are passed as
    // addresses of words.
    ctx.r5 = 10;
    ctx.r6 = kSlot;
    ctx.r7 = kBoth;
    sub_82143A40(ctx, w.base());
    const ObjectState after = w.ReadObject();
    // The backward offsets wrap to 65529 and 65519, and the section is expected to stay 7 without
    // a borrow.
    const uint16_t offsets[] = {3, 13, 23, static_cast<uint16_t>(3 - 10), static_cast<uint16_t>(3 - 20)};
    for (uint32_t r = 0; r < 5; ++r) {
        EXPECT_EQ(after.records[r].section, 7u) << r;
        EXPECT_EQ(after.records[r].offset, offsets[r]) << r;
    }
}

TEST(ProgressConditionsPlacement, AFarIndexPastItsTableIsNoFarPoint) {
    // The scrambled set's case 3 (mode 5) names far point 7, past the six
    // sections: slot 1 is placed both ways from the centre instead of from
    // the mode masks behind the table.
    ObjectWorld w(ConstantSet::kScrambled);
    RouteFakes route(w, kPlacementScale);
    ObjectState o = Slots();
    // Slot 1 normally has one available entry; a second one is needed to measure a step. It takes
    // record 17, the size before the record itself is added below.
    o.lists[1].available.push_back({90, static_cast<uint16_t>(o.records.size())});
    o.records.push_back({90, 0xFFFF, 0xFFFF, 1});
    w.WriteObject(o);
    // Three is progress level 2, at which a valid far point would split the list and add a fourth
    // ToMainRoad call.
    w.image().Write<uint32_t>(kSave + kProgressWord, 3);
    constexpr uint32_t kModeWord = 0x7F000080u, kCentre = 0x7F000084u;
    w.image().Write<uint32_t>(kModeWord, 5);
    w.image().Write<uint32_t>(kCentre, Position(500, 40));
    RunGuest(w, &sub_82144798, w.layout().object, kModeWord, kCentre);
    // The copy, then slot 0's two fixed sections: no far point.
    ASSERT_EQ(route.to_main_road.size(), 3u);
    EXPECT_EQ(route.to_main_road[1].position, Position(284, 0));
    EXPECT_EQ(route.to_main_road[2].position, Position(218, 0));
    const ObjectState after = w.ReadObject();
    const uint16_t step = Units(TitleK(pw::kSpacing, ConstantSet::kScrambled) / kPlacementScale);
    // The difference is an int, so it is cut back to 16 bits to stay right if the offset wrapped
    // between the two entries.
    EXPECT_EQ(static_cast<uint16_t>(after.records[17].offset - after.records[6].offset), step)
        << "slot 1's second entry one step on from its first";
    EXPECT_EQ(after.records[6].section, after.records[17].section);
}

}  // namespace
}  // namespace progress_test
