// Big-endian access to guest memory for the runtime's kernel code.
#pragma once

#include "kivo/byte_order.h"

namespace kivo::kernel {

using kivo::byteswap;
using kivo::load_be;
using kivo::store_be;

}  // namespace kivo::kernel
