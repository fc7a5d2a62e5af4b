// Translated functions without a guest address (ai_pace_guest.h): the pace
// state's dispatch AiDriver::UpdateState (with state 6's slowing cap) and the
// steps of states 2 and 3.
#include "qel_pch.h"

#include "ai_drivers/pace.h"
#include "ai_pace_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// AiDriver::Of.
PPC_FUNC(sub_82139728);

namespace {

// The driver record's fields and the AiOther gap (+172 + 40j).
constexpr int32_t kState = 32, kSpeedKmh = 100, kOthersGap = 172, kOtherSize = 40, kTargetIndex = 480;

// The constants: 0x82000000 + the offset (lis r11,-32256), or, for the page
// from 0x82008000, 0x82010000 less it (lis r11,-32255).
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t Low(uint32_t address) { return static_cast<int32_t>(address - 0x82000000u); }
constexpr int32_t Low2(uint32_t address) { return static_cast<int32_t>(address - 0x82010000u); }
constexpr int32_t kUnlimited = Low(0x82001FC0u), kLowest = Low(0x82002568u), kHeldRatio = Low(0x82002A2Cu);
constexpr int32_t kCloseUpRatio = Low(0x820029D4u), kWaitSpeed = Low(0x82000F14u);
constexpr int32_t kMatchBehind2 = Low(0x82002834u), kOwnSpeedBehind3 = Low(0x82002674u);
constexpr int32_t kHeldBehind3 = Low(0x82001FD8u), kCrawlBehind = Low(0x82002A0Cu);
constexpr int32_t kCloseUpAhead2 = Low2(0x82008E54u), kUnlimitedAhead2 = Low2(0x82008E4Cu);
constexpr int32_t kFollowAhead2 = Low2(0x82008E50u), kUnlimitedAhead3 = Low2(0x8200895Cu);
constexpr int32_t kCloseUpAhead3 = Low2(0x82008E58u), kSlowingFloor6 = Low2(0x82008948u);

namespace pf = ai_drivers::pace_frames;

// lwz r11,480(r31); mulli; add; lfs f0,172(r11): the gap to the chosen car.
void LoadGap(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = SignWord(PPC_LOAD_U32(ctx.r31 + kTargetIndex));
    ctx.r11 = U32(ctx.r11 * kOtherSize);
    ctx.r11 = U32(ctx.r11 + ctx.r31);
    ctx.f0 = Lfs(base, ctx.r11 + kOthersGap);
}

// addi r3,r31,480; bl AiDriver::Of: r3 = the chosen car's record.
void CallOf(PPCContext& __restrict ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = U32(ctx.r31 + kTargetIndex);
    ctx.lr = return_address;
    sub_82139728(ctx, base);
}

// lfs f11,0(r30); fcmpu cr6,f11,f12; ble cr6; stfs f12,0(r30): cap at f12.
void CapAtF12(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.f11 = Lfs(base, ctx.r30);
    if (ctx.f11 > ctx.f12) Stfs(base, ctx.r30, ctx.f12);
}
// lfs f11,0(r30); fcmpu cr6,f11,f12; bge cr6; stfs f12,0(r30): raise to f12.
void RaiseToF12(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.f11 = Lfs(base, ctx.r30);
    if (ctx.f11 < ctx.f12) Stfs(base, ctx.r30, ctx.f12);
}

// f12 = f13 (the target car's speed) x the held ratio, at most the waiting
// speed: fmuls; lfs f10; fcmpu; ble; fmr f12,f10.
void HeldWaitingToF12(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r11 + kHeldRatio);
    ctx.f12 = Fmuls(ctx.f13, ctx.f12);
    ctx.f10 = Lfs(base, ctx.r11 + kWaitSpeed);
    if (ctx.f12 > ctx.f10) ctx.f12 = ctx.f10;
}

}  // namespace

namespace ai_guest {

// AiDriver::UpdateState(r3 driver, r4 address of the target speed): the step
// of the pace state 2 to 6; state 6 first caps at the own speed less a drop,
// never below a floor.
void AiDriver_UpdateState(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, pf::kUpdateState, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kState);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    switch (S32(ctx.r11)) {
        case 2:
            ctx.lr = 0x8215E1B0;
            AiDriver_UpdateState2(ctx, base);
            break;
        case 3:
            ctx.lr = 0x8215E1BC;
            AiDriver_UpdateState3(ctx, base);
            break;
        case 4:
            ctx.lr = 0x8215E1C8;
            AiDriver_UpdateState4(ctx, base);
            break;
        case 5:
            ctx.lr = 0x8215E1D4;
            AiDriver_UpdateState5(ctx, base);
            break;
        case 6:
            ctx.r11 = kConstantsHigh;
            ctx.f0 = Lfs(base, ctx.r31 + kSpeedKmh);
            ctx.f13 = Lfs(base, ctx.r11 + kHeldBehind3);
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);
            ctx.r11 = kConstantsHigh2;
            ctx.f13 = Lfs(base, ctx.r11 + kSlowingFloor6);
            if (ctx.f0 < ctx.f13) ctx.f0 = ctx.f13;  // fcmpu; bge; fmr f0,f13
            ctx.f13 = Lfs(base, ctx.r30);
            if (ctx.f13 > ctx.f0) Stfs(base, ctx.r30, ctx.f0);
            ctx.lr = 0x8215E218;
            AiDriver_UpdateState6(ctx, base);
            break;
        default:
            break;
    }
    guest_frames::Close(ctx, base, pf::kUpdateState, 2);
}

// AiDriver::UpdateState2(r3 driver, r4 address of the target speed): wait
// for the target car behind, close up on it ahead.
void AiDriver_UpdateState2(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, pf::kStateStep, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.lr = 0x8215E264;
    AiDriver_PickTarget(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kTargetIndex);
    if (S32(ctx.r11) < 0) {
        guest_frames::Close(ctx, base, pf::kStateStep, 2);
        return;
    }
    CallOf(ctx, base, 0x8215E27C);
    LoadGap(ctx, base);
    ctx.f13 = Lfs(base, ctx.r3 + kSpeedKmh);  // the target car's speed
    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r11 + kMatchBehind2);
    if (ctx.f0 > ctx.f12) {
        ctx.f12 = Lfs(base, ctx.r11 + kCrawlBehind);
        if (ctx.f0 < ctx.f12)
            HeldWaitingToF12(ctx, base);
        else
            ctx.f12 = Lfs(base, ctx.r11 + kLowest);
        CapAtF12(ctx, base);
    } else {
        ctx.f12 = Lfs(base, ctx.r11 + kZero);
        if (ctx.f0 < ctx.f12) {
            ctx.r10 = kConstantsHigh2;
            ctx.f12 = Lfs(base, ctx.r10 + kCloseUpAhead2);
            if (ctx.f0 <= ctx.f12) {  // fcmpu; cror eq,lt,eq; bne
                ctx.f12 = Lfs(base, ctx.r10 + kUnlimitedAhead2);
                if (ctx.f0 > ctx.f12) {
                    ctx.f12 = Lfs(base, ctx.r11 + kCloseUpRatio);
                    ctx.f12 = Fmuls(ctx.f13, ctx.f12);
                } else {
                    ctx.f12 = Lfs(base, ctx.r11 + kUnlimited);
                }
                RaiseToF12(ctx, base);
            } else {
                ctx.f12 = Lfs(base, ctx.r10 + kFollowAhead2);
                if (ctx.f0 < ctx.f12) {
                    ctx.f12 = ctx.f13;  // fmr: cap at the target car's speed
                } else {
                    ctx.f10 = Lfs(base, ctx.r11 + kWaitSpeed);
                    ctx.f12 = Lfs(base, ctx.r11 + kHeldRatio);
                    ctx.f12 = Fmuls(ctx.f13, ctx.f12);
                    if (ctx.f13 < ctx.f10) {
                        // A slow car close ahead: stop, or crawl at the lowest speed.
                        ctx.f10 = Lfs(base, ctx.r11 + kLowest);
                        if (ctx.f12 < ctx.f10)
                            ctx.f12 = Lfs(base, ctx.r11 + kZero);
                        else
                            ctx.f12 = ctx.f10;
                    }
                }
                CapAtF12(ctx, base);
            }
        }
    }
    guest_frames::Close(ctx, base, pf::kStateStep, 2);
}

// AiDriver::UpdateState3(r3 driver, r4 address of the target speed): keep
// the target car behind near, catch it up ahead; f31 holds the target speed
// as it was on entry.
void AiDriver_UpdateState3(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, pf::kUpdateState3, 2, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.f31 = Lfs(base, ctx.r30);
    ctx.lr = 0x8215E3A8;
    AiDriver_PickTarget(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kTargetIndex);
    if (S32(ctx.r11) < 0) {
        guest_frames::Close(ctx, base, pf::kUpdateState3, 2, 1);
        return;
    }
    CallOf(ctx, base, 0x8215E3C0);
    LoadGap(ctx, base);
    ctx.f13 = Lfs(base, ctx.r3 + kSpeedKmh);
    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f0 > ctx.f12) {
        ctx.f12 = Lfs(base, ctx.r11 + kOwnSpeedBehind3);
        if (ctx.f0 < ctx.f12) {
            ctx.f12 = ctx.f13;
        } else {
            ctx.f12 = Lfs(base, ctx.r11 + kHeldBehind3);
            if (ctx.f0 < ctx.f12) {
                ctx.f12 = Lfs(base, ctx.r11 + kHeldRatio);
                ctx.f12 = Fmuls(ctx.f13, ctx.f12);
            } else {
                ctx.f12 = Lfs(base, ctx.r11 + kCrawlBehind);
                if (ctx.f0 < ctx.f12)
                    HeldWaitingToF12(ctx, base);
                else
                    ctx.f12 = Lfs(base, ctx.r11 + kLowest);
            }
        }
        CapAtF12(ctx, base);
    } else {
        ctx.r10 = kConstantsHigh2;
        ctx.f12 = Lfs(base, ctx.r10 + kUnlimitedAhead3);
        if (ctx.f0 < ctx.f12) {
            ctx.f12 = Lfs(base, ctx.r11 + kUnlimited);
        } else {
            ctx.f12 = Lfs(base, ctx.r10 + kCloseUpAhead3);
            if (ctx.f0 < ctx.f12) {
                ctx.f12 = Lfs(base, ctx.r11 + kCloseUpRatio);
                ctx.f12 = Fmuls(ctx.f13, ctx.f12);
            } else {
                ctx.f12 = ctx.f31;
            }
        }
        RaiseToF12(ctx, base);
    }
    guest_frames::Close(ctx, base, pf::kUpdateState3, 2, 1);
}

}  // namespace ai_guest
