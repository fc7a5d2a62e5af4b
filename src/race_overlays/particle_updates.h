// The native forms of the particle lists' operations that draw random
// numbers or age the rings: list B's emission and tick and list C's tick.
// Each writes the guest words its translated function writes (the
// translations' own frames aside), reads every word afresh where the
// translation does, draws from the title's shared random state as often and
// in the same order, and forms guest addresses in 32 bits.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_8212B4A8 ParticlesB::Emit(list, position, rate) (no adapter; the
// native particle step calls it): 0, with nothing written, for a count of 0
// or 0xFFFFFFFF or when live >= count (signed); otherwise entry next filled
// (life L, size S, the position and the last position, the alpha A x
// single(rate x the title's scale), colour 200, the motion), one particle
// with its four draws (RandomRange angle and radius, rand frame and turn
// words) and 1. Run in the scalar mode, as the step runs.
uint32_t ParticlesBEmit(uint8_t* base, uint32_t list, uint32_t position, double rate);
// sub_8212B748 ParticlesB::Update(list): nothing with no live entry; the
// oldest entry reset when its life is out; then every live entry aged (life,
// size, faded alpha and its word) and its particle moved by the motion x
// min(cap, fma(S, |motion|, term)). False, with nothing written, when first
// is 0x7FFFFFFF or more (unsigned), the count is 0 or 0xFFFFFFFF, or the
// entries up to the larger of first + 1 and |count| would pass 2^32.
bool ParticlesBUpdate(uint8_t* base, uint32_t list);
// sub_8212C2F0 ParticlesC::Update(list): nothing with no live entry; false,
// with nothing written, for a count of 0. Otherwise the age pass over the
// entries live at its start (one rand each, dying ones included), the newest
// point onto the list's position and the chain pulled to S x speed x factor
// link by link.
bool ParticlesCUpdate(uint8_t* base, uint32_t list);

}  // namespace race_overlays
