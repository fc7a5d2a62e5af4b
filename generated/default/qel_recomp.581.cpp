// Translated functions: writing the corners' ideal line into the path
// entries (AiPath::ApplyCornerLines, its corner index in its frame, and
// AiPath::ApplyCornerLine), and AiPath::ClearCornerKind. Host functions of
// the translated AI code (ai_corners_guest.h). Each function clears the flush bits on entry, as the
// natives run.
#include <bit>

#include "qel_pch.h"

#include "ai_corners_guest.h"
#include "ai_drivers/corners.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace cf = ai_drivers::corner_frames;
namespace cr = ai_drivers::corner_returns;

constexpr int32_t kRing = 16, kEntryCount = 5136, kHeadIndex = 5138, kCornerCount = 5162, kCorners = 5164;
constexpr int32_t kCornerSize = 44, kIdealOffset = 48, kRingEntries = 80;
constexpr int32_t kProfile = 0, kPoints = 4, kStart = 10, kNext = 14, kEntrySlope = 28, kExitSlope = 32,
                  kEntryJoined = 36, kExitJoined = 37;
constexpr int32_t kKind = 40;
constexpr int32_t kPointCount = 0, kEntryPoint = 50, kApex = 52, kPointOffset = 4;


}  // namespace

namespace ai_guest {

// AiPath::ApplyCornerLine(r3 path, r4 index address): leaf; r3 kept. r11 the
// corner, r10 its profile, r9 its points, r8 the point count, r7 the point q,
// r5 the path index i, r12 the entry count, r6 the entry; f0 the offset.
void AiPath_ApplyCornerLine(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r4);
    ctx.r11 = ctx.r11 * kCornerSize;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r11 = ctx.r11 + kCorners;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kProfile);
    if (U32(ctx.r10) == 0) return;
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kPoints);
    if (U32(ctx.r9) == 0) return;
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r10 + kPointCount));
    ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r11 + kNext));
    if (S32(ctx.r7) >= S32(ctx.r8)) return;
    ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r11 + kStart));
    ctx.r12 = SignHalf(PPC_LOAD_U16(ctx.r3 + kEntryCount));
    ctx.r5 = ctx.r6 + ctx.r7;
    if (S32(ctx.r5) >= S32(ctx.r12)) return;
    if (S32(ctx.r5) < 0) {
        ctx.r7 = 0 - ctx.r6;  // neg
        ctx.r5 = 0;
        PPC_STORE_U16(ctx.r11 + kNext, ctx.r7);
    }
    for (;;) {
        ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r11 + kNext));
        if (S32(ctx.r5) >= S32(ctx.r12) || S32(ctx.r7) >= S32(ctx.r8)) break;
        ctx.r0 = SignHalf(PPC_LOAD_U16(ctx.r3 + kHeadIndex));
        ctx.r0 = ctx.r0 + ctx.r5;
        ctx.r6 = SignWord(static_cast<uint32_t>(S32(ctx.r0) / kRingEntries));  // divw
        ctx.r6 = ctx.r6 * kRingEntries;
        ctx.r6 = ctx.r0 - ctx.r6;
        ctx.r6 = Rlwinm(ctx.r6, 6, 0, 25);
        ctx.r6 = ctx.r6 + ctx.r3;
        ctx.r0 = Rlwinm(ctx.r7, 3, 0, 28);
        ctx.r0 = ctx.r0 + ctx.r9;
        ctx.f0 = Lfs(base, ctx.r0 + kPointOffset);
        Stfs(base, ctx.r6 + kRing + kIdealOffset, ctx.f0);
        ctx.r0 = PPC_LOAD_U8(ctx.r11 + kEntryJoined);
        if (U32(ctx.r0) == 1) {
            ctx.r0 = SignHalf(PPC_LOAD_U16(ctx.r10 + kEntryPoint));
            if (S32(ctx.r7) < S32(ctx.r0)) {
                ctx.r0 = ctx.r0 - ctx.r7;
                ctx.f12 = Lfs(base, ctx.r11 + kEntrySlope);
                ctx.f13 = WordToSingle(ctx.r0);
                ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
                Stfs(base, ctx.r6 + kRing + kIdealOffset, ctx.f0);
            }
        }
        ctx.r0 = PPC_LOAD_U8(ctx.r11 + kExitJoined);
        if (U32(ctx.r0) == 1) {
            ctx.r0 = SignHalf(PPC_LOAD_U16(ctx.r10 + kApex));
            if (S32(ctx.r7) > S32(ctx.r0)) {
                ctx.r0 = ctx.r7 - ctx.r0;
                ctx.f12 = Lfs(base, ctx.r11 + kExitSlope);
                ctx.f13 = WordToSingle(ctx.r0);
                ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
                Stfs(base, ctx.r6 + kRing + kIdealOffset, ctx.f0);
            }
        }
        ctx.r7 = ctx.r7 + 1;
        ctx.r5 = ctx.r5 + 1;
        PPC_STORE_U16(ctx.r11 + kNext, ctx.r7);
    }
}

// AiPath::ApplyCornerLines(r3 path): r31 path, r30 the index word (r1 + 80);
// r3 kept.
void AiPath_ApplyCornerLines(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = cf::kApplyCornerLines;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r1 + cf::kIndexWord;
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r30, ctx.r11);
    for (;;) {
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kCornerCount));
        ctx.r10 = PPC_LOAD_U32(ctx.r30);
        if (S32(ctx.r10) >= S32(ctx.r11)) break;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31;
        ctx.lr = cr::kLinesApplyLine;
        AiPath_ApplyCornerLine(ctx, base);
        ctx.r11 = PPC_LOAD_U32(ctx.r30);
        ctx.r11 = ctx.r11 + 1;
        PPC_STORE_U32(ctx.r30, ctx.r11);
    }
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

// AiPath::ClearCornerKind(r3 corner): leaf; r3 kept.
void AiPath_ClearCornerKind(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r3 + kKind, ctx.r11);
}

}  // namespace ai_guest
