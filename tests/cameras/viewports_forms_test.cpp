// Both forms of the viewport functions on copies of one seeded image: every
// word written (the whole viewport included), r3, f1, the flush bits and the
// kept registers agree, also with the viewport running past the top of guest
// memory.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "cameras/flags.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "viewports_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace viewports_test;

enum class Call { kSet, kLookAt, kUpdate, kSetZoom, kSetRoll };

struct FormsCase {
    std::string name;
    Call call;
    uint32_t view_kind;
    uint32_t mode;
    double f1 = 0.0;          // zoom or roll
    bool zero_rear = false;   // the rear view's direction made zero (after its y is replaced)
    uint32_t at = kViewport;  // where the viewport lies
};

PPCFunc* FunctionOf(Call call) {
    switch (call) {
        case Call::kSet: return sub_820AAE48;
        case Call::kLookAt: return sub_820AAF68;
        case Call::kUpdate: return sub_820AAE40;
        case Call::kSetZoom: return sub_820AAE90;
        case Call::kSetRoll: return sub_820AA2D0;
    }
    return nullptr;
}

class ViewportForms : public testing::TestWithParam<FormsCase> {};

TEST_P(ViewportForms, NativeWritesWhatTheTranslatedFunctionWrites) {
    const FormsCase& c = GetParam();
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "set " << static_cast<int>(set) << " seed " << seed);
            GuestImage image = MakeViewportImage(set, c.mode, c.view_kind, seed, c.at);
            if (c.zero_rear) {
                // Update reads the viewport's own eye and target: the rear view's
                // goal equal to the eye in x and z, and y replaced by a zero.
                const uint32_t goal = c.view_kind == 1 ? vp::kAltTarget : vp::kTarget;
                for (uint32_t lane : {0u, 8u})
                    image.Write<uint32_t>(c.at + goal + lane, image.Read<uint32_t>(c.at + vp::kEye + lane));
                image.Write<float>(vp::kRearY, 0.0f);
            }
            PPCContext ctx = MakeContext();
            ctx.r3 = c.at;
            ctx.r4 = kInputs;
            ctx.r5 = kInputs + 16;
            ctx.r6 = kInputs + 32;
            ctx.r7 = kInputs + 48;
            ctx.f1 = c.f1;
            // The translated frames (back chain, LR and saved registers) are
            // stack scratch below the caller's r1 the natives do not write.
            const uint32_t sp = static_cast<uint32_t>(ctx.r1);
            const test_support::ScratchMask frames{{{sp - 256, 256}}};
            EXPECT_SAME_FORMS(image, ctx, FunctionOf(c.call), FLAGS_native_cameras_storage_(), frames);
        }
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Viewports, ViewportForms,
    testing::Values(FormsCase{"SetWithViewKind0InMode0", Call::kSet, 0, 0},
                    FormsCase{"SetWithViewKind1InMode1", Call::kSet, 1, 1},
                    FormsCase{"SetInMode2LeavesEntry2", Call::kSet, 0, 2},
                    FormsCase{"LookAtWithViewKind0InMode1", Call::kLookAt, 0, 1},
                    FormsCase{"LookAtWithViewKind1InMode0", Call::kLookAt, 1, 0},
                    FormsCase{"UpdateWithViewKind1InMode2", Call::kUpdate, 1, 2},
                    FormsCase{"UpdateWithAZeroLengthRearView", Call::kUpdate, 0, 0, 0.0, true},
                    FormsCase{"UpdateWithAZeroLengthAlternativeRearView", Call::kUpdate, 1, 1, 0.0, true},
                    FormsCase{"SetZoomOfAnOrdinaryZoom", Call::kSetZoom, 0, 0, 1.25},
                    FormsCase{"SetZoomOfADoubleNotASingle", Call::kSetZoom, 0, 0, 0.1},
                    FormsCase{"SetRollInRange", Call::kSetRoll, 0, 0, 0.75},
                    FormsCase{"SetRollOfSeveralTurnsUp", Call::kSetRoll, 0, 0, 40.0},
                    FormsCase{"SetRollOfSeveralTurnsDown", Call::kSetRoll, 0, 0, -40.0},
                    FormsCase{"SetRollOfNaN", Call::kSetRoll, 0, 0, kNaN},
                    FormsCase{"SetRollOf2To27", Call::kSetRoll, 0, 0, 134217728.0},
                    FormsCase{"SetRollOf2To30", Call::kSetRoll, 0, 0, 1073741824.0},
                    FormsCase{"SetRollOfMinus2To30", Call::kSetRoll, 0, 0, -1073741824.0},
                    FormsCase{"SetRollOfPlusInfinity", Call::kSetRoll, 0, 0, kInf},
                    FormsCase{"SetRollOfMinusInfinity", Call::kSetRoll, 0, 0, -kInf},
                    // The viewport running past the top of guest memory.
                    FormsCase{"SetAcrossTheTop", Call::kSet, 0, 0, 0.0, false, kViewportAcrossTheTop},
                    FormsCase{"LookAtAcrossTheTop", Call::kLookAt, 1, 1, 0.0, false, kViewportAcrossTheTop},
                    FormsCase{"UpdateAcrossTheTop", Call::kUpdate, 1, 2, 0.0, false, kViewportAcrossTheTop},
                    FormsCase{"UpdateWithAZeroLengthRearViewAcrossTheTop", Call::kUpdate, 0, 0, 0.0, true,
                              kViewportAcrossTheTop},
                    FormsCase{"SetZoomAcrossTheTop", Call::kSetZoom, 0, 0, 1.25, false, kViewportAcrossTheTop},
                    FormsCase{"SetRollAcrossTheTop", Call::kSetRoll, 0, 0, 40.0, false, kViewportAcrossTheTop}),
    [](const testing::TestParamInfo<FormsCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
