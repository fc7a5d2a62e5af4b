// The race as far as it runs in one process today: Race::BuildTasks with
// the real car audio registration, then the real transition show (transition
// 0 brought up over the movie table the game core's set-up leaves); message
// 4 through the race's own delivery, whose music load looks its bank name up
// through the real string comparison; and the running ticks over the real
// car sound units.
//
// The race world holds no archive, no car models and no loaded movies: the
// shared bank comes from the course archive fake, the cars' bank loads are
// completed by the task's own completion, the movie operations the show
// calls are recorded in the world's trace, and the sound object's play
// slot is a recording fake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "car_audio_task/race_world_steps.h"
#include "car_audio_task/running_race_world.h"
#include "car_audio_task/task_functions.h"
#include "qel_pch.h"
#include "records/car_audio_task.h"
#include "records/car_sounds.h"
#include "records/game_systems.h"
#include "records/race_object.h"
#include "records/transition_overlay.h"
#include "support/course_archive.h"
#include "support/fresh_heap.h"
#include "support/race_world.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::Event;
using test_support::race_world::RaceWorld;
using test_support::physics::ConstantSet;
namespace rt = race_tasks;
namespace ca = car_audio_task;
namespace to = transition_overlay;
namespace ns = game_core::named_sounds;
namespace course = test_support::course;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
constexpr uint32_t kMovies = 0x5D000000u;  // the three transition movies' records (not loaded)
constexpr uint32_t Movie(uint32_t i) { return kMovies + 0x10000u * i; }
constexpr uint32_t kSoundObject = 0x5C000000u, kSoundClass = 0x5C000100u, kSoundSlots = 64;
constexpr uint32_t kMusicText = 0x5C001000u;
// A named sound and its place in the search order: the cues it plays.
constexpr uint32_t kNamedIndex = 13, kNamedPosition = 3;

class WholeRace {
public:
    explicit WholeRace(ConstantSet constants) : world_({.constants = constants}), constants_(constants) {
        // The show's SetText records the string ids it is given.
        car_audio_task_test::SetUpRunningRace(
            world_, archive_, {kMovies, kMusicText, kNamedIndex},
            [this](PPCContext& ctx, uint8_t*) { texts_.push_back(static_cast<uint32_t>(ctx.r6)); });
        // Only the car audio module's handlers run; the other modules' rows
        // are answered.
        world_.OnDelegate([this](uint32_t, uint32_t object, PPCContext&, uint8_t*) { return object != Module(); });
    }

    // A sound object whose play slot (4) records the cue words it is given
    // and whose other slots answer 0.
    void PlaceSoundObject() {
        const uint32_t other = world_.NewFake("Sound.other", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        const uint32_t play = world_.NewFake("Sound.play", [this](PPCContext& ctx, uint8_t* base) {
            played_.push_back({static_cast<uint32_t>(ctx.r5), guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r7)),
                               guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r8))});
            ctx.r3 = 0;
        });
        world_.Write<uint32_t>(kSoundObject, kSoundClass);
        for (uint32_t s = 0; s < kSoundSlots; ++s) world_.Write<uint32_t>(kSoundClass + 4 * s, s == ns::kSlotPlay ? play : other);
        world_.Write<uint32_t>(ns::kSoundObject, kSoundObject);
    }
    void SetRacers(uint32_t n) const { car_audio_task_test::SetRacers(world_, n); }
    void CompleteCarBanks() const { car_audio_task_test::CompleteCarBanks(world_); }
    uint32_t Module() const { return world_.At(rt::kCarAudio); }
    uint32_t Word(uint32_t offset) const { return world_.Read<uint32_t>(Module() + offset); }
    uint32_t Id(uint32_t index) const {
        return test_support::physics::TitleWordValue(to::statics::AnimationId(index), constants_);
    }
    // The traced calls from the first of `name` on.
    std::vector<Event> From(const std::string& name) const {
        const auto& trace = world_.Trace();
        for (size_t i = 0; i < trace.size(); ++i)
            if (trace[i].kind == Event::Kind::kCall && trace[i].name == name)
                return {trace.begin() + static_cast<std::ptrdiff_t>(i), trace.end()};
        return {};
    }

    struct Played {
        uint32_t name, cue_a, cue_b;
    };
    RaceWorld world_;
    ConstantSet constants_;
    test_support::FreshHeap heap_{world_.image_};
    course::CourseArchive archive_{world_.fakes_, world_.image_, course::CourseArchive::Delivery::kOnDemand};
    std::vector<Played> played_;
    std::vector<uint32_t> texts_;  // the string ids SetText was given
};

// The race's build ends by bringing transition 0 up through the real show:
// after the nine registrations, movie 0's pose is reset, its caption and a
// text pair by the clock written, its animation restarted and looped, and
// it is the current transition.
TEST(WholeRace, TheBuildBringsTransitionZeroUpThroughTheRealShow) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(set == kSets[0] ? "plausible" : "scrambled");
        WholeRace race(set);
        race.world_.SetSetupOrigin(1);
        race.world_.Call(&sub_82151D20, {race.world_.mode()});
        const std::vector<Event> shown = race.From("ResetPose");
        ASSERT_FALSE(shown.empty());
        struct Expected {
            const char* name;
            uint32_t r3, r4, r5;
        };
        const uint32_t m = Movie(0), none = 0xFFFFFFFFu;
        const uint32_t stack = 0;  // the local time's record: not compared
        const Expected expected[] = {
            {"ResetPose", m, 0, 0},       {"SetText", m, none, 3},       {"LocalTime", stack, 0, 0},
            {"ShowNode", m, none, 9},     {"ShowNode", m, none, 10},     {"SetText", m, none, 9},
            {"SetText", m, none, 10},     {"StopNamed", m, race.Id(0), 0}, {"PlayNamed", m, race.Id(0), 0},
            {"LoopLast", m, 0, 0}};
        ASSERT_EQ(shown.size(), std::size(expected));
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown[i].name, expected[i].name);
            if (std::string(expected[i].name) == "LocalTime") continue;
            EXPECT_EQ(shown[i].values[0], expected[i].r3);
            if (expected[i].r4 != 0) {
                EXPECT_EQ(shown[i].values[1], expected[i].r4);
            }
            if (expected[i].r5 != 0) {
                EXPECT_EQ(shown[i].values[2], expected[i].r5);
            }
        }
        // The caption, then the text pair of the clock's 31 ms (pair 3).
        EXPECT_EQ(race.texts_, (std::vector<uint32_t>{1200, 1207, 1208}));
        EXPECT_EQ(race.world_.Read<uint32_t>(to::statics::kCurrent), 0u);
        EXPECT_EQ(race.world_.Read<uint32_t>(to::statics::kShown), 1u);
        // What came before: the nine registrations, the overlays' last.
        const auto names = race.world_.CallNames();
        const auto at = std::find(names.begin(), names.end(), "ResetPose");
        ASSERT_NE(at, names.begin());
        EXPECT_EQ(*(at - 1), "RaceOverlays::Register");
    }
}

// Message 4 sets the race up: the race music's bank name is looked up among
// the named sounds through the real string comparison, and the sound
// object's play slot gets the cues of its place in the search order (a
// name that is none of them gets the fall-back pair).
TEST(WholeRace, MessageFourLoadsTheRaceMusicByItsNameThroughTheRealComparison) {
    for (const ConstantSet set : kSets)
        for (const bool named : {true, false}) {
            SCOPED_TRACE(testing::Message() << (set == kSets[0] ? "plausible" : "scrambled")
                                            << (named ? ", a named bank" : ", a bank of no name"));
            WholeRace race(set);
            if (!named) race.world_.image_.WriteText(kMusicText, "bank_x");
            race.world_.SetSetupOrigin(1);
            race.world_.Call(&sub_82151D20, {race.world_.mode()});
            race.PlaceSoundObject();
            race.world_.Deliver(4);
            EXPECT_EQ(race.Word(ca::kState), 38u);
            ASSERT_EQ(race.played_.size(), 1u);
            EXPECT_EQ(race.played_[0].name, kMusicText);
            EXPECT_EQ(race.played_[0].cue_a, named ? ns::kCueAFirst + kNamedPosition : ns::kCueANotFound);
            EXPECT_EQ(race.played_[0].cue_b, named ? ns::kCueBFirst + kNamedPosition : ns::kCueBNotFound);
        }
}

// Then the race runs: with the banks in, the running ticks start the seven
// cars and, after the hold-off, update them each tick through the real car
// sound units, while the transition stays the current one.
TEST(WholeRace, TheRunningTicksStartAndUpdateTheSevenCars) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(set == kSets[0] ? "plausible" : "scrambled");
        WholeRace race(set);
        race.world_.SetSetupOrigin(1);
        race.world_.Call(&sub_82151D20, {race.world_.mode()});
        race.world_.Deliver(4);
        race.SetRacers(ca::g::kCars);
        EXPECT_TRUE(race.archive_.DeliverNext(race.world_.image_));
        race.CompleteCarBanks();
        race.world_.Deliver(0);
        EXPECT_EQ(race.Word(ca::kPhase), 2u);
        EXPECT_EQ(race.Word(ca::kFlags) & ca::flag::kCarsStarted, ca::flag::kCarsStarted);
        for (int32_t t = 0; t < ca::kHoldOffTicks + 4; ++t) race.world_.Deliver(0);
        EXPECT_EQ(race.Word(ca::kState), 38u);
        EXPECT_EQ(race.world_.Read<uint32_t>(to::statics::kCurrent), 0u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
