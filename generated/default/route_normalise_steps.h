// The steps the translated normalisers share, with the route record in r31,
// the position in r30 and the step amount in the frame word at r1 + 80.
#pragma once

#include <string_view>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "track_route/loop_guard.h"

namespace route_normalise {

inline constexpr int32_t kFileSections = 12;  // the file's section table
inline constexpr int32_t kStepAmount = 80;    // the s32 amount handed to a step

using ppc_ops::S32;
using ppc_ops::SignHalf;

// lwz r11,0(r31); lwz r11,12(r11); lhz r10,0(r30); rlwinm r10,r10,2,14,29;
// lwzx r11,r11,r10; lha r11,0(r11): the slice count of the position's
// section in r11, its offset in r10 (lha r10,2(r30)).
inline void CountAndOffset(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = PPC_LOAD_U16(ctx.r30 + 0);
    ctx.r10 = ppc_ops::Rlwinm(ctx.r10, 2, 14, 29);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r11 + 0));
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r30 + 2));
}

// The mended loop: lwz r9,0(r30) tested against the positions held before;
// on a repeat one error line, and true.
inline bool Repeats(PPCContext& ctx, uint8_t* base, track_route::LoopGuard& guard, std::string_view what) {
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + 0);
    if (!guard.Repeats(static_cast<uint32_t>(ctx.r9))) return false;
    track_route::ReportRouteCycle(what, static_cast<uint32_t>(ctx.r30), static_cast<uint32_t>(ctx.r9));
    return true;
}

// No next section: lha r10,0(r30); a negative section resets the whole word,
// else the offset becomes the amount at r1 + 80 less 1. r3 0.
inline void ClampAtEnd(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r30 + 0));
    if (S32(ctx.r10) < 0) {
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r30 + 0, static_cast<uint32_t>(ctx.r11));
    } else {
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + kStepAmount);
        ctx.r11 = ctx.r11 + static_cast<uint64_t>(int64_t{-1});
        PPC_STORE_U16(ctx.r30 + 2, static_cast<uint16_t>(ctx.r11));
    }
    ctx.r3 = 0;
}

// Where the position in r30 stands: lwz r11,0(r31); lwz r10,0(r11) the
// section count; lha r9,0(r30) against it, then the offset against the
// section's slice count.
enum class Standing { kOutsideRoute, kOutsideSection, kNormal };
inline Standing StandingOf(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0);
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r30 + 0));
    if (S32(ctx.r9) < 0 || !(S32(ctx.r9) < S32(ctx.r10))) return Standing::kOutsideRoute;
    CountAndOffset(ctx, base);
    if (S32(ctx.r10) < 0 || !(S32(ctx.r10) < S32(ctx.r11))) return Standing::kOutsideSection;
    return Standing::kNormal;
}

// li r11,0; stw r11,0(r30); li r3,0.
inline void Reset(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r30 + 0, static_cast<uint32_t>(ctx.r11));
    ctx.r3 = 0;
}

}  // namespace route_normalise
