// The race overlays' particle constructor.
#pragma once

#include <cstdint>

namespace race_overlays {

// The title's constant 1.0 (a big-endian float word).
inline constexpr uint32_t kOneConstant = 0x82000A30;

// Particle::Particle (sub_8212B3D0, r3 = the particle): copies the word of
// 1.0 into +0xC and +0x1C; nothing else changes.
void ParticleConstruct(uint8_t* base, uint32_t particle);

}  // namespace race_overlays
