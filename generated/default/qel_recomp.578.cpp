// Translated functions (host functions of the translated AI code,
// ai_branch_guest.h): AiPath::LeaderBranchKind, the start group's running
// best branch kind, and AiPath::FollowLeaderBranch, the kind taken each tick
// from the branch of the first local player's car.
#include "qel_pch.h"

#include "ai_branch_guest.h"
#include "ai_drivers/branches.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// Race::RacerCount, Vehicle::Get and Vehicle::Identity.
PPC_FUNC(sub_821705F8);
PPC_FUNC(sub_820C0468);
PPC_FUNC(sub_820C0168);

namespace {

constexpr uint64_t kRaceDataHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
constexpr int32_t kRaceData = 23340;                       // 0x826C5B2C
constexpr int32_t kRoute = 23312;                          // 0x826C5B10
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;      // lis r11,-32146
constexpr int32_t kRace = -32012;                          // 0x826D82F4
// lis r11,-32255; lfs f13,-29376(r11): the player-gap limit at 0x82008D40.
constexpr uint64_t kListsHigh = 0xFFFFFFFF82010000ull;
constexpr int32_t kPlayerGapLimit = -29376;

constexpr int32_t kSetUpFlags = 20, kRaceEntries = 2308, kEntrySlot = 20, kActiveSlots = 7;
constexpr int32_t kOwner = 0, kLeaderBranchKind = 5528;
constexpr int32_t kDriverFlags = 16, kVehicle = 160, kGapToPlayer = 488, kParams = 500, kPathMode = 88;
constexpr int32_t kFlagWord = 6148, kPositionSection = 4, kSectionTable = 12, kBranchId = 3;

constexpr auto kLeader = ai_drivers::branch_frames::kLeaderBranchKind;
constexpr auto kFollow = ai_drivers::branch_frames::kFollowLeaderBranch;

// r10 = the branch id of the route section in r11 (not negative).
void BranchId(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r10 = kRaceDataHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r10 + kRoute);
    ctx.r10 = PPC_LOAD_U32(ctx.r10 + kSectionTable);
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r10 = PPC_LOAD_U32(ctx.r10 + ctx.r11);  // lwzx
    ctx.r10 = PPC_LOAD_U8(ctx.r10 + kBranchId);
}

// The kind of branch id r10 under the flags in `flags`: r9 = the kind, or
// false where the id gives none (a table on the id, cmplwi r10,14).
bool KindOf(PPCContext& __restrict ctx, uint64_t flags) {
    switch (U32(ctx.r10)) {
        case 1:
        case 5:  // AiPath::FollowLeaderBranch5, AiPath::LeaderBranchKind5
            ctx.r9 = 5;
            return true;
        case 2:
        case 6:
            ctx.r9 = 4;
            return true;
        case 3:
        case 8:
        case 13:
            if ((U32(flags) & 0x08) == 0) return false;
            ctx.r9 = 7;
            return true;
        case 4:
        case 7:
        case 14:
            if ((U32(flags) & 0x04) == 0) return false;
            ctx.r9 = 6;
            return true;
        case 11:
            if ((U32(flags) & 0x10) == 0) return false;
            ctx.r9 = 2;
            return true;
        case 12:
            if ((U32(flags) & 0x20) == 0) return false;
            ctx.r9 = 3;
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace ai_guest {

// AiPath::LeaderBranchKind(r3 path, r4 address of the s32 kind, r5 of the
// f32 gap). r3 is left as it stands at each return: the path, 0 (no
// vehicle), the vehicle, or the car's track position record.
void AiPath_LeaderBranchKind(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kLeader.size, kLeader.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r11 = kRaceDataHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceData);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSetUpFlags);
    if ((U32(ctx.r11) & 0x3C) == 0) return guest_frames::Close(ctx, base, kLeader.size, kLeader.saved);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kVehicle);
    if (U32(ctx.r3) == 0) return guest_frames::Close(ctx, base, kLeader.size, kLeader.saved);
    ctx.r10 = PPC_LOAD_U32(ctx.r30);
    if (S32(ctx.r10) != -1) {
        ctx.f0 = Lfs(base, ctx.r11 + kGapToPlayer);
        ctx.f13 = Lfs(base, ctx.r29);
        if (!(ctx.f0 > ctx.f13)) return guest_frames::Close(ctx, base, kLeader.size, kLeader.saved);
    }
    ctx.lr = 0x8213A4C8;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r3 + kPositionSection));
    if (S32(ctx.r11) < 0) return guest_frames::Close(ctx, base, kLeader.size, kLeader.saved);
    BranchId(ctx, base);
    ctx.r8 = kRaceDataHigh;
    ctx.r8 = PPC_LOAD_U32(ctx.r8 + kRaceData);
    ctx.r8 = PPC_LOAD_U32(ctx.r8 + kSetUpFlags);
    if (!KindOf(ctx, ctx.r8)) return guest_frames::Close(ctx, base, kLeader.size, kLeader.saved);
    PPC_STORE_U32(ctx.r30, ctx.r9);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kGapToPlayer);
    PPC_STORE_U32(ctx.r29, ctx.r11);
    guest_frames::Close(ctx, base, kLeader.size, kLeader.saved);
}

// AiPath::FollowLeaderBranch(r3 path): r30 = the kind, -1 unless a driving
// driver with a parameter record, a branch flag in the set-up, a path mode
// other than 4 and 5 and a gap to the player not above the limit finds the
// first local player's car on a section whose branch gives a kind. A change
// is stored and ends in b AiPath::Reset; else r3 is what the last call (or
// the entry) left.
void AiPath_FollowLeaderBranch(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFollow.size, kFollow.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ~0ull;  // li r30,-1
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kDriverFlags);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kParams);
    bool look = (U32(ctx.r10) & 0x04) != 0 && U32(ctx.r9) != 0;
    if (look) {
        ctx.r10 = kRaceDataHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r10 + kRaceData);
        ctx.r29 = PPC_LOAD_U32(ctx.r10 + kSetUpFlags);
        look = (U32(ctx.r29) & 0x3C) != 0;
    }
    if (look) {
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r9 + kPathMode));
        look = S32(ctx.r10) != 4 && S32(ctx.r10) != 5;
    }
    if (look) {
        ctx.r10 = kListsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kGapToPlayer);
        ctx.f13 = Lfs(base, ctx.r10 + kPlayerGapLimit);
        look = !(ctx.f0 > ctx.f13);
    }
    if (look) {
        ctx.lr = 0x8213D4A0;
        sub_821705F8(ctx, base);  // Race::RacerCount
        ctx.r28 = ctx.r3;
        // qel-fix: the title walks as many racer entries as the count says,
        // past the race's seven active slots for a larger count; cmpwi
        // r28,7; ble; li r28,7 stops the walk at the seventh.
        if (S32(ctx.r28) > kActiveSlots) ctx.r28 = kActiveSlots;
        ctx.r27 = 0;
        while (S32(ctx.r27) < S32(ctx.r28)) {
            ctx.r11 = kRaceHigh;
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRace);
            ctx.r10 = Rlwinm(ctx.r27, 2, 0, 29);
            ctx.r11 = ctx.r11 + ctx.r10;
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceEntries);
            ctx.r11 = SignWord(PPC_LOAD_U32(ctx.r11 + kEntrySlot));
            if (S32(ctx.r11) >= 0) {
                ctx.r3 = ctx.r11;
                ctx.lr = 0x8213D4E0;
                sub_820C0468(ctx, base);  // Vehicle::Get
                if (U32(ctx.r3) != 0) {
                    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kFlagWord);
                    if ((U32(ctx.r11) & 0x81) != 0) {  // andi. r11,r11,129
                        ctx.lr = 0x8213D4F8;
                        sub_820C0168(ctx, base);  // Vehicle::Identity
                        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r3 + kPositionSection));
                        if (S32(ctx.r11) >= 0) {
                            BranchId(ctx, base);
                            if (KindOf(ctx, ctx.r29)) ctx.r30 = ctx.r9;
                        }
                        break;
                    }
                }
            }
            ctx.r27 = ctx.r27 + 1;
        }
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kLeaderBranchKind);
    if (U32(ctx.r11) == U32(ctx.r30)) return guest_frames::Close(ctx, base, kFollow.size, kFollow.saved);
    PPC_STORE_U32(ctx.r31 + kLeaderBranchKind, ctx.r30);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFollow.size, kFollow.saved);
    AiPath_Reset(ctx, base);  // b
}

}  // namespace ai_guest
