#include "guest/unresolved_call.h"

#include <cstdlib>
#include <cstring>

#include "guest/image_layout.h"
#include "kivo/guest_execution.h"
#include "kivo/logging.h"

namespace guest {

void CallUnbuilt(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to) {
    // A function bound at the target (a test's fake) comes first, so a test can
    // stand in for a callee whether or not its translation exists by now.
    if (PPCFunc* bound = kivo::runtime::FindBoundFunction(to)) return bound(ctx, base);
    if (to - kCodeBase <= kLookupLastOffset) {
        PPCFunc* slot;
        std::memcpy(&slot, base + LookupSlotAddress(to), sizeof(slot));
        if (slot) return slot(ctx, base);
    }
    FailUnresolvedCall(from, to);
}

void FailUnresolvedCall(uint32_t from, uint32_t to) {
    if (auto* logger = kivo::GetLoggerRaw(kivo::log::core())) {
        logger->critical("[FATAL] Unresolved call from 0x{:08X} to 0x{:08X}", from, to);
    }
    if (auto shared = kivo::GetLogger()) shared->flush();
    std::abort();
}

}  // namespace guest
