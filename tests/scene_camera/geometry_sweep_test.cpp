// The geometry helpers over seeded inputs against the host model, on both
// title sets: frustums of arbitrary matrices (every plane's fused length,
// mask and corner), three planes, lines and planar shadows of any direction,
// and boxes grown by scattered points.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "scene_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace scene_camera_test;
namespace fr = scene_camera::frustum;

// The output area and the three inputs share a page but don't overlap: the largest output in the
// intersection test is 64 bytes, ending at 0x40001040, and kA, kB and kC sit 16 bytes apart, one
// four-float vector each.
constexpr uint32_t kOut = 0x40001000u, kMatrix = 0x40002000u;
constexpr uint32_t kA = 0x40001100u, kB = 0x40001110u, kC = 0x40001120u;
constexpr uint32_t kCanary = 0x5A5A5A5Au;

class GeometrySweep : public testing::TestWithParam<ConstantSet> {
protected:
    // Each test gets a fresh fixture, so its sequence restarts from the set's seed and a failure
    // repeats. Adding or reordering a draw changes every input after it.
    std::mt19937 rng_{0x6E0u + static_cast<uint32_t>(GetParam())};
    float Value(float spread = 10.0f) { return std::uniform_real_distribution<float>(-spread, spread)(rng_); }
    // Braces evaluate left to right, so the four draws always land in the same components.
    V4 Vector(float spread = 10.0f) { return {Value(spread), Value(spread), Value(spread), Value(spread)}; }
    PPCContext Call(SceneWorld& w, PPCFunc* function) { return w.RunOn(function, kOut, kA, kB, kC); }
};

TEST_P(GeometrySweep, FrustumsOfSeededMatricesAreTheModels) {
    SceneWorld w(GetParam());
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        M4 m;
        for (float& e : m) e = Value(3.0f);
        w.WriteM4(kMatrix, m);
        // Refilled for each matrix, so a word the function leaves alone holds the canary and not
        // the previous result.
        w.Fill(kOut, fr::kSize, kCanary);
        PPCContext ctx = w.Context();
        ctx.r3 = kOut;
        ctx.r4 = kMatrix;
        w.Run(&sub_82597878, ctx);
        const Frustum model = FromMatrix(m, w.words());
        for (uint32_t p = 0; p < 6; ++p) {
            ASSERT_TRUE(SameWords(model.planes[p], w.ReadV4(kOut + fr::PlaneAt(p)))) << "plane " << p;
            ASSERT_EQ(model.masks[p], w.image().Read<uint32_t>(kOut + fr::MaskAt(p))) << "plane " << p;
        }
        for (uint32_t k = 0; k < 8; ++k) {
            // Expected where the model has no corner: x, y and z still hold the canary, but w is
            // written as one all the same.
            const V4 unwritten{std::bit_cast<float>(kCanary), std::bit_cast<float>(kCanary),
                               std::bit_cast<float>(kCanary), w.words().One()};
            ASSERT_TRUE(SameWords(model.corners[k].value_or(unwritten), w.ReadV4(kOut + fr::CornerAt(k))))
                << "corner " << k;
        }
    }
}

TEST_P(GeometrySweep, IntersectionsAndShadowsOfSeededInputsAreTheModels) {
    SceneWorld w(GetParam());
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const V4 a = Vector(), b = Vector(), c = Vector();
        w.WriteV4(kA, a);
        w.WriteV4(kB, b);
        w.WriteV4(kC, c);

        // The calls share kOut, so it is refilled before each. Without an intersection only the
        // zero in r3 is checked, not the output.
        w.Fill(kOut, 16, kCanary);
        PPCContext end = Call(w, &sub_825976C8);
        const auto three = IntersectThree(a, b, c, w.words());
        ASSERT_EQ(static_cast<uint32_t>(end.r3), three ? 1u : 0u);
        if (three) {
            ASSERT_TRUE(SameWords(*three, w.ReadV4(kOut)));
        }

        w.Fill(kOut, 16, kCanary);
        end = Call(w, &sub_82597E58);
        const auto line = IntersectLine(a, b, c, w.words());
        ASSERT_EQ(static_cast<uint32_t>(end.r3), line ? 1u : 0u);
        if (line) {
            ASSERT_TRUE(SameWords(*line, w.ReadV4(kOut)));
        }

        w.Fill(kOut, 64, kCanary);
        Call(w, &sub_82597FE0);
        ASSERT_TRUE(SameWords(PlanarShadow(a, b, c, w.words()), w.ReadM4(kOut)));

        // Min and max are drawn independently, so an axis may start inverted, such as min 4 and
        // max -3, and the model must still agree. The function grows the box in place, with max 16
        // bytes after min.
        Box box{{Value(), Value(), Value(), 1}, {Value(), Value(), Value(), 1}};
        w.WriteV4(kOut, box.min);
        w.WriteV4(kOut + 16, box.max);
        PPCContext ctx = w.Context();
        ctx.r3 = kOut;
        ctx.r4 = kA;
        w.Run(&sub_82597150, ctx);
        Grow(box, a);
        ASSERT_TRUE(SameWords(box.min, w.ReadV4(kOut)));
        ASSERT_TRUE(SameWords(box.max, w.ReadV4(kOut + 16)));
    }
}

// Runs both tests once per constant set, with the set's name as the suffix, which gtest requires
// to be unique.
INSTANTIATE_TEST_SUITE_P(Sets, GeometrySweep, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return std::string(SetName(info.param)); });

}  // namespace QEL_TEST_UNIT
}  // namespace
