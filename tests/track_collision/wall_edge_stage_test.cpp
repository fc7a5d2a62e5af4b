// The wall's edge stage, native against translated: every case runs on the
// scrambled and on the plausible constants, entered with the flush bits set,
// and compares r3, the query, the hit buffer and the edge stage's frame words
// (E +80 up to the translated form's register saves; the callee frames below
// masked). Then what each case means on the plausible constants: eight hits
// for one wall, the skips of an edge in front or moving out, the least
// approach, the along-range test and the choice of the deeper end, a wall end
// poking through a face and the face probes' drops, the probes back along the
// box's motion and the motion's rules, the side test stopping early, two
// probes of one length, and seeded box motions that reach every path.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <utility>

#include "wall_cell_test_fixture.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

using wall_cell::Box;
using wall_cell::kCallerR1;
using wall_cell::kCurBox;
using wall_cell::kE;
using wall_cell::kPrevBox;
using wall_cell::kQuery;
using wall_cell::kT;
using wall_cell::Point;
namespace wq = track_collision::wall_query;
namespace cl = collision;
namespace phys = test_support::physics;

// Edge e from corner first to corner second (corner k: bit 0 +x, bit 1 +y,
// bit 2 +z): the eight tested edges are the box's horizontal ones, each on
// the face the stage tests it with (0 +x, 2 +z, 3 -x, 5 -z); the untested
// edges 1, 3, 9 and 10 are the vertical ones.
constexpr std::array<std::pair<uint32_t, uint32_t>, 12> kEdges = {
    {{4, 5}, {0, 2}, {1, 5}, {1, 3}, {0, 4}, {6, 7}, {3, 7}, {2, 6}, {0, 1}, {4, 6}, {5, 7}, {2, 3}}};
constexpr uint32_t kTested[8] = {0, 2, 4, 5, 6, 7, 8, 11};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class EdgeStage : public wall_cell::WallCellWorld {
protected:
    EdgeStage() { Edges(kEdges); }

    void Edges(const std::array<std::pair<uint32_t, uint32_t>, 12>& edges) {
        for (uint32_t e = 0; e < 12; ++e) {
            image_.Write<uint32_t>(cl::kEdgeStartTable + 4 * e, edges[e].first);
            image_.Write<uint32_t>(cl::kEdgeEndTable + 4 * e, edges[e].second);
        }
    }
    // Only edge e joins corners s and t; every other edge joins corners 6
    // and 7, far in front of every wall in both placements.
    void OnlyEdge(uint32_t e, uint32_t s, uint32_t t) {
        std::array<std::pair<uint32_t, uint32_t>, 12> edges;
        edges.fill({6, 7});
        edges[e] = {s, t};
        Edges(edges);
        for (const uint32_t box : {kPrevBox, kCurBox}) {
            MoveCorner(box, 6, {0, 0, 50});
            MoveCorner(box, 7, {1, 0, 50});
        }
    }

    // The wall's frame as the cell test leaves it: the ends, the unit
    // direction from b towards a, the normal direction x up, the ends'
    // places along the direction and the plane's offset.
    void WallFields(Point a, Point b, Point d, Point n, float start, float end, float off) {
        auto xyz = [&](uint32_t at, Point p) {
            image_.Write<float>(kQuery + at + 0, p.x);
            image_.Write<float>(kQuery + at + 4, p.y);
            image_.Write<float>(kQuery + at + 8, p.z);
        };
        xyz(wq::kWallA, a);
        xyz(wq::kWallB, b);
        xyz(wq::kDirection, d);
        xyz(wq::kNormal, n);
        image_.Write<float>(kQuery + wq::kStartAlong, start);
        image_.Write<float>(kQuery + wq::kEndAlong, end);
        image_.Write<float>(kQuery + wq::kPlaneOffset, off);
    }
    void Wall(Point a, Point b) {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
        const Point d{dx / len, dy / len, dz / len};
        const Point n{-d.z, 0.0f, d.x};
        WallFields(a, b, d, n, d.x * a.x + d.y * a.y + d.z * a.z, d.x * b.x + d.y * b.y + d.z * b.z,
                   n.x * b.x + n.z * b.z);
    }

    static PPCContext Entry() {
        PPCContext ctx = test_support::MakeContext(kT);
        ctx.fp_control = 0x9FC0u;
        ctx.r3 = kQuery | 0x5A5A000000000000ull;  // the upper half is not read
        return ctx;
    }
    // The translated stage leaves its callees' f1: the caller's is kept.
    static void Translated(PPCContext& c, uint8_t* base) {
        const double f1 = c.f1;
        __imp__sub_820FC900(c, base);
        c.f1 = f1;
    }
    static void Native(PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);  // as the cell test's native runs it
        c.r3 = track_collision::WallQueryEdgesAcrossWall(base, static_cast<uint32_t>(c.r3),
                                                         static_cast<uint32_t>(c.r1) -
                                                             track_collision::kEdgesBelowTestCell);
    }
    // The translated frame's register saves: the LR word at T - 8, r31 down
    // to r19 from T - 16 and f31 down to f21 below them, the lowest at T -
    // 200.
    static constexpr uint32_t kSaves = 8 + 8 * (13 + 11);
    // Every stack word below E +80 masked (the callees' frames) and the
    // register saves; the rest of the edge stage's frame, E +80 up to the
    // saves, compared: what neither form writes keeps its mark on both.
    static test_support::ScratchMask Frames() {
        const uint32_t stack_low = test_support::kStackTop - test_support::kStackSize;
        test_support::ScratchMask mask;
        mask.ranges.push_back({stack_low, kE + 80 - stack_low});
        mask.ranges.push_back({kT - kSaves, kSaves});
        return mask;
    }

    // The case on both constant sets: each set's image set up by `setup`
    // after the query and compared between the forms; the plausible image
    // then run natively for the checks of meaning. Returns r3.
    uint32_t Run(const std::function<void()>& setup) {
        for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
            Constants(set);
            Query(5);
            Boxes(Box{{0, 0, 0}}, Box{{0, 0, 0}});
            setup();
            MarkStack();
            const auto outcome = test_support::RunTwoForms(image_, Entry(), &Translated, &Native, Frames());
            for (const auto& difference : outcome.differences)
                ADD_FAILURE() << (set == phys::ConstantSet::kScrambled ? "scrambled: " : "plausible: ") << difference;
            EXPECT_EQ(outcome.translated.r3, outcome.native.r3);
        }
        PPCContext ctx = Entry();
        Native(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }

    // Whether the stage left the stack word at `address` as MarkStack wrote it.
    bool Marked(uint32_t address) const { return W(address) == 0xC0DE0000u + (address & 0xFFFFu); }

    Point HitPoint(uint32_t n) const { return {F(Hit(n) + 0), F(Hit(n) + 4), F(Hit(n) + 8)}; }
    Point HitVector(uint32_t n) const { return {F(Hit(n) + 32), F(Hit(n) + 36), F(Hit(n) + 40)}; }
    float Depth(uint32_t n) const { return F(Hit(n) + 48); }
    float Corner(uint32_t box, uint32_t k, uint32_t lane) const { return F(cl::Corner(box, k) + lane); }
    float Mid(uint32_t s, uint32_t t) const { return (Corner(kCurBox, s, 4) + Corner(kCurBox, t, 4)) * 0.5f; }
    // Every hit is a wall hit numbered with the tested count, its normal the
    // wall's.
    void ExpectWallHits() const {
        for (uint32_t n = 0; n < HitCount(); ++n) {
            EXPECT_EQ(W(Hit(n) + 56), 0x01000000u);
            EXPECT_EQ(W(Hit(n) + 60), 5u);
            for (uint32_t lane = 0; lane < 12; lane += 4)
                EXPECT_EQ(W(Hit(n) + 16 + lane), W(kQuery + wq::kNormal + lane));
        }
    }
};

// A shape whose corners alternate behind and in front of the wall, each
// having come through from the other side: every tested edge crosses the
// wall with the end now behind it having passed, and adds that corner at the
// edge's mid-height, 0.5 deep.
TEST_F(EdgeStage, EightHitsForOneWall) {
    // Round each ring of horizontal edges (0-1-5-4, 2-3-7-6) the corners
    // alternate.
    const bool now_behind[8] = {true, false, true, false, false, true, false, true};
    const uint32_t found = Run([&] {
        Wall({8, 0, 0}, {-8, 0, 0});
        for (uint32_t k = 0; k < 8; ++k) {
            const float x = -2.5f + 0.7f * static_cast<float>(k), y = ((k & 2) ? 1.0f : 0.0f) + 0.125f * k;
            const float z = now_behind[k] ? -0.5f : 0.5f;
            MoveCorner(kPrevBox, k, {x, y, -z});
            MoveCorner(kCurBox, k, {x, y, z});
        }
    });
    EXPECT_EQ(found, 1u);
    ASSERT_EQ(HitCount(), 8u);
    ExpectWallHits();
    for (uint32_t n = 0; n < 8; ++n) {
        const auto [s, t] = kEdges[kTested[n]];
        const uint32_t passed = now_behind[s] ? s : t;
        const Point p = HitPoint(n);
        EXPECT_EQ(p.x, Corner(kCurBox, passed, 0)) << n;
        EXPECT_EQ(p.z, Corner(kCurBox, passed, 8)) << n;
        EXPECT_FLOAT_EQ(p.y, Mid(s, t)) << n;
        EXPECT_FLOAT_EQ(Depth(n), 0.5f) << n;
        const Point v = HitVector(n);
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.z, 1.0f);  // the wall's normal
    }
}

struct SkipCase {
    const char* name;
    Point prev0, prev1, cur0, cur1;
    uint32_t hits;
    float hit_x = 0, hit_z = 0, depth = 0;  // the one hit's point and depth
    Point a{8, 0, 0}, b{-8, 0, 0};          // the wall's ends
    float off = 0;                          // the plane's offset along the normal (0, 0, 1)
};

// Edge 8 alone, from corner 0 to corner 1, across the wall z = 0 (its front
// +z; along it from -8 to 8): skipped while both previous ends and the
// current start are in front, whatever the current end does, and while both
// ends move towards the front; an end that approached by less than the
// least approach counts as having approached by it; an end passes only
// between the wall's ends, and of two ends that passed the deeper is taken.
class EdgeSkips : public EdgeStage, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(EdgeSkips, HitsOnThePlausibleConstants) {
    const SkipCase& c = GetParam();
    Run([&] {
        Wall(c.a, c.b);
        if (c.off != 0) image_.Write<float>(kQuery + wq::kPlaneOffset, c.off);
        OnlyEdge(8, 0, 1);
        MoveCorner(kPrevBox, 0, c.prev0);
        MoveCorner(kPrevBox, 1, c.prev1);
        MoveCorner(kCurBox, 0, c.cur0);
        MoveCorner(kCurBox, 1, c.cur1);
    });
    ASSERT_EQ(HitCount(), c.hits);
    ExpectWallHits();
    if (c.hits == 1) {
        EXPECT_FLOAT_EQ(HitPoint(0).x, c.hit_x);
        EXPECT_FLOAT_EQ(HitPoint(0).z, c.hit_z);
        EXPECT_FLOAT_EQ(Depth(0), c.depth);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EdgeStage, EdgeSkips,
    ::testing::Values(
        SkipCase{"EndBehindStartInFront", {-1, 0, 1}, {1, 0, 1}, {-1, 0, 0.5f}, {1, 0, -0.5f}, 0},
        SkipCase{"StartBehind", {-1, 0, 1}, {1, 0, 1}, {-1, 0, -0.5f}, {1, 0, 0.5f}, 1, -1, -0.5f, 0.5f},
        // a = -0.007, c = -0.012: us = -0.005 counts as -0.01 <= a.
        SkipCase{"ApproachBelowTheLeast", {-1, 0, -0.007f}, {1, 0, 0.5f}, {-1, 0, -0.012f}, {1, 0, 0.5f}, 1, -1,
                 -0.012f, 0.012f},
        // a = -0.012, c = -0.015: -0.01 > a, no hit.
        SkipCase{"ApproachBelowTheLeastFromFurtherBehind", {-1, 0, -0.012f}, {1, 0, 0.5f}, {-1, 0, -0.015f},
                 {1, 0, 0.5f}, 0},
        // a = -0.02, c = -0.07: us = -0.05 lies beyond the least approach
        // and stays, -0.05 <= a; taken as -0.01 it would not be.
        SkipCase{"ApproachBeyondTheLeastStays", {-1, 0, -0.02f}, {1, 0, 0.5f}, {-1, 0, -0.07f}, {1, 0, 0.5f}, 1, -1,
                 -0.07f, 0.07f},
        // A short wall inside the box (the inside steps), the edge behind it
        // and both ends come 0.5 towards the front: skipped. With one end
        // at rest the same edge gives its hit, 0.5 deep at wall_a's probe.
        SkipCase{"BothEndsMovingOut", {-1, 0, -1}, {1, 0, -1}, {-1, 0, -0.5f}, {1, 0, -0.5f}, 0, 0, 0, 0,
                 {0.5f, 0, 0}, {-0.5f, 0, 0}},
        SkipCase{"OneEndMovingOut", {-1, 0, -1}, {1, 0, -0.5f}, {-1, 0, -0.5f}, {1, 0, -0.5f}, 1, 0.5f, -0.5f, 0.5f,
                 {0.5f, 0, 0}, {-0.5f, 0, 0}},
        // Both ends behind the plane z = 1 and come from in front of it: the
        // deeper end is the contact, the start when ds > dt, the end when
        // ds < dt.
        SkipCase{"BothPassedStartDeeper", {-1, 0, 2}, {1, 0, 2}, {-1, 0, -0.5f}, {1, 0, 0.5f}, 1, -1, -0.5f, 1.5f,
                 {8, 0, 0}, {-8, 0, 0}, 1.0f},
        SkipCase{"BothPassedEndDeeper", {-1, 0, 2}, {1, 0, 2}, {-1, 0, 0.5f}, {1, 0, -0.5f}, 1, 1, -0.5f, 1.5f,
                 {8, 0, 0}, {-8, 0, 0}, 1.0f},
        // The end that came through the plane lies beyond the wall's end
        // along it (9 > 8, -9 < -8): no hit; exactly at the wall's end it
        // passes.
        SkipCase{"StartBeyondTheWallsEnd", {9, 0, 1}, {5, 0, 1}, {9, 0, -1}, {5, 0, 1}, 0},
        SkipCase{"EndBeyondTheWallsOtherEnd", {-5, 0, -1}, {-9, 0, 1}, {-5, 0, 1}, {-9, 0, -1}, 0},
        SkipCase{"StartAtTheWallsEnd", {8, 0, 1}, {4, 0, 1}, {8, 0, -1}, {4, 0, 1}, 1, 8, -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A wall end inside the box, the wall leaving it through the -z face that
// edge 8 lies on, the box at rest: no end passed, and the probe from the end
// along the face's normal meets the edge 1.5 away.
TEST_F(EdgeStage, WallEndPokingThroughAFace) {
    const Box box{{0, 0, 0}, {1.5f, 0.5f, 1.0f}};
    Run([&] {
        Boxes(box, box);
        OnlyEdge(8, 0, 1);
        Wall({0.5f, 0, 0.5f}, {-3.5f, 0, -3.5f});
    });
    ASSERT_EQ(HitCount(), 1u);
    ExpectWallHits();
    const Point p = HitPoint(0);
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, -0.5f);  // the edge's mid-height, not the wall end's
    EXPECT_FLOAT_EQ(p.z, -1.0f);
    EXPECT_FLOAT_EQ(Depth(0), 1.5f);
    const Point v = HitVector(0);  // from the crossing towards the wall end
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 1.0f);
}

// The face probes' drops, each with the box at rest and edge 8 on the -z face
// (normal (0, 0, -1)) crossing the wall, neither end having passed; without
// the drop each case adds a hit.
class FaceProbe : public EdgeStage {
protected:
    void Case(float half_x, Point a, Point b) {
        Run([&] {
            const Box box{{0, 0, 0}, {half_x, 0.5f, 1.0f}};
            Boxes(box, box);
            OnlyEdge(8, 0, 1);
            Wall(a, b);
        });
    }
};

// The wall of WallEndPokingThroughAFace the other way round: its normal
// (r, 0, -r) points along the face's, so the face is not tested, nor are the
// wall's ends against the sides; wall_b's probe would meet the edge 1.5 away.
TEST_F(FaceProbe, WallFacingAlongTheFaceIsNotProbed) {
    Case(1.5f, {-3.5f, 0, -3.5f}, {0.5f, 0, 0.5f});
    EXPECT_EQ(HitCount(), 0u);
    EXPECT_GT(F(kE + 528), 0.0f);  // the normal . the face's normal
    EXPECT_TRUE(Marked(kE + 432));
    EXPECT_TRUE(Marked(kE + 592));
}

// wall_a on the edge (0, -1): its probe crosses the edge at the wall's end
// itself (the crossing (0, -1) exactly, length 0) and is dropped before a
// contact is built: the contact's vector and point words keep their marks.
// wall_b lies outside the box.
TEST_F(FaceProbe, ProbeCrossingAtTheWallsEndIsDropped) {
    Case(1.5f, {0, 0, -1}, {-3, 0, -4});
    EXPECT_EQ(HitCount(), 0u);
    EXPECT_EQ(F(kE + 176), 0.0f);  // the probe's crossing
    EXPECT_EQ(F(kE + 184), -1.0f);
    for (const uint32_t at : {80u, 84u, 88u, 148u}) EXPECT_TRUE(Marked(kE + at)) << at;
}

// The same with the box 1.75 wide: the crossing rounds to z = -0.99999994,
// just past wall_a into the box, so the direction towards wall_a is the
// face's normal (its dot with it > 0) and points into the wall's back (its dot
// with the wall's normal < 0): dropped, where a hit 6e-8 deep would follow.
TEST_F(FaceProbe, ProbeCrossingPastTheWallsEndIsDropped) {
    Case(1.75f, {0, 0, -1}, {-3, 0, -4});
    EXPECT_EQ(HitCount(), 0u);
    EXPECT_GT(F(kE + 184), -1.0f);
    EXPECT_FLOAT_EQ(F(kE + 464), 1.0f);  // towards wall_a . the face's normal
    EXPECT_LT(F(kE + 560), 0.0f);        // towards wall_a . the wall's normal
    for (const uint32_t at : {80u, 84u, 88u}) EXPECT_TRUE(Marked(kE + at)) << at;
}

// The box came down onto a short wall along -z: edge 8 does not cross it,
// both ends lie inside the box's sides, and each end's probe back along the
// motion (here the wall's normal, the motion pointing into the wall's back)
// meets the edge.
struct InsideCase {
    const char* name;
    Point a, b;
    float start_x, end_x;  // edge 8's ends (corners 0 and 1)
    bool from_b;           // the contact is b's probe
};

class EdgeInside : public EdgeStage, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(EdgeInside, ProbesBackAlongTheMotion) {
    const InsideCase& c = GetParam();
    Run([&] {
        Boxes(Box{{0, 0, 2}, {1.5f, 0.5f, 1.0f}}, Box{{0, 0, 0.5f}, {1.5f, 0.5f, 1.0f}});
        OnlyEdge(8, 0, 1);
        for (const auto& [k, x] : {std::pair{0u, c.start_x}, std::pair{1u, c.end_x}}) {
            MoveCorner(kCurBox, k, {x, -0.5f, -0.5f});
            MoveCorner(kPrevBox, k, {x, -0.5f, 1.0f});
        }
        Wall(c.a, c.b);
    });
    ASSERT_EQ(HitCount(), 1u);
    ExpectWallHits();
    const Point p = HitPoint(0);
    EXPECT_FLOAT_EQ(p.z, -0.5f);
    EXPECT_FLOAT_EQ(p.y, -0.5f);
    EXPECT_EQ(p.x < 0.0f, c.from_b);
    // The depth: along the vector (the wall's normal), from the crossing to the end.
    const Point end = c.from_b ? c.b : c.a;
    const Point v = HitVector(0);
    EXPECT_NEAR(Depth(0), (end.x - p.x) * v.x + (end.z - p.z) * v.z, 1e-5f);
    EXPECT_EQ(F(kQuery + wq::kHitVector + 0), F(kQuery + wq::kNormal + 0));
}

INSTANTIATE_TEST_SUITE_P(EdgeStage, EdgeInside,
                         ::testing::Values(InsideCase{"EqualDepthsTakeA", {0.5f, 0, 0}, {-0.5f, 0, 0}, -1.5f, 1.5f, false},
                                           InsideCase{"BDeeper", {0.5f, 0, 0}, {-0.5f, 0, 0.25f}, -1.5f, 1.5f, true},
                                           InsideCase{"ADeeper", {0.5f, 0, 0.25f}, {-0.5f, 0, 0}, -1.5f, 1.5f, false},
                                           InsideCase{"OnlyA", {0.5f, 0, 0}, {-0.5f, 0, 0.25f}, 0.0f, 1.5f, false},
                                           InsideCase{"OnlyB", {0.5f, 0, 0.25f}, {-0.5f, 0, 0}, -1.5f, 0.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The box came down onto the short wall in y alone: the motion in x and z is
// zero and the edge is left (its square 0, the motion's dot with the normal
// not formed); a vector normalised from it would have taken the wall's
// normal and hit 0.5 deep.
TEST_F(EdgeStage, InsideStepsSkipABoxAtRestInXAndZ) {
    Run([&] {
        Boxes(Box{{0, 1, 0.5f}, {1.5f, 0.5f, 1.0f}}, Box{{0, 0, 0.5f}, {1.5f, 0.5f, 1.0f}});
        OnlyEdge(8, 0, 1);
        MoveCorner(kPrevBox, 0, {-1.5f, 0.5f, -0.5f});
        MoveCorner(kPrevBox, 1, {1.5f, 0.5f, -0.5f});
        MoveCorner(kCurBox, 0, {-1.5f, -0.5f, -0.5f});
        MoveCorner(kCurBox, 1, {1.5f, -0.5f, -0.5f});
        Wall({0.5f, 0, 0}, {-0.5f, 0, 0});
    });
    EXPECT_EQ(HitCount(), 0u);
    EXPECT_EQ(F(kE + 480), 0.0f);
    EXPECT_TRUE(Marked(kE + 512));
}

// The edge turned as it moved, its start 0.5 towards the front and its end
// 0.25 towards the back, both 0.25 along +x: the motion (0.5, 0, 0.25) has a
// positive dot with the normal and is kept, normalised, as the probes'
// direction and the hit's vector; the probes meet the edge at x = -0.5
// (wall_a's) and -1.5, both sqrt(1.25) along it from their ends.
TEST_F(EdgeStage, InsideStepsKeepAMotionTowardsTheFront) {
    Run([&] {
        Boxes(Box{{0, 0, 0.5f}, {1.5f, 0.5f, 1.0f}}, Box{{0, 0, 0.5f}, {1.5f, 0.5f, 1.0f}});
        OnlyEdge(8, 0, 1);
        MoveCorner(kPrevBox, 0, {-2.75f, -0.5f, -1.0f});
        MoveCorner(kPrevBox, 1, {2.25f, -0.5f, -0.25f});
        MoveCorner(kCurBox, 0, {-2.5f, -0.5f, -0.5f});
        MoveCorner(kCurBox, 1, {2.5f, -0.5f, -0.5f});
        Wall({0.5f, 0, 0}, {-0.5f, 0, 0});
    });
    ASSERT_EQ(HitCount(), 1u);
    ExpectWallHits();
    const Point v = HitVector(0);
    EXPECT_FLOAT_EQ(v.x, 2.0f / std::sqrt(5.0f));
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 1.0f / std::sqrt(5.0f));
    const Point p = HitPoint(0);
    EXPECT_NEAR(p.x, -0.5f, 1e-5f);
    EXPECT_EQ(p.y, -0.5f);
    EXPECT_NEAR(p.z, -0.5f, 1e-5f);
    EXPECT_NEAR(Depth(0), std::sqrt(1.25f), 1e-5f);
}

// The side test stops as soon as both ends are outside some side: wall_a is
// outside face 0 (+x), wall_b outside face 2 (+z), the next tested: the
// splats keep face 0's dot for a and face 2's for b, and no hit is added.
TEST_F(EdgeStage, SideTestStopsWhenBothEndsAreOutside) {
    Run([&] {
        Boxes(Box{{0, 0, 2}, {1.5f, 0.5f, 1.0f}}, Box{{0, 0, 0.5f}, {1.5f, 0.5f, 1.0f}});
        OnlyEdge(8, 0, 1);
        Wall({3, 0, 0}, {-1, 0, 2.5f});
    });
    EXPECT_EQ(HitCount(), 0u);
    for (uint32_t lane = 0; lane < 16; lane += 4) {
        EXPECT_EQ(F(kE + 384 + lane), 3.0f);  // face 0's normal . wall_a
        EXPECT_EQ(F(kE + 416 + lane), 2.5f);  // face 2's normal . wall_b
    }
}

// Two probes meet one edge only on the line through both wall ends, which no
// crossing edge has; they take one length when the lengths do not compare
// (ends with NaN x): the stage then averages the two crossings and sums the
// two directions, and adds no hit for the NaN depth.
TEST_F(EdgeStage, ProbesOfOneLengthAverage) {
    const Box box{{0, 0, 0}, {1.5f, 0.5f, 1.0f}};
    const uint32_t found = Run([&] {
        Boxes(box, box);
        OnlyEdge(8, 0, 1);
        const float r = std::sqrt(0.5f);
        WallFields({kNaN, 0.25f, 0.5f}, {kNaN, 0.75f, -1.0f}, {r, 0, r}, {-r, 0, r}, 0.7f, -4.9f, 0.0f);
    });
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(HitCount(), 0u);
    EXPECT_FLOAT_EQ(F(kE + 148), 0.5f);  // (a.y + b.y) x the mid factor
    EXPECT_EQ(F(kE + 156), 1.0f);
    EXPECT_EQ(F(kE + 92), 1.0f);
}

// Seeded shapes and walls: each corner moved on its own, the faces those of
// a box around the current corners, the full edge table.
TEST_F(EdgeStage, SeededMotionsAgree) {
    std::mt19937 random(0x5EED52u);
    std::uniform_real_distribution<float> place(-2.0f, 2.0f), step(-1.0f, 1.0f);
    // The rounds reach the face probes (their face test's splat at E +528)
    // and the inside steps past the side test (E +448), and add hits.
    uint32_t hits = 0, face_probes = 0, inside_steps = 0;
    for (int round = 0; round < 150; ++round) {
        Run([&] {
            const Box box{{place(random) * 0.25f, 0, place(random) * 0.25f}, {1.5f, 0.5f, 1.0f}};
            Boxes(box, box);
            for (uint32_t k = 0; k < 8; ++k) {
                const Point now{place(random), place(random) * 0.25f, place(random)};
                MoveCorner(kCurBox, k, now);
                MoveCorner(kPrevBox, k, {now.x + step(random), now.y, now.z + step(random)});
            }
            const Point a{place(random) * 2, place(random) * 0.25f, place(random) * 2};
            Wall(a, {place(random) * 2, place(random) * 0.25f, place(random) * 2});
        });
        hits += HitCount();
        face_probes += Marked(kE + 528) ? 0 : 1;
        inside_steps += Marked(kE + 448) ? 0 : 1;
    }
    EXPECT_GT(hits, 0u);
    EXPECT_GT(face_probes, 0u);
    EXPECT_GT(inside_steps, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
