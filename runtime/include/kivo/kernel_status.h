// Kernel status words and the error codes the title's platform wrappers keep
// as a thread's last error.
#pragma once

#include <cstdint>

namespace kivo::kernel::xboxkrnl {

// The error code for a kernel status word: the common statuses by table, a
// status that carries an error code of its own (0x8007xxxx, 0xC007xxxx) that
// code, every other success status 0 and every other status 317 (no message
// for the code).
uint32_t xeRtlNtStatusToDosError(uint32_t status);

}  // namespace kivo::kernel::xboxkrnl
