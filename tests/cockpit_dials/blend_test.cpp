// The live pose the native dials hand the interpolation layer: on
// render-only passes the needle matrices of the last tick times the car's
// world matrix blended between its last two captures, the guest pose slot
// keeping the tick's pose; and the cases where nothing is blended.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "cockpit_dials/dials_scene.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace cockpit_dials_test;
using ph::ConstantSet;

// l x r, each element (l0 r0 + l1 r1) + (l2 r2 + l3 r3) in single precision.
Floats Product(const Floats& l, const Floats& r) {
    Floats out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = (l[4 * i] * r[j] + l[4 * i + 1] * r[4 + j]) +
                             (l[4 * i + 2] * r[8 + j] + l[4 * i + 3] * r[12 + j]);
    return out;
}

// The world matrix between two captures: their decompositions blended, the
// matrix rebuilt from the blended rotation, position and scale.
Floats Blended(const Floats& previous, const Floats& current, float amount) {
    const auto a = interpolation::ScaledTransformFromWorldMatrix(previous);
    const auto b = interpolation::ScaledTransformFromWorldMatrix(current);
    EXPECT_TRUE(a && b);
    const auto m = interpolation::Blend(*a, *b, amount);
    const float x = m.rotation.x, y = m.rotation.y, z = m.rotation.z, w = m.rotation.w;
    const float sx = m.scale[0], sy = m.scale[1], sz = m.scale[2];
    auto two = [](float v) { return v + v; };
    return {(1.0f - two(y * y + z * z)) * sx, two(x * y - z * w) * sx, two(x * z + y * w) * sx, 0.0f,
            two(x * y + z * w) * sy, (1.0f - two(x * x + z * z)) * sy, two(y * z - x * w) * sy, 0.0f,
            two(x * z - y * w) * sz, two(y * z + x * w) * sz, (1.0f - two(x * x + y * y)) * sz, 0.0f,
            m.position[0], m.position[1], m.position[2], 1.0f};
}

Floats AsFloats(const Words& w) {
    Floats out{};
    for (size_t i = 0; i < 16; ++i) out[i] = F(w[i]);
    return out;
}

struct Function {
    const char* name;
    PPCFunc* run;
    bool needles;
};
const Function kFunctions[] = {{"two needles", &sub_820E42E8, true}, {"seven dials", &sub_820E45A8, false}};

PPCContext ContextFor(const DialsScene& scene, const Function& f) {
    return f.needles ? scene.NeedlesContext() : scene.DialsContext();
}

// The needle matrices N of a call (its slot poses with the identity as the
// world), from a fresh map on a clone; the map is left empty again.
std::vector<Floats> NeedleMatrices(DialsScene& scene, const Function& f) {
    test_support::GuestImage clone = scene.image.Clone();
    const Floats identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (uint32_t i = 0; i < 16; ++i) clone.Write<float>(scene.at.block + 16 + 4 * i, identity[i]);
    PassClock::Reset();
    PassClock::LogicPass();
    scene.draws.clear();
    PPCContext ctx = ContextFor(scene, f);
    f.run(ctx, clone.base());
    std::vector<Floats> n;
    for (const DrawSeen& d : scene.draws) n.push_back(AsFloats(d.pose));
    scene.draws.clear();
    PassClock::Reset();
    return n;
}

const Floats kFirst = WorldMatrix(0.25f, 1, 1.25f, 30.0f, -2.0f, 11.0f);
const Floats kSecond = WorldMatrix(0.75f, 1, 1.25f, 33.5f, -1.0f, 14.5f);

// Two logic captures a tick apart, then render-only passes at four amounts,
// each draw of which changes the gauges and the world matrix in guest
// memory: the live pose is N x the blend, the slot N x the second capture,
// every pass alike but for the amount, the live pose gone after the call.
TEST(CockpitDialsBlend, RenderOnlyPassesShowTheBlendedCar) {
    test_support::ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), true);
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        for (const Function& f : kFunctions) {
            SCOPED_TRACE(testing::Message() << f.name << (set == ConstantSet::kPlausible ? ", plausible" : ", scrambled"));
            PassClock clock;
            DialsScene scene(set);
            const std::vector<Floats> n = NeedleMatrices(scene, f);
            ASSERT_EQ(n.size(), f.needles ? 2u : 7u);
            for (const Floats& world : {kFirst, kSecond}) {
                clock.LogicPass();
                scene.SetWorld(world);
                scene.Run(f.run, ContextFor(scene, f));
            }
            scene.on_draw = [&](PPCContext&, uint8_t* base) {
                for (uint32_t g = 0; g < 6; ++g) guest::store_be<float>(base, scene.at.block + kGaugeOffsets[g], 0.3f + g);
                guest::store_be<float>(base, scene.at.block + 16 + 48, 500.0f);
            };
            for (const float amount : {0.0f, 0.25f, 0.5f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << "amount " << amount);
                clock.RenderOnlyPass();
                clock.SetAmount(amount);
                scene.draws.clear();
                scene.Run(f.run, ContextFor(scene, f));
                ASSERT_EQ(scene.draws.size(), n.size());
                const Floats shown = amount < 1.0f ? Blended(kFirst, kSecond, amount) : kSecond;
                for (size_t d = 0; d < n.size(); ++d) {
                    SCOPED_TRACE(testing::Message() << "draw " << d);
                    EXPECT_TRUE(scene.draws[d].live_set);
                    EXPECT_EQ(scene.draws[d].live, Product(n[d], shown));
                    EXPECT_EQ(AsFloats(scene.draws[d].pose), Product(n[d], kSecond));
                }
                EXPECT_FALSE(interpolation::TheLivePose().livePoseSet);
            }
        }
    }
}

// The cases in which the live pose is the tick's own pose: nothing blended.
TEST(CockpitDialsBlend, NothingIsBlendedWithoutTwoNeighbouringValidCaptures) {
    const Floats sheared = {1, 0.5f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 30, -2, 11, 1};
    Floats eight_on = kFirst, beyond = kFirst;
    eight_on[12] += 8.0f;
    beyond[12] += 8.5f;
    struct Case {
        const char* name;
        bool interpolate;
        float amount;
        Floats first, second;
        int passes_between;  // logic passes begun between the captures
        bool blends;
    };
    const Case cases[] = {
        {"a neighbouring tick at half way", true, 0.5f, kFirst, kSecond, 1, true},
        {"interpolation off", false, 0.5f, kFirst, kSecond, 1, false},
        {"an amount of 1", true, 1.0f, kFirst, kSecond, 1, false},
        {"a move of exactly 8.0", true, 0.5f, kFirst, eight_on, 1, true},
        {"a move of more than 8.0", true, 0.5f, kFirst, beyond, 1, false},
        {"two logic passes without a draw", true, 0.5f, kFirst, kSecond, 2, false},
        {"a previous matrix that does not decompose", true, 0.5f, sheared, kSecond, 1, false},
        {"a current matrix that does not decompose", true, 0.5f, kFirst, sheared, 1, false},
    };
    for (const Case& c : cases) {
        for (const Function& f : kFunctions) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << f.name);
            test_support::ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), c.interpolate);
            PassClock clock;
            DialsScene scene(ConstantSet::kPlausible);
            clock.LogicPass();
            scene.SetWorld(c.first);
            scene.Run(f.run, ContextFor(scene, f));
            for (int p = 0; p < c.passes_between; ++p) clock.LogicPass();
            scene.SetWorld(c.second);
            scene.Run(f.run, ContextFor(scene, f));
            clock.RenderOnlyPass();
            clock.SetAmount(c.amount);
            scene.draws.clear();
            scene.Run(f.run, ContextFor(scene, f));
            ASSERT_FALSE(scene.draws.empty());
            for (const DrawSeen& d : scene.draws) {
                EXPECT_TRUE(d.live_set);
                if (c.blends) {
                    EXPECT_NE(d.live, AsFloats(d.pose));
                } else {
                    EXPECT_EQ(d.live, AsFloats(d.pose));
                }
            }
        }
    }
}

// A car first drawn on a render-only pass is captured then, as on a logic
// pass; the next tick's capture follows it.
TEST(CockpitDialsBlend, AFirstDrawOnARenderOnlyPassCaptures) {
    test_support::ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), true);
    for (const Function& f : kFunctions) {
        SCOPED_TRACE(f.name);
        PassClock clock;
        DialsScene scene(ConstantSet::kScrambled);
        const std::vector<Floats> n = NeedleMatrices(scene, f);
        clock.LogicPass();
        clock.RenderOnlyPass();
        clock.SetAmount(0.5f);
        scene.SetWorld(kFirst);
        scene.Run(f.run, ContextFor(scene, f));
        ASSERT_EQ(scene.draws.size(), n.size());
        for (size_t d = 0; d < n.size(); ++d) {
            EXPECT_EQ(AsFloats(scene.draws[d].pose), Product(n[d], kFirst));
            EXPECT_EQ(scene.draws[d].live, AsFloats(scene.draws[d].pose));
        }
        EXPECT_EQ(cockpit_dials::CarCountForTesting(), 1u);
        // The render-only capture was of logic pass 1; pass 2's follows it.
        clock.LogicPass();
        scene.SetWorld(kSecond);
        scene.Run(f.run, ContextFor(scene, f));
        clock.RenderOnlyPass();
        clock.SetAmount(0.25f);
        scene.draws.clear();
        scene.Run(f.run, ContextFor(scene, f));
        ASSERT_EQ(scene.draws.size(), n.size());
        for (size_t d = 0; d < n.size(); ++d) EXPECT_EQ(scene.draws[d].live, Product(n[d], Blended(kFirst, kSecond, 0.25f)));
    }
}

// A scripted 30-tick drive, the switch set per tick (1 native, 0
// translated), each tick a logic pass and then a render-only pass half way
// to the next: a native draw always hands a live pose (the tick's own on the
// logic pass, the blend on the render-only pass once the tick before was
// native too), a translated draw none; the car's entry is kept across the
// flips, so blending starts again one native tick after a translated one.
TEST(CockpitDialsBlend, TheSwitchFlippedOverADrive) {
    test_support::ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), true);
    constexpr char kScript[] = "111011001111100010110111000111";
    static_assert(sizeof(kScript) == 31);
    PassClock clock;
    DialsScene scene(ConstantSet::kPlausible);
    for (int t = 0; t < 30; ++t) {
        const bool native = kScript[t] == '1';
        const bool previous_native = t > 0 && kScript[t - 1] == '1';
        SCOPED_TRACE(testing::Message() << "tick " << t << (native ? ", native" : ", translated"));
        test_support::ScopedSwitch setting(FLAGS_native_cockpit_dials_storage_(), native);
        clock.LogicPass();
        clock.SetAmount(1.0f);
        scene.SetWorld(WorldMatrix(0.04f * t, 1, 1.0f, 0.75f * t, 0.1f * t, -0.5f * t));
        scene.SetGauges({3000.0f + 150.0f * t, 120.0f + 6.0f * t, 0.3f + 0.02f * t, 0.5f, 0.625f - 0.01f * t, 0.75f});
        for (const bool render_only : {false, true}) {
            if (render_only) {
                clock.RenderOnlyPass();
                clock.SetAmount(0.5f);
            }
            for (const Function& f : kFunctions) {
                SCOPED_TRACE(testing::Message() << f.name << (render_only ? ", render-only" : ", logic"));
                scene.draws.clear();
                const PPCContext out = scene.Run(f.run, ContextFor(scene, f));
                EXPECT_EQ(out.r1, kEntryR1);
                ASSERT_EQ(scene.draws.size(), f.needles ? 2u : 7u);
                for (const DrawSeen& d : scene.draws) {
                    EXPECT_EQ(d.live_set, native);
                    EXPECT_EQ(d.ctx.r1, kEntryR1 - (f.needles ? kTwoNeedlesFrame : kSevenDialsFrame));
                    if (!native) continue;
                    const bool blends = render_only && previous_native;
                    if (blends) {
                        EXPECT_NE(d.live, AsFloats(d.pose));
                    } else {
                        EXPECT_EQ(d.live, AsFloats(d.pose));
                    }
                }
            }
        }
        EXPECT_EQ(cockpit_dials::CarCountForTesting(), 1u);  // one entry, kept through the flips
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
