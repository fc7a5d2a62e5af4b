// Translated functions: AiPath::ContinueLine, the straight continuation of
// the line, and AiPath::FollowTargets, plan mode 1's line along the lane
// offsets; neither has a guest address (ai_line_guest.h).
#include "qel_pch.h"

#include "ai_drivers/line.h"
#include "ai_line_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;
using namespace ai_guest::line_steps;

namespace {

namespace lf = ai_drivers::line_frames;

constexpr int32_t kEntryCount = 5136, kLineCount = 5140, kStepTime = 5516;
constexpr int32_t kLineOffset = 24, kFrameShift = 28, kLowBound = 40, kHighBound = 44, kLaneOffset = 48;

// f0 = the step limit of the difference in f0 by the step time: -m below
// the zero word, m above it, else the difference.
void LimitStep(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.f13 = Lfs(base, ctx.r31 + kStepTime);
    ctx.r10 = kConstantsHigh;
    ctx.f11 = Lfs(base, ctx.r10 + kZero);
    ctx.f10 = Fadds(ctx.f13, ctx.f0);
    if (ctx.f10 < ctx.f11) {
        ctx.f0 = Fneg(ctx.f13);
        return;
    }
    ctx.f10 = Fsubs(ctx.f0, ctx.f13);
    if (ctx.f10 > ctx.f11) ctx.f0 = ctx.f13;  // fmr
}

}  // namespace

namespace ai_guest {

// AiPath::ContinueLine(r3 path, r4 previous entry, r5 index word, r6 spread
// start word): r31 the path, r30 the previous entry, r29 and r28 the words.
void AiPath_ContinueLine(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, lf::kContinueLine, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
        ctx.r10 = Lha(base, ctx.r31 + kLineCount);
        if (Signed(ctx.r11) >= Signed(ctx.r10)) break;
        RingEntry(ctx, base, ctx.r31, ctx.r11);
        ctx.f0 = Lfs(base, ctx.r30 + kLineOffset);
        ctx.f13 = Lfs(base, ctx.r11 + kFrameShift);
        ctx.f12 = Fadds(ctx.f0, ctx.f13);
        Stfs(base, ctx.r11 + kLineOffset, ctx.f12);
        ctx.f13 = Lfs(base, ctx.r11 + kLowBound);
        ctx.f9 = Lfs(base, ctx.r11 + kHighBound);
        if (ctx.f12 < ctx.f13 || ctx.f12 > ctx.f9) {
            // The bound it crossed, as the difference from the plain value.
            ctx.f0 = ctx.f12 < ctx.f13 ? ctx.f13 : ctx.f9;
            ctx.f0 = Fsubs(ctx.f0, ctx.f12);
            LimitStep(ctx, base);
            ctx.f0 = Fadds(ctx.f0, ctx.f12);
            Stfs(base, ctx.r11 + kLineOffset, ctx.f0);
        }
        ctx.r30 = ctx.r11;
        ctx.r6 = ctx.r28;
        ctx.r5 = ctx.r29;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x8213D6E4;
        AiPath_ClampOffset(ctx, base);
        ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
        ctx.r11 = static_cast<uint32_t>(ctx.r11 + 1);
        PPC_STORE_U32(ctx.r29 + 0, ctx.r11);
    }
    guest_frames::Close(ctx, base, lf::kContinueLine, 4);
}

// AiPath::FollowTargets(r3 path): the current index at +80, the spread start
// at +84; r31 the path, r30 the previous entry, r29 the index.
void AiPath_FollowTargets(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, lf::kFollowTargets, 3);
    ctx.r31 = ctx.r3;
    ctx.r11 = Lha(base, ctx.r31 + kEntryCount);
    ctx.r30 = 0;
    if (Signed(ctx.r11) > 0) {
        RingEntry(ctx, base, ctx.r31, 0);
        ctx.r30 = ctx.r11;
    }
    ctx.r29 = 1;
    PPC_STORE_U32(ctx.r1 + lf::kFollowIndex, ctx.r29);
    ctx.r11 = Lha(base, ctx.r31 + kLineCount);
    if (Signed(ctx.r11) >= 2) {
        for (;;) {
            ctx.r11 = Lha(base, ctx.r31 + kLineCount);
            if (Signed(ctx.r29) >= Signed(ctx.r11)) break;
            RingEntry(ctx, base, ctx.r31, ctx.r29);
            ctx.f0 = Lfs(base, ctx.r11 + kFrameShift);
            ctx.f13 = Lfs(base, ctx.r30 + kLineOffset);
            ctx.f12 = Fadds(ctx.f0, ctx.f13);
            ctx.f0 = Lfs(base, ctx.r30 + kLaneOffset);
            Stfs(base, ctx.r11 + kLineOffset, ctx.f0);
            ctx.f13 = Lfs(base, ctx.r11 + kLowBound);
            if (ctx.f0 < ctx.f13) {
                ctx.f0 = ctx.f13;  // fmr
            } else {
                ctx.f13 = Lfs(base, ctx.r11 + kHighBound);
                if (ctx.f0 > ctx.f13) ctx.f0 = ctx.f13;  // fmr
            }
            Stfs(base, ctx.r11 + kLineOffset, ctx.f0);
            ctx.f0 = Lfs(base, ctx.r11 + kLineOffset);
            ctx.f0 = Fsubs(ctx.f0, ctx.f12);
            LimitStep(ctx, base);
            ctx.f0 = Fadds(ctx.f0, ctx.f12);
            Stfs(base, ctx.r11 + kLineOffset, ctx.f0);
            ctx.r10 = 1;
            PPC_STORE_U32(ctx.r1 + lf::kFollowSpreadStart, ctx.r10);
            ctx.r30 = ctx.r11;
            ctx.r6 = ctx.r1 + lf::kFollowSpreadStart;
            ctx.r5 = ctx.r1 + lf::kFollowIndex;
            ctx.r4 = ctx.r30;
            ctx.r3 = ctx.r31;
            ctx.lr = 0x8213E2A8;
            AiPath_ClampOffset(ctx, base);
            ctx.r29 = static_cast<uint32_t>(ctx.r29 + 1);
            PPC_STORE_U32(ctx.r1 + lf::kFollowIndex, ctx.r29);
        }
    }
    guest_frames::Close(ctx, base, lf::kFollowTargets, 3);
}

}  // namespace ai_guest
