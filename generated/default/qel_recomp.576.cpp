// Translated function (host function of the translated AI code,
// ai_branch_guest.h): AiPath::CompareBranches, which of two successor
// sections a driver prefers.
#include "qel_pch.h"

#include "ai_branch_guest.h"
#include "ai_drivers/branches.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

constexpr int32_t kOwner = 0, kVehicle = 160, kParams = 500, kFlagWord = 6148;
constexpr int32_t kBranchKind = 36, kPathMode = 88, kPreferredSide = 90;
constexpr int32_t kSectionKind = 2, kBranchId = 3;

constexpr auto kFrame = ai_drivers::branch_frames::kCompareBranches;

// r3 = 1 when the mask in r10 admits the branch id in `id`: bit 0x20 clear
// and bit (id & 31) set (rlwinm. r0,id,0,26,26; srw r0,r10,id; clrlwi.).
bool Admits(PPCContext& __restrict ctx, uint64_t id) {
    if ((U32(id) & 0x20) != 0) return false;
    ctx.r0 = Srw(ctx.r10, U32(id) & 0x1F);
    return (U32(ctx.r0) & 1) != 0;
}

void Answer(PPCContext& __restrict ctx, uint8_t* base, int64_t value) {
    ctx.r3 = static_cast<uint64_t>(value);  // li r3,value
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

}  // namespace

namespace ai_guest {

// AiPath::CompareBranches(r3 path, r4 section A, r5 section B, r6 position A,
// r7 position B, r8 masks): r3 = -1 (A), 1 (B) or 0.
void AiPath_CompareBranches(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    ctx.r26 = ctx.r8;

    // Kinds 1 to 4 lose: B first (addi r11,r11,-1; cmplwi r11,3; ble).
    ctx.r11 = PPC_LOAD_U8(ctx.r29 + kSectionKind);
    ctx.r11 = Rlwinm(ctx.r11, 0, 28, 31);
    ctx.r11 = ctx.r11 - 1;
    if (U32(ctx.r11) <= 3) return Answer(ctx, base, -1);
    ctx.r11 = PPC_LOAD_U8(ctx.r30 + kSectionKind);
    ctx.r11 = Rlwinm(ctx.r11, 0, 28, 31);
    ctx.r11 = ctx.r11 - 1;
    if (U32(ctx.r11) <= 3) return Answer(ctx, base, 1);

    // Branch ids 7 and 8 only for a car with vehicle flag 0x04.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kVehicle);
    bool flagged = false;
    if (U32(ctx.r10) != 0) {
        ctx.r10 = PPC_LOAD_U32(ctx.r10 + kFlagWord);
        flagged = (U32(ctx.r10) & 0x04) != 0;
    }
    if (!flagged) {
        ctx.r10 = PPC_LOAD_U8(ctx.r29 + kBranchId);
        if (U32(ctx.r10) == 7 || U32(ctx.r10) == 8) return Answer(ctx, base, -1);
        ctx.r10 = PPC_LOAD_U8(ctx.r30 + kBranchId);
        if (U32(ctx.r10) == 7 || U32(ctx.r10) == 8) return Answer(ctx, base, 1);
    }

    // The preferred sections of path modes 4 and 5; r25 counts the values
    // walked, where the mask walk starts.
    ctx.r25 = 0;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kParams);
    if (U32(ctx.r10) != 0) {
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r10 + kPathMode));
        if (S32(ctx.r9) == 4 || S32(ctx.r9) == 5) {
            ctx.r3 = ctx.r10 + kBranchKind;
            ctx.r4 = ctx.r10 + kPreferredSide;
            ctx.lr = 0x8213C7A8;
            AiPath_PreferredSections(ctx, base);
            if (U32(ctx.r3) != 0) {
                ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r3));
                if (S32(ctx.r11) >= 0) {
                    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r28));
                    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r27));
                    ctx.r10 = ctx.r3;
                    do {
                        if (U32(ctx.r11) == U32(ctx.r9)) return Answer(ctx, base, -1);
                        if (U32(ctx.r11) == U32(ctx.r8)) return Answer(ctx, base, 1);
                        ctx.r25 = ctx.r25 + 1;
                        ctx.r10 = ctx.r10 + 2;
                        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r10));
                    } while (S32(ctx.r11) >= 0);
                }
            }
        }
    }

    // The masks from entry r25 on (rlwinm r11,r25,2,0,29; add).
    if (U32(ctx.r26) == 0) return Answer(ctx, base, 0);
    ctx.r7 = PPC_LOAD_U8(ctx.r30 + kBranchId);
    ctx.r6 = PPC_LOAD_U8(ctx.r29 + kBranchId);
    ctx.r11 = Rlwinm(ctx.r25, 2, 0, 29);
    ctx.r11 = ctx.r11 + ctx.r26;
    for (;;) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11);
        if (U32(ctx.r10) == 0) return Answer(ctx, base, 0);
        if (Admits(ctx, ctx.r7)) return Answer(ctx, base, Admits(ctx, ctx.r6) ? 0 : -1);
        if (Admits(ctx, ctx.r6)) return Answer(ctx, base, 1);
        ctx.r11 = ctx.r11 + 4;
    }
}

}  // namespace ai_guest
