/*
 * Checks the path from a guest call to a native function and back. The adapter takes a native's
 * arguments from the guest registers and writes its result to r3 or f1; the override picks the
 * adapted native or the translated form by a switch. One pair of forms, NativeWrite and
 * __imp__sub_TEST0001, serves both the switch test and the differential runner, which runs the two
 * and compares what they leave behind. The last test checks at compile time that a table with a
 * repeated address is noticed.
 */
#include "guest/override.h"

#include <gtest/gtest.h>

#include "support/differential.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::MakeContext;

// Natives of several shapes, to check how the adapter unpacks and packs.
uint32_t Mixed(uint8_t* base, uint32_t address, float scale, int32_t count, double offset) {
    guest::store_be<float>(base, address, scale * static_cast<float>(count) + static_cast<float>(offset));
    return address + 4;
}
bool IsOdd(uint8_t*, uint32_t value) { return value & 1; }
int32_t Negate(uint8_t*, int32_t value) { return -value; }
float Third(uint8_t*, float value) { return value / 3.0f; }

// Integers and floats are counted separately: address is r3 and count is r4, although scale stands
// between them, while scale is f1 and offset is f2. The stored value is 0.5 * 3 + 0.25 = 1.75, and
// the returned address + 4 lands in r3.
TEST(Adapter, IntegersComeFromR3OnAndFloatsFromF1On) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    ctx.r3 = 0xFFFFFFFF40000000ull;  // only the low half is the address
    ctx.r4 = 3;
    ctx.f1 = 0.5;
    ctx.f2 = 0.25;
    guest::Adapt<&Mixed>(ctx, image.base());
    EXPECT_EQ(image.Read<float>(0x40000000), 1.75f);
    EXPECT_EQ(ctx.r3, 0x40000004u);
}

TEST(Adapter, ResultsAreWrittenAsTheGuestReadsThem) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    ctx.r3 = 7;
    guest::Adapt<&IsOdd>(ctx, image.base());
    EXPECT_EQ(ctx.r3, 1u);

    ctx.r3 = 5;
    guest::Adapt<&Negate>(ctx, image.base());
    // -5 is 0xFFFFFFFB in 32 bits; sign extension would have filled the upper half of r3 with
    // ones.
    EXPECT_EQ(ctx.r3, 0xFFFFFFFBu) << "zero-extended from 32 bits";

    ctx.f1 = 1.0;
    guest::Adapt<&Third>(ctx, image.base());
    EXPECT_EQ(ctx.f1, static_cast<double>(1.0f / 3.0f)) << "rounded to single precision";
}

TEST(Adapter, AFloatingPointAdapterClearsFlushModeFirst) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    // The flush bits also live in the host thread's own control register, which outlasts ctx, so
    // it is saved here and put back at the end for the tests that follow.
    const unsigned host = _mm_getcsr();
    guest::SetFlushMode(ctx);
    ctx.f1 = 3.0;
    guest::Adapt<&Third>(ctx, image.base());
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    _mm_setcsr(host);
}

// A switch of this test's own and two forms of one guest function that agree
// except where the test asks them not to.
KIVO_DEFINE_BOOL_FLAG(test_override_switch, true, "Test switch.", "Test")
int g_translated_runs, g_native_runs;
extern "C" void __imp__sub_TEST0001(PPCContext& ctx, uint8_t* base) {
    ++g_translated_runs;
    // The address must be read from r3 before the result 1 replaces it below.
    guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3), 0xABCD);
    guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1) - 16, 0x5C5C);  // stack scratch
    ctx.r3 = 1;
}
// Leaves the same word and the same r3 as the translated form but no stack scratch, which is the
// one difference the runner should report.
uint32_t NativeWrite(uint8_t* base, uint32_t address) {
    ++g_native_runs;
    guest::store_be<uint32_t>(base, address, 0xABCD);
    return 1;
}
QEL_OVERRIDE(sub_TEST0001, test_override_switch, (&guest::Adapt<&NativeWrite>))

TEST(Override, ReadsItsSwitchOnEveryCall) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    g_translated_runs = g_native_runs = 0;
    // On, off, on gives two native runs and one translated run; a switch read only at the first
    // call would give three and none.
    for (bool on : {true, false, true}) {
        FLAGS_test_override_switch_storage_().set(on);
        // Set again on each pass because either form leaves its result, 1, in r3, where the next
        // call expects an address.
        ctx.r3 = 0x40000000;
        sub_TEST0001(ctx, image.base());
    }
    FLAGS_test_override_switch_storage_().set(true);
    EXPECT_EQ(g_native_runs, 2);
    EXPECT_EQ(g_translated_runs, 1);
}

TEST(Differential, TheRunnerFindsOnlyTheScratchThatDiffers) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    ctx.r3 = 0x40000000;
    auto outcome = test_support::RunBothForms(image, ctx, &sub_TEST0001, FLAGS_test_override_switch_storage_());
    // The scratch word 0x00005C5C is stored big-endian as 00 00 5C 5C over zeroed memory, so only
    // its last two bytes differ. The word starts at r1 - 16 = 0x7000FEF0, which makes the first
    // differing byte 0x7000FEF2.
    ASSERT_EQ(outcome.differences.size(), 2u) << "the two bytes of stack scratch only the translated form writes";
    EXPECT_NE(outcome.differences[0].find("0x7000FEF2"), std::string::npos) << outcome.differences[0];

    // Masks the whole four-byte word, after which the two forms must agree everywhere else.
    test_support::ScratchMask mask{{{static_cast<uint32_t>(ctx.r1) - 16, 4}}};
    EXPECT_SAME_FORMS(image, ctx, &sub_TEST0001, FLAGS_test_override_switch_storage_(), mask);
    EXPECT_TRUE(FLAGS_test_override_switch_storage_().get()) << "the runner puts the switch back";
}

TEST(OverrideTable, RepeatedAddressesAreCaught) {
    constexpr std::array<guest::OverrideRow, 2> unique{{{0x82000000, "a", nullptr, nullptr, nullptr},
                                                         {0x82000004, "b", nullptr, nullptr, nullptr}}};
    // The names differ while the address repeats, so the check has to go by address alone.
    constexpr std::array<guest::OverrideRow, 2> repeated{{{0x82000000, "a", nullptr, nullptr, nullptr},
                                                           {0x82000000, "b", nullptr, nullptr, nullptr}}};
    static_assert(guest::AddressesUnique(unique));
    static_assert(!guest::AddressesUnique(repeated));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
