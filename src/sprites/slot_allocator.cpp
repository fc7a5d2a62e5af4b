/*
 * Reserves command slots by running the guest's allocator on the borrowed guest context, of which
 * only r1 is put back afterwards.
 */
#include "sprites/slot_allocator.h"

#include "guest/byte_order.h"
#include "qel_pch.h"

namespace sprites {

uint32_t AllocateBillboardSlots(const SlotAllocatorContext& context, uint32_t count, uint32_t tag) {
    PPCContext& ctx = *context.guest;
    uint8_t* base = context.base;
    const uint64_t caller = ctx.r1;
    const uint32_t frame = static_cast<uint32_t>(caller) - kBuilderFrameSize;
    // The back chain: the new frame's first word holds the caller's r1.
    guest::store_be<uint32_t>(base, frame, static_cast<uint32_t>(caller));
    ctx.r1 = frame;
    ctx.lr = tag;
    ctx.r3 = context.list;
    ctx.r4 = count;
    sub_8258CAA0(ctx, base);
    const auto slots = static_cast<uint32_t>(ctx.r3);
    ctx.r1 = caller;
    return slots;
}

}  // namespace sprites
