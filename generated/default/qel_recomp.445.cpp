// Translated functions: the push-outs of two spheres and of a hull's corners
// out of another hull (sub_820BD8F8, sub_820BDE40). Neither has a native
// form; they run only for queries that hold a plain Shape or another hull.
#include <atomic>
#include <cstdint>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"
#include "hull_push.h"

using namespace ppc_ops;
using guest_frames::CallSlot;
using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

namespace {

constexpr int32_t kMid = 0x1BE4;        // 0x82001BE4
constexpr int32_t kSlop = 0x222C;       // 0x8200222C
constexpr int32_t kTiny = 0x29D8;       // 0x820029D8
constexpr int32_t kBestStart = 0x2B94;  // 0x82002B94

std::atomic<bool> g_corner_repeat_logged{false};

}  // namespace

// sub_820BD8F8 SphereSphere::FindPushOut(r3 query), frame 176 (r29 to r31,
// f30 and f31 saved): along the line of centres by the overlap of the radii.
PPC_FUNC_IMPL(__imp__sub_820BD8F8) {
    Open(ctx, base, 176, 3, 2);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BD914;
    sub_822BE2C8(ctx, base);
    ctx.r30 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = 0x820BD920;
    sub_822BE2C8(ctx, base);
    ctx.r29 = ctx.r3;
    ctx.r5 = ctx.r29 + 48;
    ctx.r4 = ctx.r30 + 48;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820BD934;
    sub_822942E0(ctx, base);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820BD940;
    sub_82294170(ctx, base);
    ctx.f0 = Lfs(base, ctx.r29 + 32);
    ctx.f13 = Lfs(base, ctx.r30 + 32);
    ctx.f31 = Fadds(ctx.f0, ctx.f13);
    ctx.f0 = Fmuls(ctx.f31, ctx.f31);
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
    if (ctx.cr6.gt) {
        Close(ctx, base, 176, 3, 2);
        return;
    }
    ctx.lr = 0x820BD964;
    sub_82293590(ctx, base);
    ctx.f30 = ctx.f1;
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kTiny);
    Fcmpu(ctx.cr6, ctx.f30, ctx.f0);
    if (ctx.cr6.lt) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
        PPC_STORE_U32(ctx.r1 + 96, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 100, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 104, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 108, ctx.r10);
    } else {
        ctx.f0 = Lfs(base, ctx.r11 + kOne);
        ctx.f1 = Fdivs(ctx.f0, ctx.f30);
        ctx.r4 = ctx.r1 + 80;
        ctx.r3 = ctx.r1 + 144;
        ctx.lr = 0x820BD9B0;
        sub_82294430(ctx, base);
        CopyWords(ctx, base, ctx.r1 + 96, ctx.r1 + 144);
    }
    ctx.r5 = ctx.r29 + 48;
    ctx.r4 = ctx.r30 + 48;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820BD9E0;
    sub_822942A0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kMid);
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820BD9F4;
    sub_82294430(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f2 = Lfs(base, ctx.r11 + kZero);
    ctx.f1 = Fsubs(ctx.f31, ctx.f30);
    ctx.r5 = ctx.r1 + 96;
    ctx.r4 = ctx.r1 + 128;
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820BDA14;
    sub_820BC908(ctx, base);
    Close(ctx, base, 176, 3, 2);
}

// sub_820BDE40 HullHull::PushOutCorners(r3 query), frame 256 (r23 to r31,
// f28 to f31 saved): pass after pass, every corner of A moved by the push so
// far that lies inside B is pushed along the normal of the face of B that the
// push direction reaches first, by its depth plus the slop; the grown push
// becomes the contact.
PPC_FUNC_IMPL(__imp__sub_820BDE40) {
    Open(ctx, base, 256, 9, 4);
    EnterScalar(ctx);
    hull_push::OpenPush(ctx, base, 0x820BDE5C);
    ctx.r26 = 0;
    ctx.r25 = 0xFFFFFFFFu;
    // qel-fix: the title repeats until a pass finds no corner inside B. A
    // pass in which a corner tests inside but no face of B faces the push
    // direction (or the corner is a NaN, which no face's travel beats) moves
    // nothing and repeats forever. The repeat now ends when a pass leaves the
    // push unchanged, and after hull_push::kPassCap passes, with one error line.
    hull_push::PassRepeat repeat(g_corner_repeat_logged, "HullHull::PushOutCorners", "corner");
    for (;;) {
        ctx.r24 = 0;
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, 11, 0x820BDE90);
        if (static_cast<uint32_t>(ctx.r3) == 0) break;
        repeat.BeforePass(base, ctx.r1 + 80);
        for (ctx.r28 = 0;;) {
            ctx.r4 = ctx.r28;
            ctx.r3 = ctx.r30;
            CallSlot(ctx, base, 12, 0x820BDEA8);
            ctx.r5 = ctx.r1 + 80;
            ctx.r4 = ctx.r3;
            ctx.r3 = ctx.r1 + 96;
            ctx.lr = 0x820BDEB8;
            sub_822942A0(ctx, base);
            ctx.r4 = ctx.r1 + 96;
            ctx.r3 = ctx.r29;
            CallSlot(ctx, base, 8, 0x820BDEC8);
            if (static_cast<uint32_t>(ctx.r3) != 0) {
                ctx.r24 = 1;
                ctx.r11 = kConstantsHigh;
                ctx.f31 = Lfs(base, ctx.r11 + kBestStart);
                ctx.f30 = Lfs(base, ctx.r11 + kZero);
                ctx.r23 = 0xFFFFFFFFu;
                for (ctx.r27 = 0;;) {
                    ctx.r3 = ctx.r29;
                    CallSlot(ctx, base, 13, 0x820BDEF0);
                    if (static_cast<uint32_t>(ctx.r27) >= static_cast<uint32_t>(ctx.r3)) break;
                    ctx.r4 = ctx.r27;
                    ctx.r3 = ctx.r29;
                    CallSlot(ctx, base, 14, 0x820BDF08);
                    ctx.r4 = ctx.r3 + 16;
                    ctx.r3 = ctx.r31 + 96;
                    ctx.lr = 0x820BDF14;
                    sub_82294608(ctx, base);
                    ctx.r11 = kConstantsHigh;
                    ctx.f0 = Lfs(base, ctx.r11 + kZero);
                    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
                    if (ctx.cr6.gt) {
                        ctx.f29 = ctx.f1;
                        ctx.r4 = ctx.r27;
                        ctx.r3 = ctx.r29;
                        CallSlot(ctx, base, 14, 0x820BDF34);
                        ctx.r4 = ctx.r3 + 16;
                        ctx.f28 = Lfs(base, ctx.r3 + 0);
                        ctx.r3 = ctx.r1 + 96;
                        ctx.lr = 0x820BDF44;
                        sub_82294608(ctx, base);
                        ctx.f13 = Fsubs(ctx.f28, ctx.f1);
                        ctx.f0 = Fdivs(ctx.f13, ctx.f29);
                        Fcmpu(ctx.cr6, ctx.f0, ctx.f31);
                        if (ctx.cr6.lt) {
                            ctx.f31 = ctx.f0;
                            ctx.r23 = ctx.r27;
                            ctx.f30 = ctx.f13;
                            ctx.r25 = ctx.r28;
                        }
                    }
                    ctx.r27 = static_cast<uint32_t>(ctx.r27) + 1;
                }
                if (static_cast<int32_t>(static_cast<uint32_t>(ctx.r23)) >= 0) {
                    ctx.r4 = ctx.r23;
                    ctx.r3 = ctx.r29;
                    CallSlot(ctx, base, 14, 0x820BDF90);
                    ctx.r4 = ctx.r3 + 16;
                    ctx.r11 = kConstantsHigh;
                    ctx.f0 = Lfs(base, ctx.r11 + kSlop);
                    ctx.f1 = Fadds(ctx.f30, ctx.f0);
                    ctx.r3 = ctx.r1 + 112;
                    ctx.lr = 0x820BDFA8;
                    sub_82294430(ctx, base);
                    ctx.r4 = ctx.r1 + 112;
                    ctx.r3 = ctx.r1 + 80;
                    ctx.lr = 0x820BDFB4;
                    sub_82294320(ctx, base);
                    ctx.r26 = 1;
                }
            }
            ctx.r28 = static_cast<uint32_t>(ctx.r28) + 1;
            ctx.r3 = ctx.r30;
            CallSlot(ctx, base, 11, 0x820BDFC8);
            if (static_cast<uint32_t>(ctx.r28) >= static_cast<uint32_t>(ctx.r3)) break;
        }
        if (static_cast<uint32_t>(ctx.r24) == 0) break;
        if (repeat.EndsAfterPass(base, ctx.r1 + 80, ctx.r31)) break;
    }
    if (static_cast<uint32_t>(ctx.r26) == 0) {
        Close(ctx, base, 256, 9, 4);
        return;
    }
    hull_push::PushNormal(ctx, base, 128, 0x820BDFE4);
    ctx.r4 = ctx.r25;
    ctx.r3 = ctx.r29;
    CallSlot(ctx, base, 12, 0x820BE00C);
    ctx.r4 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.f2 = Lfs(base, ctx.r11 + kZero);
    ctx.f1 = ctx.f31;
    ctx.r5 = ctx.r1 + 128;
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820BE024;
    sub_820BC908(ctx, base);
    Close(ctx, base, 256, 9, 4);
}

// sub_820BFBA8 SphereBox::FindPushOut(r3 query): A is the sphere, B the box;
// li r4,0 and a tail call.
PPC_FUNC_IMPL(__imp__sub_820BFBA8) {
    ctx.r4 = 0;
    sub_820BF690(ctx, base);
}

// sub_820BFBB0 BoxSphere::FindPushOut(r3 query): A is the box, B the sphere;
// li r4,1 and a tail call.
PPC_FUNC_IMPL(__imp__sub_820BFBB0) {
    ctx.r4 = 1;
    sub_820BF690(ctx, base);
}
