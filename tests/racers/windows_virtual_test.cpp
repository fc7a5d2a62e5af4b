// The virtual racers: racers with vehicles kept in step with their cars and
// their slots counting ticks, the others advancing at their pace, the zones'
// occupied tests and the relocation to a zone's entry section.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "racers_refusal.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "windows_fixture.h"

// The first takes the race in r3 and the followed entry in r4, and updates the virtual racers for
// one tick. The second tries to move one entry into its zone. The third takes the race alone and
// runs the windows as well as the virtual racers.
PPC_FUNC(sub_82173E28);
PPC_FUNC(sub_821737F8);
PPC_FUNC(sub_82174200);

namespace windows_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ro = race_object;
namespace re = racer_entry;

// K0 is the progress a racer with a vehicle is given and K1 the gain of one without, each tick.
// F30 times the slice length is the route's pace; F25, F26 and F27 scale it for far answers 1, 2
// and 3. KD scales the followed car's speed for its own pace, and KZ is a squared distance.
constexpr uint32_t kK0 = 0x82000A34u, kK1 = 0x82000A30u, kF30 = 0x820099D4u, kF25 = 0x820021E8u,
                   kF26 = 0x82001070u, kF27 = 0x820029F0u, kKD = 0x820029ECu, kKZ = 0x820099D0u;
// Setup flag bits that open the zones: X takes racers whose item kind is 3, Y those of kind 2.
constexpr uint32_t kZoneX = 0x20, kZoneY = 0x10;

// Compares bits, so +0 and -0 differ and a NaN equals itself; a result off by one rounding fails.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
uint32_t U32(uint64_t r) { return static_cast<uint32_t>(r); }

// The followed racer, entry 0 on vehicle 0 at section 10 (road kind
// `road_kind`), its body at the origin.
void SetFollowed(WindowsImage& w, uint8_t road_kind, uint32_t extra_flags = 0) {
    // Replaces the whole flags word of entry 0, so this has to run after SetRacers, which would
    // write the plan's flags and vehicle -1 over it.
    w.image().Write<uint32_t>(WindowsImage::Entry(0), re::kFollowed | re::kHasVehicle | extra_flags);
    w.image().Write<int32_t>(WindowsImage::Entry(0) + re::kVehicle, 0);
    // The road kind reaches the code through the car's position: the entry itself starts on
    // section 0, whose kind is 5.
    w.SetVehiclePosition(0, 10, 0);
    w.SetRoadKind(10, road_kind);
    w.SetBodyPosition(0, 0.0f, 0.0f, 0.0f);
}

// A racer with a vehicle: its route position, its progress and its slot.
struct SlotCase {
    // The slot's count before and after a single tick.
    int32_t slot_before, slot_after;
};

class VehicleHolder : public ::testing::TestWithParam<SlotCase> {};

TEST_P(VehicleHolder, TakesItsCarsPositionAndCountsItsSlot) {
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({{}, {.flags = re::kHasVehicle, .vehicle = 4, .section = 3, .slice = 3, .progress = 7.5f}});
    SetFollowed(w, 7);
    // Section and slice differ from the entry's 3 and 3, and the negative slice shows that the
    // halfword is read back with its sign.
    w.SetVehiclePosition(4, 120, -9);
    // Slots are words indexed by vehicle, not by entry: entry 1 drives vehicle 4, so its slot is
    // at byte 16.
    w.image().Write<int32_t>(kRace + ro::kSlots + 16, GetParam().slot_before);
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    const uint32_t e = WindowsImage::Entry(1);
    EXPECT_EQ(w.image().Read<int16_t>(e + re::kSection), 120);
    EXPECT_EQ(w.image().Read<int16_t>(e + re::kSlice), -9);
    EXPECT_EQ(w.Word(e + re::kProgress), std::bit_cast<uint32_t>(w.K(kK0)));
    EXPECT_EQ(w.image().Read<int32_t>(kRace + ro::kSlots + 16), GetParam().slot_after);
    // A racer with a vehicle takes its place from the car, so the position step must not be called
    // for it.
    EXPECT_EQ(w.fakes().CallCount(kNormalize), 0u);
}

// The count may reach 216000, and the tick after that puts it back to 60, not to 0 or 1. A count
// of 0x7FFFFFFF is expected to wrap to the most negative value and not to be caught by that limit.
INSTANTIATE_TEST_SUITE_P(Slots, VehicleHolder,
                         ::testing::Values(SlotCase{1, 2}, SlotCase{0, 1}, SlotCase{-1, 0}, SlotCase{215999, 216000},
                                           SlotCase{216000, 60}, SlotCase{0x7FFFFFFF, static_cast<int32_t>(0x80000000)}),
                         [](const auto& info) {
                             // Test names may not hold a minus sign, so the sign bit is masked
                             // off. That turns -1 into 2147483647, the same digits as the
                             // 0x7FFFFFFF case, and the suffix keeps the two names apart.
                             return "From" + std::to_string(info.param.slot_before & 0x7FFFFFFF) +
                                    (info.param.slot_before < 0 ? "Negative" : "");
                         });

// A racer without a vehicle: its progress grows by K1, and at its pace it
// steps one slice and gives the pace back.
struct PaceCase {
    const char* name;
    ConstantSet set;
    // Written as an active main count of 4 when true and 3 when false.
    bool full;
    // Added to the followed entry's flags; the own pace needs re::kFromCarEntry here.
    uint32_t followed_extra_flags;
    uint32_t compatible;
    // Word +6168 of the followed vehicle; a nonzero value rules out the own pace.
    uint32_t word6168;
    float speed;
    // The far-racer test's answer: 0 leaves the route's pace alone, 1 to 3 each pick one factor.
    uint32_t far;
    enum { kRoute, kOwn } pace;
};

// Recomputes the pace with the same operations in the same order as the code is expected to use,
// because the result is compared bit for bit.
float ExpectedPace(const WindowsImage& w, const PaceCase& c) {
    const float length = w.Float(kRoute + 8);
    if (c.pace == PaceCase::kOwn) return length / (c.speed * w.K(kKD));
    float p = length * w.K(kF30);
    // The far racers are asked unless the group is full, the followed entry has the flag and the
    // roads are compatible. Speed and word +6168 play no part here, so a standing car in a full
    // group has the plain route pace, 4 * F30, even though its case sets far to 3.
    const bool far_asked = !(c.full && c.followed_extra_flags != 0 && c.compatible != 0);
    if (far_asked) {
        if (c.far == 1) p = p * w.K(kF25);
        if (c.far == 2) p = p * w.K(kF26);
        if (c.far == 3) p = p * w.K(kF27);
    }
    return p;
}

class VirtualPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(VirtualPace, StepsOnceItsProgressReachesItsPace) {
    const PaceCase& c = GetParam();
    WindowsImage w(c.set);
    w.BindCallees(c.compatible, c.far);
    // The road-kind test answers for the followed car's road (7) against the
    // racer's (5) only; the far-racer test sees the race and entry 1's index.
    w.fakes().BindBody(kCompatible, [&c](PPCContext& ctx, uint8_t*) {
        // This binding takes the place of the one BindCallees made. Any other pair of road kinds,
        // swapped ones included, gets 0 and so changes the pace the case expects.
        ctx.r3 = U32(ctx.r3) == 7 && U32(ctx.r4) == 5 ? c.compatible : 0;
    });
    std::vector<std::pair<uint32_t, uint32_t>> far_asks;
    w.fakes().BindBody(kFarRacers, [&](PPCContext& ctx, uint8_t*) {
        // The word behind r4 is read during the call, so what is kept is its value at that moment
        // and not what the memory holds after the run.
        far_asks.emplace_back(U32(ctx.r3), w.Word(U32(ctx.r4)));
        ctx.r3 = c.far;
    });
    // A progress of 500 is well over the pace, so every case steps and the pace can be read from
    // what is left.
    w.SetRacers({{}, {.car_entry = 3, .section = 40, .slice = 2, .progress = 500.0f}});
    SetFollowed(w, 7, c.followed_extra_flags);
    w.SetSpeed(0, c.speed);
    w.image().Write<uint32_t>(kVehicles + 6168, c.word6168);
    w.image().Write<uint32_t>(kRace + ro::kActiveMain, c.full ? 4 : 3);
    // The kind is found in three hops: entry 1 names car entry 3, that names item 7, and item 7
    // has kind 9, which must turn up in r5 of the step.
    w.SetCarItem(3, 7);
    w.SetItemKind(7, 9);
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    const uint32_t e = WindowsImage::Entry(1);
    const float gained = 500.0f + w.K(kK1);
    // The gain is added first and the pace subtracted from the rounded sum; the other order could
    // round differently.
    EXPECT_PRED2(Same, w.Float(e + re::kProgress), gained - ExpectedPace(w, c));
    const auto steps = w.fakes().CallsTo(kNormalize);
    ASSERT_EQ(steps.size(), 1u);
    // The step is handed the address of the entry's section halfword, so it can change the
    // position in place. The fake leaves it alone.
    EXPECT_EQ(static_cast<uint32_t>(steps[0].at_entry.r3), e + re::kSection);
    EXPECT_EQ(static_cast<uint32_t>(steps[0].at_entry.r4), 1u);
    EXPECT_EQ(static_cast<int16_t>(steps[0].at_entry.r5), 9) << "the racer's item kind";
    EXPECT_EQ(w.fakes().CallCount(kFarRacers) != 0, !(c.full && c.followed_extra_flags != 0 && c.compatible != 0));
    for (const auto& call : w.fakes().CallsTo(kCompatible)) {
        EXPECT_EQ(U32(call.at_entry.r3), 7u) << "the followed car's road kind";
        EXPECT_EQ(U32(call.at_entry.r4), 5u) << "the racer's road kind";
    }
    for (const auto& [race, index] : far_asks) {
        EXPECT_EQ(race, kRace);
        EXPECT_EQ(index, 1u) << "the word at r4 holds the racer's entry index";
    }
}

// Apart from the far answer and the constant set, the cases after the own-pace one each break a
// single condition of it. Speed 0 and a nonzero word +6168 fall back to the route's pace without
// asking the far racers. An incompatible road, a missing flag or a group that is not full makes
// the code ask them.
INSTANTIATE_TEST_SUITE_P(
    Paces, VirtualPace,
    ::testing::Values(
        PaceCase{"RouteWithoutFarRacers", ConstantSet::kScrambled, false, 0, 1, 0, 30.0f, 0, PaceCase::kRoute},
        PaceCase{"FarBehind", ConstantSet::kScrambled, false, 0, 1, 0, 30.0f, 1, PaceCase::kRoute},
        PaceCase{"FarAhead", ConstantSet::kScrambled, false, 0, 1, 0, 30.0f, 2, PaceCase::kRoute},
        PaceCase{"FarBothWays", ConstantSet::kScrambled, false, 0, 1, 0, 30.0f, 3, PaceCase::kRoute},
        PaceCase{"FullGroupFollowingTheCarsOwnPace", ConstantSet::kScrambled, true, re::kFromCarEntry, 1, 0, 30.0f,
                 3, PaceCase::kOwn},
        PaceCase{"FullGroupStandingCarTakesTheRoutePace", ConstantSet::kPlausible, true, re::kFromCarEntry, 1, 0,
                 0.0f, 3, PaceCase::kRoute},
        PaceCase{"FullGroupSpawnWordSetTakesTheRoutePace", ConstantSet::kScrambled, true, re::kFromCarEntry, 1, 1,
                 30.0f, 3, PaceCase::kRoute},
        PaceCase{"FullGroupOtherRoadAsksTheFarRacers", ConstantSet::kScrambled, true, re::kFromCarEntry, 0, 0,
                 30.0f, 2, PaceCase::kRoute},
        PaceCase{"FullGroupWithoutTheFlagAsksTheFarRacers", ConstantSet::kScrambled, true, 0, 1, 0, 30.0f, 1,
                 PaceCase::kRoute},
        PaceCase{"NotFullAsksTheFarRacers", ConstantSet::kScrambled, false, re::kFromCarEntry, 1, 0, 30.0f, 1,
                 PaceCase::kRoute}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs K1 to be below the route's pace in the scrambled set; otherwise entry 1 would step too.
TEST(VirtualProgress, BelowItsPaceOnlyGains) {
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({{}, {.section = 40, .progress = 0.0f}, {.flags = re::kExcludedA, .progress = 1.0f},
                 {.flags = re::kExcludedB, .progress = 2.0f}});
    SetFollowed(w, 7);
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    EXPECT_PRED2(Same, w.Float(WindowsImage::Entry(1) + re::kProgress), 0.0f + w.K(kK1));
    EXPECT_PRED2(Same, w.Float(WindowsImage::Entry(2) + re::kProgress), 1.0f) << "flag 0x20 is left out";
    EXPECT_PRED2(Same, w.Float(WindowsImage::Entry(3) + re::kProgress), 2.0f) << "flag 0x80 is left out";
    EXPECT_EQ(w.fakes().CallCount(kNormalize), 0u);
}

// Progress at or past the pace steps, an unordered comparison too.
TEST(VirtualProgress, ANotANumberProgressSteps) {
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    // A NaN is not below any pace, so code that skips the step when progress is less than the pace
    // lets it through. Testing for greater or equal instead would leave the racer standing.
    w.SetRacers({{}, {.section = 40, .progress = std::numeric_limits<float>::quiet_NaN()}});
    SetFollowed(w, 7);
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    EXPECT_EQ(w.fakes().CallCount(kNormalize), 1u);
    EXPECT_TRUE(std::isnan(w.Float(WindowsImage::Entry(1) + re::kProgress)));
}

TEST(VirtualProgress, ProgressEqualToThePaceStepsAndLeavesPositiveZero) {
    WindowsImage w(ConstantSet::kScrambled);
    const float pace = 4.0f * w.K(kF30);  // the route's pace, no far racers
    // A start whose gain lands on the pace exactly.
    float start = pace - w.K(kK1);
    while (start + w.K(kK1) < pace) start = std::nextafter(start, pace);
    while (start + w.K(kK1) > pace) start = std::nextafter(start, 0.0f);
    // The loops move the start one float at a time, but rounding could still make the sum jump
    // over the pace, so the exact hit is checked before anything relies on it.
    ASSERT_PRED2(Same, start + w.K(kK1), pace);
    w.BindCallees();
    w.SetRacers({{}, {.section = 40, .progress = start}});
    SetFollowed(w, 7);
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    EXPECT_EQ(w.fakes().CallCount(kNormalize), 1u);
    // Compared as a word, since a float comparison would accept -0 as well.
    EXPECT_EQ(w.Word(WindowsImage::Entry(1) + re::kProgress), 0u) << "+0";
}

// The step judges the item by the whole word. Its low half alone is 3 and would name an item, so a
// kind other than -1 here means the word was cut down first.
TEST(VirtualProgress, ARacerWithoutAnItemStepsAsKindMinusOne) {
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({{}, {.car_entry = 5, .section = 40, .progress = 900.0f}});
    w.SetCarItem(5, 0xFFFF0003u);  // negative as a whole word
    SetFollowed(w, 7);
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    const auto steps = w.fakes().CallsTo(kNormalize);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(static_cast<int16_t>(steps[0].at_entry.r5), -1);
}

TEST(VirtualProgress, TheWindowsWithZonesAdvanceTheVirtualRacers) {
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({{}, {.section = 40, .progress = 0.25f}});
    SetFollowed(w, 7);
    // No followed entry is passed, so the function has to find entry 0 by its flags. A single K1
    // gained shows that the virtual racers were advanced exactly once.
    w.Run(sub_82174200, kRace);
    EXPECT_PRED2(Same, w.Float(WindowsImage::Entry(1) + re::kProgress), 0.25f + w.K(kK1));
    EXPECT_EQ(w.Chosen().size(), 1u);
}

TEST(VirtualProgress, TheEntryCountIsReadAgainAfterEveryRacer) {
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({{}, {.section = 40, .progress = 900.0f}, {.section = 41, .progress = 1.0f},
                 {.section = 42, .progress = 2.0f}});
    SetFollowed(w, 7);
    // The first racer's step leaves two main entries.
    w.fakes().BindBody(kNormalize, [&w](PPCContext& ctx, uint8_t*) {
        // Index 2 is no longer below the count when the loop comes round, so entries 2 and 3 are
        // left out. With a count kept from the start they would end at 1 + K1 and 2 + K1.
        w.image().Write<uint32_t>(kRace + ro::kMainCount, 2);
        ctx.r3 = 0;
    });
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    EXPECT_EQ(w.fakes().CallCount(kNormalize), 1u);
    EXPECT_PRED2(Same, w.Float(WindowsImage::Entry(2) + re::kProgress), 1.0f);
    EXPECT_PRED2(Same, w.Float(WindowsImage::Entry(3) + re::kProgress), 2.0f);
}

// The zones' sets, each section once.
struct ZoneSets {
    const char* name;
    uint8_t item_kind;
    uint32_t setup_flag;
    // Sections on which a rival of the zone's kind keeps others from being moved in.
    std::vector<int32_t> occupied;
    // Where a moved racer lands: the first when the followed car's road kind is 1, the second for
    // the other kinds tried.
    int32_t entry_on_kind1, entry_otherwise;
    // Sections from which a racer of the zone's kind is not moved.
    std::vector<int32_t> never_from;
    // A racer on a road of this kind stays, whatever its section.
    uint8_t excluded_road_kind;
};

// Both ends of a range belong to it, so a single section is written {194, 194}, and {187, 188},
// {193, 194}, {251, 253} gives seven sections.
std::vector<int32_t> Sections(std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
    std::vector<int32_t> out;
    for (const auto& [first, last] : ranges)
        for (int32_t s = first; s <= last; ++s) out.push_back(s);
    return out;
}
bool Contains(const std::vector<int32_t>& set, int32_t s) { return std::find(set.begin(), set.end(), s) != set.end(); }

// Both entry sections are in both lists: a racer that has been moved in is not moved again and
// holds the zone from the next tick on. The lists are still not interchangeable. Section 193
// counts as occupied, yet a racer standing there can be moved.
const ZoneSets kX{"ZoneX", 3, kZoneX, Sections({{187, 188}, {193, 194}, {251, 253}}), 252, 194,
                  Sections({{79, 86}, {187, 188}, {191, 192}, {194, 194}, {251, 253}, {256, 257}}), 12};
// The same holds for zone Y with entries 259 and 201, and here section 200 is the one that is
// occupied but can be left.
const ZoneSets kY{"ZoneY", 2, kZoneY, Sections({{200, 203}, {258, 261}}), 259, 201,
                  Sections({{46, 52}, {193, 194}, {197, 198}, {201, 203}, {258, 261}, {263, 265}}), 11};

// RelocateToZone(entry, the followed body position, its road kind word, the
// zone Y and zone X flag words), the words in the scratch page.
constexpr uint32_t kArgs = 0x40000000u;
// Rewrites the kind and both flag words on every call, because a move clears the flag it used. The
// followed position at kArgs is left to the caller, which matters only when both are on the same
// kind of road.
void Relocate(WindowsImage& w, uint32_t entry, uint32_t followed_road_kind, uint32_t flag_y, uint32_t flag_x) {
    w.image().Write<uint32_t>(kArgs + 16, followed_road_kind);
    w.image().Write<uint32_t>(kArgs + 20, flag_y);
    w.image().Write<uint32_t>(kArgs + 24, flag_x);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = entry;
    ctx.r4 = kArgs;
    ctx.r5 = kArgs + 16;
    ctx.r6 = kArgs + 20;
    ctx.r7 = kArgs + 24;
    ctx.lr = 0x82000004u;
    sub_821737F8(ctx, w.base());
}

class ZoneSections : public ::testing::TestWithParam<ZoneSets> {};

TEST_P(ZoneSections, RelocateFromEverySectionButTheZonesOwn) {
    const ZoneSets& z = GetParam();
    // The racers' roads are all of kind 5, so neither value is the racer's own road and the
    // distance check stays out of the way. Kind 1 selects the other entry section.
    for (const uint32_t followed_kind : {1u, 7u}) {
        WindowsImage w(ConstantSet::kScrambled);
        w.BindCallees();
        w.SetCarItem(0, 12);
        w.SetItemKind(12, z.item_kind);
        const uint32_t e = WindowsImage::Entry(0);
        w.image().Write<int32_t>(e + re::kCarEntry, 0);
        // For zone X and followed kind 7, section 100 becomes 194 with slice 0 and the X flag
        // cleared, while section 187 keeps its slice of 33 and its flag.
        for (int32_t s = 0; s < 300; ++s) {
            w.image().Write<int16_t>(e + re::kSection, static_cast<int16_t>(s));
            w.image().Write<int16_t>(e + re::kSlice, 33);
            Relocate(w, e, followed_kind, 1, 1);
            const bool moved = !Contains(z.never_from, s);
            const int32_t entry = followed_kind == 1 ? z.entry_on_kind1 : z.entry_otherwise;
            EXPECT_EQ(w.image().Read<int16_t>(e + re::kSection), moved ? entry : s) << "section " << s;
            EXPECT_EQ(w.image().Read<int16_t>(e + re::kSlice), moved ? 0 : 33) << "section " << s;
            // Kind 3 belongs to zone X, whose flag is at +24, and kind 2 to zone Y at +20. A move
            // may clear its own zone's flag but must leave the other at 1.
            const uint32_t own_flag = z.item_kind == 3 ? kArgs + 24 : kArgs + 20;
            const uint32_t other_flag = z.item_kind == 3 ? kArgs + 20 : kArgs + 24;
            EXPECT_EQ(w.Word(own_flag), moved ? 0u : 1u) << "section " << s;
            EXPECT_EQ(w.Word(other_flag), 1u) << "section " << s;
        }
        EXPECT_EQ(w.fakes().CallCount(kSlicePoint), 0u) << "another road than the followed car's";
    }
}

TEST_P(ZoneSections, NeverRelocateFromTheExcludedRoadKindNorWithoutTheFlag) {
    const ZoneSets& z = GetParam();
    WindowsImage w(ConstantSet::kScrambled);
    w.SetCarItem(0, 12);
    w.SetItemKind(12, z.item_kind);
    const uint32_t e = WindowsImage::Entry(0);
    w.image().Write<int32_t>(e + re::kCarEntry, 0);
    w.image().Write<int16_t>(e + re::kSection, 100);
    w.SetRoadKind(100, z.excluded_road_kind);
    Relocate(w, e, 7, 1, 1);
    EXPECT_EQ(w.image().Read<int16_t>(e + re::kSection), 100);
    w.SetRoadKind(100, 5);
    // Clears the flag of the racer's own zone and leaves the other one open, which must not let it
    // in.
    Relocate(w, e, 7, z.item_kind == 3 ? 1 : 0, z.item_kind == 3 ? 0 : 1);
    EXPECT_EQ(w.image().Read<int16_t>(e + re::kSection), 100) << "the zone's flag word is 0";
    Relocate(w, e, 7, 1, 1);
    // The same racer does move once road kind and flag both allow it, so the two refusals above
    // were not due to some other part of the set-up.
    EXPECT_NE(w.image().Read<int16_t>(e + re::kSection), 100);
}

// A rival of the zone's kind on one of its occupied-test sections keeps the
// zone supplied: nobody moves that tick.
TEST_P(ZoneSections, AnOccupiedZoneRelocatesNobody) {
    const ZoneSets& z = GetParam();
    for (int32_t s = 0; s < 300; ++s) {
        // A new image for each section, since a racer moved in on one pass would occupy the zone
        // on the next.
        WindowsImage w(ConstantSet::kScrambled);
        w.BindCallees();
        w.SetRacers({{}, {.car_entry = 0, .section = 100}, {.car_entry = 1, .section = static_cast<int16_t>(s)}});
        SetFollowed(w, 7);
        w.SetSetupFlags(kZoneX | kZoneY);
        w.SetCarItem(0, 12);
        w.SetCarItem(1, 13);
        w.SetItemKind(12, z.item_kind);
        w.SetItemKind(13, z.item_kind);
        w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
        // Entry 1 comes before the occupant, so it is the one moved when the zone is free; with
        // the followed road of kind 7 it lands on the second entry section.
        const bool moved = !Contains(z.occupied, s);
        EXPECT_EQ(w.image().Read<int16_t>(WindowsImage::Entry(1) + re::kSection), moved ? z.entry_otherwise : 100)
            << "occupant on section " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneSections, ::testing::Values(kX, kY),
                         [](const auto& info) { return std::string(info.param.name); });

// What an occupant must be to count.
struct OccupantCase {
    const char* name;
    uint32_t flags;
    uint8_t kind;
    // The word the occupant's car entry holds; item 13 gets the case's kind whatever this says.
    uint32_t item_word;
    bool counts;
};

class ZoneOccupant : public ::testing::TestWithParam<OccupantCase> {};

TEST_P(ZoneOccupant, CountsOnlyAsARivalOfTheZonesKind) {
    const OccupantCase& c = GetParam();
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    // Section 193 is an occupied-test section of zone X, so whether entry 1 stays on 100 or goes
    // to 194 depends on the occupant's flags and item alone.
    w.SetRacers({{}, {.car_entry = 0, .section = 100}, {.flags = c.flags, .car_entry = 1, .section = 193}});
    SetFollowed(w, 7);
    w.SetSetupFlags(kZoneX);
    w.SetCarItem(0, 12);
    w.SetItemKind(12, 3);
    w.SetCarItem(1, c.item_word);
    w.SetItemKind(13, c.kind);
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    EXPECT_EQ(w.image().Read<int16_t>(WindowsImage::Entry(1) + re::kSection), c.counts ? 100 : 194);
}

// Holding a vehicle does not stop a rival from counting. Being followed, chosen first or excluded
// by either flag does, as does having no item or the other zone's kind.
INSTANTIATE_TEST_SUITE_P(
    Occupants, ZoneOccupant,
    ::testing::Values(OccupantCase{"ARival", 0, 3, 13, true},
                      OccupantCase{"ARivalHoldingAVehicle", re::kHasVehicle, 3, 13, true},
                      OccupantCase{"ItsItemNamedByTheLowHalf", 0, 3, 0x7FFF000Du, true},
                      OccupantCase{"TheOtherZonesKind", 0, 2, 13, false},
                      OccupantCase{"NoItem", 0, 3, 0xFFFFFFFFu, false},
                      OccupantCase{"TheFollowedRacer", re::kFollowed, 3, 13, false},
                      OccupantCase{"ChosenFirst", re::kChosenFirst, 3, 13, false},
                      OccupantCase{"Excluded20", re::kExcludedA, 3, 13, false},
                      OccupantCase{"Excluded80", re::kExcludedB, 3, 13, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoneFlags, WithBothSetUpBitsClearNobodyMovesButAllAdvance) {
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({{}, {.car_entry = 0, .section = 100, .progress = 0.5f}, {.car_entry = 1, .section = 120}});
    SetFollowed(w, 7);
    // All the other setup bits are set, so none of them may open a zone.
    w.SetSetupFlags(~(kZoneX | kZoneY));
    w.SetCarItem(0, 12);
    w.SetCarItem(1, 13);
    w.SetItemKind(12, 3);
    w.SetItemKind(13, 2);
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    EXPECT_EQ(w.image().Read<int16_t>(WindowsImage::Entry(1) + re::kSection), 100);
    EXPECT_EQ(w.image().Read<int16_t>(WindowsImage::Entry(2) + re::kSection), 120);
    EXPECT_PRED2(Same, w.Float(WindowsImage::Entry(1) + re::kProgress), 0.5f + w.K(kK1));
}

// Entries 1 and 2 share car entry 0 and so both want zone X. The first takes it, which uses up the
// flag, and the second stays on 120; entry 3 still gets zone Y. With followed kind 1 the landing
// sections are 252 and 259.
TEST(ZoneFlags, OneRacerMovesPerZoneAndTick) {
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({{}, {.car_entry = 0, .section = 100}, {.car_entry = 0, .section = 120}, {.car_entry = 1, .section = 130}});
    SetFollowed(w, 1);
    w.SetSetupFlags(kZoneX | kZoneY);
    w.SetCarItem(0, 12);
    w.SetCarItem(1, 13);
    w.SetItemKind(12, 3);
    w.SetItemKind(13, 2);
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    EXPECT_EQ(w.image().Read<int16_t>(WindowsImage::Entry(1) + re::kSection), 252);
    EXPECT_EQ(w.image().Read<int16_t>(WindowsImage::Entry(2) + re::kSection), 120);
    EXPECT_EQ(w.image().Read<int16_t>(WindowsImage::Entry(3) + re::kSection), 259);
}

// On the followed car's road a racer moves only when at least KZ away,
// squared and horizontally, the square taken with one fused step.
struct Offset {
    float dx, dz;
};
// Searches for an offset where the two ways of adding the squares differ in their bits. The fused
// form rounds dx * dx and then the final sum; the plain one also rounds dz * dz. If a compiler
// fused the plain sum as well, the two would agree everywhere and the search would report a
// failure.
Offset OffsetWhereFusingDiffers() {
    for (float dx = 61.0f; dx < 80.0f; dx += 0.0137f)
        for (float dz = 37.0f; dz < 38.0f; dz += 0.0291f) {
            const float fused = std::fmaf(dz, dz, dx * dx);
            const float plain = dx * dx + dz * dz;
            if (!Same(fused, plain)) return {dx, dz};
        }
    ADD_FAILURE() << "no offset found";
    return {};
}

TEST(ZoneDistance, TheFusedSquaredDistanceDecides) {
    const Offset o = OffsetWhereFusingDiffers();
    const float fused = std::fmaf(o.dz, o.dz, o.dx * o.dx);
    const float plain = o.dx * o.dx + o.dz * o.dz;
    // KZ the larger of the two: the fused distance moves the racer exactly
    // when it is the larger.
    const float kz = std::max(fused, plain);
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    // Overwrites the constant in the image, so it has to follow the constructor, which writes the
    // whole set.
    w.image().Write<uint32_t>(kKZ, std::bit_cast<uint32_t>(kz));
    w.SetSlicePoint(o.dx, o.dz);
    w.SetCarItem(0, 12);
    w.SetItemKind(12, 3);
    const uint32_t e = WindowsImage::Entry(0);
    w.image().Write<int32_t>(e + re::kCarEntry, 0);
    w.image().Write<int16_t>(e + re::kSection, 100);
    w.image().Write<int16_t>(e + re::kSlice, 17);
    Relocate(w, e, 5, 1, 1);
    // If the fused value is the larger, it equals KZ and the racer moves. If the plain one is, the
    // fused value falls short and the racer stays, while an unfused calculation would have hit KZ
    // and moved it.
    EXPECT_EQ(w.image().Read<int16_t>(e + re::kSection), fused >= kz ? 194 : 100)
        << "fused " << fused << " plain " << plain;
    const auto points = w.fakes().CallsTo(kSlicePoint);
    ASSERT_EQ(points.size(), 1u);
    // The slice point is asked with 0 in r4, the racer's section in r5 and its slice in r6; r3 is
    // where the fake writes the point.
    EXPECT_EQ(static_cast<uint32_t>(points[0].at_entry.r4), 0u);
    EXPECT_EQ(static_cast<int32_t>(points[0].at_entry.r5), 100);
    EXPECT_EQ(static_cast<int32_t>(points[0].at_entry.r6), 17);
}

struct DistanceCase {
    const char* name;
    // The racer's slice point, which the fake hands out, followed by the followed car's place.
    float x, z;
    float followed_x, followed_z;
    bool moved;
};

class ZoneDistances : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(ZoneDistances, OnTheSameRoadOnlyOutOfSight) {
    const DistanceCase& c = GetParam();
    WindowsImage w(ConstantSet::kPlausible);  // KZ 10000: 100 away
    w.BindCallees();
    w.SetSlicePoint(c.x, c.z);
    w.SetCarItem(0, 12);
    w.SetItemKind(12, 2);
    const uint32_t e = WindowsImage::Entry(0);
    w.image().Write<int32_t>(e + re::kCarEntry, 0);
    w.image().Write<int16_t>(e + re::kSection, 100);
    w.image().Write<uint32_t>(kArgs + 0, std::bit_cast<uint32_t>(c.followed_x));
    // Every case puts the followed car 5000 up while the slice point is at height 0. Counting
    // height would add 25000000 to the square and move even the racers that must stay.
    w.image().Write<uint32_t>(kArgs + 4, std::bit_cast<uint32_t>(5000.0f));
    w.image().Write<uint32_t>(kArgs + 8, std::bit_cast<uint32_t>(c.followed_z));
    Relocate(w, e, 5, 1, 1);
    EXPECT_EQ(w.image().Read<int16_t>(e + re::kSection), c.moved ? 201 : 100);
}

// 60 and 80 give exactly 10000, and reaching KZ is enough to move; 79.99 gives about 9998.4 and
// stays. A car at 100 and a point at 160 leave the same 60. A NaN distance is not below KZ, so it
// moves the racer.
INSTANTIATE_TEST_SUITE_P(
    Distances, ZoneDistances,
    ::testing::Values(DistanceCase{"ExactlyKZAwayMoves", 60.0f, 80.0f, 0.0f, 0.0f, true},
                      DistanceCase{"JustInsideStays", 60.0f, 79.99f, 0.0f, 0.0f, false},
                      DistanceCase{"HeightIsNotCounted", 10.0f, 10.0f, 0.0f, 0.0f, false},
                      DistanceCase{"FromTheFollowedCarsPlace", 160.0f, 80.0f, 100.0f, 0.0f, true},
                      DistanceCase{"BehindIsFarToo", -300.0f, 0.0f, 0.0f, 0.0f, true},
                      DistanceCase{"NotANumberAwayMoves", std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f,
                                   0.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The data-table item index: the low half of the car entry's word +3912,
// signed; an index past the table's 400 items is taken as none, with a line.
struct ItemCase {
    const char* name;
    uint32_t word;
    uint32_t item;  // the item whose kind is set
    bool moved;
    bool line;
};

class ZoneItems : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ZoneItems, NameTheRivalsKind) {
    const ItemCase& c = GetParam();
    test_support::LogFileCapture log;
    // The line is given once a function and race, so it has to be rearmed or an earlier test could
    // have used it up.
    racers_refusal::Rearm();
    WindowsImage w(ConstantSet::kScrambled);
    w.SetCarItem(0, c.word);
    w.SetItemKind(c.item, 3);
    const uint32_t e = WindowsImage::Entry(0);
    w.image().Write<int32_t>(e + re::kCarEntry, 0);
    w.image().Write<int16_t>(e + re::kSection, 100);
    Relocate(w, e, 7, 1, 1);
    // The second call shows that the line is not repeated. A racer the first call moved is on 194
    // by now and stays there.
    Relocate(w, e + 0, 7, 1, 1);
    EXPECT_EQ(w.image().Read<int16_t>(e + re::kSection), c.moved ? 194 : 100);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "VirtualRacers::RelocateToZone: the racer entry at 0x51000004"),
              c.line ? 1u : 0u)
        << log.Text();
}

// Item 399 is the last accepted and 400 the first refused; 400 is even given the zone's kind, so
// reading it would move the racer. 0x8005 is -32763 as a signed halfword, which means no item and
// gives no line.
INSTANTIATE_TEST_SUITE_P(
    Items, ZoneItems,
    ::testing::Values(ItemCase{"TheLastItem", 399, 399, true, false},
                      ItemCase{"TheFirstItem", 0, 0, true, false},
                      ItemCase{"TheHighHalfIsIgnored", 0x12340005u, 5, true, false},
                      ItemCase{"PastTheTable", 400, 400, false, true},
                      ItemCase{"FarPastTheTable", 0x7FFF, 0, false, true},
                      ItemCase{"NegativeLowHalf", 0x00008005u, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Update takes an item index past the table's 400 items as none too: in the
// zones' occupied walk (the low half) the entry is no occupant, and in the
// step (the whole word) the racer's kind is -1; one line a function and race.
TEST(UpdateItems, AnOccupantPastTheTableIsNone) {
    test_support::LogFileCapture log;
    racers_refusal::Rearm();
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({{}, {.car_entry = 0, .section = 100}, {.car_entry = 1, .section = 193}});
    SetFollowed(w, 7);
    w.SetSetupFlags(kZoneX);
    w.SetCarItem(0, 12);
    w.SetItemKind(12, 3);
    w.SetCarItem(1, 400);
    w.SetItemKind(400, 3);  // a zone X rival, were item 400 read
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    // On the second tick entry 1 stands on 194 and occupies the zone itself, so it stays. The bad
    // item is met again, but the counts of one below must hold.
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    EXPECT_EQ(w.image().Read<int16_t>(WindowsImage::Entry(1) + re::kSection), 194) << "the zone is not occupied";
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "VirtualRacers::Update: the racer entry at 0x5100003C"), 1u) << text;
    // Both functions meet the same bad entry, number 2 at 0x51000004 + 56, and each gives a line
    // of its own.
    EXPECT_EQ(test_support::Occurrences(text, "VirtualRacers::RelocateToZone: the racer entry at 0x5100003C"), 1u)
        << text;
}

struct StepItemCase {
    const char* name;
    uint32_t word;
    int16_t kind;  // r5 of the step
    bool line;
};

class StepItems : public ::testing::TestWithParam<StepItemCase> {};

TEST_P(StepItems, GiveTheStepTheRacersKind) {
    const StepItemCase& c = GetParam();
    test_support::LogFileCapture log;
    racers_refusal::Rearm();
    WindowsImage w(ConstantSet::kScrambled);
    w.BindCallees();
    w.SetRacers({{}, {.car_entry = 2, .section = 40, .progress = 900.0f}});
    SetFollowed(w, 7);
    w.SetCarItem(2, c.word);
    // Each of these kinds would expose a different mistake: 9 in r5 means that 0x0001000D was cut
    // to its low half, and 6 that the limit let item 400 through.
    w.SetItemKind(13, 9);
    w.SetItemKind(399, 8);
    w.SetItemKind(400, 6);
    w.Run(sub_82173E28, kRace, WindowsImage::Entry(0));
    const auto steps = w.fakes().CallsTo(kNormalize);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(static_cast<int16_t>(steps[0].at_entry.r5), c.kind);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "VirtualRacers::Update: the racer entry at 0x51000020"),
              c.line ? 1u : 0u)
        << log.Text();
}

// 0x0001000D is 65549 as a whole word, past the table, although its low half is 13. The zone
// checks go by the low half, so the two must not share one way of reading the index.
INSTANTIATE_TEST_SUITE_P(
    Items, StepItems,
    ::testing::Values(StepItemCase{"TheLastItem", 399, 8, false},
                      StepItemCase{"PastTheTable", 400, -1, true},
                      StepItemCase{"AHighHalfPutsTheWholeWordPastTheTable", 0x0001000Du, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The registers a caller keeps: r25 to r31, f30, f31, r1 and the link
// register come back as they went in, after a same-road distance check has
// written the slice point into the callee's frame.
struct Kept {
    // Element k belongs to register r25 + k.
    uint64_t gpr[7];
    double f30, f31;
};
// Each register gets a value of its own, with the upper half filled too, so a swapped restore or
// one of only 32 bits shows up.
constexpr Kept kKept{{0x2525252500000025ull, 0x2626262600000026ull, 0x2727272700000027ull, 0x2828282800000028ull,
                      0x2929292900000029ull, 0x303030300000030ull, 0x3131313100000031ull},
                     1234.5,
                     -77.25};

PPCContext KeptContext() {
    PPCContext ctx = test_support::MakeContext();
    for (int k = 0; k < 7; ++k) ctx.gpr(25 + k) = kKept.gpr[k];
    ctx.f30 = kKept.f30;
    ctx.f31 = kKept.f31;
    ctx.lr = 0x82000004u;
    return ctx;
}

// Takes the stack pointer as it was before the call, since MakeContext chooses it. The floats are
// compared by their bits.
void ExpectKept(PPCContext& ctx, uint64_t r1) {
    for (int k = 0; k < 7; ++k) EXPECT_EQ(ctx.gpr(25 + k), kKept.gpr[k]) << "r" << 25 + k;
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f30), std::bit_cast<uint64_t>(kKept.f30)) << "f30";
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f31), std::bit_cast<uint64_t>(kKept.f31)) << "f31";
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(U32(ctx.lr), 0x82000004u);
}

// A same-road zone X rival near the followed car (stays), a same-road zone Y
// rival near it (stays) and a racer stepping at the followed car's own pace.
void SameRoadRace(WindowsImage& w) {
    w.BindCallees();
    // Progress 900 makes both racers step, and their cars lead to kinds 3 and 2, one for each
    // zone, so one racer's check does not use up the other's flag.
    w.SetRacers({{},
                 {.car_entry = 0, .section = 100, .progress = 900.0f},
                 {.car_entry = 1, .section = 120, .progress = 900.0f}});
    SetFollowed(w, 5, re::kFromCarEntry);  // the racers' road kind
    w.SetBodyPosition(0, 1000.0f, 3.0f, -400.0f);
    w.SetSlicePoint(1010.0f, -410.0f);  // 200 squared away, KZ 10000 (plausible)
    w.SetSpeed(0, 30.0f);
    // Four active racers, the kFromCarEntry flag, a moving car and the default compatible answer
    // together select the own pace.
    w.image().Write<uint32_t>(kRace + ro::kActiveMain, 4);
    w.SetSetupFlags(kZoneX | kZoneY);
    w.SetCarItem(0, 12);
    w.SetCarItem(1, 13);
    w.SetItemKind(12, 3);
    w.SetItemKind(13, 2);
}

TEST(CalleeSaved, RelocateToZoneKeepsTheCallersRegisters) {
    WindowsImage w(ConstantSet::kPlausible);
    SameRoadRace(w);
    w.image().Write<uint32_t>(kArgs + 0, std::bit_cast<uint32_t>(1000.0f));
    w.image().Write<uint32_t>(kArgs + 8, std::bit_cast<uint32_t>(-400.0f));
    w.image().Write<uint32_t>(kArgs + 16, 5);
    w.image().Write<uint32_t>(kArgs + 20, 1);
    w.image().Write<uint32_t>(kArgs + 24, 1);
    PPCContext ctx = KeptContext();
    const uint64_t r1 = ctx.r1;
    ctx.r3 = WindowsImage::Entry(1);
    ctx.r4 = kArgs;
    ctx.r5 = kArgs + 16;
    ctx.r6 = kArgs + 20;
    ctx.r7 = kArgs + 24;
    sub_821737F8(ctx, w.base());
    // Confirms that the call went through the distance check, the path that writes into the frame;
    // without it the register checks would prove little.
    ASSERT_EQ(w.fakes().CallCount(kSlicePoint), 1u);
    ExpectKept(ctx, r1);
}

TEST(CalleeSaved, UpdateKeepsTheCallersRegistersAndItsOwnAcrossTheDistanceCheck) {
    WindowsImage w(ConstantSet::kPlausible);
    SameRoadRace(w);
    PPCContext ctx = KeptContext();
    const uint64_t r1 = ctx.r1;
    ctx.r3 = kRace;
    ctx.r4 = WindowsImage::Entry(0);
    sub_82173E28(ctx, w.base());
    ExpectKept(ctx, r1);
    EXPECT_EQ(w.fakes().CallCount(kSlicePoint), 2u) << "both rivals are checked on the followed car's road";
    // Both stay near the followed car: the second's check measured from its
    // body position, not from a word of the first's slice point.
    EXPECT_EQ(w.image().Read<int16_t>(WindowsImage::Entry(1) + re::kSection), 100);
    EXPECT_EQ(w.image().Read<int16_t>(WindowsImage::Entry(2) + re::kSection), 120);
    // Four main racers and compatible roads: both step at the car's own pace
    // and the far racers are never asked.
    EXPECT_EQ(w.fakes().CallCount(kFarRacers), 0u);
    // The own-pace formula of ExpectedPace. Below, the sum is again formed before the pace is
    // taken off, to match bit for bit.
    const float pace = w.Float(kRoute + 8) / (30.0f * w.K(kKD));
    for (const uint32_t i : {1u, 2u})
        EXPECT_PRED2(Same, w.Float(WindowsImage::Entry(i) + re::kProgress), 900.0f + w.K(kK1) - pace) << "entry " << i;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace windows_test
