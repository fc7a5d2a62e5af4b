// The guest library's pointer list as the title's code builds it, for tests
// that fake PtrList::PtrList and PtrList::Insert: a head node whose next is
// the first element and whose previous the last, nodes {next, previous,
// value} of 12 bytes from the allocator the test gives.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "kivo/ppc_context.h"

namespace test_support {

using NodeAllocator = uint32_t (*)(PPCContext& ctx, uint8_t* base);

// r3 = the list: an empty list with a fresh head node; r3 stays the list.
template <NodeAllocator NewNode>
void PtrListConstruct(PPCContext& ctx, uint8_t* base) {
    const uint32_t list = static_cast<uint32_t>(ctx.r3);
    const uint32_t head = NewNode(ctx, base);
    guest::store_be<uint32_t>(base, head, head);
    guest::store_be<uint32_t>(base, head + 4, head);
    guest::store_be<uint32_t>(base, list + 4, head);
    guest::store_be<uint32_t>(base, list + 8, 0);
    ctx.r3 = list;
}

// r3 = the list, r4 = the node to insert before, r5 = the value's address.
template <NodeAllocator NewNode>
void PtrListInsert(PPCContext& ctx, uint8_t* base) {
    const uint32_t list = static_cast<uint32_t>(ctx.r3);
    const uint32_t where = static_cast<uint32_t>(ctx.r4);
    const uint32_t value = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r5));
    const uint32_t prev = guest::load_be<uint32_t>(base, where + 4);
    const uint32_t node = NewNode(ctx, base);
    guest::store_be<uint32_t>(base, node, where);
    guest::store_be<uint32_t>(base, node + 4, prev);
    guest::store_be<uint32_t>(base, node + 8, value);
    guest::store_be<uint32_t>(base, list + 8, guest::load_be<uint32_t>(base, list + 8) + 1);
    guest::store_be<uint32_t>(base, where + 4, node);
    guest::store_be<uint32_t>(base, prev, node);
}

// ClearValues::Init: {the title's constant at 0x82000A34, 0, 0}.
inline void ClearValuesInit(PPCContext& ctx, uint8_t* base) {
    const uint32_t record = static_cast<uint32_t>(ctx.r3);
    guest::store_be<uint32_t>(base, record, guest::load_be<uint32_t>(base, 0x82000A34));
    guest::store_be<uint32_t>(base, record + 4, 0);
    guest::store_be<uint32_t>(base, record + 8, 0);
}

// PtrList::AllocateNodes as the program serves it (its native: 12 x count
// bytes from the title's operator new, called by address), for a world that
// runs the translated list functions over a heap of its own, where the native
// declines for want of a process heap. r3 = the count -> r3 = the nodes.
inline void AllocateNodesThroughOperatorNew(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = 12 * static_cast<uint32_t>(ctx.r3);
    guest::CallIndirect(ctx, base, 0x825A6880u);
}

}  // namespace test_support
