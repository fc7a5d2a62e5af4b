// The engine stopwatch on a fake performance counter.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace game_data_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

// Drives the guest stopwatch functions on one object in guest memory while a fake counter supplies
// the time from ticks_. A test sets ticks_, calls a function and then checks either the seconds in
// f1 or the raw fields of the object. The object keeps its rate at +16, the frozen time at +24,
// the lap point at +32, the base at +40 and the mark at +48. At 50,000,000 ticks a second, the
// expected times follow from simple differences. The last test runs the platform's real counter
// function instead of the fake.
constexpr uint32_t kWatch = kScratch + 0x100;
constexpr uint32_t kTickCounter = 0x825BA0C8;
// Both values are exact in binary, so the tests can compare them with plain equality, and they
// differ so that a mix-up of the two constants shows.
constexpr float kDisabledFloat = -7.25f;
constexpr double kDisabledDouble = -3.5;

class StopwatchTest : public testing::Test {
protected:
    void SetUp() override {
        image_.Write<float>(0x82001BE0, kDisabledFloat);
        image_.Write<double>(0x8201E290, kDisabledDouble);
        image_.Write<uint64_t>(kWatch + 48, 0x1111);  // the mark, which the constructor keeps
        // The handler reads ticks_ when it is called, so a test moves time just by assigning the
        // member, backwards too.
        fakes_.Bind(kTickCounter, [this](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint64_t>(base, static_cast<uint32_t>(ctx.r3), ticks_);
            ctx.r3 = 1;
        });
        Call(&sub_8258CFA0);
    }
    void Call(PPCFunc* function) {
        // Functions return values in r3, so the object address is loaded again before each call.
        ctx_.r3 = kWatch;
        function(ctx_, image_.base());
    }
    // f1 holds a double even for a function that yields a single; tests of such a function narrow
    // the result before comparing.
    double Seconds(PPCFunc* function) {
        Call(function);
        return ctx_.f1;
    }
    uint64_t At(uint32_t offset) const { return image_.Read<uint64_t>(kWatch + offset); }

    // The image must be declared before the fakes, which are built from it.
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    uint64_t ticks_ = 0;
};

TEST_F(StopwatchTest, ConstructorLeavesItPausedButNotFrozen) {
    EXPECT_EQ(image_.Read<uint32_t>(kWatch), 0x8206C0CCu);
    EXPECT_EQ(image_.Read<uint8_t>(kWatch + 8), 1u);
    EXPECT_EQ(image_.Read<uint8_t>(kWatch + 9), 1u);
    EXPECT_EQ(At(16), 50000000u);
    EXPECT_EQ(At(24), 0u);
    EXPECT_EQ(At(48), 0x1111u);
    ticks_ = 25000000;
    EXPECT_DOUBLE_EQ(Seconds(&sub_8258D290), 0.5);  // reads the live count
}

TEST_F(StopwatchTest, ResumeStartsTheBase) {
    ticks_ = 1000;
    Call(&sub_8258D170);
    EXPECT_EQ(At(40), 1000u);
    EXPECT_EQ(At(32), 1000u);
    // The base is 1000, so the difference is exactly 50,000,000 ticks, or one second.
    ticks_ = 50001000;
    EXPECT_DOUBLE_EQ(Seconds(&sub_8258D318), 1.0);
}

TEST_F(StopwatchTest, PausedSpanDoesNotCount) {
    ticks_ = 0;
    Call(&sub_8258D030);  // running from base 0
    ticks_ = 100000000;
    Call(&sub_8258D1E0);
    ticks_ = 140000000;
    // The time froze at 100,000,000, so the reading stays at 2 seconds although the counter has
    // moved on.
    EXPECT_DOUBLE_EQ(Seconds(&sub_8258D318), 2.0);
    ticks_ = 120000000;
    Call(&sub_8258D1E0);  // a second pause changes nothing
    EXPECT_EQ(At(24), 100000000u);
    ticks_ = 150000000;
    Call(&sub_8258D170);
    // The pause lasted from 100,000,000 to 150,000,000, and resuming moves the base forward by
    // that span. At 200,000,000 the watch therefore shows 150,000,000 ticks, or 3 seconds.
    EXPECT_EQ(At(40), 50000000u);
    ticks_ = 200000000;
    EXPECT_DOUBLE_EQ(Seconds(&sub_8258D318), 3.0);
    ctx_.r3 = kWatch;
    sub_8258D440(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 0u);
}

TEST_F(StopwatchTest, StepMovesTheFrozenTime) {
    ticks_ = 0;
    Call(&sub_8258D030);
    ticks_ = 100000000;
    Call(&sub_8258D1E0);
    Call(&sub_8258D248);
    // One step adds 5,000,000 ticks, a tenth of a second, to the frozen time.
    EXPECT_EQ(At(24), 105000000u);
}

TEST_F(StopwatchTest, StepWhileRunningFreezesIt) {
    ticks_ = 0;
    Call(&sub_8258D030);
    Call(&sub_8258D248);
    EXPECT_EQ(At(24), 5000000u);
    // The large jump of the counter shows that the reading now comes from the frozen time.
    ticks_ = 900000000;
    EXPECT_DOUBLE_EQ(Seconds(&sub_8258D318), 0.1);
    EXPECT_EQ(image_.Read<uint8_t>(kWatch + 9), 0u);
}

TEST_F(StopwatchTest, MarkLaterThanNowGivesNegativeSeconds) {
    ticks_ = 0;
    Call(&sub_8258D030);
    Call(&sub_8258D248);
    Call(&sub_8258D090);  // mark at the frozen 5,000,000
    EXPECT_EQ(At(48), 5000000u);
    Call(&sub_8258D030);  // unfreezes at the frozen time, then reads the live count 0
    // The difference is 0 - 5,000,000, so it must be taken as signed; as an unsigned value it
    // would become a huge positive time.
    EXPECT_FLOAT_EQ(static_cast<float>(Seconds(&sub_8258D0D8)), -0.1f);
}

TEST_F(StopwatchTest, LapSecondsMovesTheLapPoint) {
    ticks_ = 10;
    Call(&sub_8258D030);
    ticks_ = 25000010;
    EXPECT_DOUBLE_EQ(Seconds(&sub_8258D3A8), 0.5);
    EXPECT_EQ(At(32), 25000010u);
    // The second lap counts from 25,000,010, where the first reading moved the lap point, and not
    // from the start at 10.
    ticks_ = 75000010;
    EXPECT_DOUBLE_EQ(Seconds(&sub_8258D3A8), 1.0);
}

TEST_F(StopwatchTest, DisabledChangesNothingButTheMark) {
    image_.Write<uint8_t>(kWatch + 8, 0);
    ticks_ = 777;
    const auto before = image_.Clone();
    for (PPCFunc* f : {&sub_8258D030, &sub_8258D1E0, &sub_8258D170, &sub_8258D248}) Call(f);
    // The compared range stops at 48, where the mark begins, because marking still works on a
    // disabled watch.
    for (uint32_t at = 0; at < 48; ++at)
        ASSERT_EQ(image_.Read<uint8_t>(kWatch + at), before.Read<uint8_t>(kWatch + at)) << at;
    Call(&sub_8258D090);
    EXPECT_EQ(At(48), 777u);
    EXPECT_EQ(static_cast<float>(Seconds(&sub_8258D0D8)), kDisabledFloat);
    EXPECT_EQ(Seconds(&sub_8258D290), kDisabledDouble);
    EXPECT_EQ(Seconds(&sub_8258D318), kDisabledDouble);
    EXPECT_EQ(Seconds(&sub_8258D3A8), kDisabledDouble);
    // A lap reading on a disabled watch must not move the lap point either.
    EXPECT_EQ(At(32), 0u);
}

// Vector code before the call leaves both flush bits set: the loaded single
// still reaches f1 exactly, a denormal included.
TEST_F(StopwatchTest, DisabledSecondsKeepADenormalWhenTheFlushBitsAreSet) {
    image_.Write<uint8_t>(kWatch + 8, 0);
    image_.Write<uint32_t>(0x82001BE0, 0x807FFFFFu);  // minus the largest denormal
    guest::SetFlushMode(ctx_);
    Call(&sub_8258D0D8);
    // The flush bits belong to the host thread, so they are reset before any further
    // floating-point work runs under them.
    _mm_setcsr(test_support::kDefaultFpControl);
    // The value is -(2^23 - 1) * 2^-149, which a double holds as a normal number: exponent field
    // 0x380 and 22 leading one bits in the fraction. A flushed load would give a zero instead.
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx_.f1), 0xB80FFFFFC0000000ull);
}

TEST_F(StopwatchTest, CounterCallKeepsTheStackAndReturnAddress) {
    ctx_.lr = 0x82095B00;
    const uint64_t r1 = ctx_.r1;
    Call(&sub_8258D090);
    EXPECT_EQ(ctx_.r1, r1);
    EXPECT_EQ(ctx_.lr, 0x82095B00u);
    ASSERT_EQ(fakes_.CallsTo(kTickCounter).size(), 1u);
    // The word that receives the count lies below the caller's stack pointer, in the frame of the
    // called function.
    EXPECT_LT(fakes_.CallsTo(kTickCounter)[0].at_entry.r3, r1);
}

// The platform's performance counter the stopwatch reads: the guest time
// base, as a big-endian u64 through r3, and 1.
TEST(PlatformTickCounterTest, StoresTheGuestTimeBaseAndAnswersOne) {
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    const uint32_t word = test_support::kScratch + 0x40;
    // The clock keeps running, so the stored count is bracketed by two direct readings instead of
    // compared with one.
    const uint64_t before = kivo::chrono::Clock::QueryGuestTickCount();
    ctx.r3 = word;
    sub_825BA0C8(ctx, image.base());
    const uint64_t after = kivo::chrono::Clock::QueryGuestTickCount();
    EXPECT_EQ(ctx.r3, 1u);
    const uint64_t stored = image.Read<uint64_t>(word);
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, after);
    EXPECT_NE(static_cast<uint32_t>(stored), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_data_test
