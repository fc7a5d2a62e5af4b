// The car model's draw: the calls that return early (the gauge still falls),
// the culling against the view and the racer's height, the kind-2 set alone,
// the blink lights' layer keys, the five vector tables in their order, the
// kind-5 swap, and a car record ending at 2^32.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "car_models/car_draw_fixture.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "records/camera_pass.h"
#include "records/race_scene.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace car_draw_fixture;
namespace f = cd::fn;
namespace db = car_draw_block;
namespace sr = scene_record;
using test_support::physics::TitleK;

constexpr uint32_t Block(uint32_t car) { return car + cm::kDrawBlock; }
// Counted from the start of the car record, not from the draw block, so it is added to the car's
// address and never to Block().
constexpr uint32_t kGauge = cm::kDrawBlock + db::kGauge2;

// The four draws of a ready car, in order.
std::string NormalDraws(const CarDraw& d) {
    // An empty result also proves that no preparation routine ran, because the whole part log has
    // to match. Racers::Vehicle is not part of that log, which is why the tests count its calls
    // separately.
    const uint32_t block = Block(d.car);
    return d.Log({Of(f::kBlinkDraw, kBlink, block), Of(f::kPartsDraw, kParts, block), Of(f::kGroupsDraw, kGroups, block),
                  Of(f::kPanelDraw, kPanel, block)});
}

// --- Calls that draw nothing --------------------------------------------------

struct EarlyCase {
    const char* name;
    // Changes a new, visible and unprepared car so that its draw must return early; it runs before
    // the gauge is set and the image is copied.
    std::function<void(CarDraw&)> arrange;
};

class EarlyReturn : public ::testing::TestWithParam<std::tuple<ConstantSet, EarlyCase>> {};

TEST_P(EarlyReturn, OnlyTheGaugeFalls) {
    CarDraw d(std::get<0>(GetParam()));
    std::get<1>(GetParam()).arrange(d);
    // The gauge is set before the copy is taken, so the comparison below sees only what the draw
    // itself wrote.
    d.PutF(d.car + kGauge, 0.375f);
    const test_support::GuestImage before = d.image.Clone();
    d.Draw();
    EXPECT_EQ(d.Log({}), "");
    EXPECT_EQ(d.fakes.CallCount(f::kRacersVehicle), 0u);
    // The fall has no floor at zero: with a constant of 1.0 the gauge would go from 0.375 to
    // -0.625.
    EXPECT_EQ(d.F(d.car + kGauge), 0.375f - TitleK(cd::kOne, d.set)) << "gauge value 2 falls by K30";
    // The draw's own stack use is left out; any other changed address must lie in the gauge's four
    // bytes. A ready flag taken before the early return would fail here.
    for (const uint32_t at : test_support::race::ChangedOffStack(before, d.image))
        EXPECT_TRUE(at >= d.car + kGauge && at < d.car + kGauge + 4) << std::hex << at;
}

const EarlyCase kEarlyCases[] = {
    {"NoCarRecord", [](CarDraw& d) { d.CarWord(cm::kDrawBlock + db::kCarRecord, 0); }},
    {"Held", [](CarDraw& d) { d.CarWord(cm::kHold, 1); }},
    {"BehindTheView", [](CarDraw& d) { d.PlaceCar(0.0f, 0.0f, 10.0f); }},
    {"BehindTheViewWhenReady",
     [](CarDraw& d) {
         d.AllReady();
         d.PlaceCar(3.0f, 0.0f, 10.0f);
     }},
    // The current pass disabled: not visible (the title would transform by
    // the matrix at guest 144).
    {"CurrentPassDisabled",
     [](CarDraw& d) {
         d.AllReady();
         d.Put(camera_pass::Pass(kCurrentPass) + camera_pass::kEnabled, 0);
     }},
    // An index whose pass record's address wraps to 0: absent.
    {"CurrentPassAtAddressZero",
     [](CarDraw& d) {
         d.AllReady();
         // The sum is taken modulo 2^32, as guest addresses are. Checking it at compile time means
         // that a changed base or record size stops the build instead of leaving the case to test
         // some other address.
         static_assert(camera_pass::kPasses + camera_pass::kRecordSize * 0x07218C40u == 0u);
         d.Put(kScene + sr::kCurrentPass, 0x07218C40u);
     }},
};

// Two constant sets times six cases give twelve tests, each named after its case and its set.
INSTANTIATE_TEST_SUITE_P(Cases, EarlyReturn,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::ValuesIn(kEarlyCases)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) +
                                    (std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// Unlike the early returns above, a hidden draw does not even lower the gauge, so no change
// outside the stack is accepted. r3 still holds the car, as it was passed in.
TEST(CarDrawEarly, AHiddenDrawDoesNothingAtAll) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820DAC68");
    debug::ResetDrawStepsForTesting();
    CarDraw d(ConstantSet::kScrambled);
    d.AllReady();
    const test_support::GuestImage before = d.image.Clone();
    const PPCContext ctx = d.Draw();
    EXPECT_TRUE(test_support::race::ChangedOffStack(before, d.image).empty());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), d.car);
    EXPECT_EQ(d.Log({}), "");
    debug::ResetDrawStepsForTesting();
}

// --- The culling ----------------------------------------------------------------

class Culling : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(Culling, ACarInFrontIsPreparedAndDrawnOneBehindIsNot) {
    CarDraw front(GetParam());
    front.Draw();
    EXPECT_EQ(front.CarWordAt(cm::kReady), 1u);
    EXPECT_EQ(front.fakes.CallCount(f::kPartsDraw), 1u);

    CarDraw behind(GetParam());
    // The camera gives w = -z, so z = 0.5 makes w = -0.5 and the car is behind the view by only a
    // little; the default z = -10 gives w = 10.
    behind.PlaceCar(0.0f, 0.0f, 0.5f);
    behind.Draw();
    EXPECT_EQ(behind.Log({}), "") << "culled before any preparation";
    // The culling has to come before the ready flags are asked for: a car out of view starts no
    // work in its parts, and its flags stay 0 until a later draw sees it.
    EXPECT_EQ(behind.CarWordAt(cm::kReady), 0u);
    EXPECT_EQ(behind.CarWordAt(cm::kBodyReady), 0u);
}

TEST_P(Culling, TheHeightTestClearsTheScenesHighBitsAndTheCarIsStillDrawn) {
    for (const float racer_y : {4.0f, 400.0f}) {
        CarDraw d(GetParam());
        d.AllReady();
        d.PlaceRacer(racer_y);
        d.Put(kScene + sr::kPassSwitches, 0xFFFFFFFFu);
        d.Draw();
        EXPECT_EQ(d.fakes.CallCount(f::kRacersVehicle), 1u);
        // Failing the height test clears the top five bits and keeps the lower 27. The 100 here
        // only tells the two loop values apart and is not the height window. In both cases the car
        // is still drawn, so this test affects the scene's switches and not the car.
        EXPECT_EQ(d.Word(kScene + sr::kPassSwitches), racer_y > 100.0f ? 0x07FFFFFFu : 0xFFFFFFFFu) << racer_y;
        EXPECT_EQ(NormalDraws(d), "") << racer_y;
    }
}

TEST_P(Culling, SceneModeZeroDoesNotCull) {
    CarDraw d(GetParam(), 1, 0);
    d.AllReady();
    // Both reasons to cull are present, a car behind the view and a racer far above it, so four
    // normal draws show that mode 0 skips the two checks.
    d.PlaceCar(0.0f, 0.0f, 10.0f);
    d.PlaceRacer(400.0f);
    d.Put(kScene + sr::kPassSwitches, 0xFFFFFFFFu);
    d.Draw();
    EXPECT_EQ(NormalDraws(d), "");
    EXPECT_EQ(d.fakes.CallCount(f::kRacersVehicle), 0u) << "no height test";
    EXPECT_EQ(d.Word(kScene + sr::kPassSwitches), 0xFFFFFFFFu);
}

// A hidden transform leaves the view vector's preset w (K30): the car is
// drawn, as the wrapper's callers take a hidden step for success.
TEST_P(Culling, AHiddenTransformKeepsThePresetW) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
    debug::ResetDrawStepsForTesting();
    CarDraw d(GetParam());
    d.AllReady();
    // With the transform running, this position would give w = -10 and the car would be culled.
    // Only the preset w, left in place by the hidden step, can get it drawn.
    d.PlaceCar(0.0f, 0.0f, 10.0f);
    d.Draw();
    EXPECT_EQ(NormalDraws(d), "");
    debug::ResetDrawStepsForTesting();
}

// A hidden height test keeps r3 (the pass-index word's address): the car
// passes and the scene's bits stay.
TEST_P(Culling, AHiddenHeightTestPasses) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820DAB58");
    debug::ResetDrawStepsForTesting();
    CarDraw d(GetParam());
    d.AllReady();
    // At this height the test would fail and clear the scene's high bits, so unchanged bits show
    // that its body did not run.
    d.PlaceRacer(400.0f);
    d.Put(kScene + sr::kPassSwitches, 0xFFFFFFFFu);
    d.Draw();
    EXPECT_EQ(d.fakes.CallCount(f::kRacersVehicle), 0u);
    EXPECT_EQ(d.Word(kScene + sr::kPassSwitches), 0xFFFFFFFFu);
    EXPECT_EQ(NormalDraws(d), "");
    debug::ResetDrawStepsForTesting();
}

// A hidden part step keeps r3, the part: its flag is taken as set and the
// car is prepared without that routine having run.
TEST_P(Culling, AHiddenReadyStepCountsAsReady) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820E2E68");
    debug::ResetDrawStepsForTesting();
    CarDraw d(GetParam());
    // If the routine did run, this answer would hold the preparation back.
    d.Answers(f::kPartsUpdate, {0});
    d.Draw();
    EXPECT_EQ(d.fakes.CallCount(f::kPartsUpdate), 0u);
    // The flag stores the routine's r3 as it is, here the part's address and not 1, so a ready
    // flag means nonzero and must not be compared with 1.
    EXPECT_EQ(d.CarWordAt(cm::kModelPartsReady), kParts);
    EXPECT_EQ(d.CarWordAt(cm::kReady), 1u);
    debug::ResetDrawStepsForTesting();
}

INSTANTIATE_TEST_SUITE_P(Sets, Culling, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// --- Kind 2 -----------------------------------------------------------------------

class Kind2 : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(Kind2, WithItsSwitchOnlyTheSetIsDrawnOnceItIsReady) {
    CarDraw d(GetParam(), cm::kExtraSetKind);
    d.AllReady();
    // Only the set's own flag is lowered after AllReady, so its update is the one routine left to
    // ask.
    d.CarWord(cm::kPoolB2Ready, 0);
    d.CarWord(cm::kDrawBlock + db::kKind2Switch, 1);
    d.Answers(f::kSetUpdate, {0, 1});
    d.Draw();
    EXPECT_EQ(d.Log({Of(f::kSetUpdate, kSet)}), "") << "not ready: nothing drawn";
    d.Draw();
    // The log keeps the first draw's calls, so the list starts with the update that answered 0.
    // The second update answers 1, and the set is drawn within that same draw; none of the usual
    // four draws appears.
    EXPECT_EQ(d.Log({Of(f::kSetUpdate, kSet), Of(f::kSetUpdate, kSet), Of(f::kSetDrawIfMode, kSet, Block(d.car))}), "");
    EXPECT_EQ(d.CarWordAt(cm::kPoolB2Ready), 1u);
}

// Kind 2 alone does not change the draw. Leaving the switch word at its default must give the four
// normal draws, without a call to the set's update or draw.
TEST_P(Kind2, WithoutItsSwitchTheCarDrawsAsUsual) {
    CarDraw d(GetParam(), cm::kExtraSetKind);
    d.AllReady();
    d.Draw();
    EXPECT_EQ(NormalDraws(d), "");
}

TEST_P(Kind2, WithoutTheSetNothingIsDrawn) {
    CarDraw d(GetParam(), cm::kExtraSetKind);
    d.AllReady();
    // The set's ready flag stays up while its record word is 0, so the record word itself has to
    // be checked. The draw neither calls through the zero word nor falls back to the normal draws.
    d.CarWord(cm::kPoolB2, 0);
    d.CarWord(cm::kDrawBlock + db::kKind2Switch, 1);
    d.Draw();
    EXPECT_EQ(d.Log({}), "");
}

INSTANTIATE_TEST_SUITE_P(Sets, Kind2, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// --- The normal draw ----------------------------------------------------------------

class NormalDraw : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(NormalDraw, TheBlinkLightsDrawWithTheSceneKeysWhichAreRestoredAfter) {
    CarDraw d(GetParam());
    d.AllReady();
    d.Put(cd::kLayerKey0, 0x11111111u);
    d.Put(cd::kLayerKey1, 0x22222222u);
    d.Put(kScene + sr::kBlinkDrawWords, 0x0000ABCDu);
    uint32_t keys[2] = {};
    // The keys matter only while the blink lights draw, so they are read from inside the fake. A
    // bound body does not take the call out of the log, and NormalDraws still finds it below.
    d.fakes.BindBody(f::kBlinkDraw, [&](PPCContext&, uint8_t*) {
        keys[0] = d.Word(cd::kLayerKey0);
        keys[1] = d.Word(cd::kLayerKey1);
        // Changing a key here shows that the restore really writes it back: without the restore,
        // 0x5A5A5A5A would remain after the draw.
        d.Put(cd::kLayerKey0, 0x5A5A5A5Au);  // the draw moves the keys on
    });
    d.Draw();
    EXPECT_EQ(keys[0], 0x0000ABCDu);
    // One scene word feeds both layer keys.
    EXPECT_EQ(keys[1], 0x0000ABCDu);
    EXPECT_EQ(d.Word(cd::kLayerKey0), 0x11111111u);
    EXPECT_EQ(d.Word(cd::kLayerKey1), 0x22222222u);
    // The old keys are saved in the scene record, key 0 in the first word and key 1 in the next,
    // and the saved words remain there after the draw.
    EXPECT_EQ(d.Word(kScene + sr::kDrawWordSaves), 0x11111111u);
    EXPECT_EQ(d.Word(kScene + sr::kDrawWordSaves + 4), 0x22222222u);
    EXPECT_EQ(NormalDraws(d), "");
}

TEST_P(NormalDraw, WithTheBlinkPassDisabledTheKeysAreNotTouched) {
    CarDraw d(GetParam());
    d.AllReady();
    d.Put(camera_pass::Pass(kBlinkPass) + camera_pass::kEnabled, 0);
    d.Put(cd::kLayerKey0, 0x11111111u);
    d.Put(kScene + sr::kBlinkDrawWords, 0x0000ABCDu);
    d.Draw();
    // These expectations leave r4 out; only the order and the part in r3 are compared.
    EXPECT_EQ(d.Log({Of(f::kPartsDraw, kParts), Of(f::kGroupsDraw, kGroups), Of(f::kPanelDraw, kPanel)}), "");
    // A save would have left 0x11111111 here, so 0 shows that the whole sequence of saving,
    // setting and restoring was skipped, not just the draw.
    EXPECT_EQ(d.Word(kScene + sr::kDrawWordSaves), 0u);
}

// The tables after a draw: B, C, D (F0) x 4; E the scene's vector x 4; A
// (F0, F0, F1, F0) x 4; the words as stored, whatever their float value.
TEST_P(NormalDraw, TheFiveVectorTablesAreFilled) {
    CarDraw d(GetParam());
    d.AllReady();
    // A NaN with a payload, a denormal, a negative zero and an ordinary number: a copy that went
    // through float arithmetic could change the first three, so all comparisons are made on words.
    const uint32_t scene_vector[4] = {0x7FC0BEEFu, 0x00000001u, 0x80000000u, 0x3F8CCCCDu};
    for (uint32_t lane = 0; lane < 4; ++lane) d.Put(kScene + sr::kGlobalVector + 4 * lane, scene_vector[lane]);
    uint32_t seen_by_groups = 0;
    // Offset 48 is the start of table E's fourth and last vector, so finding the scene's word
    // there means the copies were complete when the part groups drew.
    d.fakes.BindBody(f::kGroupsDraw, [&](PPCContext&, uint8_t*) { seen_by_groups = d.Word(cd::kVectorTableE + 48); });
    d.Draw();
    const uint32_t f0 = test_support::physics::TitleWordValue(cd::kZero, d.set);
    const uint32_t f1 = test_support::physics::TitleWordValue(cd::kOne, d.set);
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t lane = 0; lane < 4; ++lane) {
            // Each table is four vectors of 16 bytes, 64 bytes in all: vector 2, lane 3 is at 16 *
            // 2 + 4 * 3 = 44.
            const uint32_t at = 16 * k + 4 * lane;
            for (const uint32_t table : {cd::kVectorTableB, cd::kVectorTableC, cd::kVectorTableD})
                EXPECT_EQ(d.Word(table + at), f0) << std::hex << table << " " << at;
            EXPECT_EQ(d.Word(cd::kVectorTableE + at), scene_vector[lane]) << at;
            EXPECT_EQ(d.Word(cd::kVectorTableA + at), lane == 2 ? f1 : f0) << at;
        }
    EXPECT_EQ(seen_by_groups, scene_vector[0]) << "filled before the part groups draw";
}

// The order, shown by a scene vector that lies inside the tables: at table
// B's first vector it is copied after the zero vectors are stored; at table
// A's second vector it is copied, for k = 0 and 1, before that entry is
// stored, and for k = 2 and 3 after.
TEST_P(NormalDraw, TheVectorTablesAreFilledInTheirOrder) {
    const uint32_t old[4] = {0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u};
    const uint32_t f0 = test_support::physics::TitleWordValue(cd::kZero, GetParam());
    const uint32_t f1 = test_support::physics::TitleWordValue(cd::kOne, GetParam());
    {
        CarDraw d(GetParam());
        d.AllReady();
        const uint32_t scene = cd::kVectorTableB - sr::kGlobalVector;
        // The scene record moves so that its +5424 is table B's vector 0.
        d.Put(car_model_k::kSceneGlobal, scene);
        // The draw finds the scene through the global word, so the pass indices it reads must be
        // written again at the new place.
        d.Put(scene + sr::kBlinkPass, kBlinkPass);
        d.Put(scene + sr::kCurrentPass, kCurrentPass);
        for (uint32_t lane = 0; lane < 4; ++lane) d.Put(cd::kVectorTableB + 4 * lane, old[lane]);
        d.Draw();
        // The old words of table B's first vector appear nowhere in E: the zeros had already
        // replaced them when the first copy was made.
        for (uint32_t k = 0; k < 4; ++k)
            for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(d.Word(cd::kVectorTableE + 16 * k + 4 * lane), f0);
    }
    {
        CarDraw d(GetParam());
        d.AllReady();
        // The scene's vector now lies on table A's vector 1, which the loop overwrites while it is
        // still copying from there.
        const uint32_t scene = cd::kVectorTableA + 16 - sr::kGlobalVector;
        d.Put(car_model_k::kSceneGlobal, scene);
        d.Put(scene + sr::kBlinkPass, kBlinkPass);
        d.Put(scene + sr::kCurrentPass, kCurrentPass);
        for (uint32_t lane = 0; lane < 4; ++lane) d.Put(cd::kVectorTableA + 16 + 4 * lane, old[lane]);
        d.Draw();
        for (uint32_t k = 0; k < 4; ++k)
            for (uint32_t lane = 0; lane < 4; ++lane)
                EXPECT_EQ(d.Word(cd::kVectorTableE + 16 * k + 4 * lane), k < 2 ? old[lane] : (lane == 2 ? f1 : f0))
                    << k << " " << lane;
    }
}

// --- The kind-5 swap ----------------------------------------------------------------

TEST_P(NormalDraw, AWaitingKind5RecordIsSwappedInOnceReadyAndDrawn) {
    CarDraw d(GetParam());
    d.AllReady();
    d.CarWord(cm::kSecondKind5Wanted, 1);
    d.CarWord(cm::kNextPoolB5, kNextGroups);
    d.Put(kNextGroups + cd::kGroupsPosed, kNextPosed);
    // The first draw finds the new record not ready and the second finds it ready, so one fixture
    // goes through both the waiting and the swap.
    d.Answers(f::kGroupsStepA, {0, 1});
    // Expected compares r3 and r4 at most, so the release call's third argument is captured here.
    uint32_t release[3] = {};
    d.fakes.BindBody(f::kCallClaimedB2, [&](PPCContext& ctx, uint8_t*) {
        release[0] = static_cast<uint32_t>(ctx.r3);
        release[1] = static_cast<uint32_t>(ctx.r4);
        release[2] = static_cast<uint32_t>(ctx.r5);
    });
    d.Draw();
    EXPECT_EQ(d.CarWordAt(cm::kNextPoolB5Ready), 0u);
    EXPECT_EQ(d.CarWordAt(cm::kPoolB5), kGroups) << "not ready yet: the old record draws";
    const uint32_t block = Block(d.car);
    EXPECT_EQ(d.Log({Of(f::kGroupsStepA, kNextGroups), Of(f::kBlinkDraw, kBlink), Of(f::kPartsDraw, kParts),
                     Of(f::kGroupsDraw, kGroups, block), Of(f::kPanelDraw, kPanel)}),
              "");
    d.Draw();
    EXPECT_EQ(release[0], kScene);
    EXPECT_EQ(release[1], 5u);
    EXPECT_EQ(release[2], 2u) << "the old record's index";
    for (const uint32_t word : {cm::kSecondKind5Wanted, cm::kNextPoolB5Ready, cm::kNextPoolB5})
        EXPECT_EQ(d.CarWordAt(word), 0u) << word;
    EXPECT_EQ(d.CarWordAt(cm::kPoolB5), kNextGroups);
    // The list covers both draws. In the second, the old record is released before the new one's
    // remaining preparation, and the whole swap comes before the four draws, so the part groups
    // are already drawn from the new record. The blink lights, model parts and panel keep their
    // records.
    EXPECT_EQ(d.Log({Of(f::kGroupsStepA, kNextGroups), Of(f::kBlinkDraw, kBlink), Of(f::kPartsDraw, kParts),
                     Of(f::kGroupsDraw, kGroups), Of(f::kPanelDraw, kPanel), Of(f::kGroupsStepA, kNextGroups),
                     Of(f::kCallClaimedB2, kScene), Of(f::kGroupsStepB, kNextGroups), Of(f::kDrawStepPosed, kNextPosed),
                     Of(f::kDrawStepParts, d.car), Of(f::kBlinkDraw, kBlink), Of(f::kPartsDraw, kParts),
                     Of(f::kGroupsDraw, kNextGroups, block), Of(f::kPanelDraw, kPanel)}),
              "");
}

// A request whose claim the pools refused (+5108 = 0) ends: no call through
// the zero word, the car keeps its part groups.
TEST_P(NormalDraw, ARefusedKind5RequestEndsAndTheCarKeepsItsGroups) {
    CarDraw d(GetParam());
    d.AllReady();
    d.CarWord(cm::kSecondKind5Wanted, 1);
    d.Draw();
    // Clearing the request matters as much as skipping it: left at 1, it would be taken up again
    // at every later draw.
    EXPECT_EQ(d.CarWordAt(cm::kSecondKind5Wanted), 0u);
    EXPECT_EQ(d.CarWordAt(cm::kPoolB5), kGroups);
    EXPECT_EQ(NormalDraws(d), "");
}

INSTANTIATE_TEST_SUITE_P(Sets, NormalDraw, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// --- The top of the window ------------------------------------------------------------

TEST(CarDrawTop, ACarRecordEndingAt2To32IsPreparedAndDrawnInPlace) {
    // Unsigned subtraction gives 2^32 minus the record size, so the record's last byte is at
    // 0xFFFFFFFF and the address just past it wraps to 0.
    constexpr uint32_t kTop = 0u - cm::kSize;
    CarDraw d(ConstantSet::kScrambled, 1, 1, kTop);
    d.PutF(kTop + kGauge, 2.0f);
    d.Draw();
    EXPECT_EQ(d.Word(kTop + cm::kReady), 1u);
    EXPECT_EQ(d.Word(kTop + cm::kScene), kScene) << "the record's last word";
    EXPECT_EQ(d.F(kTop + kGauge), 2.0f - TitleK(cd::kOne, d.set));
    const uint32_t block = Block(kTop);
    // The draw block starts 0x340, or 832, bytes below 2^32, so its fields are reached with
    // offsets that come close to the wrap.
    EXPECT_EQ(block, 0xFFFFFCC0u);
    // A first draw at this address makes the full run of five ready routines, the one-time
    // preparation and the four draws, with r3 and r4 carrying the high addresses unchanged.
    EXPECT_EQ(d.Log({Of(f::kBodyReady, kBodyObject), Of(f::kPartsUpdate, kParts), Of(f::kPanelBind, kPanel),
                     Of(f::kBlinkBind, kBlink), Of(f::kGroupsStepA, kGroups), Of(f::kPrepareParts, kTop),
                     Of(f::kGroupsStepB, kGroups), Of(f::kPrepareObject, kPartsObject), Of(f::kDrawStepModel, kTop),
                     Of(f::kBlinkSetModes, kBlink, kTop + cm::kBlock52), Of(f::kDrawStepParts, kTop),
                     Of(f::kBlinkDraw, kBlink, block), Of(f::kPartsDraw, kParts, block),
                     Of(f::kGroupsDraw, kGroups, block), Of(f::kPanelDraw, kPanel, block)}),
              "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
