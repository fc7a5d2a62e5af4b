// Translated functions without a guest address (ai_avoid_guest.h):
// AiPath::AvoidOnLeft and AiPath::AvoidOnRight, which narrow the usable
// range of the path entries up to the meeting point so that the driver keeps
// to one side of a car, and the per-entry steps AiPathEntry::BlockLeft and
// BlockRight. The boundary Q, the step s and the running offset X live in the
// frame words +80, +84 and +88, the extension flag in +92.
#include <bit>

#include "ai_avoid_guest.h"
#include "ai_drivers/avoid.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

using namespace ai_drivers::avoid_frames;

constexpr int32_t kOwner = 0, kRing = 16, kHeadIndex = 5138, kStepTime = 5516, kPlanMode = 5520;
constexpr int32_t kFrameShift = 28, kLowBound = 40, kHighBound = 44;
constexpr int32_t kLateralOffset = 144, kSteeringDemand = 152;
constexpr int32_t kGap = 0, kReactionScale = 12;
constexpr int32_t kMeetEntry = 0, kNarrowTo = 2, kTarget = 16;
constexpr int32_t kRingEntries = 80;
constexpr int32_t kKZero = 0x0A34, kKMargin = 0x2208, kKTargetPad = 0x2A3C, kKBoundaryPad = 0x296C;

uint64_t EntryAt(PPCContext& __restrict ctx, uint8_t* base, uint64_t path, uint64_t index) {
    ctx.r0 = SignHalf(PPC_LOAD_U16(path + kHeadIndex));
    ctx.r0 = ctx.r0 + index;
    ctx.r12 = SignWord(static_cast<uint32_t>(S32(ctx.r0) / kRingEntries));  // divw
    ctx.r12 = ctx.r12 * kRingEntries;
    ctx.r12 = ctx.r0 - ctx.r12;
    ctx.r12 = Rlwinm(ctx.r12, 6, 0, 25);
    ctx.r12 = ctx.r12 + path;
    return ctx.r12 + kRing;
}


// f0 = the ramp's step s from f0 = Q - U: divided over the entries before the
// meeting entry when it is 2 or more, limited to the path's stepTime.
void RampStep(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r30 + kMeetEntry));
    if (S32(ctx.r10) >= 2) {
        ctx.r10 = ctx.r10 - 1;
        ctx.f13 = WordToSingle(ctx.r10);
        ctx.f0 = Fdivs(ctx.f0, ctx.f13);
    }
    ctx.f13 = Lfs(base, ctx.r31 + kStepTime);
    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r11 + kKZero);
    ctx.f11 = Fadds(ctx.f0, ctx.f13);
    if (ctx.f11 < ctx.f12) {
        ctx.f0 = Fneg(ctx.f13);
    } else {
        ctx.f11 = Fsubs(ctx.f0, ctx.f13);
        if (ctx.f11 > ctx.f12) ctx.f0 = ctx.f13;
    }
}

// r31 path, r30 record, r29 AiOther record, r28 driver, r27 the entry
// number, r26 the entries to narrow; f31 the driver's offset U, f30 h.
void OpenSide(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kAvoidOnSide, kAvoidOnSideGprs, kAvoidOnSideFprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.f31 = Lfs(base, ctx.r28 + kLateralOffset);
    Stfs(base, ctx.r1 + kOffsetWord, ctx.f31);
    ctx.f0 = Lfs(base, ctx.r30 + kTarget);
    ctx.f13 = Lfs(base, ctx.r29 + kReactionScale);
    ctx.f30 = Fmuls(ctx.f0, ctx.f13);
}

// AiDriver::AdjustForOther(r28 driver, r29 AiOther, r1 + 92 the flag),
// returning to `lr` in the calling side's function.
void CallAdjust(PPCContext& __restrict ctx, uint8_t* base, uint32_t lr) {
    PPC_STORE_U32(ctx.r1 + kFlagWord, U32(ctx.r10));
    ctx.r3 = ctx.r28;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r1 + kFlagWord;
    ctx.lr = lr;
    ai_guest::AiDriver_AdjustForOther(ctx, base);
}

// f0 = (float)fma(narrowTo + 1, f0 - U, f0): the target pulled further when
// the car is ahead.
void Extend(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.f13 = Lfs(base, ctx.r29 + kGap);
    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r11 + kKZero);
    if (!(ctx.f13 < ctx.f12)) return;
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r30 + kNarrowTo));
    ctx.r10 = ctx.r10 + 1;
    ctx.f13 = WordToSingle(ctx.r10);
    ctx.f12 = Fsubs(ctx.f0, ctx.f31);
    ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
}

}  // namespace

namespace ai_guest {

// AiPathEntry::BlockLeft(r3 entry, r4 address of Q, r5 of the step, r6 of X).
void AiPathEntry_BlockLeft(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r4 + 0);
    ctx.f13 = Lfs(base, ctx.r3 + kFrameShift);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r4 + 0, ctx.f0);
    ctx.f12 = Lfs(base, ctx.r6 + 0);
    ctx.f12 = Fadds(ctx.f13, ctx.f12);
    ctx.f11 = Lfs(base, ctx.r5 + 0);
    ctx.f12 = Fadds(ctx.f12, ctx.f11);
    if (ctx.f12 > ctx.f0) ctx.f12 = ctx.f0;
    Stfs(base, ctx.r6 + 0, ctx.f12);
    ctx.f0 = Lfs(base, ctx.r3 + kLowBound);
    if (!(ctx.f12 > ctx.f0)) return;
    Stfs(base, ctx.r3 + kLowBound, ctx.f12);
    ctx.f0 = Lfs(base, ctx.r3 + kHighBound);
    if (!(ctx.f0 < ctx.f12)) return;
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kHighBound);
    PPC_STORE_U32(ctx.r3 + kLowBound, U32(ctx.r11));
}

// AiPathEntry::BlockRight(r3 entry, r4 address of Q, r5 of the step, r6 of X).
void AiPathEntry_BlockRight(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r4 + 0);
    ctx.f13 = Lfs(base, ctx.r3 + kFrameShift);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r4 + 0, ctx.f0);
    ctx.f12 = Lfs(base, ctx.r6 + 0);
    ctx.f12 = Fadds(ctx.f13, ctx.f12);
    ctx.f11 = Lfs(base, ctx.r5 + 0);
    ctx.f12 = Fadds(ctx.f12, ctx.f11);
    if (ctx.f12 < ctx.f0) ctx.f12 = ctx.f0;
    Stfs(base, ctx.r6 + 0, ctx.f12);
    ctx.f0 = Lfs(base, ctx.r3 + kHighBound);
    if (!(ctx.f12 < ctx.f0)) return;
    Stfs(base, ctx.r3 + kHighBound, ctx.f12);
    ctx.f0 = Lfs(base, ctx.r3 + kLowBound);
    if (!(ctx.f0 > ctx.f12)) return;
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kLowBound);
    PPC_STORE_U32(ctx.r3 + kHighBound, U32(ctx.r11));
}

// AiPath::AvoidOnLeft(r3 path, r4 record, r5 AiOther record): keeps the
// driver at larger offsets than the car.
void AiPath_AvoidOnLeft(PPCContext& __restrict ctx, uint8_t* base) {
    OpenSide(ctx, base);
    if (ctx.f31 < ctx.f30) {
        // The extension flag: 0 in plan mode 1, else 1.
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kPlanMode);
        ctx.r10 = U32(ctx.r11) == 1 ? 0 : 1;
        CallAdjust(ctx, base, ai_drivers::avoid_returns::kLeftAdjust);
    }
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kKTargetPad);
    ctx.f0 = Fadds(ctx.f30, ctx.f13);
    if (ctx.f0 > ctx.f31) Extend(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kKBoundaryPad);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + kPlanMode);
    if (U32(ctx.r10) != 1) {
        ctx.f13 = Lfs(base, ctx.r28 + kSteeringDemand);
        ctx.f12 = Lfs(base, ctx.r11 + kKZero);
        if (ctx.f13 > ctx.f12) {
            ctx.f12 = Lfs(base, ctx.r11 + kKMargin);
            ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
        }
    }
    Stfs(base, ctx.r1 + kBoundaryWord, ctx.f0);
    ctx.r26 = SignHalf(PPC_LOAD_U16(ctx.r30 + kNarrowTo));
    if (ctx.f0 > ctx.f31) {
        // A ramp from the driver's offset towards Q.
        ctx.f0 = Fsubs(ctx.f0, ctx.f31);
        RampStep(ctx, base);
        Stfs(base, ctx.r1 + kStepWord, ctx.f0);
        for (ctx.r27 = 1; S32(ctx.r27) < S32(ctx.r26); ctx.r27 = ctx.r27 + 1) {
            ctx.r3 = EntryAt(ctx, base, ctx.r31, ctx.r27);
            ctx.r4 = ctx.r1 + kBoundaryWord;
            ctx.r5 = ctx.r1 + kStepWord;
            ctx.r6 = ctx.r1 + kOffsetWord;
            ctx.lr = ai_drivers::avoid_returns::kLeftBlock;
            AiPathEntry_BlockLeft(ctx, base);
        }
    } else {
        // Q is not beyond the driver: every entry straight to it.
        for (ctx.r10 = 1; S32(ctx.r10) < S32(ctx.r26); ctx.r10 = ctx.r10 + 1) {
            ctx.r9 = EntryAt(ctx, base, ctx.r31, ctx.r10);
            ctx.f13 = Lfs(base, ctx.r9 + kFrameShift);
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);
            ctx.f13 = Lfs(base, ctx.r9 + kLowBound);
            if (!(ctx.f0 > ctx.f13)) continue;
            Stfs(base, ctx.r9 + kLowBound, ctx.f0);
            ctx.f13 = Lfs(base, ctx.r9 + kHighBound);
            if (!(ctx.f0 > ctx.f13)) continue;
            ctx.r8 = PPC_LOAD_U32(ctx.r9 + kHighBound);
            PPC_STORE_U32(ctx.r9 + kLowBound, U32(ctx.r8));
        }
    }
    guest_frames::Close(ctx, base, kAvoidOnSide, kAvoidOnSideGprs, kAvoidOnSideFprs);
}

// AiPath::AvoidOnRight(r3 path, r4 record, r5 AiOther record): keeps the
// driver at smaller offsets than the car.
void AiPath_AvoidOnRight(PPCContext& __restrict ctx, uint8_t* base) {
    OpenSide(ctx, base);
    if (ctx.f30 < ctx.f31) {
        // The extension flag: the plan mode word itself.
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + kPlanMode);
        CallAdjust(ctx, base, ai_drivers::avoid_returns::kRightAdjust);
    }
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kKTargetPad);
    ctx.f0 = Fsubs(ctx.f30, ctx.f13);
    if (ctx.f0 < ctx.f31) Extend(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kKBoundaryPad);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r28 + kSteeringDemand);
    ctx.f12 = Lfs(base, ctx.r11 + kKZero);
    if (ctx.f13 < ctx.f12) {
        ctx.f12 = Lfs(base, ctx.r11 + kKMargin);
        ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
    }
    Stfs(base, ctx.r1 + kBoundaryWord, ctx.f0);
    ctx.r26 = SignHalf(PPC_LOAD_U16(ctx.r30 + kNarrowTo));
    if (ctx.f0 < ctx.f31) {
        ctx.f0 = Fsubs(ctx.f0, ctx.f31);
        RampStep(ctx, base);
        Stfs(base, ctx.r1 + kStepWord, ctx.f0);
        for (ctx.r27 = 1; S32(ctx.r27) < S32(ctx.r26); ctx.r27 = ctx.r27 + 1) {
            ctx.r3 = EntryAt(ctx, base, ctx.r31, ctx.r27);
            ctx.r4 = ctx.r1 + kBoundaryWord;
            ctx.r5 = ctx.r1 + kStepWord;
            ctx.r6 = ctx.r1 + kOffsetWord;
            ctx.lr = ai_drivers::avoid_returns::kRightBlock;
            AiPathEntry_BlockRight(ctx, base);
        }
    } else {
        for (ctx.r10 = 1; S32(ctx.r10) < S32(ctx.r26); ctx.r10 = ctx.r10 + 1) {
            ctx.r9 = EntryAt(ctx, base, ctx.r31, ctx.r10);
            ctx.f13 = Lfs(base, ctx.r9 + kFrameShift);
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);
            ctx.f13 = Lfs(base, ctx.r9 + kHighBound);
            if (!(ctx.f0 < ctx.f13)) continue;
            Stfs(base, ctx.r9 + kHighBound, ctx.f0);
            ctx.f13 = Lfs(base, ctx.r9 + kLowBound);
            if (!(ctx.f0 < ctx.f13)) continue;
            ctx.r8 = PPC_LOAD_U32(ctx.r9 + kLowBound);
            PPC_STORE_U32(ctx.r9 + kHighBound, U32(ctx.r8));
        }
    }
    guest_frames::Close(ctx, base, kAvoidOnSide, kAvoidOnSideGprs, kAvoidOnSideFprs);
}

}  // namespace ai_guest
