// The minimap's racer markers: which racers get one, where it stands, the
// five batches the blink phase rotates and the order and colours they
// record in, and racer tables and route positions the title did not check.
#include <gtest/gtest.h>

#include <map>

#include "minimap_world.h"
#include "qel_pch.h"
#include "records/minimap.h"
#include "records/scenery_markers.h"

namespace minimap_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::minimap_world;
namespace sm = ::scenery_markers;
namespace mm = ::minimap;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

// The racer markers of a step: (matrix, colour) per shape in record order.
struct Marker {
    Matrix matrix;
    Colour colour;
    bool operator==(const Marker&) const = default;
};
std::vector<Marker> Markers(const MinimapWorld& w) {
    std::vector<Marker> out;
    for (size_t i = 0; i < w.triangles.size(); i += 7) {
        const Triangle& t = w.triangles[i];
        EXPECT_EQ(t.lr, mm::sites::kShapeARecord);
        Marker m;
        for (uint32_t k = 0; k < 16; ++k) m.matrix[k] = t.batch[k];
        for (uint32_t c = 0; c < 4; ++c) m.colour[c] = t.batch[32 + c];
        out.push_back(m);
    }
    return out;
}

// A route of three segments: kinds 1, 7 and 3, their points distinct.
std::vector<RouteSegment> ThreeSegments() {
    std::vector<RouteSegment> route;
    for (uint8_t s = 0; s < 3; ++s) {
        RouteSegment seg{static_cast<uint8_t>(s == 0 ? 1 : s == 1 ? 7 : 3), {}};
        for (uint32_t p = 0; p < 4; ++p)
            seg.points.push_back({12.5f * s + 1.5f * p, -3.25f * s + 2.0f * p, 0.5f - 0.25f * p, 1.0f + 0.125f * s});
        route.push_back(seg);
    }
    return route;
}

TEST(MinimapRacers, ARacerWithoutAVehicleStandsAtItsRoutePointTurnedByTheRouteDirection) {
    for (const ConstantSet set : kSets) {
        MinimapWorld w(set);
        const auto route = ThreeSegments();
        w.WriteRoute(route);
        w.WriteRacers({{0x01, 2, 3, 2, 0}});
        w.Step();
        const std::vector<Marker> expected = {{host::RouteMarker(w.s.image, set, route[2].points[3]),
                                               host::MarkerColour(2)}};
        EXPECT_EQ(Markers(w), expected);
        ASSERT_EQ(w.triangles.size(), 7u);
        EXPECT_TRUE(w.triangles == host::Shape(set, false, expected[0].matrix, expected[0].colour, PassAddress()));
    }
}

TEST(MinimapRacers, CarsArePlacedByTheirVehiclesTurnedByTheTitlesAngle) {
    for (const ConstantSet set : kSets) {
        MinimapWorld w(set);
        w.WriteRoute(ThreeSegments());
        w.WriteVehicle(0, 3);
        w.WriteVehicle(1, 11);
        // A player's car (index 0), another car (index 0 outside mode 6), a
        // flagged car whose vehicle is missing (placed by its route point).
        w.WriteRacers({{0x04, 1, 0, -1, Vehicle(0)}, {0x08, 0, 1, -1, Vehicle(1)}, {0x08 | 0x01, 0, 2, -1, 0}});
        w.Step();
        const std::vector<Marker> expected = {
            {host::CarMarker(w.s.image, set, Vehicle(0)), host::MarkerColour(0)},
            {host::CarMarker(w.s.image, set, Vehicle(1)), host::MarkerColour(0)},
            {host::RouteMarker(w.s.image, set, ThreeSegments()[0].points[2]), host::MarkerColour(0)},
        };
        EXPECT_EQ(Markers(w), expected);
        EXPECT_TRUE(w.index_entries.empty()) << "cars take no marker index";
        const auto vehicle_calls = w.s.fakes.CallsTo(mm::fn::kVehicleOfRacer);
        ASSERT_EQ(vehicle_calls.size(), 3u);
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(vehicle_calls[i].at_entry.r3, i) << "the entry's index in the table";
    }
}

TEST(MinimapRacers, WhichRacersTakeAMarkerIndexAndWhichAreSkipped) {
    struct Row {
        const char* name;
        Racer racer;
        bool asked, marked;
    };
    const Row rows[] = {
        {"flag 0x01 asks the index", {0x01, 0, 0, 3, 0}, true, true},
        {"index -1 is no marker", {0x01, 0, 0, -1, 0}, true, false},
        {"0x20 skips the racer", {0x01 | 0x20, 0, 0, 3, 0}, false, false},
        {"no flag skips the racer", {0x00, 0, 0, 3, 0}, false, false},
        {"0x10 alone skips the racer", {0x10, 0, 0, 3, 0}, false, false},
        {"a segment past the route", {0x01, 3, 0, 2, 0}, true, false},
        {"a segment far past the route", {0x01, 0xFFFF, 0, 2, 0}, true, false},
        {"a point past the segment", {0x01, 1, 4, 2, 0}, true, false},
        {"a negative point", {0x01, 1, -1, 2, 0}, true, false},
        {"the last point", {0x01, 1, 3, 2, 0}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MinimapWorld w(ConstantSet::kScrambled);
        w.WriteRoute(ThreeSegments());
        w.WriteRacers({row.racer});
        w.Step();
        EXPECT_EQ(w.index_entries.size(), row.asked ? 1u : 0u);
        EXPECT_EQ(w.triangles.size(), row.marked ? 7u : 0u);
    }
}

TEST(MinimapRacers, TheReferenceKindIsThatOfTheFirstPlayersSegmentAndMinusOneWithoutOne) {
    struct Row {
        const char* name;
        std::vector<Racer> racers;
        uint32_t kind;
        uint32_t asked;  // the entry asked for its index
    };
    const Row rows[] = {
        {"the first 0x04 entry's segment", {{0x01, 0, 0, 1, 0}, {0x04, 1, 0, 0, 0}, {0x04, 2, 0, 0, 0}}, 7, 0},
        {"no entry with 0x04", {{0x01, 0, 0, 1, 0}, {0x08, 2, 0, 0, 0}}, 0xFFFFFFFFu, 0},
        {"a reference segment past the route", {{0x04, 9, 0, 0, 0}, {0x01, 0, 0, 1, 0}}, 0xFFFFFFFFu, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MinimapWorld w(ConstantSet::kPlausible);
        w.WriteRoute(ThreeSegments());
        w.WriteRacers(row.racers);
        w.Step();
        ASSERT_EQ(w.index_kinds.size(), 1u);
        EXPECT_EQ(w.index_kinds[0], row.kind);
        EXPECT_EQ(w.index_entries[0], Entry(row.asked));
    }
}

// Five racers of indexes 0 to 4 (and a second of index 3): batch b holds
// index (b - phase) mod 5, so the colours record in the order the phase
// gives, a marker keeps its own colour, and racers of one index go
// together in table order. Thirty calls run the clock once round.
TEST(MinimapRacers, ThePhaseRotatesTheBatchesOverThirtyCalls) {
    for (const ConstantSet set : kSets) {
        MinimapWorld w(set);
        const auto route = ThreeSegments();
        w.WriteRoute(route);
        w.WriteVehicle(0, 5);
        const std::vector<Racer> racers = {
            {0x01, 0, 0, 3, 0}, {0x04, 1, 1, -1, Vehicle(0)}, {0x01, 2, 2, 1, 0},
            {0x01, 0, 3, 4, 0}, {0x01, 1, 2, 2, 0},           {0x01, 2, 1, 3, 0},
        };
        w.WriteRacers(racers);
        std::map<int32_t, std::vector<Marker>> by_index;
        for (const Racer& r : racers) {
            const int32_t m = r.vehicle != 0 ? 0 : r.index;
            const Matrix matrix = r.vehicle != 0 ? host::CarMarker(w.s.image, set, r.vehicle)
                                                 : host::RouteMarker(w.s.image, set, route[r.segment].points[r.point]);
            by_index[m].push_back({matrix, host::MarkerColour(m)});
        }
        for (uint32_t n = 0; n < 30; ++n) {
            SCOPED_TRACE(n);
            const uint32_t phase = (n / 5) % 6;
            std::vector<Marker> expected;
            for (uint32_t b = 0; b < 5; ++b) {
                const int32_t m = static_cast<int32_t>((b + 5 * 6 - phase) % 5);
                expected.insert(expected.end(), by_index[m].begin(), by_index[m].end());
            }
            w.triangles.clear();
            w.Step();
            ASSERT_EQ(Markers(w), expected);
        }
        EXPECT_EQ(w.Counter(), 0u);
        EXPECT_EQ(w.Phase(), 0u);
    }
}

// Eighty racers of one index fill their batch exactly: every marker is
// recorded. A count past the race object's eighty entries reads eighty.
TEST(MinimapRacers, RacerCountsAreBoundedByTheRaceObjectsEntries) {
    for (const uint32_t count : {80u, 81u, 0xFFFFu, 0xFFFFFFFFu}) {
        MinimapWorld w(ConstantSet::kScrambled);
        w.WriteRoute(ThreeSegments());
        std::vector<Racer> racers(sm::racers::kEntryCount, Racer{0x01, 1, 2, 2, 0});
        w.WriteRacers(racers, count);
        w.Step();
        EXPECT_EQ(w.index_entries.size(), 80u) << count;
        EXPECT_EQ(w.triangles.size(), 80u * 7) << count;
        EXPECT_EQ(w.index_entries.back(), Entry(79));
    }
}

TEST(MinimapRacers, NoVehiclesOrNoRaceObjectMeanNoRacerMarkersButTheClockMoves) {
    for (const uint32_t absent : {sm::words::kVehicleTable, sm::racers::kObjectWord}) {
        MinimapWorld w(ConstantSet::kPlausible);
        w.WriteRoute(ThreeSegments());
        w.WriteRacers({{0x01, 0, 0, 3, 0}});
        w.Put(absent, 0);
        w.Step();
        EXPECT_TRUE(w.triangles.empty());
        EXPECT_EQ(w.Counter(), 1u);
    }
}

// The race object's table and a route segment whose last words end at 2^32.
TEST(MinimapRacers, TheRacerTableAndARouteSegmentAtTheTopOfTheWindow) {
    for (const ConstantSet set : kSets) {
        MinimapWorld w(set);
        constexpr uint32_t kObject = 0u - 2372u;    // its count word ends at 2^32
        constexpr uint32_t kSegment = 0u - 208u;    // one point: 124 + 84 bytes
        const RoutePoint point{-7.5f, 3.25f, -0.5f, 0.875f};
        w.WriteRoute({{5, {point}}, {6, {point, point}}}, kSegmentTable, {kSegment, Segment(1)});
        w.Put(sm::racers::kObjectWord, kObject);
        const std::vector<Racer> racers(80, Racer{0x01, 0, 0, 2, 0});
        for (uint32_t i = 0; i < 80; ++i) {
            w.Put(kObject + 4 + 28 * i, 0x01);
            w.s.image.Write<uint16_t>(kObject + 4 + 28 * i + 8, 0);
            w.s.image.Write<uint16_t>(kObject + 4 + 28 * i + 10, 0);
        }
        w.Put(kObject + 2368, 0xFFFFu);
        w.WriteRacers(racers, 0);  // the fakes' answers; the object at the top holds the words
        w.Put(kObject + 2368, 0xFFFFu);
        w.Step();
        EXPECT_EQ(w.index_entries.size(), 80u);
        EXPECT_EQ(w.index_entries.back(), kObject + 4 + 28 * 79);
        const auto markers = Markers(w);
        ASSERT_EQ(markers.size(), 80u);
        EXPECT_EQ(markers.back().matrix, host::RouteMarker(w.s.image, set, point));
    }
}

// With the translated marker index: a racer flagged 0x10 and one without
// a profile take index 1 on a section of any kind; with no reference racer
// only they remain.
TEST(MinimapRacers, TheTranslatedMarkerIndexGivesIndexOneToFlaggedRacersAndRacersWithoutAProfile) {
    for (const ConstantSet set : kSets) {
        MinimapWorld w(set, Index::kTranslated);
        const auto route = ThreeSegments();
        w.WriteRoute(route);
        w.WriteRacers({{0x01 | 0x10, 1, 2, 0, 0}, {0x01, 2, 1, 0, 0}});
        for (uint32_t i = 0; i < 2; ++i) w.Put(Entry(i) + 24, i);  // car entries 0 and 1
        w.Put(kRace + 48 + 3936 * 1 + 3912, 0xFFFFFFFFu);         // car entry 1: no profile
        w.Step();
        const std::vector<Marker> expected = {
            {host::RouteMarker(w.s.image, set, route[1].points[2]), host::MarkerColour(1)},
            {host::RouteMarker(w.s.image, set, route[2].points[1]), host::MarkerColour(1)},
        };
        EXPECT_EQ(Markers(w), expected);
    }
}

// Race mode 6: a car takes index 1 when the current stage is not of type 1
// and the stage word is 0 (a player's car) or not 0 (another car), else 0.
TEST(MinimapRacers, InRaceModeSixTheCurrentStageAndTheStageWordChooseTheCarsIndex) {
    struct Row {
        uint32_t flags, stage_type, stage_word;
        int32_t m;
    };
    const Row rows[] = {
        {0x04, 0, 0, 1}, {0x04, 0, 5, 0}, {0x04, 1, 0, 0}, {0x04, 2, 0, 1},
        {0x08, 0, 5, 1}, {0x08, 0, 0, 0}, {0x08, 1, 5, 0}, {0x08, 3, 0xFFFFFFFFu, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.flags << " " << row.stage_type << " " << row.stage_word);
        MinimapWorld w(ConstantSet::kScrambled);
        w.WriteRoute(ThreeSegments());
        w.WriteVehicle(0, 2);
        w.WriteRace(6, 0);
        w.Put(kRace + 366112 + 804, 2);               // the current stage
        w.Put(kRace + 366112 + 80 * 2, row.stage_type);
        w.Put(sm::words::kStageWord, row.stage_word);
        w.WriteRacers({{row.flags, 0, 0, -1, Vehicle(0)}});
        w.Step();
        const auto markers = Markers(w);
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_EQ(markers[0].colour, host::MarkerColour(row.m));
        EXPECT_EQ(markers[0].matrix, host::CarMarker(w.s.image, ConstantSet::kScrambled, Vehicle(0)));
    }
}

// Every turn, translation and product of a marker goes into a local of its
// own, its rows' w set to the title's one first, from a call site of its own.
TEST(MinimapRacers, EachMarkerMatrixStepWritesALocalOfItsOwnFromASiteOfItsOwn) {
    for (const ConstantSet set : kSets) {
        MinimapWorld w(set);
        w.WriteRoute(ThreeSegments());
        w.WriteVehicle(0, 4);
        w.WritePlacements(1, {0});
        w.WriteRacers({{0x04, 0, 0, -1, Vehicle(0)}, {0x01, 1, 1, 2, 0}});
        struct Step {
            uint32_t lr, out, in;
            std::array<uint32_t, 4> w;
        };
        std::vector<Step> steps;
        const auto recording = [&steps](PPCFunc* body) {
            return [&steps, body](PPCContext& ctx, uint8_t* base) {
                Step s{static_cast<uint32_t>(ctx.lr), static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), {}};
                for (uint32_t row = 0; row < 4; ++row) s.w[row] = guest::load_be<uint32_t>(base, s.out + 16 * row + 12);
                // The step's own calls (the turn and translation multiply
                // inside themselves).
                if (s.lr > sm::fn::kStepObjects && s.lr < mm::fn::kStepObjectsEnd) steps.push_back(s);
                body(ctx, base);
            };
        };
        w.s.fakes.BindBody(mm::fn::kRotateY, recording(&__imp__sub_820A67F8));
        w.s.fakes.BindBody(mm::fn::kMultiplyTranslation, recording(&__imp__sub_820B0D68));
        w.s.fakes.BindBody(mm::fn::kMatrixMultiply, recording(&__imp__sub_8209BD50));
        w.s.fakes.BindBody(sm::fn::kScale, recording(&__imp__sub_820F2EF8));
        w.Step();
        // Four placement markers, then the car, then the route racer.
        std::vector<uint32_t> sites;
        for (int k = 0; k < 4; ++k) sites.insert(sites.end(), {mm::sites::kPlacementScale, mm::sites::kPlacementMove});
        sites.insert(sites.end(), {mm::sites::kCarScale, mm::sites::kCarTurn, mm::sites::kCarProduct,
                                   mm::sites::kRouteScale, mm::sites::kRouteTurn, mm::sites::kRouteMove});
        ASSERT_EQ(steps.size(), sites.size());
        const uint32_t one = test_support::physics::TitleWordValue(sm::words::kOne, set);
        for (size_t n = 0; n < steps.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(steps[n].lr, sites[n]);
            const bool scale = sites[n] == mm::sites::kPlacementScale || sites[n] == mm::sites::kCarScale ||
                               sites[n] == mm::sites::kRouteScale;
            if (scale) continue;
            EXPECT_EQ(steps[n].in, steps[n - 1].out) << "each step takes the one before";
            EXPECT_NE(steps[n].out, steps[n - 1].out) << "into a local of its own";
            for (uint32_t row = 0; row < 4; ++row) EXPECT_EQ(steps[n].w[row], one);
        }
        EXPECT_EQ(w.triangles.size(), 4u * 22 + 2u * 7);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace minimap_test
