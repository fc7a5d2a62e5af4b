// The draw's preparation of a car the update has not prepared: each ready
// flag that is 0 takes its part's answer, the readiness test (+5080 outside
// scene mode 0 only), the one-time preparation in its order; a car of
// configuration kind 3 with its lit model; and parts the pools could not
// claim, which count as ready and draw nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "car_models/car_draw_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace car_draw_fixture;
namespace f = cd::fn;

constexpr uint32_t Block(uint32_t car) { return car + cm::kDrawBlock; }

class Preparation : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(Preparation, TheFirstDrawTakesTheFlagsPreparesOnceAndDraws) {
    CarDraw d(GetParam());
    d.Draw();
    const uint32_t car = d.car, block = Block(car);
    EXPECT_EQ(d.Log({Of(f::kBodyReady, kBodyObject), Of(f::kPartsUpdate, kParts), Of(f::kPanelBind, kPanel),
                     Of(f::kBlinkBind, kBlink), Of(f::kGroupsStepA, kGroups), Of(f::kPrepareParts, car),
                     Of(f::kGroupsStepB, kGroups), Of(f::kPrepareObject, kPartsObject), Of(f::kDrawStepModel, car),
                     Of(f::kBlinkSetModes, kBlink, car + cm::kBlock52), Of(f::kDrawStepParts, car),
                     Of(f::kBlinkDraw, kBlink, block), Of(f::kPartsDraw, kParts, block),
                     Of(f::kGroupsDraw, kGroups, block), Of(f::kPanelDraw, kPanel, block)}),
              "");
    for (const uint32_t flag : {cm::kReady, cm::kBodyReady, cm::kBodyParamsApplied, cm::kModelPartsReady,
                                cm::kPoolB3Ready, cm::kBlinkLightsReady, cm::kPoolB5Ready})
        EXPECT_EQ(d.CarWordAt(flag), 1u) << flag;
    d.Draw();
    EXPECT_EQ(d.fakes.CallCount(f::kPrepareParts), 1u) << "prepared once";
    EXPECT_EQ(d.fakes.CallCount(f::kPartsDraw), 2u);
}

// Each part's routine answering 0 in turn: that flag stays 0, the others
// are taken, nothing is prepared or drawn; the next draw asks that part
// alone again.
TEST_P(Preparation, APartNotReadyHoldsThePreparationBack) {
    const struct {
        uint32_t routine, flag, part;
    } parts[] = {{f::kBodyReady, cm::kBodyReady, kBodyObject}, {f::kPartsUpdate, cm::kModelPartsReady, kParts},
                 {f::kPanelBind, cm::kPoolB3Ready, kPanel},     {f::kBlinkBind, cm::kBlinkLightsReady, kBlink},
                 {f::kGroupsStepA, cm::kPoolB5Ready, kGroups}};
    for (const auto& p : parts) {
        CarDraw d(GetParam());
        d.Answers(p.routine, {0, 1});
        d.Draw();
        EXPECT_EQ(d.CarWordAt(p.flag), 0u) << std::hex << p.routine;
        EXPECT_EQ(d.CarWordAt(cm::kReady), 0u);
        EXPECT_EQ(d.fakes.CallCount(f::kPrepareParts), 0u);
        EXPECT_EQ(d.fakes.CallCount(f::kPartsDraw), 0u);
        EXPECT_EQ(d.PartCalls().size(), 5u) << "the five flags' routines";
        d.Draw();
        EXPECT_EQ(d.CarWordAt(cm::kReady), 1u);
        EXPECT_EQ(d.fakes.CallCount(p.routine), 2u) << "asked again";
        EXPECT_EQ(d.fakes.CallCount(f::kPartsDraw), 1u);
    }
}

TEST_P(Preparation, ABodyWhoseParametersAreNotAppliedHoldsItBack) {
    CarDraw d(GetParam());
    d.Put(kBodyObject + cd::kBodyObjectLoaded, 2);
    d.Draw();
    EXPECT_EQ(d.CarWordAt(cm::kBodyReady), 1u);
    EXPECT_EQ(d.CarWordAt(cm::kBodyParamsApplied), 0u);
    EXPECT_EQ(d.CarWordAt(cm::kReady), 0u);
    d.Put(kBodyObject + cd::kBodyObjectLoaded, 3);
    d.Draw();
    EXPECT_EQ(d.CarWordAt(cm::kReady), 1u);
    EXPECT_EQ(d.fakes.CallCount(f::kBodyReady), 1u) << "its ready flag was up";
}

// The kind-2 set's flag: needed in the race scene, not in the front end.
TEST_P(Preparation, TheKind2SetsFlagCountsOutsideSceneModeZeroOnly) {
    for (const uint32_t mode : {0u, 1u}) {
        CarDraw d(GetParam(), cm::kExtraSetKind, mode);
        d.CarWord(cm::kPoolB2, kSet);
        d.CarWord(cm::kPoolB2Ready, 0);
        d.Answers(f::kSetUpdate, {0});
        d.PlaceCar(0.0f, 0.0f, -10.0f);
        d.Draw();
        EXPECT_EQ(d.fakes.CallCount(f::kSetUpdate), 1u) << mode;
        EXPECT_EQ(d.CarWordAt(cm::kReady), mode == 0 ? 1u : 0u) << mode;
    }
}

// Parts the pools could not claim (zero words): ready at once, no call
// through the zero word, nothing drawn for them.
TEST_P(Preparation, AbsentPartsCountAsReadyAndDrawNothing) {
    const struct {
        const char* name;
        uint32_t at;  // the zeroed word: a car model offset, or an address when `address`
        bool address;
        uint32_t missing_draw;
    } absent[] = {
        {"body", cm::kBody, false, 0},           {"body object", kBody + cd::kBodyObject, true, 0},
        {"model parts", cm::kModelParts, false, f::kPartsDraw},
        {"parts object", kParts + cd::kPartsObject, true, 0},
        {"panel", cm::kPoolB3, false, f::kPanelDraw}, {"blink lights", cm::kBlinkLights, false, f::kBlinkDraw},
        {"part groups", cm::kPoolB5, false, f::kGroupsDraw},
    };
    for (const auto& a : absent) {
        CarDraw d(GetParam());
        if (a.address) d.Put(a.at, 0);
        else d.CarWord(a.at, 0);
        d.Draw();
        EXPECT_EQ(d.CarWordAt(cm::kReady), 1u) << a.name;
        for (const auto& call : d.PartCalls())
            EXPECT_NE(static_cast<uint32_t>(call.at_entry.r3), 0u) << a.name << ": " << NameOf(call.address);
        if (a.missing_draw != 0) { EXPECT_EQ(d.fakes.CallCount(a.missing_draw), 0u) << a.name; }
        EXPECT_EQ(d.fakes.CallCount(f::kDrawStepParts), 1u) << a.name;
    }
    CarDraw none(GetParam());
    for (const uint32_t word : {cm::kBody, cm::kModelParts, cm::kPoolB3, cm::kBlinkLights, cm::kPoolB5})
        none.CarWord(word, 0);
    none.Draw();
    EXPECT_EQ(none.CarWordAt(cm::kReady), 1u);
    EXPECT_EQ(none.Log({Of(f::kPrepareParts, none.car), Of(f::kDrawStepModel, none.car), Of(f::kDrawStepParts, none.car)}),
              "");
}

INSTANTIATE_TEST_SUITE_P(Sets, Preparation, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// --- Configuration kind 3 ------------------------------------------------------------

class Kind3 : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(Kind3, TheLitModelAndPartGroupsArePreparedOnceAndDrawn) {
    CarDraw d(GetParam(), cm::kEngineModelKind);
    d.Put(kLit + cd::kLitObject, kLitObject);
    d.Answers(f::kLitPrepare, {0, 1});
    d.Draw();
    EXPECT_EQ(d.Log({Of(f::kLitPrepare, kLit), Of(f::kGroupsStepA, kGroups)}), "") << "the lit model not ready";
    EXPECT_EQ(d.CarWordAt(cm::kReady), 0u);
    EXPECT_EQ(d.Word(kGroups + cd::kGroupsLitLink), 0u);
    d.Draw();
    d.Draw();
    const uint32_t car = d.car, block = Block(car);
    EXPECT_EQ(d.Log({Of(f::kLitPrepare, kLit), Of(f::kGroupsStepA, kGroups), Of(f::kLitPrepare, kLit),
                     Of(f::kGroupsStepB, kGroups), Of(f::kPrepareParts, car), Of(f::kLitDraw, kLit, block),
                     Of(f::kGroupsDraw, kGroups, block), Of(f::kLitDraw, kLit, block), Of(f::kGroupsDraw, kGroups, block)}),
              "");
    EXPECT_EQ(d.Word(kGroups + cd::kGroupsLitLink), kLitObject + cd::kLitLinkOffset);
    EXPECT_EQ(d.CarWordAt(cm::kReady), 1u);
    EXPECT_EQ(d.CarWordAt(cm::kBody), static_cast<uint32_t>(cm::kNoBody)) << "never read as a body";
}

INSTANTIATE_TEST_SUITE_P(Sets, Kind3, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
