// Translated function: sub_8213F530 AiPath::Update, one tick of the driver's
// path: the leader's branch, the passed entries dropped, the extension, the
// line count and the step limit, the entries' ranges, the reactions to the
// other cars and their avoidance, the line and its points. It clears the
// flush bits on entry, as the native runs.
#include "qel_pch.h"

#include "ai_avoid_guest.h"
#include "ai_branch_guest.h"
#include "ai_drivers/path.h"
#include "ai_drop_guest.h"
#include "ai_line_guest.h"
#include "ai_others_guest.h"
#include "ai_path_guest.h"
#include "ai_ranges_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace pf = ai_drivers::path_frames;
namespace pr = ai_drivers::path_returns;

// lis r10,-32256: the constant page at 0x82000000; lis r9,-32148: the route word's page.
constexpr uint64_t kConstantPage = 0xFFFFFFFF82000000ull;
constexpr uint64_t kRoutePage = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteWordLow = 0x5B10;
constexpr int32_t kKLineAhead = 0x8D44, kKSpeedFloor = 0x2568, kKStepTimeFactor = 0x2C78;
constexpr int32_t kRouteStep = 8;

constexpr int32_t kOwner = 0, kEntryCount = 5136, kLineCount = 5140, kTargetEntry = 5142, kStepTime = 5516,
                  kPlanMode = 5520;
constexpr int32_t kLane = 8, kFlags = 16, kPosition = 80, kSpeedKmh = 100, kOthers = 172, kReactionList = 452;
constexpr int32_t kOtherSize = 40, kMeetEntry = 26;

}  // namespace

// sub_8213F530 AiPath::Update(r3 path): r31 path, r30 driver; the range
// count at r1 + 80. r3 = the path at the end and when the driver has no
// lane, the owner (Extend's r3) when it stops after the extension.
PPC_FUNC_IMPL(__imp__sub_8213F530) {
    EnterScalar(ctx);
    constexpr auto kFrame = pf::kUpdate;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r1 + pf::kRangeCountWord, ctx.r11);
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kLane));
    if (S32(ctx.r11) < 0) {
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }
    ctx.r3 = ctx.r31;
    ctx.lr = pr::kUpdateFollowLeader;
    ai_guest::AiPath_FollowLeaderBranch(ctx, base);
    ctx.r4 = ctx.r30 + kPosition;
    ctx.r3 = ctx.r31;
    ctx.lr = pr::kUpdateDropPassed;
    ai_guest::AiPath_DropPassed(ctx, base);
    ctx.r4 = ctx.r30 + kPosition;
    ctx.r3 = ctx.r31;
    ctx.lr = pr::kUpdateExtend;
    ai_guest::AiPath_Extend(ctx, base);

    // The line count: targetEntry - n + 1 in 16 bits, at most entryCount.
    ctx.r10 = kConstantPage;
    ctx.r9 = kRoutePage;
    ctx.r9 = PPC_LOAD_U32(ctx.r9 + kRouteWordLow);
    ctx.f0 = Lfs(base, ctx.r10 + kKLineAhead);
    ctx.f13 = Lfs(base, ctx.r9 + kRouteStep);
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);
    ctx.f0 = Fctiwz(ctx.f0);
    ctx.r8 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0));  // stfiwx; lwz
    ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r31 + kTargetEntry));
    ctx.r7 = ctx.r7 - ctx.r8;
    ctx.r7 = ctx.r7 + 1;
    ctx.r7 = SignHalf(ctx.r7);
    ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
    if (S32(ctx.r6) < S32(ctx.r7)) ctx.r7 = ctx.r6;
    PPC_STORE_U16(ctx.r31 + kLineCount, ctx.r7);
    if (S32(ctx.r6) < 2) {
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + kFlags);
    if ((ctx.r11 & 0x1) != 0) {
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }

    // The range count and the step limit.
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kLineCount));
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    if (S32(ctx.r6) < S32(ctx.r11)) ctx.r11 = ctx.r6;
    PPC_STORE_U32(ctx.r1 + pf::kRangeCountWord, ctx.r11);
    ctx.f12 = Lfs(base, ctx.r30 + kSpeedKmh);
    ctx.f11 = Lfs(base, ctx.r10 + kKSpeedFloor);
    ctx.f12 = Fadds(ctx.f12, ctx.f11);
    ctx.f12 = Fdivs(ctx.f13, ctx.f12);
    ctx.f11 = Lfs(base, ctx.r10 + kKStepTimeFactor);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);
    Stfs(base, ctx.r31 + kStepTime, ctx.f12);

    ctx.r4 = ctx.r1 + pf::kRangeCountWord;
    ctx.r3 = ctx.r31;
    ctx.lr = pr::kUpdateSetRanges;
    ai_guest::AiPath_SetRanges(ctx, base);
    ctx.r4 = ctx.r1 + pf::kRangeCountWord;
    ctx.r3 = ctx.r30;
    ctx.lr = pr::kUpdateReact;
    ai_guest::AiDriver_ReactToOthers(ctx, base);

    // The first listed car, when it meets the path.
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + kReactionList);
    if (S32(ctx.r11) >= 0) {
        ctx.r11 = ctx.r11 * kOtherSize;  // mulli
        ctx.r11 = ctx.r11 + ctx.r30;
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r11 + kOthers + kMeetEntry));
        if (S32(ctx.r11) >= 0) {
            ctx.r3 = ctx.r31;
            ctx.lr = pr::kUpdateAvoid;
            ai_guest::AiPath_AvoidOthers(ctx, base);
        }
    }

    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kPlanMode);
    ctx.r3 = ctx.r31;
    if (U32(ctx.r11) == 1) {
        ctx.lr = pr::kUpdateFollowTargets;
        ai_guest::AiPath_FollowTargets(ctx, base);
    } else {
        ctx.lr = pr::kUpdatePlanLine;
        ai_guest::AiPath_PlanLine(ctx, base);
    }
    ctx.r3 = ctx.r31;
    ctx.lr = pr::kUpdateRefresh;
    ai_guest::AiPath_RefreshPoints(ctx, base);
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

