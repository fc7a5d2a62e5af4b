// The guest ABI's register save and restore routines and the function table.
#include <gtest/gtest.h>

#include <set>

#include "guest/image_layout.h"
#include "guest/indirect_call.h"
#include "qel_pch.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::MakeContext;

// Guest stack pointer given to MakeContext; the save slots checked below are counted down from it.
constexpr uint32_t kR1 = 0x7000F000;

TEST(SaveGprLr, StoresR14ToR31BelowR1AndTheLinkWordAtR1Minus8) {
    GuestImage image;
    PPCContext ctx = MakeContext(kR1);
    // The nonzero upper half shows that all 64 bits of each register are stored, not just the low
    // word.
    for (unsigned i = 14; i < 32; ++i) ctx.gpr(i) = 0x1111111100000000ull | i;
    ctx.r12 = 0x82345678;
    __imp____savegprlr_14(ctx, image.base());
    EXPECT_EQ(image.Read<uint64_t>(kR1 - 16), 0x1111111100000000ull | 31);
    EXPECT_EQ(image.Read<uint64_t>(kR1 - 24), 0x1111111100000000ull | 30);
    // Register i lands at r1 - 16 - 8 * (31 - i), so r31 is at -16, r30 at -24 and r14 at -16 -
    // 136 = -152. The eight bytes above r31 hold the link word.
    EXPECT_EQ(image.Read<uint64_t>(kR1 - 152), 0x1111111100000000ull | 14);
    EXPECT_EQ(image.Read<uint32_t>(kR1 - 8), 0x82345678u);
    EXPECT_EQ(image.Read<uint64_t>(kR1 - 160), 0u) << "nothing below r14's word";
}

TEST(SaveGprLr, ALaterEntrySavesFromItsRegisterOn) {
    GuestImage image;
    PPCContext ctx = MakeContext(kR1);
    // r27 gets a nonzero value so that a stray store would show: its slot would be 16 + 8 * 4 = 48
    // bytes below r1, which must still read 0.
    ctx.r27 = 27;
    ctx.r28 = 28;
    __imp____savegprlr_28(ctx, image.base());
    EXPECT_EQ(image.Read<uint64_t>(kR1 - 40), 28u);
    EXPECT_EQ(image.Read<uint64_t>(kR1 - 48), 0u);
}

TEST(RestGprLr, LoadsTheWordsBackAndReturnsThroughR12) {
    GuestImage image;
    PPCContext ctx = MakeContext(kR1);
    for (unsigned i = 14; i < 32; ++i) ctx.gpr(i) = i * 3;
    ctx.r12 = 0x82001000;
    __imp____savegprlr_14(ctx, image.base());
    // A second context with the same r1 finds the same slots, while its registers hold none of the
    // saved values, so a match can only come from guest memory.
    PPCContext after = MakeContext(kR1);
    __imp____restgprlr_14(after, image.base());
    for (unsigned i = 14; i < 32; ++i) EXPECT_EQ(after.gpr(i), i * 3) << "r" << i;
    EXPECT_EQ(after.lr, 0x82001000u);
}

TEST(SaveFpr, RoundTripsF14ToF31) {
    GuestImage image;
    PPCContext ctx = MakeContext(kR1);
    for (unsigned i = 14; i < 32; ++i) ctx.fpr(i) = i + 0.5;
    __imp____savefpr_14(ctx, image.base());
    // With no link word in this area, f31 sits directly under r1 and f14 at 8 * 18 = 144 bytes
    // below it.
    EXPECT_EQ(image.Read<double>(kR1 - 8), 31.5);
    EXPECT_EQ(image.Read<double>(kR1 - 144), 14.5);
    PPCContext after = MakeContext(kR1);
    __imp____restfpr_20(after, image.base());
    EXPECT_EQ(after.f20, 20.5);
    EXPECT_EQ(after.f19, 0.0) << "entry 20 restores from f20 on";
}

TEST(SaveVmx, StoresMemoryImagesBelowR12) {
    GuestImage image;
    PPCContext ctx = MakeContext(kR1);
    // The vector routines address their area from r12, not r1, so both the saving and the
    // restoring context must set it.
    ctx.r12 = kR1;
    for (int b = 0; b < 16; ++b) ctx.v[127].u8[b] = static_cast<uint8_t>(b);
    __imp____savevmx_64(ctx, image.base());
    // The register holds the reverse of the memory image.
    EXPECT_EQ(image.base()[kR1 - 16], 15);
    EXPECT_EQ(image.base()[kR1 - 1], 0);
    PPCContext after = MakeContext(kR1);
    after.r12 = kR1;
    __imp____restvmx_64(after, image.base());
    EXPECT_EQ(std::memcmp(after.v[127].u8, ctx.v[127].u8, 16), 0);
}

TEST(FunctionTable, IsAscendingUniqueAndEndedByZeros) {
    std::set<uint64_t> seen;
    uint64_t previous = 0;
    size_t count = 0, abi = 0;
    const PPCFuncMapping* m = qel::kFunctionTable;
    for (; m->guest != 0; ++m, ++count) {
        // Starting from 0, a strict comparison with the preceding row proves order and uniqueness
        // together.
        EXPECT_GT(m->guest, previous);
        EXPECT_NE(m->host, nullptr);
        EXPECT_GE(m->guest, guest::kCodeBase);
        EXPECT_LT(m->guest, guest::kCodeBase + guest::kCodeSize);
        // The save and restore routines: the GPR and FPR groups at the start of
        // their range, the VMX groups at its end (title functions lie between).
        if ((m->guest >= 0x825A6E50 && m->guest < 0x825A6F88) || (m->guest >= 0x825A7980 && m->guest <= 0x825A7EA4)) {
            // Every entry point has its own row, so one save routine counts once for each register
            // it can start from.
            ++abi;
        }
        previous = m->guest;
    }
    // The end row must be zero in both fields, since some walks of this table stop on guest and
    // others on host.
    EXPECT_EQ(m->host, nullptr);
    EXPECT_EQ(abi, 236u) << "the guest ABI routines";
    EXPECT_EQ(qel::kImageInfo.function_table, qel::kFunctionTable);
    EXPECT_EQ(qel::kImageInfo.code_size, 0x56C1B8u);
}

TEST(FunctionTable, TheLookupTableBuiltFromItReachesEveryFunction) {
    GuestImage image;
    // The lookup table is written into guest memory, so this must run before FindFunction is
    // called with the same base.
    size_t placed = kivo::runtime::BuildLookupTable(image.base(), qel::kImageInfo);
    size_t count = 0;
    for (const PPCFuncMapping* m = qel::kFunctionTable; m->guest != 0; ++m, ++count) {
        PPCContext ctx = MakeContext();
        EXPECT_EQ(guest::FindFunction(ctx, image.base(), static_cast<uint32_t>(m->guest)), m->host);
    }
    // Equal counts mean that no row was left out when the table was placed.
    EXPECT_EQ(placed, count);
}

TEST(ServiceTrapRoutine, ReachesTheTrapHandlerAndReturns) {
    GuestImage image;
    image.WriteText(0x40000000, "boot");
    PPCContext ctx = MakeContext();
    ctx.r3 = 0x40000000;
    ctx.r4 = 4;
    sub_82297DC0(ctx, image.base());
    EXPECT_EQ(ctx.r3, 0x40000000u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
