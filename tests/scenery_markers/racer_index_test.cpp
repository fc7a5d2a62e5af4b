// SceneryMarker::RacerIndex and its walk of a profile's dependencies: the
// rules case by case, the section-kind table over every pair of kinds 0 to
// 15 against the second transcription, the calls it makes, hostile profile
// data and route positions, records at the top of the guest window, and a
// seeded sweep of worlds against the host model.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "marker_world.h"
#include "records/scenery_markers.h"
#include "support/marker_kinds_second.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::marker_world;
namespace sm = ::scenery_markers;
namespace second = ::test_support::marker_kinds_second;

constexpr int32_t kV = 5;      // the racer's profile
constexpr int32_t kDep = 9;    // the profile it depends on
constexpr int32_t kDep2 = 11;  // and the one that depends on

// A world of 12 segments, segment s of kind `kinds[s]` (8 points each).
std::vector<Segment> Segments(std::vector<uint8_t> kinds) {
    std::vector<Segment> segments;
    for (const uint8_t kind : kinds) segments.push_back({.kind = kind});
    return segments;
}

struct EdgeCase {
    std::string name;
    Racer racer;
    int32_t profile = kV;  // car entry 0's profile word
    Profile main;
    Profile dep;   // profile kDep
    Profile dep2;  // profile kDep2
    int32_t k = 1;
    uint8_t kind = 1;  // the kind of the racer's segment
    int32_t want = 0;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

const std::vector<EdgeCase>& EdgeCases() {
    static const std::vector<EdgeCase> cases = {
        {"Flag0x10OnAKindThatDoesNotGoWithTheReferenceGives1", {.flags = 0x10, .segment = 7}, kV, {}, {}, {}, 2, 9, 1},
        {"Flag0x10WinsOverTheProfile", {.flags = 0x11}, kV, {.counters = {0, 0, 0}}, {}, {}, 1, 1, 1},
        {"NoProfileGives1WhateverTheKinds", {}, -1, {}, {}, {}, 2, 9, 1},
        {"CountersAllZeroGive2", {}, kV, {.counters = {0, 0, 0}}, {}, {}, 1, 1, 2},
        {"CountersAllZeroOnAForeignKindGiveNone", {}, kV, {.counters = {0, 0, 0}}, {}, {}, 1, 2, -1},
        {"ASecondCounterOf0Gives3", {}, kV, {.counters = {1, 0, 0}}, {}, {}, 1, 1, 3},
        {"ASecondCounterAbove0Gives4", {}, kV, {.counters = {0, 1, 0}}, {}, {}, 1, 1, 4},
        {"AType3ProfileWhoseDependencyHasSecondCounter0Gives3",
         {},
         kV,
         {.type = 3, .depends_on = kDep, .counters = {0, 1, 0}},
         {.counters = {5, 0, 5}},
         {},
         1,
         1,
         3},
        {"AType3ProfileWithoutADependencyGives4",
         {},
         kV,
         {.type = 3, .depends_on = -1, .counters = {0, 1, 0}},
         {},
         {},
         1,
         1,
         4},
        {"AType3ChainFollowedToItsEndGives4",
         {},
         kV,
         {.type = 3, .depends_on = kDep, .counters = {0, 1, 0}},
         {.depends_on = kDep2, .counters = {0, 2, 0}},
         {.depends_on = -1, .counters = {0, 3, 0}},
         1,
         1,
         4},
        {"AType3ChainFollowedToASecondCounterOf0Gives3",
         {},
         kV,
         {.type = 3, .depends_on = kDep, .counters = {0, 1, 0}},
         {.depends_on = kDep2, .counters = {0, 2, 0}},
         {.depends_on = -1, .counters = {7, 0, 0}},
         1,
         1,
         3},
        {"AnotherTypeIgnoresItsDependency",
         {},
         kV,
         {.type = 2, .depends_on = kDep, .counters = {0, 1, 0}},
         {.counters = {5, 0, 5}},
         {},
         1,
         1,
         4},
        {"CountersAddingToANegativeHalfWordGive2", {}, kV, {.counters = {0x7FFF, 1, 0}}, {}, {}, 1, 1, 2},
        {"CountersWrappingToZeroGive2OverTheChain",
         {},
         kV,
         {.type = 3, .depends_on = kDep, .counters = {0xFFFF, 1, 0}},
         {.counters = {5, 0, 5}},
         {},
         1,
         1,
         2},
        {"CountersAddingTo0x7FFFStayPositive", {}, kV, {.counters = {0x7FFE, 1, 0}}, {}, {}, 1, 1, 4},
        {"ReferenceKind5TakesAKind1Section", {}, kV, {.counters = {1, 0, 0}}, {}, {}, 5, 1, 3},
        {"ReferenceKind5TakesAKind4Section", {}, kV, {.counters = {1, 0, 0}}, {}, {}, 5, 4, 3},
        {"ReferenceKind5TakesAKind5Section", {}, kV, {.counters = {1, 0, 0}}, {}, {}, 5, 5, 3},
        {"ReferenceKind5RefusesAKind2Section", {}, kV, {.counters = {1, 0, 0}}, {}, {}, 5, 2, -1},
        {"ReferenceKind0TakesOnlyKind0", {}, kV, {.counters = {1, 0, 0}}, {}, {}, 0, 0, 3},
        {"ReferenceKind0RefusesKind5", {}, kV, {.counters = {1, 0, 0}}, {}, {}, 0, 5, -1},
        {"SegmentMinus1GivesNoneEvenWithFlag0x10", {.flags = 0x10, .segment = -1}, kV, {}, {}, {}, 1, 1, -1},
        {"PointMinus1GivesNone", {.point = -1}, -1, {}, {}, {}, 1, 1, -1},
        {"NoReferenceRacerKeepsOnlyIndex1", {}, -1, {}, {}, {}, -1, 0, 1},
        {"NoReferenceRacerDropsAProfileMarker", {}, kV, {.counters = {1, 0, 0}}, {}, {}, -1, 0, -1},
    };
    return cases;
}

class RacerIndexEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(RacerIndexEdges, GivesTheIndexOfItsRules) {
    const EdgeCase& c = GetParam();
    MarkerWorld w;
    std::vector<uint8_t> kinds(12, 0);
    const int16_t segment = c.racer.segment < 0 ? 0 : c.racer.segment;
    kinds[segment] = c.kind;
    w.WriteRoute(Segments(kinds));
    w.WriteCarProfile(0, c.profile);
    w.WriteProfile(kV, c.main);
    w.WriteProfile(kDep, c.dep);
    w.WriteProfile(kDep2, c.dep2);
    const uint32_t entry = w.WriteRacer(0, c.racer);
    EXPECT_EQ(host::RacerIndex(w.image, entry, c.k), c.want);
    EXPECT_EQ(w.RacerIndex(entry, c.k), c.want);
}

INSTANTIATE_TEST_SUITE_P(Rules, RacerIndexEdges, ::testing::ValuesIn(EdgeCases()),
                         [](const auto& info) { return info.param.name; });

// Every reference kind k and section kind u from 0 to 15, for a racer of
// index 3 (kept only where u goes with k) and two of index 1, one without a
// profile and one flagged 0x10 on a profile of index 3 (both always kept).
TEST(RacerIndexKinds, TheKindTableAgreesWithTheSecondTranscription) {
    MarkerWorld w;
    std::vector<uint8_t> kinds;
    for (int u = 0; u < second::kKinds; ++u) kinds.push_back(static_cast<uint8_t>(u));
    w.WriteRoute(Segments(kinds));
    w.WriteCarProfile(0, kV);
    w.WriteCarProfile(1, -1);
    w.WriteProfile(kV, {.counters = {1, 0, 0}});
    for (int k = 0; k < second::kKinds; ++k) {
        for (int u = 0; u < second::kKinds; ++u) {
            const uint32_t profiled = w.WriteRacer(0, {.segment = static_cast<int16_t>(u), .car_entry = 0});
            const uint32_t plain = w.WriteRacer(1, {.segment = static_cast<int16_t>(u), .car_entry = 1});
            EXPECT_EQ(w.RacerIndex(profiled, k), second::kAccepts[k][u] ? 3 : -1) << "k " << k << " u " << u;
            EXPECT_EQ(w.RacerIndex(plain, k), 1) << "k " << k << " u " << u;
            const uint32_t flagged = w.WriteRacer(2, {.flags = 0x10, .segment = static_cast<int16_t>(u)});
            EXPECT_EQ(w.RacerIndex(flagged, k), 1) << "k " << k << " u " << u;
        }
    }
}

// Kinds past the table's rows accept only themselves; -1 (no reference
// racer) and a word above 255 accept no section kind at all.
TEST(RacerIndexKinds, KindsPastTheTableAcceptOnlyThemselves) {
    MarkerWorld w;
    std::vector<uint8_t> kinds;
    for (int u = 0; u < 256; ++u) kinds.push_back(static_cast<uint8_t>(u));
    w.WriteRoute(Segments(kinds));
    w.WriteCarProfile(0, kV);
    w.WriteProfile(kV, {.counters = {1, 0, 0}});
    for (const int32_t k : {15, 16, 99, 200, 255, 256, 0x10D, -1, -255}) {
        for (int u = 0; u < 256; ++u) {
            const uint32_t entry = w.WriteRacer(0, {.segment = static_cast<int16_t>(u)});
            EXPECT_EQ(w.RacerIndex(entry, k), host::KindGoesWith(k, u) ? 3 : -1) << "k " << k << " u " << u;
        }
    }
}

// The calls: SaveData::Of(0) and the profile's record, then the walk for a
// type-3 profile, each from its own return address; a flagged racer or one
// without a profile makes none.
TEST(RacerIndexCalls, AskTheSaveRecordAndTheProfileFromTheirOwnSites) {
    MarkerWorld w;
    w.WriteRoute(Segments({1}));
    w.WriteCarProfile(3, kV);
    w.WriteProfile(kV, {.type = 3, .depends_on = kDep, .counters = {0, 1, 0}});
    w.WriteProfile(kDep, {.counters = {0, 0, 1}});
    const uint32_t entry = w.WriteRacer(0, {.car_entry = 3});
    ASSERT_EQ(w.RacerIndex(entry, 1), 3);

    const auto saves = w.fakes.CallsTo(sm::fn::kSaveDataOf);
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(saves[0].at_entry.r3), 0u);
    EXPECT_EQ(static_cast<uint32_t>(saves[0].at_entry.lr), sm::sites::kRacerSave);
    EXPECT_EQ(static_cast<uint32_t>(saves[1].at_entry.r3), 0u);
    EXPECT_EQ(static_cast<uint32_t>(saves[1].at_entry.lr), sm::sites::kChainSave);
    const auto items = w.fakes.CallsTo(sm::fn::kRecordsItem);
    ASSERT_EQ(items.size(), 1u);  // the dependency's counter +2 is 0: its record is not needed
    EXPECT_EQ(static_cast<uint32_t>(items[0].at_entry.r4), static_cast<uint32_t>(kV));
    EXPECT_EQ(static_cast<uint32_t>(items[0].at_entry.lr), sm::sites::kRacerItem);
    const auto chains = w.fakes.CallsTo(sm::fn::kChainIndex);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(chains[0].at_entry.r3), w.ProfileRecord(kV));
    EXPECT_EQ(static_cast<uint32_t>(chains[0].at_entry.lr), sm::sites::kRacerChain);

    // A flagged racer and one without a profile ask for nothing.
    MarkerWorld quiet;
    quiet.WriteRoute(Segments({1}));
    quiet.WriteCarProfile(0, kV);
    quiet.WriteCarProfile(1, -1);
    quiet.WriteProfile(kV, {.counters = {0, 1, 0}});
    ASSERT_EQ(quiet.RacerIndex(quiet.WriteRacer(0, {.flags = 0x10}), 1), 1);
    ASSERT_EQ(quiet.RacerIndex(quiet.WriteRacer(1, {.car_entry = 1}), 1), 1);
    EXPECT_EQ(quiet.fakes.CallCount(sm::fn::kSaveDataOf), 0u);
    EXPECT_EQ(quiet.fakes.CallCount(sm::fn::kRecordsItem), 0u);
    EXPECT_EQ(quiet.fakes.CallCount(sm::fn::kChainIndex), 0u);
}

// The walk's step into a dependency: SaveData::Of(0) for its counters and
// its record, from the walk's own sites.
TEST(RacerIndexCalls, TheWalkAsksEachDependencyFromItsOwnSites) {
    MarkerWorld w;
    w.WriteProfile(kV, {.type = 3, .depends_on = kDep});
    w.WriteProfile(kDep, {.depends_on = kDep2, .counters = {0, 4, 0}});
    w.WriteProfile(kDep2, {.depends_on = -1, .counters = {0, 4, 0}});
    EXPECT_EQ(w.ChainIndex(w.ProfileRecord(kV)), -1);
    const auto items = w.fakes.CallsTo(sm::fn::kRecordsItem);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(items[0].at_entry.r4), static_cast<uint32_t>(kDep));
    EXPECT_EQ(static_cast<uint32_t>(items[1].at_entry.r4), static_cast<uint32_t>(kDep2));
    for (const auto& call : items) EXPECT_EQ(static_cast<uint32_t>(call.at_entry.lr), sm::sites::kChainItem);
    EXPECT_EQ(w.fakes.CallCount(sm::fn::kSaveDataOf), 2u);
}

// ---------------------------------------------------------------------------
// Hostile profile data.

// A chain of `length` dependencies kV -> 100 -> 101 -> ..., the last one's
// counter +2 0 (so the whole chain answers 3 when followed to its end).
void WriteChain(MarkerWorld& w, int32_t length) {
    w.WriteCarProfile(0, kV);
    w.WriteProfile(kV, {.type = 3, .depends_on = 100, .counters = {0, 1, 0}});
    for (int32_t i = 0; i < length; ++i) {
        const bool last = i == length - 1;
        w.WriteProfile(100 + i, {.depends_on = static_cast<int16_t>(last ? -1 : 101 + i),
                                 .counters = {0, static_cast<uint16_t>(last ? 0 : 1), 0}});
    }
}

TEST(RacerIndexHostile, AChainOf64DependenciesIsFollowedToItsEnd) {
    MarkerWorld w;
    w.WriteRoute(Segments({1}));
    WriteChain(w, host::kMostChainSteps);
    const uint32_t entry = w.WriteRacer(0, {});
    EXPECT_EQ(host::RacerIndex(w.image, entry, 1), 3);
    EXPECT_EQ(w.RacerIndex(entry, 1), 3);
}

TEST(RacerIndexHostile, AChainLongerThan64DependenciesEndsAsAtItsEnd) {
    MarkerWorld w;
    w.WriteRoute(Segments({1}));
    WriteChain(w, host::kMostChainSteps + 1);
    const uint32_t entry = w.WriteRacer(0, {});
    EXPECT_EQ(w.RacerIndex(entry, 1), 4);
    EXPECT_EQ(host::RacerIndex(w.image, entry, 1), 4);
    // The racer's own record and the first 64 dependencies'; the 65th is
    // never read.
    EXPECT_EQ(w.fakes.CallCount(sm::fn::kRecordsItem), 1u + 64u);
    EXPECT_EQ(w.fakes.CallCount(sm::fn::kSaveDataOf), 1u + 64u);
}

// A chain that comes back to itself: through a second profile, or at once.
TEST(RacerIndexHostile, ALoopingChainEndsWithinItsBound) {
    for (const int32_t back : {kDep, kV}) {
        MarkerWorld w;
        w.WriteRoute(Segments({1}));
        w.WriteCarProfile(0, kV);
        w.WriteProfile(kV, {.type = 3, .depends_on = static_cast<int16_t>(back), .counters = {0, 1, 0}});
        w.WriteProfile(kDep, {.type = 3, .depends_on = kV, .counters = {0, 2, 0}});
        const uint32_t entry = w.WriteRacer(0, {});
        EXPECT_EQ(host::RacerIndex(w.image, entry, 1), 4) << back;
        EXPECT_EQ(w.RacerIndex(entry, 1), 4) << back;
        EXPECT_EQ(w.fakes.CallCount(sm::fn::kSaveDataOf), 1u + 64u) << back;
        EXPECT_EQ(w.fakes.CallCount(sm::fn::kRecordsItem), 1u + 64u) << back;
    }
}

// A racer's profile index outside the tables names no profile: index 1, and
// neither a record nor a counter is read for it.
TEST(RacerIndexHostile, AProfileIndexOutsideTheTablesCountsAsNone) {
    for (const int32_t v : {-2, -0x8000, 0x7FFF, host::kProfiles, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u)}) {
        MarkerWorld w;
        w.WriteRoute(Segments({1, 2}));
        w.WriteCarProfile(0, v);
        if (v >= 0 && v <= 0x7FFF) w.WriteProfile(v, {.counters = {1, 0, 0}});  // where an unchecked read looks
        const uint32_t on_kind = w.WriteRacer(0, {.segment = 0});
        const uint32_t off_kind = w.WriteRacer(1, {.segment = 1});
        EXPECT_EQ(host::RacerIndex(w.image, on_kind, 1), 1) << v;
        EXPECT_EQ(w.RacerIndex(on_kind, 1), 1) << v;
        EXPECT_EQ(w.RacerIndex(off_kind, 1), 1) << v;
        EXPECT_EQ(w.fakes.CallCount(sm::fn::kSaveDataOf), 0u) << v;
        EXPECT_EQ(w.fakes.CallCount(sm::fn::kRecordsItem), 0u) << v;
    }
}

// A dependency index outside the tables ends the chain: the racer keeps 4.
TEST(RacerIndexHostile, ADependencyIndexOutsideTheTablesEndsTheChain) {
    for (const int16_t d : {int16_t{-2}, int16_t{-0x8000}, int16_t{0x7FFF}, static_cast<int16_t>(host::kProfiles)}) {
        MarkerWorld w;
        w.WriteRoute(Segments({1}));
        w.WriteCarProfile(0, kV);
        w.WriteProfile(kV, {.type = 3, .depends_on = d, .counters = {0, 1, 0}});
        if (d >= 0) w.WriteProfile(d, {.counters = {1, 0, 0}});  // would give 3 if it were read
        const uint32_t entry = w.WriteRacer(0, {});
        EXPECT_EQ(host::RacerIndex(w.image, entry, 1), 4) << d;
        EXPECT_EQ(w.RacerIndex(entry, 1), 4) << d;
        EXPECT_EQ(w.fakes.CallCount(sm::fn::kSaveDataOf), 1u) << d;
        EXPECT_EQ(w.fakes.CallCount(sm::fn::kRecordsItem), 1u) << d;
    }
}

// A route position past the route: no marker, whatever the racer's index.
TEST(RacerIndexHostile, APositionPastTheRouteGivesNoMarker) {
    struct Case {
        int16_t segment, point;
        uint32_t flags;
    };
    for (const Case c : {Case{3, 0, 0x01}, Case{3, 0, 0x10}, Case{0x7FFF, 0, 0x10}, Case{2, 8, 0x01}, Case{2, 8, 0x10},
                         Case{2, 0x7FFF, 0x01}}) {
        MarkerWorld w;
        w.WriteRoute(Segments({1, 1, 1}));  // three segments of 8 points
        w.WriteCarProfile(0, -1);
        const uint32_t entry = w.WriteRacer(0, {.flags = c.flags, .segment = c.segment, .point = c.point});
        EXPECT_EQ(host::RacerIndex(w.image, entry, 1), -1) << c.segment << "," << c.point;
        EXPECT_EQ(w.RacerIndex(entry, 1), -1) << c.segment << "," << c.point;
    }
    // The last point of the last segment is still on the route.
    MarkerWorld w;
    w.WriteRoute(Segments({1, 1, 1}));
    w.WriteCarProfile(0, -1);
    EXPECT_EQ(w.RacerIndex(w.WriteRacer(0, {.segment = 2, .point = 7}), 1), 1);
    // A route with no segments holds no position at all.
    w.WriteSegmentCount(0);
    EXPECT_EQ(w.RacerIndex(w.WriteRacer(0, {.segment = 0, .point = 0}), 1), -1);
}

// ---------------------------------------------------------------------------
// The records at the top of the guest window: the racer entry and its
// segment record, the car entry's profile word, the profile counters and
// the profile record, each ending at 2^32.
TEST(RacerIndexTopOfWindow, RecordsEndingAt2To32AreReadInPlace) {
    constexpr uint64_t kTop = 0x1'0000'0000ull;
    constexpr int32_t v = 7;
    {
        MarkerWorld w;
        w.WriteRoute({{.kind = 4, .points = 3}, {.kind = 5, .points = 3}},
                     {0, static_cast<uint32_t>(kTop - sm::route::kPoints)});
        w.WriteCarProfile(0, v);
        w.WriteProfile(v, {.counters = {0, 1, 0}});
        const uint32_t entry =
            w.WriteRacerAt(static_cast<uint32_t>(kTop - sm::entry::kSize), {.segment = 1, .point = 2});
        EXPECT_EQ(host::RacerIndex(w.image, entry, 5), 4);
        EXPECT_EQ(w.RacerIndex(entry, 5), 4);
        EXPECT_EQ(w.RacerIndex(entry, 2), -1);
    }
    {
        Layout layout;
        layout.race_data = static_cast<uint32_t>(kTop - 4 - sm::race::kProfile - sm::race::kCarEntrySize - 48);
        MarkerWorld w(layout);
        w.WriteRoute(Segments({1}));
        w.WriteCarProfile(1, v);
        w.WriteProfile(v, {.counters = {1, 0, 0}});
        EXPECT_EQ(w.RacerIndex(w.WriteRacer(0, {.car_entry = 1}), 1), 3);
    }
    {
        Layout layout;
        layout.save = static_cast<uint32_t>(kTop - sm::counters::kRecords - sm::counters::kSize * v - 6);
        MarkerWorld w(layout);
        w.WriteRoute(Segments({1}));
        w.WriteCarProfile(0, v);
        w.WriteProfile(v, {.counters = {0, 0, 0xFFFF}});
        EXPECT_EQ(w.RacerIndex(w.WriteRacer(0, {}), 1), 2);
    }
    {
        Layout layout;
        layout.items = static_cast<uint32_t>(kTop - data_tables::kItemSize * (v + 1));
        MarkerWorld w(layout);
        w.WriteRoute(Segments({1}));
        w.WriteCarProfile(0, 3);
        w.WriteProfile(3, {.type = 3, .depends_on = v, .counters = {0, 1, 0}});
        w.WriteProfile(v, {.type = 3, .depends_on = -1, .counters = {0, 1, 0}});
        ASSERT_EQ(uint64_t{w.ProfileRecord(v)} + data_tables::kItemSize, kTop);
        EXPECT_EQ(w.RacerIndex(w.WriteRacer(0, {}), 1), 4);
        EXPECT_EQ(w.ChainIndex(w.ProfileRecord(v)), -1);
    }
}

// ---------------------------------------------------------------------------
// Seeded worlds: profiles of every kind of chain, racers anywhere on and off
// the route, every reference kind; each answer the host model's, and no
// record of the world changed by the calls.
TEST(RacerIndexSweep, EveryAnswerIsTheHostModels) {
    std::mt19937 random(20270101u);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    for (int world = 0; world < 6; ++world) {
        MarkerWorld w;
        std::vector<Segment> segments;
        for (int s = 0; s < 20; ++s)
            segments.push_back({.kind = static_cast<uint8_t>(pick(16)), .points = static_cast<int16_t>(1 + pick(6))});
        w.WriteRoute(segments);
        for (int32_t v = 0; v < 48; ++v) {
            const int16_t depends = pick(4) == 0    ? int16_t{-1}
                                    : pick(16) == 0 ? static_cast<int16_t>(pick(2) ? -2 : 0x7FFF)
                                                    : static_cast<int16_t>(pick(48));
            auto counter = [&] {
                return static_cast<uint16_t>(pick(3) == 0 ? 0 : pick(8) == 0 ? 0x7FFF + pick(3) : pick(4));
            };
            w.WriteProfile(v, {.type = static_cast<uint16_t>(pick(2) ? 3 : pick(5)),
                               .depends_on = depends,
                               .counters = {counter(), counter(), counter()}});
        }
        for (uint32_t car = 0; car < 16; ++car) {
            const int32_t profile = pick(5) == 0    ? -1
                                    : pick(12) == 0 ? -2 - static_cast<int32_t>(pick(3))
                                                    : static_cast<int32_t>(pick(48));
            w.WriteCarProfile(car, profile);
        }
        const std::vector<uint8_t> counters_before = [&] {
            std::vector<uint8_t> bytes;
            for (uint32_t at = 0; at < 48 * 12; ++at)
                bytes.push_back(w.image.Read<uint8_t>(w.layout().save + sm::counters::kRecords + at));
            return bytes;
        }();
        for (int call = 0; call < 400; ++call) {
            const uint32_t flags = pick(4) == 0 ? 0x10 : 0x01;
            const int16_t segment = static_cast<int16_t>(static_cast<int32_t>(pick(23)) - 1);
            const int16_t point = static_cast<int16_t>(static_cast<int32_t>(pick(9)) - 1);
            const uint32_t entry =
                w.WriteRacer(static_cast<uint32_t>(call % 40),
                             {.flags = flags, .segment = segment, .point = point, .car_entry = pick(16)});
            const int32_t k = static_cast<int32_t>(pick(18)) - 1;
            ASSERT_EQ(w.RacerIndex(entry, k), host::RacerIndex(w.image, entry, k))
                << "world " << world << " call " << call << " segment " << segment << " point " << point << " k " << k;
        }
        for (uint32_t at = 0; at < counters_before.size(); ++at)
            ASSERT_EQ(w.image.Read<uint8_t>(w.layout().save + sm::counters::kRecords + at), counters_before[at]) << at;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
