/*
 * Fills five words of a shape record in guest memory, two with the bits stored at 0x82000A34 and
 * three with 0, and leaves the record's other words alone.
 */
#include "car_physics/collision_shape_init.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace car_physics {

void CollisionShapeInit(uint8_t* base, uint32_t record) {
    QEL_LOG_ONCE("sub_820BAA78 CollisionShape::Init");
    const uint32_t zero = guest::load_be<uint32_t>(base, 0x82000A34u);
    guest::store_be<uint32_t>(base, record + 28, zero);
    guest::store_be<uint32_t>(base, record + 4, 0);
    guest::store_be<uint32_t>(base, record + 44, zero);
    guest::store_be<uint32_t>(base, record + 8, 0);
    guest::store_be<uint32_t>(base, record + 0, 0);
}

}  // namespace car_physics
