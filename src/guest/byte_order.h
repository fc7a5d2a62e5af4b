// Guest memory access for the program's code: the runtime's one byte-order
// primitive, named by width and direction.
#pragma once

#include "kivo/byte_order.h"

namespace guest {

using kivo::byteswap;
using kivo::load_be;
using kivo::store_be;

}  // namespace guest
