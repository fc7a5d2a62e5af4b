// Translated functions: AiPath::PlanLine, which sets up the two working
// indices and plans through the corners or straight on, and
// AiPath::PlanCorners, the corner loop with its four phases; neither has a
// guest address (ai_line_guest.h).
#include "qel_pch.h"

#include "ai_drivers/line.h"
#include "ai_line_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;
using namespace ai_guest::line_steps;

namespace {

namespace lf = ai_drivers::line_frames;

constexpr int32_t kEntryCount = 5136, kCornerCount = 5162, kCorners = 5164, kCornerSize = 44;
constexpr int32_t kProfile = 0, kPoints = 4, kStartIndex = 10, kExitPoint = 54;

// PlanCorners keeps the previous entry in its caller's +28.
constexpr int32_t kPreviousWord = static_cast<int32_t>(lf::kPlanCorners + lf::kPreviousEntry);

// The previous entry of path index `s` - 1 to r4: 0 unless s <= entryCount.
void PreviousOf(PPCContext& __restrict ctx, uint8_t* base, uint64_t s) {
    ctx.r8 = Lha(base, ctx.r31 + kEntryCount);
    ctx.r4 = 0;
    if (Signed(s) > Signed(ctx.r8)) return;
    RingEntry(ctx, base, ctx.r31, s - 1);
    ctx.r4 = ctx.r11;
}

}  // namespace

namespace ai_guest {

// AiPath::PlanLine(r3 path): the spread start (+80) and the current index
// (+84) at 1; r3 is left as the callee leaves it.
void AiPath_PlanLine(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, lf::kPlanLine, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = Lha(base, ctx.r31 + kEntryCount);
    ctx.r4 = 0;
    if (Signed(ctx.r11) > 0) {
        RingEntry(ctx, base, ctx.r31, 0);
        ctx.r4 = ctx.r11;
    }
    ctx.r10 = 1;
    PPC_STORE_U32(ctx.r1 + lf::kSpreadStart, ctx.r10);
    PPC_STORE_U32(ctx.r1 + lf::kCurrentIndex, ctx.r10);
    ctx.r9 = Lha(base, ctx.r31 + kCornerCount);
    ctx.r6 = ctx.r1 + lf::kSpreadStart;
    ctx.r5 = ctx.r1 + lf::kCurrentIndex;
    ctx.r3 = ctx.r31;
    if (Signed(ctx.r9) <= 0) {
        ctx.lr = 0x8213DE48;
        AiPath_ContinueLine(ctx, base);
    } else {
        ctx.lr = 0x8213DE54;
        AiPath_PlanCorners(ctx, base);
    }
    guest_frames::Close(ctx, base, lf::kPlanLine, 1);
}

// AiPath::PlanCorners(r3 path, r4 previous entry, r5 index word, r6 spread
// start word): r27 the corner, r28 the spread start word, r29 the index
// word, r30 the corner number, r31 the path.
void AiPath_PlanCorners(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, lf::kPlanCorners, 5);
    ctx.r31 = ctx.r3;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    PPC_STORE_U32(ctx.r1 + kPreviousWord, ctx.r4);
    ctx.r30 = 0;
    using Phase = void (*)(PPCContext& __restrict, uint8_t*);
    static constexpr Phase kPhases[] = {AiPath_ApproachCorner, AiPath_CornerToEntry, AiPath_CornerToApex,
                                        AiPath_CornerToExit};
    static constexpr uint32_t kReturns[] = {0x8213DC70, 0x8213DC90, 0x8213DCB0, 0x8213DCD0};
    for (;;) {
        ctx.r11 = Lha(base, ctx.r31 + kCornerCount);
        if (Signed(ctx.r30) >= Signed(ctx.r11)) break;
        ctx.r11 = static_cast<uint32_t>(ctx.r30 * kCornerSize);
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r27 = ctx.r11 + kCorners;
        ctx.r10 = PPC_LOAD_U32(ctx.r27 + kProfile);
        ctx.r9 = PPC_LOAD_U32(ctx.r27 + kPoints);
        if (static_cast<uint32_t>(ctx.r10) != 0 && static_cast<uint32_t>(ctx.r9) != 0) {
            ctx.r7 = Lha(base, ctx.r27 + kStartIndex);
            ctx.r10 = PPC_LOAD_U32(ctx.r29 + 0);
            if (Signed(ctx.r7) > 0 && Signed(ctx.r7) < Signed(ctx.r10)) {
                PPC_STORE_U32(ctx.r29 + 0, ctx.r7);
                PreviousOf(ctx, base, ctx.r7);
                PPC_STORE_U32(ctx.r1 + kPreviousWord, ctx.r4);
            }
            ctx.r7 = PPC_LOAD_U32(ctx.r28 + 0);
            ctx.r10 = PPC_LOAD_U32(ctx.r29 + 0);
            if (Signed(ctx.r10) < Signed(ctx.r7)) {
                PPC_STORE_U32(ctx.r29 + 0, ctx.r7);
                PreviousOf(ctx, base, ctx.r7);
                PPC_STORE_U32(ctx.r1 + kPreviousWord, ctx.r4);
            }
            for (int k = 0; k < 4; ++k) {
                ctx.r6 = ctx.r1 + kPreviousWord;
                ctx.r5 = ctx.r29;
                ctx.r4 = ctx.r27;
                ctx.r3 = ctx.r31;
                ctx.lr = kReturns[k];
                kPhases[k](ctx, base);
                if (static_cast<uint32_t>(ctx.r3) != 0) {
                    guest_frames::Close(ctx, base, lf::kPlanCorners, 5);
                    return;
                }
            }
            ctx.r11 = PPC_LOAD_U32(ctx.r27 + kProfile);
            ctx.r10 = Lha(base, ctx.r27 + kStartIndex);
            ctx.r11 = Lha(base, ctx.r11 + kExitPoint);
            ctx.r10 = ctx.r10 + ctx.r11;
            PPC_STORE_U32(ctx.r28 + 0, ctx.r10);
        }
        ctx.r30 = static_cast<uint32_t>(ctx.r30 + 1);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
    PPC_STORE_U32(ctx.r28 + 0, ctx.r11);
    ctx.r6 = ctx.r28;
    ctx.r5 = ctx.r29;
    ctx.r4 = PPC_LOAD_U32(ctx.r1 + kPreviousWord);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8213DD0C;
    AiPath_ContinueLine(ctx, base);
    guest_frames::Close(ctx, base, lf::kPlanCorners, 5);
}

}  // namespace ai_guest
