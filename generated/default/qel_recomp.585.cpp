// Translated function: AiPath::NarrowBehind, which carries a new entry's
// limits back towards the head through AiPathEntry::NarrowToOtherEx until an
// entry keeps its limits; no guest address names it (ai_ranges_guest.h).
// Scalar floating-point code: it clears the flush bits on entry.
#include "qel_pch.h"

#include "ai_drivers/ranges.h"
#include "ai_ranges_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }
int64_t Lha(uint8_t* base, uint64_t ea) { return static_cast<int16_t>(PPC_LOAD_U16(ea)); }

// The path's fields and an entry's.
constexpr int32_t kRing = 16, kEntryCount = 5136, kHeadIndex = 5138, kFrameShift = 28;

namespace rf = ai_drivers::range_frames;

}  // namespace

namespace ai_guest {

// AiPath::NarrowBehind(r3 path, r4 entry, r5 previous entry, r6 address of
// the margin, r7 of the margin cap): the low margin at frame +84, the high at
// +80, both starting as the margin's word; the later entry's shift negated at
// +88 for each step. r3 is the last step's result.
void AiPath_NarrowBehind(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, rf::kNarrowBehind, 6);
    ctx.r31 = ctx.r3;  // the path
    ctx.r30 = ctx.r4;  // the later entry
    ctx.r29 = ctx.r5;  // the earlier entry
    ctx.r28 = ctx.r6;  // the margin
    ctx.r27 = ctx.r7;  // the margin cap
    ctx.r11 = PPC_LOAD_U32(ctx.r28 + 0);
    PPC_STORE_U32(ctx.r1 + rf::kAccumulatedLow, ctx.r11);
    PPC_STORE_U32(ctx.r1 + rf::kAccumulatedHigh, ctx.r11);
    ctx.r26 = Lha(base, ctx.r31 + kEntryCount);
    ctx.r26 = static_cast<int64_t>(Signed(ctx.r26) - 1);
    for (;;) {
        ctx.f0 = Lfs(base, ctx.r30 + kFrameShift);
        ctx.f0 = Fneg(ctx.f0);
        Stfs(base, ctx.r1 + rf::kShift, ctx.f0);
        ctx.r9 = ctx.r27;
        ctx.r8 = Low(ctx.r1 + rf::kAccumulatedHigh);
        ctx.r7 = Low(ctx.r1 + rf::kAccumulatedLow);
        ctx.r6 = Low(ctx.r1 + rf::kShift);
        ctx.r5 = ctx.r28;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r29;
        ctx.lr = 0x8213F1A8;
        AiPathEntry_NarrowToOtherEx(ctx, base);
        if (Low(ctx.r3) != 1) break;
        ctx.r26 = static_cast<int64_t>(Signed(ctx.r26) - 1);
        if (Signed(ctx.r26) < 0) break;
        ctx.r30 = ctx.r29;
        // lha r11,5138(r31); add r11,r11,r26; li r10,80; divw r9,r11,r10;
        // mulli r9,r9,80; subf r11,r9,r11; rlwinm r11,r11,6,0,25; add
        // r11,r11,r31; addi r29,r11,16.
        ctx.r11 = Lha(base, ctx.r31 + kHeadIndex);
        ctx.r11 = ctx.r11 + ctx.r26;
        ctx.r10 = 80;
        ctx.r9 = static_cast<int64_t>(Signed(ctx.r11) / Signed(ctx.r10));
        ctx.r9 = ctx.r9 * 80;
        ctx.r11 = ctx.r11 - ctx.r9;
        ctx.r11 = (Low(ctx.r11) << 6) & 0xFFFFFFC0u;
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r29 = ctx.r11 + kRing;
    }
    guest_frames::Close(ctx, base, rf::kNarrowBehind, 6);
}

}  // namespace ai_guest
