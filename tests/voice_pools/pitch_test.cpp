// The pitch rules on both title-word sets, against host models written from
// the rules with the processor's single-precision steps: SetPitch for a ratio
// equal to the zero word, below the floor, above it, NaN, with both floor
// choices; SetPitchScaled with rate scales and offsets; and neither touching
// a slot that holds no voice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pool_fixture.h"
#include "qel_pch.h"
#include "support/processor_floats.h"

namespace voice_pools_test {
namespace {

namespace pf = test_support::processor_floats;
namespace w = vp::words;

class PitchTest : public PoolTest {
protected:
    PitchTest() {
        SetWord(kPool + vp::pool::Slot(2), kVoice);
    }
    static constexpr uint32_t kVoice = kVoices + 0x2200;

    float Floor(uint32_t choice) const { return choice == 0 ? K(w::kFloor) : K(w::kOtherFloor); }

    // SetPitch's rule.
    float Pitch(float r, uint32_t choice) const {
        if (r == K(w::kZero)) return Floor(choice);
        const float p = pf::Mul(pf::Sub(r, K(w::kRatioBase)), K(w::kRatioScale));
        return Floor(choice) > p ? Floor(choice) : p;
    }
    // SetPitchScaled's rule.
    float ScaledPitch(float r, uint32_t choice, int32_t s, float offset) const {
        const float t = pf::Mul(K(w::kRateScale), static_cast<float>(s));
        float p;
        if (r == K(w::kZero)) {
            p = Floor(choice);
        } else {
            p = pf::Mul(pf::Mul(pf::Sub(r, K(w::kRatioBase)), t), K(w::kRatioScale));
            const float lo = choice == 0 ? pf::Mul(t, K(w::kFloor)) : K(w::kOtherFloor);
            if (lo > p) p = lo;
        }
        return pf::Sub(pf::Add(p, offset), K(w::kPitchBias));
    }

    // The pitch the voice of `slot` was handed, or none.
    std::vector<uint32_t> Handed(PPCFunc* function, uint32_t slot, uint32_t choice, float r, int32_t s = 0,
                                 float offset = 0) {
        calls_.clear();
        PPCContext ctx = Context();
        ctx.r3 = kPool;
        ctx.r4 = slot;
        if (function == sub_8210D158) {
            ctx.r5 = 0x5555u;  // not read
            ctx.r7 = choice;
        } else {
            ctx.r5 = choice;
            ctx.r6 = static_cast<uint32_t>(s);
            ctx.r7 = 0x7777u;  // not read
            ctx.f2 = 123.0;    // not read
            ctx.f3 = offset;
        }
        ctx.f1 = r;
        Run(function, ctx);
        std::vector<uint32_t> bits;
        for (const PlatformCall& c : calls_) {
            EXPECT_EQ(c.fn, vp::fn::kPitch);
            EXPECT_EQ(c.voice, kVoice);
            bits.push_back(c.fbits);
        }
        return bits;
    }
};

// The ratios of the table: the zero word (and its other sign), a ratio whose
// pitch lies below either floor, one above, and a NaN.
std::vector<float> Ratios(float zero, float base) {
    return {zero, -zero, base - 1000.0f, base + 3.0f, base, std::numeric_limits<float>::quiet_NaN(),
            std::bit_cast<float>(0x7FA00001u)};
}

TEST_P(PitchTest, SetPitchTakesTheFloorForTheZeroWordAndRaisesToIt) {
    for (uint32_t choice : {0u, 1u, 0x80000000u}) {
        for (float r : Ratios(K(w::kZero), K(w::kRatioBase))) {
            SCOPED_TRACE(testing::Message() << "choice " << choice << " ratio " << r);
            const std::vector<uint32_t> bits = Handed(sub_8210D158, 2, choice, r);
            ASSERT_EQ(bits.size(), 1u);
            EXPECT_EQ(bits[0], Bits(Pitch(r, choice != 0)));
        }
    }
    // The plausible set's meaning: ratio 2 is pitch 12; ratio 1 is pitch 0,
    // above choice 0's floor (-1) and below another's (0.1).
    if (Set() == ConstantSet::kPlausible) {
        EXPECT_EQ(Handed(sub_8210D158, 2, 0, 2.0f), std::vector<uint32_t>{Bits(12.0f)});
        EXPECT_EQ(Handed(sub_8210D158, 2, 0, 1.0f), std::vector<uint32_t>{Bits(0.0f)});
        EXPECT_EQ(Handed(sub_8210D158, 2, 1, 1.0f), std::vector<uint32_t>{Bits(K(w::kOtherFloor))});
    }
}

TEST_P(PitchTest, SetPitchScaledScalesByTheRateAndAddsTheOffset) {
    for (uint32_t choice : {0u, 1u}) {
        for (int32_t s : {1600, 1, 0, -1600}) {
            for (float offset : {0.0f, 0.25f, -3.5f}) {
                for (float r : Ratios(K(w::kZero), K(w::kRatioBase))) {
                    SCOPED_TRACE(testing::Message() << "choice " << choice << " s " << s << " offset " << offset
                                                    << " ratio " << r);
                    const std::vector<uint32_t> bits = Handed(sub_8210D080, 2, choice, r, s, offset);
                    ASSERT_EQ(bits.size(), 1u);
                    EXPECT_EQ(bits[0], Bits(ScaledPitch(r, choice, s, offset)));
                }
            }
        }
    }
}

TEST_P(PitchTest, NeitherTouchesASlotThatHoldsNoVoice) {
    for (uint32_t slot : {0xFFFFFFFFu, 0u, 3u, 4u, 5u}) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(Handed(sub_8210D158, slot, 0, 2.0f).empty());
        EXPECT_TRUE(Handed(sub_8210D080, slot, 0, 2.0f, 1600, 0.5f).empty());
    }
}

// Play sets the pitch with floor choice 0: a ratio of the zero word gives
// the float at 0x82001BE0, and a ratio far below gives it too.
TEST_P(PitchTest, PlaySetsThePitchWithTheFirstFloor) {
    wb::Bank bank;
    bank.waves = {wb::Wave{}};
    UseBank(bank);
    NewPool();
    for (float ratio : {K(w::kZero), K(w::kRatioBase) - 1000.0f, K(w::kRatioBase) + 2.0f}) {
        SCOPED_TRACE(ratio);
        calls_.clear();
        const int32_t slot = Play(kPool, kView, 0, 0, 0.75f, ratio);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(calls_.size(), 5u) << Describe(calls_);
        EXPECT_EQ(calls_[3].fn, vp::fn::kVolume);
        EXPECT_EQ(calls_[3].fbits, Bits(0.75f));
        EXPECT_EQ(calls_[4].fn, vp::fn::kPitch);
        EXPECT_EQ(calls_[4].fbits, Bits(Pitch(ratio, 0)));
        Walk(sub_8210D320, kPool);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, PitchTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace voice_pools_test
