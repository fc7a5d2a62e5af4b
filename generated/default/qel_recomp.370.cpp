// Translated function: a collision object enters the world. The first object
// of the world's free list moves to the front of the active list, is set up
// with the body, the shape and the group bits, and forms its pairs with the
// objects already in the world. A 128-byte frame keeps r27 to r31 below the
// LR word.
#include "qel_pch.h"

#include "car_physics/collision_pairs.h"
#include "car_physics/collision_world.h"
#include "guest_frames.h"

namespace {

namespace cp = car_physics::pair;
namespace cw = car_physics::world;

using guest_frames::Close;
using guest_frames::Open;

}  // namespace

// sub_820B9570 CollisionWorld::AddObject(r3 rigid body, r4 shape, r5 group
// bits) -> r3 the object now in the world.
PPC_FUNC_IMPL(__imp__sub_820B9570) {
    Open(ctx, base, cw::kAddObjectFrame, 5);
    ctx.r30 = ctx.r3;
    ctx.r29 = ctx.r4;
    ctx.r28 = ctx.r5;
    ctx.r11 = 0x826C0000;
    ctx.r31 = PPC_LOAD_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF));
    // qel-fix: without a world the title takes "the first free object" from
    // guest page 0 and sets up whatever that word names; nothing is added and
    // the caller is handed 0, reported once.
    if (static_cast<uint32_t>(ctx.r31) == 0) {
        car_physics::ReportNoWorld(cw::NoWorld::kAddObject);
        ctx.r3 = 0;
        Close(ctx, base, cw::kAddObjectFrame, 5);
        return;
    }
    ctx.r27 = PPC_LOAD_U32(ctx.r31 + cw::kFreeObjects);
    // qel-fix: the title takes the free list's head without a look: with
    // every object in use it is 0 and the set-up writes a 320-byte object at
    // guest 0 (after Create(0, ...) it names a word past the array's header).
    // The title ends with a line instead.
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + cw::kActiveCount);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + cw::kObjectCount);
    if (static_cast<uint32_t>(ctx.r27) == 0 || static_cast<uint32_t>(ctx.r10) >= static_cast<uint32_t>(ctx.r9))
        car_physics::FailNoFreeObject(static_cast<uint32_t>(ctx.r9));
    ctx.r3 = ctx.r27;
    ctx.r4 = static_cast<uint32_t>(ctx.r31 + cw::kFreeObjects);
    ctx.lr = 0x820B95A4;
    sub_820B7C18(ctx, base);  // CollisionObject::Unlink
    ctx.r3 = ctx.r27;
    ctx.r4 = static_cast<uint32_t>(ctx.r31 + cw::kActiveObjects);
    ctx.lr = 0x820B95B0;
    sub_820B7BF0(ctx, base);  // CollisionObject::Link
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + cw::kActiveCount);
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + 1);
    PPC_STORE_U32(ctx.r31 + cw::kActiveCount, ctx.r11);
    ctx.r7 = PPC_LOAD_U32(ctx.r31 + cw::kStorage);
    ctx.r6 = ctx.r28;
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r27;
    ctx.lr = 0x820B95D4;
    sub_820B7A00(ctx, base);  // CollisionObject::Attach (the set-up)
    ctx.r4 = PPC_LOAD_U32(ctx.r27 + cp::kCollideMask);
    ctx.r3 = ctx.r27;
    ctx.lr = 0x820B95E0;
    sub_820B94B0(ctx, base);  // CollisionWorld::AddPairs
    ctx.r3 = ctx.r27;
    Close(ctx, base, cw::kAddObjectFrame, 5);
}

