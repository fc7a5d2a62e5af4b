// Translated functions: the settling test of the start group,
// AiDrivers::AllSettled (sub_8213ADF8), and the per-driver test
// AiDriver::IsSettled (a host function of the translated AI code,
// ai_groups_guest.h). Each function clears the flush bits on entry, as the
// natives run.
#include "qel_pch.h"

#include "ai_drivers/groups.h"
#include "ai_groups_guest.h"
#include "ai_pace_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// Race::RacerCount and memcpy.
PPC_FUNC(sub_821705F8);
PPC_FUNC(sub_825A7410);

namespace {

namespace gf = ai_drivers::group_frames;

constexpr int32_t kState = 32, kSpeedKmh = 100, kOthers = 172, kOtherSize = 40, kTargetIndex = 480;
constexpr int32_t kRecordSize = 6160;
constexpr int32_t kEntries = 2308, kEntryFlags = 0, kEntrySlot = 20;
constexpr uint64_t kTableHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32660
constexpr int32_t kTableLow = 24692;                    // 0x826C6074
constexpr uint64_t kRaceObjectHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceObjectLow = -32012;              // 0x826D82F4
constexpr int32_t kCopy = gf::kSettledCopy;

// lis rX,high; lfs fY,low(rX) for the constant at `address`.
constexpr uint64_t High(uint32_t address) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>((address + 0x8000u) & 0xFFFF0000u)));
}
constexpr int32_t Low(uint32_t address) { return static_cast<int16_t>(address & 0xFFFFu); }
constexpr uint32_t kState2Far = 0x82002568u, kState2Near = 0x82008D44u;
constexpr uint32_t kState3Far = 0x820027A8u, kState3Near = 0x82008E5Cu;
constexpr uint32_t kSpeedLimit = 0x82008930u, kSpeedMargin = 0x820021F4u;
// Where PickTarget returns to in AiDriver::IsSettled: the step has no guest
// address in this build; the value is chosen after the state steps'
// (qel_recomp.603.cpp) and nothing reads more into it.
constexpr uint32_t kIsSettledPick = 0x8213B1A4u;

// r3 := 0 when the gap f0 lies outside [near, far], else 1 (a NaN passes).
void InWindow(PPCContext& ctx, uint8_t* base, uint32_t far, uint32_t near) {
    ctx.r11 = High(far);
    ctx.f13 = Lfs(base, ctx.r11 + Low(far));
    if (ctx.f0 > ctx.f13) {  // fcmpu cr6,f0,f13; bgt cr6
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = High(near);
    ctx.f13 = Lfs(base, ctx.r11 + Low(near));
    ctx.r3 = ctx.f0 < ctx.f13 ? 0 : 1;
}

}  // namespace

namespace ai_guest {

// AiDriver::IsSettled(r3 driver), frame 96: 1 in state 0, without a target,
// or in a state other than 2 and 3; else whether the gap to the picked
// target lies in the state's window.
void AiDriver_IsSettled(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, gf::kIsSettled.size, gf::kIsSettled.gprs);
    ctx.r31 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kState);
    if (U32(ctx.r11) == 0) {
        ctx.r3 = 1;
    } else {
        ctx.r11 = ~0ull;
        PPC_STORE_U32(ctx.r31 + kTargetIndex, ctx.r11);
        ctx.lr = kIsSettledPick;
        AiDriver_PickTarget(ctx, base);
        ctx.r11 = SignWord(PPC_LOAD_U32(ctx.r31 + kTargetIndex));
        if (S32(ctx.r11) < 0) {
            ctx.r3 = 1;
        } else {
            ctx.r11 = ctx.r11 * kOtherSize;  // mulli r11,r11,40
            ctx.r11 = ctx.r11 + ctx.r31;
            ctx.f0 = Lfs(base, ctx.r11 + kOthers);
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + kState);
            if (U32(ctx.r10) == 2) InWindow(ctx, base, kState2Far, kState2Near);
            else if (U32(ctx.r10) == 3) InWindow(ctx, base, kState3Far, kState3Near);
            else ctx.r3 = 1;
        }
    }
    guest_frames::Close(ctx, base, gf::kIsSettled.size, gf::kIsSettled.gprs);
}

}  // namespace ai_guest

// sub_8213ADF8 AiDrivers::AllSettled(), frame 6320: each member's record is
// copied to F + 80 through memcpy and tested there (f31 the lowest member
// speed). r3 = 1 when every member settled and, of two or more, the lowest
// speed raised by the margin passes the limit; else 0.
PPC_FUNC_IMPL(__imp__sub_8213ADF8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, gf::kAllSettled.size, gf::kAllSettled.gprs, gf::kAllSettled.fprs);
    ctx.lr = 0x8213AE18;
    sub_821705F8(ctx, base);  // Race::RacerCount
    ctx.r11 = High(kSpeedLimit);
    ctx.f31 = Lfs(base, ctx.r11 + Low(kSpeedLimit));
    ctx.r28 = 0;
    ctx.r30 = ctx.r3;
    ctx.r11 = kTableHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTableLow);
    bool unsettled = false;
    if (U32(ctx.r11) != 0 && S32(ctx.r30) >= 1) {
        // qel-fix: the race keeps seven active slots; the title walked the
        // whole racer count and read entries past them. The count is clamped
        // to 7.
        if (S32(ctx.r30) > 7) ctx.r30 = 7;
        ctx.r11 = kRaceObjectHigh;
        ctx.r29 = PPC_LOAD_U32(ctx.r11 + kRaceObjectLow);
        for (ctx.r31 = 0; S32(ctx.r31) < S32(ctx.r30); ctx.r31 = ctx.r31 + 1) {
            ctx.r11 = Rlwinm(ctx.r31, 2, 0, 29);
            ctx.r11 = ctx.r11 + ctx.r29;
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + kEntries);
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + kEntryFlags);
            if ((ctx.r10 & 0x10) == 0) continue;
            ctx.r10 = SignWord(PPC_LOAD_U32(ctx.r11 + kEntrySlot));
            if (S32(ctx.r10) < 0) continue;
            ctx.r11 = kTableHigh;
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTableLow);
            ctx.r10 = ctx.r10 * kRecordSize;
            ctx.r4 = ctx.r11 + ctx.r10;
            ctx.r3 = ctx.r1 + kCopy;
            ctx.r5 = kRecordSize;
            ctx.lr = 0x8213AEA0;
            sub_825A7410(ctx, base);  // memcpy
            ctx.r28 = ctx.r28 + 1;
            ctx.r3 = ctx.r1 + kCopy;
            ctx.lr = 0x8213AEB0;
            ai_guest::AiDriver_IsSettled(ctx, base);
            if (U32(ctx.r3) == 0) {
                unsettled = true;  // r3 = 0
                break;
            }
            ctx.f0 = Lfs(base, ctx.r1 + kCopy + kSpeedKmh);
            if (ctx.f0 < ctx.f31) ctx.f31 = ctx.f0;  // fcmpu cr6,f0,f31; bge cr6
        }
    }
    if (!unsettled) {
        if (U32(ctx.r28) == 1) {
            ctx.r3 = 1;
        } else {
            ctx.r11 = High(kSpeedMargin);
            ctx.f0 = Lfs(base, ctx.r11 + Low(kSpeedMargin));
            ctx.f13 = Fadds(ctx.f0, ctx.f31);
            ctx.r11 = High(kSpeedLimit);
            ctx.f12 = Lfs(base, ctx.r11 + Low(kSpeedLimit));
            ctx.r3 = ctx.f13 > ctx.f12 ? 1 : 0;
        }
    }
    guest_frames::Close(ctx, base, gf::kAllSettled.size, gf::kAllSettled.gprs, gf::kAllSettled.fprs);
}
