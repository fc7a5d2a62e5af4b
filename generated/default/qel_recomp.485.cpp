// Translated function: the edge push-out of one hull out of another
// (sub_820BDA48; the hull pair's whole push-out search that calls it is in
// qel_recomp.486.cpp). It has no native form; it runs only for queries that
// hold a hull other than two boxes.
#include <atomic>
#include <cstdint>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"
#include "hull_push.h"

using namespace ppc_ops;
using guest_frames::CallSlot;
using guest_frames::EdgeCorner;
using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

namespace {

constexpr int32_t kFlip = 0x1BE0;       // 0x82001BE0
constexpr int32_t kMid = 0x1BE4;        // 0x82001BE4
constexpr int32_t kBestStart = 0x2B94;  // 0x82002B94
constexpr int32_t kEdgeLeast = 0x2B98;  // 0x82002B98, a double

std::atomic<bool> g_edge_repeat_logged{false};

}  // namespace

// sub_820BDA48 HullHull::PushOutEdges(r3 query), frame 448 (r21 to r31, f29
// to f31 saved): pass after pass, every edge of A moved by the push so far
// that meets B is crossed with every edge of B that meets A (unmoved); of the
// pairs whose normal, turned away from B's edge direction, separates them by
// at least the least separation and agrees with the push direction, the one
// the push direction reaches first adds its separation along its normal to
// the push. The grown push becomes the contact, at the last chosen point of
// B's edge.
// Frame: P +80, a0 +96, a1 +112, B's segment record +160, b0 +128, b1 +144,
// A's segment record +176, ea +192, eb +208, n +224, scratch +240, best n
// +256, best point +272, the scaled push +288, the contact's normal +304.
PPC_FUNC_IMPL(__imp__sub_820BDA48) {
    Open(ctx, base, 448, 11, 3);
    EnterScalar(ctx);
    hull_push::OpenPush(ctx, base, 0x820BDA70);
    ctx.r26 = 0;
    // qel-fix: the title repeats until a pass finds no edge pair with a
    // separation above Z. A pass whose chosen push leaves P as it was (a
    // separation too small to change a large push, a NaN corner) repeats
    // forever. The repeat now ends when a pass leaves the push unchanged,
    // and after hull_push::kPassCap passes, with one error line.
    hull_push::PassRepeat repeat(g_edge_repeat_logged, "HullHull::PushOutEdges", "edge");
    for (;;) {
        ctx.r11 = kConstantsHigh;
        ctx.f31 = Lfs(base, ctx.r11 + kBestStart);
        ctx.f30 = Lfs(base, ctx.r11 + kZero);
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, 15, 0x820BDAA4);
        if (static_cast<uint32_t>(ctx.r3) == 0) break;
        repeat.BeforePass(base, ctx.r1 + 80);
        for (ctx.r28 = 0;;) {
            // a0 at r1+96, a1 at r1+112: A's edge r28 moved by P.
            for (uint32_t end = 0; end < 2; ++end) {
                ctx.r4 = ctx.r28;
                EdgeCorner(ctx, base, ctx.r30, 17 + end, 0x820BDAB8 + 44 * end);
                ctx.r5 = ctx.r1 + 80;
                ctx.r4 = ctx.r3;
                ctx.r3 = ctx.r1 + 96 + 16 * end;
                ctx.lr = 0x820BDAD4 + 44 * end;
                sub_822942A0(ctx, base);
            }
            // B's segment test on (a0, a1).
            ctx.r6 = ctx.r1 + 112;
            ctx.r5 = ctx.r1 + 96;
            ctx.r4 = ctx.r1 + 160;
            ctx.r3 = ctx.r29;
            CallSlot(ctx, base, 7, 0x820BDB1C);
            if (static_cast<uint32_t>(ctx.r3) != 0) {
                ctx.r3 = ctx.r29;
                CallSlot(ctx, base, 15, 0x820BDB30);
                if (static_cast<uint32_t>(ctx.r3) != 0) {
                    for (ctx.r27 = 0;;) {
                        // b0 at r1+128, b1 at r1+144: copies of B's edge r27.
                        for (uint32_t end = 0; end < 2; ++end) {
                            ctx.r4 = ctx.r27;
                            EdgeCorner(ctx, base, ctx.r29, 17 + end, 0x820BDB44 + 52 * end);
                            CopyWords(ctx, base, ctx.r1 + 128 + 16 * end, ctx.r3);
                        }
                        // A's segment test on (b0, b1), A not moved.
                        ctx.r6 = ctx.r1 + 144;
                        ctx.r5 = ctx.r1 + 128;
                        ctx.r4 = ctx.r1 + 176;
                        ctx.r3 = ctx.r30;
                        CallSlot(ctx, base, 7, 0x820BDBBC);
                        if (static_cast<uint32_t>(ctx.r3) != 0) {
                            ctx.r5 = ctx.r1 + 96;
                            ctx.r4 = ctx.r1 + 112;
                            ctx.r3 = ctx.r1 + 192;
                            ctx.lr = 0x820BDBD4;
                            sub_822942E0(ctx, base);
                            ctx.r5 = ctx.r1 + 128;
                            ctx.r4 = ctx.r1 + 144;
                            ctx.r3 = ctx.r1 + 208;
                            ctx.lr = 0x820BDBE4;
                            sub_822942E0(ctx, base);
                            ctx.r5 = ctx.r1 + 208;
                            ctx.r4 = ctx.r1 + 192;
                            ctx.r3 = ctx.r1 + 224;
                            ctx.lr = 0x820BDBF4;
                            sub_82294518(ctx, base);
                            ctx.r4 = ctx.r1 + 224;
                            ctx.r3 = ctx.r1 + 224;
                            ctx.lr = 0x820BDC00;
                            sub_82294608(ctx, base);
                            ctx.r11 = kConstantsHigh;
                            ctx.f0 = Lfs(base, ctx.r11 + kZero);
                            Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
                            if (!ctx.cr6.eq) {
                                ctx.r3 = ctx.r1 + 224;
                                ctx.lr = 0x820BDC18;
                                sub_82294298(ctx, base);
                                // n turned away from B's direction of edge r27.
                                ctx.r4 = ctx.r27;
                                ctx.r3 = ctx.r29;
                                CallSlot(ctx, base, 16, 0x820BDC2C);
                                ctx.r4 = ctx.r3;
                                ctx.r3 = ctx.r1 + 224;
                                ctx.lr = 0x820BDC38;
                                sub_82294608(ctx, base);
                                ctx.r11 = kConstantsHigh;
                                ctx.f0 = Lfs(base, ctx.r11 + kZero);
                                Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
                                if (ctx.cr6.gt) {
                                    ctx.f1 = Lfs(base, ctx.r11 + kFlip);
                                    ctx.r4 = ctx.r1 + 224;
                                    ctx.r3 = ctx.r1 + 240;
                                    ctx.lr = 0x820BDC5C;
                                    sub_82294430(ctx, base);
                                    CopyWords(ctx, base, ctx.r1 + 224, ctx.r1 + 240);
                                }
                                // sep := (b0 - a0) . n
                                ctx.r5 = ctx.r1 + 96;
                                ctx.r4 = ctx.r1 + 128;
                                ctx.r3 = ctx.r1 + 240;
                                ctx.lr = 0x820BDC8C;
                                sub_822942E0(ctx, base);
                                ctx.r4 = ctx.r1 + 224;
                                ctx.r3 = ctx.r1 + 240;
                                ctx.lr = 0x820BDC98;
                                sub_82294608(ctx, base);
                                ctx.f29 = ctx.f1;
                                ctx.r11 = kConstantsHigh;
                                ctx.f0 = Lfd(base, ctx.r11 + kEdgeLeast);
                                Fcmpu(ctx.cr6, ctx.f29, ctx.f0);
                                if (!ctx.cr6.lt) {
                                    ctx.r4 = ctx.r1 + 224;
                                    ctx.r3 = ctx.r31 + 96;
                                    ctx.lr = 0x820BDCB8;
                                    sub_82294608(ctx, base);
                                    ctx.r11 = kConstantsHigh;
                                    ctx.f0 = Lfs(base, ctx.r11 + kZero);
                                    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
                                    if (ctx.cr6.gt) {
                                        ctx.f0 = Fdivs(ctx.f29, ctx.f1);
                                        Fcmpu(ctx.cr6, ctx.f0, ctx.f31);
                                        if (ctx.cr6.lt) {
                                            ctx.f31 = ctx.f0;
                                            ctx.f30 = ctx.f29;
                                            CopyWords(ctx, base, ctx.r1 + 256, ctx.r1 + 224);
                                            // The point of B's edge midway between
                                            // where it enters and leaves A.
                                            ctx.f0 = Lfs(base, ctx.r1 + 176 + 12);
                                            ctx.f13 = Lfs(base, ctx.r1 + 176 + 8);
                                            ctx.f0 = Fadds(ctx.f0, ctx.f13);
                                            ctx.r11 = kConstantsHigh;
                                            ctx.f13 = Lfs(base, ctx.r11 + kMid);
                                            ctx.f1 = Fmuls(ctx.f0, ctx.f13);
                                            ctx.r6 = ctx.r1 + 144;
                                            ctx.r5 = ctx.r1 + 128;
                                            ctx.r3 = ctx.r1 + 272;
                                            ctx.lr = 0x820BDD18;
                                            sub_82294568(ctx, base);
                                        }
                                    }
                                }
                            }
                        }
                        ctx.r27 = static_cast<uint32_t>(ctx.r27) + 1;
                        ctx.r3 = ctx.r29;
                        CallSlot(ctx, base, 15, 0x820BDD2C);
                        if (static_cast<uint32_t>(ctx.r27) >= static_cast<uint32_t>(ctx.r3)) break;
                    }
                }
            }
            ctx.r28 = static_cast<uint32_t>(ctx.r28) + 1;
            ctx.r3 = ctx.r30;
            CallSlot(ctx, base, 15, 0x820BDD44);
            if (static_cast<uint32_t>(ctx.r28) >= static_cast<uint32_t>(ctx.r3)) break;
        }
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
        Fcmpu(ctx.cr6, ctx.f30, ctx.f0);
        if (ctx.cr6.lt || ctx.cr6.eq) break;
        // P := P + best n * best separation.
        ctx.f1 = ctx.f30;
        ctx.r4 = ctx.r1 + 256;
        ctx.r3 = ctx.r1 + 288;
        ctx.lr = 0x820BDD6C;
        sub_82294430(ctx, base);
        ctx.r5 = ctx.r1 + 288;
        ctx.r4 = ctx.r1 + 80;
        ctx.r3 = ctx.r1 + 80;
        ctx.lr = 0x820BDD7C;
        sub_82294028(ctx, base);
        ctx.r26 = 1;
        if (repeat.EndsAfterPass(base, ctx.r1 + 80, ctx.r31)) break;
    }
    if (static_cast<uint32_t>(ctx.r26) == 0) {
        Close(ctx, base, 448, 11, 3);
        return;
    }
    hull_push::PushNormal(ctx, base, 304, 0x820BDDA0);
    ctx.r11 = kConstantsHigh;
    ctx.f2 = Lfs(base, ctx.r11 + kZero);
    ctx.f1 = ctx.f31;
    ctx.r5 = ctx.r1 + 304;
    ctx.r4 = ctx.r1 + 272;
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820BDDD8;
    sub_820BC908(ctx, base);
    Close(ctx, base, 448, 11, 3);
}
