// WallQuery::TestCell native against translated on the scrambled constants,
// entered with the flush bits set: every word of the query, the hit buffer
// and the kept frame words, over the cell test's edge cases (walls the race
// leaves out, walls tested before, corners that move in the zero word's x
// and z only, that were behind the wall already, that pass beyond the wall's
// ends or exactly at them, several corners through one wall, a full list of
// tested walls, coinciding ends) and runs of several cells.
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/edge_values.h"
#include "wall_cell_test_fixture.h"

namespace track_collision_test::wall_cell {
namespace {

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
    cases.push_back({.name = "CoincidingEnds",
                     .course = [] { return Walls({{{3.0f, 0.0f, 4.0f}, {3.0f, 0.0f, 4.0f}}}); },
                     .previous = through_from, .current = through_to, .kept = kEdgesLast});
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
    SetUpCase(GetParam());
    ExpectSameForms(GetParam().cells, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(WallCellTest, WallCellForms, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Whether the edge stage ran last is not known in the cases below: the
// corner stage's words its frame covers are masked, and its own words are
// not compared (its suite compares them).
constexpr WallCellWorld::Kept kEitherStageLast{.edges_ran = true};

// An edge value in one lane of a corner on its way through the wall, of a
// wall's end, or of the up vector: signed zeros, denormals (flushed in the
// dot products and the normal, kept in the scalar steps), infinities, NaNs.
struct EdgeLane {
    const char* name;
    uint32_t address;
};
constexpr EdgeLane kEdgeLanes[] = {
    {"CurrentCornerX", kCurBox + 176 + 16 * 3 + 0},
    {"CurrentCornerZ", kCurBox + 176 + 16 * 5 + 8},
    {"PreviousCornerY", kPrevBox + 176 + 16 * 7 + 4},
    {"UpVectorZ", phys::course_words::kUpVector + 8},
};

class WallCellEdgeValues
    : public WallCellWorld,
      public testing::WithParamInterface<std::tuple<EdgeLane, test_support::EdgeFloat>> {};

TEST_P(WallCellEdgeValues, NativeMatchesTranslated) {
    const auto& [lane, value] = GetParam();
    Constants(phys::ConstantSet::kScrambled);
    Course(Walls({RightWall(0, 8), {{2.5f, 0.25f, 1.0f}, {3.5f, -0.5f, 7.0f}}}));
    Boxes(At(1.5f, 4.0f), At(2.6f, 4.0f));
    Query();
    MarkStack();
    image_.Write<uint32_t>(lane.address, value.bits);
    ExpectSameForms({Cell(0, 0)}, kEitherStageLast);
}

INSTANTIATE_TEST_SUITE_P(WallCellTest, WallCellEdgeValues,
                         testing::Combine(testing::ValuesIn(kEdgeLanes), testing::ValuesIn(test_support::kEdgeFloats)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::string(std::get<1>(info.param).name);
                         });

// Seeded walls and box motions around the road's right edge: walls through
// or beside the box's path at any slant, boxes of any size moving any way.
TEST_F(WallCellWorld, SeededMotionsMatch) {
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

}  // namespace
}  // namespace track_collision_test::wall_cell
