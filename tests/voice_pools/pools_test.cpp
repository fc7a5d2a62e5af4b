// A table of pool sequences (adds, plays, pauses, resumes, voices finishing,
// stop all) run step by step against the host model: after every step the
// result, the platform calls and the pool's words agree. And the
// descriptions a creation is handed, the engine layer's start, and the
// silent stand-in's calls.
#include <gtest/gtest.h>

#include "pool_fixture.h"
#include "qel_pch.h"

namespace voice_pools_test {
namespace {

// kState and kFailCreation only set up what later steps meet; the others run both the translated
// code and the model.
enum class Op { kAdd, kPlay, kPause, kResume, kStopAll, kUpdate, kState, kFailCreation };

struct Step {
    Op op;
    uint32_t wave = 0;   // kAdd, kPlay: the wave; kState: the slot
    bool loop = false;
    uint8_t state = 0;   // kState: the slot's voice's state byte
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

Step Add(uint32_t wave, bool loop = false) { return {Op::kAdd, wave, loop}; }
Step Play(uint32_t wave, bool loop = false) { return {Op::kPlay, wave, loop}; }
Step State(uint32_t slot, uint8_t state) { return {Op::kState, slot, false, state}; }
const Step kPause{Op::kPause}, kResume{Op::kResume}, kStopAll{Op::kStopAll}, kUpdate{Op::kUpdate};
const Step kFailNext{Op::kFailCreation};
constexpr uint8_t kStarted = 1, kFinished = 4, kBoth = 5;

// Each sequence starts with an empty pool and creation number 0. Slots refill lowest first: in the
// reaping sequence the first update frees slots 1 and 3 and gives slot 2 the outputs, then Add(2)
// and Add(0) land in 1 and 3 with voices 0x48000400 and 0x48000500, while the count reaches 6
// because a reap does not lower it.
const Sequence kSequences[] = {
    {"FourAddedAFifthRefused", {Add(0), Add(1, true), Add(2), Add(3, true), Add(0)}},
    {"PlayedLoopingAndOnce", {Play(1, true), Play(0), Play(3, true)}},
    {"PauseStopsTwoStartedLeavesTwoStoppedResumeStartsTheTwo",
     {Add(0), Add(1), Add(2), Add(3), State(0, kStarted), State(2, kStarted), kPause, kResume, kResume}},
    {"PauseTwiceClearsTheMarksSoResumeStartsNothing",
     {Play(0, true), Play(1, true), State(0, kStarted), State(1, kStarted), kPause, State(0, 0), State(1, 0), kPause,
      kResume}},
    {"FinishedReapedStartedGivenOutputsNeitherLeftAlone",
     {Add(0), Add(1), Add(2), Add(3), State(1, kFinished), State(2, kStarted), State(3, kBoth), kUpdate,
      Add(2), Add(0), kUpdate}},
    {"AOneShotFinishesAndItsSlotIsFreeAgain",
     {Play(0), Play(1), Play(2), Play(3), Add(0), State(2, kFinished), kUpdate, Add(1, true)}},
    {"StopAllReleasesEveryVoiceAndClearsTheCount",
     {Play(0, true), Add(1), Play(2), kPause, kStopAll, kUpdate, Add(3), kStopAll, kStopAll}},
    {"AFailedCreationTakesNoSlotAndCountsNothing",
     {Add(0), kFailNext, Add(1), Add(2), kFailNext, Play(3, true), Play(3, true), kUpdate}},
};

class PoolSequenceTest : public PoolTest {};

// Frames are 4, 1, 2 and 2 bytes wide, so mixing up frames and bytes shows in waves 0 and 3: in
// wave 3, start 3 and length 7 must become 6 and 14.
wb::Bank FourWaves() {
    wb::Bank bank;
    bank.waves = {wb::Wave{.channels = 2, .sixteen_bit = true, .rate = 44100, .frames = 100, .loop_start = 10, .loop_length = 50},
                  wb::Wave{.channels = 1, .sixteen_bit = false, .rate = 22050, .frames = 64, .loop_start = 0, .loop_length = 64},
                  wb::Wave{.channels = 1, .sixteen_bit = true, .rate = 11025, .frames = 30},
                  wb::Wave{.channels = 2, .sixteen_bit = false, .rate = 48000, .frames = 40, .loop_start = 3, .loop_length = 7}};
    return bank;
}

// Runs the steps on the guest pool and on the model, which begin a sequence equal and are compared
// after each step, so the first trace that fails names the step where they parted.
TEST_P(PoolSequenceTest, EveryStepAgreesWithTheModel) {
    const wb::Bank bank = FourWaves();
    const float volume = 0.625f, ratio = 1.5f;
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        NewPool();
        calls_.clear();
        // Voice addresses repeat from one sequence to the next because the numbering restarts, so
        // an old state byte would apply to a new voice.
        states_.clear();
        failing_.clear();
        next_creation_ = 0;
        const wb::Written w = UseBank(bank);
        PoolModel model;
        // The pitch Play sets: SetPitch with floor choice 0 (its own table
        // checks the rule); here the ratio is one the floor does not reach.
        namespace pf = test_support::processor_floats;
        // On the plausible set the ratio 1.5 gives pitch 6: (1.5 - 1) times 12. The processor's
        // single-precision steps matter because the bits are compared, not a rounded value.
        float pitch = pf::Mul(pf::Sub(ratio, K(vp::words::kRatioBase)), K(vp::words::kRatioScale));
        if (K(vp::words::kFloor) > pitch) pitch = K(vp::words::kFloor);
        // Eight different bytes, so swapped or repeated halves show: the two logged words must be
        // 0x11223344 and 0x55667788.
        const uint64_t output_set = 0x1122334455667788ull;
        int index = 0;
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(testing::Message() << "step " << index++);
            // Both lists restart at each step, while the pool's words carry over, so the
            // comparison below covers this step's calls alone.
            calls_.clear();
            model.calls.clear();
            switch (step.op) {
            case Op::kAdd:
                EXPECT_EQ(AddWave(kPool, kView, step.wave, step.loop), model.AddWave(Facts(w, bank, step.wave, step.loop), step.loop));
                break;
            case Op::kPlay:
                EXPECT_EQ(Play(kPool, kView, step.wave, step.loop, volume, ratio),
                          model.Play(Facts(w, bank, step.wave, step.loop), step.loop, volume, Bits(pitch)));
                break;
            case Op::kPause:
                Walk(sub_8210D240, kPool);
                model.Pause(states_);
                break;
            case Op::kResume:
                Walk(sub_8210D2C0, kPool);
                model.Resume();
                break;
            case Op::kStopAll:
                Walk(sub_8210D320, kPool);
                model.StopAll();
                break;
            case Op::kUpdate:
                Update(kPool, output_set);
                model.Update(states_, output_set);
                break;
            case Op::kState:
                // An empty slot would file the state under voice 0, and the step would test
                // nothing.
                ASSERT_NE(model.words.slots[step.wave], 0u);
                states_[model.words.slots[step.wave]] = step.state;
                break;
            case Op::kFailCreation:
                // Picks the number the next creation will take. A creation uses up its number, so
                // just that one fails; the two counters agree here as long as the earlier steps
                // matched.
                failing_.insert(next_creation_);
                model.failing.insert(model.next_creation);
                break;
            }
            EXPECT_EQ(calls_, model.calls) << "translated " << Describe(calls_) << "\nmodel " << Describe(model.calls);
            EXPECT_EQ(Words(), model.words);
        }
    }
}

TEST_P(PoolSequenceTest, ACreationIsHandedTheWavesFormatAndBothOutputsThroughOneMap) {
    const wb::Bank bank = FourWaves();
    UseBank(bank);
    // In an empty pool wave n lands in slot n, and its description in descriptions_[n]; the odd
    // waves are added looping.
    for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(AddWave(kPool, kView, n, n & 1), static_cast<int32_t>(n));
    ASSERT_EQ(descriptions_.size(), 4u);
    for (uint32_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const Description& d = descriptions_[n];
        // The lead bytes are not set below, so the comparison also demands six zeros there.
        Description expected;
        expected.type = bank.waves[n].sixteen_bit ? 1 : 2;
        expected.channels = bank.waves[n].channels;
        expected.rate = bank.waves[n].rate;
        expected.b57 = 2;
        expected.b58 = 6;
        expected.b59 = 1;
        expected.outputs = 2;
        expected.target0 = 0;
        expected.target1 = kSubmix;
        expected.map_count = 6;
        expected.one_map = true;
        for (uint32_t i = 0; i < 6; ++i) {
            expected.channel[i] = i;
            expected.gain[i] = Bits(K(vp::words::kZero));
        }
        EXPECT_EQ(d, expected);
    }
    // A compact bank: the header's format for each wave; the loop's bytes
    // per frame from the entry's own word (stereo 16-bit: 4).
    wb::Bank compact = FourWaves();
    compact.compact = true;
    compact.compact_format = wb::FormatWord(1, false, 16000);
    // The four slots are taken by now, and a fifth add would be refused. The creation number runs
    // on from 4, which does not matter here because the voice address is not checked.
    NewPool();
    calls_.clear();
    descriptions_.clear();
    const wb::Written w = UseBank(compact);
    EXPECT_EQ(AddWave(kPool, kView, 0, 1), 0);
    ASSERT_EQ(descriptions_.size(), 1u);
    EXPECT_EQ(descriptions_[0].type, 2u);
    EXPECT_EQ(descriptions_[0].channels, 1u);
    EXPECT_EQ(descriptions_[0].rate, 16000u);
    ASSERT_EQ(calls_.size(), 2u);
    // The loop is 10 and 50 frames at 4 bytes, though the voice is created from the header's mono
    // 8-bit format; at that format's 1 byte per frame the last two words would be 10 and 50.
    EXPECT_EQ(calls_[1].words, (std::vector<uint32_t>{w.WaveData(0), w.lengths[0], 0xFFFFFFFFu, 40u, 200u}));
}

TEST_P(PoolSequenceTest, LoopingSixteenBitStereoGivesTheLoopInBytes) {
    wb::Bank bank;
    bank.waves = {wb::Wave{.channels = 2, .sixteen_bit = true, .frames = 1200, .loop_start = 100, .loop_length = 1000}};
    const wb::Written w = UseBank(bank);
    // The loop argument 7 counts as true: it is not passed on as a loop count, which stays
    // 0xFFFFFFFF.
    EXPECT_EQ(AddWave(kPool, kView, 0, 7), 0);
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[1].words, (std::vector<uint32_t>{w.WaveData(0), 4800u, 0xFFFFFFFFu, 400u, 4000u}));
    EXPECT_EQ(calls_[1].arg, 1u) << "queued with flags 1";
}

TEST_P(PoolSequenceTest, AnEngineLayerStartsWithFourLoopingStoppedVoices) {
    constexpr uint32_t kLayer = test_support::kScratch + 0x1000;
    for (uint32_t at = 0; at < 44; at += 4) SetWord(kLayer + at, kPoison);
    NewPool(kLayer + vp::layer::kPool);
    const wb::Bank bank = FourWaves();
    const wb::Written w = UseBank(bank);
    PPCContext ctx = Context();
    ctx.r3 = kLayer;
    ctx.r4 = 0xBADBADu;  // the record index, not read
    ctx.r5 = kView;
    Run(sub_8210D410, ctx);
    EXPECT_EQ(Word(kLayer), kPoison) << "+0 is not the layer's to clear";
    for (uint32_t at = 4; at < 44; at += 4) EXPECT_EQ(Word(kLayer + at), 0u) << at;
    PoolModel model;
    // AddWave and not Play: the expected calls are four pairs of creation and queue, with no
    // start, volume or pitch.
    for (uint32_t n = 0; n < 4; ++n) model.AddWave(Facts(w, bank, n, true), true);
    EXPECT_EQ(calls_, model.calls) << Describe(calls_);
    EXPECT_EQ(Words(kLayer + vp::layer::kPool), model.words);
}

TEST_P(PoolSequenceTest, IsPlayingReadsTheStartedBitOfAVoiceThatIsThere) {
    UseBank(FourWaves());
    EXPECT_EQ(AddWave(kPool, kView, 0, 0), 0);
    const uint32_t voice = Word(kPool + vp::pool::Slot(0));
    struct Case {
        uint32_t slot;
        uint8_t state;
        uint32_t playing;
        bool asks;
    };
    // State 5 counts as playing though its finished bit is set, and 0xFE has every bit but the
    // started one. Slot 1 is empty and 0xFFFFFFFF is the -1 of a refused add; both answer 0
    // without a state call, even though state 1 is set for the voice in slot 0.
    for (const Case& c : {Case{0, 1, 1, true}, Case{0, 5, 1, true}, Case{0, 4, 0, true}, Case{0, 0xFE, 0, true},
                          Case{1, 1, 0, false}, Case{0xFFFFFFFFu, 1, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << int(c.state));
        states_[voice] = c.state;
        calls_.clear();
        PPCContext ctx = Context();
        ctx.r3 = kPool;
        ctx.r4 = c.slot;
        EXPECT_EQ(Run(sub_8210D1D8, ctx), c.playing);
        EXPECT_EQ(calls_.size(), c.asks ? 1u : 0u);
    }
}

// With no fake bound, the platform's calls are the silent stand-in's: no
// voice is ever made, so a pool stays empty and plays nothing.
class SilentPoolTest : public PoolTest {
protected:
    // Leaves the voice calls unbound; title words, region sizes and the new pool are still set up
    // by PoolTest.
    SilentPoolTest() : PoolTest(false) {}
};

TEST_P(SilentPoolTest, UnderTheSilentStandInNothingIsMadeOrPlayed) {
    UseBank(FourWaves());
    EXPECT_EQ(AddWave(kPool, kView, 0, 1), -1);
    EXPECT_EQ(Play(kPool, kView, 1, 0, 1.0f, 1.0f), -1);
    EXPECT_EQ(Words(), PoolWords{});
    Update(kPool, 0);
    Walk(sub_8210D320, kPool);
    EXPECT_EQ(Words(), PoolWords{});
    // The state stand-in reads "finished": a voice somehow there is reaped.
    SetWord(kPool + vp::pool::Slot(2), kVoices);
    SetWord(kPool + vp::pool::kCount, 1);
    Update(kPool, 0);
    EXPECT_EQ(Word(kPool + vp::pool::Slot(2)), 0u);
    EXPECT_EQ(Word(kPool + vp::pool::kCount), 1u) << "a reap does not count down";
    EXPECT_TRUE(calls_.empty());
}

// Both suites run on both sets; expected values that depend on title words come through K, which
// reads the set in GetParam, so they follow along.
INSTANTIATE_TEST_SUITE_P(Sets, SilentPoolTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);
INSTANTIATE_TEST_SUITE_P(Sets, PoolSequenceTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace voice_pools_test
