// The scene's per-object lighting with its search native and translated:
// SceneLights::ForObject run with native_nearest_lights off and on, on two
// copies of one image, over seeded objects lit by seeded course lights
// (every word but the stack below r1 compared: the flags, the matrices, the
// light slots, the weights, r3, f1, the flush bits and the kept registers).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>

#include "course_lights/light_world.h"
#include "course_lights/native_forms.h"
#include "qel_pch.h"
#include "records/object_lights.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_lights_test;
namespace ol = object_lights;
namespace sw = object_lights::scene_words;

constexpr uint32_t kScene = 0x49010000u;
constexpr uint32_t kRecord = 0x48E00000u;  // ObjectLights
constexpr uint32_t kWorld = 0x48E01000u;   // the object's matrix

class NativeObjectLights : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(NativeObjectLights, TheSearchsFormsLightSeededObjectsAlike) {
    std::mt19937 rng(0x4F424A53u + static_cast<uint32_t>(GetParam()));
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE(round);
        LightWorld w(GetParam());
        const std::array<float, 3> t = {uniform(-10, 10), uniform(-2, 2), uniform(-10, 10)};
        std::vector<LightSet> sets(1 + below(4));
        for (LightSet& set : sets) {
            GroupTable table;
            table.groups.resize(1 + below(2));
            const uint32_t n = 1 + below(40);
            for (uint32_t j = 0; j < n; ++j) {
                // Half of them high above the object (inside a narrow cone
                // around the up direction, apart from each other), half
                // around it.
                const float up = uniform(2, 60);
                const bool high = below(2) == 0;
                Light l{t[0] + (high ? uniform(-0.1f, 0.1f) * up : uniform(-4, 4)), t[1] + (high ? up : uniform(-1, 5)),
                        t[2] + (high ? uniform(-0.1f, 0.1f) * up : uniform(-4, 4)), uniform(-9, 9),
                        {static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()),
                         static_cast<uint32_t>(rng())}};
                if (below(30) == 0) l.x = std::bit_cast<float>(0x7FC00000u);
                if (below(30) == 0) l.y = std::bit_cast<float>(0x00000200u);
                table.groups[0].push_back(l);
            }
            set.tables.push_back(table);
        }
        w.Build(sets);
        // The scene's light block and the globals; the slots and weights
        // hold what an earlier call left.
        w.image.Write<uint32_t>(sw::kSceneGlobal, kScene);
        w.image.Write<uint32_t>(sw::kSceneryGlobal, w.layout.scenery);
        w.image.Write<uint32_t>(kScene + sw::kLighting, below(6) == 0 ? 1 : 0);
        for (uint32_t i = 0; i < 4; ++i) {
            w.image.Write<float>(kScene + sw::kColourF1 + 4 * i, uniform(0, 2));
            w.image.Write<float>(kScene + sw::kColourF2 + 4 * i, uniform(0, 2));
            w.image.Write<float>(kScene + sw::kConeS1 + 4 * i, uniform(-1, 1));
            w.image.Write<float>(kScene + sw::kVectorS2 + 4 * i, uniform(-1, 1));
        }
        w.image.Write<float>(kScene + sw::kSpotAngle, uniform(0.05f, 1.5f));
        w.image.Write<float>(kScene + sw::kWeightScale, uniform(0.25f, 2));
        for (uint32_t a = ol::slots::kPositions; a < ol::slots::kConesS1 + 128; a += 4)
            w.image.Write<uint32_t>(a, static_cast<uint32_t>(rng()));
        for (uint32_t i = 0; i < 16; ++i) w.image.Write<float>(kWorld + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
        for (uint32_t i = 0; i < 3; ++i) w.image.Write<float>(kWorld + 48 + 4 * i, t[i]);
        PPCContext ctx = w.Entry(Query{});
        ctx.r3 = kRecord, ctx.r4 = kWorld, ctx.r5 = below(4) == 0 ? 0 : 1;
        ctx.lr = 0x820DC1F4u;
        ExpectSameForms(w, ctx, &sub_820C9170);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, NativeObjectLights,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
