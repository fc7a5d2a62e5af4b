// Translated functions: the vehicle record's reset and constructor
// (sub_820B0EE8, sub_820B42C8). Scalar code: each clears the flush bits on
// entry. Constants and copied fields move through integer registers
// (lwz/stw), so their words arrive unchanged; f1 is touched only by the
// wheels' quaternions, whose last value the reset leaves in it.
#include <cstdint>

#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

// Keeps the low 32 bits of a 64-bit register. Guest addresses are 32 bits wide, so the prologues
// use it to take r1, and the wheel loop to step and compare its offset.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lis r11,-32107: the page of V0 (+14224, 0x82953790) and M0 (+14144).
constexpr uint64_t kVectorPageHigh = 0xFFFFFFFF82950000ull;
constexpr int32_t kZeroVectorLow = 14224;
// lis r11,-32156 / addi r11,r11,-32144: V1 at 0x82638270.
constexpr uint64_t kAxisPageHigh = 0xFFFFFFFF82640000ull;
// The low half is added as a signed number, so the high half is one above the address's own:
// 0x82640000 - 0x7D90 = 0x82638270. Changing one half without the other moves the source of the
// axis copies.
constexpr int32_t kAxisVectorLow = -32144;
// Further words of the constant page at 0x82000000.
constexpr int32_t kRateStart = 10616;     // 0x82002978
constexpr int32_t kSubstepStart = 10724;  // 0x820029E4
constexpr int32_t kDtStart = 10728;       // 0x820029E8

// addi r4,r11,14224 / bl Vec4::Copy with r3 = r31 + field.
void CopyZeroVector(PPCContext& ctx, uint8_t* base, int32_t field, uint32_t return_address) {
    // Needs r31 to hold the record already. r11, r4, r3 and lr are overwritten here, and the
    // callee may change the other volatile registers, so callers reload the constant page and
    // their constants after each copy.
    ctx.r11 = kVectorPageHigh;
    ctx.r4 = ctx.r11 + kZeroVectorLow;
    ctx.r3 = ctx.r31 + field;
    ctx.lr = return_address;
    sub_822940E0(ctx, base);
}

// Works like CopyZeroVector with V1 as the source, and overwrites the same registers. The reset
// uses it for +2528 and for the four vectors from +3168 to +3216.
void CopyAxisVector(PPCContext& ctx, uint8_t* base, int32_t field, uint32_t return_address) {
    ctx.r11 = kAxisPageHigh;
    ctx.r4 = ctx.r11 + kAxisVectorLow;
    ctx.r3 = ctx.r31 + field;
    ctx.lr = return_address;
    sub_822940E0(ctx, base);
}

// li r4,0 / li r5,count / bl memset with r3 = r31 + field.
void ZeroFill(PPCContext& ctx, uint8_t* base, int32_t field, uint32_t count, uint32_t return_address) {
    // The count is in bytes and the fill value is 0, so integer fields in the range become 0 and
    // float fields 0.0. Fields that start at another value must be stored after the fill that
    // covers them.
    ctx.r5 = count;
    ctx.r4 = 0;
    ctx.r3 = ctx.r31 + field;
    ctx.lr = return_address;
    sub_825A71D0(ctx, base);
}

// The identity written into the frame at r1 + 80, then memcpy'd to r31 + field.
void CopyFrameIdentity(PPCContext& ctx, uint8_t* base, int32_t field, uint32_t return_address) {
    // 0x3F800000 is the bit pattern of 1.0f. It goes to +80, +100, +120 and +140, 20 bytes apart,
    // which is the diagonal of a 4x4 float matrix.
    ctx.r10 = 0x3F800000u;  // lis r10,16256
    ctx.r9 = 0;
    // The matrix takes r1 + 80 to r1 + 143, so the caller's frame must reach beyond that. In the
    // reset's 240-byte frame the saved registers start at +208, clear of it; in a 112-byte frame
    // the last rows would overwrite the saved registers and the caller's stack.
    PPC_STORE_U32(ctx.r1 + 80, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 84, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 88, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 96, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 100, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 104, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 108, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 112, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 116, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 120, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 124, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 128, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 132, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 136, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 140, ctx.r10);
    ctx.r5 = 64;
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + field;
    ctx.lr = return_address;
    sub_825A7410(ctx, base);
}

}  // namespace

// sub_820B0EE8 Vehicle::Reset(r3 vehicle), in a 240-byte frame whose bytes
// +80 to +143 hold the identity it copies twice; r31 keeps the record, r30
// the wheel block and r29 the count across the calls.
PPC_FUNC_IMPL(__imp__sub_820B0EE8) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    // lr and r29 to r31 are saved below the caller's r1 before the frame is opened. Once r1 drops
    // by 240 they sit at +208 to +235 of the new frame, above the matrix scratch area.
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    // The caller's r1 is kept in a host local, and the exit restores from that. The back chain
    // word is still written at the frame's base, so guest memory holds the usual stack link.
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 240;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;

    // Body-derived state and the ground frame.
    CopyZeroVector(ctx, base, 0, 0x820B0F10);
    CopyZeroVector(ctx, base, 16, 0x820B0F20);
    CopyZeroVector(ctx, base, 32, 0x820B0F30);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 48, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 52, ctx.r10);
    CopyZeroVector(ctx, base, 64, 0x820B0F4C);
    // The copy just made replaced r11 and may have changed r10, so the page and both constants are
    // loaded again. The same reload follows the later groups of calls.
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r31 + 80, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 84, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 88, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 92, ctx.r10);
    // +96 to +104 become (0, 1, 0), while the fourth word at +108 is read and written back
    // unchanged. The reset therefore needs that word to be set beforehand, which the constructor
    // does.
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + 108);
    PPC_STORE_U32(ctx.r31 + 96, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 100, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 104, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 108, ctx.r8);
    CopyZeroVector(ctx, base, 112, 0x820B0F8C);
    CopyZeroVector(ctx, base, 128, 0x820B0F9C);
    ctx.r3 = ctx.r31 + 144;
    ctx.lr = 0x820B0FA8;
    sub_822936E0(ctx, base);
    ctx.r3 = ctx.r31 + 208;
    ctx.lr = 0x820B0FB4;
    sub_822936E0(ctx, base);

    // Controls and pointers.
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = 0;
    PPC_STORE_U32(ctx.r31 + 272, ctx.r9);
    PPC_STORE_U8(ctx.r31 + 276, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 348, ctx.r9);
    // The pointer starts one word early because the loop advances before it stores. The first
    // store lands on +280, so the byte at +276 is not touched, and the last of 14 on 280 + 13 * 4
    // = 332. The words at +336 to +344 lie just past the loop, and the reset leaves them as they
    // are.
    ctx.r8 = ctx.r31 + 276;
    ctx.ctr = 14;
    do {  // +280 to +332
        ctx.r8 = ctx.r8 + 4;
        PPC_STORE_U32(ctx.r8, ctx.r10);
    } while (--ctx.ctr != 0);
    CopyZeroVector(ctx, base, 352, 0x820B0FF4);
    CopyZeroVector(ctx, base, 368, 0x820B1004);
    CopyZeroVector(ctx, base, 384, 0x820B1014);
    CopyZeroVector(ctx, base, 400, 0x820B1024);

    // The wheel blocks, then the axle blocks.
    ZeroFill(ctx, base, 416, 1472, 0x820B1038);
    // The fills adjoin: four wheels of 368 bytes make 1472, so 416 + 1472 = 1888, and two axle
    // blocks of 128 bytes end at 2144, where the links begin. They must precede the orientations
    // and wheel fields written below, or they would erase them.
    ZeroFill(ctx, base, 1888, 128, 0x820B104C);
    ZeroFill(ctx, base, 2016, 128, 0x820B1060);

    // Per wheel: the links, then the orientation about V1 by the angle K30.
    ctx.r30 = ctx.r31 + 464;  // wheel 0's orientation
    // r29 is a byte offset, not a wheel index: 0, 4, 8, 12. It selects one word in each of the
    // three four-word arrays at +2144, +2160 and +2176, while r30 walks the wheel blocks.
    ctx.r29 = 0;
    do {
        ctx.r11 = ctx.r31 + ctx.r29;
        ctx.r10 = 0;
        PPC_STORE_U32(ctx.r11 + 2144, ctx.r10);
        PPC_STORE_U32(ctx.r11 + 2160, ctx.r10);
        PPC_STORE_U32(ctx.r11 + 2176, ctx.r10);
        ctx.r11 = kConstantsHigh;
        // f1, r3, r4 and r11 are volatile, so they are set up again for each wheel. r29 and r30
        // survive the call, which is why the prologue had to save them.
        ctx.f1 = Lfs(base, ctx.r11 + kOne);
        ctx.r11 = kAxisPageHigh;
        ctx.r4 = ctx.r11 + kAxisVectorLow;
        ctx.r3 = ctx.r30;
        ctx.lr = 0x820B109C;
        sub_82293E68(ctx, base);
        // One wheel block further on: the orientations are at +464, +832, +1200 and +1568, which
        // is 48 bytes into each block.
        ctx.r30 = ctx.r30 + 368;
        ctx.r29 = Low(ctx.r29) + 4;
    } while (Low(ctx.r29) < 16);

    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + 2176, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2180, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2184, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2188, ctx.r10);
    ctx.r11 = kConstantsHigh;
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 2192, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2196, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2200, ctx.r9);
    // Covers +2204 to +2347 and stops just before +2348, the first of the option words set below.
    ZeroFill(ctx, base, 2204, 144, 0x820B10E0);

    // Drivetrain, gearbox and options.
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r8 = 1;
    ctx.r7 = 0;
    // +2249 lies inside the range just cleared, so this 1 has to be stored after the fill.
    PPC_STORE_U8(ctx.r31 + 2249, ctx.r8);
    PPC_STORE_U8(ctx.r31 + 2280, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2348, ctx.r10);
    ctx.r6 = PPC_LOAD_U32(ctx.r11 + kDtStart);
    PPC_STORE_U32(ctx.r31 + 2352, ctx.r6);
    // One constant starts both +2356 and +2360. +2356 is read back further down to start +2924, so
    // it must be written before that point.
    ctx.r6 = PPC_LOAD_U32(ctx.r11 + kRateStart);
    PPC_STORE_U32(ctx.r31 + 2356, ctx.r6);
    PPC_STORE_U32(ctx.r31 + 2360, ctx.r6);
    ctx.r6 = PPC_LOAD_U32(ctx.r11 + kSubstepStart);
    PPC_STORE_U32(ctx.r31 + 2364, ctx.r6);
    // 10 and 2 are stored as plain integers, unlike the words before them, which are copied from
    // the constant page.
    ctx.r6 = 10;
    PPC_STORE_U32(ctx.r31 + 2368, ctx.r6);
    ctx.r6 = 2;
    PPC_STORE_U32(ctx.r31 + 2372, ctx.r6);
    PPC_STORE_U32(ctx.r31 + 2376, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2380, ctx.r8);
    PPC_STORE_U8(ctx.r31 + 2381, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2382, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2383, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2384, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2385, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2386, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2387, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2392, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2396, ctx.r10);
    PPC_STORE_U8(ctx.r31 + 2400, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2401, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2404, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2408, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2412, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2416, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2420, ctx.r9);
    PPC_STORE_U8(ctx.r31 + 2424, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2428, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2432, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2436, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2440, ctx.r9);
    PPC_STORE_U8(ctx.r31 + 2444, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2445, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2448, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2452, ctx.r9);
    PPC_STORE_U8(ctx.r31 + 2456, ctx.r7);

    // Forces and backfire.
    CopyZeroVector(ctx, base, 2464, 0x820B11B8);
    CopyZeroVector(ctx, base, 2480, 0x820B11C8);
    ctx.r11 = kConstantsHigh;
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r7 = 0;
    PPC_STORE_U32(ctx.r31 + 2496, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2500, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2508, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2516, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2520, ctx.r9);
    PPC_STORE_U8(ctx.r31 + 2504, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2512, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2524, ctx.r7);
    CopyAxisVector(ctx, base, 2528, 0x820B1208);
    // 2544 + 80 = 2624, so the fill ends right before the flag byte that the next block sets to 1.
    ZeroFill(ctx, base, 2544, 80, 0x820B121C);

    // Bookkeeping.
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r8 = 1;
    ctx.r7 = 0;
    PPC_STORE_U8(ctx.r31 + 2624, ctx.r8);
    PPC_STORE_U8(ctx.r31 + 2625, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2628, ctx.r9);
    // The pointer again starts one word early: eight words go to +2632 to +2660, and the word at
    // +2628 keeps the constant just stored.
    ctx.r6 = ctx.r31 + 2628;
    ctx.ctr = 8;
    do {  // upshift_speed
        ctx.r6 = ctx.r6 + 4;
        PPC_STORE_U32(ctx.r6, ctx.r7);
    } while (--ctx.ctr != 0);
    PPC_STORE_U8(ctx.r31 + 2664, ctx.r7);
    // Starts at the flag byte's address but first stores at +2668. The 64 words end at 2668 + 63 *
    // 4 = 2920, just before +2924.
    ctx.r6 = ctx.r31 + 2664;
    ctx.ctr = 64;
    do {  // surface_table
        ctx.r6 = ctx.r6 + 4;
        PPC_STORE_U32(ctx.r6, ctx.r7);
    } while (--ctx.ctr != 0);
    // Reads the value this reset stored in +2356 earlier, so +2924 and +2356 start out equal. Run
    // before that store, it would pick up the value from before the reset.
    ctx.r6 = PPC_LOAD_U32(ctx.r31 + 2356);
    PPC_STORE_U32(ctx.r31 + 2924, ctx.r6);
    PPC_STORE_U8(ctx.r31 + 2928, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2932, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2936, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2940, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2944, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2952, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2964, ctx.r9);
    PPC_STORE_U8(ctx.r31 + 2948, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2960, ctx.r7);
    PPC_STORE_U32(ctx.r31 + 2956, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2968, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2972, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2976, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2980, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2984, ctx.r7);
    // +3104 itself is not written, as the first store is at +3108. No store in the reset targets
    // +2988 to +3107, so those bytes keep what they held.
    ctx.r6 = ctx.r31 + 3104;
    ctx.ctr = 6;
    do {  // +3108 to +3128
        ctx.r6 = ctx.r6 + 4;
        PPC_STORE_U32(ctx.r6, ctx.r9);
    } while (--ctx.ctr != 0);
    PPC_STORE_U8(ctx.r31 + 3132, ctx.r8);
    // The advance before the store keeps the byte flag at +3132, just set to 1, out of the cleared
    // range.
    ctx.r6 = ctx.r31 + 3132;
    ctx.ctr = 6;
    do {  // +3136 to +3156
        ctx.r6 = ctx.r6 + 4;
        PPC_STORE_U32(ctx.r6, ctx.r7);
    } while (--ctx.ctr != 0);
    CopyAxisVector(ctx, base, 3168, 0x820B1320);
    CopyAxisVector(ctx, base, 3184, 0x820B1330);
    CopyAxisVector(ctx, base, 3200, 0x820B1340);
    CopyAxisVector(ctx, base, 3216, 0x820B1350);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r7 = 0;
    PPC_STORE_U32(ctx.r31 + 3232, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 3236, ctx.r9);
    PPC_STORE_U8(ctx.r31 + 3240, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 3241, ctx.r7);

    // The wheels' fields over the zeroed blocks.
    ctx.r6 = ctx.r31 + 416;
    // Visits the four blocks at +416, +784, +1152 and +1520. None of the offsets stored falls in
    // +48 to +63 of a block, so the orientations made earlier stay.
    ctx.ctr = 4;
    do {
        PPC_STORE_U32(ctx.r6 + 292, ctx.r9);
        PPC_STORE_U32(ctx.r6 + 228, ctx.r10);
        // Same pattern as +96 to +108 of the record: (0, 1, 0) with the fourth word written back
        // as it was. Here that word is 0, since the block was filled with zeros above.
        ctx.r5 = PPC_LOAD_U32(ctx.r6 + 124);
        PPC_STORE_U32(ctx.r6 + 112, ctx.r9);
        PPC_STORE_U32(ctx.r6 + 116, ctx.r10);
        PPC_STORE_U32(ctx.r6 + 120, ctx.r9);
        PPC_STORE_U32(ctx.r6 + 124, ctx.r5);
        PPC_STORE_U32(ctx.r6 + 220, ctx.r9);
        PPC_STORE_U32(ctx.r6 + 36, ctx.r9);
        PPC_STORE_U32(ctx.r6 + 284, ctx.r9);
        PPC_STORE_U32(ctx.r6 + 288, ctx.r9);
        PPC_STORE_U32(ctx.r6 + 280, ctx.r9);
        ctx.r6 = ctx.r6 + 368;
    } while (--ctx.ctr != 0);

    PPC_STORE_U32(ctx.r31 + 2320, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2324, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2224, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2204, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2208, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2216, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2272, ctx.r9);
    PPC_STORE_U8(ctx.r31 + 2284, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2285, ctx.r7);
    PPC_STORE_U8(ctx.r31 + 2286, ctx.r7);

    // The two identity matrices.
    CopyFrameIdentity(ctx, base, 3248, 0x820B1400);
    // The matrices adjoin, 3248 + 64 = 3312. The identity is built afresh in the frame for each
    // copy, so the second does not depend on what the first call left there.
    CopyFrameIdentity(ctx, base, 3312, 0x820B1448);

    ctx.r11 = kConstantsHigh;
    // r10 held 1.0f while the identity was being built, so it must be reloaded before +2340 is
    // stored.
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = 0;
    PPC_STORE_U32(ctx.r31 + 2340, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2344, ctx.r9);

    // r1 goes back first, as the saved registers are addressed from the caller's r1 with the same
    // negative offsets as on entry. No result is put in r3.
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820B42C8 Vehicle::Vehicle(r3 vehicle), in a 112-byte frame; r31 keeps
// the record across the reset.
PPC_FUNC_IMPL(__imp__sub_820B42C8) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    // Each offset is the fourth word of a 16-byte vector: 0 + 12, 16 + 12, 32 + 12 and so on. This
    // has to precede the reset, which reads +108 and stores it back.
    PPC_STORE_U32(ctx.r31 + 12, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 28, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 44, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 76, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 108, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 124, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 140, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 364, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 380, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 396, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 412, ctx.r10);
    ctx.r9 = ctx.r31 + 416;
    ctx.ctr = 4;
    do {  // the seven w lanes of each wheel block
        PPC_STORE_U32(ctx.r9 + 76, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 92, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 124, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 140, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 156, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 172, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 348, ctx.r10);
        ctx.r9 = ctx.r9 + 368;
    } while (--ctx.ctr != 0);
    // 1884 is four bytes before the first axle block, so +16 gives 1900, which is 1888 + 12, the
    // fourth word of its first vector. The second pass starts the same way at 2016 + 12 = 2028.
    ctx.r9 = ctx.r31 + 1884;
    ctx.ctr = 2;
    do {  // the six vectors of each axle block
        PPC_STORE_U32(ctx.r9 + 16, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 32, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 48, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 64, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 80, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 96, ctx.r10);
        ctx.r9 = ctx.r9 + 128;
    } while (--ctx.ctr != 0);
    PPC_STORE_U32(ctx.r31 + 2476, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2492, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2540, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2556, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2572, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2588, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2604, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2620, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 3180, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 3196, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 3212, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 3228, ctx.r10);
    // r11 still holds the constant page, since the constructor has made no call yet.
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    // The stores run from 3260 = 3248 + 12 to 3372 = 3312 + 60, one per row. The identities copied
    // by the reset then replace them: in the first matrix +3260, +3276 and +3292 become 0 and only
    // +3308 stays 1.
    ctx.r9 = ctx.r31 + 3244;
    ctx.ctr = 8;
    do {  // the w lanes of offset_matrix and draw_matrix
        ctx.r9 = ctx.r9 + 16;
        PPC_STORE_U32(ctx.r9, ctx.r10);
    } while (--ctx.ctr != 0);
    // These three words are cleared here and not by the reset, so a later reset on its own keeps
    // whatever they hold by then.
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + 336, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 340, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 344, ctx.r10);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B4410;
    sub_820B0EE8(ctx, base);
    // The reset leaves 1 in +2624, so this store must come after it. A newly constructed record
    // has 0 there, and one that is reset later has 1.
    ctx.r10 = 0;
    PPC_STORE_U8(ctx.r31 + 2624, ctx.r10);
    // The calls inside the reset change r3, so the record's address is taken from r31 again and
    // returned to the caller.
    ctx.r3 = ctx.r31;
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
