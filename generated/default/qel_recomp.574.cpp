// Translated functions without a guest address (ai_pace_guest.h): the steps
// of the pace states 4, 5 and 6.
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
constexpr int32_t kState = 32, kSpeedKmh = 100, kHalfLength = 124, kCarFactor136 = 136;
constexpr int32_t kOthersGap = 172, kOtherSize = 40, kTargetIndex = 480;

// The constants: 0x82000000 + the offset (lis r11,-32256), or, for the page
// from 0x82008000, 0x82010000 less it (lis r11,-32255).
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t Low(uint32_t address) { return static_cast<int32_t>(address - 0x82000000u); }
constexpr int32_t Low2(uint32_t address) { return static_cast<int32_t>(address - 0x82010000u); }
constexpr int32_t kUnlimited = Low(0x82001FC0u), kLowest = Low(0x82002568u), kQueueRatio = Low(0x82002A3Cu);
constexpr int32_t kCrawlBehind = Low(0x82002A0Cu), kUnlimitedBehind4 = Low(0x8200257Cu);
constexpr int32_t kOwnLength6 = Low(0x820021E8u);
constexpr int32_t kStopAhead4 = Low2(0x82008D40u), kCappedAhead5 = Low2(0x82008E48u);

namespace pf = ai_drivers::pace_frames;

// As in the steps of states 2 and 3: the chosen car's record (r3) and gap (f0).
void CallOfAndLoadGap(PPCContext& __restrict ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = U32(ctx.r31 + kTargetIndex);
    ctx.lr = return_address;
    sub_82139728(ctx, base);  // AiDriver::Of
    ctx.r11 = SignWord(PPC_LOAD_U32(ctx.r31 + kTargetIndex));
    ctx.r11 = U32(ctx.r11 * kOtherSize);
    ctx.r11 = U32(ctx.r11 + ctx.r31);
    ctx.f0 = Lfs(base, ctx.r11 + kOthersGap);
}

// lwz r11,480(r31); cmpwi r11,0; blt: no car chosen.
bool NoneChosen(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kTargetIndex);
    return S32(ctx.r11) < 0;
}

}  // namespace

namespace ai_guest {

// AiDriver::UpdateState4(r3 driver, r4 address of the target speed): the
// lowest speed for a car close ahead, the unlimited speed for one close behind.
void AiDriver_UpdateState4(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, pf::kStateStep, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.lr = 0x8215E4A4;
    AiDriver_PickTarget(ctx, base);
    if (NoneChosen(ctx, base)) {
        guest_frames::Close(ctx, base, pf::kStateStep, 2);
        return;
    }
    CallOfAndLoadGap(ctx, base, 0x8215E4BC);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f0 < ctx.f13) {
        ctx.r10 = kConstantsHigh2;
        ctx.f13 = Lfs(base, ctx.r10 + kStopAhead4);
        if (!(ctx.f0 < ctx.f13)) {  // fcmpu cr6,f0,f13; blt cr6
            ctx.f13 = Lfs(base, ctx.r11 + kLowest);
            Stfs(base, ctx.r30, ctx.f13);
        }
    } else {
        ctx.f13 = Lfs(base, ctx.r11 + kUnlimitedBehind4);
        if (!(ctx.f0 > ctx.f13)) {  // fcmpu cr6,f0,f13; bgt cr6: a NaN gap stores
            ctx.f13 = Lfs(base, ctx.r11 + kUnlimited);
            Stfs(base, ctx.r30, ctx.f13);
        }
    }
    guest_frames::Close(ctx, base, pf::kStateStep, 2);
}

// AiDriver::UpdateState5(r3 driver, r4 address of the target speed): behind
// the nearest car ahead, at most a share of its speed once it is near.
void AiDriver_UpdateState5(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, pf::kStateStep, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.lr = 0x8215E52C;
    AiDriver_PickTargetBehind(ctx, base);
    if (NoneChosen(ctx, base)) {
        guest_frames::Close(ctx, base, pf::kStateStep, 2);
        return;
    }
    CallOfAndLoadGap(ctx, base, 0x8215E544);
    ctx.r11 = kConstantsHigh2;
    ctx.f13 = Lfs(base, ctx.r11 + kCappedAhead5);
    if (ctx.f0 > ctx.f13) {
        ctx.r11 = kConstantsHigh;
        ctx.f13 = Lfs(base, ctx.r3 + kSpeedKmh);
        ctx.f12 = Lfs(base, ctx.r11 + kQueueRatio);
        ctx.f12 = Fmuls(ctx.f13, ctx.f12);
        ctx.f11 = Lfs(base, ctx.r30);
        if (ctx.f11 > ctx.f12) Stfs(base, ctx.r30, ctx.f12);
    }
    guest_frames::Close(ctx, base, pf::kStateStep, 2);
}

// AiDriver::UpdateState6(r3 driver, r4 address of the target speed): behind
// the nearest car ahead when it is in state 6 too, a share of its speed plus
// an allowance for the free space between the two.
void AiDriver_UpdateState6(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, pf::kStateStep, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.lr = 0x8215E5AC;
    AiDriver_PickTargetBehind(ctx, base);
    if (NoneChosen(ctx, base)) {
        guest_frames::Close(ctx, base, pf::kStateStep, 2);
        return;
    }
    CallOfAndLoadGap(ctx, base, 0x8215E5C4);
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + kState);
    if (S32(ctx.r10) != 6) {
        guest_frames::Close(ctx, base, pf::kStateStep, 2);
        return;
    }
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r31 + kHalfLength);
    ctx.f12 = Lfs(base, ctx.r11 + kOwnLength6);
    ctx.f0 = Fnmadds(ctx.f13, ctx.f12, ctx.f0);  // -(own half-length x K + gap)
    ctx.f13 = Lfs(base, ctx.r3 + kHalfLength);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);  // the free space
    ctx.f13 = Lfs(base, ctx.r3 + kSpeedKmh);
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    if (!(ctx.f0 < ctx.f12)) {
        ctx.f12 = Lfs(base, ctx.r31 + kSpeedKmh);
        ctx.f11 = Lfs(base, ctx.r11 + kCrawlBehind);
        if (ctx.f12 > ctx.f11)
            ctx.f12 = Fdivs(ctx.f11, ctx.f12);
        else
            ctx.f12 = Lfs(base, ctx.r11 + kOne);
        ctx.f11 = Lfs(base, ctx.r31 + kCarFactor136);
        ctx.f12 = Fmuls(ctx.f11, ctx.f12);
        ctx.f13 = Fmadds(ctx.f12, ctx.f0, ctx.f13);
    }
    ctx.f12 = Lfs(base, ctx.r11 + kQueueRatio);
    ctx.f12 = Fmuls(ctx.f12, ctx.f13);
    ctx.f11 = Lfs(base, ctx.r30);
    if (ctx.f11 > ctx.f12) Stfs(base, ctx.r30, ctx.f12);
    guest_frames::Close(ctx, base, pf::kStateStep, 2);
}

}  // namespace ai_guest
