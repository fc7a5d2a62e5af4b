// The level meter: its frames measured into the history rows, the fold-down,
// the get operation's result record, against a host model written from the
// meter's rules; the edge list; an inert meter.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects_fixture.h"
#include "qel_pch.h"
#include "support/processor_floats.h"

namespace sound_effects_test {
namespace {

namespace pf = test_support::processor_floats;
namespace lm = sound_effects::level_meter;

// Feeds synthetic 256-sample frames to the level meter and compares its stored levels with a host
// model, mostly bit for bit. Frame writes the samples and sets frame_channels_, then runs the
// process routine, which obtains channel count and sample address through the faked frame call
// bound in the constructor. The levels land in three parallel buffers indexed by row * channels +
// channel, which the get operation later folds into one result record. The model repeats the
// meter's order of operations, since a different rounding would show.
class LevelMeterTest : public EffectsTest {
protected:
    uint32_t MakeMeter(uint32_t channels, uint32_t history) {
        SetWord(kInit + 8, channels);
        SetWord(kInit + 12, history);
        return Create(&sub_825A6460);
    }
    // A frame of `count` channels whose samples are `value(c, n)`.
    template <typename F>
    void Frame(uint32_t meter, uint32_t count, F value) {
        // Eight channels are filled whatever `count` says, each 256 floats or 1024 bytes after the
        // last. A meter that read beyond the announced channels would therefore find real samples,
        // not silence.
        for (uint32_t c = 0; c < 8; ++c)
            for (uint32_t n = 0; n < 256; ++n) SetFloat(kSamples + 1024 * c + 4 * n, value(c, n));
        // Must be set before the run, because the faked frame call reads it while the meter is
        // processing.
        frame_channels_ = count;
        EXPECT_EQ(Run(&sub_825A6210, meter, kFrame, 0x4444u), 0u);
    }
    float Entry(uint32_t meter, uint32_t buffer, uint32_t index) const { return Float(Word(meter + buffer) + 4 * index); }
    // Each channel has its own frequency and offset, so mixed-up channels give different levels. n
    // + 1 keeps the sine's argument off zero at the first sample.
    static float Sample(uint32_t c, uint32_t n) {
        return 0.9f * std::sin(0.05f * static_cast<float>(n + 1) * static_cast<float>(c + 1)) - 0.1f * static_cast<float>(c);
    }
    uint32_t frame_channels_ = 2;

    LevelMeterTest() {
        fakes_.BindBody(se::fn::kFrame, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t out = static_cast<uint32_t>(ctx.r4);
            // The channel count sits in the second byte, so 6 gives 0x55065555. The 0x55 bytes
            // around it are filler that would spoil the count if the meter read more than that
            // byte.
            PPC_STORE_U32(out + 0, 0x55000000u | (frame_channels_ << 16) | 0x5555u);
            PPC_STORE_U32(out + 4, 0);
            PPC_STORE_U32(out + 8, kSamples);
            ctx.r3 = 0;
        });
    }
};

// One channel's levels, from the meter's rules.
struct Levels {
    // `over` grows by the threshold itself for each sample above it, not by the sample or its
    // excess. Ten such samples add t ten times, rounding after each addition.
    float peak, over, rms;
};
Levels Model(const std::vector<float>& x, float zero, float t, float k) {
    Levels l{zero, zero, zero};
    float sum = zero;
    for (float v : x) {
        const float a = std::fabs(v);
        if (l.peak <= a) l.peak = a;
        // The square is added with one rounding. Separate steps could change the last bits of the
        // sum and so of the root.
        sum = std::fmaf(v, v, sum);
        if (a > t) l.over = pf::Add(l.over, t);
    }
    l.rms = std::sqrt(pf::Mul(sum, k));
    return l;
}

TEST_P(LevelMeterTest, AFrameFillsTheRowOfEachChannel) {
    const uint32_t meter = MakeMeter(6, 4);
    const float zero = K(0x82000A34u), t = K(se::words::kLevelThreshold), k = K(se::words::kLevelScale);
    for (uint32_t f = 0; f < 5; ++f) {
        // The factor f + 1 makes each frame's levels its own, so a frame written to the wrong row
        // is noticed.
        Frame(meter, 2, [f](uint32_t c, uint32_t n) { return Sample(c, n) * static_cast<float>(f + 1) * 0.3f; });
        const uint32_t row = f % 4;
        for (uint32_t c = 0; c < 6; ++c) {
            std::vector<float> x;
            for (uint32_t n = 0; n < 256; ++n) x.push_back(Sample(c, n) * static_cast<float>(f + 1) * 0.3f);
            // The meter has 6 channels but the frames only 2, so channels 2 to 5 must be written
            // as zero levels. Frame 1, channel 2 is entry 1 * 6 + 2 = 8.
            const Levels want = c < 2 ? Model(x, zero, t, k) : Levels{zero, zero, zero};
            const uint32_t index = row * 6 + c;
            EXPECT_EQ(std::bit_cast<uint32_t>(Entry(meter, lm::kPeak, index)), std::bit_cast<uint32_t>(want.peak)) << f << "/" << c;
            EXPECT_EQ(std::bit_cast<uint32_t>(Entry(meter, lm::kOver, index)), std::bit_cast<uint32_t>(want.over)) << f << "/" << c;
            EXPECT_EQ(std::bit_cast<uint32_t>(Entry(meter, lm::kRms, index)), std::bit_cast<uint32_t>(want.rms)) << f << "/" << c;
        }
        EXPECT_EQ(Word(meter + lm::kFrames), f + 1);
    }
    // The fifth frame overwrote row 0; rows 1 to 3 keep frames 2 to 4.
    EXPECT_EQ(Word(meter + lm::kFilled), 0u) << "filled at frames == channels (6), not yet";
    Frame(meter, 2, [](uint32_t c, uint32_t n) { return Sample(c, n); });
    EXPECT_EQ(Word(meter + lm::kFilled), 1u);
}

TEST_P(LevelMeterTest, EightChannelsOfSixFoldDownIntoRowZero) {
    const uint32_t meter = MakeMeter(8, 2);
    Frame(meter, 6, [](uint32_t c, uint32_t n) { return Sample(c, n); });
    // At half the level of the first frame, this one shows that the fold-down replaces the earlier
    // values: the expectations below are built from this frame alone.
    Frame(meter, 6, [](uint32_t c, uint32_t n) { return Sample(c, n) * 0.5f; });  // row 1 now
    const float zero = K(0x82000A34u), t = K(se::words::kLevelThreshold);
    const float kc = K(se::words::kCentreWeight), ks = K(se::words::kSurroundWeight);
    Levels left{zero, zero, zero}, right{zero, zero, zero};
    for (uint32_t n = 0; n < 256; ++n) {
        auto s = [n](uint32_t c) { return Sample(c, n) * 0.5f; };
        const float m = pf::Mul(s(2), kc);
        // Left is channel 0 plus weighted channel 4, right is channel 1 plus weighted channel 5,
        // and both then add the weighted channel 2. Channel 3 takes no part. The weighted sum is
        // fused and the centre added afterwards, an order the bit comparison depends on.
        const float l = pf::Add(std::fmaf(s(4), ks, s(0)), m), r = pf::Add(std::fmaf(s(5), ks, s(1)), m);
        for (auto [v, lv] : {std::pair{l, &left}, std::pair{r, &right}}) {
            if (lv->peak <= std::fabs(v)) lv->peak = std::fabs(v);
            if (std::fabs(v) > t) lv->over = pf::Add(lv->over, t);
        }
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(Entry(meter, lm::kPeak, 6)), std::bit_cast<uint32_t>(left.peak));
    EXPECT_EQ(std::bit_cast<uint32_t>(Entry(meter, lm::kPeak, 7)), std::bit_cast<uint32_t>(right.peak));
    EXPECT_EQ(std::bit_cast<uint32_t>(Entry(meter, lm::kOver, 6)), std::bit_cast<uint32_t>(left.over));
    EXPECT_EQ(std::bit_cast<uint32_t>(Entry(meter, lm::kOver, 7)), std::bit_cast<uint32_t>(right.over));
    // The fold-down supplies peak and over only; the rms entry stays at zero.
    EXPECT_EQ(std::bit_cast<uint32_t>(Entry(meter, lm::kRms, 6)), std::bit_cast<uint32_t>(zero));
    EXPECT_EQ(std::bit_cast<uint32_t>(Entry(meter, lm::kPeak, 8 + 6)), std::bit_cast<uint32_t>(zero)) << "row 1's own";
}

TEST_P(LevelMeterTest, GetFoldsTheRowsIntoTheResultRecord) {
    const uint32_t meter = MakeMeter(3, 2);
    Frame(meter, 3, [](uint32_t c, uint32_t n) { return Sample(c, n); });
    Frame(meter, 3, [](uint32_t c, uint32_t n) { return Sample(c, n) * 1.7f; });
    const uint32_t out = kBuffer;
    Poison(out, 104);
    SetWord(kParam, out);
    // Index 0x300 has a low byte of 0 and is accepted as index 0.
    EXPECT_EQ(Run(&sub_825A5E28, meter, 0x300, 0, kParam), 0u);
    EXPECT_EQ(LockCalls(), (std::vector<uint32_t>{se::kTakeLock, se::kGiveLock}));
    const float zero = K(0x82000A34u), k = K(se::words::kLevelScale);
    EXPECT_EQ(Word(out + 0), 0u);
    EXPECT_EQ(Word(out + 4), 2u);
    for (uint32_t c = 0; c < 3; ++c) {
        float s = zero, p = zero, r = zero;
        for (uint32_t row = 0; row < 2; ++row) {
            s = pf::Add(s, Entry(meter, lm::kOver, row * 3 + c));
            if (Entry(meter, lm::kPeak, row * 3 + c) >= p) p = Entry(meter, lm::kPeak, row * 3 + c);
            if (Entry(meter, lm::kRms, row * 3 + c) >= r) r = Entry(meter, lm::kRms, row * 3 + c);
        }
        // The sum over two rows is halved in double, rounded to float and only then scaled.
        const float ratio = pf::Mul(static_cast<float>(static_cast<double>(s) / 2.0), k);
        // The record has two leading words and then three lists of eight floats, at 8, 40 and 72,
        // which makes 8 + 3 * 32 = 104 bytes. With three channels, the words from 20 to 39 lie
        // outside the ratios written.
        EXPECT_EQ(Word(out + 8 + 4 * c), std::bit_cast<uint32_t>(ratio)) << c;
        EXPECT_EQ(Word(out + 40 + 4 * c), std::bit_cast<uint32_t>(p)) << c;
        EXPECT_EQ(Word(out + 72 + 4 * c), std::bit_cast<uint32_t>(r)) << c;
    }
    EXPECT_EQ(Word(out + 8 + 12), kPoison) << "channel 3 not written";
    // Index 1: 0x80004005, nothing written, the lock given back (Run checks it).
    Poison(out, 104);
    EXPECT_EQ(Run(&sub_825A5E28, meter, 1, 0, kParam), se::kGenericFailure);
    EXPECT_TRUE(AllWords(out, 104, kPoison));
}

TEST_P(LevelMeterTest, AnInertMeterProcessesNothingAndAnswersEmpty) {
    SetWord(kInit + 8, 2);
    SetWord(kInit + 12, 3);
    // Request 0 is the record and 1 the first buffer, which is still granted. The meter must be
    // inert all the same.
    fail_allocation_ = 2;  // the second buffer
    const uint32_t meter = Create(&sub_825A6460);
    Frame(meter, 2, [](uint32_t c, uint32_t n) { return Sample(c, n); });
    EXPECT_EQ(Word(meter + lm::kFrames), 0u);
    // The frame is not even asked for, so the check for missing buffers comes before that call.
    // Frame itself has already checked that the status was 0.
    EXPECT_TRUE(fakes_.CallsTo(se::fn::kFrame).empty());
    SetWord(kParam, kBuffer);
    Poison(kBuffer, 104);
    EXPECT_EQ(Run(&sub_825A5E28, meter, 0, 0, kParam), 0u);
    EXPECT_EQ(Word(kBuffer + 4), 0u) << "no frames";
    EXPECT_EQ(Run(&sub_825A6210, 0, kFrame), 0u) << "record 0";
}

INSTANTIATE_TEST_SUITE_P(Sets, LevelMeterTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace sound_effects_test
