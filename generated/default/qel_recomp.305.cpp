// Translated functions: the car data's defaults, axle fill and unit
// conversion (sub_820AECB8 to sub_820AF018). Scalar floating-point code: each
// clears the flush bits on entry. Constants and copied fields move through
// integer registers (lwz/stw), so their words arrive unchanged.
#include <cstdint>

#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

// Cuts a 64-bit register down to its low 32 bits, the width of a guest address. The sign-extended
// high half that lis leaves behind is dropped, so 0xFFFFFFFF82950000 becomes 0x82950000.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lis r11,-32107 / addi r11,r11,14224: the title's null vector at 0x82953790.
constexpr uint64_t kNullVectorHigh = 0xFFFFFFFF82950000ull;
constexpr int32_t kNullVectorLow = 14224;
// Further words of the constant page at 0x82000000.
constexpr int32_t kVector1776Lane = 7140;    // 0x82001BE4
constexpr int32_t kVector1760Lane = 7144;    // 0x82001BE8
constexpr int32_t kForceTermScale = 8680;    // 0x820021E8
constexpr int32_t kAngleScale = 10568;       // 0x82002948
// SetDefaults stores this word raw at +320. ConvertUnits later replaces that field with a
// reciprocal, so the default is in the unconverted unit.
constexpr int32_t kSteerSpeedDefault = 10576;  // 0x82002950
constexpr int32_t kAeroScale = 10580;        // 0x82002954
constexpr int32_t kSteerSpeedScaleB = 10584;  // 0x82002958
constexpr int32_t kSteerSpeedScaleA = 10588;  // 0x8200295C
// lis r10,-32160: the data page at 0x82600000; +3272 is the engine inertia's factor.
constexpr uint64_t kDataPageHigh = 0xFFFFFFFF82600000ull;
// This offset belongs with kDataPageHigh. The other offsets in this group are added to
// kConstantsHigh, and swapping the bases would read an unrelated word.
constexpr int32_t kEngineInertiaScale = 3272;  // 0x82600CC8

}  // namespace

// sub_820AECB8 CarData::SetDefaults(r3 record), in a 160-byte frame whose
// bytes +48 to +111 hold the four vectors it copies into the record; r31
// keeps the record across the calls.
PPC_FUNC_IMPL(__imp__sub_820AECB8) {
    EnterScalar(ctx);
    // The link register and r31 are saved below the caller's stack pointer before r1 moves. Once
    // the 160-byte frame is open they sit at +152 and +144, above the vector temporaries that end
    // at +111.
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 160;
    // The first word of the frame holds the caller's stack pointer, the back chain of the PowerPC
    // stack convention.
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r31 + 0, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 4, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 8, ctx.r10);
    // Builds a vector at r1 + 48 with the kOne word in its first three lanes. The fourth lane, at
    // +60, gets the kZero word before the copy to record + 32.
    PPC_STORE_U32(ctx.r1 + 48, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 52, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 56, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 12, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 60, ctx.r9);
    ctx.r4 = ctx.r1 + 48;
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820AECFC;
    sub_822940E0(ctx, base);
    // The constants are loaded afresh after each call because r3 to r12 are volatile in the
    // calling convention. The record pointer outlives the calls because r31 is not.
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 64, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 68, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 72, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 76, ctx.r9);
    ctx.r4 = ctx.r1 + 64;
    ctx.r3 = ctx.r31 + 64;
    ctx.lr = 0x820AED20;
    sub_822940E0(ctx, base);
    ctx.r11 = kNullVectorHigh;
    ctx.r4 = ctx.r11 + kNullVectorLow;
    ctx.r3 = ctx.r31 + 80;
    ctx.lr = 0x820AED30;
    sub_822940E0(ctx, base);
    ctx.r11 = kNullVectorHigh;
    ctx.r4 = ctx.r11 + kNullVectorLow;
    ctx.r3 = ctx.r31 + 112;
    ctx.lr = 0x820AED40;
    sub_822940E0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 128, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 132, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 136, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 264, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 268, ctx.r10);
    // Passes the address, a zero and a length of 32 bytes, covering +276 to +307. The fields from
    // +316 on are written separately below.
    ctx.r5 = 32;
    ctx.r4 = 0;
    ctx.r3 = ctx.r31 + 276;
    ctx.lr = 0x820AED6C;
    sub_825A71D0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kSteerSpeedDefault);
    PPC_STORE_U32(ctx.r31 + 316, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 324, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 332, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 320, ctx.r8);
    // The ranges join without a gap: 336 + 928 = 1264, the word stored on its own next, and 1268 +
    // 436 = 1704, where the single stores resume. A change to one length or start has to be
    // matched in its neighbours.
    ctx.r5 = 928;
    ctx.r4 = 0;
    ctx.r3 = ctx.r31 + 336;
    ctx.lr = 0x820AEDA0;
    sub_825A71D0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 1264, ctx.r10);
    ctx.r5 = 436;
    ctx.r4 = 0;
    ctx.r3 = ctx.r31 + 1268;
    ctx.lr = 0x820AEDBC;
    sub_825A71D0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 180, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1704, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1808, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1708, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1712, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1716, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1812, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1816, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1720, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1724, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1728, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1736, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1740, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1744, ctx.r10);
    // The lane value goes three times into the temporary at r1 + 80 with a zero fourth lane,
    // interleaved with stores to the record. The two sets of addresses do not overlap, so only the
    // copy to +1760 has to come last.
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kVector1760Lane);
    PPC_STORE_U32(ctx.r1 + 80, ctx.r8);
    PPC_STORE_U32(ctx.r31 + 1756, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 84, ctx.r8);
    PPC_STORE_U32(ctx.r31 + 1748, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 88, ctx.r8);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r10);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 1760;
    ctx.lr = 0x820AEE2C;
    sub_822940E0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kVector1776Lane);
    PPC_STORE_U32(ctx.r1 + 108, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 96, ctx.r8);
    PPC_STORE_U32(ctx.r1 + 100, ctx.r8);
    PPC_STORE_U32(ctx.r1 + 104, ctx.r8);
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r31 + 1776;
    ctx.lr = 0x820AEE54;
    sub_822940E0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r31 + 1792, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1796, ctx.r10);
    // These six words lie inside the range starting at +336 that was cleared above, so they must
    // be stored after it. They are the same three places in both axle blocks: 336 + 152, 160 and
    // 164, then 608 + 152, 160 and 164.
    PPC_STORE_U32(ctx.r31 + 496, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 500, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 488, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 768, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 772, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 760, ctx.r9);
    // r1 goes back up first, so the saves are read at the same -8 and -16 offsets they were
    // written at. r3 is not set here and does not return the record.
    ctx.r1 = ctx.r1 + 160;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820AEE98 CarData::FillAxle(r3 record, r4 axle spec, r5 selector): the
// front block at +336 when the low byte of r5 is nonzero, else the rear at +608.
PPC_FUNC_IMPL(__imp__sub_820AEE98) {
    EnterScalar(ctx);
    // Only the low byte decides, so a selector of 0x100 picks the rear block just as 0 does.
    ctx.r11 = ctx.r5 & 0xFFu;  // clrlwi r11,r5,24
    if (Low(ctx.r11) == 0) {
        ctx.r11 = ctx.r3 + 608;
    } else {
        ctx.r11 = ctx.r3 + 336;
    }
    ctx.r10 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r10 + kOne);
    ctx.f13 = Lfs(base, ctx.r4 + 4);
    ctx.f12 = Lfs(base, ctx.r4 + 0);
    ctx.f11 = Lfs(base, ctx.r10 + kForceTermScale);
    // With a = spec +0 and b = spec +4, block +16 becomes a / b times the force scale and block
    // +20 becomes a / b². For a = 8 and b = 2 that is 4 times the scale, and 2. Each operation
    // rounds to single precision, so regrouping the products can change the last bit.
    ctx.f13 = Fdivs(ctx.f0, ctx.f13);
    ctx.f10 = Fmuls(ctx.f13, ctx.f12);
    ctx.f10 = Fmuls(ctx.f10, ctx.f11);
    Stfs(base, ctx.r11 + 16, ctx.f10);
    ctx.f13 = Fmuls(ctx.f13, ctx.f13);
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);
    Stfs(base, ctx.r11 + 20, ctx.f13);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 8);
    PPC_STORE_U32(ctx.r11 + 24, ctx.r9);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 4);
    PPC_STORE_U32(ctx.r11 + 28, ctx.r9);
    // The same calculation for the second group, with the spec and block offsets both 16 higher.
    // Spec words +12 and +28 are not read.
    ctx.f13 = Lfs(base, ctx.r4 + 20);
    ctx.f12 = Lfs(base, ctx.r4 + 16);
    ctx.f13 = Fdivs(ctx.f0, ctx.f13);
    ctx.f10 = Fmuls(ctx.f13, ctx.f12);
    ctx.f10 = Fmuls(ctx.f10, ctx.f11);
    Stfs(base, ctx.r11 + 32, ctx.f10);
    ctx.f13 = Fmuls(ctx.f13, ctx.f13);
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);
    Stfs(base, ctx.r11 + 36, ctx.f13);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 20);
    PPC_STORE_U32(ctx.r11 + 44, ctx.r9);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 24);
    PPC_STORE_U32(ctx.r11 + 40, ctx.r9);
    // f13 keeps spec +32 down to the product for block +200, so nothing in between may reuse it.
    // The block gets both the value and its reciprocal, and a zero would make the reciprocal
    // infinite.
    ctx.f13 = Lfs(base, ctx.r4 + 32);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 32);
    PPC_STORE_U32(ctx.r11 + 52, ctx.r9);
    ctx.f12 = Fdivs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r11 + 56, ctx.f12);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 36);
    PPC_STORE_U32(ctx.r11 + 60, ctx.r9);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 40);
    PPC_STORE_U32(ctx.r11 + 64, ctx.r9);
    // Four words go from spec +44 to +56 into block +180 to +192. Block +196 is left as it was.
    for (int word = 0; word < 16; word += 4) {  // s11 to s14, the tyre values
        ctx.r9 = PPC_LOAD_U32(ctx.r4 + 44 + word);
        PPC_STORE_U32(ctx.r11 + 180 + word, ctx.r9);
    }
    ctx.f12 = Lfs(base, ctx.r4 + 40);
    // Spec +40 times the square of spec +32, multiplied in one factor at a time: 10 and 0.5 give
    // 5, then 2.5.
    ctx.f12 = Fmuls(ctx.f12, ctx.f13);
    ctx.f12 = Fmuls(ctx.f12, ctx.f13);
    Stfs(base, ctx.r11 + 200, ctx.f12);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 60);
    PPC_STORE_U32(ctx.r11 + 140, ctx.r9);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 64);
    PPC_STORE_U32(ctx.r11 + 144, ctx.r9);
}

// sub_820AEF80 CarData::CarData(r3 record), in a 96-byte frame: K34 into the
// w lanes, then SetDefaults; r3 comes back as the record.
PPC_FUNC_IMPL(__imp__sub_820AEF80) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 96;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    // Each offset is the last word of a 16-byte vector, for example 32 + 12 = 44. SetDefaults
    // writes neither the vector at +48 nor the one at +96, so +60 and +108 get their zero here
    // alone.
    PPC_STORE_U32(ctx.r31 + 44, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 60, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 76, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 92, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 108, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 124, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 348, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 428, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 588, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 620, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 700, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 860, ctx.r10);
    // The four blocks start at 880 with a stride of 96 and end at 1264. The loop clears words 12
    // and 28 of each, the last pair being +1180 and +1196.
    ctx.r9 = ctx.r31 + 892;
    ctx.ctr = 4;
    do {  // the two w lanes of each wheel block
        PPC_STORE_U32(ctx.r9 + 0, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 16, ctx.r10);
        ctx.r9 = ctx.r9 + 96;
    } while (--ctx.ctr != 0);
    PPC_STORE_U32(ctx.r31 + 1772, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 1788, ctx.r10);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820AF004;
    sub_820AECB8(ctx, base);
    // SetDefaults leaves r3 at whatever its last call left there, so the record is put back as the
    // return value.
    ctx.r3 = ctx.r31;
    ctx.r1 = ctx.r1 + 96;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820AF018 CarData::ConvertUnits(r3 record) -> f1 the converted rear
// camber (+812). f0 holds K30 and f13 the reciprocal of max_engine_speed
// throughout.
PPC_FUNC_IMPL(__imp__sub_820AF018) {
    // Fields are converted in place, so this must run once per record, after the raw values are
    // in. A second run would scale the angles again and turn the plain reciprocals back.
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f13 = Lfs(base, ctx.r3 + 1272);
    // The reciprocal of +1272 stays in f13 for the two scalings further down, while +1272 itself
    // remains unconverted.
    ctx.f13 = Fdivs(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r3 + 128);
    // SetDefaults leaves +128 and +1264 at the kZero word. Both need real values before this
    // point, since dividing by zero gives infinity.
    ctx.f12 = Fdivs(ctx.f0, ctx.f12);
    Stfs(base, ctx.r3 + 128, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 1264);
    ctx.f12 = Fdivs(ctx.f0, ctx.f12);
    Stfs(base, ctx.r3 + 1264, ctx.f12);
    // One factor serves seven fields: +324 and the words at +204, +208 and +212 of both axle
    // blocks. FillAxle writes none of these.
    ctx.f11 = Lfs(base, ctx.r11 + kAngleScale);
    ctx.f12 = Lfs(base, ctx.r3 + 540);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + 540, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 324);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + 324, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 548);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + 548, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 544);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + 544, ctx.f12);
    // This field goes through f1 instead of f12 because it is also the return value. No later step
    // may write f1.
    ctx.f1 = Lfs(base, ctx.r3 + 812);
    ctx.f1 = Fmuls(ctx.f1, ctx.f11);
    Stfs(base, ctx.r3 + 812, ctx.f1);
    ctx.f12 = Lfs(base, ctx.r3 + 816);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + 816, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 820);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + 820, ctx.f12);
    ctx.f10 = Lfs(base, ctx.r11 + kAeroScale);
    ctx.f12 = Lfs(base, ctx.r3 + 1712);
    ctx.f12 = Fmuls(ctx.f12, ctx.f10);
    Stfs(base, ctx.r3 + 1712, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 1716);
    ctx.f12 = Fmuls(ctx.f12, ctx.f10);
    Stfs(base, ctx.r3 + 1716, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 1812);
    ctx.f12 = Fmuls(ctx.f12, ctx.f10);
    Stfs(base, ctx.r3 + 1812, ctx.f12);
    ctx.f9 = Lfs(base, ctx.r11 + kSteerSpeedScaleA);
    ctx.f8 = Lfs(base, ctx.r11 + kSteerSpeedScaleB);
    ctx.f12 = Lfs(base, ctx.r3 + 316);
    // The field becomes 1 / (value * A * B), so a scaled product of 50 is stored as 0.02 and a
    // larger input gives a smaller result. +320 is treated the same way.
    ctx.f12 = Fmuls(ctx.f12, ctx.f9);
    ctx.f12 = Fmuls(ctx.f12, ctx.f8);
    ctx.f12 = Fdivs(ctx.f0, ctx.f12);
    Stfs(base, ctx.r3 + 316, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 320);
    ctx.f12 = Fmuls(ctx.f12, ctx.f9);
    ctx.f12 = Fmuls(ctx.f12, ctx.f8);
    ctx.f12 = Fdivs(ctx.f0, ctx.f12);
    Stfs(base, ctx.r3 + 320, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 1816);
    ctx.f12 = Fmuls(ctx.f12, ctx.f10);
    Stfs(base, ctx.r3 + 1816, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 1628);
    // Turns +1628 into a fraction of +1272: 2000 against 8000 becomes 0.25.
    ctx.f12 = Fmuls(ctx.f12, ctx.f13);
    Stfs(base, ctx.r3 + 1628, ctx.f12);
    // The sum of torque_curve[0..31], from K34, one rounding per addition
    // (lfsu walks r10 from +1288 up to +1416).
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    ctx.r10 = ctx.r3 + 1288;
    ctx.ctr = 32;
    do {
        // The pointer advances before the load, so the first word summed is +1292 and the last is
        // +1416. The words at +1288 and +1420 stay out of the sum.
        ctx.r10 = ctx.r10 + 4;
        ctx.f11 = Lfs(base, ctx.r10);
        ctx.f12 = Fadds(ctx.f12, ctx.f11);
    } while (--ctx.ctr != 0);
    ctx.f11 = Lfs(base, ctx.r3 + 1280);
    // The ratio of +1280 to +1272 is stored unlimited first, and the branches below settle the
    // final value. For 9000 against 8000 it is 1.125, which ends as 1.
    ctx.f11 = Fmuls(ctx.f11, ctx.f13);
    Stfs(base, ctx.r3 + 1284, ctx.f11);
    ctx.r10 = kDataPageHigh;
    ctx.f10 = Lfs(base, ctx.r10 + kEngineInertiaScale);
    ctx.f9 = Lfs(base, ctx.r3 + 1420);
    ctx.f10 = Fmuls(ctx.f10, ctx.f9);
    // f12 still holds the curve sum from the loop, so +1548 is the data page factor times +1420
    // times that sum.
    ctx.f10 = Fmuls(ctx.f10, ctx.f12);
    Stfs(base, ctx.r3 + 1548, ctx.f10);
    ctx.f9 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f9 > ctx.f11) {  // fcmpu cr6,f9,f11; ble: a NaN takes the other side
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
        PPC_STORE_U32(ctx.r3 + 1284, ctx.r9);
    } else if (ctx.f0 < ctx.f11) {  // fcmpu cr6,f0,f11; bge: a NaN v is stored again
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
        PPC_STORE_U32(ctx.r3 + 1284, ctx.r9);
    } else {
        // Reached for a ratio from 0 to 1 inclusive, and for a NaN, which fails both comparisons
        // and is kept. A zero +1280 with a zero +1272 gives such a NaN, as zero times infinity.
        Stfs(base, ctx.r3 + 1284, ctx.f11);
    }
    ctx.f12 = Lfs(base, ctx.r3 + 1616);
    // f0 has held the kOne word since the start, and these last two reciprocals depend on it.
    // +1616 and +184 must be nonzero to give finite results.
    ctx.f12 = Fdivs(ctx.f0, ctx.f12);
    Stfs(base, ctx.r3 + 1616, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r3 + 184);
    ctx.f12 = Fdivs(ctx.f0, ctx.f12);
    Stfs(base, ctx.r3 + 184, ctx.f12);
}
