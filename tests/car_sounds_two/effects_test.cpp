// The impact, turbo valve, backfire, boost, turbo spool, speed loop, input
// loop, wheel contact and fly-by units through CarSound::Update (the real
// pools), their edges as short tick sequences: which waves each tick plays
// (by the data its queue call was given), the calls on missing voices, and
// the units' words; the meaning checks on the plausible set, the rules that
// hold for any words on both.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/processor_floats.h"
#include "support/caller_context.h"
#include "units_fixture.h"

namespace car_sounds_two_test {
namespace {


// Each test places words in the memory image at the car, its entry, the record and the input
// records, runs ticks, then reads back the platform calls and the units' words. State carries over
// from tick to tick within a record, so the order of the ticks is part of each case; Build starts
// a record, and words that vary by case are mostly written after it. Tests whose numbers rest on
// particular constants skip unless the plausible set is loaded, while the others compute their
// expectations from the loaded constants or check only order and bounds. The two addresses here
// hold the made-up collision object and its single contact.
constexpr uint32_t kObject = 0x45400000u, kContact = 0x45400400u;

class Effects : public UnitsTest {
protected:
    // A collision object whose one contact has the word `mask` and strength s.
    void SetContact(uint32_t mask, float s) {
        SetWord(kCar + car::kCollisionObject, kObject);
        SetWord(kObject + 240, kContact);
        SetWord(kContact + 4, mask);
        SetFloat(kContact + 64, s);
        SetWord(kContact + 68, 0);
    }
    // Guards the tests that expect literal thresholds, such as 2.5 lying between 2 and 3, which
    // mean nothing under the other set of constants.
    bool Plausible() const { return Set() == ConstantSet::kPlausible; }
    // This advances the world by one tick, so an EXPECT around it is a step of the sequence and
    // can't be removed or repeated without shifting what follows. The waves stay in the order of
    // their calls, which the landing test relies on.
    std::vector<uint32_t> TickWaves() { return Waves(UnitTick()); }
    // Creation calls are exempt, so that a creation which leaves no voice isn't itself taken for a
    // call on voice 0.
    void NoCallOnVoiceZero(const std::vector<PlatformCall>& calls) {
        for (const PlatformCall& c : calls)
            if (c.fn != pf::kCreateVoice) {
                EXPECT_NE(c.voice, 0u) << Describe({c});
            }
    }
};

// ---- Impacts (every car).

TEST_P(Effects, WhileTheHoldOffRunsAHitPlaysNothingAndKeepsItsAge) {
    for (const bool local : {true, false}) {
        Build(local);
        const uint32_t u = kRecord + rec::kImpact;
        // The word at 48 is the hold-off and the one at 64 the age of the last hit. The strength
        // of 1e6 leaves the hold-off as the reason for the silence, and the two words must move in
        // opposite directions: 5 to 4 and 3 to 4.
        SetWord(u + 48, 5);
        SetWord(u + 64, 3);
        SetContact(0xFFFFFFu, 1e6f);
        SetWord(kCar + car::kImpactFlags, car::kHit | car::kLanding);
        EXPECT_TRUE(TickWaves().empty());
        EXPECT_EQ(Word(u + 48), 4u);
        EXPECT_EQ(Word(u + 64), 4u) << "counted on, not reset";
    }
}

// An age of 0xFFFFFFFF means no recent hit, and then the strength has to exceed 3; with a recent
// hit, exceeding 2 is enough. One strength, 2.5, is tried in three situations: refused at first,
// accepted soon after a hit of 13, and refused again once a quiet spell has cleared the age.
TEST_P(Effects, AFirstHitNeedsTheFirstBoundAndARecentOneTheSecond) {
    if (!Plausible()) GTEST_SKIP() << "a meaning check (3 and 2)";
    for (const bool local : {true, false}) {
        Build(local);
        const uint32_t u = kRecord + rec::kImpact;
        SetWord(kCar + car::kImpactFlags, car::kHit);
        SetContact(0xFFu, 2.5f);
        EXPECT_TRUE(TickWaves().empty()) << "2.5 is not above 3";
        // A refused hit must not start the age, or the weak hit itself would lower the bound for
        // the next one.
        EXPECT_EQ(Word(u + 64), 0xFFFFFFFFu);
        SetContact(0xFFu, 13.0f);  // class int(1.3) = 1: wave 8, hold-off 16
        EXPECT_EQ(TickWaves(), std::vector<uint32_t>{8});
        EXPECT_EQ(Word(u + 48), 16u);
        EXPECT_EQ(Word(u + 60), 13u);
        EXPECT_EQ(Word(u + 64), 1u);
        SetWord(kCar + car::kImpactFlags, 0);
        // Sixteen quiet ticks run the hold-off of 16 down to 0 while the age only grows from 1 to
        // 17, still within 32. The next hit is therefore examined, and against the lower bound.
        for (int t = 0; t < 16; ++t) Tick();
        EXPECT_EQ(Word(u + 48), 0u);
        SetWord(kCar + car::kImpactFlags, car::kHit);
        SetContact(0xFFu, 2.5f);
        EXPECT_EQ(TickWaves(), std::vector<uint32_t>{7}) << "within 32 ticks 2.5 is above 2";
        SetWord(kCar + car::kImpactFlags, 0);
        // Forty ticks outlast the 32 in which a hit counts as recent, so the age returns to
        // 0xFFFFFFFF.
        for (int t = 0; t < 40; ++t) Tick();
        EXPECT_EQ(Word(u + 64), 0xFFFFFFFFu) << "a quiet spell";
        SetWord(kCar + car::kImpactFlags, car::kHit);
        EXPECT_TRUE(TickWaves().empty()) << "after it 2.5 is not enough again";
        // The strength of 40 is far above both bounds, so only the mask can be what keeps this
        // contact silent.
        SetContact(0xFF000000u, 40.0f);
        EXPECT_TRUE(TickWaves().empty()) << "a contact of the scraping mask is no hit contact";
    }
}

TEST_P(Effects, AScrapeLoopsWhileFedAndStopsOnTheThirdExaminedTickWithout) {
    if (!Plausible()) GTEST_SKIP() << "a meaning check (0.5 < g < 2)";
    Build(false);
    const uint32_t u = kRecord + rec::kImpact;
    SetContact(0xFF000000u, 1.0f);
    // The result, 1, lies between 0.5 and 2, the range that gives a loop rather than a single hit.
    SetSpeedKmh(100.0f);  // g = 100 x 1 x 0.01
    SetWord(kCar + car::kImpactFlags, car::kScraping);
    const auto first = UnitTick();
    EXPECT_EQ(Waves(first), std::vector<uint32_t>{10});
    const uint32_t slot = Word(u + 56);
    ASSERT_LT(slot, 4u);
    // The voice is looked up while the loop runs, because the slot word turns to 0xFFFFFFFF when
    // the loop stops and could no longer lead to it.
    const uint32_t voice = Voice(u, slot);
    EXPECT_EQ(Word(u + 48), 4u);
    // While the hold-off of 4 runs, scraping isn't examined, so these ticks count neither as fed
    // nor as unfed.
    for (int t = 0; t < 4; ++t) Tick();  // the hold-off
    EXPECT_EQ(Word(u + 48), 0u);
    const auto fed = UnitTick();
    EXPECT_TRUE(Waves(fed).empty()) << "fed again: its volume, not a new loop";
    EXPECT_TRUE(Has(fed, pf::kVolume, voice));
    // The fed tick set the hold-off again. Letting it run out first makes each of the three ticks
    // below an examined one, so the stop falls exactly on the third.
    for (int t = 0; t < 4; ++t) Tick();
    SetWord(kCar + car::kImpactFlags, 0);
    for (int t = 1; t <= 3; ++t) {
        const auto calls = UnitTick();
        EXPECT_EQ(Has(calls, pf::kStop, voice), t == 3) << "examined tick " << t;
        EXPECT_EQ(Word(u + 56), t == 3 ? 0xFFFFFFFFu : slot) << "examined tick " << t;
    }
    // Strong scraping plays a hit and stops there.
    SetWord(kCar + car::kImpactFlags, car::kScraping);
    // Now g is 300 x 1 x 0.01 = 3, above the loop's upper bound of 2, so wave 7 plays with a
    // hold-off of 8 instead of the loop's 4.
    SetSpeedKmh(300.0f);
    EXPECT_EQ(TickWaves(), std::vector<uint32_t>{7});
    EXPECT_EQ(Word(u + 48), 8u);
}

// The hit sets a hold-off of its own in this tick, yet the landing is still examined and its 32 is
// what remains. If the hold-off were checked again between the two, the second wave would be
// missing.
TEST_P(Effects, ALandingIsExaminedInTheTickOfAHit) {
    Build(true);
    const uint32_t u = kRecord + rec::kImpact;
    SetContact(0xFFu, 1e6f);
    SetWord(kCar + car::kImpactFlags, car::kHit | car::kLanding);
    const auto waves = TickWaves();
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[1], 9u) << "the hit first, then the landing";
    EXPECT_EQ(Word(u + 48), 32u) << "the landing's hold-off holds";
}

// ---- The turbo valve, backfire, boost and spool (the spool every car).

TEST_P(Effects, TheTurboValveInNeutralNeitherPlaysNorCountsNorReaps) {
    Build(true);
    const uint32_t u = kRecord + rec::kTurboValve;
    SetWord(u + 48, 5);
    // The made-up voice sits in the pool's first slot. Reaping has to ask for a voice's state, so
    // the absence of a state call on it shows that the pool was not visited at all in neutral, and
    // the hold-off staying at 5 shows that nothing was counted.
    SetWord(u + 4, 0x4E000000u);  // a voice the pool would reap
    SetWord(kCar + car::kGear, 0);
    SetByte(kCar + car::kBlowOffFlag, 1);
    const auto calls = UnitTick();
    EXPECT_FALSE(Has(calls, pf::kState, 0x4E000000u));
    EXPECT_TRUE(Waves(calls).empty());
    EXPECT_EQ(Word(u + 48), 5u);
}

// The byte and the class are the car entry's words at 2019 and 1656. A byte of 1 gives the factor
// kOne whatever the class; otherwise classes 0 and 1, 2 to 4, and 5 upwards each have a factor.
// The class 0xFFFFFFFF proves the comparison unsigned, since as a signed -1 it would fall in the
// lowest group.
struct ClassCase {
    uint8_t byte;
    uint32_t cls;
    uint32_t factor;  // the word F is read from
};

TEST_P(Effects, TheReleasesClassFactorAndItsHoldOff) {
    const ClassCase cases[] = {{1, 3, w::kOne}, {1, 0, w::kOne}, {0, 0, w::kLayerFactor}, {0, 1, w::kLayerFactor},
                               {0, 2, w::kStillDecay}, {0, 4, w::kStillDecay}, {0, 5, w::kOne},
                               {0, 0xFFFFFFFFu, w::kOne}};
    for (const ClassCase& c : cases) {
        next_creation_ = 0;
        Build(true);
        const uint32_t u = kRecord + rec::kTurboValve;
        SetByte(kCarEntry + 2019, c.byte);
        SetWord(kCarEntry + 1656, c.cls);
        SetFloat(kCar + car::kBlowOff, 0.75f);
        SetByte(kCar + car::kBlowOffFlag, 1);
        const auto calls = UnitTick();
        ASSERT_EQ(Waves(calls), std::vector<uint32_t>{4}) << c.cls;
        // The products are formed in this order because each one rounds, and the result is
        // compared bit for bit; grouping them differently could change the last bit.
        const float want = hf::Mul(hf::Mul(0.75f, K(c.factor)), K(w::kReleaseVolume));
        const auto volumes = Only(calls, pf::kVolume);
        ASSERT_FALSE(volumes.empty());
        EXPECT_EQ(volumes[0].fbits, Bits(want)) << "byte " << int(c.byte) << " class " << c.cls;
        EXPECT_EQ(Word(u + 48), 32u);
        for (int t = 0; t < 5; ++t) EXPECT_TRUE(TickWaves().empty()) << "one release while the flag stays";
        EXPECT_EQ(Word(u + 48), 32u) << "not counted while the flag stays";
    }
    // Continues on the record of the last case, whose hold-off is still 32. Only ticks with the
    // flag clear count it down, so exactly 32 of them are needed before the flag can release
    // again.
    SetByte(kCar + car::kBlowOffFlag, 0);
    for (int t = 0; t < 32; ++t) Tick();
    SetByte(kCar + car::kBlowOffFlag, 1);
    EXPECT_EQ(TickWaves(), std::vector<uint32_t>{4}) << "after 32 ticks in gear";
}

// The second event sets its guard to 2 and the same tick lowers it to 1; the next tick finds 1,
// plays nothing and lowers it to 0. With the flag held, wave 18 therefore falls on ticks 1, 3 and
// 5, and tick 6 leaves the guard at 0. The backfire flag has no such guard.
TEST_P(Effects, BackfirePopsEveryTickTheSecondEventEverySecondTick) {
    Build(true);
    // Each pop finishes within its tick, so the pool reaps it.
    const auto finish = [this] {
        for (auto& [voice, state] : states_) state |= voice_pools::state::kFinished;
    };
    SetByte(kCar + car::kBackfireFlag, 1);
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(TickWaves(), std::vector<uint32_t>{6});
        finish();
    }
    SetByte(kCar + car::kBackfireFlag, 0);
    SetByte(kCar + car::kTurboEvent, 1);
    for (int t = 1; t <= 6; ++t) {
        EXPECT_EQ(TickWaves(), t % 2 == 1 ? std::vector<uint32_t>{18} : std::vector<uint32_t>{}) << "tick " << t;
        finish();
    }
    EXPECT_EQ(Byte(kRecord + rec::kBackfire + 45), 0u);
}

// The rest level B is written -1 here: the plausible set's B (1) is also a
// step of the fade from 3, which would read as no fade running.
TEST_P(Effects, TheBoostLoopSwellsAndFadesOutAndStartsAgain) {
    if (!Plausible()) GTEST_SKIP() << "a meaning check (swell 5, fade 3, steps of 1)";
    // Written before Build, because a new record's fade and swell start at the rest level and are
    // later compared with it for equality.
    SetFloat(w::kLevelBase, -1.0f);
    Build(true);
    const uint32_t u = kRecord + rec::kBoost;
    SetByte(kCar + car::kBoostFlag, 1);
    EXPECT_EQ(TickWaves(), std::vector<uint32_t>{17});
    EXPECT_EQ(Word(u + 48), 1u);
    EXPECT_EQ(Float(u + 60), 5.0f);
    // Taken while the loop runs, so that the stop can be looked for on this very voice during the
    // fade.
    const uint32_t voice = Voice(u, Word(u + 52));
    for (float swell : {4.0f, 3.0f, 2.0f}) {
        Tick();
        EXPECT_EQ(Float(u + 60), swell);
    }
    SetByte(kCar + car::kBoostFlag, 0);
    std::vector<float> fades;
    bool stopped = false;
    // The first tick after the flag clears both sets the fade to 3 and takes a step, so 2 is the
    // first value seen, never 3. The fourth tick checks that an ended fade stays at rest and
    // doesn't begin again.
    for (int t = 0; t < 4; ++t) {
        const auto calls = UnitTick();
        stopped = stopped || Has(calls, pf::kStop, voice);
        fades.push_back(Float(u + 56));
    }
    EXPECT_EQ(fades, (std::vector<float>{2.0f, 1.0f, -1.0f, -1.0f})) << "from 3 by 1: 2, 1, then 0 ends at B";
    EXPECT_TRUE(stopped);
    EXPECT_EQ(Word(u + 48), 0u);
    EXPECT_EQ(Float(u + 60), -1.0f);
    SetByte(kCar + car::kBoostFlag, 1);
    EXPECT_EQ(TickWaves(), std::vector<uint32_t>{17});
    EXPECT_EQ(Float(u + 60), 5.0f) << "the end of the fade put B back";
}

// Fade steps that skip Z (from 2.5 by 1): the fade ends below Z, once.
TEST_P(Effects, ABoostFadeWhoseStepsSkipZeroEnds) {
    Build(true);
    const uint32_t u = kRecord + rec::kBoost;
    const float o = K(w::kOne), z = K(w::kZero);
    // With zero at 0 and one at 1 the fade runs 1.5, 0.5, -0.5 and ends on the third tick. A test
    // for equality with zero would miss it and leave the loop in state 1 for good, which is why
    // the end is any level not above zero.
    SetFloat(w::kFadeStart, z + 2.5f * o);
    SetByte(kCar + car::kBoostFlag, 1);
    Tick();
    SetByte(kCar + car::kBoostFlag, 0);
    int ticks = 0;
    // The limit of 20 keeps a fade that never ends from hanging the test; the check on the state
    // then reports it.
    while (Word(u + 48) == 1 && ticks < 20) {
        UnitTick();
        ++ticks;
    }
    EXPECT_EQ(Word(u + 48), 0u) << "the loop left state 1";
    EXPECT_LE(ticks, 5);
    EXPECT_EQ(Bits(Float(u + 56)), KW(w::kLevelBase));
}

TEST_P(Effects, TheSpoolStartsOnARisingBoostClimbsAndSinksBack) {
    for (const bool local : {true, false}) {
        next_creation_ = 0;
        Build(local);
        const uint32_t u = kRecord + rec::kTurboSpool;
        const float o = K(w::kOne);
        float b = o;
        int starts = 0;
        for (int t = 0; t < 40; ++t) {
            // The boost must be above one and also above the previous tick's value to start the
            // spool. The first value, 1.25 times one, already meets both, and the steady rise
            // keeps offering a start that the running voice has to refuse.
            b = hf::Add(b, hf::Mul(o, 0.25f));
            SetFloat(kCar + car::kBoostValue, b);
            starts += static_cast<int>(TickWaves().size());
            EXPECT_LE(static_cast<int16_t>(Half(u + 56)), 3072) << t;
        }
        EXPECT_EQ(starts, 1) << "the hold-off, then the playing voice, block a second start";
        // The boost falls: the voice stops, the offset sinks to 0 within 13 ticks.
        SetFloat(kCar + car::kBoostValue, K(w::kSpoolStop) - std::abs(K(w::kSpoolStop)) - 1.0f);
        Tick();
        int ticks = 0;
        // With no voice playing the offset drops by a fixed step each tick, and a remainder
        // smaller than a step goes straight to 0, so it can't pass below zero and wrap.
        while (Half(u + 56) != 0 && ticks < 20) {
            Tick();
            ++ticks;
        }
        EXPECT_LE(ticks, 13);
    }
}

// ---- The speed loop and the input loop (the local car).

TEST_P(Effects, TheSpeedLoopIsStoppedAtZeroAndStartedWhenTheCarMoves) {
    if (!Plausible()) GTEST_SKIP() << "a meaning check (a standing car's level 0 is Z)";
    Build(true);
    SetSpeedKmh(0.0f);
    auto calls = UnitTick();
    EXPECT_FALSE(Has(calls, pf::kStart, kSpeedVoice));
    EXPECT_FALSE(Has(calls, pf::kPitch, kSpeedVoice));
    SetSpeedKmh(120.0f);
    calls = UnitTick();
    EXPECT_TRUE(Has(calls, pf::kStart, kSpeedVoice));
    EXPECT_TRUE(Has(calls, pf::kPitch, kSpeedVoice));
    EXPECT_TRUE(Has(calls, pf::kVolume, kSpeedVoice));
    EXPECT_TRUE(Has(calls, pf::kOutputs, kSpeedVoice));
    calls = UnitTick();
    EXPECT_FALSE(Has(calls, pf::kStart, kSpeedVoice)) << "playing";
    // Back at level zero the tick only stops the voice; it must not go on to set a pitch or volume
    // on it.
    SetSpeedKmh(0.0f);
    calls = UnitTick();
    EXPECT_TRUE(Has(calls, pf::kStop, kSpeedVoice));
    EXPECT_FALSE(Has(calls, pf::kVolume, kSpeedVoice));
    SetSpeedKmh(30.0f);
    EXPECT_TRUE(Has(UnitTick(), pf::kStart, kSpeedVoice)) << "started again";
}

TEST_P(Effects, TheSpeedLoopsLevelStopsGrowingAtItsCap) {
    if (!Plausible()) GTEST_SKIP() << "a meaning check (the cap at 200 km/h)";
    Build(true);
    std::vector<uint32_t> volumes;
    // Both speeds are beyond the cap at 200 km/h. The level grows with the square of the speed, so
    // without the cap the two volumes would differ widely. The size check below also proves that
    // each tick set the loop's volume exactly once.
    for (float kmh : {250.0f, 400.0f}) {
        SetSpeedKmh(kmh);
        const auto v = Only(UnitTick(), pf::kVolume);
        for (const PlatformCall& c : v)
            if (c.voice == kSpeedVoice) volumes.push_back(c.fbits);
    }
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0], volumes[1]);
}

// The mode, online word and car flags are the inputs; first and second say which of the two loops
// must run.
struct LoopCase {
    std::string name;
    uint32_t mode, online, flags;
    bool first, second;
    uint32_t first_input;  // the CarInput record the first loop reads
};

// Outside mode 8 only the first loop runs and it reads the first input record. In mode 8 the
// online word decides which flag bit means which loop: at 0, bit 0x80 runs the first loop from the
// record at 0x20 and bit 0x01 runs the second; at 1, bit 0x01 runs the first from the first record
// and bit 0x80 the second.
TEST_P(Effects, TheInputLoopsServeThePlayersByModeOnlineWordAndFlags) {
    const uint32_t second_input = units::input_loop::kSecondInput;
    const LoopCase cases[] = {
        {"OtherModeSecondPlayerReadsEntryZero", 2, 0, 0x01, true, false, kInputs},
        {"OtherModeFirstPlayer", 2, 1, 0x80, true, false, kInputs},
        {"ModeEightOnlineZeroBit80", 8, 0, 0x80, true, false, kInputs + 0x20},
        {"ModeEightOnlineZeroBit01", 8, 0, 0x01, false, true, 0},
        {"ModeEightOnlineOneBit01", 8, 1, 0x01, true, false, kInputs},
        {"ModeEightOnlineOneBit80", 8, 1, 0x80, false, true, 0},
        {"ModeEightBothBitsServeBoth", 8, 0, 0x81, true, true, kInputs + 0x20},
    };
    for (const LoopCase& c : cases) {
        next_creation_ = 0;
        Build(true);
        SetWord(kCar + car::kFlags, c.flags);
        SetWord(kRaceData + car_sounds::place::kRaceMode, c.mode);
        SetWord(units::input_loop::kOnlineWord, c.online);
        SetWord(kCarEntry + 1796, 0x1203);  // wave 11 + 3
        for (uint32_t in : {kInputs, kInputs + 0x20, second_input}) SetWord(in, 0);
        // Only the records the loops should read hold the bit.
        if (c.first) SetWord(c.first_input, 0x20000);
        if (c.second) SetWord(second_input, 0x20000);
        const auto waves = TickWaves();
        const uint32_t u = kRecord + rec::kInputLoop;
        EXPECT_EQ(Word(u + 56), c.first ? 1u : 0u) << c.name;
        EXPECT_EQ(Word(u + 60), c.second ? 1u : 0u) << c.name;
        // Round brackets build a count of equal elements, here none, one or two copies of wave 14;
        // with braces it would be a list of two numbers.
        EXPECT_EQ(waves, std::vector<uint32_t>((c.first ? 1 : 0) + (c.second ? 1 : 0), 14)) << c.name;
        // A bit in a record the loop does not read starts nothing.
        next_creation_ = 0;
        Build(true);
        SetWord(kCar + car::kFlags, c.flags);
        SetWord(kRaceData + car_sounds::place::kRaceMode, c.mode);
        SetWord(units::input_loop::kOnlineWord, c.online);
        // The reverse of the first half: every record holds the bit except those the loops read. A
        // loop that read the wrong record would pass unnoticed if only the positive case were
        // tried.
        for (uint32_t in : {kInputs, kInputs + 0x20, second_input}) SetWord(in, 0x20000);
        if (c.first) SetWord(c.first_input, 0);
        if (c.second) SetWord(second_input, 0);
        EXPECT_TRUE(TickWaves().empty()) << c.name << ": the other records";
    }
}

TEST_P(Effects, AnInputLoopHeldReleasedAndPressedAgain) {
    Build(true);
    const uint32_t u = kRecord + rec::kInputLoop;
    SetWord(kInputs, 0x20000);
    EXPECT_EQ(TickWaves().size(), 1u);
    // The word at 48 is the first loop's slot and the one at 56 tells whether the loop is on, so
    // the release can be checked on both the voice and the word.
    const uint32_t voice = Voice(u, Word(u + 48));
    for (int t = 0; t < 5; ++t) {
        const auto calls = UnitTick();
        EXPECT_TRUE(Waves(calls).empty());
        EXPECT_TRUE(Has(calls, pf::kPitch, voice)) << "its pitch follows every tick";
    }
    SetWord(kInputs, 0);
    EXPECT_TRUE(Has(UnitTick(), pf::kStop, voice));
    EXPECT_EQ(Word(u + 56), 0u);
    SetWord(kInputs, 0x20000);
    EXPECT_EQ(TickWaves().size(), 1u) << "a new voice";
}

// A loop whose voice no longer plays (a pause stopped it) ends when the bit
// is released, and starts again when it is pressed.
TEST_P(Effects, AnInputLoopWhoseVoiceWasStoppedEndsOnRelease) {
    Build(true);
    const uint32_t u = kRecord + rec::kInputLoop;
    SetWord(kInputs, 0x20000);
    Tick();
    PPCContext ctx = test_support::CallerContext(kRecord);
    sub_8210E2B8(ctx, image_.base());  // CarSound::Pause
    SetWord(kInputs, 0);
    Tick();
    // The word must clear although the voice had already stopped; left at 1, it would make the
    // next press look like a held button and start nothing.
    EXPECT_EQ(Word(u + 56), 0u);
    SetWord(kInputs, 0x20000);
    EXPECT_EQ(TickWaves().size(), 1u);
}

// ---- The wheel contact (the local car) and the fly-by.

TEST_P(Effects, AWheelContactFiresOncePerContactAboveTheSpeed) {
    if (!Plausible()) GTEST_SKIP() << "a meaning check (10 km/h)";
    Build(true);
    // The halfword at 82 in the third of the car's 96-byte wheel entries, whose bit 0 is the
    // contact.
    const uint32_t half = kCar + 5328 + 96 * 2 + 82;
    SetSpeedKmh(5.0f);
    SetHalf(half, 0x0001);
    EXPECT_TRUE(TickWaves().empty()) << "too slow";
    // A contact that is too slow isn't marked as used, so the same contact still fires once the
    // speed passes 10 km/h.
    EXPECT_EQ(Word(kRecord + rec::kWheelContact + 48), 0u);
    SetSpeedKmh(50.0f);
    EXPECT_EQ(TickWaves(), std::vector<uint32_t>{5});
    EXPECT_TRUE(TickWaves().empty()) << "the same contact";
    // Besides showing that 0x0100 is no contact, this tick counts as a break in the contact, which
    // lets the next 0x0001 fire again.
    SetHalf(half, 0x0100);
    EXPECT_TRUE(TickWaves().empty()) << "the other byte's bit is no contact";
    SetHalf(half, 0x0001);
    EXPECT_EQ(TickWaves(), std::vector<uint32_t>{5});
}

TEST_P(Effects, TheFlyByPlaysEveryTickOfItsWordForALocalCarOnly) {
    for (const bool local : {true, false}) {
        Build(local);
        SetWord(kRecord + rec::kFlyByFlag, 1);
        // The word is written once and the wave comes on both ticks, so the unit plays from the
        // word's value and not from a change in it.
        for (int t = 0; t < 2; ++t)
            EXPECT_EQ(TickWaves(), local ? std::vector<uint32_t>{15} : std::vector<uint32_t>{}) << local;
    }
}

// ---- Refused and missing voices.

TEST_P(Effects, PoolsFullOfStoppedVoicesPlayNothingAndKeepTheirWords) {
    Build(true);
    for (const uint32_t unit : {rec::kImpact, rec::kTurboValve, rec::kBackfire, rec::kBoost, rec::kTurboSpool,
                                rec::kInputLoop, rec::kWheelContact, rec::kFlyBy})
        FillWithStoppedVoices(kRecord + unit);
    SetContact(0xFFFFFFu, 1e6f);
    SetWord(kCar + car::kImpactFlags, car::kHit);
    SetByte(kCar + car::kBlowOffFlag, 1);
    SetByte(kCar + car::kBackfireFlag, 1);
    SetByte(kCar + car::kBoostFlag, 1);
    // Above one whatever that constant's sign, so the spool asks for a voice on the first tick and
    // meets the full pool.
    SetFloat(kCar + car::kBoostValue, std::abs(K(w::kOne)) * 4 + 4);
    SetWord(kInputs, 0x20000);
    SetWord(kRecord + rec::kFlyByFlag, 1);
    for (int t = 0; t < 6; ++t) {
        const auto calls = UnitTick();
        for (const PlatformCall& c : calls)
            if (c.voice != kSpeedVoice) {
                // A refused start must issue neither a start nor a volume on any pooled voice. The
                // speed loop is left out because its voice is its own and may play normally here.
                EXPECT_TRUE(c.fn != pf::kStart && c.fn != pf::kVolume) << t << Describe({c});
            }
        NoCallOnVoiceZero(calls);
        SetWord(kCar + car::kImpactFlags, 0);
    }
    EXPECT_EQ(Word(kRecord + rec::kBoost + 48), 1u) << "the refused loop's state as the title keeps it";
    // The state is 1 while the slot says there is no voice, so later ticks have to check the slot
    // before making a call. The input loop ends up in the same condition.
    EXPECT_EQ(Word(kRecord + rec::kBoost + 52), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kRecord + rec::kInputLoop + 48), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kRecord + rec::kInputLoop + 56), 1u);
    EXPECT_EQ(Word(kRecord + rec::kTurboValve + 52), 0xFFFFFFFFu);
}

TEST_P(Effects, CreationsThatLeaveNoVoiceGetNoCall) {
    failing_.clear();
    for (uint32_t i = 10; i < 64; ++i) failing_.insert(i);  // the speed loop's and every played one
    Build(true);
    // Confirms that the failing creation numbers really cover the speed loop's voice; if Build
    // created its voices in another order, the test would otherwise pass without trying that case.
    ASSERT_EQ(Word(kRecord + rec::kSpeedLoop + 4), 0u);
    SetSpeedKmh(80.0f);
    SetContact(0xFFFFFFu, 1e6f);
    SetWord(kCar + car::kImpactFlags, car::kHit | car::kLanding);
    SetByte(kCar + car::kBlowOffFlag, 1);
    SetByte(kCar + car::kBackfireFlag, 1);
    SetByte(kCar + car::kBoostFlag, 1);
    SetFloat(kCar + car::kBoostValue, std::abs(K(w::kOne)) * 4 + 4);
    SetWord(kInputs, 0x20000);
    for (int t = 0; t < 6; ++t) NoCallOnVoiceZero(UnitTick());
}

TEST_P(Effects, TheSameSequenceTwiceGivesTheSameCallsAndWords) {
    const auto run = [this] {
        // Both the creation count and the voices' states are put back, or the second run would get
        // other voices or meet finished marks left by the first.
        next_creation_ = 0;
        states_.clear();
        Build(true);
        std::vector<PlatformCall> all;
        for (int t = 0; t < 120; ++t) {
            // The periods 7, 11, 5, 13, 40, 50 and 25 drift against one another, so the units meet
            // in many combinations over the 120 ticks while each tick still depends only on t.
            SetWord(kCar + car::kImpactFlags, (t % 7 == 0 ? 1u : 0u) | (t % 11 == 0 ? 4u : 0u) | (t % 5 == 0 ? 2u : 0u));
            SetContact(t % 2 ? 0xFFu : 0xFF000000u, static_cast<float>(t % 13));
            SetSpeedKmh(static_cast<float>(t * 3 % 200));
            SetByte(kCar + car::kBoostFlag, t % 40 < 20);
            SetByte(kCar + car::kBlowOffFlag, t % 50 == 3);
            SetByte(kCar + car::kTurboEvent, t % 3 == 0);
            SetFloat(kCar + car::kBoostValue, static_cast<float>(t % 30) * 0.2f);
            SetWord(kInputs, t % 25 < 12 ? 0x20000u : 0u);
            const auto calls = Tick();
            all.insert(all.end(), calls.begin(), calls.end());
            if (t % 9 == 0)
                for (auto& [voice, state] : states_) state |= voice_pools::state::kFinished;
        }
        std::vector<uint8_t> bytes;
        // Comparing the whole record byte by byte also catches state that differs without having
        // led to a different call yet.
        for (uint32_t k = 0; k < cs::kRecordSize; ++k) bytes.push_back(Byte(kRecord + k));
        return std::make_pair(all, bytes);
    };
    EXPECT_EQ(run(), run());
}

INSTANTIATE_TEST_SUITE_P(BothSets, Effects, BothSets(), SetName);

}  // namespace
}  // namespace car_sounds_two_test
