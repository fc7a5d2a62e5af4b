// A car slot's car model set up and replaced as the running program does it:
// RaceScene::SetUpCar releases the slot's car model through
// ScenePools::CallClaimedB2, claims one with ScenePools::ClaimB, fills the
// slot's configuration and hands it over through ScenePools::CallClaimedB,
// all on the car scene with the real pools, the real set-up and release
// handlers of the car model and the car body, the real configuration copy
// and the real pool-A claim of the body. Not built yet, so faked: the car
// model's update (ready), its part claim (which claims a body as the title's
// claim does, so that the body's real set-up runs), the parameter build and
// the archive's sound bank request. The slot's configuration is filled by a
// stand-in of Race::SetUpScene (the real one needs a race car entry world of
// its own): kind, sound row, sound variant and a pattern over the blocks
// the copy takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "car_body_fixture.h"
#include "car_sound_slot_note.h"
#include "qel_pch.h"
#include "records/car_body.h"
#include "records/car_model.h"
#include "records/race_scene_car_slots.h"
#include "support/car_scene.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cm = car_model;
namespace cb = car_body;
namespace fn = car_model_fn;
namespace mc = model_config;
namespace snd = car_sound;
namespace cs = test_support::car_scene;
namespace sc = car_specs::scene;
using car_body_fixture::Expect;
using cs::CarScene;

constexpr uint32_t kSetUpCar = 0x8215C0D8u;     // RaceScene::SetUpCar (r4 scene, r5 slot, r6 entry)
constexpr uint32_t kSetUpScene = 0x8215B878u;   // Race::SetUpScene (r3 configuration, r4 entry)
constexpr uint32_t kCarUpdate = 0x820DA318u;    // CarModel::Update (r3 car model) -> ready
constexpr uint32_t kSlotSet = 0x4C300000u;
constexpr uint32_t kSlot = 0x4C100000u;          // a car slot (4,288 bytes)
constexpr uint32_t kEntry = 0x4C200000u;         // the racer's car entry (the stand-in reads none of it)
constexpr uint32_t kSlotConfig = kSlot + 16;

// The configuration the stand-in writes: kind 1, sound row T = 17, variant
// 5 (E = 2), and a pattern over +3712..+4243.
constexpr uint32_t kKind = 1, kRow = 17, kVariant = 5, kE = 2;
uint32_t ConfigPattern(uint32_t o) { return 0x6C000000u ^ o * 0x9E37u; }
uint32_t BankId(uint32_t list, uint32_t e) { return cs::BankId(kRow, list, e); }

struct Road {
    CarScene scene;
    uint32_t ready = 1;  // CarModel::Update's answer

    Road() {
        auto& log = scene.log;
        auto& fakes = scene.fakes;
        // The pools reach kinds 0's and 7's handlers through the lookup table.
        fakes.Bind(fn::kSetUpB7, log.Recording(fn::kSetUpB7, &sub_820DB458));
        fakes.Bind(fn::kOnClaimedB7, log.Recording(fn::kOnClaimedB7, &sub_820DA5D0));
        fakes.Bind(fn::kClaimAWithData, log.Recording(fn::kClaimAWithData, &sub_820DB818));
        fakes.Bind(fn::kOnClaimedB0, log.Recording(fn::kOnClaimedB0, &sub_820DB6C0));
        fakes.Bind(sc::kPoolASetUp[0], log.Recording(sc::kPoolASetUp[0], &sub_820D3C70));
        // The parameter build, as a copy of the source's block.
        fakes.BindBody(fn::kBuildData, log.Recording(fn::kBuildData, [](PPCContext& ctx, uint8_t* base) {
            for (uint32_t o = 0; o < ::model_params::kSize; o += 4)
                guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + o,
                                          guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4) + o));
        }));
        fakes.BindBody(fn::kResourceById, log.Recording(fn::kResourceById));
        fakes.BindBody(kCarUpdate, log.Recording(kCarUpdate, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = ready; }));
        fakes.BindBody(kSetUpScene, log.Recording(kSetUpScene, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t c = static_cast<uint32_t>(ctx.r3);
            for (uint32_t o = mc::kBlock60; o < mc::kUsedEnd; o += 4) guest::store_be<uint32_t>(base, c + o, ConfigPattern(o));
            guest::store_be<uint32_t>(base, c + mc::kState, kKind);
            guest::store_be<uint32_t>(base, c + mc::kParams, kRow);
            guest::store_be<uint32_t>(base, c + mc::kBlock60 + 44, kVariant);
        }));
        // The part claim as the title's: a body of pool B's kind 0, set up
        // with the car model's parameters, held in +5048.
        fakes.BindBody(fn::kClaimParts, log.Recording(fn::kClaimParts, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t model = static_cast<uint32_t>(ctx.r3);
            ctx.r3 = cs::kScene;
            ctx.r4 = 0;
            sub_820C5AB0(ctx, base);  // ScenePools::ClaimB
            ctx.r5 = ctx.r3;
            ctx.r3 = cs::kScene;
            ctx.r4 = 0;
            ctx.r6 = model + cm::kParams;
            sub_820C5B28(ctx, base);  // ScenePools::CallClaimedB
            guest::store_be<uint32_t>(base, model + cm::kBody, static_cast<uint32_t>(ctx.r3));
        }));
        scene.SetUp();
        // The slot: no car model yet, no pool index.
        scene.image.Write<uint32_t>(kSlot + race_scene_data::car_slot::kModel, 0);
        scene.image.Write<int32_t>(kSlot + race_scene_data::car_slot::kPoolIndex, race_scene_data::car_slot::kNoPoolIndex);
        car_sound_slot_note::ResetForTesting();
        log.Clear();
    }

    uint32_t SetUpCar() { return static_cast<uint32_t>(scene.Run(kSetUpCar, kSlotSet, cs::kScene, kSlot, kEntry).r3); }
    uint32_t W(uint32_t address) const { return scene.image.Read<uint32_t>(address); }
};

TEST(CarModelEndToEnd, SetUpThenReplacementReleasesTheBodyAndDefersTheClaim) {
    Road road;
    const uint32_t model = CarScene::RecordB(7, 0), body = CarScene::RecordB(0, 0), object = CarScene::ObjectA(0, 0);
    const uint32_t data = body + cb::kParams, i = 0;

    // The first set-up: model 0 claimed, configured, its sound slot
    // prepared and its parts claimed (the body, with its pool-A object).
    ASSERT_EQ(road.SetUpCar(), 1u);
    EXPECT_EQ(road.W(kSlot), model);
    EXPECT_EQ(road.W(kSlot + race_scene_data::car_slot::kPoolIndex), 0u);
    EXPECT_EQ(cs::FirstDifferingCall(
                  road.scene.log.Calls(),
                  {Expect("the slot's configuration", kSetUpScene, {kSlotConfig, kEntry}),
                   Expect("the hand-over", fn::kSetUpB7, {model, kSlotConfig}),
                   Expect("the copy's parameters", fn::kBuildData, {model + cm::kParams, kSlotConfig + mc::kParams}),
                   Expect("the first bank", fn::kResourceById,
                          {BankId(1, kE), CarScene::FirstBuffer(i), snd::kCallback, snd::kCallbackContexts + 4 * i, 0, 0}),
                   Expect("the second bank", fn::kResourceById,
                          {BankId(0, kE), CarScene::SecondBuffer(i), snd::kCallback, snd::kCallbackContexts + 4 * i, 0, 0}),
                   Expect("the part claim", fn::kClaimParts, {model}),
                   Expect("the body's set-up", fn::kClaimAWithData, {body, model + cm::kParams}),
                   Expect("the body's data", fn::kBuildData, {data, model + cm::kParams}),
                   Expect("the body model's set-up", sc::kPoolASetUp[0], {object, data})}),
              "");
    // The car model's words: the configuration copied, the scene scale of
    // the race scene, set up, the scene taken.
    EXPECT_EQ(road.W(model + cm::kConfigKind), kKind);
    for (uint32_t o = mc::kBlock60; o < mc::kUsedEnd; o += 4) {
        const uint32_t want = o == mc::kBlock156 ? kKind : o == mc::kBlock60 + 44 ? kVariant : ConfigPattern(o);
        ASSERT_EQ(road.W(model + cm::kConfig + o), want) << "configuration +" << o;
    }
    EXPECT_EQ(road.W(model + cm::kSceneScale), road.scene.TitleWord(car_model_k::k1FBC));
    EXPECT_EQ(road.W(model + cm::kSetUp), 1u);
    EXPECT_EQ(road.W(model + cm::kScene), cs::kScene);
    EXPECT_EQ(road.W(model + cm::kBody), body);
    EXPECT_EQ(road.W(model + cm::kClaimDeferred), 0u);
    // The sound slot of car 0.
    EXPECT_EQ(road.W(snd::kRows + 4 * i), kRow);
    EXPECT_EQ(road.W(snd::kVariants + 4 * i), kE);
    EXPECT_EQ(road.W(snd::kSlotActive + 4 * i), 1u);
    EXPECT_EQ(road.W(snd::kSlotCleared + 4 * i), 0u);
    EXPECT_EQ(road.scene.image.Read<uint8_t>(snd::kSlotBytes + i), 0u);
    EXPECT_EQ(road.W(CarScene::FirstBuffer(i)), 0u) << "the first buffer cleared";
    EXPECT_EQ(road.W(CarScene::SecondBuffer(i) + snd::kSecondBufferSize - 4), 0u) << "the second buffer cleared";
    // The body holds its pool-A object.
    EXPECT_EQ(road.W(body + pool_b_head::kState), pool_b_head::kStateClaimed);
    EXPECT_EQ(road.W(body + cb::kObject), object);
    EXPECT_EQ(road.W(object + pool_b_head::kState), pool_b_head::kStateClaimed);

    // The replacement: the model is ready, so it is released (its body and
    // the body's object with it), and the same record is claimed again
    // within the release's countdown: its part claim waits.
    road.scene.log.Clear();
    ASSERT_EQ(road.SetUpCar(), 1u);
    EXPECT_EQ(road.W(kSlot), model);
    EXPECT_EQ(cs::FirstDifferingCall(
                  road.scene.log.Calls(),
                  {Expect("the update", kCarUpdate, {model}),
                   Expect("the release", fn::kOnClaimedB7, {model}),
                   Expect("the body's release", fn::kOnClaimedB0, {body}),
                   Expect("the body model's release", sc::kPoolARelease[0], {object}),
                   Expect("the slot's configuration", kSetUpScene, {kSlotConfig, kEntry}),
                   Expect("the hand-over", fn::kSetUpB7, {model, kSlotConfig}),
                   Expect("the copy's parameters", fn::kBuildData, {model + cm::kParams, kSlotConfig + mc::kParams}),
                   Expect("the first bank", fn::kResourceById, {BankId(1, kE), CarScene::FirstBuffer(i)}),
                   Expect("the second bank", fn::kResourceById, {BankId(0, kE), CarScene::SecondBuffer(i)})}),
              "");
    EXPECT_EQ(road.W(body + pool_b_head::kState), pool_b_head::kStateFree);
    EXPECT_EQ(road.W(body + cb::kObject), 0u);
    EXPECT_EQ(road.W(body + cb::kScene), 0u);
    EXPECT_EQ(road.W(object + pool_b_head::kState), pool_b_head::kStateFree) << "the body's object freed";
    EXPECT_EQ(road.W(model + pool_b_head::kState), pool_b_head::kStateClaimed);
    EXPECT_EQ(road.W(model + cm::kCountdown), cm::kCountdownAfterRelease);
    EXPECT_EQ(road.W(model + cm::kClaimDeferred), 1u);
    EXPECT_EQ(road.W(model + cm::kSetUp), 1u);
    for (uint32_t o = cm::kHold; o <= cm::kClearedLast; o += 4)
        if (o != cm::kCountdown && o != cm::kClaimDeferred) {
            EXPECT_EQ(road.W(model + o), 0u) << "+" << o;
        }
    EXPECT_EQ(road.W(model + cm::kConfig + mc::kBlock60 + 8), ConfigPattern(mc::kBlock60 + 8)) << "copied again";
}

// A car model not ready to be replaced keeps its slot: no release, no claim.
TEST(CarModelEndToEnd, AModelNotReadyIsKeptWithItsBody) {
    Road road;
    ASSERT_EQ(road.SetUpCar(), 1u);
    const uint32_t model = CarScene::RecordB(7, 0), body = CarScene::RecordB(0, 0);
    road.ready = 0;
    road.scene.log.Clear();
    EXPECT_EQ(road.SetUpCar(), 0u);
    EXPECT_EQ(cs::FirstDifferingCall(road.scene.log.Calls(), {Expect("the update", kCarUpdate, {model})}), "");
    EXPECT_EQ(road.W(body + pool_b_head::kState), pool_b_head::kStateClaimed);
    EXPECT_EQ(road.W(model + cm::kCountdown), 0u);
    EXPECT_EQ(road.W(kSlot + race_scene_data::car_slot::kPoolIndex), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
