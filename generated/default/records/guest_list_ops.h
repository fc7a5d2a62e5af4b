// The guest library's list: a head node whose next is the first element and
// whose previous is the last; the list word +4 holds the head, +8 the size
// (records/handler_tree.h). Nodes come from and go back to the guest heap
// through the caller's call sites.
#pragma once

#include <cstdint>

#include "base/log.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/guest_heap_calls.h"
#include "records/handler_tree.h"

namespace game_core {

inline uint32_t Head(uint8_t* base, uint32_t list) { return PPC_LOAD_U32(list + ptr_list::kHead); }
inline uint32_t Next(uint8_t* base, uint32_t n) { return PPC_LOAD_U32(n + ptr_list::kNext); }
inline uint32_t Size(uint8_t* base, uint32_t list) { return PPC_LOAD_U32(list + ptr_list::kSize); }
inline bool Empty(uint8_t* base, uint32_t list) { return Head(base, list) == 0 || Size(base, list) == 0; }
inline uint32_t First(uint8_t* base, uint32_t list) {
    return PPC_LOAD_U32(Next(base, Head(base, list)) + ptr_list::kValue);
}

inline void MakeEmptyList(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t node_size, uint32_t site) {
    // qel-fix: the guest library throws when the head node cannot be
    // allocated; the list is left without a head and every operation on it
    // does nothing.
    const uint32_t head = Allocate(ctx, base, node_size, site);
    if (head != 0) {
        PPC_STORE_U32(head + ptr_list::kNext, head);
        PPC_STORE_U32(head + ptr_list::kPrevious, head);
    }
    PPC_STORE_U32(list + ptr_list::kHead, head);
    PPC_STORE_U32(list + ptr_list::kSize, 0);
}

// Links a fresh element node before the first element (before_first) or
// before the head (at the end). An operation node (16 bytes) also gets its
// argument word. `owner` names the list's owner in the error line.
inline void LinkBefore(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t before_first, uint32_t node_size,
                       uint32_t value, uint32_t argument, uint32_t site, const char* owner) {
    const uint32_t head = Head(base, list);
    if (head == 0) return;
    const uint32_t at = before_first ? Next(base, head) : head;
    const uint32_t fresh = Allocate(ctx, base, node_size, site);
    if (fresh == 0) {
        // qel-fix: the guest library throws here; the element is dropped with an error line.
        base::Log(base::LogLevel::kError, "{}: no memory for a list element; it is dropped", owner);
        return;
    }
    const uint32_t previous = PPC_LOAD_U32(at + ptr_list::kPrevious);
    PPC_STORE_U32(fresh + ptr_list::kNext, at);
    PPC_STORE_U32(fresh + ptr_list::kPrevious, previous);
    PPC_STORE_U32(fresh + ptr_list::kValue, value);
    if (node_size == ptr_list::kOperationNodeSize) PPC_STORE_U32(fresh + ptr_list::kArgument, argument);
    PPC_STORE_U32(previous + ptr_list::kNext, fresh);
    PPC_STORE_U32(at + ptr_list::kPrevious, fresh);
    PPC_STORE_U32(list + ptr_list::kSize, Size(base, list) + 1);
}

// Unlinks the first element node and frees it; the list must not be empty.
inline void EraseFirst(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t site) {
    const uint32_t head = Head(base, list);
    const uint32_t first = Next(base, head);
    const uint32_t after = Next(base, first);
    PPC_STORE_U32(head + ptr_list::kNext, after);
    PPC_STORE_U32(after + ptr_list::kPrevious, head);
    PPC_STORE_U32(list + ptr_list::kSize, Size(base, list) - 1);
    Free(ctx, base, first, site);
}

// Unlinks and frees every element node; the head stays.
inline void Clear(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t site) {
    const uint32_t head = Head(base, list);
    if (head == 0) return;
    for (uint32_t n = Next(base, head); n != head;) {
        const uint32_t after = Next(base, n);
        Free(ctx, base, n, site);
        n = after;
    }
    PPC_STORE_U32(head + ptr_list::kNext, head);
    PPC_STORE_U32(head + ptr_list::kPrevious, head);
    PPC_STORE_U32(list + ptr_list::kSize, 0);
}

// Clear, then the head freed from site + 8 and the head word zeroed.
inline void DestroyList(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t site) {
    Clear(ctx, base, list, site);
    if (const uint32_t head = Head(base, list); head != 0) Free(ctx, base, head, site + 8);
    PPC_STORE_U32(list + ptr_list::kHead, 0);
}

// Calls the callback with r3 = bound and r4 = each value, first to last (or last to first).
inline void ForEach(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t bound, PPCFunc* callback, bool backwards,
                    uint32_t site) {
    const uint32_t head = Head(base, list);
    if (head == 0) return;
    const uint32_t step = backwards ? ptr_list::kPrevious : ptr_list::kNext;
    for (uint32_t n = PPC_LOAD_U32(head + step); n != head; n = PPC_LOAD_U32(n + step)) {
        ctx.r3 = bound;
        ctx.r4 = PPC_LOAD_U32(n + ptr_list::kValue);
        ctx.lr = site + 4;
        callback(ctx, base);
    }
}

// The list's erase of one node as the job queues inline it: unlinked, the
// size lowered, the node freed through operator delete (sub_825A70E8)
// returning to return_address. Answers the node that followed.
inline uint32_t EraseNode(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t node, uint32_t return_address) {
    const uint32_t next = PPC_LOAD_U32(node + ptr_list::kNext);
    const uint32_t prev = PPC_LOAD_U32(node + ptr_list::kPrevious);
    PPC_STORE_U32(prev + ptr_list::kNext, next);
    PPC_STORE_U32(next + ptr_list::kPrevious, prev);
    PPC_STORE_U32(list + ptr_list::kSize, PPC_LOAD_U32(list + ptr_list::kSize) - 1);
    ctx.r3 = node;
    Call(ctx, base, &sub_825A70E8, return_address);
    return next;
}

}  // namespace game_core
