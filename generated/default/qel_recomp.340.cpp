// Translated functions: the collision world's pairs and the objects' groups.
// The world is the record whose address the word at 0x826C2D88 holds; its
// pair array's base is at +36, the count at +40 and the capacity at +32. An
// object's pair list starts at its +264 and runs through the pairs: a pair's
// +0/+8 are its links in the list of the object at its +16, +4/+12 those in
// the list of the object at its +20.
#include "qel_pch.h"

#include "car_physics/collision_pairs.h"
#include "car_physics/collision_world.h"
#include "guest_frames.h"

namespace {

namespace cp = car_physics::pair;
namespace cw = car_physics::world;

using guest_frames::Close;
using guest_frames::Open;

constexpr uint32_t kGlobalsHigh = 0x826C0000;

inline void LoadWorld(PPCContext& ctx, uint8_t* base, uint32_t reg_index) {
    ctx.r11 = kGlobalsHigh;
    ctx.gpr(reg_index) = PPC_LOAD_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF));
}

// r9 = a pair Q, r7 = an object X of Q, r8 = the value: X's next link in Q
// (+8 when Q +16 is X, else +12) = r8. r6 is used.
inline void StoreNextLink(PPCContext& ctx, uint8_t* base) {
    ctx.r6 = PPC_LOAD_U32(ctx.r9 + cp::kObjectA);
    if (static_cast<uint32_t>(ctx.r6) == static_cast<uint32_t>(ctx.r7)) PPC_STORE_U32(ctx.r9 + cp::kNextA, ctx.r8);
    else PPC_STORE_U32(ctx.r9 + cp::kNextB, ctx.r8);
}

// The same for X's previous link in Q (+0 or +4).
inline void StorePreviousLink(PPCContext& ctx, uint8_t* base) {
    ctx.r6 = PPC_LOAD_U32(ctx.r9 + cp::kObjectA);
    if (static_cast<uint32_t>(ctx.r6) == static_cast<uint32_t>(ctx.r7)) PPC_STORE_U32(ctx.r9 + cp::kPreviousA, ctx.r8);
    else PPC_STORE_U32(ctx.r9 + cp::kPreviousB, ctx.r8);
}

// r31 = a pair P, r3 = an object X of P, r11 = X's previous-link offset in
// P (0 or 4): the last pair of X's list into P's previous link; P at the end
// of the list (through CollisionObject::SetWord264 when the list is empty).
inline void AppendToList(PPCContext& ctx, uint8_t* base, uint32_t previous_offset, uint32_t return_address) {
    ctx.r10 = 0;
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + cp::kPairHead);
    while (static_cast<uint32_t>(ctx.r9) != 0) {
        ctx.r10 = ctx.r9;
        ctx.r8 = PPC_LOAD_U32(ctx.r9 + cp::kObjectA);
        if (static_cast<uint32_t>(ctx.r8) == static_cast<uint32_t>(ctx.r3)) ctx.r9 = PPC_LOAD_U32(ctx.r9 + cp::kNextA);
        else ctx.r9 = PPC_LOAD_U32(ctx.r9 + cp::kNextB);
    }
    PPC_STORE_U32(ctx.r31 + previous_offset, ctx.r10);
    if (static_cast<uint32_t>(ctx.r10) == 0) {
        ctx.r4 = ctx.r31;
        ctx.lr = return_address;
        sub_820B7CC0(ctx, base);  // CollisionObject::SetWord264
        return;
    }
    ctx.r9 = ctx.r10;
    ctx.r7 = ctx.r3;
    ctx.r8 = ctx.r31;
    StoreNextLink(ctx, base);
}

}  // namespace

// sub_820B8C20 CollisionWorld::HasPair(r3 a, r4 b) -> r3 = 1 when a pair of
// slots 0 to count - 1 joins a and b in either order, else 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_820B8C20) {
    LoadWorld(ctx, base, 11);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + cw::kPairCount);
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + cw::kPairs);
    ctx.r9 = 0;
    while (static_cast<uint32_t>(ctx.r9) < static_cast<uint32_t>(ctx.r10)) {
        ctx.r7 = PPC_LOAD_U32(ctx.r8 + cp::kObjectA);
        ctx.r6 = PPC_LOAD_U32(ctx.r8 + cp::kObjectB);
        const uint32_t a = static_cast<uint32_t>(ctx.r3), b = static_cast<uint32_t>(ctx.r4);
        if ((static_cast<uint32_t>(ctx.r7) == a && static_cast<uint32_t>(ctx.r6) == b) ||
            (static_cast<uint32_t>(ctx.r7) == b && static_cast<uint32_t>(ctx.r6) == a)) {
            ctx.r3 = 1;
            return;
        }
        ctx.r8 = static_cast<uint32_t>(ctx.r8 + cw::kPairSize);
        ctx.r9 = static_cast<uint32_t>(ctx.r9 + 1);
    }
    ctx.r3 = 0;
}

// sub_820BC068 CollisionWorld::LinkPair(r3 pair, r4 object A, r5 object B):
// fills the pair's words and appends it to A's list, then to B's.
PPC_FUNC_IMPL(__imp__sub_820BC068) {
    Open(ctx, base, cp::kFrame, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r11 = 0x82000000;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 0x0A34);
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + cp::kNextCheck, ctx.r11);
    PPC_STORE_U32(ctx.r31 + cp::kObjectB, ctx.r29);
    PPC_STORE_U32(ctx.r31 + cp::kObjectA, ctx.r30);
    PPC_STORE_U32(ctx.r31 + cp::kNextA, ctx.r10);
    PPC_STORE_U32(ctx.r31 + cp::kNextB, ctx.r10);
    PPC_STORE_U32(ctx.r31 + cp::kSeparatingFaces, ctx.r10);
    ctx.r3 = ctx.r30;
    AppendToList(ctx, base, cp::kPreviousA, 0x820BC0C0);
    ctx.r3 = ctx.r29;
    AppendToList(ctx, base, cp::kPreviousB, 0x820BC100);
    Close(ctx, base, cp::kFrame, 3);
}

// sub_820BBC40 CollisionWorld::UnlinkPair(r3 pair): takes the pair out of
// both objects' lists; its own words stay. A leaf.
PPC_FUNC_IMPL(__imp__sub_820BBC40) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + cp::kObjectA);
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + cp::kObjectB);
    // The pair before it in A's list, then in B's, skips it.
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + cp::kPreviousA);
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + cp::kNextA);
    ctx.r7 = ctx.r11;
    if (static_cast<uint32_t>(ctx.r9) != 0) StoreNextLink(ctx, base);
    else PPC_STORE_U32(ctx.r11 + cp::kPairHead, ctx.r8);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + cp::kPreviousB);
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + cp::kNextB);
    ctx.r7 = ctx.r10;
    if (static_cast<uint32_t>(ctx.r9) != 0) StoreNextLink(ctx, base);
    else PPC_STORE_U32(ctx.r10 + cp::kPairHead, ctx.r8);
    // The pair after it, in each list, takes its previous link.
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + cp::kNextA);
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + cp::kPreviousA);
    ctx.r7 = ctx.r11;
    if (static_cast<uint32_t>(ctx.r9) != 0) StorePreviousLink(ctx, base);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + cp::kNextB);
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + cp::kPreviousB);
    ctx.r7 = ctx.r10;
    if (static_cast<uint32_t>(ctx.r9) != 0) StorePreviousLink(ctx, base);
}

// sub_820BBD30 CollisionWorld::MovePair(r3 source, r4 destination): every
// word that names the source names the destination, then the 32 bytes are
// copied with the title's memcpy.
PPC_FUNC_IMPL(__imp__sub_820BBD30) {
    Open(ctx, base, cp::kFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + cp::kObjectA);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + cp::kObjectB);
    ctx.r8 = ctx.r30;
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + cp::kPreviousA);
    ctx.r7 = ctx.r11;
    if (static_cast<uint32_t>(ctx.r9) != 0) StoreNextLink(ctx, base);
    else PPC_STORE_U32(ctx.r11 + cp::kPairHead, ctx.r8);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + cp::kPreviousB);
    ctx.r7 = ctx.r10;
    if (static_cast<uint32_t>(ctx.r9) != 0) StoreNextLink(ctx, base);
    else PPC_STORE_U32(ctx.r10 + cp::kPairHead, ctx.r8);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + cp::kNextA);
    ctx.r7 = ctx.r11;
    if (static_cast<uint32_t>(ctx.r9) != 0) StorePreviousLink(ctx, base);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + cp::kNextB);
    ctx.r7 = ctx.r10;
    if (static_cast<uint32_t>(ctx.r9) != 0) StorePreviousLink(ctx, base);
    ctx.r3 = ctx.r30;
    ctx.r4 = ctx.r31;
    ctx.r5 = cw::kPairSize;
    ctx.lr = 0x820BBDF0;
    sub_825A7410(ctx, base);  // memcpy
    Close(ctx, base, cp::kFrame, 2);
}

// sub_820B8A88 CollisionWorld::RemovePair(r3 slot): unlinks the pair, moves
// the last pair into the hole unless the slot is the last, counts one less.
PPC_FUNC_IMPL(__imp__sub_820B8A88) {
    Open(ctx, base, cp::kFrame, 2);
    ctx.r31 = ctx.r3;
    LoadWorld(ctx, base, 30);
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + cw::kPairs);
    ctx.r10 = static_cast<uint32_t>(ctx.r31 << 5);
    ctx.r3 = static_cast<uint32_t>(ctx.r11 + ctx.r10);
    ctx.lr = 0x820B8AB0;
    sub_820BBC40(ctx, base);  // CollisionWorld::UnlinkPair
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + cw::kPairCount);
    ctx.r11 = static_cast<uint32_t>(ctx.r11 - 1);
    if (static_cast<uint32_t>(ctx.r31) < static_cast<uint32_t>(ctx.r11)) {
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + cw::kPairs);
        ctx.r9 = static_cast<uint32_t>(ctx.r11 << 5);
        ctx.r8 = static_cast<uint32_t>(ctx.r31 << 5);
        ctx.r3 = static_cast<uint32_t>(ctx.r10 + ctx.r9);
        ctx.r4 = static_cast<uint32_t>(ctx.r10 + ctx.r8);
        ctx.lr = 0x820B8AD8;
        sub_820BBD30(ctx, base);  // CollisionWorld::MovePair
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + cw::kPairCount);
    ctx.r11 = static_cast<uint32_t>(ctx.r11 - 1);
    PPC_STORE_U32(ctx.r30 + cw::kPairCount, ctx.r11);
    Close(ctx, base, cp::kFrame, 2);
}

// sub_820B8BA8 CollisionWorld::RemovePairsOf(r3 object): every pair with the
// object goes; a removed slot is tested again, as it holds the pair that was
// last.
PPC_FUNC_IMPL(__imp__sub_820B8BA8) {
    Open(ctx, base, cp::kFrame, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = 0;
    LoadWorld(ctx, base, 29);
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(ctx.r29 + cw::kPairCount);
        if (static_cast<uint32_t>(ctx.r30) >= static_cast<uint32_t>(ctx.r11)) break;
        ctx.r10 = PPC_LOAD_U32(ctx.r29 + cw::kPairs);
        ctx.r9 = static_cast<uint32_t>(ctx.r30 << 5);
        ctx.r10 = static_cast<uint32_t>(ctx.r10 + ctx.r9);
        ctx.r8 = PPC_LOAD_U32(ctx.r10 + cp::kObjectA);
        ctx.r7 = PPC_LOAD_U32(ctx.r10 + cp::kObjectB);
        if (static_cast<uint32_t>(ctx.r8) == static_cast<uint32_t>(ctx.r31) ||
            static_cast<uint32_t>(ctx.r7) == static_cast<uint32_t>(ctx.r31)) {
            ctx.r3 = ctx.r30;
            ctx.lr = 0x820B8BF4;
            sub_820B8A88(ctx, base);  // CollisionWorld::RemovePair
            continue;
        }
        ctx.r30 = static_cast<uint32_t>(ctx.r30 + 1);
    }
    Close(ctx, base, cp::kFrame, 3);
}

// sub_820B8AF8 CollisionWorld::RemovePairsByGroups(r3 object X, r4 lost
// groups R): a pair of X with Y goes when Y is in a group of R and the pair
// is not still justified the other way (Y's mask holding one of X's groups).
PPC_FUNC_IMPL(__imp__sub_820B8AF8) {
    Open(ctx, base, cp::kFrame, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = 0;
    LoadWorld(ctx, base, 28);
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + cw::kPairCount);
        if (static_cast<uint32_t>(ctx.r29) >= static_cast<uint32_t>(ctx.r11)) break;
        ctx.r10 = PPC_LOAD_U32(ctx.r28 + cw::kPairs);
        ctx.r9 = static_cast<uint32_t>(ctx.r29 << 5);
        ctx.r10 = static_cast<uint32_t>(ctx.r10 + ctx.r9);
        bool stays = true;
        ctx.r9 = PPC_LOAD_U32(ctx.r10 + cp::kObjectA);
        if (static_cast<uint32_t>(ctx.r9) == static_cast<uint32_t>(ctx.r31)) {
            ctx.r8 = PPC_LOAD_U32(ctx.r10 + cp::kObjectB);
            ctx.r7 = PPC_LOAD_U32(ctx.r8 + cp::kGroups);
            ctx.r7 = static_cast<uint32_t>(ctx.r7 & ctx.r30);
            if (static_cast<uint32_t>(ctx.r7) != 0) {
                ctx.r7 = PPC_LOAD_U32(ctx.r31 + cp::kGroups);
                ctx.r6 = PPC_LOAD_U32(ctx.r8 + cp::kCollideMask);
                ctx.r7 = static_cast<uint32_t>(ctx.r7 & ctx.r6);
                stays = static_cast<uint32_t>(ctx.r7) != 0;
            }
        } else {
            ctx.r9 = PPC_LOAD_U32(ctx.r10 + cp::kObjectB);
            if (static_cast<uint32_t>(ctx.r9) == static_cast<uint32_t>(ctx.r31)) {
                ctx.r8 = PPC_LOAD_U32(ctx.r10 + cp::kObjectA);
                ctx.r7 = PPC_LOAD_U32(ctx.r8 + cp::kGroups);
                ctx.r7 = static_cast<uint32_t>(ctx.r7 & ctx.r30);
                if (static_cast<uint32_t>(ctx.r7) != 0) {
                    ctx.r7 = PPC_LOAD_U32(ctx.r8 + cp::kCollideMask);
                    ctx.r6 = PPC_LOAD_U32(ctx.r31 + cp::kGroups);
                    ctx.r7 = static_cast<uint32_t>(ctx.r7 & ctx.r6);
                    stays = static_cast<uint32_t>(ctx.r7) != 0;
                }
            }
        }
        if (stays) {
            ctx.r29 = static_cast<uint32_t>(ctx.r29 + 1);
            continue;
        }
        ctx.r3 = ctx.r29;
        ctx.lr = 0x820B8B8C;
        sub_820B8A88(ctx, base);  // CollisionWorld::RemovePair
    }
    Close(ctx, base, cp::kFrame, 4);
}

// sub_820B94B0 CollisionWorld::AddPairs(r3 object X, r4 groups G): a pair
// (X, Y) at the end of the array for every other active object Y in a group
// of G, unless the owner words match and are not 0 or the pair exists.
PPC_FUNC_IMPL(__imp__sub_820B94B0) {
    Open(ctx, base, cp::kFrame, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    LoadWorld(ctx, base, 29);
    ctx.r28 = PPC_LOAD_U32(ctx.r29 + cw::kActiveObjects);
    for (; static_cast<uint32_t>(ctx.r28) != 0; ctx.r28 = PPC_LOAD_U32(ctx.r28 + cw::kObjectNext)) {
        if (static_cast<uint32_t>(ctx.r28) == static_cast<uint32_t>(ctx.r31)) continue;
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + cp::kGroups);
        ctx.r11 = static_cast<uint32_t>(ctx.r11 & ctx.r30);
        if (static_cast<uint32_t>(ctx.r11) == 0) continue;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + cw::kObjectOwner);
        ctx.r10 = PPC_LOAD_U32(ctx.r28 + cw::kObjectOwner);
        if (static_cast<uint32_t>(ctx.r11) == static_cast<uint32_t>(ctx.r10) && static_cast<uint32_t>(ctx.r11) != 0)
            continue;
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r28;
        ctx.lr = 0x820B951C;
        sub_820B8C20(ctx, base);  // CollisionWorld::HasPair
        if (static_cast<uint32_t>(ctx.r3) != 0) continue;
        ctx.r11 = PPC_LOAD_U32(ctx.r29 + cw::kPairCount);
        // qel-fix: the title writes slot +40 without a look at the capacity
        // (50 objects can form 1,225 pairs, the course's array holds 1,000):
        // a full array refuses the pair instead of writing past its end.
        ctx.r10 = PPC_LOAD_U32(ctx.r29 + cw::kPairCapacity);
        if (static_cast<uint32_t>(ctx.r11) >= static_cast<uint32_t>(ctx.r10)) {
            car_physics::RefusePair(static_cast<uint32_t>(ctx.r10));
            continue;
        }
        ctx.r10 = PPC_LOAD_U32(ctx.r29 + cw::kPairs);
        ctx.r9 = static_cast<uint32_t>(ctx.r11 << 5);
        ctx.r3 = static_cast<uint32_t>(ctx.r10 + ctx.r9);
        ctx.r8 = 0x82000000;
        ctx.r8 = PPC_LOAD_U32(ctx.r8 + 0x0A34);
        PPC_STORE_U32(ctx.r3 + cp::kNextCheck, ctx.r8);
        ctx.r11 = static_cast<uint32_t>(ctx.r11 + 1);
        PPC_STORE_U32(ctx.r29 + cw::kPairCount, ctx.r11);
        ctx.r4 = ctx.r31;
        ctx.r5 = ctx.r28;
        ctx.lr = 0x820B9554;
        sub_820BC068(ctx, base);  // CollisionWorld::LinkPair
    }
    Close(ctx, base, cp::kFrame, 4);
}

// sub_820B7CC8 CollisionObject::AddGroups(r3 object, r4 bits): the bits new
// to the collide mask are set; those of bits 0 to 23 among them make pairs
// (the whole new set is handed on). Branches to AddPairs without a frame.
PPC_FUNC_IMPL(__imp__sub_820B7CC8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + cp::kCollideMask);
    ctx.r10 = static_cast<uint32_t>(ctx.r4 & ~ctx.r11);
    if (static_cast<uint32_t>(ctx.r10) == 0) return;
    ctx.r11 = static_cast<uint32_t>(ctx.r11 | ctx.r4);
    PPC_STORE_U32(ctx.r3 + cp::kCollideMask, ctx.r11);
    ctx.r9 = static_cast<uint32_t>(ctx.r10 & cp::kPairingBits);
    if (static_cast<uint32_t>(ctx.r9) == 0) return;
    ctx.r4 = ctx.r10;
    sub_820B94B0(ctx, base);  // CollisionWorld::AddPairs
}

// sub_820B7CF0 CollisionObject::RemoveGroups(r3 object, r4 bits): the bits
// the collide mask held are cleared; when some of bits 0 to 23 were among
// them the pairs they justified go. Branches to RemovePairsByGroups.
PPC_FUNC_IMPL(__imp__sub_820B7CF0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + cp::kCollideMask);
    ctx.r10 = static_cast<uint32_t>(ctx.r11 & ctx.r4);
    if (static_cast<uint32_t>(ctx.r10) == 0) return;
    ctx.r11 = static_cast<uint32_t>(ctx.r11 & ~ctx.r4);
    PPC_STORE_U32(ctx.r3 + cp::kCollideMask, ctx.r11);
    ctx.r9 = static_cast<uint32_t>(ctx.r10 & cp::kPairingBits);
    if (static_cast<uint32_t>(ctx.r9) == 0) return;
    ctx.r4 = ctx.r10;
    sub_820B8AF8(ctx, base);  // CollisionWorld::RemovePairsByGroups
}

// sub_820B9448 CollisionWorld::RemoveObject(r3 object): from the active list
// to the front of the free list, counted out, its pairs removed.
PPC_FUNC_IMPL(__imp__sub_820B9448) {
    Open(ctx, base, cp::kFrame, 2);
    ctx.r31 = ctx.r3;
    // qel-fix: an object that is not in the active list (after a Reset every
    // object is free) would be unlinked from a list it is not in, corrupting
    // both lists and possibly closing a cycle the step never leaves.
    if (!car_physics::ObjectInWorld(base, static_cast<uint32_t>(ctx.r31))) {
        Close(ctx, base, cp::kFrame, 2);
        return;
    }
    LoadWorld(ctx, base, 30);
    ctx.r4 = static_cast<uint32_t>(ctx.r30 + cw::kActiveObjects);
    ctx.lr = 0x820B9470;
    sub_820B7C18(ctx, base);  // CollisionObject::Unlink
    ctx.r3 = ctx.r31;
    ctx.r4 = static_cast<uint32_t>(ctx.r30 + cw::kFreeObjects);
    ctx.lr = 0x820B947C;
    sub_820B7BF0(ctx, base);  // CollisionObject::Link
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + cw::kActiveCount);
    ctx.r11 = static_cast<uint32_t>(ctx.r11 - 1);
    PPC_STORE_U32(ctx.r30 + cw::kActiveCount, ctx.r11);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B9490;
    sub_820B8BA8(ctx, base);  // CollisionWorld::RemovePairsOf
    Close(ctx, base, cp::kFrame, 2);
}

