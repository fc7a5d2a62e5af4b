// The guest library's ordered map as the handler maps use it: a binary search
// tree under its head node (head.parent = root, head.left = smallest,
// head.right = largest; a missing child is the head). It is not rebalanced,
// which the few keys of a handler map do not need. Nodes come from and go back
// to the guest heap through the caller's call sites.
#pragma once

#include <cstdint>

#include "base/log.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/guest_heap_calls.h"
#include "records/handler_map.h"

namespace game_core {

inline uint32_t Left(uint8_t* base, uint32_t n) { return PPC_LOAD_U32(n + map_node::kLeft); }
inline uint32_t Right(uint8_t* base, uint32_t n) { return PPC_LOAD_U32(n + map_node::kRight); }
inline uint32_t Parent(uint8_t* base, uint32_t n) { return PPC_LOAD_U32(n + map_node::kParent); }
inline uint32_t Key(uint8_t* base, uint32_t n) { return PPC_LOAD_U32(n + map_node::kKey); }
inline bool IsNil(uint8_t* base, uint32_t n) { return PPC_LOAD_U8(n + map_node::kIsNil) != 0; }
inline uint32_t MapHead(uint8_t* base, uint32_t map) { return PPC_LOAD_U32(map + handler_map::kHead); }

inline uint32_t Leftmost(uint8_t* base, uint32_t n) {
    while (!IsNil(base, Left(base, n))) n = Left(base, n);
    return n;
}
inline uint32_t Rightmost(uint8_t* base, uint32_t n) {
    while (!IsNil(base, Right(base, n))) n = Right(base, n);
    return n;
}
inline uint32_t Successor(uint8_t* base, uint32_t n) {
    if (!IsNil(base, Right(base, n))) return Leftmost(base, Right(base, n));
    uint32_t up = Parent(base, n);
    while (!IsNil(base, up) && n == Right(base, up)) {
        n = up;
        up = Parent(base, up);
    }
    return up;
}

// The head of an empty map: its own left, parent and right, black, nil.
inline void ResetHead(uint8_t* base, uint32_t head) {
    PPC_STORE_U32(head + map_node::kLeft, head);
    PPC_STORE_U32(head + map_node::kParent, head);
    PPC_STORE_U32(head + map_node::kRight, head);
    PPC_STORE_U8(head + map_node::kColour, 1);
    PPC_STORE_U8(head + map_node::kIsNil, 1);
}

inline void MakeEmptyMap(PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t site) {
    // qel-fix: the guest library throws when the head node cannot be
    // allocated; the map is left without a head and every operation on it
    // does nothing.
    const uint32_t head = Allocate(ctx, base, map_node::kSize, site);
    if (head != 0) ResetHead(base, head);
    PPC_STORE_U32(map + handler_map::kHead, head);
    PPC_STORE_U32(map + handler_map::kCount, 0);
}

// The node of the key, or 0.
inline uint32_t Find(uint8_t* base, uint32_t map, uint32_t key) {
    const uint32_t head = MapHead(base, map);
    if (head == 0) return 0;
    uint32_t n = Parent(base, head);
    while (!IsNil(base, n)) {
        const uint32_t k = Key(base, n);
        if (key == k) return n;
        n = key < k ? Left(base, n) : Right(base, n);
    }
    return 0;
}

// Inserts (key, delegate) unless the key is present; true when stored.
// `owner` names the map in the error line of a failed allocation.
inline bool Insert(PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t key, uint32_t delegate_object,
                   uint32_t site, const char* owner) {
    const uint32_t head = MapHead(base, map);
    if (head == 0 || Find(base, map, key) != 0) return false;
    const uint32_t fresh = Allocate(ctx, base, map_node::kSize, site);
    if (fresh == 0) {
        base::Log(base::LogLevel::kError, "{}: no memory for the entry of key {}", owner, key);
        return false;
    }
    PPC_STORE_U32(fresh + map_node::kLeft, head);
    PPC_STORE_U32(fresh + map_node::kRight, head);
    PPC_STORE_U32(fresh + map_node::kKey, key);
    PPC_STORE_U32(fresh + map_node::kDelegate, delegate_object);
    PPC_STORE_U8(fresh + map_node::kColour, 0);
    PPC_STORE_U8(fresh + map_node::kIsNil, 0);
    uint32_t parent = head;
    uint32_t n = Parent(base, head);
    while (!IsNil(base, n)) {
        parent = n;
        n = key < Key(base, n) ? Left(base, n) : Right(base, n);
    }
    PPC_STORE_U32(fresh + map_node::kParent, parent);
    if (parent == head) {
        PPC_STORE_U32(head + map_node::kParent, fresh);
        PPC_STORE_U32(head + map_node::kLeft, fresh);
        PPC_STORE_U32(head + map_node::kRight, fresh);
    } else {
        PPC_STORE_U32(parent + (key < Key(base, parent) ? map_node::kLeft : map_node::kRight), fresh);
        if (key < Key(base, Left(base, head))) PPC_STORE_U32(head + map_node::kLeft, fresh);
        if (key > Key(base, Right(base, head))) PPC_STORE_U32(head + map_node::kRight, fresh);
    }
    PPC_STORE_U32(map + handler_map::kCount, PPC_LOAD_U32(map + handler_map::kCount) + 1);
    return true;
}

// Puts v in u's place under u's parent.
inline void Transplant(uint8_t* base, uint32_t head, uint32_t u, uint32_t v) {
    const uint32_t parent = Parent(base, u);
    if (parent == head) {
        PPC_STORE_U32(head + map_node::kParent, v);
    } else if (u == Left(base, parent)) {
        PPC_STORE_U32(parent + map_node::kLeft, v);
    } else {
        PPC_STORE_U32(parent + map_node::kRight, v);
    }
    if (!IsNil(base, v)) PPC_STORE_U32(v + map_node::kParent, parent);
}

// Unlinks the entry node n, fixes the head's smallest and largest, lowers the
// count and frees n.
inline void Erase(PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t n, uint32_t site) {
    const uint32_t head = MapHead(base, map);
    if (IsNil(base, Left(base, n))) {
        Transplant(base, head, n, Right(base, n));
    } else if (IsNil(base, Right(base, n))) {
        Transplant(base, head, n, Left(base, n));
    } else {
        const uint32_t next = Leftmost(base, Right(base, n));
        if (Parent(base, next) != n) {
            Transplant(base, head, next, Right(base, next));
            PPC_STORE_U32(next + map_node::kRight, Right(base, n));
            PPC_STORE_U32(Right(base, next) + map_node::kParent, next);
        }
        Transplant(base, head, n, next);
        PPC_STORE_U32(next + map_node::kLeft, Left(base, n));
        PPC_STORE_U32(Left(base, next) + map_node::kParent, next);
    }
    const uint32_t root = Parent(base, head);
    PPC_STORE_U32(head + map_node::kLeft, IsNil(base, root) ? head : Leftmost(base, root));
    PPC_STORE_U32(head + map_node::kRight, IsNil(base, root) ? head : Rightmost(base, root));
    PPC_STORE_U32(map + handler_map::kCount, PPC_LOAD_U32(map + handler_map::kCount) - 1);
    Free(ctx, base, n, site);
}

// Frees every entry node under the head from the bottom up, climbing through
// the parents; the delegates are not released, the head and count stay.
inline void FreeEntryNodes(PPCContext& ctx, uint8_t* base, uint32_t head, uint32_t site) {
    uint32_t n = Parent(base, head);
    while (!IsNil(base, n)) {
        if (!IsNil(base, Left(base, n))) {
            n = Left(base, n);
        } else if (!IsNil(base, Right(base, n))) {
            n = Right(base, n);
        } else {
            const uint32_t up = Parent(base, n);
            if (!IsNil(base, up)) PPC_STORE_U32(up + (Left(base, up) == n ? map_node::kLeft : map_node::kRight), head);
            Free(ctx, base, n, site);
            n = up;
        }
    }
}

// The map's destructor: every node freed from node_site, the head from
// head_site, then head and count zeroed.
inline void DestroyMap(PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t node_site, uint32_t head_site) {
    const uint32_t head = MapHead(base, map);
    if (head == 0) return;
    FreeEntryNodes(ctx, base, head, node_site);
    Free(ctx, base, head, head_site);
    PPC_STORE_U32(map + handler_map::kHead, 0);
    PPC_STORE_U32(map + handler_map::kCount, 0);
}

// Frees every entry node and zeroes the count; then either the head is made
// empty again (keep_head) or it is freed too and the head word zeroed.
inline void FreeNodes(PPCContext& ctx, uint8_t* base, uint32_t map, bool keep_head, uint32_t site) {
    const uint32_t head = MapHead(base, map);
    if (head == 0) return;
    FreeEntryNodes(ctx, base, head, site);
    PPC_STORE_U32(map + handler_map::kCount, 0);
    if (keep_head) {
        ResetHead(base, head);
        return;
    }
    Free(ctx, base, head, site);
    PPC_STORE_U32(map + handler_map::kHead, 0);
}

// Calls the callback once per entry in ascending key order, with r3 = the
// bound object and r4 = key (high word) and delegate (low word).
inline void WalkMap(PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t bound, PPCFunc* callback, uint32_t site) {
    const uint32_t head = MapHead(base, map);
    if (head == 0) return;
    for (uint32_t n = Left(base, head); n != head; n = Successor(base, n)) {
        ctx.r3 = bound;
        ctx.r4 = (uint64_t{Key(base, n)} << 32) | PPC_LOAD_U32(n + map_node::kDelegate);
        ctx.lr = site + 4;
        callback(ctx, base);
    }
}

// The delegate's deleting destructor (slot 0, r4 = 1) from `site`.
inline void ReleaseDelegate(PPCContext& ctx, uint8_t* base, uint32_t delegate_object, uint32_t site) {
    ctx.r4 = 1;
    CallSlot(ctx, base, delegate_object, delegate::kSlotDelete, site + 4);
}

// The call sites of one map's request application: the insert's node
// allocation, the release of a refused add's delegate, the release of a
// removed entry's delegate and the erase's free.
struct MapRequestSites {
    uint32_t insert;
    uint32_t release_refused;
    uint32_t release_removed;
    uint32_t erase;
};

// One queued request applied to `map` in a 96-byte frame: an add keeps an
// entry already present, a remove of an absent key does nothing.
inline void ApplyMapRequest(PPCContext& ctx, uint8_t* base, uint32_t map, bool add, uint32_t key,
                            uint32_t delegate_object, const MapRequestSites& sites, const char* owner) {
    PushFrame(ctx, base, 96);
    if (add) {
        // qel-fix: the title leaves the clone of a refused add (key already
        // present) to leak; it is released, since nothing else holds it.
        if (!Insert(ctx, base, map, key, delegate_object, sites.insert, owner) && delegate_object != 0) {
            ReleaseDelegate(ctx, base, delegate_object, sites.release_refused);
        }
    } else if (const uint32_t found = Find(base, map, key); found != 0) {
        ReleaseDelegate(ctx, base, PPC_LOAD_U32(found + map_node::kDelegate), sites.release_removed);
        Erase(ctx, base, map, found, sites.erase);
    }
    PopFrame(ctx, base);
}

// Queues {kind, key, clone of the delegate (adds only)} on the request vector
// at `requests`, the owner's register call arriving with r4 = address of the
// key and r5 = the delegate; the record lives in a 112-byte frame at +80.
inline void QueueRequest(PPCContext& ctx, uint8_t* base, uint32_t requests, uint32_t kind, bool add, uint32_t site) {
    const uint32_t key = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4));
    const uint32_t delegate_object = static_cast<uint32_t>(ctx.r5);
    const uint32_t frame = PushFrame(ctx, base, 112);
    const uint32_t request_record = frame + 80;
    PPC_STORE_U32(request_record + request::kKind, kind);
    PPC_STORE_U32(request_record + request::kKey, key);
    if (add) {
        CallSlot(ctx, base, delegate_object, delegate::kSlotClone, site + 4);
        PPC_STORE_U32(request_record + request::kDelegate, R3(ctx));
    }
    ctx.r3 = requests;
    ctx.r4 = request_record;
    ctx.lr = site + 16;
    sub_8209A930(ctx, base);
    PopFrame(ctx, base);
}

}  // namespace game_core
