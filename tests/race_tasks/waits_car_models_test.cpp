// RaceRules::CarModelsReady over the racer slots of the race: a racer of the
// current stage is ready when its vehicle's car slot in the race scene data
// has claimed a model pool entry, holds a car model and CarModel::Update on
// that model answers non-zero; racers outside the stage are skipped; the
// first racer that is not ready answers 0 and ends the walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "waits_stage_load_fixture.h"

namespace waits_test {
namespace {
namespace QEL_TEST_UNIT {

struct ModelsCase {
    const char* name;
    std::vector<StageRacer> racers;
    uint32_t ready;
    std::vector<uint32_t> updated;  // the models CarModel::Update was asked about, in order
};

void PrintTo(const ModelsCase& c, std::ostream* os) { *os << c.name; }

// Vehicle indices differ from the slot and the key, so a slot looked up by
// the wrong index reads an unclaimed one.
const ModelsCase kModelsCases[] = {
    {"NoRacersAreAllReady", {}, 1, {}},
    {"EveryRacerReadyAnswers1", {Ready(4, 6), Ready(0, 2, 7), Ready(9, 0, 0x80000000u)}, 1,
     {Model(5), Model(1), Model(10)}},
    {"PoolIndex0CountsAsClaimed", {{2, 5, true, 0, Model(3), 1}}, 1, {Model(3)}},
    {"ARacerOutsideTheStageIsSkipped", {Ready(4, 6), {7, 1, false, kUnclaimed, kNoModel, 0}, Ready(0, 2)}, 1,
     {Model(5), Model(1)}},
    {"AnUnclaimedModelAnswers0", {Ready(4, 6), {7, 1, true, kUnclaimed, Model(8), 1}, Ready(0, 2)}, 0, {Model(5)}},
    {"NoCarModelAnswers0", {Ready(4, 6), {7, 1, true, 2, kNoModel, 1}, Ready(0, 2)}, 0, {Model(5)}},
    {"AModelNotYetSetUpAnswers0AndEndsTheWalk", {Ready(4, 6), Ready(7, 1, 0), Ready(0, 2)}, 0, {Model(5), Model(8)}},
    {"TheFirstRacerFailingEndsAtOnce", {{3, 4, true, kUnclaimed, Model(4), 1}, Ready(0, 2)}, 0, {}},
};

class CarModels : public testing::TestWithParam<ModelsCase> {};

TEST_P(CarModels, AnswerForEveryRacerOfTheStage) {
    const ModelsCase& c = GetParam();
    StageLoadModule rules;
    rules.SetRacers(c.racers);
    rules.callee_calls.clear();

    const PPCContext ctx = rules.race.Call(&sub_82163218, {});

    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.ready);
    std::vector<uint32_t> updated;
    for (const CalleeCall& call : rules.CallsOf("ModelUpdate")) updated.push_back(call.r3);
    EXPECT_EQ(updated, c.updated);
}

INSTANTIATE_TEST_SUITE_P(RulesWaits, CarModels, testing::ValuesIn(kModelsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarModels, AskTheCurrentStageAboutEachRacersCarEntryKey) {
    StageLoadModule rules;
    rules.SetRacers({Ready(4, 6), {7, 1, false, kUnclaimed, kNoModel, 0}, Ready(0, 2)});
    rules.callee_calls.clear();

    rules.race.Call(&sub_82163218, {});

    const uint32_t stages = rules.race.RaceData(::race_data::kStages);
    EXPECT_EQ(rules.CallsOf("HasRacer"), (std::vector<CalleeCall>{{"HasRacer", stages, 4, 0xFFFFFFFFu, 0},
                                                                   {"HasRacer", stages, 7, 0xFFFFFFFFu, 0},
                                                                   {"HasRacer", stages, 0, 0xFFFFFFFFu, 0}}));
}

// The car slots written at the race scene data's literal offsets, not
// through the slot record the code reads: vehicle k's slot at +32 + 4288 k,
// its model at the slot's +0 and its pool index at its +4272.
TEST(CarModels, ReadTheCarSlotAtItsOffsetInTheSceneData) {
    constexpr uint32_t kVehicle = 5;
    constexpr uint32_t kSlot = kSceneData + 32 + 4288 * kVehicle;
    for (const int32_t pool : {2, kUnclaimed}) {
        StageLoadModule rules;
        // The racer's slot starts unclaimed and empty, then is filled by hand.
        rules.SetRacers({{3, kVehicle, true, kUnclaimed, kNoModel, 0}});
        rules.race.Write<uint32_t>(kSlot + 0, Model(6));
        rules.race.Write<int32_t>(kSlot + 4272, pool);
        rules.answers[Model(6)] = 1;
        rules.callee_calls.clear();

        const PPCContext ctx = rules.race.Call(&sub_82163218, {});

        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), pool == kUnclaimed ? 0u : 1u) << pool;
        EXPECT_EQ(rules.CountOf("ModelUpdate"), pool == kUnclaimed ? 0u : 1u) << pool;
        if (pool != kUnclaimed) {
            EXPECT_EQ(rules.CallsOf("ModelUpdate").front().r3, Model(6));
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace waits_test
