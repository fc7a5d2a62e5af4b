// Platform stand-in: the title's memcpy (0x825A7410), the body its override
// runs when native_memcpy is off or the override declines a host copy (ranges
// that share memory, directly or through aliasing views, or that leave their
// views). The title's own instructions for it are not translated here; this
// does what the C library's memcpy promises and nothing more. It logs nothing.
#include "qel_pch.h"

// void* memcpy(void* destination, const void* source, size_t count)
//
// r3 destination, r4 source, r5 count (each a 32-bit guest value). Copies
// count bytes one at a time in ascending order, each byte loaded from the
// source and stored to the destination before the next is loaded, so ranges
// that overlap end as a forward byte loop leaves them: a destination below
// the source receives the source's bytes as they were, one above it within
// the range receives the first (destination - source) bytes over and over.
// Addresses wrap at 2^32, as the guest's do. A count of 0 copies nothing.
// r3 comes back unchanged (the destination), and no other register changes.
PPC_FUNC_IMPL(__imp__sub_825A7410) {
    const auto destination = static_cast<uint32_t>(ctx.r3);
    const auto source = static_cast<uint32_t>(ctx.r4);
    const auto count = static_cast<uint32_t>(ctx.r5);
    for (uint32_t offset = 0; offset != count; ++offset) {
        const uint8_t byte = PPC_LOAD_U8(source + offset);
        PPC_STORE_U8(destination + offset, byte);
    }
}
