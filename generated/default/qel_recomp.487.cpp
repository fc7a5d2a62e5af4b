// Translated function: the push-out of a sphere's centre from a box grown by
// the sphere's radius (sub_820BF690), which the sphere-box and box-sphere
// cells of the push-out table reach with the sphere's role in r4. It has no
// native form.
#include <cstdint>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;
using guest_frames::CopyWords;
using guest_frames::Close;
using guest_frames::Open;

namespace {

constexpr int32_t kFlip = 0x1BE0;       // 0x82001BE0
constexpr int32_t kUnitFrame = 0x21E8;  // 0x820021E8
constexpr int32_t kBestStart = 0x2B94;  // 0x82002B94

// The frame: the exit parameter +80 and face +84, v +96, the grown half
// extents +112, the box's half extents +128, the push direction in the unit
// frame +144, the centre's unit-frame coordinates +160, the move +176, its
// parts along z, y and x +192, +208 and +224, their sums +240 and +256, and
// the grown box copy at +272 (496 bytes).
constexpr uint32_t kFrame = 848;
constexpr int32_t kGrownBox = 272;

}  // namespace

// sub_820BF690 SphereBox::PushOut(r3 query, r4 0: A is the sphere, 1: B is),
// frame 848 (r26 to r31, f29 to f31 saved): when the sphere's centre lies in
// the box grown by its radius, the move of the centre along the push
// direction (reversed when the sphere is B) to the grown box's surface; it
// becomes the contact when it is longer than the contact's depth.
PPC_FUNC_IMPL(__imp__sub_820BF690) {
    Open(ctx, base, kFrame, 6, 3);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    if (static_cast<uint32_t>(ctx.r30) == 0) {
        ctx.r29 = PPC_LOAD_U32(ctx.r31 + 0);
        ctx.r28 = PPC_LOAD_U32(ctx.r31 + 4);
    } else {
        ctx.r29 = PPC_LOAD_U32(ctx.r31 + 4);
        ctx.r28 = PPC_LOAD_U32(ctx.r31 + 0);
    }
    ctx.r3 = ctx.r29;
    ctx.lr = 0x820BF6D0;
    sub_822BE2C8(ctx, base);
    ctx.r27 = ctx.r3;
    ctx.r3 = ctx.r28;
    ctx.lr = 0x820BF6DC;
    sub_820BAE38(ctx, base);
    ctx.r26 = ctx.r3;
    // The bounding spheres: |c - c(box)|^2 against (r(box) + r)^2.
    ctx.r5 = ctx.r26 + 48;
    ctx.r4 = ctx.r27 + 48;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820BF6F0;
    sub_822942E0(ctx, base);
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820BF6FC;
    sub_82294170(ctx, base);
    ctx.f31 = Lfs(base, ctx.r27 + 32);
    ctx.f0 = Lfs(base, ctx.r26 + 32);
    ctx.f0 = Fadds(ctx.f0, ctx.f31);
    ctx.f0 = Fmuls(ctx.f0, ctx.f0);
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
    if (ctx.cr6.gt) {
        Close(ctx, base, kFrame, 6, 3);
        return;
    }
    // e := h * (U + r / h) per axis, w := Z.
    ctx.r3 = ctx.r26;
    ctx.lr = 0x820BF724;
    sub_82379328(ctx, base);
    CopyWords(ctx, base, ctx.r1 + 128, ctx.r3);
    ctx.r11 = kConstantsHigh;
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, ctx.r1 + 128 + 4 * k);
        ctx.f13 = Fdivs(ctx.f31, ctx.f0);
        ctx.f12 = Lfs(base, ctx.r11 + kOne);
        ctx.f13 = Fadds(ctx.f12, ctx.f13);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 + 112 + 4 * k, ctx.f0);
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 124, ctx.r10);
    // L := a copy of the box, grown.
    ctx.r3 = ctx.r28;
    ctx.lr = 0x820BF79C;
    sub_820BAE38(ctx, base);
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r1 + kGrownBox;
    ctx.lr = 0x820BF7A8;
    sub_820BB688(ctx, base);
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r1 + kGrownBox;
    ctx.lr = 0x820BF7B4;
    sub_820BA688(ctx, base);
    ctx.r4 = ctx.r27 + 48;
    ctx.r3 = ctx.r1 + kGrownBox;
    ctx.lr = 0x820BF7C0;
    sub_820BA1D0(ctx, base);
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r11 = kConstantsHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kBestStart);
        PPC_STORE_U32(ctx.r1 + 80, ctx.r10);
        ctx.r10 = 0xFFFFFFFFu;
        PPC_STORE_U32(ctx.r1 + 84, ctx.r10);
        // w_k := (1 / h_k of L) * (n_k . push direction).
        for (uint32_t k = 0; k < 3; ++k) {
            ctx.r4 = k;
            ctx.r3 = ctx.r1 + kGrownBox;
            ctx.lr = 0x820BF7E8 + 40 * k;
            sub_820B9EE8(ctx, base);
            ctx.r3 = ctx.r3 + 16;
            ctx.r4 = ctx.r31 + 96;
            ctx.lr = 0x820BF7F4 + 40 * k;
            sub_82294608(ctx, base);
            ctx.f30 = ctx.f1;
            ctx.r3 = ctx.r1 + kGrownBox;
            ctx.lr = 0x820BF800 + 40 * k;
            sub_820B6890(ctx, base);
            ctx.f0 = Lfs(base, ctx.r3 + 4 * k);
            ctx.f0 = Fmuls(ctx.f0, ctx.f30);
            Stfs(base, ctx.r1 + 144 + 4 * k, ctx.f0);
        }
        ctx.r11 = kConstantsHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
        PPC_STORE_U32(ctx.r1 + 156, ctx.r10);
        // u_k := U - (a * T0) / (b + a), a and b the distances from faces k and k + 3.
        for (uint32_t k = 0; k < 3; ++k) {
            ctx.r5 = ctx.r27 + 48;
            ctx.r4 = k;
            ctx.r3 = ctx.r1 + kGrownBox;
            ctx.lr = 0x820BF87C + 64 * k;
            sub_820BA3B0(ctx, base);
            ctx.f29 = ctx.f1;
            ctx.r11 = kConstantsHigh;
            ctx.f0 = Lfs(base, ctx.r11 + kUnitFrame);
            ctx.f30 = Fmuls(ctx.f29, ctx.f0);
            ctx.r5 = ctx.r27 + 48;
            ctx.r4 = k + 3;
            ctx.r3 = ctx.r1 + kGrownBox;
            ctx.lr = 0x820BF89C + 64 * k;
            sub_820BA3B0(ctx, base);
            ctx.f0 = Fadds(ctx.f1, ctx.f29);
            ctx.f0 = Fdivs(ctx.f30, ctx.f0);
            ctx.r11 = kConstantsHigh;
            ctx.f13 = Lfs(base, ctx.r11 + kOne);
            ctx.f0 = Fsubs(ctx.f13, ctx.f0);
            Stfs(base, ctx.r1 + 160 + 4 * k, ctx.f0);
        }
        if (static_cast<uint32_t>(ctx.r30) != 0) {
            ctx.r11 = kConstantsHigh;
            ctx.f1 = Lfs(base, ctx.r11 + kFlip);
            ctx.r4 = ctx.r1 + 144;
            ctx.r3 = ctx.r1 + 144;
            ctx.lr = 0x820BF950;
            sub_822940A8(ctx, base);
        }
        for (uint32_t k = 0; k < 3; ++k) {
            ctx.r8 = k + 3;
            ctx.r7 = k;
            ctx.f2 = Lfs(base, ctx.r1 + 160 + 4 * k);
            ctx.f1 = Lfs(base, ctx.r1 + 144 + 4 * k);
            ctx.r4 = ctx.r1 + 84;
            ctx.r3 = ctx.r1 + 80;
            ctx.lr = 0x820BF970 + 28 * k;
            sub_820BE0D8(ctx, base);
        }
        // qel-fix: a push direction whose three unit-frame components all
        // equal Z clips nothing, and the exit face stays 0xFFFFFFFF, which
        // names no face: the title then took the normal from the box's
        // face -1, a word of the frame below the faces. Such a push now
        // gives no contact.
        const bool no_exit_face = static_cast<uint32_t>(PPC_LOAD_U32(ctx.r1 + 84)) == 0xFFFFFFFFu;
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
        ctx.f31 = Lfs(base, ctx.r1 + 80);
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
        if (ctx.cr6.gt && !no_exit_face) {
            ctx.f1 = ctx.f31;
            ctx.r4 = ctx.r1 + 144;
            ctx.r3 = ctx.r1 + 176;
            ctx.lr = 0x820BF9D4;
            sub_82294430(ctx, base);
            // The world parts along the grown box's axes, z first.
            static constexpr int32_t kPart[3] = {224, 208, 192};
            for (int k = 2; k >= 0; --k) {
                ctx.r4 = k;
                ctx.r3 = ctx.r1 + kGrownBox;
                ctx.lr = 0x820BF9E0 + 36 * (2 - k);
                sub_820B9EE8(ctx, base);
                ctx.r4 = ctx.r3 + 16;
                ctx.f0 = Lfs(base, ctx.r1 + kGrownBox + 128 + 4 * k);
                ctx.f13 = Lfs(base, ctx.r1 + 176 + 4 * k);
                ctx.f1 = Fmuls(ctx.f0, ctx.f13);
                ctx.r3 = ctx.r1 + kPart[k];
                ctx.lr = 0x820BF9FC + 36 * (2 - k);
                sub_82294430(ctx, base);
            }
            ctx.r5 = ctx.r1 + 208;
            ctx.r4 = ctx.r1 + 224;
            ctx.r3 = ctx.r1 + 240;
            ctx.lr = 0x820BFA70;
            sub_822942A0(ctx, base);
            ctx.r5 = ctx.r1 + 192;
            ctx.r4 = ctx.r1 + 240;
            ctx.r3 = ctx.r1 + 256;
            ctx.lr = 0x820BFA80;
            sub_822942A0(ctx, base);
            ctx.r3 = ctx.r1 + 256;
            ctx.lr = 0x820BFA88;
            sub_82294270(ctx, base);
            ctx.f31 = ctx.f1;
            ctx.f0 = Lfs(base, ctx.r31 + 80);
            Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
            if (ctx.cr6.gt) {
                ctx.r4 = PPC_LOAD_U32(ctx.r1 + 84);
                ctx.r3 = ctx.r1 + kGrownBox;
                ctx.lr = 0x820BFAA8;
                sub_820B9EE8(ctx, base);
                ctx.r5 = ctx.r3 + 16;
                ctx.r11 = kConstantsHigh;
                ctx.f2 = Lfs(base, ctx.r11 + kZero);
                ctx.f1 = ctx.f31;
                ctx.r4 = ctx.r27 + 48;
                ctx.r3 = ctx.r31 + 32;
                ctx.lr = 0x820BFAC8;
                sub_820BC908(ctx, base);
            }
        }
    }
    ctx.r3 = ctx.r1 + kGrownBox;
    ctx.lr = 0x820BFAD4;
    sub_820B9C30(ctx, base);
    Close(ctx, base, kFrame, 6, 3);
}
