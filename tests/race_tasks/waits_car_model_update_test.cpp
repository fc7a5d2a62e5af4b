// RaceRules::CarModelsReady with the built CarModel::Update of each racer's
// car model (no fake in between): a car model without parts is ready at
// once, a held one ends the walk with the models after it never asked, and
// one whose body object becomes ready is prepared once, its ready flag set,
// and not prepared again on the next wait.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/unbuilt_body.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "waits_stage_load_fixture.h"

namespace waits_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cm = car_model;
namespace up = car_model_update;

inline constexpr uint32_t kCarScene = 0x49790000u;  // mode 1: the race scene
inline constexpr uint32_t kBodies = 0x497A0000u;    // model n's body at + 0x100 n
inline constexpr uint32_t kBodyObjects = 0x497C0000u;  // and its object at + 0x2000 n

class ThroughTheWait : public testing::Test {
protected:
    ThroughTheWait() {
        rules.SetRacers({Ready(0, 2), Ready(1, 4), Ready(2, 6)});
        // The real update runs: the fixture's answer for it goes.
        guest::UnbindBody(up::fn::kUpdate);
        rules.SetWord(kCarScene + 4, 1);
        for (uint32_t n = 1; n <= 3; ++n) rules.SetWord(Model(n) + cm::kScene, kCarScene);
        rules.callee_calls.clear();
    }
    // Model n holds a body whose pool-A object answers `ready`.
    void GiveBody(uint32_t n) {
        rules.SetWord(Model(n) + cm::kBody, kBodies + 0x100u * n);
        rules.SetWord(kBodies + 0x100u * n + up::kBodyObject, kBodyObjects + 0x2000u * n);
        rules.SetWord(kBodyObjects + 0x2000u * n + up::kBodyObjectLoaded, up::kLoadedState);
    }
    uint32_t Wait() { return static_cast<uint32_t>(rules.race.Call(&sub_82163218, {}).r3); }

    StageLoadModule rules;
};

TEST_F(ThroughTheWait, CarModelsWithoutPartsAreReadyAtOnce) {
    EXPECT_EQ(Wait(), 1u);
    for (uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(rules.Word(Model(n) + cm::kReady), 0u) << n;
}

TEST_F(ThroughTheWait, AHeldModelEndsTheWalk) {
    rules.SetWord(Model(2) + cm::kHold, 1);
    GiveBody(3);
    uint32_t asked = 0;
    rules.fakes.BindBody(up::fn::kBodyReady, [&](PPCContext& ctx, uint8_t*) {
        ++asked;
        ctx.r3 = 1;
    });
    EXPECT_EQ(Wait(), 0u);
    EXPECT_EQ(asked, 0u) << "the third model is not asked";
}

TEST_F(ThroughTheWait, ABodyBecomingReadyIsPreparedOnce) {
    GiveBody(2);
    uint32_t answer = 0, prepared = 0;
    rules.fakes.BindBody(up::fn::kBodyReady, [&](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kBodyObjects + 0x4000u);
        ctx.r3 = answer;
    });
    rules.fakes.BindBody(up::fn::kDrawStepModel, [&](PPCContext&, uint8_t*) { ++prepared; });
    rules.fakes.BindBody(up::fn::kDrawStepParts, [](PPCContext&, uint8_t*) {});
    EXPECT_EQ(Wait(), 0u) << "the body is still loading";
    EXPECT_EQ(rules.Word(Model(2) + cm::kReady), 0u);
    answer = 1;
    EXPECT_EQ(Wait(), 1u);
    EXPECT_EQ(rules.Word(Model(2) + cm::kReady), 1u);
    EXPECT_EQ(Wait(), 1u);
    EXPECT_EQ(prepared, 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace waits_test
