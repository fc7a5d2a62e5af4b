// Translated functions: the path normalizers AiPath::NormalizeByBranch
// (sub_8213C908) and AiPath::NormalizeByLane (sub_8213B428), and the host
// function of the translated AI code AiPathEntry::SetLaneOffset
// (ai_branch_guest.h). The words the entries only copy (the zero word, the
// slice's point) move by lwz/stw.
#include "qel_pch.h"

#include "ai_branch_guest.h"
#include "ai_drivers/branches.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// TrackRoute::Normalize, NormalizePath, NormalizeLane and NormalizeLaneMasked.
PPC_FUNC(sub_820F9FE8);
PPC_FUNC(sub_820FA0F8);
PPC_FUNC(sub_820FA210);
PPC_FUNC(sub_820FA350);

namespace {

// lis r11,-32148; addi r3,r11,23312: the route word 0x826C5B10.
constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRoute = 23312;
constexpr int32_t kHalfWord = 7140;  // 0x82001BE4 on the constant page

constexpr int32_t kOwner = 0, kParams = 500, kBranchKind = 36, kPathMode = 88, kPreferredSide = 90;
constexpr int32_t kSectionTable = 12, kSlices = 124, kSliceSize = 84, kWidth = 12, kLanes = 56;
// The entry's fields.
constexpr int32_t kPoint = 0, kSection = 16, kSlice = 18, kEntryLane = 20, kLineOffset = 24, kLaneOffset = 48,
                  kSliceRecord = 52;

constexpr auto kByBranch = ai_drivers::branch_frames::kNormalizeByBranch;
constexpr auto kByLane = ai_drivers::branch_frames::kNormalizeByLane;

// The section, slice and lane of the normalised position at r30 (lane at
// r29) into the entry at r31; r8 = the slice record.
void FillPosition(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + 0));
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r30 + 2));
    ctx.r9 = kRouteHigh;
    ctx.r9 = PPC_LOAD_U32(ctx.r9 + kRoute);
    ctx.r9 = PPC_LOAD_U32(ctx.r9 + kSectionTable);
    ctx.r8 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r9 = PPC_LOAD_U32(ctx.r9 + ctx.r8);  // lwzx
    ctx.r8 = ctx.r10 * kSliceSize;           // mulli
    ctx.r8 = ctx.r8 + ctx.r9;
    ctx.r8 = ctx.r8 + kSlices;
    PPC_STORE_U32(ctx.r31 + kSliceRecord, ctx.r8);
    PPC_STORE_U16(ctx.r31 + kSection, ctx.r11);
    PPC_STORE_U16(ctx.r31 + kSlice, ctx.r10);
    ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r29));
    PPC_STORE_U32(ctx.r31 + kEntryLane, ctx.r7);
}

// An integer register through the register file into a float register, as
// fcfid converts it.
double Converted(uint64_t reg) { return Fcfid(std::bit_cast<double>(reg)); }

}  // namespace

namespace ai_guest {

// AiPathEntry::SetLaneOffset(r3 entry): a leaf; the lane clamped to the
// slice's lanes, then w x (lane - (n - one) x half) / n into +24 and +48.
void AiPathEntry_SetLaneOffset(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kSliceRecord);
    ctx.r10 = PPC_LOAD_U8(ctx.r11 + kLanes);
    ctx.r10 = Rlwinm(ctx.r10, 0, 28, 31);  // clrlwi r10,r10,28
    ctx.r9 = SignWord(PPC_LOAD_U32(ctx.r3 + kEntryLane));
    if (S32(ctx.r9) < 0) ctx.r9 = 0;
    if (U32(ctx.r9) >= U32(ctx.r10)) {  // cmplw
        if (S32(ctx.r10) >= 2) {
            ctx.r9 = ctx.r10 - 1;
        } else {
            ctx.r9 = 0;
        }
    }
    PPC_STORE_U32(ctx.r3 + kEntryLane, ctx.r9);
    ctx.r8 = kConstantsHigh;
    ctx.f0 = Converted(ctx.r10);
    ctx.f13 = Lfs(base, ctx.r8 + kOne);
    ctx.f12 = Lfs(base, ctx.r8 + kHalfWord);
    ctx.f11 = Converted(ctx.r9);
    ctx.f13 = Fsubs(ctx.f0, ctx.f13);
    ctx.f13 = Fmsubs(ctx.f13, ctx.f12, ctx.f11);
    ctx.f13 = Fneg(ctx.f13);
    ctx.f13 = Fdivs(ctx.f13, ctx.f0);
    ctx.f12 = Lfs(base, ctx.r11 + kWidth);
    ctx.f0 = Fmuls(ctx.f12, ctx.f13);
    Stfs(base, ctx.r3 + kLineOffset, ctx.f0);
    Stfs(base, ctx.r3 + kLaneOffset, ctx.f0);
}

}  // namespace ai_guest

// sub_8213C908 AiPath::NormalizeByBranch(r3 path, r4 entry, r5 position, r6
// lane address, r7 masks): r3 = 1 with the entry filled, point and all; 0
// when the route gives no position.
PPC_FUNC_IMPL(__imp__sub_8213C908) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kByBranch.size, kByBranch.saved);
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r5;
    ctx.r29 = ctx.r6;
    ctx.r28 = ctx.r7;
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kOwner);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kParams);
    bool preferred = false;
    if (U32(ctx.r11) != 0) {
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r11 + kPathMode));
        preferred = S32(ctx.r10) == 4 || S32(ctx.r10) == 5;
    }
    if (preferred) {
        ctx.r3 = ctx.r11 + kBranchKind;
        ctx.r4 = ctx.r11 + kPreferredSide;
        ctx.lr = 0x8213C950;
        ai_guest::AiPath_PreferredSections(ctx, base);
        ctx.r5 = ctx.r3;
        ctx.r11 = kRouteHigh;
        ctx.r3 = ctx.r11 + kRoute;
        ctx.r4 = ctx.r30;
        ctx.r6 = ctx.r28;
        ctx.lr = 0x8213C96C;
        sub_820FA0F8(ctx, base);  // TrackRoute::NormalizePath
    } else {
        ctx.r11 = kRouteHigh;
        ctx.r3 = ctx.r11 + kRoute;
        ctx.r4 = ctx.r30;
        ctx.r5 = ctx.r28;
        ctx.lr = 0x8213C984;
        sub_820F9FE8(ctx, base);  // TrackRoute::Normalize
    }
    if (U32(ctx.r3) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kByBranch.size, kByBranch.saved);
        return;
    }
    FillPosition(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + kLineOffset, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kLaneOffset, ctx.r10);
    ctx.r11 = PPC_LOAD_U32(ctx.r8 + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r8 + 4);
    ctx.r9 = PPC_LOAD_U32(ctx.r8 + 8);
    PPC_STORE_U32(ctx.r31 + kPoint + 0, ctx.r11);
    PPC_STORE_U32(ctx.r31 + kPoint + 4, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kPoint + 8, ctx.r9);
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kByBranch.size, kByBranch.saved);
}

// sub_8213B428 AiPath::NormalizeByLane(r3 path, not read; r4 entry, r5
// position, r6 lane address, r7 masks): r3 = 1 with the entry filled and its
// lane's offset set; 0 when the route gives no position.
PPC_FUNC_IMPL(__imp__sub_8213B428) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kByLane.size, kByLane.saved);
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r5;
    ctx.r29 = ctx.r6;
    ctx.r11 = kRouteHigh;
    ctx.r3 = ctx.r11 + kRoute;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    if (U32(ctx.r7) == 0) {
        ctx.lr = 0x8213B468;
        sub_820FA210(ctx, base);  // TrackRoute::NormalizeLane
    } else {
        ctx.r6 = ctx.r7;
        ctx.lr = 0x8213B47C;
        sub_820FA350(ctx, base);  // TrackRoute::NormalizeLaneMasked
    }
    if (U32(ctx.r3) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kByLane.size, kByLane.saved);
        return;
    }
    FillPosition(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8213B4E0;
    ai_guest::AiPathEntry_SetLaneOffset(ctx, base);
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kByLane.size, kByLane.saved);
}
