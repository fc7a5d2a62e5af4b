// Translated functions without a guest address (ai_pace_guest.h): the pace
// states' choice of a target car, AiDriver::PickTarget and
// AiDriver::PickTargetBehind.
#include "qel_pch.h"

#include "ai_drivers/pace.h"
#include "ai_pace_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// The driver record's fields and the AiOther gap (+172 + 40j).
constexpr int32_t kSlot = 0, kTargetMask = 40, kOthersGap = 172, kOtherSize = 40, kTargetIndex = 480;
constexpr int32_t kDriverRecords = 7;

}  // namespace

namespace ai_guest {

// AiDriver::PickTarget(r3 driver): keeps a chosen car; else -1, then the
// candidates among the seven slots in slot order, the nearest car behind (gap
// 0 or more) before any car ahead, the nearest car ahead otherwise. A leaf:
// r3 stays the driver.
void AiDriver_PickTarget(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kTargetIndex);
    if (S32(ctx.r11) >= 0) return;  // cmpwi r11,0; bgelr
    ctx.r11 = ~0ull;  // li r11,-1
    PPC_STORE_U32(ctx.r3 + kTargetIndex, U32(ctx.r11));
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    for (ctx.r10 = 0; S32(ctx.r10) < kDriverRecords; ctx.r10 = U32(ctx.r10 + 1)) {
        ctx.r8 = PPC_LOAD_U32(ctx.r3 + kSlot);
        if (U32(ctx.r10) == U32(ctx.r8)) continue;
        ctx.r8 = PPC_LOAD_U16(ctx.r3 + kTargetMask);
        ctx.r8 = (U32(ctx.r8) >> U32(ctx.r10)) & 1u;  // srw (r10 below 7); clrlwi. r8,r8,31
        if (U32(ctx.r8) == 0) continue;
        ctx.r7 = U32(ctx.r10 * kOtherSize);  // mulli
        ctx.r7 = U32(ctx.r7 + ctx.r3);
        ctx.f13 = Lfs(base, ctx.r7 + kOthersGap);
        ctx.r6 = SignWord(PPC_LOAD_U32(ctx.r3 + kTargetIndex));
        bool take = S32(ctx.r6) < 0;
        if (!take) {
            ctx.r6 = U32(ctx.r6 * kOtherSize);
            ctx.r6 = U32(ctx.r6 + ctx.r3);
            ctx.f12 = Lfs(base, ctx.r6 + kOthersGap);
            if (ctx.f13 >= ctx.f0)  // the car is behind
                take = ctx.f12 < ctx.f0 || ctx.f12 > ctx.f13;
            else
                take = ctx.f12 < ctx.f13;
        }
        if (take) PPC_STORE_U32(ctx.r3 + kTargetIndex, U32(ctx.r10));
    }
}

// AiDriver::PickTargetBehind(r3 driver): -1, then among the seven slots'
// candidates with a gap below zero the nearest car ahead. A leaf.
void AiDriver_PickTargetBehind(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = ~0ull;
    PPC_STORE_U32(ctx.r3 + kTargetIndex, U32(ctx.r11));
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    for (ctx.r10 = 0; S32(ctx.r10) < kDriverRecords; ctx.r10 = U32(ctx.r10 + 1)) {
        ctx.r9 = PPC_LOAD_U32(ctx.r3 + kSlot);
        if (U32(ctx.r10) == U32(ctx.r9)) continue;
        ctx.r9 = PPC_LOAD_U16(ctx.r3 + kTargetMask);
        ctx.r9 = (U32(ctx.r9) >> U32(ctx.r10)) & 1u;
        if (U32(ctx.r9) == 0) continue;
        ctx.r8 = U32(ctx.r10 * kOtherSize);
        ctx.r8 = U32(ctx.r8 + ctx.r3);
        ctx.f13 = Lfs(base, ctx.r8 + kOthersGap);
        if (!(ctx.f13 < ctx.f0)) continue;  // fcmpu cr6,f13,f0; bge cr6
        ctx.r8 = SignWord(PPC_LOAD_U32(ctx.r3 + kTargetIndex));
        if (S32(ctx.r8) >= 0) {
            ctx.r8 = U32(ctx.r8 * kOtherSize);
            ctx.r8 = U32(ctx.r8 + ctx.r3);
            ctx.f12 = Lfs(base, ctx.r8 + kOthersGap);
            if (!(ctx.f12 < ctx.f13)) continue;
        }
        PPC_STORE_U32(ctx.r3 + kTargetIndex, U32(ctx.r10));
    }
}

}  // namespace ai_guest
