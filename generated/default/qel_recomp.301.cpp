// Translated functions: the rigid body's effective masses at a point and the
// impulses of the collision response (along a direction, the friction at a
// contact, between two bodies). Scalar code calling the vector library.
// Each frame keeps only the registers its function works in, so that no
// temporary (from r1 + 80 up) lands on a save.
#include "qel_pch.h"

#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kNullVector = 0x82953790u;     // the title's zero vector
constexpr int32_t kSlidingFloor = 0x222C;          // 0x8200222C, the least sliding measure

// The angular term of the body at r11 for the contact point r30 and the
// normal r29: r = point - centre of mass at r1 + 112, t = r x n at r1 + 192,
// u = t turned by the world inverse inertia at r1 + term, k = u x r at
// r1 + temp, copied over u.
void AngularTerm(PPCContext& ctx, uint8_t* base, int32_t term, int32_t temp, uint32_t return_base) {
    ctx.r27 = ctx.r11;
    ctx.r5 = ctx.r27 + 16;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = return_base;
    sub_822942E0(ctx, base);
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r1 + 192;
    ctx.lr = return_base + 12;
    sub_82294518(ctx, base);
    ctx.r5 = ctx.r1 + 192;
    ctx.r4 = ctx.r27 + 416;
    ctx.r3 = ctx.r1 + term;
    ctx.lr = return_base + 24;
    sub_82293880(ctx, base);
    ctx.r5 = ctx.r1 + 112;
    ctx.r4 = ctx.r1 + term;
    ctx.r3 = ctx.r1 + temp;
    ctx.lr = return_base + 36;
    sub_82294518(ctx, base);
    ctx.r4 = ctx.r1 + temp;
    ctx.r3 = ctx.r1 + term;
    ctx.lr = return_base + 44;
    sub_822940E0(ctx, base);
}

}  // namespace

// sub_820B6A38 RigidBody::EffectiveMassAt(r3 body, r4 out, r5 point): for
// each unit axis e, K30 / ((e * inverse mass + ((r x e) * inverse inertia) x
// r) . e) into out + 0, 4, 8; f1 = the z axis's dot, r3 = r1 - 80.
PPC_FUNC_IMPL(__imp__sub_820B6A38) {
    guest_frames::Open(ctx, base, 272, 3, 0);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 176, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 132, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 152, ctx.r10);
    for (const int32_t slot : {180, 184, 188, 128, 136, 140, 144, 148, 156}) PPC_STORE_U32(ctx.r1 + slot, ctx.r9);
    ctx.r5 = ctx.r31 + 16;
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r1 + 160;
    ctx.lr = 0x820B6AA8;
    sub_822942E0(ctx, base);
    struct Axis {
        int32_t e, l, c, k, out;
    };
    static constexpr Axis kAxes[3] = {{176, 192, 96, 208, 0}, {128, 208, 80, 192, 4}, {144, 208, 112, 192, 8}};
    uint32_t return_address = 0x820B6AB8;
    for (const Axis& axis : kAxes) {
        EnterScalar(ctx);
        ctx.f1 = Lfs(base, ctx.r31 + 8);
        ctx.r4 = ctx.r1 + axis.e;
        ctx.r3 = ctx.r1 + axis.l;
        ctx.lr = return_address;
        sub_82294430(ctx, base);
        ctx.r5 = ctx.r1 + axis.e;
        ctx.r4 = ctx.r1 + 160;
        ctx.r3 = ctx.r1 + axis.c;
        ctx.lr = return_address + 16;
        sub_82294518(ctx, base);
        EnterScalar(ctx);
        for (int32_t lane = 0; lane < 12; lane += 4) {
            ctx.f0 = Lfs(base, ctx.r1 + axis.c + lane);
            ctx.f13 = Lfs(base, ctx.r31 + 368 + lane);
            ctx.f0 = Fmuls(ctx.f0, ctx.f13);
            Stfs(base, ctx.r1 + axis.c + lane, ctx.f0);
        }
        ctx.r5 = ctx.r1 + 160;
        ctx.r4 = ctx.r1 + axis.c;
        ctx.r3 = ctx.r1 + 224;
        ctx.lr = return_address + 64;
        sub_82294518(ctx, base);
        ctx.r4 = ctx.r1 + 224;
        ctx.r3 = ctx.r1 + axis.c;
        ctx.lr = return_address + 72;
        sub_822940E0(ctx, base);
        ctx.r5 = ctx.r1 + axis.c;
        ctx.r4 = ctx.r1 + axis.l;
        ctx.r3 = ctx.r1 + axis.k;
        ctx.lr = return_address + 84;
        sub_822942A0(ctx, base);
        ctx.r4 = ctx.r1 + axis.e;
        ctx.r3 = ctx.r1 + axis.k;
        ctx.lr = return_address + 92;
        sub_82294608(ctx, base);
        EnterScalar(ctx);
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kOne);
        ctx.f0 = Fdivs(ctx.f0, ctx.f1);
        Stfs(base, ctx.r30 + axis.out, ctx.f0);
        return_address += 108;
    }
    guest_frames::Close(ctx, base, 272, 3, 0);
}

// sub_820B6C78 RigidBody::ContactImpulse(r3 body, r4 point, r5 n): K34 with
// r3 = r1 + 112 when the point does not approach along n; otherwise
// contact_mass = K30 / (inverse mass + ((I^-1 (r x n)) x r) . n) and f1 =
// -(v . n) times it, r3 = r1 + 128.
PPC_FUNC_IMPL(__imp__sub_820B6C78) {
    guest_frames::Open(ctx, base, 208, 3, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r5 = ctx.r30;
    ctx.r4 = ctx.r31;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820B6CA8;
    sub_820B68C0(ctx, base);
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820B6CB4;
    sub_82294608(ctx, base);
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.f31 = Fneg(ctx.f1);
    if (ctx.f0 > ctx.f31) {  // fcmpu cr6,f0,f31; bgt cr6
        ctx.f1 = ctx.f0;
        guest_frames::Close(ctx, base, 208, 3, 1);
        return;
    }
    ctx.r5 = ctx.r31 + 16;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820B6CE0;
    sub_822942E0(ctx, base);
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B6CEC;
    sub_82294518(ctx, base);
    ctx.r5 = ctx.r1 + 80;
    ctx.r4 = ctx.r31 + 416;
    ctx.r3 = ctx.r1 + 144;
    ctx.lr = 0x820B6CF8;
    sub_82293880(ctx, base);
    ctx.r4 = ctx.r1 + 144;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B6D04;
    sub_822940E0(ctx, base);
    ctx.r5 = ctx.r1 + 96;
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B6D10;
    sub_82294518(ctx, base);
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B6D1C;
    sub_82294608(ctx, base);
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + 8);
    ctx.f0 = Fadds(ctx.f0, ctx.f1);
    ctx.f13 = Lfs(base, ctx.r11 + kOne);
    ctx.f0 = Fdivs(ctx.f13, ctx.f0);
    Stfs(base, ctx.r31 + 512, ctx.f0);
    ctx.f1 = Fmuls(ctx.f31, ctx.f0);
    guest_frames::Close(ctx, base, 208, 3, 1);
}

// sub_820B6D48 RigidBody::FrictionImpulse(r3 out, r4 body, r5 point, r6 n,
// f1, f2): the null vector for a point at rest or one moving along n only;
// otherwise the unit t = n x (n x v) times the contact impulse along t,
// limited to f1 * f2. r3 is left at out, f1 at the last value it took.
PPC_FUNC_IMPL(__imp__sub_820B6D48) {
    guest_frames::Open(ctx, base, 192, 4, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.f31 = ctx.f1;
    ctx.f30 = ctx.f2;
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820B6D88;
    sub_820B68C0(ctx, base);
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820B6D94;
    sub_82294170(ctx, base);
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f1 == ctx.f0) {
        ctx.r4 = kNullVector;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B6DB0;
        sub_822940E0(ctx, base);
        guest_frames::Close(ctx, base, 192, 4, 2);
        return;
    }
    ctx.r5 = ctx.r1 + 96;
    ctx.r4 = ctx.r28;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B6DC4;
    sub_82294518(ctx, base);
    ctx.r5 = ctx.r1 + 80;
    ctx.r4 = ctx.r28;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820B6DD0;
    sub_82294518(ctx, base);
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B6DDC;
    sub_822940E0(ctx, base);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B6DE8;
    sub_82294170(ctx, base);
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kSlidingFloor);
    if (!(ctx.f1 > ctx.f0)) {  // fcmpu cr6,f1,f0; ble cr6
        ctx.r4 = kNullVector;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B6E58;
        sub_822940E0(ctx, base);
        guest_frames::Close(ctx, base, 192, 4, 2);
        return;
    }
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B6E04;
    sub_82294298(ctx, base);
    EnterScalar(ctx);
    ctx.f31 = Fmuls(ctx.f31, ctx.f30);
    ctx.r5 = ctx.r1 + 80;
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820B6E1C;
    sub_820B6C78(ctx, base);
    EnterScalar(ctx);
    if (!(ctx.f1 < ctx.f31)) ctx.f1 = ctx.f31;  // fcmpu cr6,f1,f31; blt cr6; fmr f1,f31
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B6E38;
    sub_82294430(ctx, base);
    guest_frames::Close(ctx, base, 192, 4, 2);
}

// sub_820B72C8 RigidBody::ContactImpulseWith(r3 A, r4 point, r5 n, r6 B): the
// relative point velocity along n; K34 with r3 = r1 + 160 when the bodies do
// not approach; otherwise A.contact_mass = K30 / (A and B's inverse masses +
// (kA + kB) . n), a body whose fixed byte is 1 adding no angular term, and
// f1 = -d times it, r3 = r1 + 80.
PPC_FUNC_IMPL(__imp__sub_820B72C8) {
    guest_frames::Open(ctx, base, 272, 6, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r5 = ctx.r30;
    ctx.r4 = ctx.r31;
    ctx.r3 = ctx.r1 + 144;
    ctx.lr = 0x820B730C;
    sub_820B68C0(ctx, base);
    ctx.r5 = ctx.r30;
    ctx.r4 = ctx.r28;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B7318;
    sub_820B68C0(ctx, base);
    ctx.r5 = ctx.r1 + 128;
    ctx.r4 = ctx.r1 + 144;
    ctx.r3 = ctx.r1 + 160;
    ctx.lr = 0x820B7324;
    sub_822942E0(ctx, base);
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r1 + 160;
    ctx.lr = 0x820B7330;
    sub_82294608(ctx, base);
    EnterScalar(ctx);
    ctx.r26 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r26 + kZero);
    ctx.f31 = Fneg(ctx.f1);
    if (!(ctx.f31 > ctx.f0)) {  // fcmpu cr6,f31,f0; ble cr6
        ctx.f1 = ctx.f0;
        guest_frames::Close(ctx, base, 272, 6, 1);
        return;
    }
    ctx.r9 = PPC_LOAD_U32(ctx.r26 + kZero);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r9);
    ctx.r10 = PPC_LOAD_U8(ctx.r31 + 0);
    if (static_cast<uint32_t>(ctx.r10) == 1) {
        PPC_STORE_U32(ctx.r1 + 80, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 84, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 88, ctx.r9);
    } else {
        ctx.r11 = ctx.r31;
        AngularTerm(ctx, base, 80, 192, 0x820B737C);
    }
    ctx.r9 = PPC_LOAD_U32(ctx.r26 + kZero);
    PPC_STORE_U32(ctx.r1 + 108, ctx.r9);
    ctx.r10 = PPC_LOAD_U8(ctx.r28 + 0);
    if (static_cast<uint32_t>(ctx.r10) == 1) {
        PPC_STORE_U32(ctx.r1 + 96, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 100, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 104, ctx.r9);
    } else {
        ctx.r11 = ctx.r28;
        AngularTerm(ctx, base, 96, 176, 0x820B73E4);
    }
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B744C;
    sub_82294320(ctx, base);
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B7458;
    sub_82294608(ctx, base);
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r31 + 8);
    ctx.f13 = Lfs(base, ctx.r28 + 8);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.f0 = Fadds(ctx.f0, ctx.f1);
    ctx.f13 = Lfs(base, ctx.r26 + kOne);
    ctx.f0 = Fdivs(ctx.f13, ctx.f0);
    Stfs(base, ctx.r31 + 512, ctx.f0);
    ctx.f1 = Fmuls(ctx.f31, ctx.f0);
    ctx.r3 = ctx.r1 + 80;
    guest_frames::Close(ctx, base, 272, 6, 1);
}
