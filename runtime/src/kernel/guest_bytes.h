// Big-endian access to guest memory for the runtime's kernel code.
#pragma once

#include <cstdint>

#include "kivo/byte_order.h"

namespace kivo::kernel {

using kivo::byteswap;
using kivo::load_be;
using kivo::store_be;

// An access of `bytes` at a guest address stays inside the 4 GiB window and
// is not at the null address.
inline bool Fits(uint32_t address, uint32_t bytes) {
    return address != 0 && uint64_t{address} + bytes <= 0x100000000ull;
}

}  // namespace kivo::kernel
