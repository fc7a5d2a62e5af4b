// Translated functions: the two narrowing steps of a path entry's limits,
// AiPathEntry::NarrowToOther (a new entry towards the one before it) and
// AiPathEntry::NarrowToOtherEx (an earlier entry towards a later one, with
// margins that grow while they change it); no guest address names them
// (ai_ranges_guest.h). Leaves; each clears the flush bits on entry.
#include "qel_pch.h"

#include "ai_ranges_guest.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The word of the constant page at 0x82000000 (lis r11,-32256) that halves
// an inverted pair's sum: 0x82001BE4.
constexpr int32_t kHalf = 7140;

// An entry's fields and a route slice's.
constexpr int32_t kLowLimit = 32, kHighLimit = 36, kLowBound = 40, kHighBound = 44, kSliceRecord = 52;
constexpr int32_t kSliceLowest = 24, kSliceHighest = 28;

}  // namespace

namespace ai_guest {

// AiPathEntry::NarrowToOther(r3 entry, r4 previous entry or 0, r5 address of
// the margin, r6 of the shift): r3 stays the entry.
void AiPathEntry_NarrowToOther(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    if (Low(ctx.r4) == 0) return;
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + kSliceRecord);
    if (Low(ctx.r11) == 0) return;
    ctx.f0 = Lfs(base, ctx.r4 + kLowLimit);
    ctx.f13 = Lfs(base, ctx.r5 + 0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r11 + kSliceLowest);
    if (ctx.f0 < ctx.f12) ctx.f0 = ctx.f12;  // fmr
    ctx.f11 = Lfs(base, ctx.r4 + kHighLimit);
    ctx.f11 = Fadds(ctx.f13, ctx.f11);
    ctx.f10 = Lfs(base, ctx.r11 + kSliceHighest);
    if (ctx.f10 < ctx.f11) ctx.f11 = ctx.f10;  // fmr
    ctx.f9 = Lfs(base, ctx.r6 + 0);
    ctx.f8 = Fadds(ctx.f9, ctx.f11);  // high
    ctx.f7 = Fadds(ctx.f0, ctx.f9);   // low
    if (ctx.f7 > ctx.f8) {
        ctx.r10 = kConstantsHigh;
        ctx.f6 = Fadds(ctx.f7, ctx.f8);
        ctx.f5 = Lfs(base, ctx.r10 + kHalf);
        ctx.f7 = Fmuls(ctx.f6, ctx.f5);
        ctx.f8 = ctx.f7;  // fmr
    }
    ctx.f0 = Lfs(base, ctx.r3 + kLowLimit);
    if (ctx.f0 < ctx.f7) {
        Stfs(base, ctx.r3 + kLowLimit, ctx.f7);
        Stfs(base, ctx.r3 + kLowBound, ctx.f7);
    }
    ctx.f0 = Lfs(base, ctx.r3 + kHighLimit);
    if (ctx.f8 < ctx.f0) {
        Stfs(base, ctx.r3 + kHighLimit, ctx.f8);
        Stfs(base, ctx.r3 + kHighBound, ctx.f8);
    }
}

// AiPathEntry::NarrowToOtherEx(r3 earlier, r4 later, r5 address of the
// margin, r6 of the shift, r7 of the low margin, r8 of the high margin, r9 of
// the margin cap): r3 = 1 when one of earlier's limits changed, else 0. A
// margin that starts again takes the margin's word (lwz, stw).
void AiPathEntry_NarrowToOtherEx(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    if (Low(ctx.r4) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + kSliceRecord);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.f0 = Lfs(base, ctx.r4 + kLowLimit);
    ctx.f13 = Lfs(base, ctx.r7 + 0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r11 + kSliceLowest);
    if (ctx.f0 < ctx.f12) ctx.f0 = ctx.f12;  // fmr
    ctx.f11 = Lfs(base, ctx.r4 + kHighLimit);
    ctx.f10 = Lfs(base, ctx.r8 + 0);
    ctx.f11 = Fadds(ctx.f11, ctx.f10);
    ctx.f12 = Lfs(base, ctx.r11 + kSliceHighest);
    if (ctx.f11 > ctx.f12) ctx.f11 = ctx.f12;  // fmr
    ctx.f9 = Lfs(base, ctx.r6 + 0);
    ctx.f8 = Fadds(ctx.f9, ctx.f0);   // low
    ctx.f7 = Fadds(ctx.f11, ctx.f9);  // high
    if (ctx.f8 > ctx.f7) {
        ctx.r10 = kConstantsHigh;
        ctx.f6 = Fadds(ctx.f7, ctx.f8);
        ctx.f5 = Lfs(base, ctx.r10 + kHalf);
        ctx.f8 = Fmuls(ctx.f6, ctx.f5);
        ctx.f7 = ctx.f8;  // fmr
    }

    ctx.r10 = 0;
    ctx.f0 = Lfs(base, ctx.r3 + kLowLimit);
    if (ctx.f8 > ctx.f0) {
        Stfs(base, ctx.r3 + kLowLimit, ctx.f8);
        Stfs(base, ctx.r3 + kLowBound, ctx.f8);
        ctx.r10 = 1;
        ctx.f13 = Lfs(base, ctx.r7 + 0);
        ctx.f12 = Lfs(base, ctx.r9 + 0);
        if (ctx.f13 < ctx.f12) {
            ctx.f11 = Lfs(base, ctx.r5 + 0);
            ctx.f13 = Fadds(ctx.f13, ctx.f11);
            Stfs(base, ctx.r7 + 0, ctx.f13);
        }
    } else {
        ctx.r11 = PPC_LOAD_U32(ctx.r5 + 0);
        PPC_STORE_U32(ctx.r7 + 0, ctx.r11);
    }
    ctx.f0 = Lfs(base, ctx.r3 + kHighLimit);
    if (ctx.f0 > ctx.f7) {
        Stfs(base, ctx.r3 + kHighLimit, ctx.f7);
        Stfs(base, ctx.r3 + kHighBound, ctx.f7);
        ctx.f13 = Lfs(base, ctx.r8 + 0);
        ctx.f12 = Lfs(base, ctx.r9 + 0);
        if (ctx.f13 < ctx.f12) {
            ctx.f11 = Lfs(base, ctx.r5 + 0);
            ctx.f13 = Fadds(ctx.f13, ctx.f11);
            Stfs(base, ctx.r8 + 0, ctx.f13);
        }
        ctx.r3 = 1;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + 0);
    PPC_STORE_U32(ctx.r8 + 0, ctx.r11);
    ctx.r3 = ctx.r10;
}

}  // namespace ai_guest
