// The glare and star definitions natively: GlareDef::GlareDef and
// GlareDef::Init with StarDef::Init inside, each writing the guest words its
// translated form writes, in the same order (records/glow.h).
#pragma once

#include <cstdint>

namespace post_effects {

// GlareDef::GlareDef (0x8212ED78): ZERO into the glare values but +12, ONE_A
// into the eight tint alphas, line count 0, inclination ZERO, word 0.
void GlareDefConstruct(uint8_t* base, uint32_t glare);

// GlareDef::Init (0x8212EC90): the glare table's entry `kind` copied as ten
// words, then StarDef::Init (0x8212EA98) on +48 from the star table's entry
// it names: the word, the inclination, n, at most six lines (a longer star
// keeps its count and logs an error line), the eight tint colours. Answers 0.
uint32_t GlareDefInit(uint8_t* base, uint32_t glare, uint32_t kind);

}  // namespace post_effects
