// The seven-car race with the player's car driven the wrong way round the
// ring (the ring driver mirrored: it turns the car round from the grid and
// drives it clockwise). The car's route heading raises its wrong-way word,
// the real HUD panel follows it with its warning, and while the warning
// shows the panel asks the sound object every draw whether the warning's
// cue (bank slot 0, cue 10) plays and starts it when it does not. The
// world's sound object is the recording stand-in StartRaceMenus places
// (race_world.h), so the race goes on racing through all of it. Driven
// the right way again, the car drops the warning and the asks stop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "qel_pch.h"
#include "race_world.h"
#include "records/race_flow.h"
#include "records/race_hud.h"
#include "records/race_hud_panel.h"
#include "records/race_progress.h"
#include "records/race_tasks.h"
#include "seven_car_race.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;
using namespace whole_race_test::seven_car;
namespace rt = race_tasks;
namespace hp = race_hud_panel;

class WrongWay : public testing::TestWithParam<ConstantSet> {};
INSTANTIATE_TEST_SUITE_P(TitleWords, WrongWay, testing::ValuesIn(kSets),
                         [](const testing::TestParamInfo<ConstantSet>& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

TEST_P(WrongWay, TheTurnedCarShowsTheWarningWhoseSoundIsAskedForEveryDrawAndTheRaceGoesOn) {
    constexpr uint32_t kMostTicks = 900;  // racing ticks to turn round and be seen going the wrong way
    constexpr uint32_t kWarnedTicks = 90;
    constexpr uint32_t kWarningCue = 10;
    constexpr int32_t kFullLock = 32767;
    SevenCarRace seven(GetParam());
    RaceStartWorld& race = seven.race;
    RingDriver pad(race, EntriesRingRadius());
    race.StartRaceMenus();
    seven.Start();
    ASSERT_LT(seven.TickUntilRules(kRacing, 600), 600u);
    const uint32_t vehicle = race.W(race_flow::vehicle::kTableWord);  // the player's, vehicle 0
    const uint32_t panel = race.W(race_hud::ui::kPointer) + race_hud::ui::kPanel;
    const uint32_t progress = race.W(rt::kRaceProgressWord);
    ASSERT_EQ(race.W(vehicle + hp::vehicle::kWarning), 0u);
    ASSERT_EQ(race.W(panel + hp::panel::kWarning), 0u);

    // One racing tick, the pad aimed round the ring the way pad.wrong_way
    // asks; a car heading the other way (its velocity against the ring's
    // way there) is first turned round at full lock. The rules stay racing
    // and count the player's tick.
    uint32_t racing = 0;
    const auto tick = [&] {
        pad.Aim();
        const BodyState b = Bodies(race)[0];
        const double way = pad.wrong_way ? -1.0 : 1.0;  // anticlockwise seen from +y, the route's way
        const double along = way * (double{b.velocity[2]} * b.position[0] - double{b.velocity[0]} * b.position[2]);
        if (along < 0 && std::hypot(b.velocity[0], b.velocity[2]) > 1.0f) pad.steer = -kFullLock;
        race.world_.Tick();
        race.world_.NoteStates();
        ++racing;
        ASSERT_EQ(race.world_.State(rt::kRaceRules), kRacing) << "racing tick " << racing;
        ASSERT_EQ(race.W(progress + race_progress::Racer(0) + racer_progress::kTicks), racing);
    };
    // The asks and plays of a tick: one ask of the warning's cue in bank
    // slot 0 on the tick's draw while the panel's warning shows and none
    // otherwise, and a play of it on each ask while the stand-in answers
    // that it does not play.
    const auto tick_checked = [&] {
        const size_t asks = race.cue_asks_.size(), plays = race.cue_plays_.size();
        tick();
        const bool warned = race.W(panel + hp::panel::kWarning) != 0;
        EXPECT_EQ(race.cue_asks_.size() - asks, warned ? 1u : 0u) << "racing tick " << racing;
        EXPECT_EQ(race.cue_plays_.size() - plays,
                  race.cue_playing_ ? 0u : race.cue_asks_.size() - asks) << "racing tick " << racing;
        for (size_t k = asks; k < race.cue_asks_.size(); ++k) {
            EXPECT_EQ(race.cue_asks_[k].bank_slot, 0u);
            EXPECT_EQ(race.cue_asks_[k].cue, kWarningCue);
        }
        for (size_t k = plays; k < race.cue_plays_.size(); ++k) {
            EXPECT_EQ(race.cue_plays_[k].bank_slot, 0u);
            EXPECT_EQ(race.cue_plays_[k].cue, kWarningCue);
        }
        return warned;
    };

    // Turned round and driven clockwise: the car's word rises, then the
    // panel's warning with it.
    pad.wrong_way = true;
    pad.top_speed = 4.0;
    uint32_t warned_at = 0;
    while (racing < kMostTicks && !warned_at) {
        if (tick_checked()) {
            warned_at = racing;
            EXPECT_NE(race.W(vehicle + hp::vehicle::kWarning), 0u);
        }
        if (testing::Test::HasFatalFailure()) return;
    }
    ASSERT_NE(warned_at, 0u) << "no warning in " << racing << " racing ticks the wrong way";
    for (uint32_t k = 0; k < kWarnedTicks; ++k) {
        EXPECT_TRUE(tick_checked()) << "racing tick " << racing;
        EXPECT_NE(race.W(vehicle + hp::vehicle::kWarning), 0u);
        if (testing::Test::HasFatalFailure()) return;
    }
    // The cue playing: asked on, never started again.
    race.cue_playing_ = true;
    for (uint32_t k = 0; k < kWarnedTicks; ++k) {
        EXPECT_TRUE(tick_checked()) << "racing tick " << racing;
        if (testing::Test::HasFatalFailure()) return;
    }

    // Driven the right way again: the car turns back, its word falls and the
    // warning with it, and the panel asks no more.
    race.cue_playing_ = false;
    pad.wrong_way = false;
    uint32_t cleared_at = 0;
    while (racing < warned_at + 2 * kWarnedTicks + kMostTicks && !cleared_at) {
        if (!tick_checked()) cleared_at = racing;
        if (testing::Test::HasFatalFailure()) return;
    }
    ASSERT_NE(cleared_at, 0u) << "the warning stayed on driven the right way";
    EXPECT_EQ(race.W(vehicle + hp::vehicle::kWarning), 0u);
    const size_t asks = race.cue_asks_.size();
    for (uint32_t k = 0; k < kWarnedTicks; ++k) {
        EXPECT_FALSE(tick_checked()) << "racing tick " << racing;
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(race.cue_asks_.size(), asks);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
