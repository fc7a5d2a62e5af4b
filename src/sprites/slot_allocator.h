// How the native billboard builder reserves command slots: through a function
// and its context, so that the builder never holds the command list itself.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace sprites {

// What the reservation works on: the guest context it runs the guest's
// allocator on, the guest memory base and the command list (the builder's r4).
struct SlotAllocatorContext {
    PPCContext* guest;
    uint8_t* base;
    uint32_t list;
};

// (context, slot count, tag) -> the guest address of the slots, 0 when
// refused. The tag is the return address the translated builder leaves in
// LR at the same request.
using SlotAllocatorFunction = uint32_t (*)(const SlotAllocatorContext& context, uint32_t count, uint32_t tag);

struct SlotAllocator {
    SlotAllocatorFunction function;
    SlotAllocatorContext context;

    uint32_t Allocate(uint32_t count, uint32_t tag) const { return function(context, count, tag); }
};

// The function the billboards' override hands the builder: CommandList::
// AllocateSlots through its override, from inside a guest frame the size of
// the translated builder's and with LR = the tag, so that the slot
// diagnostics name the same caller as for the translated builder. r1 comes
// back as it was; LR is left at the tag.
uint32_t AllocateBillboardSlots(const SlotAllocatorContext& context, uint32_t count, uint32_t tag);

// The translated builder's frame size.
inline constexpr uint32_t kBuilderFrameSize = 304;

}  // namespace sprites
