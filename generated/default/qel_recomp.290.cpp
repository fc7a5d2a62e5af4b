// Translated functions: the collision records' accessors (sub_820B7BF0 to
// sub_820B99C8): collision object links, contact walks and flag words, the
// collision world's counters and globals, the +344 object's fields.
#include "qel_pch.h"

#include "car_physics/collision_world.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

// sub_820B7BF0 CollisionObject::Link(r3 object, r4 list head)
PPC_FUNC_IMPL(__imp__sub_820B7BF0) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);
    if (static_cast<uint32_t>(ctx.r11) != 0) PPC_STORE_U32(ctx.r11 + 232, ctx.r3);
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r3 + 232, ctx.r10);
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);
    PPC_STORE_U32(ctx.r3 + 228, ctx.r11);
    PPC_STORE_U32(ctx.r4 + 0, ctx.r3);
}

// sub_820B7C18 CollisionObject::Unlink(r3 object, r4 list head): the slot that
// names the object (the previous object's next link, or the head) takes the
// object's next; the next object's previous link takes the object's previous.
PPC_FUNC_IMPL(__imp__sub_820B7C18) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 232);
    if (static_cast<uint32_t>(ctx.r11) != 0) {
        ctx.r11 = ctx.r11 + 228;
    } else {
        ctx.r11 = ctx.r4;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 228);
    PPC_STORE_U32(ctx.r11 + 0, ctx.r10);
    if (static_cast<uint32_t>(ctx.r10) == 0) return;
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 232);
    PPC_STORE_U32(ctx.r10 + 232, ctx.r9);
}

// sub_820B7C90 CollisionObject::FirstContact(r3 object, r4 mask)
PPC_FUNC_IMPL(__imp__sub_820B7C90) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + 240);
    while (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + 4);
        ctx.r11 = ctx.r11 & ctx.r4;
        if (static_cast<uint32_t>(ctx.r11) != 0) return;
        ctx.r3 = PPC_LOAD_U32(ctx.r3 + 68);
    }
    ctx.r3 = 0;
}

// sub_820B7CB8 CollisionObject::Word264(r3 object)
PPC_FUNC_IMPL(__imp__sub_820B7CB8) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 264); }

// sub_820B7CC0 CollisionObject::SetWord264(r3 object, r4 value)
PPC_FUNC_IMPL(__imp__sub_820B7CC0) { PPC_STORE_U32(ctx.r3 + 264, ctx.r4); }

// sub_820B7D18 CollisionObject::ClearBits252(r3 object, r4 mask): andc
PPC_FUNC_IMPL(__imp__sub_820B7D18) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 252);
    ctx.r11 = ctx.r11 & ~ctx.r4;
    PPC_STORE_U32(ctx.r3 + 252, ctx.r11);
}

// sub_820B7D28 CollisionObject::SetBits256(r3 object, r4 mask): or
PPC_FUNC_IMPL(__imp__sub_820B7D28) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 256);
    ctx.r11 = ctx.r11 | ctx.r4;
    PPC_STORE_U32(ctx.r3 + 256, ctx.r11);
}

// sub_820B7D38 CollisionObject::ClearBits256(r3 object, r4 mask): andc
PPC_FUNC_IMPL(__imp__sub_820B7D38) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 256);
    ctx.r11 = ctx.r11 & ~ctx.r4;
    PPC_STORE_U32(ctx.r3 + 256, ctx.r11);
}

// sub_820B7D48 CollisionObject::SetBits260(r3 object, r4 mask): or
PPC_FUNC_IMPL(__imp__sub_820B7D48) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 260);
    ctx.r11 = ctx.r11 | ctx.r4;
    PPC_STORE_U32(ctx.r3 + 260, ctx.r11);
}

// sub_820B7D58 CollisionObject::ClearBits260(r3 object, r4 mask): andc
PPC_FUNC_IMPL(__imp__sub_820B7D58) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 260);
    ctx.r11 = ctx.r11 & ~ctx.r4;
    PPC_STORE_U32(ctx.r3 + 260, ctx.r11);
}

// sub_820B7D68 CollisionObject::SetSize(r3 object, r4 vector): r3 += 208,
// then the tail call of Vec4::Copy's word copy.
PPC_FUNC_IMPL(__imp__sub_820B7D68) {
    EnterScalar(ctx);
    ctx.r3 = ctx.r3 + 208;
    for (int lane = 0; lane < 16; lane += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + lane);
        PPC_STORE_U32(ctx.r3 + lane, ctx.r11);
    }
}

// sub_820B7D70 CollisionObject::SetFloat224(r3 object, f1 value)
PPC_FUNC_IMPL(__imp__sub_820B7D70) {
    EnterScalar(ctx);
    Stfs(base, ctx.r3 + 224, ctx.f1);
}

// sub_820B7D78 CollisionRecord::Copy(r3 destination, r4 source): 17 words,
// the first to the last.
PPC_FUNC_IMPL(__imp__sub_820B7D78) {
    for (int offset = 0; offset < 68; offset += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + offset);
        PPC_STORE_U32(ctx.r3 + offset, ctx.r11);
    }
}

// sub_820B8768 Collision::SetGlobal78(r3 value)
PPC_FUNC_IMPL(__imp__sub_820B8768) {
    EnterScalar(ctx);
    ctx.r11 = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
    PPC_STORE_U32(ctx.r11 + 11640, ctx.r3);
}

// sub_820B8778 Collision::SetGlobal7C(r3 value)
PPC_FUNC_IMPL(__imp__sub_820B8778) {
    EnterScalar(ctx);
    ctx.r11 = 0xFFFFFFFF826C0000ull;
    PPC_STORE_U32(ctx.r11 + 11644, ctx.r3);
}

// sub_820B8788 CollisionWorld::SetCallback(r3 value): world +8
PPC_FUNC_IMPL(__imp__sub_820B8788) {
    EnterScalar(ctx);
    ctx.r11 = 0xFFFFFFFF826C0000ull;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 11656);
    PPC_STORE_U32(ctx.r11 + 8, ctx.r3);
}

// sub_820B8A48 CollisionWorld::NewContact(): the next free contact of the
// world's array, or 0 when the count has reached the capacity.
PPC_FUNC_IMPL(__imp__sub_820B8A48) {
    ctx.r11 = 0xFFFFFFFF826C0000ull;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 11656);
    // qel-fix: no world, no contact (the title would read guest page 0),
    // reported once.
    if (static_cast<uint32_t>(ctx.r11) == 0) {
        car_physics::ReportNoWorld(car_physics::world::NoWorld::kNewContact);
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 52);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + 44);
    if (static_cast<uint32_t>(ctx.r10) >= static_cast<uint32_t>(ctx.r9)) {
        ctx.r3 = 0;
        return;
    }
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + 48);
    ctx.r7 = ctx.r10 * 80;
    ctx.r10 = ctx.r10 + 1;
    ctx.r3 = static_cast<uint32_t>(ctx.r7 + ctx.r8);
    PPC_STORE_U32(ctx.r11 + 52, ctx.r10);
}

// sub_820B8C90 / sub_820B8CA0 / sub_820B8CB0 CollisionWorld::Word60 / 64 / 68()
PPC_FUNC_IMPL(__imp__sub_820B8C90) {
    ctx.r11 = 0xFFFFFFFF826C0000ull;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 11656);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + 60);
}

PPC_FUNC_IMPL(__imp__sub_820B8CA0) {
    ctx.r11 = 0xFFFFFFFF826C0000ull;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 11656);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + 64);
}

PPC_FUNC_IMPL(__imp__sub_820B8CB0) {
    ctx.r11 = 0xFFFFFFFF826C0000ull;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 11656);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + 68);
}

// sub_820B8CC0 Contact::Object(r3 contact): the object when the side byte is 0
PPC_FUNC_IMPL(__imp__sub_820B8CC0) {
    ctx.r11 = PPC_LOAD_U8(ctx.r3 + 4);
    if (static_cast<uint32_t>(ctx.r11) != 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + 0);
}

// sub_820B8CE0 Contact::OtherObject(r3 contact): the object when it is not 0
PPC_FUNC_IMPL(__imp__sub_820B8CE0) {
    ctx.r11 = PPC_LOAD_U8(ctx.r3 + 4);
    if (static_cast<uint32_t>(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + 0);
}

// sub_820B8D00 Contact::Position(r3 contact)
PPC_FUNC_IMPL(__imp__sub_820B8D00) { ctx.r3 = ctx.r3 + 16; }

// sub_820B8D08 Contact::Strength(r3 contact)
PPC_FUNC_IMPL(__imp__sub_820B8D08) {
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, ctx.r3 + 64);
}

// sub_820B8D10 Contact::Next(r3 contact, r4 mask)
PPC_FUNC_IMPL(__imp__sub_820B8D10) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + 68);
    while (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + 4);
        ctx.r11 = ctx.r11 & ctx.r4;
        if (static_cast<uint32_t>(ctx.r11) != 0) return;
        ctx.r3 = PPC_LOAD_U32(ctx.r3 + 68);
    }
    ctx.r3 = 0;
}

// sub_820B9658 Object344::SetFloat20(r3 object, f1 value)
PPC_FUNC_IMPL(__imp__sub_820B9658) {
    EnterScalar(ctx);
    Stfs(base, ctx.r3 + 20, ctx.f1);
}

// sub_820B9660 Object344::SetFloat16(r3 object, f1 value)
PPC_FUNC_IMPL(__imp__sub_820B9660) {
    EnterScalar(ctx);
    Stfs(base, ctx.r3 + 16, ctx.f1);
}

// sub_820B9668 Object344::Float28(r3 object)
PPC_FUNC_IMPL(__imp__sub_820B9668) {
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, ctx.r3 + 28);
}

// sub_820B9670 Object344::SetFloat28(r3 object, f1 value)
PPC_FUNC_IMPL(__imp__sub_820B9670) {
    EnterScalar(ctx);
    Stfs(base, ctx.r3 + 28, ctx.f1);
}

// sub_820B9678 Object344::SetFloat24(r3 object, f1 value)
PPC_FUNC_IMPL(__imp__sub_820B9678) {
    EnterScalar(ctx);
    Stfs(base, ctx.r3 + 24, ctx.f1);
}

// sub_820B99B0 Object::Half112(r3 object): lhz
PPC_FUNC_IMPL(__imp__sub_820B99B0) { ctx.r3 = PPC_LOAD_U16(ctx.r3 + 112); }

// sub_820B99B8 Object::SetHalf112(r3 object, r4 value): sth
PPC_FUNC_IMPL(__imp__sub_820B99B8) {
    EnterScalar(ctx);
    PPC_STORE_U16(ctx.r3 + 112, ctx.r4);
}

// sub_820B99C0 Object::Half114(r3 object): lhz
PPC_FUNC_IMPL(__imp__sub_820B99C0) { ctx.r3 = PPC_LOAD_U16(ctx.r3 + 114); }

// sub_820B99C8 Object::SetHalf114(r3 object, r4 value): sth
PPC_FUNC_IMPL(__imp__sub_820B99C8) { PPC_STORE_U16(ctx.r3 + 114, ctx.r4); }
