// Translated functions: AiPath::ClampOffset, which sets an entry beyond its
// hard limits to the limit, and AiPath::SpreadOffset, which blends the
// difference back over the entries planned before it, nesting where the blend
// itself crosses a limit; neither has a guest address (ai_line_guest.h).
#include "qel_pch.h"

#include "ai_drivers/line.h"
#include "ai_line_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;
using namespace ai_guest::line_steps;

namespace {

namespace lf = ai_drivers::line_frames;

constexpr int32_t kLineOffset = 24, kLowLimit = 32, kHighLimit = 36;

}  // namespace

namespace ai_guest {

// AiPath::ClampOffset(r3 path, r4 entry, r5 index word, r6 spread start
// word): a leaf while the offset lies within the limits. Otherwise the
// difference goes to +80 and the entry takes the limit before the spread:
// the 96-byte frame keeps no register across the call, and the spread
// changes only the entries below the index word's.
void AiPath_ClampOffset(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r4 + kLineOffset);
    ctx.f13 = Lfs(base, ctx.r4 + kLowLimit);
    if (!(ctx.f0 < ctx.f13)) {
        ctx.f13 = Lfs(base, ctx.r4 + kHighLimit);
        if (!(ctx.f0 > ctx.f13)) return;
    }
    guest_frames::Open(ctx, base, lf::kClampOffset, 0);
    ctx.f12 = Fsubs(ctx.f13, ctx.f0);
    Stfs(base, ctx.r1 + lf::kDifference, ctx.f12);
    Stfs(base, ctx.r4 + kLineOffset, ctx.f13);
    ctx.r4 = ctx.r6;
    ctx.r6 = ctx.r1 + lf::kDifference;
    ctx.lr = 0x8213D4E0;
    AiPath_SpreadOffset(ctx, base);
    guest_frames::Close(ctx, base, lf::kClampOffset, 0);
}

// AiPath::SpreadOffset(r3 path, r4 from word, r5 to word, r6 difference
// word): the running index at +80, a nested difference at +88; r31 the path,
// r30 the to word, f31 the blended value of the entry that crossed a limit.
void AiPath_SpreadOffset(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r5 + 0);
    if (Signed(ctx.r10) <= Signed(ctx.r11)) return;
    guest_frames::Open(ctx, base, lf::kSpreadOffset, 2, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r5;
    ctx.r9 = static_cast<uint32_t>(ctx.r10 - ctx.r11 + 1);
    ctx.f0 = Lfs(base, ctx.r6 + 0);
    ctx.f13 = WordToSingle(ctx.r9);
    ctx.f9 = Fdivs(ctx.f0, ctx.f13);
    ctx.r10 = static_cast<uint32_t>(ctx.r10 - 1);
    PPC_STORE_U32(ctx.r1 + lf::kRunningIndex, ctx.r10);
    for (;;) {
        ctx.r10 = PPC_LOAD_U32(ctx.r1 + lf::kRunningIndex);
        RingEntry(ctx, base, ctx.r31, ctx.r10);
        ctx.r10 = PPC_LOAD_U32(ctx.r1 + lf::kRunningIndex);
        ctx.r8 = PPC_LOAD_U32(ctx.r4 + 0);
        ctx.r8 = static_cast<uint32_t>(ctx.r10 - ctx.r8 + 1);
        ctx.f13 = WordToSingle(ctx.r8);
        ctx.f12 = Lfs(base, ctx.r11 + kLineOffset);
        ctx.f31 = Fmadds(ctx.f13, ctx.f9, ctx.f12);
        ctx.f11 = Lfs(base, ctx.r11 + kLowLimit);
        ctx.f10 = Lfs(base, ctx.r11 + kHighLimit);
        if (!(ctx.f31 >= ctx.f11) || !(ctx.f31 <= ctx.f10)) break;
        Stfs(base, ctx.r11 + kLineOffset, ctx.f31);
        ctx.r8 = PPC_LOAD_U32(ctx.r4 + 0);
        ctx.r10 = static_cast<uint32_t>(ctx.r10 - 1);
        PPC_STORE_U32(ctx.r1 + lf::kRunningIndex, ctx.r10);
        if (Signed(ctx.r10) < Signed(ctx.r8)) {
            guest_frames::Close(ctx, base, lf::kSpreadOffset, 2, 1);
            return;
        }
    }
    // Past a limit: the low one below it, the high one otherwise (a NaN too).
    ctx.f8 = ctx.f31 < ctx.f11 ? ctx.f11 : ctx.f10;
    ctx.f7 = Fsubs(ctx.f8, ctx.f12);
    Stfs(base, ctx.r1 + lf::kNestedDifference, ctx.f7);
    Stfs(base, ctx.r11 + kLineOffset, ctx.f8);
    ctx.r6 = ctx.r1 + lf::kNestedDifference;
    ctx.r5 = ctx.r1 + lf::kRunningIndex;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8213D44C;
    AiPath_SpreadOffset(ctx, base);
    // The corrections meant for the entries after the running index all land
    // on its own entry.
    ctx.r10 = PPC_LOAD_U32(ctx.r1 + lf::kRunningIndex);
    RingEntry(ctx, base, ctx.r31, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r1 + lf::kRunningIndex);
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + 0);
    ctx.r8 = static_cast<uint32_t>(ctx.r9 - 1);
    if (Signed(ctx.r10) < Signed(ctx.r8)) {
        ctx.f0 = Lfs(base, ctx.r11 + kLineOffset);
        ctx.f0 = Fsubs(ctx.f0, ctx.f31);
        ctx.r8 = static_cast<uint32_t>(ctx.r9 - ctx.r10);
        ctx.f13 = WordToSingle(ctx.r8);
        ctx.f0 = Fdivs(ctx.f0, ctx.f13);
        ctx.r10 = static_cast<uint32_t>(ctx.r10 + 1);
        for (;;) {
            ctx.r9 = PPC_LOAD_U32(ctx.r30 + 0);
            if (Signed(ctx.r10) >= Signed(ctx.r9)) break;
            ctx.r8 = static_cast<uint32_t>(ctx.r9 - ctx.r10);
            ctx.f13 = WordToSingle(ctx.r8);
            ctx.f12 = Lfs(base, ctx.r11 + kLineOffset);
            ctx.f12 = Fmadds(ctx.f13, ctx.f0, ctx.f12);
            Stfs(base, ctx.r11 + kLineOffset, ctx.f12);
            ctx.r10 = static_cast<uint32_t>(ctx.r10 + 1);
        }
    }
    guest_frames::Close(ctx, base, lf::kSpreadOffset, 2, 1);
}

}  // namespace ai_guest
