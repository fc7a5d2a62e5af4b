/*
 * Checks how native code calls back into guest functions. Each test binds a fake callee at
 * kCallee, calls it through one of the trampoline forms, and compares the registers recorded at
 * the callee's entry with those left in ctx_ afterwards. The forms differ in argument width, in
 * who supplies the stack pointer and in what is tidied up after the call.
 */
#include "guest/trampoline.h"

#include <gtest/gtest.h>

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

constexpr uint32_t kCallee = 0x82120000;

class TrampolineTest : public testing::Test {
protected:
    // The order of these members matters: fakes_ is built from image_, and env_ holds the address
    // of ctx_ and the base of image_.
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = MakeContext(0x7000FF00);
    guest::GuestEnv env_{&ctx_, image_.base()};
};

// The full 64 bits go both ways: 0x100000000 + 5 comes back as 0x100000005. The callee's r31 stays
// in ctx_, so a caller that needs other registers kept must save them itself.
TEST_F(TrampolineTest, CallGuestSetsTheCallAndPutsR1Back) {
    fakes_.Bind(kCallee, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = ctx.r3 + ctx.r4;
        ctx.r1 = 0x12345678;  // a callee that leaves r1 changed
        ctx.f1 = 2.5;
        ctx.r31 = 77;
    });
    double f1 = 0;
    uint64_t r3 = guest::CallGuest(env_, kCallee, 0x70008000, 0x82001234, 0x100000000ull, 5, &f1);

    auto calls = fakes_.CallsTo(kCallee);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r1, 0x70008000u);
    EXPECT_EQ(calls[0].at_entry.lr, 0x82001234u);
    EXPECT_EQ(calls[0].at_entry.ctr, kCallee);
    EXPECT_EQ(calls[0].at_entry.r3, 0x100000000ull) << "r3 is passed as 64 bits";
    EXPECT_EQ(r3, 0x100000005ull);
    EXPECT_EQ(f1, 2.5);
    EXPECT_EQ(ctx_.r1, 0x7000FF00u);
    EXPECT_EQ(ctx_.r31, 77u) << "nothing but r1 is restored";
}

TEST_F(TrampolineTest, CallGuestLeavesR4AloneUnlessAsked) {
    ctx_.r4 = 0xAAAA;
    fakes_.Bind(kCallee);
    guest::CallGuest(env_, kCallee, 0x70008000, 0x82001234, 1);
    EXPECT_EQ(fakes_.CallsTo(kCallee).at(0).at_entry.r4, 0xAAAAu);
}

TEST_F(TrampolineTest, TheArrayFormZeroExtendsAndAnswersTheLowHalf) {
    ctx_.r8 = 0xBBBB;
    fakes_.Bind(kCallee, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xFFFFFFFF00000042ull; });
    // Five arguments fill r3 to r7, so r8 must reach the callee with its earlier value. The
    // callee's result loses its upper half: 0xFFFFFFFF00000042 is answered as 0x42.
    uint32_t r3 = guest::CallGuestArgs(env_, kCallee, 0x70008000, 0x82001234, {0xFFFFFFFFu, 2, 3, 4, 5});
    const PPCContext at = fakes_.CallsTo(kCallee).at(0).at_entry;
    EXPECT_EQ(at.r3, 0xFFFFFFFFull);
    EXPECT_EQ(at.r7, 5u);
    EXPECT_EQ(at.r8, 0xBBBBu);
    EXPECT_EQ(r3, 0x42u);
}

TEST_F(TrampolineTest, TheFrameFormStoresTheBackChain) {
    fakes_.Bind(kCallee);
    guest::CallGuestInFrame(env_, kCallee, 176, 0x82139684, {9}, 1.5);
    const PPCContext at = fakes_.CallsTo(kCallee).at(0).at_entry;
    EXPECT_EQ(at.r1, 0x7000FF00u - 176);
    // The new frame starts 176 bytes below the old r1, at 0x7000FE50, and its first word holds the
    // old r1, 0x7000FF00.
    EXPECT_EQ(image_.Read<uint32_t>(0x7000FF00u - 176), 0x7000FF00u);
    EXPECT_EQ(at.f1, 1.5);
    EXPECT_EQ(ctx_.r1, 0x7000FF00u);
}

TEST_F(TrampolineTest, ScalarCallersGetFlushModeClearedAfterTheCall) {
    // The callee returns with flush mode on, so without the after-call option the caller's own
    // arithmetic would go on in that mode.
    fakes_.Bind(kCallee, [](PPCContext& ctx, uint8_t*) { guest::SetFlushMode(ctx); });
    const unsigned host = _mm_getcsr();
    guest::CallGuestArgs(env_, kCallee, 0x70008000, 0x82001234, {1}, std::nullopt, nullptr,
                         guest::AfterCall::kClearFlushMode);
    EXPECT_EQ(ctx_.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, 0u);
    _mm_setcsr(host);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
