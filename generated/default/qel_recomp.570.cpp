// Translated functions without a guest address (ai_others_guest.h) that the
// reactions to the other cars ask: AiDriver::KeepsGapFrom (whether to plan a
// reaction to a car or leave it to the pace state) and AiOther::PlanReaction
// (the path entry at which to react and how). PlanReaction is a leaf; the
// skill value's conversion goes through the register file.
#include <bit>

#include "ai_drivers/others.h"
#include "ai_others_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

// AiDriver::Of.
PPC_FUNC(sub_82139728);

namespace {

using namespace ai_drivers::others_frames;

constexpr int32_t kState = 32, kTargetMask = 40, kOthers = 172;
constexpr int32_t kOtherSize = 40, kGap = 0, kClosingRate = 4, kReactionScale = 12, kOtherSpeed = 16, kContactTime = 20,
                  kRelation = 24, kMeetEntry = 26, kReactionFlags = 28, kPassTimer = 30;
constexpr int32_t kSkillValue14 = 14, kSkillValue16 = 16;

// Words of the constant page (lis r11,-32256).
constexpr int32_t kKZero = 0x0A34, kKOne = 0x0A30, kKWaitSpeed = 0x0F14, kKSlowClosing = 0x1FBC, kKNearBehind = 0x1FD8,
                  kKMeetWindow = 0x277C, kKLeastClosing = 0x29F8, kKSkillBase = 0x2A0C, kKSkillScale = 0x222C;

constexpr uint32_t kFrameGprs = kKeepsGapFromSaved / 8;

// fctiwz f0,f0; the word's low half stored as the meeting entry.
void StoreMeetFromF0(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.f0 = Fctiwz(ctx.f0);
    ctx.r10 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0));
    PPC_STORE_U16(ctx.r3 + kMeetEntry, static_cast<uint16_t>(ctx.r10));
}

void StoreMeet(PPCContext& __restrict ctx, uint8_t* base, int32_t value) {
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(value));  // li r10,value
    PPC_STORE_U16(ctx.r3 + kMeetEntry, static_cast<uint16_t>(ctx.r10));
}

// lhz r10,28(r3); ori r10,r10,bit; sth r10,28(r3).
void SetReactionBit(PPCContext& __restrict ctx, uint8_t* base, uint32_t bit) {
    ctx.r10 = PPC_LOAD_U16(ctx.r3 + kReactionFlags);
    ctx.r10 = ctx.r10 | bit;
    PPC_STORE_U16(ctx.r3 + kReactionFlags, static_cast<uint16_t>(ctx.r10));
}

}  // namespace

namespace ai_guest {

// AiDriver::KeepsGapFrom(r3 driver, r4 address of the other car's slot): r3
// = 1 when the driver plans its reaction to the car, 0 when its pace state
// takes the car (or leaves it alone).
void AiDriver_KeepsGapFrom(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kKeepsGapFrom, kFrameGprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kState);
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 0);
    ctx.r9 = PPC_LOAD_U16(ctx.r31 + kTargetMask);
    ctx.r9 = Srw(ctx.r9, ctx.r10);
    if (S32(ctx.r11) == 0) {
        ctx.r3 = 1;
    } else if ((ctx.r9 & 1) != 0) {  // clrlwi. r9,r9,31
        ctx.r3 = 0;
    } else if (S32(ctx.r11) != 2 && S32(ctx.r11) != 3) {
        ctx.r3 = 1;
    } else {
        ctx.r10 = ctx.r10 * kOtherSize;
        ctx.r10 = ctx.r10 + ctx.r31;
        ctx.f0 = Lfs(base, ctx.r10 + kOthers + kGap);
        ctx.r11 = kConstantsHigh;
        ctx.f13 = Lfs(base, ctx.r11 + kKZero);
        if (!(ctx.f0 > ctx.f13)) {
            ctx.r3 = 1;  // the other car is not behind
        } else {
            ctx.r3 = ctx.r30;
            ctx.lr = ai_drivers::others_returns::kKeepsGapOf;
            sub_82139728(ctx, base);  // AiDriver::Of
            ctx.r11 = PPC_LOAD_U32(ctx.r3 + kState);
            ctx.r3 = (S32(ctx.r11) == 2 || S32(ctx.r11) == 3) ? 0 : 1;
        }
    }
    guest_frames::Close(ctx, base, kKeepsGapFrom, kFrameGprs);
}

// AiOther::PlanReaction(r3 record, r4 skill block, r5 address of the speed
// step, r6 own mark, r7 vehicle mark): by the relation, the meeting entry
// and the reaction's bits. r3 kept.
void AiOther_PlanReaction(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKOne);
    PPC_STORE_U32(ctx.r3 + kReactionScale, ctx.r10);
    ctx.r9 = PPC_LOAD_U16(ctx.r3 + kRelation);
    ctx.f12 = Lfs(base, ctx.r11 + kKZero);
    switch (U32(ctx.r9)) {
        case 0:
            StoreMeet(ctx, base, -1);
            ctx.r10 = 0;
            PPC_STORE_U16(ctx.r3 + kReactionFlags, static_cast<uint16_t>(ctx.r10));
            return;
        case 2:
            StoreMeet(ctx, base, 1);
            ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r4 + kSkillValue14));  // lha
            if (S32(ctx.r10) <= 0) SetReactionBit(ctx, base, 0x1);
            return;
        case 1: {
            ctx.f0 = Lfs(base, ctx.r3 + kGap);
            ctx.f13 = Lfs(base, ctx.r11 + kKMeetWindow);
            ctx.f11 = Lfs(base, ctx.r3 + kClosingRate);
            if (U32(ctx.r6) == 0) {
                ctx.f10 = Lfs(base, ctx.r3 + kOtherSpeed);
                ctx.f9 = Lfs(base, ctx.r11 + kKWaitSpeed);
                if (ctx.f10 > ctx.f9) {
                    ctx.f9 = Lfs(base, ctx.r11 + kKSlowClosing);
                    if (!(ctx.f11 > ctx.f9) && ctx.f0 < ctx.f13) {
                        StoreMeet(ctx, base, -1);  // a fast car ahead that does not pull away
                        return;
                    }
                }
            }
            if (ctx.f0 > ctx.f13) {
                ctx.f9 = Lfs(base, ctx.r11 + kKLeastClosing);
                if (!(ctx.f11 < ctx.f9)) {
                    StoreMeet(ctx, base, 1);
                    SetReactionBit(ctx, base, 0x1);
                    return;
                }
            }
            ctx.f13 = Lfs(base, ctx.r3 + kContactTime);
            if (ctx.f13 < ctx.f12) {
                StoreMeet(ctx, base, -1);
                return;
            }
            SetReactionBit(ctx, base, 0x1);
            ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r4 + kSkillValue16));
            if (S32(ctx.r10) < 0) ctx.r10 = 0;
            if (S32(ctx.r10) > 100) ctx.r10 = 100;
            ctx.f0 = std::bit_cast<double>(ctx.r10);  // the integer through the register file
            ctx.f0 = Frsp(Fcfid(ctx.f0));
            ctx.f11 = Lfs(base, ctx.r11 + kKSkillBase);
            ctx.f0 = Fadds(ctx.f0, ctx.f11);
            ctx.f11 = Lfs(base, ctx.r5 + 0);
            ctx.f0 = Fmuls(ctx.f11, ctx.f0);
            ctx.f0 = Fmuls(ctx.f13, ctx.f0);
            ctx.f11 = Lfs(base, ctx.r11 + kKSkillScale);
            ctx.f0 = Fmuls(ctx.f0, ctx.f11);
            StoreMeetFromF0(ctx, base);
            return;
        }
        case 3: {
            if (U32(ctx.r7) == 1 && U32(ctx.r6) == 0) {
                ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r3 + kPassTimer));
                if (S32(ctx.r10) > 0) {
                    StoreMeet(ctx, base, 2);
                    SetReactionBit(ctx, base, 0x10);
                    return;
                }
            }
            ctx.f0 = Lfs(base, ctx.r3 + kGap);
            ctx.f13 = Lfs(base, ctx.r11 + kKNearBehind);
            if (ctx.f0 > ctx.f13) {
                ctx.f0 = Lfs(base, ctx.r3 + kContactTime);
                if (ctx.f0 < ctx.f12) {
                    StoreMeet(ctx, base, -1);
                } else {
                    ctx.f13 = Lfs(base, ctx.r5 + 0);
                    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                    StoreMeetFromF0(ctx, base);
                }
                return;
            }
            if (U32(ctx.r6) == 0) {
                StoreMeet(ctx, base, 1);
                SetReactionBit(ctx, base, 0x1);
            } else {
                StoreMeet(ctx, base, -1);
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace ai_guest
