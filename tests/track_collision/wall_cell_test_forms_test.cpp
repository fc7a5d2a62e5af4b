// WallQuery::TestCell native against translated on the scrambled constants,
// entered with the flush bits set: every word of the query, the hit buffer
// and the kept frame words, over the cell test's edge cases (walls the race
// leaves out, walls tested before, corners that move in the zero word's x
// and z only, that were behind the wall already, that pass beyond the wall's
// ends or exactly at them, several corners through one wall, a full list of
// tested walls, coinciding ends with the zero word as scrambled and as +0)
// and runs of several cells; the corner stage alone against its native over
// the same box pairs and the edge values, its whole frame compared.
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/course_placement.h"
#include "support/edge_values.h"
#include "wall_cell_test_fixture.h"

namespace track_collision_test::wall_cell {
namespace {
namespace QEL_TEST_UNIT {

// A wall on the road's right edge (x = 3) from z0 to z1: its direction runs
// towards +z, its normal towards the road.
Wall RightWall(float z0, float z1, uint16_t kind = 0) { return {{3.0f, 0.0f, z1}, {3.0f, 0.0f, z0}, kind}; }

// Boxes of half extents (1, 0.5, 2) at x centres `from` and `to`, at z.
Box At(float x, float z, float y = 0.5f) { return {{x, y, z}}; }

struct Case {
    std::string name;
    std::function<tc::MeshBuilder()> course;
    Box previous, current;
    std::vector<uint32_t> cells{Cell(0, 0)};
    uint32_t tested = 0;                           // tested_count on entry
    std::vector<std::array<uint16_t, 3>> keys;     // the first recorded walls
    uint16_t m = 0, h = 0;
    uint32_t gate_bits = 0;                        // RaceData +24
    WallCellWorld::Kept kept;
    std::function<void(WallCellWorld&)> tweak;     // after the boxes are written
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

tc::MeshBuilder Walls(std::vector<Wall> slice0, std::vector<Wall> slice1 = {}, std::vector<Wall> other_section = {}) {
    CourseWalls course;
    course.walls[0][0] = std::move(slice0);
    course.walls[0][1] = std::move(slice1);
    course.walls[1][2] = std::move(other_section);
    return BuildCourse(course);
}

constexpr WallCellWorld::Kept kCornersLast{};
constexpr WallCellWorld::Kept kEdgesLast{.edges_ran = true, .edges_last = true};
constexpr WallCellWorld::Kept kIgnoredLast{.ignore_last = true};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const Box through_from = At(1.5f, 4.0f), through_to = At(2.6f, 4.0f);
    cases.push_back({.name = "FourCornersThroughOneWall",
                     .course = [] { return Walls({RightWall(0, 8)}); },
                     .previous = through_from, .current = through_to, .kept = kCornersLast});
    cases.push_back({.name = "MovingAwayFromTheWallLeavesItToTheEdgeStage",
                     .course = [] { return Walls({RightWall(0, 8)}); },
                     .previous = through_to, .current = through_from, .kept = kEdgesLast});
    // The motion's x and z are the zero word itself (-0.03125 in this set):
    // the corners are not tried although they move down through the wall.
    cases.push_back({.name = "MotionOfTheZeroWordInXAndZ",
                     .course = [] { return Walls({RightWall(0, 8)}); },
                     .previous = At(2.63125f, 4.03125f, 1.5f), .current = At(2.6f, 4.0f), .kept = kEdgesLast,
                     .tweak = [](WallCellWorld& w) {
                         for (uint32_t k = 0; k < 8; ++k) {
                             const uint32_t q = cl::Corner(kCurBox, k);
                             w.MoveCorner(kPrevBox, k, {w.F(q) + 0.03125f, w.F(q + 4) + 1.0f, w.F(q + 8) + 0.03125f});
                         }
                     }});
    cases.push_back({.name = "AlreadyBehindTheWallBefore",
                     .course = [] { return Walls({RightWall(0, 8)}); },
                     .previous = At(4.5f, 4.0f), .current = At(4.6f, 4.0f), .kept = kEdgesLast});
    cases.push_back({.name = "ThroughTheWallsPlaneBeyondItsEnds",
                     .course = [] { return Walls({RightWall(0, 8)}); },
                     .previous = At(1.5f, 13.0f), .current = At(2.6f, 13.0f), .kept = kEdgesLast});
    // Corners at z = 0 and z = 8: exactly at end_along and start_along.
    cases.push_back({.name = "CornersExactlyAtBothEnds",
                     .course = [] { return Walls({RightWall(0, 8)}); },
                     .previous = {{1.5f, 0.5f, 4.0f}, {1.0f, 0.5f, 4.0f}},
                     .current = {{2.6f, 0.5f, 4.0f}, {1.0f, 0.5f, 4.0f}}, .kept = kCornersLast});
    // One corner alone goes through; the others stay in front.
    cases.push_back({.name = "OneCornerThroughASlopedWall",
                     .course = [] { return Walls({{{3.0f, 1.5f, 7.0f}, {2.5f, -0.5f, 1.0f}}}); },
                     .previous = At(0.5f, 4.0f), .current = At(0.5f, 4.0f), .kept = kCornersLast,
                     .tweak = [](WallCellWorld& w) { w.MoveCorner(kCurBox, 5, {3.5f, 0.0f, 6.0f}); }});
    cases.push_back({.name = "KindZeroAfterALeftOutWall",
                     .course = [] { return Walls({RightWall(0, 8, 1), RightWall(0, 6)}); },
                     .previous = through_from, .current = through_to, .kept = kCornersLast});
    cases.push_back({.name = "KindOneLeftOutLast",
                     .course = [] { return Walls({RightWall(0, 6), RightWall(0, 8, 1)}); },
                     .previous = through_from, .current = through_to, .kept = kCornersLast});
    cases.push_back({.name = "KindTwoLeftOutForModeTwo",
                     .course = [] { return Walls({RightWall(0, 6), RightWall(0, 8, 2)}); },
                     .previous = through_from, .current = through_to, .m = 2, .kept = kCornersLast});
    // Kind 16 asks the mode test, through the ignore test's copy of m.
    cases.push_back({.name = "KindSixteenLeftOutByTheModeTest",
                     .course = [] { return Walls({RightWall(0, 6), RightWall(0, 8, 16)}); },
                     .previous = through_from, .current = through_to, .m = 2, .kept = kIgnoredLast});
    cases.push_back({.name = "KindSixteenTestedForItsLayout",
                     .course = [] { return Walls({RightWall(0, 8, 16)}); },
                     .previous = through_from, .current = through_to, .m = 1, .kept = kCornersLast,
                     .tweak = [](WallCellWorld& w) {
                         // Mode 3 with rule bit 0x20: the mode test keeps the
                         // wall, and layout 0 is kind 16's.
                         w.image_.Write<uint32_t>(kRaceData + 670452, 3);
                         w.image_.Write<uint32_t>(kRaceData + 367332, 0x20);
                         w.image_.Write<uint32_t>(kRaceData + 4, 0);
                     }});
    cases.push_back({.name = "KindTwoTestedForModeZero",
                     .course = [] { return Walls({RightWall(0, 8, 2)}); },
                     .previous = through_from, .current = through_to, .m = 0, .h = 5, .kept = kCornersLast});
    cases.push_back({.name = "KindFiftyTestedWhileItsBitIsSet",
                     .course = [] { return Walls({RightWall(0, 8, 50)}); },
                     .previous = through_from, .current = through_to, .gate_bits = 1, .kept = kCornersLast});
    cases.push_back({.name = "WallMetTwiceInOneCell",
                     .course = [] {
                         tc::MeshBuilder mesh = Walls({RightWall(0, 8)});
                         mesh.sections[0].walls.push_back(mesh.sections[0].walls[0]);
                         mesh.sections[0].slices[0].wall_total = 2;
                         return mesh;
                     },
                     .previous = through_from, .current = through_to, .kept = kCornersLast});
    cases.push_back({.name = "WallSharedByTwoCellsTestedOnce",
                     .course = [] {
                         tc::MeshBuilder mesh = Walls({RightWall(0, 8)}, {RightWall(8, 16)});
                         mesh.sections[0].slices[1].wall_first = 0;  // slice 1 lists slice 0's wall first
                         mesh.sections[0].slices[1].wall_total = 2;
                         return mesh;
                     },
                     .previous = through_from, .current = through_to, .cells = {Cell(0, 0), Cell(0, 1)},
                     .kept = kEdgesLast});
    cases.push_back({.name = "WallTestedByAnEarlierCell",
                     .course = [] { return Walls({RightWall(0, 8)}); },
                     .previous = through_from, .current = through_to, .tested = 3,
                     .keys = {{1, 0, 1}, {0, 0, 2}, {0, 24, 25}}, .kept = kCornersLast});
    // 128 walls listed: the cell's wall is tested again and not recorded;
    // hit_wall is the count as it stands.
    cases.push_back({.name = "FullTestedListStillTests",
                     .course = [] { return Walls({RightWall(0, 8)}); },
                     .previous = through_from, .current = through_to, .tested = 128, .keys = {{1, 0, 1}},
                     .kept = kCornersLast});
    cases.push_back({.name = "FullTestedListFindsItsLastKey",
                     .course = [] { return Walls({RightWall(0, 8), RightWall(0, 7)}); },
                     .previous = through_from, .current = through_to, .tested = 128, .kept = kCornersLast,
                     .tweak = [](WallCellWorld& w) {
                         // Key 127 is the first wall's: {0, 8, 9} (the chain's 8 vertices come first).
                         const uint32_t key = kQuery + wq::kTested + 6 * 127;
                         w.image_.Write<uint16_t>(key + 0, 0);
                         w.image_.Write<uint16_t>(key + 2, 8);
                         w.image_.Write<uint16_t>(key + 4, 9);
                     }});
    cases.push_back({.name = "CountAboveTheListCompares128",
                     .course = [] { return Walls({RightWall(0, 8)}); },
                     .previous = through_from, .current = through_to, .tested = 200, .kept = kCornersLast});
    // In this set the zero word is -0.03125, which a length of 0 never
    // equals: the wall goes on with a direction of NaNs.
    cases.push_back({.name = "CoincidingEnds",
                     .course = [] { return Walls({{{3.0f, 0.0f, 4.0f}, {3.0f, 0.0f, 4.0f}}}); },
                     .previous = through_from, .current = through_to, .kept = kEdgesLast});
    // With the zero word +0 the length equals it: the wall is recorded and
    // left there, and the cell goes on to its next wall.
    const auto plus_zero = [](WallCellWorld& w) { w.image_.Write<uint32_t>(phys::kZeroWord, 0); };
    cases.push_back({.name = "CoincidingEndsWhenTheZeroWordIsPlusZero",
                     .course = [] { return Walls({{{3.0f, 0.0f, 4.0f}, {3.0f, 0.0f, 4.0f}}}); },
                     .previous = through_from, .current = through_to, .kept = kCornersLast, .tweak = plus_zero});
    cases.push_back({.name = "CoincidingEndsOfPlusZeroLengthThenAWall",
                     .course = [] { return Walls({{{3.0f, 0.0f, 4.0f}, {3.0f, 0.0f, 4.0f}}, RightWall(0, 8)}); },
                     .previous = through_from, .current = through_to, .kept = kCornersLast, .tweak = plus_zero});
    cases.push_back({.name = "EmptySlice",
                     .course = [] { return Walls({RightWall(0, 8)}); },
                     .previous = through_from, .current = through_to, .cells = {Cell(0, 2)},
                     .kept = kCornersLast});
    cases.push_back({.name = "CellOfTheSecondSection",
                     .course = [] { return Walls({}, {}, {RightWall(40, 48), {{-3.0f, 0.0f, 40.0f}, {-3.0f, 0.0f, 48.0f}}}); },
                     .previous = At(1.5f, 44.0f), .current = At(2.6f, 44.0f), .cells = {Cell(1, 2)},
                     .kept = kEdgesLast});
    cases.push_back({.name = "ThreeCellsInARow",
                     .course = [] { return Walls({RightWall(0, 8), RightWall(0, 4)}, {RightWall(8, 16)}, {RightWall(40, 48)}); },
                     .previous = At(1.5f, 7.0f), .current = At(2.6f, 7.5f), .cells = {Cell(0, 1), Cell(1, 2), Cell(0, 0)},
                     .kept = kEdgesLast});
    return cases;
}

class WallCellForms : public WallCellWorld, public testing::WithParamInterface<Case> {
protected:
    void SetUpCase(const Case& c) {
        Constants(phys::ConstantSet::kScrambled);
        Course(c.course());
        Boxes(c.previous, c.current);
        SetHalves(c.m, c.h);
        image_.Write<uint32_t>(kRaceData + 24, c.gate_bits);
        Query(c.tested, {});
        uint32_t at = kQuery + wq::kTested;
        for (const auto& key : c.keys) {
            for (uint32_t h = 0; h < 3; ++h) image_.Write<uint16_t>(at + 2 * h, key[h]);
            at += 6;
        }
        MarkStack();
        if (c.tweak) c.tweak(*this);
    }
};

TEST_P(WallCellForms, NativeMatchesTranslated) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        SetUpCase(GetParam());
        ExpectSameForms(GetParam().cells, GetParam().kept);
    }
}

INSTANTIATE_TEST_SUITE_P(WallCellTest, WallCellForms, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The corner stage alone on each case's box pair, the query holding the
// frame of the first wall of the case's first cell: its answer, its whole
// frame (the words the cell test's comparison loses under the edge stage's
// register saves) and the query and hits.
class CornerStageForms : public WallCellForms {};

TEST_P(CornerStageForms, NativeMatchesTranslated) {
    const Case& c = GetParam();
    SetUpCase(c);
    const tc::MeshBuilder mesh = c.course();
    const tc::MeshSection& section = mesh.sections[c.cells.front() >> 16];
    const tc::MeshSlice& slice = section.slices[c.cells.front() & 0xFFFFu];
    Wall wall = RightWall(0, 8);
    if (slice.wall_total != 0) {
        const tc::MeshWall& first = section.walls[slice.wall_first];
        const tc::MeshVertex a = section.vertices[first.vertex[0]], b = section.vertices[first.vertex[1]];
        wall = {{a.x, a.y, a.z}, {b.x, b.y, b.z}};
    }
    WallFrame(wall.a, wall.b);
    ExpectSameCornerStage();
}

INSTANTIATE_TEST_SUITE_P(WallCellTest, CornerStageForms, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Whether the edge stage ran last is not known in the cases below: the
// corner stage's words its frame covers are masked in the cell test's
// comparison (the corner stage's own comparison below keeps them).
constexpr WallCellWorld::Kept kEitherStageLast{.edges_ran = true};

// An edge value (signed zeros, denormals, infinities, NaNs) in one lane of a
// corner on its way through the wall, of the last wall's end, or of the up
// vector. Besides the dot products and the normal, which flush them, the
// denormals reach the steps that keep them: corner 4's y lane the motion
// (corner 4 is the last in this corner order, so its motion is what the
// frame keeps); corner 5's z lane the pushed-out corner (the right wall's
// normal has a z lane of -0); the right wall's end's y lane its direction
// (for the larger denormals and the smallest normal), which scaled_direction
// keeps and the normal's z lane, -(d.y x U.x - d.x x U.y), flushes.
struct EdgeLane {
    const char* name;
    uint32_t (*address)(const WallCellWorld&);
};
void PrintTo(const EdgeLane& lane, std::ostream* os) { *os << lane.name; }
// The course: a sloped wall, then the right wall (vertices 10 and 11, after
// the chain's eight and the sloped wall's two), whose frame the query keeps.
constexpr uint32_t kRightWallEnd = 10;
constexpr EdgeLane kEdgeLanes[] = {
    {"CurrentCornerX", [](const WallCellWorld&) { return kCurBox + 176 + 16 * 3 + 0; }},
    {"CurrentCornerZ", [](const WallCellWorld&) { return kCurBox + 176 + 16 * 5 + 8; }},
    {"PreviousCornerY", [](const WallCellWorld&) { return kPrevBox + 176 + 16 * 7 + 4; }},
    {"PreviousLastCornerY", [](const WallCellWorld&) { return kPrevBox + 176 + 16 * 4 + 4; }},
    {"WallEndY", [](const WallCellWorld& w) { return w.VertexAddress(0, kRightWallEnd) + 4; }},
    {"UpVectorZ", [](const WallCellWorld&) { return phys::course_words::kUpVector + 8; }},
};

class WallCellEdgeValues
    : public WallCellWorld,
      public testing::WithParamInterface<std::tuple<EdgeLane, test_support::EdgeFloat>> {
protected:
    void SetUp() override {
        const auto& [lane, value] = GetParam();
        Constants(phys::ConstantSet::kScrambled);
        Course(Walls({{{2.5f, 0.25f, 1.0f}, {3.5f, -0.5f, 7.0f}}, RightWall(0, 8)}));
        Boxes(At(1.5f, 4.0f), At(2.6f, 4.0f));
        Query();
        MarkStack();
        image_.Write<uint32_t>(lane.address(*this), value.bits);
    }
};

TEST_P(WallCellEdgeValues, NativeMatchesTranslated) { ExpectSameForms({Cell(0, 0)}, kEitherStageLast); }

// The corner stage alone on the right wall's frame, built from its ends as
// they now are in the course.
TEST_P(WallCellEdgeValues, CornerStageNativeMatchesTranslated) {
    auto at = [&](uint32_t address) { return Point{F(address), F(address + 4), F(address + 8)}; };
    WallFrame(at(VertexAddress(0, kRightWallEnd)), at(VertexAddress(0, kRightWallEnd + 1)));
    ExpectSameCornerStage();
}

INSTANTIATE_TEST_SUITE_P(WallCellTest, WallCellEdgeValues,
                         testing::Combine(testing::ValuesIn(kEdgeLanes), testing::ValuesIn(test_support::kEdgeFloats)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::string(std::get<1>(info.param).name);
                         });

// Seeded walls and box motions around the road's right edge: walls through
// or beside the box's path at any slant, boxes of any size moving any way.
TEST_F(WallCellWorld, SeededMotionsMatch) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        Constants(phys::ConstantSet::kScrambled);
        std::mt19937 random(0x5A11u);
        std::uniform_real_distribution<float> across(1.0f, 5.0f), along(0.0f, 8.0f), height(-1.0f, 1.5f),
            step(-1.5f, 1.5f), size(0.25f, 2.5f);
        for (int seed = 0; seed < 150; ++seed) {
            SCOPED_TRACE(seed);
            std::vector<Wall> walls;
            const int count = 1 + seed % 3;
            for (int k = 0; k < count; ++k)
                walls.push_back({{across(random), height(random), along(random)}, {across(random), height(random), along(random)}});
            Course(Walls(walls));
            const Box from{{across(random) - 1.0f, height(random), along(random)}, {size(random), size(random), size(random)}};
            Box to = from;
            to.centre = {from.centre.x + step(random), from.centre.y + step(random) / 4, from.centre.z + step(random)};
            Boxes(from, to);
            Query(static_cast<uint32_t>(seed % 5));
            MarkStack();
            ExpectSameForms({Cell(0, 0)}, kEitherStageLast);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test::wall_cell
