// Points on the route spline: TracksideCamera::Place on a built route at an
// interior point, a section's first point with a predecessor, its last point
// with a successor and the route's two dead ends, the frame turned over when
// its normal points down, the spline basis built once; RoutePoint with a
// position past a section's end and an offset turned by the frame. Words are
// compared bit for bit with the host model on both sets; the neighbours the
// model walks are pinned by hand, and the spline's meaning on true words.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>

#include "qel_pch.h"
#include "race_cameras/trackside_shots_model.h"
#include "race_cameras/trackside_shots_world.h"
#include "support/physics_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace race_cameras_test::trackside;
namespace model = race_cameras_test::trackside_model;
namespace course = test_support::course;

constexpr uint32_t kMatrix = kOut + 0x40;
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
constexpr uint32_t kBasis = 0x826C2D30u, kGuard = 0x826C2D70u;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

void Place(const ShotsWorld& world, uint32_t position, float s) {
    world.Run(&__imp__sub_820AB6A0, [&](PPCContext& c) {
        c.r3 = kOut;
        c.r4 = kMatrix;
        c.r5 = position;
        c.f1 = s;
    });
}

// Place's words against the model: out.xyz, then the matrix's rows T, N, W
// (x, y, z) and row 3 (the zero, zero, zero and one words).
void ExpectPlaced(const ShotsWorld& world, uint32_t position, float s, const std::string& what) {
    const model::Placed want = model::Place(world.image, position, s);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(world.image.Read<uint32_t>(kOut + 4 * i), Bits(want.point[i])) << what << " point " << i;
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_EQ(world.image.Read<uint32_t>(kMatrix + 16 * r + 4 * c), Bits(want.rows[r][c]))
                << what << " row " << r << " column " << c;
    const uint32_t one = world.image.Read<uint32_t>(0x82000A30u), zero = world.image.Read<uint32_t>(0x82000A34u);
    EXPECT_EQ(world.image.Read<uint32_t>(kMatrix + 48), zero) << what;
    EXPECT_EQ(world.image.Read<uint32_t>(kMatrix + 60), one) << what;
}

struct Around {
    const char* what;
    uint32_t position;
    std::array<uint32_t, 4> neighbours;
};
// BentRoute: sections of 4, 5 and 3 points, 0 -> 1 -> 2.
const Around kAround[] = {
    {"interior point", Position(1, 2), {Position(1, 1), Position(1, 2), Position(1, 3), Position(1, 4)}},
    {"first point, predecessor", Position(1, 0), {Position(0, 3), Position(1, 0), Position(1, 1), Position(1, 2)}},
    {"last point, successor", Position(1, 4), {Position(1, 3), Position(1, 4), Position(2, 0), Position(2, 1)}},
    {"next to last, successor", Position(1, 3), {Position(1, 2), Position(1, 3), Position(1, 4), Position(2, 0)}},
    {"route's start: a dead end", Position(0, 0), {Position(0, 0), Position(0, 0), Position(0, 1), Position(0, 2)}},
    {"route's end: a dead end", Position(2, 2), {Position(2, 1), Position(2, 2), Position(2, 2), Position(2, 2)}},
    {"before the route's end", Position(2, 1), {Position(2, 0), Position(2, 1), Position(2, 2), Position(2, 2)}},
};

TEST(TracksidePlace, NeighboursAcrossLinksAndDeadEnds) {
    ShotsWorld world(ConstantSet::kPlausible);
    world.LoadRoute(BentRoute());
    for (const Around& a : kAround) EXPECT_EQ(model::Neighbours(world.image, a.position), a.neighbours) << a.what;
}

TEST(TracksidePlace, MatchesTheModelOnBothSets) {
    for (const ConstantSet set : kSets) {
        ShotsWorld world(set);
        world.LoadRoute(BentRoute());
        for (const Around& a : kAround)
            for (const float s : {0.0f, 0.3f, 0.75f, 1.0f}) {
                Place(world, a.position, s);
                ExpectPlaced(world, a.position, s, std::string(a.what) + " s " + std::to_string(s));
            }
    }
}

// On the true words the spline passes through P1 at s = 0 and P2 at s = 1,
// and the tangent there points along P2 - P0 and P3 - P1: a dead end gives
// a point and a direction on the route, no garbage.
TEST(TracksidePlace, TheSplinePassesThroughItsInnerPoints) {
    ShotsWorld world(ConstantSet::kPlausible);
    world.WriteTrueSplineWords();
    const course::RouteBuilder route = BentRoute();
    world.LoadRoute(route);
    auto centre = [&](uint32_t p) {
        const course::Point3 c = route.sections[p >> 16].slices[p & 0xFFFF].centre;
        return std::array<float, 3>{c.x, c.y, c.z};
    };
    for (const Around& a : kAround) {
        for (const float s : {0.0f, 1.0f}) {
            Place(world, a.position, s);
            const auto at = centre(a.neighbours[s == 0.0f ? 1 : 2]);
            auto from = centre(a.neighbours[s == 0.0f ? 0 : 1]), to = centre(a.neighbours[s == 0.0f ? 2 : 3]);
            float d[3], length = 0;
            for (int i = 0; i < 3; ++i) {
                d[i] = to[i] - from[i];
                length += d[i] * d[i];
            }
            length = std::sqrt(length);
            for (uint32_t i = 0; i < 3; ++i) {
                EXPECT_NEAR(world.ReadFloat(kOut + 4 * i), at[i], 1e-5f) << a.what << " s " << s << " point " << i;
                EXPECT_NEAR(world.ReadFloat(kMatrix + 4 * i), length == 0 ? 0.0f : d[i] / length, 1e-4f)
                    << a.what << " s " << s << " T " << i;
            }
        }
    }
}

// Across vectors pointing +x (first minus second) make N = W x T point
// down; W and N are turned over by the flip word, so N points up.
TEST(TracksidePlace, ADownwardNormalTurnsTheFrameOver) {
    course::RouteBuilder route = course::StraightChain(1, 6);
    for (course::RouteSection& section : route.sections) {
        for (const course::RouteSlice& slice : section.slices) {
            section.edge_a.push_back({slice.centre.x + 4, slice.centre.y, slice.centre.z});
            section.edge_b.push_back({slice.centre.x - 4, slice.centre.y, slice.centre.z});
        }
    }
    for (const ConstantSet set : kSets) {
        ShotsWorld world(set);
        world.LoadRoute(route);
        Place(world, Position(0, 2), 0.5f);
        ExpectPlaced(world, Position(0, 2), 0.5f, "flipped");
    }
    ShotsWorld world(ConstantSet::kPlausible);
    world.WriteTrueSplineWords();
    world.LoadRoute(route);
    Place(world, Position(0, 2), 0.5f);
    EXPECT_EQ(world.ReadFloat(kMatrix + 16 + 4), 1.0f) << "N.y";
    EXPECT_EQ(world.ReadFloat(kMatrix + 32 + 0), -1.0f) << "W.x";
    // The normal route (BentRoute's first minus second is -x): not turned.
    world.LoadRoute(BentRoute());
    Place(world, Position(1, 2), 0.5f);
    EXPECT_LT(world.ReadFloat(kMatrix + 32 + 0), 0.0f) << "W.x kept";
    EXPECT_GT(world.ReadFloat(kMatrix + 16 + 4), 0.0f) << "N.y";
}

// The basis is built on the first placement, under bit 0 of its guard (the
// other bits kept), from the words of that moment; later words change
// nothing.
TEST(TracksidePlace, TheBasisIsBuiltOnce) {
    ShotsWorld world(ConstantSet::kScrambled);
    world.LoadRoute(BentRoute());
    world.image.Write<uint32_t>(kGuard, 0x80000000u);
    Place(world, Position(1, 2), 0.3f);
    EXPECT_EQ(world.image.Read<uint32_t>(kGuard), 0x80000001u);
    const uint32_t elements[16] = {0x82001BE0u, 0x820021E4u, 0x82002828u, 0x82000A30u, 0x820021E8u, 0x82002824u,
                                   0x820021F8u, 0x82001BE0u, 0x82001BE0u, 0x82000A34u, 0x82000A30u, 0x82000A34u,
                                   0x82000A34u, 0x820021E8u, 0x82000A34u, 0x82000A34u};
    for (uint32_t e = 0; e < 16; ++e)
        EXPECT_EQ(world.image.Read<uint32_t>(kBasis + 4 * e), world.image.Read<uint32_t>(elements[e])) << e;
    const model::Placed first = model::Place(world.image, Position(1, 2), 0.3f);
    test_support::physics::WriteK(world.image, 0x820021E4u, 123.0f);
    test_support::physics::WriteK(world.image, 0x82001BE0u, -77.0f);
    Place(world, Position(1, 2), 0.3f);
    EXPECT_EQ(world.image.Read<uint32_t>(kBasis + 4), Bits(test_support::physics::TitleK(0x820021E4u, world.set())));
    // The point is the first call's (the half word is unchanged).
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(world.image.Read<uint32_t>(kOut + 4 * i), Bits(first.point[i])) << i;
}

// RoutePoint: a point index past its section's end is clamped onto the next
// section first; the offset is turned by the frame and added.
TEST(TracksideRoutePoint, ClampsPlacesAndTurnsTheOffset) {
    constexpr uint32_t kOffsetAt = kOut + 0x200;
    struct Case {
        const char* what;
        uint32_t position;
        std::array<float, 4> offset;
        float f;
    } const cases[] = {
        {"interior", Position(1, 2), {0.5f, 2.0f, -1.5f, 1.0f}, 0.25f},
        {"past the section's end", Position(0, 6), {1.0f, 0.0f, 0.0f, 1.0f}, 0.5f},
        {"the route's end", Position(2, 2), {-3.0f, 1.0f, 0.25f, 1.0f}, 0.9f},
    };
    for (const ConstantSet set : kSets) {
        ShotsWorld world(set);
        world.LoadRoute(BentRoute());
        for (const Case& c : cases) {
            for (uint32_t i = 0; i < 4; ++i) world.WriteFloat(kOffsetAt + 4 * i, c.offset[i]);
            world.image.Write<uint32_t>(kOut + 12, 0x5A5A5A5Au);
            world.Run(&__imp__sub_820ABDA8, [&](PPCContext& ctx) {
                ctx.r3 = kOut;
                ctx.r4 = c.position;
                ctx.r6 = kOffsetAt;
                ctx.f1 = c.f;
            });
            const auto want = model::RoutePoint(world.image, c.position, c.offset, c.f);
            for (uint32_t i = 0; i < 3; ++i)
                EXPECT_EQ(world.image.Read<uint32_t>(kOut + 4 * i), Bits(want[i])) << c.what << " " << i;
            EXPECT_EQ(world.image.Read<uint32_t>(kOut + 12), 0x5A5A5A5Au) << c.what << ": w untouched";
        }
    }
    // Meaning: (0, 6) of a 4-point section is (1, 2); on the true words at
    // f = 0 the point is that centre, moved by x T + y N + z W.
    ShotsWorld world(ConstantSet::kPlausible);
    world.WriteTrueSplineWords();
    world.LoadRoute(BentRoute());
    for (uint32_t i = 0; i < 4; ++i) world.WriteFloat(kOffsetAt + 4 * i, i == 3 ? 1.0f : 0.0f);
    world.Run(&__imp__sub_820ABDA8, [&](PPCContext& ctx) {
        ctx.r3 = kOut;
        ctx.r4 = Position(0, 6);
        ctx.r6 = kOffsetAt;
        ctx.f1 = 0.0f;
    });
    const course::Point3 centre = BentRoute().sections[1].slices[2].centre;
    EXPECT_FLOAT_EQ(world.ReadFloat(kOut + 0), centre.x);
    EXPECT_FLOAT_EQ(world.ReadFloat(kOut + 4), centre.y);
    EXPECT_FLOAT_EQ(world.ReadFloat(kOut + 8), centre.z);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
