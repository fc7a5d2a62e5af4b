// The native cockpit dials against the translated functions on logic
// passes: the draws' number, order, frame, arguments and return addresses
// equal, the poses within the stated tolerance, the indicator models' entry
// words equal and every other guest word equal, on both title-word sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <random>
#include <xmmintrin.h>
#include <vector>

#include "cockpit_dials/dials_scene.h"
#include "cockpit_dials/host_poses.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace cockpit_dials_test;
using ph::ConstantSet;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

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

// The host poses of a call's draws: the needles', or each drawn dial's.
std::vector<HostPose> ExpectedPoses(const DialsScene& scene, bool needles) {
    const Floats world = ReadFloats(scene, scene.at.block + 16);
    std::vector<HostPose> out;
    if (needles) {
        const auto angles = TitleNeedleAngles(scene);
        for (uint32_t i = 0; i < 2; ++i) out.push_back(ExpectedPose(scene, i, angles[i], world));
    } else {
        for (const uint32_t k : DrawnDials(scene)) out.push_back(ExpectedPose(scene, 2 + k, TitleDialAngle(scene, k), world));
    }
    return out;
}

// The largest difference of a native pose element from the translated one
// (NaN differences left out), as the check measures it.
float LargestDifference(const Forms& forms) {
    float worst = 0.0f;
    for (size_t d = 0; d < std::min(forms.translated.size(), forms.native.size()); ++d) {
        for (size_t i = 0; i < 16; ++i) {
            const float e = std::fabs(F(forms.native[d].pose[i]) - F(forms.translated[d].pose[i]));
            if (e > worst) worst = e;
        }
    }
    return worst;
}

// Every guest word and register the forms leave equal (the frame's scratch
// masked), the draws alike in all but the pose bytes, the native poses near
// the host's and, where the title's rotation is the true one (the plausible
// words; the scrambled words scramble its sine series), the translated too.
void ExpectSameDraws(const Forms& forms, const std::vector<HostPose>& expected, bool translated_near) {
    for (const auto& difference : forms.outcome.differences) ADD_FAILURE() << difference;
    ASSERT_EQ(forms.translated.size(), expected.size());
    ASSERT_EQ(forms.native.size(), expected.size());
    for (size_t d = 0; d < expected.size(); ++d) {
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
        EXPECT_LE(PoseDistance(n.pose, expected[d]), kPoseTolerance);
        if (translated_near) {
            EXPECT_LE(PoseDistance(t.pose, expected[d]), kPoseTolerance);
        }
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
            ExpectSameDraws(forms, ExpectedPoses(scene, true), set == ConstantSet::kPlausible);
        }
        {
            SCOPED_TRACE("seven dials");
            const Forms forms = RunForms(scene, &sub_820E45A8, scene.DialsContext(), kSevenDialsFrame);
            ExpectSameDraws(forms, ExpectedPoses(scene, false), set == ConstantSet::kPlausible);
        }
    }
}

// A seeded sweep of gauge values, curve tables, dial curves and kinds,
// presence and indicator words, pivot and world matrices, with the check on
// for the native form: the forms alike, the check's angles all exact and its
// pose maximum the one this test measures.
TEST(CockpitDialsNative, ASeededSweepOnBothWordSets) {
    test_support::ScopedSwitch check(FLAGS_check_native_cockpit_dials_storage_(), true);
    std::mt19937 rng(0x0C0C4117u);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto one_in = [&](unsigned n) { return rng() % n == 0; };
    const int32_t kinds[] = {0, 1, 2, 3, 7, -1};
    for (const ConstantSet set : kSets) {
        for (int c = 0; c < 48; ++c) {
            SCOPED_TRACE(testing::Message() << SetName(set) << ", case " << c);
            PassClock clock;
            clock.LogicPass();
            DialsScene scene(set);
            const float lo0 = uniform(100, 3000), lo1 = uniform(100, 3000);
            const float e0 = uniform(-50, 100), e1 = e0 + uniform(1, 200), e2 = e1 + uniform(1, 200);
            scene.SetTable({lo0, lo0 + uniform(1, 8000), lo1, lo1 + uniform(1, 8000), uniform(-3, 3), uniform(-3, 3),
                            e0, uniform(-3, 3), e1, uniform(-3, 3), e2, uniform(-3, 3)});
            scene.Put(scene.at.params + cockpit_panel_params::kSecondNeedlePair, one_in(2) ? 0x100u : 0u);
            scene.Put(scene.at.dials + cockpit_dial_set::kKind, one_in(2) ? 5u : 2u);
            for (uint32_t k = 0; k < 7; ++k) {
                const float p0 = uniform(-1, 1);
                scene.SetCurve(k, {p0, p0 + uniform(0.01f, 2), uniform(-3, 3), uniform(-3, 3)});
                scene.Put(scene.at.dials + cockpit_dial_set::Curve(k), one_in(8) ? 0u : scene.CurveAt(k));
                scene.Put(scene.at.params + cockpit_panel_params::DialKind(k),
                          static_cast<uint32_t>(kinds[rng() % std::size(kinds)]));
                scene.Put(scene.at.params + cockpit_panel_params::DialPresent(k), one_in(6) ? 0u : 1u + k);
                scene.Put(scene.at.dials + cockpit_dial_set::IndicatorModel(k), one_in(8) ? 0u : scene.Model(k));
            }
            for (uint32_t i = 0; i < 9; ++i) {
                Floats a{}, b{};
                for (auto& v : a) v = uniform(-2, 2);
                for (auto& v : b) v = uniform(-2, 2);
                scene.SetPivot(i, a, b);
            }
            scene.SetWorld(WorldMatrix(uniform(-3, 3), static_cast<int>(rng() % 3), uniform(0.5f, 2), uniform(-100, 100),
                                       uniform(-100, 100), uniform(-100, 100)));
            std::array<float, 6> gauges = {uniform(-1000, 10000), uniform(-100, 600), uniform(-1.5f, 1.5f),
                                           uniform(-1.5f, 1.5f), uniform(-1.5f, 1.5f), uniform(-1.5f, 1.5f)};
            scene.SetGauges(gauges);
            for (const bool needles : {true, false}) {
                SCOPED_TRACE(needles ? "two needles" : "seven dials");
                cockpit_dials::ResetForTesting(std::chrono::steady_clock::time_point::max());
                const Forms forms = needles
                                        ? RunForms(scene, &sub_820E42E8, scene.NeedlesContext(), kTwoNeedlesFrame)
                                        : RunForms(scene, &sub_820E45A8, scene.DialsContext(), kSevenDialsFrame);
                ExpectSameDraws(forms, ExpectedPoses(scene, needles), set == ConstantSet::kPlausible);
                uint64_t angles = 2;
                if (!needles) {
                    angles = 0;
                    const bool kind5 = scene.Word(scene.at.dials + cockpit_dial_set::kKind) == 5;
                    for (const uint32_t k : DrawnDials(scene)) angles += kind5 && k == 1 ? 0 : 1;
                }
                const auto totals = cockpit_dials::CheckTotalsForTesting();
                EXPECT_EQ(totals.angles, angles);
                EXPECT_EQ(totals.max_angle_error, 0.0f);
                EXPECT_EQ(totals.poses, forms.native.size());
                EXPECT_EQ(totals.max_pose_error, LargestDifference(forms));
            }
        }
    }
}

// NaN gauge values: NaN angles for both needles and the dials their curves
// reach, in both forms alike; the check counts them and its maximum stays 0.
TEST(CockpitDialsNative, NaNGaugesGiveNaNAnglesInBothForms) {
    test_support::ScopedSwitch check(FLAGS_check_native_cockpit_dials_storage_(), true);
    const float nan = F(0x7FC01234u);
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        PassClock clock;
        clock.LogicPass();
        DialsScene scene(set);
        scene.SetGauges({nan, nan, nan, nan, nan, nan});
        for (const bool needles : {true, false}) {
            SCOPED_TRACE(needles ? "two needles" : "seven dials");
            cockpit_dials::ResetForTesting(std::chrono::steady_clock::time_point::max());
            const Forms forms = needles ? RunForms(scene, &sub_820E42E8, scene.NeedlesContext(), kTwoNeedlesFrame)
                                        : RunForms(scene, &sub_820E45A8, scene.DialsContext(), kSevenDialsFrame);
            ExpectSameDraws(forms, ExpectedPoses(scene, needles), set == ConstantSet::kPlausible);
            // Dials 0 to 3 show gauges 2 to 5, dial 1 by the kind-5 formula.
            for (const size_t d : needles ? std::vector<size_t>{0, 1} : std::vector<size_t>{0, 1, 2, 3})
                EXPECT_TRUE(std::isnan(F(forms.native[d].pose[0]))) << "draw " << d;
            const auto totals = cockpit_dials::CheckTotalsForTesting();
            EXPECT_EQ(totals.angles, needles ? 2u : 6u);
            EXPECT_EQ(totals.max_angle_error, 0.0f);
        }
    }
}

// The context's flush pair set at entry: both forms still agree, and the
// native angles and poses are those of an entry with it clear, computed
// without flushing: with the angles 0 and the pivots the identity every
// pose is the world matrix, whose denormal words it keeps.
TEST(CockpitDialsNative, TheFlushBitsAtEntryChangeNothing) {
    constexpr uint32_t kFlushEntry = 0x9FC0u;
    for (const bool needles : {true, false}) {
        SCOPED_TRACE(needles ? "two needles" : "seven dials");
        PassClock clock;
        clock.LogicPass();
        DialsScene scene(ConstantSet::kPlausible);
        PPCContext ctx = needles ? scene.NeedlesContext() : scene.DialsContext();
        ctx.fp_control = kFlushEntry;
        {
            const Forms forms = needles ? RunForms(scene, &sub_820E42E8, ctx, kTwoNeedlesFrame)
                                        : RunForms(scene, &sub_820E45A8, ctx, kSevenDialsFrame);
            ExpectSameDraws(forms, ExpectedPoses(scene, needles), true);
        }
        const Floats identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (uint32_t i = 0; i < 9; ++i) scene.SetPivot(i, identity, identity);
        scene.SetGauges({-1.0f, -100.0f, 0, 0, 0, 0});  // needle 0 below the zero, needle 1 below its first point
        auto table = std::array<float, 12>{1000, 8000, 1500, 9000, 0.5f, 4.25f, 10, 0.0f, 100, 1.125f, 300, 2.875f};
        scene.SetTable(table);
        scene.Put(scene.at.dials + cockpit_dial_set::kKind, 2);
        for (uint32_t k = 0; k < 7; ++k) scene.Put(scene.at.dials + cockpit_dial_set::Curve(k), 0);  // the zero
        Floats world = WorldMatrix(0.0f, 0, 1.0f, 3.0f, 4.0f, 5.0f);
        world[1] = F(0x00000123u);
        world[6] = F(0x80004000u);
        world[14] = F(0x00700000u);
        scene.SetWorld(world);
        std::vector<Words> poses[2];
        for (const uint32_t control : {test_support::kDefaultFpControl, kFlushEntry}) {
            test_support::ScopedSwitch native(FLAGS_native_cockpit_dials_storage_(), true);
            test_support::GuestImage copy = scene.image.Clone();
            PPCContext c = needles ? scene.NeedlesContext() : scene.DialsContext();
            c.fp_control = control;
            cockpit_dials::ResetForTesting();  // the world is captured once a tick
            _mm_setcsr(control);
            scene.draws.clear();
            (needles ? &sub_820E42E8 : &sub_820E45A8)(c, copy.base());
            _mm_setcsr(test_support::kDefaultFpControl);
            for (const DrawSeen& d : scene.draws) poses[control == kFlushEntry].push_back(d.pose);
        }
        ASSERT_EQ(poses[0].size(), needles ? 2u : 7u);
        EXPECT_EQ(poses[0], poses[1]);
        for (const Words& pose : poses[1]) {
            for (size_t i = 0; i < 16; ++i) EXPECT_EQ(F(pose[i]), world[i]) << "element " << i;  // -0 shows as 0
        }
    }
}

// Records that end at the top of the guest window: both forms alike.
TEST(CockpitDialsNative, RecordsAtTheTopOfTheWindow) {
    struct Case {
        const char* name;
        Places at;
    };
    Places needles_top, dials_top, block_top, params_top;
    needles_top.needles = 0u - cockpit_needle_set::kSize;
    dials_top.dials = 0u - cockpit_dial_set::kSize;
    block_top.block = 0u - 724u;  // gauge value 5 is its last word
    params_top.params = 0u - cockpit_panel_params::kSize;
    const Case cases[] = {{"the needle set", needles_top},
                          {"the dial set", dials_top},
                          {"the draw block", block_top},
                          {"the parameter block", params_top}};
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at the top, " << SetName(set));
            PassClock clock;
            clock.LogicPass();
            DialsScene scene(set, c.at);
            for (const bool needles : {true, false}) {
                const Forms forms = needles ? RunForms(scene, &sub_820E42E8, scene.NeedlesContext(), kTwoNeedlesFrame)
                                            : RunForms(scene, &sub_820E45A8, scene.DialsContext(), kSevenDialsFrame);
                ExpectSameDraws(forms, ExpectedPoses(scene, needles), set == ConstantSet::kPlausible);
            }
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
