// The platform's 28-byte overlapped block, through which an asynchronous
// request reports its end: the status word (997 while the request runs), the
// length word and the extended result. The runtime's host answers and the
// program's user overrides finish blocks through this one layout.
#pragma once

#include <cstdint>

#include "kivo/byte_order.h"

namespace kivo::overlapped {

inline constexpr uint32_t kStatus = 0;
inline constexpr uint32_t kLength = 4;
inline constexpr uint32_t kExtendedError = 24;

// The extended result of a request that failed with 1627 (the function
// failed), as the platform writes it.
inline constexpr uint32_t kFailedExtended = 0x8007065Bu;

// Writes a block's end: the status, a length of 0 and the extended result.
inline void Finish(uint8_t* base, uint32_t block, uint32_t status, uint32_t extended) {
    store_be<uint32_t>(base, block + kStatus, status);
    store_be<uint32_t>(base, block + kLength, 0);
    store_be<uint32_t>(base, block + kExtendedError, extended);
}

}  // namespace kivo::overlapped
