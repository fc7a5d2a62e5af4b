#include "kernel/function_lookup.h"

#include <cstring>

#include "kivo/guest_execution.h"

namespace kivo::kernel {
namespace {

// The title's code range as translated code bounds its table reads.
constexpr uint32_t kCodeBase = 0x82090000u;
constexpr uint32_t kLookupLastOffset = 0x56C1B8u + 0x10000u - 1u;

}  // namespace

PPCFunc* FindGuestFunction(PPCContext& ctx, uint8_t* base, uint32_t address) {
    const uint32_t offset = address - kCodeBase;  // wraps for addresses below the code base
    if (offset <= kLookupLastOffset) {
        PPCFunc* slot;
        // A branch ignores the target's low two bits; so does the slot index.
        std::memcpy(&slot, base + runtime::kLookupTableAddress + uint64_t{offset & ~3u} * 2, sizeof(slot));
        if (slot) return slot;
    }
    ctx.resolve_target = address;
    return runtime::ResolveIndirectFunction(address);
}

}  // namespace kivo::kernel
