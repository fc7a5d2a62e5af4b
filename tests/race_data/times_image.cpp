#include "times_image.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "support/title_constants.h"

namespace times_test {

int32_t Ms(uint32_t time) {
    const uint32_t minutes = time >> 16 & 0x7FFFu, seconds = time >> 10 & 0x3Fu, ms = time & 0x3FFu;
    const uint32_t value = (minutes * 60u + seconds) * 1000u + ms;
    return static_cast<int32_t>(time >> 31 ? 0u - value : value);
}

// 1. sign, a = |m| (2^31 for -2^31); 2. the minutes field; 3. the seconds and
// milliseconds of what the field leaves; 4. packed, the seconds' low six bits.
uint32_t PackedFromMs(uint32_t m) {
    const uint32_t sign = m >> 31;
    const uint32_t a = sign ? 0u - m : m;
    const uint32_t minutes = a / 60000u & 0x7FFFu;
    const uint32_t rest = a - minutes * 60000u;
    const uint32_t seconds = rest / 1000u;
    const uint32_t ms = rest - seconds * 1000u;
    return sign << 31 | minutes << 16 | (seconds & 63u) << 10 | ms;
}

// 1. sign, a = |t|; 2. the minutes field and what it leaves; 3. the seconds,
// the ticks left beside the seconds field, their milliseconds truncated (the
// product wrapping in 32 bits); 4. packed, each field taking its own bits.
uint32_t PackedFromTicks(uint32_t t) {
    const uint32_t sign = t >> 31;
    const uint32_t a = sign ? 0u - t : t;
    const uint32_t minutes = a / 1800u & 0x7FFFu;
    const uint32_t rest = a - minutes * 1800u;
    const uint32_t seconds = rest / 30u;
    const uint32_t ticks = rest - (seconds & 63u) * 30u;
    const uint32_t ms = ticks * 1000u / 30u;
    // Masking the milliseconds to their field's 10 bits is the packing chosen for FromTicks.
    return sign << 31 | minutes << 16 | (seconds & 63u) << 10 | (ms & 0x3FFu);
}

uint32_t Clamped(uint32_t time, uint32_t lowest, uint32_t highest) {
    if (Ms(time) < Ms(lowest)) return lowest;
    if (Ms(time) > Ms(highest)) return highest;
    return time;
}

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

TimesImage::TimesImage(ConstantSet s)
    : image(test_support::race::MakeRaceImage({.constants = s})), set(s) {}

uint32_t TimesImage::Lowest() const { return image.Read<uint32_t>(race_data::kLowestTime); }
uint32_t TimesImage::Highest() const { return image.Read<uint32_t>(race_data::kHighestTime); }

PPCContext TimesImage::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5, double f1) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kHighGarbage | r3;
    ctx.r4 = kHighGarbage | r4;
    ctx.r5 = kHighGarbage | r5;
    ctx.f1 = f1;
    for (unsigned r = 14; r <= 31; ++r) ctx.gpr(r) = 0x1400000000000000ull + r;
    for (unsigned f = 14; f <= 31; ++f) ctx.fpr(f) = 1000.0 + f;
    PPCContext before = ctx;  // gpr() and fpr() are the context's only register views
    function(ctx, image.base());
    EXPECT_EQ(ctx.r1, before.r1) << "the stack pointer comes back";
    for (unsigned r = 14; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), before.gpr(r)) << "r" << r << " is kept";
    for (unsigned f = 14; f <= 31; ++f)
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.fpr(f)), std::bit_cast<uint64_t>(before.fpr(f))) << "f" << f << " is kept";
    return ctx;
}

uint32_t TimesImage::Word(PPCFunc* function, uint32_t r3, uint32_t r4) const {
    return static_cast<uint32_t>(Run(function, r3, r4).r3);
}

uint32_t TimesImage::OnTimes(PPCFunc* function, uint32_t a, uint32_t b) const {
    image.Write<uint32_t>(kTimeA, a);
    image.Write<uint32_t>(kTimeB, b);
    return Word(function, kTimeA, kTimeB);
}

void TimesImage::FillRecordWithGarbage(uint32_t record) const {
    for (uint32_t k = 0; k < race_data::entry76::kSize; k += 4)
        image.Write<uint32_t>(record + k, 0xA5000000u ^ (record << 8) ^ k);
}

}  // namespace times_test
