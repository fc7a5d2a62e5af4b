// What the wall cell test's answers mean, on the plausible constants (one =
// 1, zero = 0, up = (0, 1, 0), skin 0.25, the corners in order) with the
// native form: a box driven through the road's right-hand wall gets its
// corners pushed back out along the wall's normal with their depths, the
// wall's frame as built, and the cases that add no corner hit, seen by the
// corner stage's frame words they leave unwritten. Both forms agree on each
// (wall_cell_test_forms_test.cpp runs them on the scrambled constants).
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/once_log_child.h"
#include "wall_cell_test_fixture.h"

namespace track_collision_test::wall_cell {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kFrameMark = 0xC0DE0000u;
uint32_t Mark(uint32_t address) { return kFrameMark + (address & 0xFFFFu); }

// The road's right-hand wall of slice 0, x = 3 from z = 0 to z = 8; the
// road (x < 3) is in front of it.
CourseWalls RightWallOfSliceZero(uint16_t kind = 0) {
    CourseWalls course;
    course.walls[0][0] = {{{3.0f, 0.0f, 8.0f}, {3.0f, 0.0f, 0.0f}, kind}};
    return course;
}

class WallCellMeaning : public WallCellWorld {
protected:
    void SetUp() override {
        Constants(phys::ConstantSet::kPlausible);
        Course(RightWallOfSliceZero());
    }
    void Prepare(const Box& previous, const Box& current, uint32_t tested = 0) {
        Boxes(previous, current);
        Query(tested);
        MarkStack();
    }
    bool Untouched(uint32_t address) const { return W(address) == Mark(address); }
};

TEST_F(WallCellMeaning, ABoxDrivenThroughTheWallHasItsCornersPushedOutAlongTheNormal) {
    // Corners 1, 3, 5 and 7 (+x) go from x = 2.5 to 3.6 through the wall at 3.
    Prepare({{1.5f, 0.5f, 4.0f}}, {{2.6f, 0.5f, 4.0f}});
    RunNative({Cell(0, 0)});

    // The wall's frame: direction from wall_b towards wall_a, the normal
    // towards the road with its two zero lanes -0, and where its ends lie.
    EXPECT_EQ(F(kQuery + wq::kDirection + 8), 1.0f);
    EXPECT_EQ(W(kQuery + wq::kNormal + 0), Bits(-1.0f));
    EXPECT_EQ(W(kQuery + wq::kNormal + 4), 0x80000000u);
    EXPECT_EQ(W(kQuery + wq::kNormal + 8), 0x80000000u);
    EXPECT_EQ(F(kQuery + wq::kStartAlong), 8.0f);
    EXPECT_EQ(F(kQuery + wq::kEndAlong), 0.0f);
    EXPECT_EQ(F(kQuery + wq::kPlaneOffset), -3.0f);
    EXPECT_EQ(TestedCount(), 1u);

    ASSERT_EQ(HitCount(), 4u);
    const uint32_t corners[4] = {1, 3, 5, 7};
    for (uint32_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const uint32_t q = cl::Corner(kCurBox, corners[n]);
        // Pushed back to the wall's skin, 0.25 in front of it; the depth is
        // how far the corner went past the skin.
        EXPECT_FLOAT_EQ(F(Hit(n) + 0), 2.75f);
        EXPECT_EQ(F(Hit(n) + 4), F(q + 4));
        EXPECT_EQ(F(Hit(n) + 8), F(q + 8));
        EXPECT_EQ(F(Hit(n) + 16), -1.0f);
        EXPECT_EQ(F(Hit(n) + 32), -1.0f);
        EXPECT_NEAR(F(Hit(n) + 48), 0.85f, 1e-6f);
        EXPECT_EQ(F(Hit(n) + 52), F(Hit(n) + 48));
        EXPECT_EQ(W(Hit(n) + 56), 0x01000000u);
        EXPECT_EQ(W(Hit(n) + 60), 1u);  // tested_count when staged
    }
    // A wall of kind 0 asks no ignore test; with corner hits the edge stage
    // does not run for the wall.
    EXPECT_TRUE(Untouched(kT + 80));
    EXPECT_EQ(H(kT + 84), 0u);
    EXPECT_EQ(W(kCallerR1 + 36), Cell(0, 0));
    EXPECT_TRUE(Untouched(kE + 92));
}

TEST_F(WallCellMeaning, CornersExactlyAtTheWallsEndsAddHits) {
    // Half extents in z of 4 around z = 4: the corners lie at z = 0 and z = 8.
    Prepare({{1.5f, 0.5f, 4.0f}, {1.0f, 0.5f, 4.0f}}, {{2.6f, 0.5f, 4.0f}, {1.0f, 0.5f, 4.0f}});
    RunNative({Cell(0, 0)});
    ASSERT_EQ(HitCount(), 4u);
    EXPECT_EQ(F(Hit(0) + 8), 0.0f);
    EXPECT_EQ(F(Hit(2) + 8), 8.0f);
}

TEST_F(WallCellMeaning, ACornerBeyondTheWallsEndsIsNotStaged) {
    // z from 7 to 11: the far corners pass the wall's plane beyond z = 8.
    Prepare({{1.5f, 0.5f, 9.0f}}, {{2.6f, 0.5f, 9.0f}});
    RunNative({Cell(0, 0)});
    // The near corners' hits only (z = 7), each staged after the along test.
    ASSERT_EQ(HitCount(), 2u);
    EXPECT_EQ(F(Hit(0) + 8), 7.0f);
    EXPECT_EQ(F(Hit(1) + 8), 7.0f);
}

TEST_F(WallCellMeaning, ACornerMovingInYOnlyIsNotTried) {
    Prepare({{2.6f, 1.5f, 4.0f}}, {{2.6f, 0.5f, 4.0f}});
    RunNative({Cell(0, 0)});
    // The motion was written, its dot with the normal never formed.
    EXPECT_EQ(F(kK + 100), -1.0f);
    EXPECT_TRUE(Untouched(kK + 128));
    EXPECT_EQ(F(kE + 92), 1.0f);  // the edge stage ran for the wall
}

TEST_F(WallCellMeaning, ACornerBehindTheWallBeforeIsNotPushedOut) {
    // From x = 5.5 to 5.6: moving towards the back, behind the wall, but it
    // was behind by more than the approach allows already.
    Prepare({{4.5f, 0.5f, 4.0f}}, {{4.6f, 0.5f, 4.0f}});
    RunNative({Cell(0, 0)});
    EXPECT_NE(W(kK + 160), Mark(kK + 160));  // the previous corner's dot, formed
    EXPECT_TRUE(Untouched(kK + 80));         // no corner pushed out
}

// limit = fused(dn x 1.5 + off) with the wall at x = 2^-22: one corner from
// x = 2.2500007 to 3.7500010 moves 1.5000002, whose product with 1.5 is a
// tie at its rounding. The fused step gives -2.2500005, above the previous
// corner's -2.2500007, so the corner is not pushed out; the product rounded
// first would give -2.2500007 and push it out.
TEST_F(WallCellMeaning, ThePreviousCornersLimitIsOneFusedStep) {
    const float wall_x = std::bit_cast<float>(0x34800000u);
    CourseWalls course;
    course.walls[0][0] = {{{wall_x, 0.0f, 8.0f}, {wall_x, 0.0f, 0.0f}}};
    Course(course);
    const Box still{{-5.0f, 0.5f, 4.0f}};
    Prepare(still, still);
    MoveCorner(kPrevBox, 1, {std::bit_cast<float>(0x40100003u), 0.0f, 4.0f});
    MoveCorner(kCurBox, 1, {std::bit_cast<float>(0x40700004u), 0.0f, 4.0f});
    ExpectSameForms({Cell(0, 0)}, {.edges_ran = true, .edges_last = true});
    RunNative({Cell(0, 0)});
    EXPECT_EQ(W(kK + 128), 0xBFC00002u);  // the motion along the normal
    EXPECT_EQ(W(kK + 160), 0xC0100003u);  // the previous corner's dot
    EXPECT_TRUE(Untouched(kK + 80));      // not pushed out
}

// The corner stage's three tests at their boundaries, against the wall at
// x = 3 whose normal is (-1, -0, -0): a dot with it is minus the x lane
// exactly, so each equality is built exactly. The motion's dot equal to the
// zero word and the distance equal to it both skip the corner; a limit equal
// to the previous corner's dot adds the hit. Each row's last word is the
// first one the skip leaves unwritten (or, for the hit, the pushed corner).
struct CornerBoundary {
    const char* name;
    Box previous, current;
    uint32_t hits;
    uint32_t formed;    // K + this: the last splat formed
    uint32_t unformed;  // K + this: unwritten when the corner is skipped there
};

void PrintTo(const CornerBoundary& row, std::ostream* os) { *os << row.name; }

class WallCellBoundaries : public WallCellMeaning, public testing::WithParamInterface<CornerBoundary> {};

TEST_P(WallCellBoundaries, SkipOrAddAtTheBoundary) {
    const CornerBoundary& row = GetParam();
    Prepare(row.previous, row.current);
    ExpectSameForms({Cell(0, 0)}, row.hits ? WallCellWorld::Kept{}
                                            : WallCellWorld::Kept{.edges_ran = true, .edges_last = true});
    RunNative({Cell(0, 0)});
    EXPECT_EQ(HitCount(), row.hits);
    EXPECT_FALSE(Untouched(kK + row.formed));
    if (row.hits == 0) {
        EXPECT_TRUE(Untouched(kK + row.unformed));
    } else {
        EXPECT_EQ(F(Hit(0) + 0), 2.75f);  // pushed out by the depth of 1.5
    }
}

INSTANTIATE_TEST_SUITE_P(
    WallCellTest, WallCellBoundaries,
    testing::Values(
        // The +x corners at x = 2.9 move 0.5 in z only: dn = +0, the zero
        // word; were it tried, dist = -0.15 and limit -3 <= dp -2.9 would add it.
        CornerBoundary{"MotionAlongTheNormalEqualToZeroSkips", {{1.9f, 0.5f, 4.0f}}, {{1.9f, 0.5f, 4.5f}}, 0, 128, 144},
        // From x = 2.5 to 2.75: dist = (-2.75 + 3) - 0.25 = 0 exactly; were
        // it tried, limit -3.375 <= dp -2.5 would add it.
        CornerBoundary{"DistanceEqualToZeroSkips", {{1.5f, 0.5f, 4.0f}}, {{1.75f, 0.5f, 4.0f}}, 0, 144, 160},
        // From x = 3.75 to 4.25: limit = fused(-0.5 x 1.5 + -3) = -3.75 = dp.
        CornerBoundary{"LimitEqualToThePreviousDotAdds", {{2.75f, 0.5f, 4.0f}}, {{3.25f, 0.5f, 4.0f}}, 4, 160, 80}),
    [](const testing::TestParamInfo<CornerBoundary>& info) { return std::string(info.param.name); });

TEST_F(WallCellMeaning, AWallSharedByTwoCellsIsTestedOnce) {
    tc::MeshBuilder mesh = BuildCourse(RightWallOfSliceZero());
    mesh.sections[0].slices[1].wall_first = 0;
    mesh.sections[0].slices[1].wall_total = 1;
    Course(mesh);
    Prepare({{1.5f, 0.5f, 4.0f}}, {{2.6f, 0.5f, 4.0f}});
    RunNative({Cell(0, 0), Cell(0, 1)});
    EXPECT_EQ(TestedCount(), 1u);
    EXPECT_EQ(HitCount(), 4u);
}

TEST_F(WallCellMeaning, AFullTestedListTestsWallsAgainAndStagesTheCount) {
    tc::MeshBuilder mesh = BuildCourse(RightWallOfSliceZero());
    mesh.sections[0].slices[1].wall_first = 0;
    mesh.sections[0].slices[1].wall_total = 1;
    Course(mesh);
    Prepare({{1.5f, 0.5f, 4.0f}}, {{2.6f, 0.5f, 4.0f}}, 128);
    RunNative({Cell(0, 0), Cell(0, 1)});
    // The shared wall is tested in both cells, and its hits come twice.
    EXPECT_EQ(TestedCount(), 128u);
    ASSERT_EQ(HitCount(), 8u);
    for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(W(Hit(n) + 60), 128u);
    EXPECT_EQ(F(Hit(4) + 4), F(Hit(0) + 4));
}

TEST_F(WallCellMeaning, CoincidingEndsAreRecordedButNotTried) {
    CourseWalls course;
    course.walls[0][0] = {{{3.0f, 0.0f, 4.0f}, {3.0f, 0.0f, 4.0f}}};
    Course(course);
    Prepare({{1.5f, 0.5f, 4.0f}}, {{2.6f, 0.5f, 4.0f}});
    RunNative({Cell(0, 0)});
    EXPECT_EQ(TestedCount(), 1u);
    EXPECT_EQ(F(kQuery + wq::kWallA + 8), 4.0f);
    // Nothing after the direction: no scaled direction, normal or plane, no
    // corner stage, no hit.
    EXPECT_EQ(W(kQuery + wq::kScaledDirection), 0x5EED0000u + wq::kScaledDirection);
    EXPECT_EQ(W(kQuery + wq::kNormal), 0x5EED0000u + wq::kNormal);
    EXPECT_EQ(W(kQuery + wq::kPlaneOffset), 0x5EED0000u + wq::kPlaneOffset);
    EXPECT_TRUE(Untouched(kK + 92));
    EXPECT_EQ(HitCount(), 0u);
}

TEST_F(WallCellMeaning, AWallTheRaceLeavesOutWritesItsKeyHalvesOnly) {
    Course(RightWallOfSliceZero(1));  // kind 1: always left out
    SetHalves(6, 9);
    Prepare({{1.5f, 0.5f, 4.0f}}, {{2.6f, 0.5f, 4.0f}});
    RunNative({Cell(0, 0)});
    EXPECT_EQ(H(kT + 80), 9u);  // h
    EXPECT_EQ(H(kT + 82), 6u);  // m
    EXPECT_EQ(TestedCount(), 0u);
    EXPECT_EQ(W(kQuery + wq::kWallA), 0x5EED0000u + wq::kWallA);
    EXPECT_EQ(HitCount(), 0u);
}

TEST_F(WallCellMeaning, AShapeWhosePlacementIsNoBoxWritesNothing) {
    Prepare({{1.5f, 0.5f, 4.0f}}, {{2.6f, 0.5f, 4.0f}});
    image_.Write<uint32_t>(kCurBox, 0x82002AA8u);  // a plain shape's table
    RunNative({Cell(0, 0)});
    EXPECT_TRUE(Untouched(kCallerR1 + 36));
    EXPECT_TRUE(Untouched(kT + 84));
    EXPECT_EQ(TestedCount(), 0u);
    EXPECT_EQ(track_collision::WallQueryCornersThroughWall(image_.base(), kQuery, kK), 0u);
    EXPECT_TRUE(Untouched(kK + 92));
}

// The cell test's line on its first call; its steps' lines the first time
// each is reached, and not before.
TEST_F(WallCellMeaning, LogsNoLineForAStepNotReached) {
    const std::string text = test_support::LogOfAChild("QEL_WALL_CELL_ONCE_LOG", "wall-cell-unreached", [&] {
        // Corner hits only: no ignore test, no edge stage.
        Prepare({{1.5f, 0.5f, 4.0f}}, {{2.6f, 0.5f, 4.0f}});
        RunNative({Cell(0, 0)});
    });
    const auto labels = test_support::NativeLabelCounts(text);
    EXPECT_EQ(labels.count("sub_820FDC18 WallQuery::TestCell"), 1u) << text;
    EXPECT_EQ(labels.count("sub_820FC3C8 WallQuery::CornersThroughWall"), 1u) << text;
    EXPECT_EQ(labels.count("sub_820FD6D8 WallQuery::IgnoresWall"), 0u) << text;
    EXPECT_EQ(labels.count("sub_820FC900 WallQuery::EdgesAcrossWall"), 0u) << text;
}

TEST_F(WallCellMeaning, LogsEachStepsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_WALL_CELL_ONCE_LOG", "wall-cell-once", [&] {
        // A left-out wall, then a wall no corner goes through, three times.
        CourseWalls course = RightWallOfSliceZero(1);
        course.walls[0][0].push_back({{3.0f, 0.0f, 8.0f}, {3.0f, 0.0f, 0.0f}});
        Course(course);
        for (int k = 0; k < 3; ++k) {
            Prepare({{2.6f, 0.5f, 4.0f}}, {{1.5f, 0.5f, 4.0f}});
            RunNative({Cell(0, 0)});
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820FDC18 WallQuery::TestCell", "sub_820FD6D8 WallQuery::IgnoresWall",
                              "sub_820FC3C8 WallQuery::CornersThroughWall", "sub_820FC900 WallQuery::EdgesAcrossWall"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

TEST(WallCellDotTo, ClearsTheLowBitsOfEveryAddressAndSplats) {
    test_support::GuestImage image;
    const uint32_t a = test_support::kScratch, b = a + 16, dest = a + 32;
    const float av[4] = {1.5f, -2.0f, 0.25f, 1e30f}, bv[4] = {4.0f, 0.5f, -8.0f, 1e30f};
    for (uint32_t k = 0; k < 4; ++k) {
        image.Write<float>(a + 4 * k, av[k]);
        image.Write<float>(b + 4 * k, bv[k]);
    }
    // (+0 + z z') + (y y' + x x') = -2 + (-1 + 6); the w lanes take no part.
    EXPECT_EQ(track_collision::DotTo(image.base(), a + 7, b + 15, dest + 9), 3.0f);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(image.Read<float>(dest + 4 * k), 3.0f);
    // Denormal products flush to zero.
    image.Write<float>(a, 1e-20f);
    image.Write<float>(b, 1e-20f);
    image.Write<float>(a + 4, 0.0f);
    image.Write<float>(a + 8, 0.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(track_collision::DotTo(image.base(), a, b, dest)), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test::wall_cell
