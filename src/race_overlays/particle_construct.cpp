/*
 * Loads the 1.0 word from guest memory once and stores its bits unconverted; the particle's other
 * words keep whatever memory held.
 */
#include "race_overlays/particle_construct.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace race_overlays {

void ParticleConstruct(uint8_t* base, uint32_t particle) {
    QEL_LOG_ONCE("sub_8212B3D0 Particle::Particle");
    const uint32_t one = guest::load_be<uint32_t>(base, kOneConstant);
    guest::store_be<uint32_t>(base, particle + 0xC, one);
    guest::store_be<uint32_t>(base, particle + 0x1C, one);
}

}  // namespace race_overlays
