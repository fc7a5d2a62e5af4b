// RaceRules::CountHits: wall and car hits of the lap, counted as each
// contact's 15-tick countdown ends. The plausible hit threshold is 20.
#include <cmath>

#include "energy_fixture.h"
#include "race_lap_record.h"
#include "support/log_file_capture.h"

namespace energy_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rb = race_progress::rule_b;

// One kind of hit: the vehicle's contact bit, the slot's countdown, the lap
// record's count and the racer's copy of it.
struct HitKind {
    const char* name;
    uint32_t contact_bit;
    uint32_t countdown;  // in the racer slot
    uint32_t lap_count;  // in the lap record
    uint32_t copy;       // in the racer's progress
};

const HitKind kKinds[] = {
    {"Wall", 0x2, racer_slot::kWallHitDebounce, lap_record::kWallHits, racer_progress::kWallHits},
    {"Car", 0x1, racer_slot::kCarHitDebounce, lap_record::kCarHits, racer_progress::kCarHits},
};

class CountHits : public EnergyTest, public testing::WithParamInterface<HitKind> {
protected:
    // Only racer 1 is touched and ticked; racer 0 is there so that a count stored under the wrong
    // index can be seen. B is the one rule bit set until a test replaces it.
    CountHits() {
        AddRacer(0, 0x1);
        AddRacer(1, 0x1);
        Write<uint32_t>(kProgress + race_progress::kRuleFlagsB, rb::kCountHitsB);
    }
    // The contact stays on the vehicle until the next call, so one Touch(true) covers any number
    // of ticks.
    void Touch(bool touching, float speed = 30.0f) const {
        Write<uint32_t>(Vehicle(1) + kContactFlags, touching ? GetParam().contact_bit : 0u);
        Write<float>(Vehicle(1) + kContactSpeed, speed);
    }
    uint32_t Count(uint32_t lap = 0) const { return Read<uint32_t>(Lap(1, lap) + GetParam().lap_count); }
    uint32_t Copy() const { return Read<uint32_t>(Racer(1) + GetParam().copy); }
    int32_t Countdown() const { return Read<int32_t>(Slot(1) + GetParam().countdown); }
    void Tick() { CheckRacer(&sub_82164F08, 1); }
};

TEST_P(CountHits, AContactOf30TicksCountsTwice) {
    Touch(true);
    // Tick 1 loads 15 and steps to 14, so tick 15 reaches 0 and counts the first hit. The contact
    // still holds, so tick 16 loads 15 again and tick 30 counts the second.
    for (int tick = 1; tick <= 30; ++tick) {
        Tick();
        ASSERT_EQ(Count(), tick < 15 ? 0u : tick < 30 ? 1u : 2u) << "tick " << tick;
        if (tick == 1) {
            EXPECT_EQ(Countdown(), 14) << "the countdown starts at 15 and steps on the same tick";
        }
    }
    EXPECT_EQ(Copy(), 2u);
    EXPECT_EQ(Read<uint32_t>(Racer(1) + racer_progress::kHit), 1u);
    // CheckRacer fills the buffer with nonzero words before the call, so these zeros were written
    // by the check: hits alone do not end the race.
    EXPECT_EQ(Result(), std::make_pair(0u, 0u));
    EXPECT_EQ(Read<uint32_t>(Lap(0, 0) + GetParam().lap_count), 0u) << "racer 0 is not counted";
}

TEST_P(CountHits, ABriefContactCountsOnceWhenItsCountdownEnds) {
    Touch(true);
    Tick();
    Touch(false);
    // The contact is gone after tick 1, yet the countdown runs on: 14 after tick 1, 1 after tick
    // 14 and 0 on tick 15.
    for (int tick = 2; tick <= 14; ++tick) Tick();
    EXPECT_EQ(Count(), 0u);
    Tick();
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(Countdown(), 0);
    // Twenty ticks are more than a whole countdown, so one started without a contact would have
    // ended and counted by now.
    for (int tick = 0; tick < 20; ++tick) Tick();
    EXPECT_EQ(Count(), 1u) << "an idle countdown counts nothing";
}

TEST_P(CountHits, OnlyTheOtherRuleBitStillRunsTheCountdownButCountsNothing) {
    // This replaces the bit set by the constructor, so neither counting bit is left.
    Write<uint32_t>(kProgress + race_progress::kRuleFlagsB, rb::kCountHitsC);
    Touch(true);
    for (int tick = 0; tick < 30; ++tick) Tick();
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(Copy(), 0u);
    EXPECT_EQ(Read<uint32_t>(Racer(1) + racer_progress::kHit), 1u);
    EXPECT_EQ(Countdown(), 0) << "the second countdown ended on tick 30";
}

TEST_P(CountHits, EitherCountingBitCounts) {
    Write<uint32_t>(kProgress + race_progress::kRuleFlagsB, rb::kCountHitsA);
    Touch(true);
    for (int tick = 0; tick < 15; ++tick) Tick();
    EXPECT_EQ(Count(), 1u);
}

TEST_P(CountHits, ASlowContactCountsWithoutMarkingTheRacer) {
    // The speed decides only the mark: 19.5 is under the threshold of 20, and the hit is still
    // counted.
    Touch(true, 19.5f);
    for (int tick = 0; tick < 15; ++tick) Tick();
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(Read<uint32_t>(Racer(1) + racer_progress::kHit), 0u);
    Touch(true, 20.0f);
    Tick();
    EXPECT_EQ(Read<uint32_t>(Racer(1) + racer_progress::kHit), 1u) << "the threshold itself marks";
}

TEST_P(CountHits, TheCountStopsAt999AndIsStillCopied) {
    // The lap starts at its ceiling while the racer's copy is still 0, so a copy of 999 shows that
    // copying does not depend on the count having grown.
    Write<uint32_t>(Lap(1, 0) + GetParam().lap_count, 999);
    Touch(true);
    for (int tick = 0; tick < 15; ++tick) Tick();
    EXPECT_EQ(Count(), 999u);
    EXPECT_EQ(Copy(), 999u);
}

TEST_P(CountHits, LapModeCountsIntoTheRacersLap) {
    // Both words matter: the lap index picks a lap record only while lap mode is on. The racer's
    // copy then follows the count of that lap.
    Write<uint32_t>(kProgress + race_progress::kLapMode, 1);
    Write<int32_t>(Racer(1) + racer_progress::kLapIndex, 3);
    Touch(true);
    for (int tick = 0; tick < 15; ++tick) Tick();
    EXPECT_EQ(Count(3), 1u);
    EXPECT_EQ(Count(0), 0u);
    EXPECT_EQ(Copy(), 1u);
}

TEST_P(CountHits, WithoutLapModeTheLapIndexIsIgnored) {
    Write<int32_t>(Racer(1) + racer_progress::kLapIndex, 3);
    Touch(true);
    for (int tick = 0; tick < 15; ++tick) Tick();
    EXPECT_EQ(Count(0), 1u);
    EXPECT_EQ(Count(3), 0u);
}

TEST_P(CountHits, ALapIndexOf10CountsIntoLapZeroWithAnErrorLine) {
    test_support::LogFileCapture log;
    // The flag outlives a single test, and this one runs for both kinds, so it is cleared to let
    // each run expect its error line.
    race_lap_record::bad_lap_logged = false;
    Write<uint32_t>(kProgress + race_progress::kLapMode, 1);
    Write<int32_t>(Racer(1) + racer_progress::kLapIndex, 10);
    // This is where lap record 10 would hold its count. The word belongs to other data of the
    // racer, so it must come through unchanged while lap 0 takes the hit.
    const uint32_t beyond = Lap(1, 10) + GetParam().lap_count;  // inside the racer's other words
    const uint32_t before = Read<uint32_t>(beyond);
    Touch(true);
    for (int tick = 0; tick < 15; ++tick) Tick();
    EXPECT_EQ(Count(0), 1u);
    EXPECT_EQ(Read<uint32_t>(beyond), before);
    const std::string text = log.Text();
    EXPECT_NE(text.find("lap index 10"), std::string::npos) << text;
    EXPECT_EQ(text.find("lap index 10"), text.rfind("lap index 10")) << "one error line";
}

INSTANTIATE_TEST_SUITE_P(Hits, CountHits, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

class CountHitsScrambled : public EnergyTest {
protected:
    CountHitsScrambled() : EnergyTest(ConstantSet::kScrambled) {}
};

TEST_F(CountHitsScrambled, TheMarkFollowsTheTitlesThreshold) {
    const float threshold = K(0x82009814u);
    AddRacer(0, 0x1);
    // No hit rule is set in the record here, so the mark does not wait for a counting bit.
    Write<uint32_t>(Vehicle(0) + kContactFlags, 0x2);
    // This is the nearest float on the zero side of the threshold. It must not mark and the
    // threshold itself must, which pins the comparison to "at least".
    Write<float>(Vehicle(0) + kContactSpeed, std::nextafter(threshold, 0.0f));
    CheckRacer(&sub_82164F08, 0);
    EXPECT_EQ(Read<uint32_t>(Racer(0) + racer_progress::kHit), 0u);
    Write<float>(Vehicle(0) + kContactSpeed, threshold);
    CheckRacer(&sub_82164F08, 0);
    EXPECT_EQ(Read<uint32_t>(Racer(0) + racer_progress::kHit), 1u);
}

using CountHitsBoth = EnergyTest;

TEST_F(CountHitsBoth, AWallAndACarContactCountSeparately) {
    AddRacer(0, 0x1);
    Write<uint32_t>(kProgress + race_progress::kRuleFlagsB, rb::kCountHitsB);
    Write<uint32_t>(Vehicle(0) + kContactFlags, 0x3);
    Write<float>(Vehicle(0) + kContactSpeed, 30.0f);
    // Each contact bit runs a countdown of its own; both end on tick 15, and neither hit hides the
    // other.
    for (int tick = 0; tick < 15; ++tick) CheckRacer(&sub_82164F08, 0);
    EXPECT_EQ(Read<uint32_t>(Lap(0, 0) + lap_record::kWallHits), 1u);
    EXPECT_EQ(Read<uint32_t>(Lap(0, 0) + lap_record::kCarHits), 1u);
    EXPECT_EQ(Read<uint32_t>(Racer(0) + racer_progress::kWallHits), 1u);
    EXPECT_EQ(Read<uint32_t>(Racer(0) + racer_progress::kCarHits), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace energy_test
