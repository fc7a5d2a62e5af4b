// Translated functions: the box-box impact search (sub_820BC858 to
// sub_820BF038): the query's contact, set and flipped, the exchange of the
// two shapes' roles, the corner search over the blocks and the search in both
// roles, and the query's dispatch through the impact table.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;
using guest_frames::CallSlot;
using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;
using guest_frames::SwapAt;

namespace {

constexpr int32_t kFlip = 0x1BE0;       // 0x82001BE0
constexpr int32_t kStartTime = 0x21E8;  // 0x820021E8
constexpr int32_t kEndTime = 0x2B90;    // 0x82002B90

}  // namespace

// sub_820BC908 Contact::Set(r3 contact, r4 point, r5 normal, f1 depth, f2 time), a leaf.
PPC_FUNC_IMPL(__imp__sub_820BC908) {
    CopyWords(ctx, base, ctx.r3 + 0, ctx.r4);
    CopyWords(ctx, base, ctx.r3 + 16, ctx.r5);
    ctx.r3 = ctx.r3 + 32;
    CopyWords(ctx, base, ctx.r3 + 0, ctx.r5);
    Stfs(base, ctx.r3 + 16, ctx.f1);
    Stfs(base, ctx.r3 + 20, ctx.f2);
}

// sub_820BC858 Contact::Flip(r3 contact), frame 96: the normal and the
// direction scaled in place.
PPC_FUNC_IMPL(__imp__sub_820BC858) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    for (int k = 0; k < 2; ++k) {
        ctx.r11 = kConstantsHigh;
        ctx.f1 = Lfs(base, ctx.r11 + kFlip);
        ctx.r3 = ctx.r31 + 16 + 16 * k;
        ctx.r4 = ctx.r3;
        ctx.lr = 0x820BC87C + 20 * k;
        sub_822940A8(ctx, base);
    }
    Close(ctx, base, 96, 1);
}

// sub_820BE490 BoxBox::SwapForImpact(r3 query), frame 96.
PPC_FUNC_IMPL(__imp__sub_820BE490) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820BE4A8;
    sub_820BC858(ctx, base);
    SwapAt(ctx, base, 0, 4);
    SwapAt(ctx, base, 12, 20);
    SwapAt(ctx, base, 8, 16);
    Close(ctx, base, 96, 1);
}

// sub_820BECA0 BoxBox::CornerImpacts(r3 query), frame 176 (r24 to r31, f30
// and f31 saved): each corner of A that leaves a plane of B between the two
// placements, its earliest crossing inside the face's square.
PPC_FUNC_IMPL(__imp__sub_820BECA0) {
    Open(ctx, base, 176, 8, 2);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.f31 = Lfs(base, ctx.r31 + 84);
    for (ctx.r30 = 0; static_cast<uint32_t>(ctx.r30) < 8; ctx.r30 = ctx.r30 + 1) {
        const uint32_t corner = 80 + 32 * static_cast<uint32_t>(ctx.r30);
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 16);
        ctx.r27 = ctx.r11 + corner;
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + 20);
        ctx.r26 = ctx.r10 + corner;
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + 16);
        ctx.r10 = PPC_LOAD_U32(ctx.r26 + 16);
        ctx.r9 = ctx.r11 & ctx.r10;
        if (static_cast<uint32_t>(ctx.r9) != 0) continue;
        ctx.r28 = ctx.r11 & ~ctx.r10;
        if (static_cast<uint32_t>(ctx.r28) == 0) continue;
        ctx.r29 = 0;
        ctx.f30 = ctx.f31;
        ctx.r11 = kConstantsHigh;
        ctx.f12 = Lfs(base, ctx.r11 + kOne);
        for (int k = 0; k < 3; ++k) {
            ctx.f0 = Lfs(base, ctx.r27 + 4 * k);
            ctx.f13 = Lfs(base, ctx.r26 + 4 * k);
            if (ctx.r28 & (1u << (2 * k))) {
                ctx.f11 = Fsubs(ctx.f0, ctx.f13);
                ctx.f10 = Fsubs(ctx.f0, ctx.f12);
                ctx.r9 = k;
            } else if (ctx.r28 & (2u << (2 * k))) {
                ctx.f11 = Fsubs(ctx.f13, ctx.f0);
                ctx.f10 = Fadds(ctx.f0, ctx.f12);
                ctx.f10 = Fneg(ctx.f10);
                ctx.r9 = k + 3;
            } else {
                continue;
            }
            ctx.f9 = Fmuls(ctx.f11, ctx.f30);
            Fcmpu(ctx.cr6, ctx.f9, ctx.f10);
            if (!ctx.cr6.gt) continue;
            ctx.f8 = Fdivs(ctx.f10, ctx.f11);
            const int m1 = k == 0 ? 1 : 0;
            const int m2 = k == 2 ? 1 : 2;
            ctx.f7 = Lfs(base, ctx.r27 + 4 * m1);
            ctx.f6 = Lfs(base, ctx.r26 + 4 * m1);
            ctx.f6 = Fsubs(ctx.f6, ctx.f7);
            ctx.f7 = Fmadds(ctx.f6, ctx.f8, ctx.f7);
            ctx.f5 = Lfs(base, ctx.r27 + 4 * m2);
            ctx.f4 = Lfs(base, ctx.r26 + 4 * m2);
            ctx.f4 = Fsubs(ctx.f4, ctx.f5);
            ctx.f5 = Fmadds(ctx.f4, ctx.f8, ctx.f5);
            ctx.f7 = Fabs(ctx.f7);
            ctx.f5 = Fabs(ctx.f5);
            Fcmpu(ctx.cr6, ctx.f12, ctx.f7);
            if (!ctx.cr6.gt) continue;
            Fcmpu(ctx.cr6, ctx.f12, ctx.f5);
            if (!ctx.cr6.gt) continue;
            ctx.f30 = ctx.f8;
            ctx.r29 = ctx.r9;
        }
        ctx.f0 = Lfs(base, ctx.r31 + 84);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f30);
        if (!ctx.cr6.gt) continue;
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
        ctx.lr = 0x820BEE60;
        sub_820BAE38(ctx, base);
        ctx.r25 = ctx.r3;
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
        ctx.lr = 0x820BEE6C;
        sub_820BAE38(ctx, base);
        ctx.r24 = ctx.r3;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r25;
        CallSlot(ctx, base, 12, 0x820BEE80);
        ctx.r28 = ctx.r3;
        ctx.r4 = ctx.r29;
        ctx.r3 = ctx.r24;
        CallSlot(ctx, base, 14, 0x820BEE94);
        ctx.r27 = ctx.r3;
        ctx.r5 = ctx.r28;
        ctx.r4 = ctx.r29;
        ctx.r3 = ctx.r24;
        ctx.lr = 0x820BEEA4;
        sub_820BA3B0(ctx, base);
        ctx.f1 = Fneg(ctx.f1);
        ctx.f2 = ctx.f30;
        ctx.r5 = ctx.r27 + 16;
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r31 + 32;
        ctx.lr = 0x820BEEBC;
        sub_820BC908(ctx, base);
        ctx.f31 = ctx.f30;
    }
    Close(ctx, base, 176, 8, 2);
}

// sub_820BF038 BoxBox::FindImpact(r3 query), frame 96: A's corners, the
// roles exchanged, B's corners, the roles back.
PPC_FUNC_IMPL(__imp__sub_820BF038) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    for (int pass = 0; pass < 2; ++pass) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BF04C + 16 * pass;
        sub_820BECA0(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BF054 + 16 * pass;
        sub_820BE490(ctx, base);
    }
    Close(ctx, base, 96, 1);
}

// sub_820BCE80 Query::FindImpact(r3 query) -> r3, frame 112: the search
// reset, the table's entry for the two kinds, an impact when the time ends
// below the end word.
PPC_FUNC_IMPL(__imp__sub_820BCE80) {
    Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kStartTime);
    PPC_STORE_U32(ctx.r31 + 80, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 84, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 88, ctx.r9);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BCEB0;
    sub_820BACB8(ctx, base);
    ctx.r30 = static_cast<uint32_t>(ctx.r3) * 3u;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = 0x820BCEBC;
    sub_820BACB8(ctx, base);
    ctx.r11 = static_cast<uint32_t>(ctx.r30 + ctx.r3);
    ctx.r10 = 0x82600EB4;
    ctx.r11 = (static_cast<uint32_t>(ctx.r11) << 2) & 0xFFFFFFFCu;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
    ctx.ctr = ctx.r11;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BCED8;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + 84);
    ctx.f13 = Lfs(base, ctx.r11 + kEndTime);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    ctx.r3 = ctx.cr6.lt ? 1 : 0;
    Close(ctx, base, 112, 2);
}
