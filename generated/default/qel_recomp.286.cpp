// Translated functions: the rigid body's accessors and setters (sub_820B6638
// to sub_820B69D8, sub_820988C0): field getters, mass, gravity and centre of
// mass, the velocity of a point and the accumulation of forces and torques.
#include <bit>
#include <cmath>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The moment of the force at r4 applied at the point at r5 about the body's
// centre of mass (body at r3), added to the torque at +128; +140 = the one word.
void AddMomentAt(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, Low(ctx.r5) + 0);
    ctx.f13 = Lfs(base, Low(ctx.r3) + 16);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);  // rx
    ctx.f12 = Lfs(base, Low(ctx.r5) + 4);
    ctx.f13 = Lfs(base, Low(ctx.r3) + 20);
    ctx.f12 = Fsubs(ctx.f12, ctx.f13);  // ry
    ctx.f11 = Lfs(base, Low(ctx.r5) + 8);
    ctx.f13 = Lfs(base, Low(ctx.r3) + 24);
    ctx.f11 = Fsubs(ctx.f11, ctx.f13);  // rz
    ctx.f10 = Lfs(base, Low(ctx.r4) + 0);  // F.x
    ctx.f9 = Lfs(base, Low(ctx.r4) + 4);   // F.y
    ctx.f8 = Lfs(base, Low(ctx.r4) + 8);   // F.z
    ctx.f7 = Fmuls(ctx.f11, ctx.f9);
    ctx.f7 = Fmsubs(ctx.f8, ctx.f12, ctx.f7);  // tx
    ctx.f6 = Fmuls(ctx.f0, ctx.f8);
    ctx.f6 = Fmsubs(ctx.f10, ctx.f11, ctx.f6);  // ty
    ctx.f5 = Fmuls(ctx.f12, ctx.f10);
    ctx.f5 = Fmsubs(ctx.f0, ctx.f9, ctx.f5);  // tz
    ctx.f13 = Lfs(base, Low(ctx.r3) + 128);
    ctx.f13 = Fadds(ctx.f13, ctx.f7);
    Stfs(base, Low(ctx.r3) + 128, ctx.f13);
    ctx.f13 = Lfs(base, Low(ctx.r3) + 132);
    ctx.f13 = Fadds(ctx.f13, ctx.f6);
    Stfs(base, Low(ctx.r3) + 132, ctx.f13);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + kOne);
    PPC_STORE_U32(Low(ctx.r3) + 140, ctx.r10);
    ctx.f13 = Lfs(base, Low(ctx.r3) + 136);
    ctx.f13 = Fadds(ctx.f13, ctx.f5);
    Stfs(base, Low(ctx.r3) + 136, ctx.f13);
}
}  // namespace

// sub_820B6638 RigidBody::IsFixed(r3 body): r3 = the byte at +0.
PPC_FUNC_IMPL(__imp__sub_820B6638) { ctx.r3 = PPC_LOAD_U8(Low(ctx.r3) + 0); }

// sub_820B6640 RigidBody::SetGravity(r3 body, r4 gravity): +480 = the vector
// as stored; +496 = gravity * mass per component; r3 = body + 496.
PPC_FUNC_IMPL(__imp__sub_820B6640) {
    EnterScalar(ctx);
    for (ctx.r9 = 0; ctx.r9 < 16; ctx.r9 = ctx.r9 + 4) {
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r4 + ctx.r9));
        PPC_STORE_U32(Low(ctx.r3 + 480 + ctx.r9), ctx.r10);
    }
    ctx.f0 = Lfs(base, Low(ctx.r3) + 4);
    ctx.r3 = ctx.r3 + 496;
    for (ctx.r9 = 0; ctx.r9 < 16; ctx.r9 = ctx.r9 + 4) {
        ctx.f13 = Lfs(base, Low(ctx.r4 + ctx.r9));
        ctx.f13 = Fmuls(ctx.f13, ctx.f0);
        Stfs(base, Low(ctx.r3 + ctx.r9), ctx.f13);
    }
}

// sub_820B6698 RigidBody::SetMass(r3 body, f1 mass): mass, inverse mass (the
// zero word for a fixed body) and the weight from the gravity; r3 = body + 496.
PPC_FUNC_IMPL(__imp__sub_820B6698) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Frsp(ctx.f1);
    Stfs(base, Low(ctx.r3) + 4, ctx.f0);
    ctx.f13 = Lfs(base, Low(ctx.r11) + kOne);
    ctx.f13 = Fdiv(ctx.f13, ctx.f1);
    ctx.f13 = Frsp(ctx.f13);
    Stfs(base, Low(ctx.r3) + 8, ctx.f13);
    ctx.r10 = PPC_LOAD_U8(Low(ctx.r3) + 0);
    if (Low(ctx.r10) != 0) {
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + kZero);
        PPC_STORE_U32(Low(ctx.r3) + 8, ctx.r10);
    }
    ctx.r4 = ctx.r3 + 480;
    ctx.r3 = ctx.r3 + 496;
    for (ctx.r9 = 0; ctx.r9 < 16; ctx.r9 = ctx.r9 + 4) {
        ctx.f12 = Lfs(base, Low(ctx.r4 + ctx.r9));
        ctx.f12 = Fmul(ctx.f12, ctx.f1);
        ctx.f12 = Frsp(ctx.f12);
        Stfs(base, Low(ctx.r3 + ctx.r9), ctx.f12);
    }
}

// sub_820B67D8 RigidBody::Position(r3 body): addi r3,r3,208.
PPC_FUNC_IMPL(__imp__sub_820B67D8) { ctx.r3 = ctx.r3 + 208; }

// sub_820B67E0 RigidBody::SetCenterOfMass(r3 body, r4 offset): +192 = the
// offset as stored; +272 = origin + offset rotated by the orientation rows,
// w the one word; +16 = that position, w the zero word; r3 = body + 16.
PPC_FUNC_IMPL(__imp__sub_820B67E0) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    for (ctx.r9 = 0; ctx.r9 < 16; ctx.r9 = ctx.r9 + 4) {
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r4 + ctx.r9));
        PPC_STORE_U32(Low(ctx.r3 + 192 + ctx.r9), ctx.r10);
    }
    ctx.f0 = Lfs(base, Low(ctx.r3) + 192);   // o.x
    ctx.f13 = Lfs(base, Low(ctx.r3) + 196);  // o.y
    ctx.f12 = Lfs(base, Low(ctx.r3) + 200);  // o.z
    // x: M20 o.z, + M10 o.y, + o.x M00, + origin.x
    ctx.f11 = Lfs(base, Low(ctx.r3) + 256);
    ctx.f11 = Fmuls(ctx.f11, ctx.f12);
    ctx.f10 = Lfs(base, Low(ctx.r3) + 240);
    ctx.f11 = Fmadds(ctx.f10, ctx.f13, ctx.f11);
    ctx.f10 = Lfs(base, Low(ctx.r3) + 224);
    ctx.f11 = Fmadds(ctx.f0, ctx.f10, ctx.f11);
    ctx.f10 = Lfs(base, Low(ctx.r3) + 208);
    ctx.f11 = Fadds(ctx.f10, ctx.f11);
    // y: M11 o.y, + M01 o.x, + M21 o.z, + origin.y
    ctx.f9 = Lfs(base, Low(ctx.r3) + 244);
    ctx.f9 = Fmuls(ctx.f9, ctx.f13);
    ctx.f10 = Lfs(base, Low(ctx.r3) + 228);
    ctx.f9 = Fmadds(ctx.f10, ctx.f0, ctx.f9);
    ctx.f10 = Lfs(base, Low(ctx.r3) + 260);
    ctx.f9 = Fmadds(ctx.f10, ctx.f12, ctx.f9);
    ctx.f10 = Lfs(base, Low(ctx.r3) + 212);
    ctx.f9 = Fadds(ctx.f10, ctx.f9);
    // z: M12 o.y, + M02 o.x, + M22 o.z, + origin.z
    ctx.f8 = Lfs(base, Low(ctx.r3) + 248);
    ctx.f8 = Fmuls(ctx.f8, ctx.f13);
    ctx.f10 = Lfs(base, Low(ctx.r3) + 232);
    ctx.f8 = Fmadds(ctx.f10, ctx.f0, ctx.f8);
    ctx.f10 = Lfs(base, Low(ctx.r3) + 264);
    ctx.f8 = Fmadds(ctx.f10, ctx.f12, ctx.f8);
    ctx.f10 = Lfs(base, Low(ctx.r3) + 216);
    ctx.f8 = Fadds(ctx.f10, ctx.f8);
    Stfs(base, Low(ctx.r3) + 272, ctx.f11);
    Stfs(base, Low(ctx.r3) + 276, ctx.f9);
    Stfs(base, Low(ctx.r3) + 280, ctx.f8);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + kOne);
    PPC_STORE_U32(Low(ctx.r3) + 284, ctx.r10);
    ctx.r4 = ctx.r3 + 272;
    ctx.r3 = ctx.r3 + 16;
    for (ctx.r9 = 0; ctx.r9 < 12; ctx.r9 = ctx.r9 + 4) {
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r4 + ctx.r9));
        PPC_STORE_U32(Low(ctx.r3 + ctx.r9), ctx.r10);
    }
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + kZero);
    PPC_STORE_U32(Low(ctx.r3) + 12, ctx.r10);
}

// sub_820B6880 RigidBody::Field80(r3 body): addi r3,r3,80.
PPC_FUNC_IMPL(__imp__sub_820B6880) { ctx.r3 = ctx.r3 + 80; }

// sub_820B6888 RigidBody::Velocity(r3 body): addi r3,r3,32.
PPC_FUNC_IMPL(__imp__sub_820B6888) { ctx.r3 = ctx.r3 + 32; }

// sub_820B6890 RigidBody::Field144(r3 body): addi r3,r3,144.
PPC_FUNC_IMPL(__imp__sub_820B6890) { ctx.r3 = ctx.r3 + 144; }

// sub_820B6898 RigidBody::Field160(r3 body): addi r3,r3,160.
PPC_FUNC_IMPL(__imp__sub_820B6898) { ctx.r3 = ctx.r3 + 160; }

// sub_820988C0 RigidBody::Force(r3 body): addi r3,r3,64.
PPC_FUNC_IMPL(__imp__sub_820988C0) { ctx.r3 = ctx.r3 + 64; }

// sub_820B68A0 RigidBody::Float48(r3 body): the zero word for a fixed body,
// else the f32 at +48.
PPC_FUNC_IMPL(__imp__sub_820B68A0) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U8(Low(ctx.r3) + 0);
    if (Low(ctx.r11) != 0) {
        ctx.r11 = kConstantsHigh;
        ctx.f1 = Lfs(base, Low(ctx.r11) + kZero);
        return;
    }
    ctx.f1 = Lfs(base, Low(ctx.r3) + 48);
}

// sub_820B68C0 RigidBody::PointVelocity(r3 out, r4 body, r5 point): the
// velocity of the body's material point at the point.
PPC_FUNC_IMPL(__imp__sub_820B68C0) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, Low(ctx.r5) + 0);
    ctx.f13 = Lfs(base, Low(ctx.r4) + 16);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);  // rx
    ctx.f12 = Lfs(base, Low(ctx.r5) + 4);
    ctx.f13 = Lfs(base, Low(ctx.r4) + 20);
    ctx.f12 = Fsubs(ctx.f12, ctx.f13);  // ry
    ctx.f11 = Lfs(base, Low(ctx.r5) + 8);
    ctx.f13 = Lfs(base, Low(ctx.r4) + 24);
    ctx.f11 = Fsubs(ctx.f11, ctx.f13);  // rz
    ctx.f10 = Lfs(base, Low(ctx.r4) + 96);   // wx
    ctx.f9 = Lfs(base, Low(ctx.r4) + 100);   // wy
    ctx.f8 = Lfs(base, Low(ctx.r4) + 104);   // wz
    ctx.f7 = Fmuls(ctx.f12, ctx.f8);
    ctx.f7 = Fmsubs(ctx.f11, ctx.f9, ctx.f7);  // cx
    ctx.f6 = Fmuls(ctx.f11, ctx.f10);
    ctx.f6 = Fmsubs(ctx.f0, ctx.f8, ctx.f6);  // cy
    ctx.f5 = Fmuls(ctx.f0, ctx.f9);
    ctx.f5 = Fmsubs(ctx.f10, ctx.f12, ctx.f5);  // cz
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + kZero);
    PPC_STORE_U32(Low(ctx.r3) + 12, ctx.r10);
    ctx.f13 = Lfs(base, Low(ctx.r4) + 32);
    ctx.f13 = Fadds(ctx.f13, ctx.f7);
    Stfs(base, Low(ctx.r3) + 0, ctx.f13);
    ctx.f13 = Lfs(base, Low(ctx.r4) + 36);
    ctx.f13 = Fadds(ctx.f13, ctx.f6);
    Stfs(base, Low(ctx.r3) + 4, ctx.f13);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + kOne);
    PPC_STORE_U32(Low(ctx.r3) + 12, ctx.r10);
    ctx.f13 = Lfs(base, Low(ctx.r4) + 40);
    ctx.f13 = Fadds(ctx.f13, ctx.f5);
    Stfs(base, Low(ctx.r3) + 8, ctx.f13);
}

// sub_820B6928 RigidBody::Orientation(r3 body): addi r3,r3,224.
PPC_FUNC_IMPL(__imp__sub_820B6928) { ctx.r3 = ctx.r3 + 224; }

// sub_820B6930 RigidBody::Matrix(r3 body): addi r3,r3,288.
PPC_FUNC_IMPL(__imp__sub_820B6930) { ctx.r3 = ctx.r3 + 288; }

// sub_820B6948 RigidBody::AngularVelocity(r3 body): addi r3,r3,96.
PPC_FUNC_IMPL(__imp__sub_820B6948) { ctx.r3 = ctx.r3 + 96; }

// sub_820B6950 RigidBody::SetFloat112(r3 body, f1 value): frsp; stfs +112.
PPC_FUNC_IMPL(__imp__sub_820B6950) {
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);
    Stfs(base, Low(ctx.r3) + 112, ctx.f0);
}

// sub_820B6958 RigidBody::AddForce(r3 body, r4 force): Vec3::Add(body + 64,
// body + 64, force).
PPC_FUNC_IMPL(__imp__sub_820B6958) {
    ctx.r5 = ctx.r4;
    ctx.r3 = ctx.r3 + 64;
    ctx.r4 = ctx.r3;
    sub_82294028(ctx, base);
}

// sub_820B6960 RigidBody::AddTorque(r3 body, r4 torque): Vec3::Add(body + 128,
// body + 128, torque).
PPC_FUNC_IMPL(__imp__sub_820B6960) {
    ctx.r5 = ctx.r4;
    ctx.r3 = ctx.r3 + 128;
    ctx.r4 = ctx.r3;
    sub_82294028(ctx, base);
}

// sub_820B6968 RigidBody::AddForceAt(r3 body, r4 force, r5 point): the
// moment into the torque, then Vec3::Add(body + 64, body + 64, force).
PPC_FUNC_IMPL(__imp__sub_820B6968) {
    EnterScalar(ctx);
    AddMomentAt(ctx, base);
    ctx.r5 = ctx.r4;
    ctx.r3 = ctx.r3 + 64;
    ctx.r4 = ctx.r3;
    sub_82294028(ctx, base);
}

// sub_820B69D8 RigidBody::AddTorqueAt(r3 body, r4 force, r5 point): the
// moment into the torque; r3 = body + 128.
PPC_FUNC_IMPL(__imp__sub_820B69D8) {
    EnterScalar(ctx);
    AddMomentAt(ctx, base);
    ctx.r3 = ctx.r3 + 128;
}
