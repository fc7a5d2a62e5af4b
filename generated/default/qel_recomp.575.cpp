// Translated functions: AiPath::BranchMasksFor (sub_8213D378), the mask list
// of a racer kind under the race set-up's flags, and the host functions of
// the translated AI code (ai_branch_guest.h) AiPath::BranchMasks,
// AiPath::RaceAllowsSides and AiPath::PreferredSections. The lists'
// addresses come from lis/addi, so r3 holds them sign-extended.
#include "qel_pch.h"

#include "ai_branch_guest.h"
#include "ai_drivers/branches.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

PPC_FUNC(sub_8213D378);  // AiPath::BranchMasksFor, through its override

namespace {

// lis r11,-32255; addi r11,r11,-30352: the mask lists at 0x82008970, and
// addi r11,r11,-30200: the preferred section lists at 0x82008A08.
constexpr uint64_t kListsHigh = 0xFFFFFFFF82010000ull;
constexpr int32_t kMaskLists = -30352;
constexpr int32_t kPreferredLists = -30200;
// lis r11,-32148; lwz r11,23340(r11): the race data at 0x826C5B2C; lis
// r11,-32146; lwz r11,-32024(r11): the race rules record at 0x826D82E8.
constexpr uint64_t kRaceDataHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceData = 23340;
constexpr uint64_t kRaceRulesHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceRules = -32024;

constexpr int32_t kSetUpKey = 4, kSetUpFlags = 20, kRaceMode = 670452, kSidesWord = 6100;
// The path's, the driver's, the parameter record's and the vehicle's fields.
constexpr int32_t kOwner = 0, kGroupBranchKind = 5524, kLeaderBranchKind = 5528;
constexpr int32_t kVehicle = 160, kParams = 500, kBranchKind = 36;
constexpr int32_t kFlagWord = 6148, kCarEntry = 5712, kModel = 12;
constexpr int32_t kKindWord = 80;  // BranchMasks' frame word for the racer kind

constexpr auto kFrame = ai_drivers::branch_frames::kBranchMasks;

// r3 = the list of mask kind `kind` (lis/addi, then addi by 16 x kind).
void MaskList(PPCContext& __restrict ctx, int32_t kind) {
    ctx.r11 = kListsHigh;
    ctx.r11 = ctx.r11 + kMaskLists;
    ctx.r3 = ctx.r11 + 16 * kind;
}

}  // namespace

// sub_8213D378 AiPath::BranchMasksFor(r3 address of the s32 racer kind). A
// leaf: a table of the kinds 0 to 9 (cmplwi r10,9; bgt: the default).
PPC_FUNC_IMPL(__imp__sub_8213D378) {
    EnterScalar(ctx);
    ctx.r11 = kRaceDataHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceData);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSetUpFlags);
    ctx.r10 = PPC_LOAD_U32(ctx.r3);
    ctx.r9 = Rlwinm(ctx.r11, 0, 26, 29);  // rlwinm. r9,r11,0,26,29: the flags 0x3C
    if (U32(ctx.r9) == 0 || U32(ctx.r10) > 9) {
        MaskList(ctx, 0);
        return;
    }
    switch (U32(ctx.r10)) {
        case 1:
        case 6:
        case 7:  // AiPath::BranchMasksForKind167
            if ((U32(ctx.r11) & 0x04) != 0 || (U32(ctx.r11) & 0x08) != 0) {
                MaskList(ctx, 1);
            } else if ((U32(ctx.r11) & 0x10) != 0) {
                MaskList(ctx, 2);
            } else if ((U32(ctx.r11) & 0x20) != 0) {
                MaskList(ctx, 3);
            } else {
                MaskList(ctx, 0);
            }
            return;
        case 2:
        case 8:
            if ((U32(ctx.r11) & 0x10) != 0) {
                MaskList(ctx, 2);
                return;
            }
            [[fallthrough]];
        case 3:
        case 9:
            if ((U32(ctx.r11) & 0x20) != 0) {
                MaskList(ctx, 3);
                return;
            }
            [[fallthrough]];
        default:
            MaskList(ctx, 0);
            return;
    }
}

namespace ai_guest {

// AiPath::RaceAllowsSides(): a leaf on the race data's word +670452 and the
// race rules record's +6100.
void AiPath_RaceAllowsSides(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kRaceDataHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceData);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceMode);  // addis r11,r11,10; lwz r11,15092(r11)
    if (S32(ctx.r11) == 4 || S32(ctx.r11) == 7 || S32(ctx.r11) == 8) {
        ctx.r3 = 1;
        return;
    }
    if (S32(ctx.r11) != 5) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = kRaceRulesHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceRules);
    // qel-fix: the title loads +6100 of the race rules record without testing
    // the pointer (reading guest 6100 when there is no record); cmplwi
    // r11,0; beq answers 0 here.
    if (U32(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSidesWord);
    ctx.r11 = Rlwinm(ctx.r11, 0, 31, 29);  // rlwinm r11,r11,0,31,29: bit 0x2 cleared
    ctx.r3 = U32(ctx.r11) == 1 ? 1 : 0;
}

// AiPath::BranchMasks(r3 path): the start group's kind, the leader's kind,
// the parameter record's racer kind (stored at r1 + 80 for BranchMasksFor),
// the car's flags and model, or the race's sides by the set-up key.
void AiPath_BranchMasks(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kGroupBranchKind);
    if (S32(ctx.r11) == -1) ctx.r11 = PPC_LOAD_U32(ctx.r3 + kLeaderBranchKind);
    if (S32(ctx.r11) != -1) {
        ctx.r10 = kListsHigh;
        ctx.r10 = ctx.r10 + kMaskLists;
        ctx.r11 = Rlwinm(ctx.r11, 4, 0, 27);  // rlwinm r11,r11,4,0,27
        ctx.r3 = ctx.r11 + ctx.r10;
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kOwner);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kParams);
    if (U32(ctx.r10) != 0) {
        ctx.r10 = PPC_LOAD_U8(ctx.r10 + kBranchKind);
        ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(ctx.r10)));  // extsb
        PPC_STORE_U32(ctx.r1 + kKindWord, ctx.r10);
        ctx.r3 = ctx.r1 + kKindWord;
        ctx.lr = 0x8213D5A4;
        sub_8213D378(ctx, base);
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kVehicle);
    if (U32(ctx.r11) != 0) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kFlagWord);
        ctx.r9 = U32(ctx.r10) & 0x81;  // andi. r9,r10,129
        if (U32(ctx.r9) == 0) {
            ctx.r9 = U32(ctx.r10) & 0x04;
            if (U32(ctx.r9) == 0) {
                MaskList(ctx, 0);
            } else {
                ctx.r11 = PPC_LOAD_U32(ctx.r11 + kCarEntry);
                ctx.r3 = 0;
                if (U32(ctx.r11) != 0) {
                    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kModel);
                    if (S32(ctx.r11) == 66 || S32(ctx.r11) == 67 || S32(ctx.r11) == 70) MaskList(ctx, 8);
                }
            }
            guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
            return;
        }
    }
    ctx.lr = 0x8213D600;
    AiPath_RaceAllowsSides(ctx, base);
    if (U32(ctx.r3) == 0) {
        MaskList(ctx, 0);
    } else {
        ctx.r11 = kRaceDataHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceData);
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSetUpKey);
        switch (S32(ctx.r11)) {
            case 2:
            case 3:
                MaskList(ctx, 1);
                break;
            case 4:
                MaskList(ctx, 2);
                break;
            case 5:
                MaskList(ctx, 3);
                break;
            default:
                MaskList(ctx, 0);
                break;
        }
    }
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

// AiPath::PreferredSections(r3 address of the s8 racer kind, r4 of the s8
// side): a leaf; lists 2 x (kind - 4) + side for the kinds 4 to 9.
void AiPath_PreferredSections(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U8(ctx.r3);
    ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(ctx.r11)));  // extsb
    ctx.r10 = PPC_LOAD_U8(ctx.r4);
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(ctx.r10)));
    ctx.r11 = ctx.r11 - 4;  // addi r11,r11,-4
    if (U32(ctx.r11) > 5) {  // cmplwi r11,5; bgt
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = Rlwinm(ctx.r11, 1, 0, 30);  // slwi r11,r11,1
    ctx.r11 = ctx.r11 + ctx.r10;
    if (U32(ctx.r11) >= 12) {  // cmplwi r11,12; bge
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = kListsHigh;
    ctx.r10 = ctx.r10 + kPreferredLists;
    ctx.r11 = Rlwinm(ctx.r11, 6, 0, 25);  // slwi r11,r11,6
    ctx.r3 = ctx.r11 + ctx.r10;
}

}  // namespace ai_guest
