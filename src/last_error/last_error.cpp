/*
 * Follows guest pointers from the control block to the thread block and stores the code there
 * big-endian; the status form converts first, then stores through Set.
 */
#include "last_error/last_error.h"

#include "guest/byte_order.h"
#include "kivo/kernel_status.h"

namespace last_error {

void Set(uint8_t* base, uint32_t control_block, uint32_t code) {
    if (guest::load_be<uint32_t>(base, control_block + control_block::kLastErrorLocked) != 0) return;
    const uint32_t thread = guest::load_be<uint32_t>(base, control_block + control_block::kThreadBlock);
    guest::store_be<uint32_t>(base, thread + thread_block::kLastError, code);
}

uint32_t SetFromStatus(uint8_t* base, uint32_t control_block, uint32_t status) {
    const uint32_t code = kivo::kernel::xboxkrnl::xeRtlNtStatusToDosError(status);
    Set(base, control_block, code);
    // Answered even when the lock word kept Set from storing it.
    return code;
}

}  // namespace last_error
