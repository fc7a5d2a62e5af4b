// The car audio module built for real by Race::BuildTasks and reached
// through the race's own message delivery: its registration by race mode,
// the set-up on message 4 with the shared bank's request, and the running
// state's tick starting the cars and updating each through the built car
// sound units (CarSound::Update and the units beneath it).
//
// The race world holds no archive and no car models: the shared bank comes
// from the course archive fake, and the cars' two bank loads, which the car
// models request, are completed by calling the task's own completion. There
// is no sound object, so the units run their silent paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "car_audio_task/race_world_steps.h"
#include "car_audio_task/task_functions.h"
#include "qel_pch.h"
#include "records/car_audio_task.h"
#include "records/car_sounds.h"
#include "records/race_object.h"
#include "support/course_archive.h"
#include "support/fresh_heap.h"
#include "support/race_world.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)

namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::RaceWorld;
namespace rt = race_tasks;
namespace ca = car_audio_task;
namespace course = test_support::course;

constexpr test_support::physics::ConstantSet kSets[] = {test_support::physics::ConstantSet::kPlausible,
                                                        test_support::physics::ConstantSet::kScrambled};

// CarSound::Update as the task reaches it by address: the real unit, each
// call's record noted.
std::vector<uint32_t> updated;
void NotedUpdate(PPCContext& ctx, uint8_t* base) {
    updated.push_back(static_cast<uint32_t>(ctx.r3));
    sub_82110048(ctx, base);
}

// One race of the world with the real module.
class AudioRace {
public:
    explicit AudioRace(test_support::physics::ConstantSet constants) : world_({.constants = constants}) {
        world_.QuietBuiltModules();
        world_.Fake(rt::fn::kRaceStartRegister, "RaceStart::Register");
        world_.Fake(rt::fn::kRaceRulesRegister, "RaceRules::Register");
        world_.Fake(0x822478D0u, "Transition::Show");
        // The real registration beneath the world's trace.
        world_.FakeBody(rt::fn::kCarAudioRegister, "CarAudio::Register",
                        [](PPCContext& ctx, uint8_t* base) { __imp__sub_82177378(ctx, base); });
        world_.FakeBody(0x82592670u, "Archive::Lock");
        world_.FakeBody(0x825926E8u, "Archive::Unlock");
        // Only the car audio module's handlers run; the other modules' rows
        // (the race mode's own) are answered.
        world_.OnDelegate([this](uint32_t, uint32_t object, PPCContext&, uint8_t*) { return object != Module(); });
        // The bare image has no function table: what the task and the car
        // sounds call by address.
        for (const auto& [address, function] : car_audio_task_test::kCarSoundFunctions)
            world_.image_.PlaceInLookupTable(address, function);
        world_.image_.PlaceInLookupTable(ca::fn::kCarSoundUpdate, &NotedUpdate);
        for (const auto& [address, function] : car_audio_task_test::kTaskFunctions)
            world_.image_.PlaceInLookupTable(address, function);
        updated.clear();
        archive_.Add(ca::g::kSharedResource, {std::vector<uint8_t>(4096, 0x5A)});
    }

    // The race's task build, then message 4 through the race's delivery.
    void BuildAndSetUp(uint32_t race_mode) {
        world_.SetSetupOrigin(race_mode);
        world_.Call(&sub_82151D20, {world_.mode()});
        world_.Deliver(4);
    }
    void SetRacers(uint32_t n) const { car_audio_task_test::SetRacers(world_, n); }
    void CompleteCarBanks() const { car_audio_task_test::CompleteCarBanks(world_); }
    uint32_t Module() const { return world_.At(rt::kCarAudio); }
    uint32_t Word(uint32_t offset) const { return world_.Read<uint32_t>(Module() + offset); }
    uint32_t Global(uint32_t address) const { return world_.Read<uint32_t>(address); }
    uint32_t CarRecord(uint32_t k) const { return Global(car_sounds::kArrayWord) + car_sounds::kRecordSize * k; }

    RaceWorld world_;
    test_support::FreshHeap heap_{world_.image_};
    course::CourseArchive archive_{world_.fakes_, world_.image_, course::CourseArchive::Delivery::kOnDemand};
};

// The task build registers the module as the race mode says (its rows, state
// 1, the seven car records and each car's two blocks), and message 4 through
// the race's delivery requests the shared bank and enters the running state.
TEST(AudioBuild, TheTaskBuildRegistersTheModuleAndMessageFourSetsTheRaceUp) {
    const struct { uint32_t race_mode, rows, running; } kCases[] = {{1, 43, 38}, {2, 36, 38}, {5, 32, 24}, {0, 32, 38}};
    for (const auto set : kSets)
        for (const auto& c : kCases) {
            SCOPED_TRACE(testing::Message()
                         << "race mode " << c.race_mode << (set == kSets[0] ? ", plausible" : ", scrambled"));
            AudioRace race(set);
            race.world_.SetSetupOrigin(c.race_mode);
            race.world_.Call(&sub_82151D20, {race.world_.mode()});
            const auto registered = race.world_.CallsOf("CarAudio::Register");
            ASSERT_EQ(registered.size(), 1u);
            EXPECT_EQ(registered[0][0], race.Module());
            EXPECT_EQ(race.Word(ca::kEntryCount), c.rows);
            EXPECT_EQ(race.Word(ca::kState), ca::state::kSetUp);
            EXPECT_NE(race.Global(car_sounds::kArrayWord), 0u) << "the seven car records";
            for (uint32_t i = 0; i < ca::g::kCars; ++i) {
                EXPECT_NE(race.Global(ca::g::Word(ca::g::kLayer0Blocks, i)), 0u) << "car " << i;
                EXPECT_NE(race.Global(ca::g::Word(ca::g::kLayer1Blocks, i)), 0u) << "car " << i;
            }
            EXPECT_TRUE(race.archive_.Requests().empty());

            race.world_.Deliver(4);
            EXPECT_EQ(race.Word(ca::kState), c.running);
            EXPECT_EQ(race.Word(ca::kPhase), 1u);
            const auto requests = race.archive_.Requests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].id, ca::g::kSharedResource);
            EXPECT_EQ(requests[0].buffer, race.Word(ca::kSharedBlock));
            EXPECT_NE(requests[0].buffer, 0u);
            EXPECT_EQ(requests[0].callback, ca::fn::kOnSharedBankLoaded);
            EXPECT_EQ(requests[0].argument, race.Module());
        }
}

// The running state's tick through the race's delivery: once the shared bank
// and the cars' banks are in, the first tick starts the seven cars; after the
// hold-off every tick updates each racer's car through CarSound::Update, in
// racer order. Without the shared bank the cars wait and nothing is updated.
TEST(AudioBuild, TheRunningTickStartsTheCarsAndUpdatesEachThroughTheRealUnits) {
    for (const auto set : kSets)
        for (const bool shared_bank : {true, false}) {
            SCOPED_TRACE(testing::Message() << (shared_bank ? "shared bank in" : "shared bank not in")
                                            << (set == kSets[0] ? ", plausible" : ", scrambled"));
            AudioRace race(set);
            race.BuildAndSetUp(1);
            race.SetRacers(ca::g::kCars);
            if (shared_bank) {
                EXPECT_TRUE(race.archive_.DeliverNext(race.world_.image_));
            }
            EXPECT_EQ(race.Global(ca::g::kSharedLoaded), shared_bank ? 1u : 0u);
            race.CompleteCarBanks();

            race.world_.Deliver(0);
            EXPECT_EQ(race.Word(ca::kPhase), shared_bank ? 2u : 1u);
            EXPECT_EQ(race.Word(ca::kFlags) & ca::flag::kCarsStarted, shared_bank ? ca::flag::kCarsStarted : 0u);
            for (int32_t t = 0; t < ca::kHoldOffTicks; ++t) race.world_.Deliver(0);
            EXPECT_TRUE(updated.empty()) << "the hold-off";

            race.world_.Deliver(0);
            race.world_.Deliver(0);
            std::vector<uint32_t> expected;
            if (shared_bank)
                for (int tick = 0; tick < 2; ++tick)
                    for (uint32_t k = 0; k < ca::g::kCars; ++k) expected.push_back(race.CarRecord(k));
            EXPECT_EQ(updated, expected);
            EXPECT_EQ(race.Word(ca::kState), 38u);
        }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
