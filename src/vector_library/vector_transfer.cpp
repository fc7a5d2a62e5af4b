/*
 * Moves one vector between a guest slot and a host value; a load has read all four words before it
 * returns, so its result may be stored back over the same slot.
 */
#include "guest/byte_order.h"
#include "vector_library/vector.h"

namespace vector_library {

Vector LoadVector(uint8_t* base, uint32_t address) {
    return {guest::load_be<float>(base, address), guest::load_be<float>(base, address + 4),
            guest::load_be<float>(base, address + 8), guest::load_be<float>(base, address + 12)};
}

void StoreVector(uint8_t* base, uint32_t address, const Vector& v) {
    guest::store_be<float>(base, address, v.x);
    guest::store_be<float>(base, address + 4, v.y);
    guest::store_be<float>(base, address + 8, v.z);
    guest::store_be<float>(base, address + 12, v.w);
}

}  // namespace vector_library
