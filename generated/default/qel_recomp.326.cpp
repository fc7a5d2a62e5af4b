// Translated functions: the collision object's contact list, its
// translation with its body and shape, and the force it gathers during a
// step. The vector routines, the rigid body and the shape record are called
// through their overrides.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;
using guest_frames::CopyWords;
using guest_frames::Open;
using guest_frames::Close;

// sub_820B7C50 CollisionObject::AddContact(r3 object) -> r3 = a contact of
// the world's pool put at the front of the object's list (+240, linked
// through the contact's +68), or 0 when the pool is used up.
PPC_FUNC_IMPL(__imp__sub_820B7C50) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.lr = 0x820B7C64;
    sub_820B8A48(ctx, base);  // CollisionWorld::NewContact
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 240);
        PPC_STORE_U32(ctx.r3 + 68, ctx.r11);
        PPC_STORE_U32(ctx.r31 + 240, ctx.r3);
    }
    Close(ctx, base, 96, 1);
}

// sub_820B7B60 CollisionObject::Translate(r3 object, r4 offset) -> r3 =
// object + 304: the body's centre of mass moved by the offset (through frame
// +80), the shape record translated, the offset added to +304, +284 = 0.
PPC_FUNC_IMPL(__imp__sub_820B7B60) {
    Open(ctx, base, 128, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 16);
    ctx.lr = 0x820B7B80;
    sub_820B8D00(ctx, base);  // Contact::Position of the body: its centre of mass
    CopyWords(ctx, base, ctx.r1 + 80, ctx.r3);
    ctx.r5 = ctx.r30;
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 80);
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + 80);
    ctx.lr = 0x820B7BA4;
    sub_82294028(ctx, base);  // Vec3::Add
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 80);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 16);
    ctx.lr = 0x820B7BB4;
    sub_820B71B0(ctx, base);  // RigidBody::SetCenterOfMassPosition
    ctx.r4 = ctx.r30;
    ctx.r3 = static_cast<uint32_t>(ctx.r31 + 32);
    ctx.lr = 0x820B7BC4;
    sub_820BACD0(ctx, base);  // CollisionShape::Translate
    ctx.r5 = ctx.r30;
    ctx.r4 = static_cast<uint32_t>(ctx.r31 + 304);
    ctx.r3 = static_cast<uint32_t>(ctx.r31 + 304);
    ctx.lr = 0x820B7BD8;
    sub_82294028(ctx, base);  // Vec3::Add
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + 284, ctx.r11);
    Close(ctx, base, 128, 2);
}

// sub_820B7DF8 CollisionObject::AccumulateForce(r3 object, r4 point, r5
// force) -> r3 = object + 176: the moment of the force about the body's
// centre of mass added to +176, per axis the larger-magnitude component
// kept in +160, +284 = 0, one more call counted at +192.
PPC_FUNC_IMPL(__imp__sub_820B7DF8) {
    Open(ctx, base, 160, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r11 = 0x82000000;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 0x0A34);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r11);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 16);
    ctx.r5 = static_cast<uint32_t>(ctx.r10 + 16);
    ctx.r4 = ctx.r30;
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + 96);
    ctx.lr = 0x820B7E2C;
    sub_822942E0(ctx, base);  // Vec3::Difference
    ctx.r5 = ctx.r29;
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 96);
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + 112);
    ctx.lr = 0x820B7E40;
    sub_82294518(ctx, base);  // Vec3::Cross
    CopyWords(ctx, base, ctx.r1 + 80, ctx.r1 + 112);
    ctx.r5 = static_cast<uint32_t>(ctx.r1 + 80);
    ctx.r4 = static_cast<uint32_t>(ctx.r31 + 176);
    ctx.r3 = static_cast<uint32_t>(ctx.r31 + 176);
    ctx.lr = 0x820B7E70;
    sub_82294028(ctx, base);  // Vec3::Add
    EnterScalar(ctx);
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Lfs(base, ctx.r29 + k);
        ctx.f13 = Lfs(base, ctx.r31 + 160 + k);
        ctx.f12 = Fabs(ctx.f0);
        ctx.f11 = Fabs(ctx.f13);
        Fcmpu(ctx.cr6, ctx.f12, ctx.f11);
        if (ctx.cr6.gt) {
            ctx.r11 = PPC_LOAD_U32(ctx.r29 + k);
            PPC_STORE_U32(ctx.r31 + 160 + k, ctx.r11);
        }
    }
    ctx.r10 = 0;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 192);
    PPC_STORE_U32(ctx.r31 + 284, ctx.r10);
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + 1);
    PPC_STORE_U32(ctx.r31 + 192, ctx.r11);
    ctx.r3 = static_cast<uint32_t>(ctx.r31 + 176);
    Close(ctx, base, 160, 3);
}
