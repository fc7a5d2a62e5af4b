// Translated functions: the path's resets, AiPath::ResetFor, AiPath::Reset
// with AiPath::ClearCorners and AiDriver::ClearOtherIndexes, and
// AiPath::SetMode (host functions of the translated AI code,
// ai_drivers_guest.h). The float fields take the title's K words by lwz/stw.
// Each function clears the flush bits on entry, as the natives run.
#include "qel_pch.h"

#include "ai_drivers/resets.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

constexpr int32_t kKZero = 0x0A34;
constexpr int32_t kKOne = 0x0A30;
// lis r11,-32236: the normalizers AiPath::NormalizeByLane 0x8213B428 and
// AiPath::NormalizeByBranch 0x8213C908.
constexpr uint64_t kCodeHigh = 0xFFFFFFFF82140000ull;
constexpr int32_t kNormalizeByLaneLow = -19416;
constexpr int32_t kNormalizeByBranchLow = -14072;

// The path's offsets.
constexpr int32_t kOwner = 0, kRing = 16, kEntryCount = 5136, kHeadIndex = 5138, kLineCount = 5140,
                  kTargetEntry = 5142, kSectionCount = 5144, kSections = 5146, kCornerCount = 5162, kCorners = 5164,
                  kStepTime = 5516, kPlanMode = 5520, kGroupBranchKind = 5524, kLeaderBranchKind = 5528,
                  kNormalizer = 5532;
constexpr int32_t kEntrySize = 64, kCornerSize = 44, kOthers = 172, kPassTimer = 30, kOtherSize = 40;

}  // namespace

namespace ai_guest {

// AiPath::ClearCorners(r3 path): leaf; r3 kept. The bytes +38 and +39 of
// each corner stay.
void AiPath_ClearCorners(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r10 = 0;
    PPC_STORE_U16(ctx.r3 + kCornerCount, ctx.r10);
    ctx.r11 = kConstantsHigh;
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kKOne);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + kKZero);
    ctx.r9 = ctx.r3 + kCorners;
    ctx.ctr = 8;
    do {
        PPC_STORE_U32(ctx.r9 + 0, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 4, ctx.r10);
        PPC_STORE_U16(ctx.r9 + 8, ctx.r10);
        PPC_STORE_U16(ctx.r9 + 10, ctx.r10);
        PPC_STORE_U16(ctx.r9 + 12, ctx.r10);
        PPC_STORE_U16(ctx.r9 + 14, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 16, ctx.r8);
        PPC_STORE_U32(ctx.r9 + 20, ctx.r7);
        PPC_STORE_U32(ctx.r9 + 24, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 28, ctx.r7);
        PPC_STORE_U32(ctx.r9 + 32, ctx.r7);
        PPC_STORE_U8(ctx.r9 + 36, ctx.r10);
        PPC_STORE_U8(ctx.r9 + 37, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 40, ctx.r10);
        ctx.r9 = ctx.r9 + kCornerSize;
        ctx.ctr = ctx.ctr - 1;
    } while (ctx.ctr != 0);
}

// AiDriver::ClearOtherIndexes(r3 driver): each AiOther's pass timer; leaf,
// r3 kept.
void AiDriver_ClearOtherIndexes(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r10 = 0;
    ctx.r11 = ctx.r3 + kOthers + kPassTimer;
    ctx.ctr = 7;
    do {
        PPC_STORE_U16(ctx.r11, ctx.r10);
        ctx.r11 = ctx.r11 + kOtherSize;
        ctx.ctr = ctx.ctr - 1;
    } while (ctx.ctr != 0);
}

// AiPath::Reset(r3 path): the counts, the 80 ring entries, the corners, the
// section list; then b ClearOtherIndexes(owner) when the path has an owner.
// r3 = the owner word.
void AiPath_Reset(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = ai_drivers::reset_frames::kPathReset;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r11 = 1;
    PPC_STORE_U16(ctx.r31 + kTargetEntry, ctx.r11);
    ctx.r11 = 0;
    PPC_STORE_U16(ctx.r31 + kEntryCount, ctx.r11);
    PPC_STORE_U16(ctx.r31 + kHeadIndex, ctx.r11);
    PPC_STORE_U16(ctx.r31 + kLineCount, ctx.r11);
    ctx.r11 = kConstantsHigh;
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kKZero);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + kKOne);
    ctx.r6 = ~0ull;  // li r6,-1
    ctx.r5 = 0;
    ctx.r9 = ctx.r31 + kRing;
    ctx.ctr = 80;
    do {
        PPC_STORE_U32(ctx.r9 + 0, ctx.r8);
        PPC_STORE_U32(ctx.r9 + 4, ctx.r8);
        PPC_STORE_U32(ctx.r9 + 8, ctx.r8);
        PPC_STORE_U32(ctx.r9 + 12, ctx.r7);
        PPC_STORE_U32(ctx.r9 + 16, ctx.r6);  // section and slice -1 as one word
        PPC_STORE_U32(ctx.r9 + 20, ctx.r6);  // the lane, an s32
        for (int32_t field = 24; field <= 48; field += 4) PPC_STORE_U32(ctx.r9 + field, ctx.r8);
        PPC_STORE_U32(ctx.r9 + 52, ctx.r5);
        ctx.r9 = ctx.r9 + kEntrySize;
        ctx.ctr = ctx.ctr - 1;
    } while (ctx.ctr != 0);
    ctx.r3 = ctx.r31;
    AiPath_ClearCorners(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U16(ctx.r31 + kSectionCount, ctx.r11);
    ctx.r11 = ~0ull;
    ctx.r10 = ctx.r31 + kSections;
    ctx.ctr = 8;
    do {
        PPC_STORE_U16(ctx.r10, ctx.r11);
        ctx.r10 = ctx.r10 + 2;
        ctx.ctr = ctx.ctr - 1;
    } while (ctx.ctr != 0);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kOwner);
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
    if (U32(ctx.r3) == 0) return;
    AiDriver_ClearOtherIndexes(ctx, base);  // b
}

// AiPath::ResetFor(r3 path, r4 owner): the owner, lane mode with its
// normalizer stored directly, the branch kinds none; then b AiPath::Reset.
void AiPath_ResetFor(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + kOwner, ctx.r4);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKZero);
    PPC_STORE_U32(ctx.r3 + kStepTime, ctx.r10);
    ctx.r11 = kCodeHigh;
    ctx.r11 = ctx.r11 + kNormalizeByLaneLow;
    PPC_STORE_U32(ctx.r3 + kNormalizer, ctx.r11);
    ctx.r10 = ~0ull;
    PPC_STORE_U32(ctx.r3 + kGroupBranchKind, ctx.r10);
    ctx.r9 = 1;
    PPC_STORE_U32(ctx.r3 + kPlanMode, ctx.r9);
    PPC_STORE_U32(ctx.r3 + kLeaderBranchKind, ctx.r10);
    AiPath_Reset(ctx, base);  // b
}

// AiPath::SetMode(r3 path, r4 address of the mode): the same mode changes
// nothing; another is stored (with its normalizer for 0 and 1), then b
// AiPath::Reset.
void AiPath_SetMode(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + kPlanMode);
    if (U32(ctx.r11) == U32(ctx.r10)) return;
    PPC_STORE_U32(ctx.r3 + kPlanMode, ctx.r11);
    if (U32(ctx.r11) == 0) {
        ctx.r10 = kCodeHigh;
        ctx.r10 = ctx.r10 + kNormalizeByBranchLow;
        PPC_STORE_U32(ctx.r3 + kNormalizer, ctx.r10);
    } else if (U32(ctx.r11) == 1) {
        ctx.r10 = kCodeHigh;
        ctx.r10 = ctx.r10 + kNormalizeByLaneLow;
        PPC_STORE_U32(ctx.r3 + kNormalizer, ctx.r10);
    }
    AiPath_Reset(ctx, base);  // b
}

}  // namespace ai_guest
