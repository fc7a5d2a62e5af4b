// Translated functions: the four corner phases of the line planning,
// AiPath::ApproachCorner, CornerToEntry, CornerToApex and CornerToExit, with
// the step tail they share; none has a guest address (ai_line_guest.h).
//
// Each phase keeps r31 the path, r30 the corner, r29 the index word, r28 the
// previous entry word, r27 the entry of the step, r26 the phase's last index
// + 1 and f31 its slope (or the approach's step); the phase start is the
// frame's +80, handed to ClampOffset as its spread start.
#include "qel_pch.h"

#include "ai_drivers/line.h"
#include "ai_line_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;
using namespace ai_guest::line_steps;

namespace {

namespace lf = ai_drivers::line_frames;

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kLineScale = 4208;  // 0x82001070
constexpr int32_t kStepShare = 7140;  // 0x82001BE4

constexpr int32_t kEntryCount = 5136, kLineCount = 5140, kStepTime = 5516;
constexpr int32_t kLineOffset = 24, kFrameShift = 28, kLowBound = 40, kHighBound = 44, kLaneOffset = 48;
constexpr int32_t kProfile = 0, kPoints = 4, kStartIndex = 10, kTurnSign = 16;
constexpr int32_t kEntryPoint = 50, kApexPoint = 52, kExitPoint = 54, kIdealOffset = 4;

void OpenPhase(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, lf::kCornerPhase, 6, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
}

void ClosePhase(PPCContext& __restrict ctx, uint8_t* base) { guest_frames::Close(ctx, base, lf::kCornerPhase, 6, 1); }

// r26 = min(lineCount, r26).
void LastIndex(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = Lha(base, ctx.r31 + kLineCount);
    if (Signed(ctx.r11) < Signed(ctx.r26)) ctx.r26 = ctx.r11;
}

// The phase's target n (r7): the start index plus the profile's point at `point`.
void Target(PPCContext& __restrict ctx, uint8_t* base, int32_t point) {
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + kProfile);
    ctx.r7 = Lha(base, ctx.r30 + kStartIndex);
    ctx.r11 = Lha(base, ctx.r11 + point);
    ctx.r7 = ctx.r7 + ctx.r11;
}

// The step tail on r27 with the plain value in f12: the usable bounds, the
// step limit against the plain value, ClampOffset, then the entry becomes the
// previous one and the index advances. Leaves the index in r11.
void StepTail(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.f0 = Lfs(base, ctx.r27 + kLineOffset);
    ctx.f13 = Lfs(base, ctx.r27 + kLowBound);
    if (ctx.f0 < ctx.f13) {
        ctx.f0 = ctx.f13;  // fmr
    } else {
        ctx.f13 = Lfs(base, ctx.r27 + kHighBound);
        if (ctx.f0 > ctx.f13) ctx.f0 = ctx.f13;  // fmr
    }
    Stfs(base, ctx.r27 + kLineOffset, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r27 + kLineOffset);
    ctx.f0 = Fsubs(ctx.f0, ctx.f12);
    ctx.f13 = Lfs(base, ctx.r31 + kStepTime);
    ctx.r11 = kConstantsHigh;
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    ctx.f10 = Fadds(ctx.f13, ctx.f0);
    if (ctx.f10 < ctx.f11) {
        ctx.f0 = Fneg(ctx.f13);
    } else {
        ctx.f10 = Fsubs(ctx.f0, ctx.f13);
        if (ctx.f10 > ctx.f11) ctx.f0 = ctx.f13;  // fmr
    }
    ctx.f0 = Fadds(ctx.f0, ctx.f12);
    Stfs(base, ctx.r27 + kLineOffset, ctx.f0);
    ctx.r6 = ctx.r1 + lf::kPhaseStart;
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r27;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8213D5A0;
    ai_guest::AiPath_ClampOffset(ctx, base);
    PPC_STORE_U32(ctx.r28 + 0, ctx.r27);
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + 1);
    PPC_STORE_U32(ctx.r29 + 0, ctx.r11);
}

// The slope of the entry, apex and exit phases into f31 from the previous
// entry in r9, over the n - i in r8: (lane - line) / (n - i), the exit's
// difference scaled first.
void Slope(PPCContext& __restrict ctx, uint8_t* base, bool scaled) {
    ctx.f0 = Lfs(base, ctx.r9 + kLaneOffset);
    ctx.f13 = Lfs(base, ctx.r9 + kLineOffset);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    if (scaled) {
        ctx.r10 = kConstantsHigh;
        ctx.f13 = Lfs(base, ctx.r10 + kLineScale);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    }
    ctx.f13 = WordToSingle(ctx.r8);
    ctx.f31 = Fdivs(ctx.f0, ctx.f13);
}

// The start of the entry, apex and exit phases on the target n in r7: false
// when the index is already at or past it (r3 = 0 then); otherwise the phase
// start word, the slope (only from a present previous entry) and r26.
bool StartPhase(PPCContext& __restrict ctx, uint8_t* base, bool scaled) {
    ctx.r10 = PPC_LOAD_U32(ctx.r29 + 0);
    if (Signed(ctx.r10) >= Signed(ctx.r7)) {
        ctx.r3 = 0;
        return false;
    }
    PPC_STORE_U32(ctx.r1 + lf::kPhaseStart, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r28 + 0);
    // qel-fix: the title takes the slope from the previous entry even when it
    // is absent (address 0: the words 24 to 51 of page 0); it is absent only
    // when the index lies beyond entryCount, so no step of the phase runs.
    // The slope is skipped then and no word changes.
    if (static_cast<uint32_t>(ctx.r9) != 0) {
        ctx.r8 = static_cast<uint32_t>(ctx.r7 - ctx.r10);
        Slope(ctx, base, scaled);
    }
    ctx.r26 = ctx.r7;
    LastIndex(ctx, base);
    return true;
}

// r3 = 1 when lineCount <= the phase's end in r7.
void EndsPlan(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = Lha(base, ctx.r31 + kLineCount);
    ctx.r3 = Signed(ctx.r11) <= Signed(ctx.r7) ? 1 : 0;
}

}  // namespace

namespace ai_guest {

// AiPath::ApproachCorner(r3 path, r4 corner, r5 index word, r6 previous
// entry word): equal steps towards the scaled first ideal offset, up to the
// corner's start index.
void AiPath_ApproachCorner(PPCContext& __restrict ctx, uint8_t* base) {
    OpenPhase(ctx, base);
    ctx.r7 = Lha(base, ctx.r30 + kStartIndex);
    ctx.r10 = PPC_LOAD_U32(ctx.r29 + 0);
    if (Signed(ctx.r10) > Signed(ctx.r7)) {
        ctx.r3 = 0;
        ClosePhase(ctx, base);
        return;
    }
    PPC_STORE_U32(ctx.r1 + lf::kPhaseStart, ctx.r10);
    ctx.r5 = PPC_LOAD_U32(ctx.r28 + 0);
    ctx.r6 = static_cast<uint32_t>(ctx.r7 + 1);
    // qel-fix: as in the other phases, no step from an absent previous entry
    // (the title read its words from page 0); nothing runs then.
    if (static_cast<uint32_t>(ctx.r5) != 0) {
        ctx.r8 = Lha(base, ctx.r31 + kEntryCount);
        if (Signed(ctx.r6) < Signed(ctx.r8)) {
            RingEntry(ctx, base, ctx.r31, ctx.r6);
            ctx.f0 = Lfs(base, ctx.r11 + kLaneOffset);
        } else {
            ctx.r11 = PPC_LOAD_U32(ctx.r30 + kPoints);
            ctx.f0 = Lfs(base, ctx.r11 + kIdealOffset);
        }
        ctx.r11 = kConstantsHigh;
        ctx.f13 = Lfs(base, ctx.r11 + kLineScale);
        ctx.f12 = Lfs(base, ctx.r5 + kLineOffset);
        ctx.f0 = Fmsubs(ctx.f0, ctx.f13, ctx.f12);
        ctx.r10 = PPC_LOAD_U32(ctx.r29 + 0);
        ctx.r8 = static_cast<uint32_t>(ctx.r6 - ctx.r10);
        ctx.f13 = WordToSingle(ctx.r8);
        ctx.f31 = Fdivs(ctx.f0, ctx.f13);
        ctx.f12 = Lfs(base, ctx.r11 + kStepShare);
        ctx.f13 = Lfs(base, ctx.r31 + kStepTime);
        ctx.f13 = Fmuls(ctx.f12, ctx.f13);
        ctx.f11 = Lfs(base, ctx.r11 + kZero);
        ctx.f10 = Fadds(ctx.f13, ctx.f31);
        if (ctx.f10 < ctx.f11) {
            ctx.f31 = Fneg(ctx.f13);
        } else {
            ctx.f10 = Fsubs(ctx.f31, ctx.f13);
            if (ctx.f10 > ctx.f11) ctx.f31 = ctx.f13;  // fmr
        }
    }
    ctx.r26 = ctx.r6;
    LastIndex(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
    while (Signed(ctx.r11) < Signed(ctx.r26)) {
        RingEntry(ctx, base, ctx.r31, ctx.r11);
        ctx.r27 = ctx.r11;
        ctx.r9 = PPC_LOAD_U32(ctx.r28 + 0);
        ctx.f0 = Lfs(base, ctx.r27 + kFrameShift);
        ctx.f13 = Lfs(base, ctx.r9 + kLineOffset);
        ctx.f12 = Fadds(ctx.f0, ctx.f13);
        ctx.f0 = Fadds(ctx.f12, ctx.f31);
        Stfs(base, ctx.r27 + kLineOffset, ctx.f0);
        StepTail(ctx, base);
    }
    ctx.r7 = Lha(base, ctx.r30 + kStartIndex);
    ctx.r7 = ctx.r7 + 1;
    EndsPlan(ctx, base);
    ClosePhase(ctx, base);
}

// AiPath::CornerToEntry(r3 path, r4 corner, r5 index word, r6 previous entry
// word): onto the lane offsets by the corner's entry point.
void AiPath_CornerToEntry(PPCContext& __restrict ctx, uint8_t* base) {
    OpenPhase(ctx, base);
    Target(ctx, base, kEntryPoint);
    if (!StartPhase(ctx, base, false)) {
        ClosePhase(ctx, base);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
    while (Signed(ctx.r11) < Signed(ctx.r26)) {
        RingEntry(ctx, base, ctx.r31, ctx.r11);
        ctx.r27 = ctx.r11;
        ctx.r9 = PPC_LOAD_U32(ctx.r28 + 0);
        ctx.f13 = Lfs(base, ctx.r27 + kLaneOffset);
        ctx.f0 = Lfs(base, ctx.r9 + kLineOffset);
        ctx.f11 = Fadds(ctx.f13, ctx.f0);
        ctx.f10 = Lfs(base, ctx.r9 + kLaneOffset);
        ctx.f11 = Fsubs(ctx.f11, ctx.f10);
        ctx.f9 = Lfs(base, ctx.r30 + kTurnSign);
        ctx.f8 = Fmuls(ctx.f9, ctx.f13);
        ctx.f7 = Fmuls(ctx.f9, ctx.f11);
        if (ctx.f8 > ctx.f7) {
            ctx.f6 = Fadds(ctx.f31, ctx.f11);
            Stfs(base, ctx.r27 + kLineOffset, ctx.f6);
            ctx.f12 = ctx.f11;  // fmr
        } else {
            ctx.f10 = Lfs(base, ctx.r27 + kFrameShift);
            ctx.f12 = Fadds(ctx.f10, ctx.f0);
            ctx.f7 = Fmuls(ctx.f9, ctx.f12);
            if (ctx.f8 > ctx.f7)
                Stfs(base, ctx.r27 + kLineOffset, ctx.f13);
            else
                Stfs(base, ctx.r27 + kLineOffset, ctx.f12);
        }
        StepTail(ctx, base);
    }
    Target(ctx, base, kEntryPoint);
    EndsPlan(ctx, base);
    ClosePhase(ctx, base);
}

// AiPath::CornerToApex(r3 path, r4 corner, r5 index word, r6 previous entry
// word): the lane offsets or beyond them up to the apex point.
void AiPath_CornerToApex(PPCContext& __restrict ctx, uint8_t* base) {
    OpenPhase(ctx, base);
    Target(ctx, base, kApexPoint);
    if (!StartPhase(ctx, base, false)) {
        ClosePhase(ctx, base);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
    while (Signed(ctx.r11) < Signed(ctx.r26)) {
        RingEntry(ctx, base, ctx.r31, ctx.r11);
        ctx.r27 = ctx.r11;
        ctx.r9 = PPC_LOAD_U32(ctx.r28 + 0);
        ctx.f0 = Lfs(base, ctx.r9 + kLineOffset);
        ctx.f13 = Lfs(base, ctx.r27 + kLaneOffset);
        ctx.f12 = Fadds(ctx.f0, ctx.f13);
        ctx.f11 = Lfs(base, ctx.r9 + kLaneOffset);
        ctx.f12 = Fsubs(ctx.f12, ctx.f11);
        ctx.f10 = Fadds(ctx.f31, ctx.f12);
        Stfs(base, ctx.r27 + kLineOffset, ctx.f10);
        ctx.f9 = Lfs(base, ctx.r30 + kTurnSign);
        ctx.f8 = Fmuls(ctx.f9, ctx.f13);
        ctx.f7 = Fmuls(ctx.f9, ctx.f10);
        if (ctx.f8 > ctx.f7) Stfs(base, ctx.r27 + kLineOffset, ctx.f13);
        StepTail(ctx, base);
    }
    Target(ctx, base, kApexPoint);
    EndsPlan(ctx, base);
    ClosePhase(ctx, base);
}

// AiPath::CornerToExit(r3 path, r4 corner, r5 index word, r6 previous entry
// word): the scaled lane offsets up to the exit point.
void AiPath_CornerToExit(PPCContext& __restrict ctx, uint8_t* base) {
    OpenPhase(ctx, base);
    Target(ctx, base, kExitPoint);
    if (!StartPhase(ctx, base, true)) {
        ClosePhase(ctx, base);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
    while (Signed(ctx.r11) < Signed(ctx.r26)) {
        RingEntry(ctx, base, ctx.r31, ctx.r11);
        ctx.r27 = ctx.r11;
        ctx.r9 = PPC_LOAD_U32(ctx.r28 + 0);
        ctx.f13 = Lfs(base, ctx.r27 + kLaneOffset);
        ctx.f0 = Lfs(base, ctx.r9 + kLaneOffset);
        ctx.f0 = Fsubs(ctx.f13, ctx.f0);
        ctx.r10 = kConstantsHigh;
        ctx.f11 = Lfs(base, ctx.r10 + kLineScale);
        ctx.f10 = Lfs(base, ctx.r9 + kLineOffset);
        ctx.f12 = Fmadds(ctx.f0, ctx.f11, ctx.f10);
        Stfs(base, ctx.r27 + kLineOffset, ctx.f12);
        ctx.f9 = Lfs(base, ctx.r30 + kTurnSign);
        ctx.f8 = Fmuls(ctx.f9, ctx.f13);
        ctx.f7 = Fmuls(ctx.f9, ctx.f12);
        if (ctx.f8 > ctx.f7) {
            ctx.f6 = Fadds(ctx.f31, ctx.f12);
            Stfs(base, ctx.r27 + kLineOffset, ctx.f6);
        }
        StepTail(ctx, base);
    }
    Target(ctx, base, kExitPoint);
    EndsPlan(ctx, base);
    ClosePhase(ctx, base);
}

}  // namespace ai_guest
