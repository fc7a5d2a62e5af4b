// Translated functions: the rigid body's constructor, reset, setters, the
// four derivations of its state, and the angular momentum's accessor and
// setter (sub_820B6710 to sub_820B7928). Each frame saves LR at -8 and r31
// (and r30 where a second argument lives across calls) below it; the
// temporaries sit from r1 + 80 up.
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kZeroVector = 0x82953790u;
constexpr uint32_t kSpeedLimit = 0x82002A90u;
constexpr uint32_t kGravityY = 0x82002A8Cu;
constexpr uint32_t kInertia = 0x82002A10u;
constexpr uint32_t kQuaternion = 0x826381B0u;

// mflr r12; stw r12,-8(r1); std r31,-16(r1) [; std r30,-24(r1)]; stwu r1,-size(r1)
void OpenFrame(PPCContext& ctx, uint8_t* base, uint32_t size, int saved) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    if (saved > 1) PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - size;
    PPC_STORE_U32(ctx.r1, caller_r1);
}
// addi r1,r1,size; lwz r12,-8(r1); mtlr r12; ld r31,-16(r1) [; ld r30,-24(r1)]
void CloseFrame(PPCContext& ctx, uint8_t* base, uint32_t size, int saved) {
    ctx.r1 = static_cast<uint32_t>(ctx.r1 + size);
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
    if (saved > 1) ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
}

// lis r11,high; lwz r11,low(r11)
uint32_t TitleWord(uint8_t* base, uint32_t address) { return PPC_LOAD_U32(address); }

}  // namespace

// sub_820B6710 RigidBody::SetPosition(r3 body, r4 origin): returns body + 16.
PPC_FUNC_IMPL(__imp__sub_820B6710) {
    OpenFrame(ctx, base, 192, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 124, ctx.r10);
    ctx.r3 = ctx.r31 + 288;
    ctx.lr = 0x820B6738;
    sub_82293818(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 336);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 340);
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + 344);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 80, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 84, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 88, ctx.r8);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r7);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 208;
    ctx.lr = 0x820B6768;
    sub_822940E0(ctx, base);
    ctx.r5 = ctx.r31 + 192;
    ctx.r4 = ctx.r31 + 224;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B6778;
    sub_82293880(ctx, base);
    ctx.r4 = ctx.r1 + 128;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820B6784;
    sub_822940E0(ctx, base);
    ctx.r5 = ctx.r1 + 112;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B6794;
    sub_822942A0(ctx, base);
    ctx.r4 = ctx.r1 + 128;
    ctx.r3 = ctx.r31 + 224;
    ctx.lr = 0x820B67A0;
    sub_82293818(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 276);
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + 280);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 96, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 100, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 104, ctx.r8);
    PPC_STORE_U32(ctx.r1 + 108, ctx.r7);
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r31 + 16;
    ctx.lr = 0x820B67CC;
    sub_822940E0(ctx, base);
    CloseFrame(ctx, base, 192, 2);
}

// sub_820B6938 RigidBody::SetAngularMomentum(r3 body, r4 v): the four words
// into +400, nothing derived again; returns body + 400.
PPC_FUNC_IMPL(__imp__sub_820B6938) {
    ctx.r3 = ctx.r3 + 400;
    sub_822940E0(ctx, base);
}

// sub_820B6940 RigidBody::AngularMomentum(r3 body): body + 400.
PPC_FUNC_IMPL(__imp__sub_820B6940) { ctx.r3 = ctx.r3 + 400; }

// sub_820B6E70 RigidBody::UpdateOrigin(r3 body): the centre of mass from the
// orientation's row 3, the origin from it less the turned offset, the world
// matrix's row 3 from the origin; returns body + 336.
PPC_FUNC_IMPL(__imp__sub_820B6E70) {
    OpenFrame(ctx, base, 176, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + 276);
    ctx.r7 = PPC_LOAD_U32(ctx.r31 + 280);
    PPC_STORE_U32(ctx.r1 + 80, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 84, ctx.r8);
    PPC_STORE_U32(ctx.r1 + 88, ctx.r7);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 16;
    ctx.lr = 0x820B6EA8;
    sub_822940E0(ctx, base);
    ctx.r5 = ctx.r31 + 192;
    ctx.r4 = ctx.r31 + 224;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820B6EB8;
    sub_82293880(ctx, base);
    ctx.r5 = ctx.r1 + 112;
    ctx.r4 = ctx.r31 + 16;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B6EC8;
    sub_822942E0(ctx, base);
    ctx.r4 = ctx.r1 + 128;
    ctx.r3 = ctx.r31 + 208;
    ctx.lr = 0x820B6ED4;
    sub_822940E0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r1 + 108, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 208);
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + 212);
    ctx.r7 = PPC_LOAD_U32(ctx.r31 + 216);
    PPC_STORE_U32(ctx.r1 + 96, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 100, ctx.r8);
    PPC_STORE_U32(ctx.r1 + 104, ctx.r7);
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r31 + 336;
    ctx.lr = 0x820B6F10;
    sub_822940E0(ctx, base);
    CloseFrame(ctx, base, 176, 1);
}

// sub_820B6F38 RigidBody::UpdateOrientation(r3 body): the rotation rows from
// the quaternion, copied into the world matrix, and the world inverse
// inertia Rt . D . R from three matrices built in the frame; returns body + 416.
PPC_FUNC_IMPL(__imp__sub_820B6F38) {
    OpenFrame(ctx, base, 320, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B6F54;
    sub_822936E0(ctx, base);
    ctx.r3 = ctx.r1 + 208;
    ctx.lr = 0x820B6F5C;
    sub_822936E0(ctx, base);
    ctx.r3 = ctx.r1 + 144;
    ctx.lr = 0x820B6F64;
    sub_822936E0(ctx, base);
    ctx.r4 = ctx.r31 + 80;
    ctx.r3 = ctx.r31 + 224;
    ctx.lr = 0x820B6F70;
    sub_822936F0(ctx, base);
    static constexpr uint32_t kCopyReturns[3] = {0x820B6F7C, 0x820B6F88, 0x820B6F94};
    for (uint32_t row = 0; row < 3; ++row) {
        ctx.r4 = ctx.r31 + 224 + 16 * row;
        ctx.r3 = ctx.r31 + 288 + 16 * row;
        ctx.lr = kCopyReturns[row];
        sub_822940E0(ctx, base);
    }
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
    // A (R) at r1 + 80 and B (Rt) at r1 + 208, element by element.
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j) {
            ctx.r8 = PPC_LOAD_U32(ctx.r31 + 224 + 16 * i + 4 * j);
            PPC_STORE_U32(ctx.r1 + 80 + 16 * i + 4 * j, ctx.r8);
            PPC_STORE_U32(ctx.r1 + 208 + 16 * j + 4 * i, ctx.r8);
        }
        PPC_STORE_U32(ctx.r1 + 80 + 16 * i + 12, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 208 + 16 * i + 12, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 80 + 48 + 4 * i, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 208 + 48 + 4 * i, ctx.r10);
    }
    PPC_STORE_U32(ctx.r1 + 80 + 60, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 208 + 60, ctx.r9);
    // D at r1 + 144: the inverse moments on the diagonal, the one word last.
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            if (i == j) continue;
            PPC_STORE_U32(ctx.r1 + 144 + 16 * i + 4 * j, ctx.r10);
        }
    }
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.r8 = PPC_LOAD_U32(ctx.r31 + 368 + 4 * i);
        PPC_STORE_U32(ctx.r1 + 144 + 20 * i, ctx.r8);
    }
    PPC_STORE_U32(ctx.r1 + 144 + 60, ctx.r9);
    ctx.r5 = ctx.r1 + 144;
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 416;
    ctx.lr = 0x820B7094;
    sub_82293988(ctx, base);
    ctx.r5 = ctx.r1 + 208;
    ctx.r4 = ctx.r31 + 416;
    ctx.r3 = ctx.r31 + 416;
    ctx.lr = 0x820B70A4;
    sub_82293988(ctx, base);
    ctx.r3 = ctx.r31 + 416;
    CloseFrame(ctx, base, 320, 1);
}

// sub_820B70C8 RigidBody::UpdateVelocity(r3 body): velocity, speed and
// direction from the momentum, clamped to the speed limit; returns body + 176
// when it clamped, else body + 144.
PPC_FUNC_IMPL(__imp__sub_820B70C8) {
    OpenFrame(ctx, base, 160, 1);
    ctx.r31 = ctx.r3;
    ctx.f1 = Lfs(base, ctx.r31 + 8);
    ctx.r4 = ctx.r31 + 176;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820B70E8;
    sub_82294430(ctx, base);
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820B70F4;
    sub_822940E0(ctx, base);
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820B70FC;
    sub_82294270(ctx, base);
    Stfs(base, ctx.r31 + 160, ctx.f1);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f1 == ctx.f0) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
        PPC_STORE_U32(ctx.r1 + 80, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 84, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 88, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 92, ctx.r9);
        ctx.r4 = ctx.r1 + 80;
    } else {
        ctx.f0 = Lfs(base, ctx.r11 + kOne);
        ctx.f1 = Fdivs(ctx.f0, ctx.f1);
        ctx.r4 = ctx.r31 + 32;
        ctx.r3 = ctx.r1 + 96;
        ctx.lr = 0x820B7150;
        sub_82294430(ctx, base);
        ctx.r4 = ctx.r1 + 96;
    }
    ctx.r3 = ctx.r31 + 144;
    ctx.lr = 0x820B715C;
    sub_822940E0(ctx, base);
    ctx.f0 = Lfs(base, ctx.r31 + 160);
    ctx.f13 = Lfs(base, ctx.r31 + 48);
    if (ctx.f0 > ctx.f13) {
        ctx.f1 = ctx.f13;
        ctx.r5 = ctx.r31 + 144;
        ctx.r3 = ctx.r1 + 96;
        ctx.lr = 0x820B717C;
        sub_82294470(ctx, base);
        ctx.r4 = ctx.r1 + 96;
        ctx.r3 = ctx.r31 + 32;
        ctx.lr = 0x820B7188;
        sub_822940E0(ctx, base);
        ctx.f1 = Lfs(base, ctx.r31 + 4);
        ctx.r4 = ctx.r31 + 32;
        ctx.r3 = ctx.r1 + 96;
        ctx.lr = 0x820B7198;
        sub_82294430(ctx, base);
        ctx.r4 = ctx.r1 + 96;
        ctx.r3 = ctx.r31 + 176;
        ctx.lr = 0x820B71A4;
        sub_822940E0(ctx, base);
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 48);
        PPC_STORE_U32(ctx.r31 + 160, ctx.r11);
    }
    CloseFrame(ctx, base, 160, 1);
}

// sub_820B71B0 RigidBody::SetCenterOfMassPosition(r3 body, r4 point): the
// orientation's row 3, then the origin; returns body + 336.
PPC_FUNC_IMPL(__imp__sub_820B71B0) {
    OpenFrame(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = ctx.r31 + 224;
    ctx.lr = 0x820B71CC;
    sub_82293818(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B71D4;
    sub_820B6E70(ctx, base);
    CloseFrame(ctx, base, 96, 1);
}

// sub_820B71E8 RigidBody::SetOrientation(r3 body, r4 quaternion): the
// quaternion normalised in place, the rotation, then the origin; returns
// body + 336.
PPC_FUNC_IMPL(__imp__sub_820B71E8) {
    OpenFrame(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = ctx.r31 + 80;
    ctx.lr = 0x820B7204;
    sub_822940E0(ctx, base);
    ctx.r3 = ctx.r31 + 80;
    ctx.lr = 0x820B720C;
    sub_82293F10(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B7214;
    sub_820B6F38(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B721C;
    sub_820B6E70(ctx, base);
    CloseFrame(ctx, base, 96, 1);
}

// sub_820B7238 RigidBody::SetVelocity(r3 body, r4 velocity): the momentum
// from it, then UpdateVelocity. The frame keeps only r31: r1 + 80 to + 95
// hold the scaled vector.
PPC_FUNC_IMPL(__imp__sub_820B7238) {
    OpenFrame(ctx, base, 112, 1);
    ctx.r31 = ctx.r3;
    ctx.f1 = Lfs(base, ctx.r31 + 4);
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B7254;
    sub_82294430(ctx, base);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 176;
    ctx.lr = 0x820B7260;
    sub_822940E0(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B7268;
    sub_820B70C8(ctx, base);
    CloseFrame(ctx, base, 112, 1);
}

// sub_820B7280 RigidBody::SetInertia(r3 body, r4 moments): the moments and
// their reciprocals (x, y, z), then on into UpdateOrientation without a frame
// of its own.
PPC_FUNC_IMPL(__imp__sub_820B7280) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + 4);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + 8);
    PPC_STORE_U32(ctx.r3 + 352, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 356, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 360, ctx.r9);
    ctx.r8 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r8 + kOne);
    ctx.f13 = Lfs(base, ctx.r3 + 352);
    ctx.f13 = Fdivs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r3 + 368, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r3 + 356);
    ctx.f12 = Fdivs(ctx.f0, ctx.f12);
    Stfs(base, ctx.r3 + 372, ctx.f12);
    ctx.f11 = Lfs(base, ctx.r3 + 360);
    ctx.f11 = Fdivs(ctx.f0, ctx.f11);
    Stfs(base, ctx.r3 + 376, ctx.f11);
    sub_820B6F38(ctx, base);
}

// sub_820B7478 RigidBody::UpdateAngularVelocity(r3 body): the angular
// velocity from the angular momentum, both scaled down to the limit; f1 =
// the factor when it clamped, else the squared angular speed.
PPC_FUNC_IMPL(__imp__sub_820B7478) {
    OpenFrame(ctx, base, 144, 1);
    ctx.r31 = ctx.r3;
    ctx.r5 = ctx.r31 + 400;
    ctx.r4 = ctx.r31 + 416;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B749C;
    sub_82293880(ctx, base);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 96;
    ctx.lr = 0x820B74A8;
    sub_822940E0(ctx, base);
    ctx.r4 = ctx.r31 + 96;
    ctx.r3 = ctx.r31 + 96;
    ctx.lr = 0x820B74B4;
    sub_82294170(ctx, base);
    ctx.f0 = Lfs(base, ctx.r31 + 112);
    ctx.f13 = Fmuls(ctx.f0, ctx.f0);
    if (ctx.f1 > ctx.f13) {
        ctx.lr = 0x820B74CC;
        sub_82293590(ctx, base);
        ctx.f0 = Lfs(base, ctx.r31 + 112);
        ctx.f1 = Fdivs(ctx.f0, ctx.f1);
        ctx.r3 = ctx.r31 + 400;
        ctx.lr = 0x820B74DC;
        sub_82294340(ctx, base);
        ctx.r3 = ctx.r31 + 96;
        ctx.lr = 0x820B74E4;
        sub_82294340(ctx, base);
    }
    CloseFrame(ctx, base, 144, 1);
}

// sub_820B7500 RigidBody::SetAngularVelocity(r3 body, r4 world angular
// velocity): into body coordinates, times the moments, back to world
// coordinates as the angular momentum, then UpdateAngularVelocity.
PPC_FUNC_IMPL(__imp__sub_820B7500) {
    OpenFrame(ctx, base, 160, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 108, ctx.r10);
    ctx.r5 = ctx.r30;
    ctx.r4 = ctx.r31 + 224;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820B7534;
    sub_82293998(ctx, base);
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B7540;
    sub_822940E0(ctx, base);
    EnterScalar(ctx);
    for (int lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r1 + 80 + lane);
        ctx.f13 = Lfs(base, ctx.r31 + 352 + lane);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 + 96 + lane, ctx.f0);
    }
    ctx.r5 = ctx.r1 + 96;
    ctx.r4 = ctx.r31 + 224;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820B7580;
    sub_82293880(ctx, base);
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r31 + 400;
    ctx.lr = 0x820B758C;
    sub_822940E0(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B7594;
    sub_820B7478(ctx, base);
    CloseFrame(ctx, base, 160, 2);
}

// sub_820B77D0 RigidBody::Reset(r3 body): the record zeroed, then every field
// to its initial state through the setters; returns body + 96.
PPC_FUNC_IMPL(__imp__sub_820B77D0) {
    OpenFrame(ctx, base, 176, 1);
    ctx.r31 = ctx.r3;
    ctx.r5 = 528;
    ctx.r4 = 0;
    ctx.lr = 0x820B77F0;
    sub_825A71D0(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U8(ctx.r31 + 0, static_cast<uint8_t>(ctx.r11));
    ctx.r10 = TitleWord(base, kSpeedLimit);
    PPC_STORE_U32(ctx.r31 + 48, ctx.r10);
    ctx.r4 = kZeroVector;
    ctx.r3 = ctx.r31 + 64;
    ctx.lr = 0x820B7810;
    sub_822940E0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 164, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 160, ctx.r10);
    ctx.r4 = kZeroVector;
    ctx.r3 = ctx.r31 + 176;
    ctx.lr = 0x820B782C;
    sub_822940E0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kOne);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B783C;
    sub_820B6698(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = TitleWord(base, kGravityY);
    PPC_STORE_U32(ctx.r1 + 80, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 88, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 84, ctx.r9);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B786C;
    sub_820B6640(ctx, base);
    ctx.r4 = kZeroVector;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B7878;
    sub_820B7238(ctx, base);
    ctx.r10 = TitleWord(base, kSpeedLimit);
    PPC_STORE_U32(ctx.r31 + 112, ctx.r10);
    ctx.r4 = kZeroVector;
    ctx.r3 = ctx.r31 + 128;
    ctx.lr = 0x820B7890;
    sub_822940E0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 384, ctx.r10);
    ctx.r4 = kZeroVector;
    ctx.r3 = ctx.r31 + 192;
    ctx.lr = 0x820B78A8;
    sub_822940E0(ctx, base);
    ctx.r4 = kZeroVector;
    ctx.r3 = ctx.r31 + 400;
    ctx.lr = 0x820B78B4;
    sub_822940E0(ctx, base);
    ctx.r3 = ctx.r31 + 224;
    ctx.lr = 0x820B78BC;
    sub_822936E0(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = TitleWord(base, kInertia);
    PPC_STORE_U32(ctx.r1 + 108, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 96, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 100, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 104, ctx.r9);
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B78E8;
    sub_820B7280(ctx, base);
    ctx.r4 = kQuaternion;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B78F4;
    sub_820B71E8(ctx, base);
    ctx.r4 = kZeroVector;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B7900;
    sub_820B67E0(ctx, base);
    ctx.r4 = kZeroVector;
    ctx.r3 = ctx.r31 + 224;
    ctx.lr = 0x820B790C;
    sub_82293818(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B7914;
    sub_820B6E70(ctx, base);
    ctx.r4 = kZeroVector;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B7920;
    sub_820B7500(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + 12, static_cast<uint32_t>(ctx.r11));
    PPC_STORE_U32(ctx.r31 + 516, static_cast<uint32_t>(ctx.r11));
    CloseFrame(ctx, base, 176, 1);
}

// sub_820B7928 RigidBody::RigidBody(r3 body): the zero word into the w lanes
// (all overwritten by the reset's fill), then the reset; r3 stays the body.
PPC_FUNC_IMPL(__imp__sub_820B7928) {
    OpenFrame(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    static constexpr uint32_t kWs[] = {28, 44, 76, 108, 140, 156, 188, 204, 220, 364, 380, 412, 492, 508};
    for (uint32_t offset : kWs) PPC_STORE_U32(ctx.r31 + offset, ctx.r10);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B7980;
    sub_820B77D0(ctx, base);
    ctx.r3 = ctx.r31;
    CloseFrame(ctx, base, 96, 1);
}
