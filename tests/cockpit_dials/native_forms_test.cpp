// The native cockpit dials against the translated functions on logic
// passes: the draws' number, order, frame, arguments and return addresses
// equal, the poses within the stated tolerance, the indicator models' entry
// words equal and every other guest word equal, on both title-word sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cockpit_dials/dials_scene.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace cockpit_dials_test;
using ph::ConstantSet;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

// The native pose's elements may differ from the title's in the last bits:
// the host's cos and sin and the product order. Each element is within
// kPoseTolerance times (1 + the element's size).
constexpr float kPoseTolerance = 1.0f / (1 << 16);

float PoseError(const Words& translated, const Words& native) {
    float worst = 0.0f;
    for (size_t i = 0; i < 16; ++i) {
        const float t = F(translated[i]), n = F(native[i]);
        if (std::isnan(t) && std::isnan(n)) continue;
        worst = std::max(worst, std::fabs(t - n) / (1.0f + std::fabs(t)));
        if (std::isnan(t) != std::isnan(n)) worst = INFINITY;
    }
    return worst;
}

// The two forms of one call, each on its copy, and their draws side by side.
struct Forms {
    test_support::DifferentialOutcome outcome;
    std::vector<DrawSeen> translated, native;
};

Forms RunForms(DialsScene& scene, PPCFunc* function, const PPCContext& ctx, uint32_t frame_size) {
    scene.draws.clear();
    Forms forms;
    size_t split = 0;
    forms.outcome = test_support::RunTwoForms(
        scene.image, ctx,
        [&](PPCContext& c, uint8_t* base) {
            test_support::ScopedSwitch off(FLAGS_native_cockpit_dials_storage_(), false);
            function(c, base);
            split = scene.draws.size();
        },
        [&](PPCContext& c, uint8_t* base) {
            test_support::ScopedSwitch on(FLAGS_native_cockpit_dials_storage_(), true);
            function(c, base);
        },
        FrameScratch(static_cast<uint32_t>(ctx.r1), frame_size));
    forms.translated.assign(scene.draws.begin(), scene.draws.begin() + split);
    forms.native.assign(scene.draws.begin() + split, scene.draws.end());
    return forms;
}

// Everything but the pose bytes equal; the poses within the tolerance where
// the title's rotation is the true one (on the scrambled words its sine
// series is not).
void ExpectSameDraws(const Forms& forms, bool poses) {
    for (const auto& difference : forms.outcome.differences) ADD_FAILURE() << difference;
    ASSERT_EQ(forms.translated.size(), forms.native.size());
    for (size_t d = 0; d < forms.native.size(); ++d) {
        SCOPED_TRACE(testing::Message() << "draw " << d);
        const DrawSeen& t = forms.translated[d];
        const DrawSeen& n = forms.native[d];
        EXPECT_EQ(t.ctx.r1, n.ctx.r1);
        EXPECT_EQ(t.ctx.r3, n.ctx.r3);
        EXPECT_EQ(t.ctx.r4, n.ctx.r4);
        EXPECT_EQ(t.ctx.r5, n.ctx.r5);
        EXPECT_EQ(t.ctx.r6, n.ctx.r6);
        EXPECT_EQ(t.ctx.r7, n.ctx.r7);
        EXPECT_EQ(t.ctx.lr, n.ctx.lr);
        EXPECT_EQ(t.back_chain, n.back_chain);
        EXPECT_EQ(t.entries, n.entries);
        EXPECT_EQ(t.ctx.fp_control & guest::kFlushBits, n.ctx.fp_control & guest::kFlushBits);
        if (poses) EXPECT_LE(PoseError(t.pose, n.pose), kPoseTolerance);
    }
}

TEST(CockpitDialsNative, BothFunctionsDrawAsTheTranslatedOnes) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        PassClock clock;
        clock.LogicPass();
        DialsScene scene(set);
        {
            SCOPED_TRACE("two needles");
            const Forms forms = RunForms(scene, &sub_820E42E8, scene.NeedlesContext(), kTwoNeedlesFrame);
            EXPECT_EQ(forms.native.size(), 2u);
            ExpectSameDraws(forms, set == ConstantSet::kPlausible);
        }
        {
            SCOPED_TRACE("seven dials");
            const Forms forms = RunForms(scene, &sub_820E45A8, scene.DialsContext(), kSevenDialsFrame);
            EXPECT_EQ(forms.native.size(), 7u);
            ExpectSameDraws(forms, set == ConstantSet::kPlausible);
        }
    }
}

// No camera pass: neither form poses, stores or draws anything.
TEST(CockpitDialsNative, AnAbsentPassDrawsNothing) {
    PassClock clock;
    clock.LogicPass();
    DialsScene scene(ConstantSet::kScrambled);
    for (PPCFunc* function : {&sub_820E42E8, &sub_820E45A8}) {
        const Forms forms = RunForms(scene, function, scene.Context(scene.at.needles, 0), 0);
        EXPECT_TRUE(forms.outcome.differences.empty());
        EXPECT_TRUE(forms.native.empty());
        EXPECT_TRUE(forms.translated.empty());
        EXPECT_EQ(cockpit_dials::CarCountForTesting(), 0u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
