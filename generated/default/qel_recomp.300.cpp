// Translated functions: the rigid body's time step and the application of
// the collision world's accumulated contact forces. Scalar code calling the
// vector library, the quaternion routines and the body's derivation steps.
// Each frame keeps only the registers its function works in, so that no
// temporary (from r1 + 80 up) lands on a save.
#include "qel_pch.h"

#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kZeroVector = 0x82953790u;  // lis r11,-32107; addi r11,r11,14224

// The damping of a momentum at r31 + momentum by rate (r31 + rate) over f31:
// fnmsubs k = -(rate * dt - one), then Vec4::ScaleBy, when the rate is above
// the zero word.
void Damp(PPCContext& ctx, uint8_t* base, int32_t rate, int32_t momentum, uint32_t return_address) {
    EnterScalar(ctx);
    ctx.r30 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + rate);
    ctx.f13 = Lfs(base, ctx.r30 + kZero);
    if (!(ctx.f0 > ctx.f13)) return;  // fcmpu cr6; ble cr6
    ctx.f12 = Lfs(base, ctx.r30 + kOne);
    ctx.f1 = Fnmsubs(ctx.f0, ctx.f31, ctx.f12);
    ctx.r3 = ctx.r31 + momentum;
    ctx.lr = return_address;
    sub_82294340(ctx, base);
}

}  // namespace

// sub_820B7658 RigidBody::Integrate(r3 body, f1 dt): a fixed body returns at
// once; otherwise torque and force (with the weight) into the momenta, both
// dampings, the rotation by the new angular velocity over dt, the centre of
// mass moved by the new velocity over dt; r3 = body + 336.
PPC_FUNC_IMPL(__imp__sub_820B7658) {
    ctx.r11 = PPC_LOAD_U8(ctx.r3 + 0);
    if (static_cast<uint32_t>(ctx.r11) != 0) return;  // cmplwi cr6,r11,0; bnelr cr6
    guest_frames::Open(ctx, base, 208, 2, 2);
    ctx.r31 = ctx.r3;
    ctx.f31 = ctx.f1;
    // The torque over dt into the angular momentum, damped.
    ctx.r4 = ctx.r31 + 128;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B7690;
    sub_82294430(ctx, base);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 400;
    ctx.lr = 0x820B769C;
    sub_82294320(ctx, base);
    Damp(ctx, base, 384, 400, 0x820B76C8);
    ctx.r11 = kZeroVector;
    ctx.r4 = ctx.r11;
    ctx.r3 = ctx.r31 + 128;
    ctx.lr = 0x820B76D8;
    sub_822940E0(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B76E0;
    sub_820B7478(ctx, base);
    // The rotation over the step, when the body turns.
    ctx.r3 = ctx.r31 + 96;
    ctx.lr = 0x820B76E8;
    sub_82294270(ctx, base);
    EnterScalar(ctx);
    ctx.r30 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r30 + kZero);
    if (ctx.f1 > ctx.f13) {
        ctx.f0 = Lfs(base, ctx.r30 + kOne);
        ctx.f30 = ctx.f1;
        ctx.f1 = Fdivs(ctx.f0, ctx.f30);
        ctx.r4 = ctx.r31 + 96;
        ctx.r3 = ctx.r1 + 80;
        ctx.lr = 0x820B7714;
        sub_82294430(ctx, base);
        EnterScalar(ctx);
        ctx.f1 = Fmuls(ctx.f30, ctx.f31);
        ctx.r4 = ctx.r1 + 80;
        ctx.r3 = ctx.r1 + 96;
        ctx.lr = 0x820B7724;
        sub_82293E68(ctx, base);
        ctx.r5 = ctx.r31 + 80;
        ctx.r4 = ctx.r1 + 96;
        ctx.r3 = ctx.r1 + 112;
        ctx.lr = 0x820B7734;
        sub_82293D78(ctx, base);
        ctx.r4 = ctx.r1 + 112;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B7740;
        sub_820B71E8(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B7748;
        sub_820B6F38(ctx, base);
    }
    // The force and the weight over dt into the momentum, damped.
    ctx.r4 = ctx.r31 + 496;
    ctx.r3 = ctx.r31 + 64;
    ctx.lr = 0x820B7754;
    sub_82294320(ctx, base);
    ctx.f1 = ctx.f31;
    ctx.r4 = ctx.r31 + 64;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820B7764;
    sub_82294430(ctx, base);
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r31 + 176;
    ctx.lr = 0x820B7770;
    sub_82294320(ctx, base);
    Damp(ctx, base, 164, 176, 0x820B779C);
    ctx.r11 = kZeroVector;
    ctx.r4 = ctx.r11;
    ctx.r3 = ctx.r31 + 64;
    ctx.lr = 0x820B77AC;
    sub_822940E0(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B77B4;
    sub_820B70C8(ctx, base);
    // The centre of mass moved by the new velocity over dt.
    ctx.f1 = ctx.f31;
    ctx.r4 = ctx.r31 + 32;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820B77C0;
    sub_82294430(ctx, base);
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r31 + 272;
    ctx.lr = 0x820B77CC;
    sub_82294320(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B77D4;
    sub_820B6E70(ctx, base);
    ctx.r3 = ctx.r31 + 336;
    guest_frames::Close(ctx, base, 208, 2, 2);
}

// sub_820B75B8 RigidBody::ApplyImpulses(r3 body, f1 dt): a fixed body returns
// at once; otherwise torque and force over dt into the momenta, both
// accumulators cleared, the angular velocity and the velocity derived; r3 is
// what RigidBody::UpdateVelocity leaves.
PPC_FUNC_IMPL(__imp__sub_820B75B8) {
    ctx.r11 = PPC_LOAD_U8(ctx.r3 + 0);
    if (static_cast<uint32_t>(ctx.r11) != 0) return;  // cmplwi cr6,r11,0; bnelr cr6
    guest_frames::Open(ctx, base, 144, 2, 1);
    ctx.r31 = ctx.r3;
    ctx.f31 = ctx.f1;
    ctx.r30 = kZeroVector;
    ctx.r4 = ctx.r31 + 128;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B75EC;
    sub_82294430(ctx, base);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 400;
    ctx.lr = 0x820B75F8;
    sub_82294320(ctx, base);
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31 + 128;
    ctx.lr = 0x820B7604;
    sub_822940E0(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B760C;
    sub_820B7478(ctx, base);
    ctx.f1 = ctx.f31;
    ctx.r4 = ctx.r31 + 64;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B761C;
    sub_82294430(ctx, base);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 176;
    ctx.lr = 0x820B7628;
    sub_82294320(ctx, base);
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31 + 64;
    ctx.lr = 0x820B7634;
    sub_822940E0(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B763C;
    sub_820B70C8(ctx, base);
    guest_frames::Close(ctx, base, 144, 2, 1);
}
