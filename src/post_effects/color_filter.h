// The colour filter's setters of its first colour and its three factors,
// writing the words ColorFilter::SetColor0 and Set8112 to Set8120 write.
#pragma once

#include <cstdint>

namespace post_effects {

// ColorFilter::SetColor0 (0x821350F8): r, g and b each rounded to single at
// +8080, +8084 and +8088 of `filter`, and the title's ZERO word (guest
// 0x82000A34) copied to +8092. Addresses wrap at 2^32 as the guest's do.
void ColorFilterSetColor0(uint8_t* base, uint32_t filter, double r, double g, double b);

// ColorFilter::Set8112, Set8116 and Set8120 (0x82135138, 0x82135140,
// 0x82135148): `value` rounded to single at filter + offset. Each of the
// three offsets logs its own first-call line; any other offset stores the
// same way and logs nothing.
void ColorFilterSet(uint8_t* base, uint32_t filter, uint32_t offset, double value);

}  // namespace post_effects
