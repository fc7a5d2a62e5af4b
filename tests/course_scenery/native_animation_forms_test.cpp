// The texture animations' step through its override, native against
// translated, on two copies of one image: a seeded set stepped 1,000 times,
// a set ending at 2^32, a model without a set, and a set of no animations;
// r3 and all memory above the stack compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "course_scenery/flags.h"
#include "frame_pacing/flags.h"
#include "native_fixture.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using test_support::ScopedSwitch;

constexpr uint32_t kModel = kRecords + 0x100u;
constexpr uint32_t kModelSet = 1060;

// n animations of 1 to 6 frames at shuffled offsets; answers the set's bytes.
uint32_t WriteSeededSet(const CourseSceneryImage& s, uint32_t set, uint32_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    s.Put(set, n);
    uint32_t at = 0;
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t frames = rng() % 6 + 1;
        const uint32_t a = set + 4 + 4 * n + at;
        s.Put(a, frames);
        s.Put(a + 4, rng() % frames);
        s.Put(a + 8, static_cast<uint32_t>(static_cast<int32_t>(rng() % 80) - 20));
        s.Put(a + 12, static_cast<uint32_t>(static_cast<int32_t>(rng() % 150) - 10));
        int32_t t = static_cast<int32_t>(rng() % 4) - 2;
        for (uint32_t j = 0; j < frames; ++j) s.Put(a + 16 + 4 * j, static_cast<uint32_t>(t += rng() % 40));
        for (uint32_t j = 0; j < frames; ++j) s.Put(a + 16 + 4 * frames + 8 * j + 4, 0x7E000000u + j);
        offsets.push_back(at);
        at += 16 + 12 * frames;
    }
    std::shuffle(offsets.begin(), offsets.end(), rng);  // the table need not follow the animations' order
    for (uint32_t i = 0; i < n; ++i) s.Put(set + 4 + 4 * i, offsets[i]);
    return 4 + 4 * n + at;
}

void ExpectSameSteps(const CourseSceneryImage& s, int steps) {
    auto run = [steps](bool native) {
        return [steps, native](PPCContext& ctx, uint8_t* base) {
            ScopedSwitch per_tick(FLAGS_per_tick_texture_animations_storage_(), true);
            ScopedSwitch form(FLAGS_native_course_scenery_storage_(), native);
            const PPCContext entry = ctx;
            for (int k = 0; k < steps; ++k) {
                ctx.r3 = entry.r3;
                sub_820F11A8(ctx, base);
            }
        };
    };
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kModel;
    ctx.fp_control = 0x9FC0u;
    // Below r1 all is scratch: no frame word of this step is one the native
    // layer reproduces.
    const auto outcome = test_support::RunTwoForms(s.image, ctx, run(false), run(true),
                                                   native::StackExcept(static_cast<uint32_t>(ctx.r1), {}));
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
}

class AnimationForms : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(AnimationForms, ASeededSetSteppedAThousandTimes) {
    CourseSceneryImage s(GetParam());
    const uint32_t set = kRecords + 0x10000u;
    s.Put(kModel + kModelSet, set);
    WriteSeededSet(s, set, 40, 129);
    ExpectSameSteps(s, 1000);
}

TEST_P(AnimationForms, ASetEndingAtTheTopOfTheWindow) {
    CourseSceneryImage s(GetParam());
    CourseSceneryImage sizing(GetParam());
    const uint32_t bytes = WriteSeededSet(sizing, kRecords + 0x10000u, 5, 7);
    const uint32_t set = static_cast<uint32_t>(0x100000000ull - bytes);
    s.Put(kModel + kModelSet, set);
    WriteSeededSet(s, set, 5, 7);
    ExpectSameSteps(s, 300);
}

TEST_P(AnimationForms, NoSetAndNoAnimations) {
    CourseSceneryImage s(GetParam());
    ExpectSameSteps(s, 3);
    const uint32_t set = kRecords + 0x10000u;
    s.Put(kModel + kModelSet, set);
    s.Put(set, 0xFFFFFFFFu);
    ExpectSameSteps(s, 3);
    s.Put(set, 0);
    ExpectSameSteps(s, 3);
}

INSTANTIATE_TEST_SUITE_P(Sets, AnimationForms, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
