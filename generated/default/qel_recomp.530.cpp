// Translated functions: the route index and the clamping of a position.
// ToIndex and FromIndex are leaves that read the course's route record at
// 0x826C5B10 themselves: the index of a position counts the slices of every
// lower-numbered section plus its offset; FromIndex walks the sections in
// number order, passing over those of 0 slices, and clamps to the route's
// first and last slice. ClampPosition runs a packed position (the section in
// the high half) through both, keeping the result in its 112-byte frame at
// +80 on the way, and returns with r3 at its output again.
#include "qel_pch.h"
#include "ppc_int_ops.h"

#include "guest_frames.h"

using ppc_ops::S32;
using ppc_ops::SignHalf;
using ppc_ops::SignWord;

namespace {

using guest_frames::Close;
using guest_frames::Open;

constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
constexpr int32_t kRouteRecord = 23312;                 // 0x826C5B10, the route record
constexpr int32_t kFileSections = 12;
constexpr uint32_t kClampFrame = 112;
constexpr int32_t kClampResult = 80;


// lis r11; lwz r11,23312(r11); lwz r10,0(r11); lwz r11,12(r11): the file's
// section count in r10 and its section table in r11.
void RouteTable(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kRouteHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRouteRecord);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
}

// rlwinm r8,rN,2,0,29; lwzx r8,r11,r8; lha r8,0(r8): the slice count of
// section rN.
uint64_t SliceCountOf(PPCContext& ctx, uint8_t* base, uint64_t number) {
    ctx.r8 = static_cast<uint32_t>(number << 2);
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + ctx.r8);
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r8 + 0));
    return ctx.r8;
}

}  // namespace

// sub_820AB408 TrackRoute::ToIndex(r3 packed position): r3 the route index.
PPC_FUNC_IMPL(__imp__sub_820AB408) {
    RouteTable(ctx, base);
    ctx.r9 = SignWord(static_cast<uint32_t>(S32(ctx.r3) >> 16));  // srawi r9,r3,16: the section
    ctx.r3 = SignHalf(ctx.r3);                                     // extsh r3,r3: the offset
    // c = 0 below 0, the section itself below N, else N - 1 with its
    // slices added to the offset.
    if (S32(ctx.r9) < 0) {
        ctx.r7 = 0;
    } else if (S32(ctx.r9) < S32(ctx.r10)) {
        ctx.r7 = ctx.r9;
    } else {
        ctx.r7 = SignWord(ctx.r10 - 1);
        SliceCountOf(ctx, base, ctx.r7);
        ctx.r3 = SignWord(ctx.r3 + ctx.r8);
    }
    ctx.r9 = 0;  // the sections below c
    while (S32(ctx.r9) < S32(ctx.r7)) {
        SliceCountOf(ctx, base, ctx.r9);
        ctx.r3 = SignWord(ctx.r3 + ctx.r8);
        ctx.r9 = ctx.r9 + 1;
    }
}

// sub_820AB498 TrackRoute::FromIndex(r3 route index): r3 the packed position.
PPC_FUNC_IMPL(__imp__sub_820AB498) {
    RouteTable(ctx, base);
    ctx.r9 = 0;
    while (S32(ctx.r9) < S32(ctx.r10)) {
        SliceCountOf(ctx, base, ctx.r9);
        if (S32(ctx.r3) < S32(ctx.r8)) break;
        ctx.r3 = SignWord(ctx.r3 - ctx.r8);
        ctx.r9 = ctx.r9 + 1;
    }
    ctx.r7 = SignWord(ctx.r10 - 1);
    if (S32(ctx.r9) >= S32(ctx.r10)) {  // past the last section: its slices back
        SliceCountOf(ctx, base, ctx.r7);
        ctx.r3 = SignWord(ctx.r3 + ctx.r8);
        ctx.r9 = ctx.r7;
    }
    SliceCountOf(ctx, base, ctx.r9);
    ctx.r8 = SignWord(ctx.r8 - 1);  // the section's last slice
    if (S32(ctx.r3) < 0) {
        ctx.r3 = 0;
    } else if (!(S32(ctx.r3) < S32(ctx.r8))) {
        ctx.r3 = ctx.r8;
    }
    ctx.r3 = static_cast<uint32_t>((static_cast<uint32_t>(ctx.r9) << 16) | (ctx.r3 & 0xFFFF));  // rlwimi
}

// sub_820F8420 TrackRoute::ClampPosition(r3 output position, r4 packed
// position): the position carried along the sections in number order and
// clamped to the route's first and last slice; r3 the output again.
PPC_FUNC_IMPL(__imp__sub_820F8420) {
    Open(ctx, base, kClampFrame, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = ctx.r4;
    ctx.lr = 0x820F8438;
    sub_820AB408(ctx, base);  // TrackRoute::ToIndex
    ctx.lr = 0x820F843C;
    sub_820AB498(ctx, base);  // TrackRoute::FromIndex
    PPC_STORE_U32(ctx.r1 + kClampResult, static_cast<uint32_t>(ctx.r3));
    ctx.r11 = PPC_LOAD_U16(ctx.r1 + kClampResult + 0);
    ctx.r10 = PPC_LOAD_U16(ctx.r1 + kClampResult + 2);
    PPC_STORE_U16(ctx.r31 + 0, static_cast<uint16_t>(ctx.r11));
    PPC_STORE_U16(ctx.r31 + 2, static_cast<uint16_t>(ctx.r10));
    ctx.r3 = ctx.r31;
    Close(ctx, base, kClampFrame, 1);
}
