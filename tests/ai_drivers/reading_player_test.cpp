// AiDriver::UpdateAgainstPlayer (the gap to the first local player's car in
// race order, who passed whom, the stuck detector), AiDriver::IsFree and
// Angle::Wrap: each case in both forms, and what the words mean on the
// plausible constants (stuck below 10 km/h, stuck at a count of 90, the
// counter growing below 3 km/h; pi and 2 pi).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "ai_drivers_guest.h"
#include "reading_fixture.h"

namespace reading_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace o = ai_drivers::other;
namespace v = ai_drivers::vehicle;

constexpr uint32_t kZeroWord = 0x82000A34u;
constexpr uint32_t kLatched = dr::kLatched, kStuck = dr::kStuck;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Fills the driver's entry about the car in `slot`. UpdateAgainstPlayer takes its gap and pass
// bits from the entry of the player it finds.
void Other(const ReadingImage& image, uint32_t slot, float gap, uint8_t marked, uint16_t relation) {
    const uint32_t other = image.Driver() + dr::kOthers + o::kSize * slot;
    image.image().Write<float>(other + o::kGap, gap);
    image.image().Write<uint8_t>(other + o::kBothMarked, marked);
    image.image().Write<uint16_t>(other + o::kRelationFlags, relation);
}

// --- the local player's car -------------------------------------------------

struct Player {
    const char* name;
    // A slot of -1 is a racer without a car. A slot may be repeated to fill entries: the driver's
    // own slot 1 is passed over wherever it appears.
    std::vector<int32_t> order;       // the racers' slots in race order
    std::optional<int32_t> count;     // the race's count; unset: the racers'
    std::vector<uint32_t> players;    // slots whose cars are local players' (flag 0x01, slot 5: 0x80)
    // With 0 no pass is counted, whatever `relation` holds, but the gap is still taken.
    uint8_t marked = 1;
    // Bit 0x2 says the player passed the driver and bit 0x4 that the driver passed the player; 0x6
    // counts both.
    uint16_t relation = 0x0006;
    // False clears the word that leads to the vehicle table, and then no player is found.
    bool vehicle_table = true;
    // Expected on the plausible constants: the gap (0 when none) and the counters.
    float gap;
    // These are 0 or 1 although FillRecord leaves other values in the record, so a call starts the
    // counters afresh and does not add to the old ones.
    uint16_t passed_by_player, passed_player;
};

void PrintTo(const Player& p, std::ostream* os) { *os << p.name; }

// The gap tells which car was chosen, because Place gives slot n a gap of 10 + n: 12 is slot 2, 13
// is slot 3 and 15 is slot 5. In FirstPlayerInRaceOrderCounts both 2 and 3 are players and the
// order is 1, 3, 2, so the answer is 13, the first in the race and not the lowest slot.
const Player kPlayers[] = {
    {"NoLocalPlayer", {1, 3, 4}, {}, {}, 1, 0x6, true, 0.0f, 0, 0},
    {"PlayerPassedTheDriver", {1, 2}, {}, {2}, 1, 0x2, true, 12.0f, 1, 0},
    {"DriverPassedThePlayer", {2, 1}, {}, {2}, 1, 0x4, true, 12.0f, 0, 1},
    {"BothPassedThisTick", {1, 2}, {}, {2}, 1, 0x6, true, 12.0f, 1, 1},
    {"NotBothMarkedCountsNoPass", {1, 2}, {}, {2}, 0, 0x6, true, 12.0f, 0, 0},
    {"SecondPlayersBit", {1, 5}, {}, {5}, 1, 0x2, true, 15.0f, 1, 0},
    {"FirstPlayerInRaceOrderCounts", {1, 3, 2}, {}, {2, 3}, 1, 0x6, true, 13.0f, 1, 1},
    {"OwnCarIsNoOther", {1}, {}, {1}, 1, 0x6, true, 0.0f, 0, 0},
    {"RacerWithoutCarSkipped", {-1, 1, 2}, {}, {2}, 1, 0x2, true, 12.0f, 1, 0},
    {"CountOfNoRacers", {1, 2}, 0, {2}, 1, 0x6, true, 0.0f, 0, 0},
    {"NegativeCount", {1, 2}, -3, {2}, 1, 0x6, true, 0.0f, 0, 0},
    // The walk stops after the seventh racer entry: an eighth names the player.
    {"CountAboveSevenStopsAtTheSeventh", {1, 1, 1, 1, 1, 1, 1, 2}, {}, {2}, 1, 0x6, true, 0.0f, 0, 0},
    {"SeventhRacerIsStillWalked", {1, 1, 1, 1, 1, 1, 2, 2}, {}, {2}, 1, 0x6, true, 12.0f, 1, 1},
    {"GarbageCountEnds", {1, 1, 1, 1, 1, 1, 1}, 0x7FFFFFFF, {}, 1, 0x6, true, 0.0f, 0, 0},
    {"NoVehicleTable", {1, 2}, {}, {2}, 1, 0x6, false, 0.0f, 0, 0},
};

class AgainstPlayer : public testing::TestWithParam<Player> {
protected:
    void Place(ReadingImage& image) const {
        const Player& p = GetParam();
        // Has to come first: the state and speed written below would otherwise be replaced by
        // filler.
        image.FillRecord();
        image.PlaceOwnCar({});
        image.image().Write<uint32_t>(image.Driver() + dr::kState, 2);  // the stuck detector resets
        // Well above the limit speed of 10 km/h, a second reason for the stuck detector to reset,
        // so these cases turn on the player search alone.
        image.image().Write<float>(image.Driver() + dr::kSpeedKmh, 50.0f);
        // Slots 2 to 6 get cars that are not players'. The next loop then marks the chosen ones,
        // so the cars have to be placed before it.
        for (uint32_t slot = 2; slot < 7; ++slot) image.ai().PlaceCar(slot, {});
        for (const uint32_t slot : p.players)
            image.image().Write<uint32_t>(AiImage::Vehicle(slot) + v::kFlagWord, slot == 5 ? 0x80u : 0x01u);
        // The driver's own entry is filled as well: if the own car were taken for the player in
        // OwnCarIsNoOther, the gap would be 11 and not 0.
        for (uint32_t slot = 0; slot < 7; ++slot) Other(image, slot, 10.0f + slot, p.marked, p.relation);
        std::vector<RacerValues> racers;
        for (const int32_t slot : p.order) racers.push_back({.slot = slot});
        // An unset count lets the race take the number of racers; a set one may disagree with the
        // list, as 0, -3 and 0x7FFFFFFF do.
        image.ai().PlaceRace(racers, p.count);
        // Cars and race stay in place, so the case is about a null table and not about an empty
        // race.
        if (!p.vehicle_table) image.image().Write<uint32_t>(ai_drivers::kVehicleTableWord, 0);
    }
};

TEST_P(AgainstPlayer, BothFormsAgree) {
    // With scrambled constants the expected values of the row do not apply; what counts here is
    // that both forms read the same constants and leave the same words.
    ReadingImage image(ConstantSet::kScrambled);
    Place(image);
    ExpectSame(image.Compare(image.Entry(), Translated(&ai_guest::AiDriver_UpdateAgainstPlayer),
                             NativeUpdateAgainstPlayer(), AgainstPlayerFrames()));
}

TEST_P(AgainstPlayer, GapAndPassCounters) {
    ReadingImage image(ConstantSet::kPlausible);
    Place(image);
    const uint32_t d = image.Driver();
    for (const Form& form : {Translated(&ai_guest::AiDriver_UpdateAgainstPlayer), NativeUpdateAgainstPlayer()}) {
        const auto run = image.RunOne(image.Entry(), form);
        // Compared as bits, so a missing player has to give +0 and not -0.
        EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kGapToPlayer), Bits(GetParam().gap));
        EXPECT_EQ(run.image.Read<uint16_t>(d + dr::kPassedByPlayer), GetParam().passed_by_player);
        EXPECT_EQ(run.image.Read<uint16_t>(d + dr::kPassedPlayer), GetParam().passed_player);
        // Entry put garbage in the upper half of r3, so a zero there shows that the form wrote the
        // whole register.
        EXPECT_EQ(run.ctx.r3 >> 32, 0u);
        // A write through a null address would land in page 0; this matters most for
        // NoVehicleTable.
        EXPECT_EQ(ChangedBytes(image.image(), run.image, 0, kPageZero), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Races, AgainstPlayer, testing::ValuesIn(kPlayers),
                         [](const testing::TestParamInfo<Player>& info) { return std::string(info.param.name); });

// --- the stuck detector -------------------------------------------------------

struct Stuck {
    const char* name;
    // Kept as bits so that NaN and infinity reach the record exactly as listed.
    uint32_t speed;      // km/h, as bits
    int16_t count;
    // Added to a fixed pattern of other bits by Place.
    uint32_t flags;      // the driver's
    int32_t state;
    uint32_t car_flags;  // the own car's flag word
    // Expected on the plausible constants.
    int16_t count_after;
    bool stuck_after;
};

void PrintTo(const Stuck& s, std::ostream* os) { *os << s.name; }

// Worked numbers. Stuck: 10 less 2 (from 2.5) gives 8; 3 less 5 (from 5.9) falls below zero, which
// ends as 0 with the bit cleared; 3 less -2 (from -2.5) gives 5. The test against zero sees the
// stored 16 bits, which is why the wrapped 32767 stays stuck. Not stuck: 3 - 1.5 truncates to 1,
// so 5 becomes 6, and 3 + 3.5 truncates to 6, so 5 becomes 11. The limit of 90 is tested before
// any growth, so 32767 sets the bit and cannot overflow.
const Stuck kStucks[] = {
    // Stuck and free below 10 km/h: the counter falls by the speed, truncated.
    {"StuckCounterRunsOut", Bits(5.9f), 3, kStuck, 0, 0, 0, false},
    {"StuckCounterFalls", Bits(2.5f), 10, kStuck, 0, 0, 8, true},
    {"StuckCounterFallsToOne", Bits(4.75f), 5, kStuck, 6, 0, 1, true},
    {"StuckCounterFallsToZero", Bits(4.75f), 4, kStuck, 6, 0, 0, false},
    {"StuckReversingCounterRises", Bits(-2.5f), 3, kStuck, 0, 0, 5, true},
    // The counter is 16 bits: -32768 less 1 wraps to 32767, still stuck.
    {"StuckCounterWrapsInSixteenBits", Bits(1.0f), -32768, kStuck, 0, 0, 32767, true},
    // At the limit speed or above, or not free: reset whatever the counter was.
    {"StuckAtTheLimitSpeedResets", Bits(10.0f), 50, kStuck, 0, 0, 0, false},
    {"FastResets", Bits(80.0f), 90, 0, 0, 0, 0, false},
    {"NaNSpeedResets", 0x7FC00000u, 7, kStuck, 0, 0, 0, false},
    {"BusyPaceStateResets", Bits(2.0f), 40, kStuck, 3, 0, 0, false},
    {"LocalPlayersCarNotLatchedResets", Bits(1.0f), 40, kStuck, 0, 0x01, 0, false},
    {"LocalPlayersCarLatchedIsFree", Bits(1.0f), 40, kStuck | kLatched, 0, 0x01, 39, true},
    // Not stuck yet: a count of 90 makes it stuck; below 3 km/h it grows by
    // the truncated shortfall; between 3 and 10 nothing changes.
    {"CountAtTheLimitSetsStuck", Bits(5.0f), 90, 0, 0, 0, 90, true},
    {"CountJustBelowTheLimitGrowsNot", Bits(5.0f), 89, 0, 0, 0, 89, false},
    {"SlowCounterGrows", Bits(1.5f), 5, 0, 0, 0, 6, false},
    {"StandingCounterGrowsByThree", Bits(0.0f), 5, 0, 6, 0, 8, false},
    {"ReversingCounterGrowsMore", Bits(-3.5f), 5, 0, 0, 0, 11, false},
    {"BetweenTheSpeedsNothingChanges", Bits(4.0f), 5, 0, 0, 0, 5, false},
    {"NegativeCounterGrows", Bits(1.5f), -5, 0, 0, 0, -4, false},
    {"LargestCounterSetsStuck", Bits(1.5f), 32767, 0, 0, 0, 32767, true},
    {"MinusInfinityCounterTakesTheSaturatedLowHalf", 0xFF800000u, 5, 0, 0, 0, 5, false},
};

class StuckDetector : public testing::TestWithParam<Stuck> {
protected:
    void Place(ReadingImage& image) const {
        const Stuck& s = GetParam();
        image.FillRecord();
        // The flag word decides whether the own car counts as a local player's, and with it
        // whether IsFree needs the latch.
        image.PlaceOwnCar({.flag_word = s.car_flags});
        // The driver is alone in the race, so the player search finds no other car, even when the
        // own car carries a player's flag.
        image.ai().PlaceRace(std::vector<RacerValues>{{.slot = static_cast<int32_t>(kSlot)}});
        const uint32_t d = image.Driver();
        // Speed, count, flags and state go in after FillRecord, which would otherwise cover them
        // with filler.
        image.image().Write<uint32_t>(d + dr::kSpeedKmh, s.speed);
        image.image().Write<int16_t>(d + dr::kStuckCount, s.count);
        // The two extra bits are there to be found again: the detector may change nothing in this
        // word but kStuck.
        image.image().Write<uint32_t>(d + dr::kFlags, 0x40000100u | s.flags);  // other bits kept
        image.image().Write<int32_t>(d + dr::kState, s.state);
    }
};

TEST_P(StuckDetector, BothFormsAgree) {
    // The speed limits are scrambled as well, so a row may take another branch here than its name
    // says; both forms have to take the same one.
    ReadingImage image(ConstantSet::kScrambled);
    Place(image);
    ExpectSame(image.Compare(image.Entry(), Translated(&ai_guest::AiDriver_UpdateAgainstPlayer),
                             NativeUpdateAgainstPlayer(), AgainstPlayerFrames()));
}

TEST_P(StuckDetector, CounterAndStuckBit) {
    ReadingImage image(ConstantSet::kPlausible);
    Place(image);
    const uint32_t d = image.Driver();
    // Both forms start from the same untouched image, so the count changed by the first run is not
    // seen by the second.
    for (const Form& form : {Translated(&ai_guest::AiDriver_UpdateAgainstPlayer), NativeUpdateAgainstPlayer()}) {
        const auto run = image.RunOne(image.Entry(), form);
        EXPECT_EQ(run.image.Read<int16_t>(d + dr::kStuckCount), GetParam().count_after);
        const uint32_t flags = run.image.Read<uint32_t>(d + dr::kFlags);
        EXPECT_EQ((flags & kStuck) != 0, GetParam().stuck_after);
        // kStuck is masked out on both sides and the rest has to be equal. A row that starts with
        // kLatched has to end with it too.
        EXPECT_EQ(flags & ~kStuck, (0x40000100u | GetParam().flags) & ~kStuck);
    }
}

INSTANTIATE_TEST_SUITE_P(Counters, StuckDetector, testing::ValuesIn(kStucks),
                         [](const testing::TestParamInfo<Stuck>& info) { return std::string(info.param.name); });

// --- IsFree -------------------------------------------------------------------

struct Free {
    const char* name;
    // False writes 0 to the record's vehicle word, and the answer is then 0 even though the state
    // is 0.
    bool vehicle;
    // The first is the car's flag word, where 0x01 and 0x80 mark local players; the second is the
    // driver's, where kLatched counts.
    uint32_t car_flags, flags;
    int32_t state;
    // 64 bits wide so that the whole of r3 is compared, including the upper half that came in as
    // garbage.
    uint64_t free;
};

void PrintTo(const Free& f, std::ostream* os) { *os << f.name; }

// Two conditions have to hold. The state is 0 or 6: 3, 5 and -6 are refused. And the car is no
// local player's, or the driver is latched: 0x81 with kLatched is free, 0x01 with driver flag 0x4
// is not. The player bits are looked for in the low byte, so 0x8100 is an ordinary car.
const Free kFrees[] = {
    {"NoVehicle", false, 0, 0, 0, 0},
    {"StateZero", true, 0, 0, 0, 1},
    {"StateSix", true, 0x100, 0, 6, 1},
    {"StateThree", true, 0, 0, 3, 0},
    {"NegativeState", true, 0, 0, -6, 0},
    {"FirstPlayerUnlatched", true, 0x01, 0x4, 0, 0},
    {"SecondPlayerUnlatched", true, 0x80, 0, 6, 0},
    {"PlayerLatched", true, 0x81, kLatched, 0, 1},
    {"PlayerLatchedBusy", true, 0x01, kLatched, 5, 0},
    {"PlayerBitsAboveTheLowByteDoNotCount", true, 0x8100, 0, 0, 1},
};

class IsFreeCases : public testing::TestWithParam<Free> {};

TEST_P(IsFreeCases, AnswersInBothForms) {
    const Free& f = GetParam();
    // The expected answers hold on scrambled constants too, because this function depends on none
    // of them.
    ReadingImage image(ConstantSet::kScrambled);
    image.FillRecord();
    if (f.vehicle) {
        image.PlaceOwnCar({.flag_word = f.car_flags});
    } else {
        // FillRecord skips the vehicle word, so it is set to null explicitly.
        image.image().Write<uint32_t>(image.Driver() + dr::kVehicle, 0);
    }
    image.image().Write<uint32_t>(image.Driver() + dr::kFlags, f.flags);
    image.image().Write<int32_t>(image.Driver() + dr::kState, f.state);
    PPCContext ctx = image.Entry();
    // NativeIsFree does not touch the flush mode, so the case enters with the default control word
    // and not with the flush bits Entry sets.
    ctx.fp_control = test_support::kDefaultFpControl;
    const auto outcome = image.Compare(ctx, Translated(&ai_guest::AiDriver_IsFree), NativeIsFree(), {});
    ExpectSame(outcome);
    // Both forms are held to the expected answer as well, since agreement alone would let a shared
    // mistake pass.
    EXPECT_EQ(outcome.translated.r3, f.free);
    EXPECT_EQ(outcome.native.r3, f.free);
}

INSTANTIATE_TEST_SUITE_P(Drivers, IsFreeCases, testing::ValuesIn(kFrees),
                         [](const testing::TestParamInfo<Free>& info) { return std::string(info.param.name); });

// --- Angle::Wrap ----------------------------------------------------------------

struct Wrap {
    const char* name;
    // Bits and not a float, so that a signalling NaN is not altered on its way into memory.
    uint32_t angle;
    uint32_t wrapped;  // on the plausible constants
};

void PrintTo(const Wrap& w, std::ostream* os) { *os << w.name; }

// The bounds themselves stay, so the compares are strict. 4.0 becomes about -2.283 and -4.0 about
// 2.283, while 20.0 comes down once to about 13.717. A NaN fails both compares and has to come
// back bit for bit, a signalling one without being quieted. Infinity does pass the compare, but
// less one period it is still infinity.
const Wrap kWraps[] = {
    {"AbovePiLosesAPeriod", Bits(4.0f), Bits(4.0f - 6.2831855f)},
    {"BelowMinusPiGainsAPeriod", Bits(-4.0f), Bits(-4.0f + 6.2831855f)},
    {"PiStays", Bits(3.1415927f), Bits(3.1415927f)},
    {"MinusPiStays", Bits(-3.1415927f), Bits(-3.1415927f)},
    {"InsideStays", Bits(1.0f), Bits(1.0f)},
    {"MinusZeroStays", 0x80000000u, 0x80000000u},
    // One step only: three periods up stays above pi.
    {"ThreePeriodsUpTakesOneStep", Bits(20.0f), Bits(20.0f - 6.2831855f)},
    {"NaNStays", 0x7FC12345u, 0x7FC12345u},
    {"SignallingNaNStays", 0x7F800001u, 0x7F800001u},
    {"InfinityStaysInfinite", 0x7F800000u, 0x7F800000u},
    {"MinusInfinityStaysInfinite", 0xFF800000u, 0xFF800000u},
};

class WrapAngleCases : public testing::TestWithParam<Wrap> {
protected:
    // A scratch address that holds the one float being wrapped; no driver record is involved.
    static constexpr uint32_t kAngle = test_support::kScratch + 0x100u;
    // Stands in for ReadingImage::Entry, whose r3 would point at the driver and not at the angle.
    // The garbage above the address and the flush bits are the same.
    PPCContext Entry() const {
        PPCContext ctx = AiImage::Context();
        ctx.fp_control = kFlushOnEntry;
        ctx.r3 = kGarbageHigh | kAngle;
        return ctx;
    }
};

TEST_P(WrapAngleCases, OnePeriodAtMost) {
    ReadingImage image(ConstantSet::kPlausible);
    image.image().Write<uint32_t>(kAngle, GetParam().angle);
    // RunOne works on a copy, so the second form also starts from the unwrapped angle.
    for (const Form& form : {Translated(&ai_guest::Angle_Wrap), NativeWrapAngle()}) {
        const auto run = image.RunOne(Entry(), form);
        EXPECT_EQ(run.image.Read<uint32_t>(kAngle), GetParam().wrapped);
    }
}

TEST_P(WrapAngleCases, BothFormsAgree) {
    ReadingImage image(ConstantSet::kScrambled);
    image.image().Write<uint32_t>(kAngle, GetParam().angle);
    // The empty mask allows no difference on the stack. With a scrambled pi and period the wrapped
    // value has no fixed meaning, so the two forms are compared with each other.
    ExpectSame(image.Compare(Entry(), Translated(&ai_guest::Angle_Wrap), NativeWrapAngle(), {}));
}

INSTANTIATE_TEST_SUITE_P(Angles, WrapAngleCases, testing::ValuesIn(kWraps),
                         [](const testing::TestParamInfo<Wrap>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace reading_test
