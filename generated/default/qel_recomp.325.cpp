// Translated functions: the collision world (its creation, hit buffers,
// reset, teardown and ground callback) and the collision object's
// constructor and destructors. The world is the record whose address the
// word at 0x826C2D88 holds; the allocations go through the title's operator
// new (0x825A6880) and new[] (0x825A6940), the frees through its operator
// delete (0x825A70E8) and delete[] (0x825A71C0).
#include "qel_pch.h"

#include "car_physics/collision_world.h"
#include "car_physics/ground_query.h"
#include "guest_frames.h"

namespace {

namespace cw = car_physics::world;

constexpr uint32_t kGlobalsHigh = 0x826C0000;

using guest_frames::Open;
using guest_frames::Close;

// Create's frame keeps r31 to r26: the four saves of the shape functions'
// prologue, then std r27,-48(r1) and std r26,-56(r1) before the stwu.
inline void EnterCreate(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U64(ctx.r1 - 48, ctx.r27);
    PPC_STORE_U64(ctx.r1 - 56, ctx.r26);
    Open(ctx, base, 144, 4);
}

inline void LeaveCreate(PPCContext& ctx, uint8_t* base) {
    Close(ctx, base, 144, 4);
    ctx.r27 = PPC_LOAD_U64(ctx.r1 - 48);
    ctx.r26 = PPC_LOAD_U64(ctx.r1 - 56);
}

// r31 = the world: +20 = 0, +24 = +16, then every object's links in array
// order (next at +228, previous at +232), the count and the array base
// loaded again on every turn.
inline void RelinkFreeList(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = 0;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + cw::kObjects);
    PPC_STORE_U32(ctx.r31 + cw::kActiveObjects, ctx.r10);
    PPC_STORE_U32(ctx.r31 + cw::kFreeObjects, ctx.r11);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + cw::kObjectCount);
    while (static_cast<uint32_t>(ctx.r10) < static_cast<uint32_t>(ctx.r9)) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + cw::kObjects);
        ctx.r8 = static_cast<uint32_t>(ctx.r10 * cw::kObjectSize);
        ctx.r8 = static_cast<uint32_t>(ctx.r8 + ctx.r11);
        ctx.r7 = static_cast<uint32_t>(ctx.r10 + 1);
        ctx.r6 = PPC_LOAD_U32(ctx.r31 + cw::kObjectCount);
        ctx.r5 = 0;
        if (static_cast<uint32_t>(ctx.r7) < static_cast<uint32_t>(ctx.r6)) ctx.r5 = static_cast<uint32_t>(ctx.r8 + cw::kObjectSize);
        PPC_STORE_U32(ctx.r8 + cw::kObjectNext, ctx.r5);
        ctx.r5 = 0;
        if (static_cast<uint32_t>(ctx.r10) != 0) ctx.r5 = static_cast<uint32_t>(ctx.r8 - cw::kObjectSize);
        PPC_STORE_U32(ctx.r8 + cw::kObjectPrevious, ctx.r5);
        ctx.r10 = ctx.r7;
        ctx.r9 = PPC_LOAD_U32(ctx.r31 + cw::kObjectCount);
    }
}

// r3 = a block of r4 80-byte records: words +12, +28 and +44 of each take
// the zero's bits. r3 and r4 are kept.
inline void FillRecords(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0x82000000;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (cw::kRecordFill & 0xFFFF));
    ctx.r10 = ctx.r3;
    ctx.r9 = ctx.r4;
    while (static_cast<uint32_t>(ctx.r9) != 0) {
        PPC_STORE_U32(ctx.r10 + 12, ctx.r11);
        PPC_STORE_U32(ctx.r10 + 28, ctx.r11);
        PPC_STORE_U32(ctx.r10 + 44, ctx.r11);
        ctx.r10 = static_cast<uint32_t>(ctx.r10 + cw::kRecordSize);
        ctx.r9 = static_cast<uint32_t>(ctx.r9 - 1);
    }
}

// The hit block for r30 records per buffer at world r31 (Create and
// Reallocate): 2 * n * 80 bytes, or 0xFFFFFFFF from 0x3333334 records on,
// its records filled, +64 = the block and +68 = its middle.
inline void MakeHitBlock(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = static_cast<uint32_t>(ctx.r30 << 1);
    ctx.r3 = 0xFFFFFFFFu;
    if (static_cast<uint32_t>(ctx.r11) < 0x3333334u) ctx.r3 = static_cast<uint32_t>(ctx.r11 * cw::kRecordSize);
    const uint32_t asked = static_cast<uint32_t>(ctx.r3);
    ctx.lr = return_address;
    sub_825A6940(ctx, base);  // operator new[]
    // qel-fix: the title stores a 0 here and the course's queries then write
    // their hits into guest page 0; the title ends instead.
    if (static_cast<uint32_t>(ctx.r3) == 0) car_physics::FailWorldAllocation("hit block", asked);
    ctx.r4 = static_cast<uint32_t>(ctx.r30 << 1);
    FillRecords(ctx, base);
    PPC_STORE_U32(ctx.r31 + cw::kHitBuffer, ctx.r3);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + cw::kHitRecords);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + cw::kHitBuffer);
    ctx.r11 = static_cast<uint32_t>(ctx.r11 * cw::kRecordSize);
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + ctx.r10);
    PPC_STORE_U32(ctx.r31 + cw::kMergeBuffer, ctx.r11);
}

}  // namespace

// sub_820B8D30 CollisionWorld::Create(r3 objects, r4 pairs, r5 contacts, r6
// storage): the world record, its object array constructed and linked into
// the free list, the pair array, the hit block of 32 records per buffer, the
// contact pool, +4, the default surfaces and the default hooks.
PPC_FUNC_IMPL(__imp__sub_820B8D30) {
    EnterCreate(ctx, base);
    ctx.r30 = ctx.r3;
    ctx.r29 = ctx.r4;
    ctx.r28 = ctx.r5;
    // qel-fix: with a storage word the title lays both clones of every
    // object's shape into one block that the teardown frees twice; the
    // storage is refused with a line and 0 taken.
    if (static_cast<uint32_t>(ctx.r6) != 0) {
        car_physics::RefuseWorldStorage(static_cast<uint32_t>(ctx.r6));
        ctx.r6 = 0;
    }
    ctx.r27 = ctx.r6;
    // 1. The world record into the global.
    ctx.r3 = cw::kWorldSize;
    ctx.lr = 0x820B8D64;
    sub_825A6880(ctx, base);  // operator new
    ctx.r31 = ctx.r3;
    // qel-fix: the title writes the record at guest 0 when it gets none.
    if (static_cast<uint32_t>(ctx.r31) == 0) car_physics::FailWorldAllocation("world record", cw::kWorldSize);
    ctx.r11 = kGlobalsHigh;
    PPC_STORE_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF), ctx.r31);
    // 2. +0, +56, +60, +12.
    ctx.r10 = 0;
    ctx.r9 = cw::kDefaultHitRecords;
    PPC_STORE_U32(ctx.r31 + cw::kStorage, ctx.r27);
    PPC_STORE_U32(ctx.r31 + cw::kStepping, ctx.r10);
    PPC_STORE_U32(ctx.r31 + cw::kHitRecords, ctx.r9);
    PPC_STORE_U32(ctx.r31 + cw::kObjectCount, ctx.r30);
    // 3. The object array: a count word, then the objects constructed in order.
    ctx.r3 = 0xFFFFFFFFu;
    if (static_cast<uint32_t>(ctx.r30) < 0xCCCCCDu)
        ctx.r3 = static_cast<uint32_t>(ctx.r30 * cw::kObjectSize + cw::kArrayHeader);
    ctx.r27 = ctx.r3;
    ctx.lr = 0x820B8DB0;
    sub_825A6940(ctx, base);  // operator new[]
    // qel-fix: the title leaves +16 = 0 and its reset then links objects at
    // guest 0; the title ends instead.
    if (static_cast<uint32_t>(ctx.r3) == 0)
        car_physics::FailWorldAllocation("object array", static_cast<uint32_t>(ctx.r27));
    PPC_STORE_U32(ctx.r3 + 0, ctx.r30);
    ctx.r26 = static_cast<uint32_t>(ctx.r3 + cw::kArrayHeader);
    ctx.r27 = 0;
    while (static_cast<uint32_t>(ctx.r27) < static_cast<uint32_t>(ctx.r30)) {
        ctx.r3 = static_cast<uint32_t>(ctx.r27 * cw::kObjectSize + ctx.r26);
        ctx.lr = 0x820B8DE0;
        sub_820B7AE8(ctx, base);  // CollisionObject::CollisionObject
        ctx.r27 = static_cast<uint32_t>(ctx.r27 + 1);
    }
    PPC_STORE_U32(ctx.r31 + cw::kObjects, ctx.r26);
    // 4. and 5. Every object into the free list.
    RelinkFreeList(ctx, base);
    // 6. The pair array.
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + cw::kActiveCount, ctx.r10);
    PPC_STORE_U32(ctx.r31 + cw::kPairCapacity, ctx.r29);
    ctx.r3 = 0xFFFFFFFFu;
    if (static_cast<uint32_t>(ctx.r29) < 0x8000000u) ctx.r3 = static_cast<uint32_t>(ctx.r29 << 5);
    ctx.r27 = ctx.r3;
    ctx.lr = 0x820B8E74;
    sub_825A6940(ctx, base);  // operator new[]
    // qel-fix: a pair array of 0 would take the pairs at guest 0.
    if (static_cast<uint32_t>(ctx.r3) == 0)
        car_physics::FailWorldAllocation("pair array", static_cast<uint32_t>(ctx.r27));
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + cw::kPairs, ctx.r3);
    PPC_STORE_U32(ctx.r31 + cw::kPairCount, ctx.r10);
    // 7. The hit block, from the record count just stored.
    ctx.r27 = ctx.r30;
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + cw::kHitRecords);
    MakeHitBlock(ctx, base, 0x820B8EC0);
    ctx.r30 = ctx.r27;
    // 8. The contact pool.
    PPC_STORE_U32(ctx.r31 + cw::kContactCapacity, ctx.r28);
    ctx.r3 = 0xFFFFFFFFu;
    if (static_cast<uint32_t>(ctx.r28) <= 0x3333333u) ctx.r3 = static_cast<uint32_t>(ctx.r28 * cw::kRecordSize);
    ctx.r27 = ctx.r3;
    ctx.lr = 0x820B8F3C;
    sub_825A6940(ctx, base);  // operator new[]
    // qel-fix: a pool of 0 would hand out contacts at guest 0.
    if (static_cast<uint32_t>(ctx.r3) == 0)
        car_physics::FailWorldAllocation("contact pool", static_cast<uint32_t>(ctx.r27));
    ctx.r4 = ctx.r28;
    FillRecords(ctx, base);
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + cw::kContacts, ctx.r3);
    PPC_STORE_U32(ctx.r31 + cw::kContactCount, ctx.r10);
    // 9. +4, a bit copy of the title's float.
    ctx.r11 = 0x82000000;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (cw::kFloat4Constant & 0xFFFF));
    PPC_STORE_U32(ctx.r31 + cw::kFloat4, ctx.r11);
    // 10. The default surfaces (r3 = 0x826C2E30 afterwards).
    ctx.lr = 0x820B8FA8;
    sub_820BC550(ctx, base);  // CollisionWorld::ResetSurfaces
    // 11. The default wall query, ground query and ground callback.
    ctx.r11 = kGlobalsHigh;
    ctx.r10 = cw::kDefaultWallQuery;
    ctx.r9 = cw::kDefaultGroundQuery;
    ctx.r8 = cw::kDefaultGroundCallback;
    PPC_STORE_U32(ctx.r11 + (cw::kWallQueryGlobal & 0xFFFF), ctx.r10);
    PPC_STORE_U32(ctx.r11 + (cw::kGroundQueryGlobal & 0xFFFF), ctx.r9);
    PPC_STORE_U32(ctx.r31 + cw::kCallback, ctx.r8);
    LeaveCreate(ctx, base);
}

// sub_820B9198 CollisionWorld::Reallocate(r3 records per buffer): +60 = n,
// the old hit block freed, a new one of 2 * n records made.
PPC_FUNC_IMPL(__imp__sub_820B9198) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF));
    // qel-fix: without a world the title writes +60 to +68 of guest page 0.
    if (static_cast<uint32_t>(ctx.r11) == 0) {
        car_physics::ReportNoWorld(cw::NoWorld::kReallocate);
        return;
    }
    Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r11;
    ctx.r30 = ctx.r3;
    PPC_STORE_U32(ctx.r31 + cw::kHitRecords, ctx.r30);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + cw::kHitBuffer);
    ctx.lr = 0x820B91C8;
    sub_825A71C0(ctx, base);  // operator delete[]
    MakeHitBlock(ctx, base, 0x820B91EC);
    Close(ctx, base, 112, 2);
}

// sub_820B85E8 CollisionWorld::Reset() -> r3 = 0x826C2E30: the counts and
// lists as Create left them, every object in the free list in array order,
// the default surfaces. The hit block and the objects' own words stay.
PPC_FUNC_IMPL(__imp__sub_820B85E8) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF));
    // qel-fix: without a world the title writes its counts and lists into
    // guest page 0; it reports once and answers 0.
    if (static_cast<uint32_t>(ctx.r11) == 0) {
        car_physics::ReportNoWorld(cw::NoWorld::kReset);
        ctx.r3 = 0;
        return;
    }
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r11;
    ctx.r10 = 0;
    ctx.r9 = cw::kDefaultHitRecords;
    PPC_STORE_U32(ctx.r31 + cw::kStepping, ctx.r10);
    PPC_STORE_U32(ctx.r31 + cw::kHitRecords, ctx.r9);
    RelinkFreeList(ctx, base);
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + cw::kActiveCount, ctx.r10);
    PPC_STORE_U32(ctx.r31 + cw::kPairCount, ctx.r10);
    PPC_STORE_U32(ctx.r31 + cw::kContactCount, ctx.r10);
    ctx.lr = 0x820B8698;
    sub_820BC550(ctx, base);  // CollisionWorld::ResetSurfaces
    Close(ctx, base, 96, 1);
}

// sub_820B86B8 CollisionWorld::Destroy(): the object array through slot 0
// of the first object's table (flags 3), or its header freed when the count
// is 0; the pair array, the contact pool and the record freed; the global
// cleared. The hit block is neither freed nor cleared.
PPC_FUNC_IMPL(__imp__sub_820B86B8) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF));
    // qel-fix: without a world the title frees and clears words of guest
    // page 0.
    if (static_cast<uint32_t>(ctx.r11) == 0) {
        car_physics::ReportNoWorld(cw::NoWorld::kDestroy);
        return;
    }
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r11;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + cw::kObjects);
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r11 = static_cast<uint32_t>(ctx.r3 - cw::kArrayHeader);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0);
        if (static_cast<uint32_t>(ctx.r10) != 0) {
            ctx.r9 = PPC_LOAD_U32(ctx.r3 + 0);
            ctx.r9 = PPC_LOAD_U32(ctx.r9 + 0);
            ctx.r4 = 3;
            ctx.ctr = ctx.r9;
            ctx.lr = 0x820B8700;
            PPC_CALL_INDIRECT_FUNC(ctx.ctr);
        } else {
            ctx.r3 = ctx.r11;
            ctx.lr = 0x820B8710;
            sub_825A71C0(ctx, base);  // operator delete[]
        }
    }
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + cw::kObjects, ctx.r11);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + cw::kPairs);
    ctx.lr = 0x820B8724;
    sub_825A71C0(ctx, base);  // operator delete[]
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + cw::kPairs, ctx.r11);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + cw::kContacts);
    ctx.lr = 0x820B8738;
    sub_825A71C0(ctx, base);  // operator delete[]
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + cw::kContacts, ctx.r11);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B8748;
    sub_825A70E8(ctx, base);  // operator delete
    ctx.r10 = 0;
    ctx.r11 = kGlobalsHigh;
    PPC_STORE_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF), ctx.r10);
    Close(ctx, base, 96, 1);
}

// sub_820B8798 CollisionWorld::CallCallback(...): a branch to the function
// at world +8 with every argument register as it came.
PPC_FUNC_IMPL(__imp__sub_820B8798) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF));
    // qel-fix: without a world the title calls the word at guest 8; it
    // answers "no ground" (r3 = 0) after one line, and fills the query
    // (r3, probe point r4, contact record r5) as the track's callback
    // answers a point without ground, so the wheels read no stale record.
    if (static_cast<uint32_t>(ctx.r11) == 0) {
        car_physics::ground_query::AnswerNoGround(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                                  static_cast<uint32_t>(ctx.r5),
                                                  car_physics::ground_query::Missing::kWorld);
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + cw::kCallback);
    // qel-fix: a world whose callback word is 0 (no course's collision set
    // up) would call guest 0; it answers no ground the same way.
    if (static_cast<uint32_t>(ctx.r11) == 0) {
        car_physics::ground_query::AnswerNoGround(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                                  static_cast<uint32_t>(ctx.r5),
                                                  car_physics::ground_query::Missing::kCallback);
        ctx.r3 = 0;
        return;
    }
    ctx.ctr = ctx.r11;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
}

// sub_820B7AE8 CollisionObject::CollisionObject(r3 object) -> r3 = the
// object: the table word, the shape record's first words, and the zero's
// bits in the w words of +160, +176, +208 and +304.
PPC_FUNC_IMPL(__imp__sub_820B7AE8) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = cw::kObjectVtable;
    PPC_STORE_U32(ctx.r31 + 0, ctx.r11);
    ctx.r3 = static_cast<uint32_t>(ctx.r31 + cw::kObjectShapeRecord);
    ctx.lr = 0x820B7B10;
    sub_820BAA78(ctx, base);  // CollisionShape::Init
    ctx.r11 = 0x82000000;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (cw::kRecordFill & 0xFFFF));
    PPC_STORE_U32(ctx.r31 + 172, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 188, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 220, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 316, ctx.r11);
    ctx.r3 = ctx.r31;
    Close(ctx, base, 96, 1);
}

// sub_820B7B40 CollisionObject::~CollisionObject(r3 object): the table
// word, +268 = 0, then a branch to the shape record's destructor.
PPC_FUNC_IMPL(__imp__sub_820B7B40) {
    ctx.r11 = cw::kObjectVtable;
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r3 + 0, ctx.r11);
    PPC_STORE_U32(ctx.r3 + cw::kObjectOwner, ctx.r10);
    ctx.r3 = static_cast<uint32_t>(ctx.r3 + cw::kObjectShapeRecord);
    sub_820BAAA0(ctx, base);  // CollisionShape::~CollisionShape
}

// sub_820B9110 CollisionObject::DeletingDestructor(r3 object, r4 flags):
// flags bit 1, an array whose count is at object - 16, destroyed from the
// last element, its block freed with delete[] when bit 0 is set, r3 = the
// block; otherwise the one object, freed with delete when bit 0 is set.
PPC_FUNC_IMPL(__imp__sub_820B9110) {
    Open(ctx, base, 112, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    if ((static_cast<uint32_t>(ctx.r30) & 2) != 0) {
        ctx.r29 = PPC_LOAD_U32(ctx.r31 - cw::kArrayHeader);
        while (static_cast<uint32_t>(ctx.r29) != 0) {
            ctx.r29 = static_cast<uint32_t>(ctx.r29 - 1);
            ctx.r3 = static_cast<uint32_t>(ctx.r29 * cw::kObjectSize + ctx.r31);
            ctx.lr = 0x820B9150;
            sub_820B7B40(ctx, base);  // CollisionObject::~CollisionObject
        }
        ctx.r31 = static_cast<uint32_t>(ctx.r31 - cw::kArrayHeader);
        if ((static_cast<uint32_t>(ctx.r30) & 1) != 0) {
            ctx.r3 = ctx.r31;
            ctx.lr = 0x820B9168;
            sub_825A71C0(ctx, base);  // operator delete[]
        }
    } else {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B9180;
        sub_820B7B40(ctx, base);  // CollisionObject::~CollisionObject
        if ((static_cast<uint32_t>(ctx.r30) & 1) != 0) {
            ctx.r3 = ctx.r31;
            ctx.lr = 0x820B918C;
            sub_825A70E8(ctx, base);  // operator delete
        }
    }
    ctx.r3 = ctx.r31;
    Close(ctx, base, 112, 3);
}
