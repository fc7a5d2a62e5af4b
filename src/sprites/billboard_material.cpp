/*
 * Fills a billboard material in guest memory as big-endian words; set-up must come before the
 * lights, because it zeroes the count and address that BuildBillboardVertices reads.
 */
#include "sprites/billboard_material.h"

#include <initializer_list>

#include "guest/byte_order.h"
#include "records/light_billboards.h"

namespace sprites {

namespace lb = light_billboards;

void InitBillboardMaterial(uint8_t* base, uint32_t material) {
    guest::store_be<uint32_t>(base, material + lb::kKind, 1);
    guest::store_be<uint32_t>(base, material + lb::kDepthMode, 1);
    for (const uint32_t field : {lb::kReserved8, lb::kTexture, lb::kReserved16, lb::kLightCount, lb::kLights}) {
        guest::store_be<uint32_t>(base, material + field, 0);
    }
}

void SetBillboardLights(uint8_t* base, uint32_t material, uint32_t count, uint32_t lights) {
    // Returning here also ignores the lights address, so a material not set up again keeps its
    // earlier list.
    if (count == 0) return;
    guest::store_be<uint32_t>(base, material + lb::kLightCount, count);
    guest::store_be<uint32_t>(base, material + lb::kLights, lights);
}

}  // namespace sprites
