// Translated functions: AiPath::SetRanges, which widens each entry's bounds
// from its limits for the tick (AiPathEntry::Widen) and keeps them off one
// side from each corner on (AiPath::KeepToCornerSide); none has a guest
// address (ai_ranges_guest.h). Scalar floating-point code: each clears the
// flush bits on entry.
#include "qel_pch.h"

#include "ai_drivers/ranges.h"
#include "ai_ranges_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }
int64_t Lha(uint8_t* base, uint64_t ea) { return static_cast<int16_t>(PPC_LOAD_U16(ea)); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kSideBiasLow = 7136;     // 0x82001BE0
constexpr int32_t kHalf = 7140;            // 0x82001BE4
constexpr int32_t kSideBiasScale = 8712;   // 0x82002208
constexpr int32_t kBodyMarginAdd = 10772;  // 0x82002A14

// The path's, an entry's, a corner's and the driver's fields.
constexpr int32_t kOwner = 0, kRing = 16, kHeadIndex = 5138, kCornerCount = 5162, kCorners = 5164;
constexpr int32_t kPlanMode = 5520, kCornerSize = 44, kStartIndex = 10, kTurnSign = 16;
constexpr int32_t kLowLimit = 32, kHighLimit = 36, kLowBound = 40, kHighBound = 44;
constexpr int32_t kCrossHalfWidth = 116, kReach = 128, kSteeringDemand = 152;

namespace rf = ai_drivers::range_frames;

// Entry `index` of the path in r3's place: lha r11,5138(path); add r11,r11,
// index; li r10,80; divw r9,r11,r10; mulli r9,r9,80; subf r11,r9,r11;
// rlwinm r11,r11,6,0,25; add r11,r11,path; addi r11,r11,16.
void RingEntry(PPCContext& __restrict ctx, uint8_t* base, uint64_t path, uint64_t index) {
    ctx.r11 = Lha(base, path + kHeadIndex);
    ctx.r11 = ctx.r11 + index;
    ctx.r10 = 80;
    ctx.r9 = static_cast<int64_t>(Signed(ctx.r11) / Signed(ctx.r10));
    ctx.r9 = ctx.r9 * 80;
    ctx.r11 = ctx.r11 - ctx.r9;
    ctx.r11 = (Low(ctx.r11) << 6) & 0xFFFFFFC0u;
    ctx.r11 = ctx.r11 + path;
    ctx.r11 = ctx.r11 + kRing;
}

}  // namespace

namespace ai_guest {

// AiPathEntry::Widen(r3 entry, r4 address of the body margin, r5 of the side
// bias): a leaf; r3 stays the entry.
void AiPathEntry_Widen(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r4 + 0);
    ctx.f13 = Lfs(base, ctx.r3 + kLowLimit);
    ctx.f13 = Fadds(ctx.f0, ctx.f13);
    Stfs(base, ctx.r3 + kLowBound, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r3 + kHighLimit);
    ctx.f12 = Fsubs(ctx.f12, ctx.f0);
    Stfs(base, ctx.r3 + kHighBound, ctx.f12);
    ctx.r11 = kConstantsHigh;
    ctx.f11 = Lfs(base, ctx.r5 + 0);
    ctx.f10 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f11 > ctx.f10) {
        ctx.f13 = Lfs(base, ctx.r3 + kLowBound);
        ctx.f13 = Fadds(ctx.f13, ctx.f11);
        Stfs(base, ctx.r3 + kLowBound, ctx.f13);
    } else {
        ctx.f12 = Lfs(base, ctx.r3 + kHighBound);
        ctx.f12 = Fadds(ctx.f11, ctx.f12);
        Stfs(base, ctx.r3 + kHighBound, ctx.f12);
    }
    ctx.f13 = Lfs(base, ctx.r3 + kLowBound);
    ctx.f12 = Lfs(base, ctx.r3 + kHighBound);
    if (!(ctx.f13 > ctx.f12)) return;
    ctx.f0 = Fadds(ctx.f12, ctx.f13);
    ctx.f11 = Lfs(base, ctx.r11 + kHalf);
    ctx.f0 = Fmuls(ctx.f0, ctx.f11);
    Stfs(base, ctx.r3 + kLowBound, ctx.f0);
    Stfs(base, ctx.r3 + kHighBound, ctx.f0);
}

// AiPath::KeepToCornerSide(r3 path, r4 corner, r5 address of the range count,
// r6 of the reach, r7 of the side bias): a leaf; r3 stays the path. The count
// is read once, before the walk.
void AiPath_KeepToCornerSide(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r8 = Lha(base, ctx.r4 + kStartIndex);
    if (Signed(ctx.r8) < 1) ctx.r8 = 1;
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r6 + 0);
    ctx.f13 = Lfs(base, ctx.r4 + kTurnSign);
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    ctx.f11 = Lfs(base, ctx.r7 + 0);
    ctx.r7 = PPC_LOAD_U32(ctx.r5 + 0);
    if (ctx.f13 < ctx.f12) {
        if (ctx.f11 < ctx.f12) ctx.f0 = Fadds(ctx.f11, ctx.f0);
        while (Signed(ctx.r8) < Signed(ctx.r7)) {
            RingEntry(ctx, base, ctx.r3, ctx.r8);
            ctx.f10 = Lfs(base, ctx.r11 + kHighLimit);
            ctx.f10 = Fsubs(ctx.f10, ctx.f0);
            ctx.f9 = Lfs(base, ctx.r11 + kHighBound);
            if (ctx.f10 < ctx.f9) {
                Stfs(base, ctx.r11 + kHighBound, ctx.f10);
                ctx.f9 = ctx.f10;  // fmr
            }
            ctx.f8 = Lfs(base, ctx.r11 + kLowBound);
            if (ctx.f8 > ctx.f9) Stfs(base, ctx.r11 + kHighBound, ctx.f8);
            ctx.r8 = Low(ctx.r8 + 1);
        }
        return;
    }
    if (ctx.f11 > ctx.f12) ctx.f0 = Fadds(ctx.f11, ctx.f0);
    while (Signed(ctx.r8) < Signed(ctx.r7)) {
        RingEntry(ctx, base, ctx.r3, ctx.r8);
        ctx.f10 = Lfs(base, ctx.r11 + kLowLimit);
        ctx.f10 = Fadds(ctx.f10, ctx.f0);
        ctx.f9 = Lfs(base, ctx.r11 + kLowBound);
        if (ctx.f10 > ctx.f9) {
            Stfs(base, ctx.r11 + kLowBound, ctx.f10);
            ctx.f9 = ctx.f10;  // fmr
        }
        ctx.f8 = Lfs(base, ctx.r11 + kHighBound);
        if (ctx.f8 < ctx.f9) Stfs(base, ctx.r11 + kLowBound, ctx.f8);
        ctx.r8 = Low(ctx.r8 + 1);
    }
}

// AiPath::SetRanges(r3 path, r4 address of the range count): the side bias
// at frame +80, the body margin at +84, then Widen on entries 1 .. count - 1
// and KeepToCornerSide on each corner. r3 is left as the last call left it
// (the path, or the last entry widened when no corner ran).
void AiPath_SetRanges(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, rf::kSetRanges, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + kPlanMode);
    if (Low(ctx.r10) == 1) {
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
    } else {
        ctx.f0 = Lfs(base, ctx.r29 + kSteeringDemand);
        ctx.f13 = Lfs(base, ctx.r11 + kSideBiasScale);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r11 + kSideBiasLow);
        if (ctx.f0 < ctx.f13) ctx.f0 = ctx.f13;  // fmr
        ctx.f13 = Lfs(base, ctx.r11 + kOne);
        if (ctx.f0 > ctx.f13) ctx.f0 = ctx.f13;  // fmr
    }
    Stfs(base, ctx.r1 + rf::kSideBias, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r29 + kCrossHalfWidth);
    ctx.f13 = Lfs(base, ctx.r11 + kBodyMarginAdd);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    Stfs(base, ctx.r1 + rf::kBodyMargin, ctx.f0);

    ctx.r28 = 1;
    for (;;) {
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + 0);
        if (Signed(ctx.r28) >= Signed(ctx.r10)) break;
        RingEntry(ctx, base, ctx.r31, ctx.r28);
        ctx.r3 = ctx.r11;
        ctx.r5 = Low(ctx.r1 + rf::kSideBias);
        ctx.r4 = Low(ctx.r1 + rf::kBodyMargin);
        ctx.lr = 0x8213F5D4;
        AiPathEntry_Widen(ctx, base);
        ctx.r28 = Low(ctx.r28 + 1);
    }

    ctx.r28 = 0;
    for (;;) {
        ctx.r10 = Lha(base, ctx.r31 + kCornerCount);
        if (Signed(ctx.r28) >= Signed(ctx.r10)) break;
        ctx.r11 = Low(ctx.r28 * kCornerSize);
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r4 = ctx.r11 + kCorners;
        ctx.r7 = Low(ctx.r1 + rf::kSideBias);
        ctx.r6 = ctx.r29 + kReach;
        ctx.r5 = ctx.r30;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x8213F618;
        AiPath_KeepToCornerSide(ctx, base);
        ctx.r28 = Low(ctx.r28 + 1);
    }
    guest_frames::Close(ctx, base, rf::kSetRanges, 4);
}

}  // namespace ai_guest
