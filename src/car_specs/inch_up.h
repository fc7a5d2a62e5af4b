// The tire inch-up natively: one 92-byte tire record adapted to a rim n
// inches larger (or smaller), with the title's constants read from the guest
// image on every call.
#pragma once

#include <cstdint>

#include "guest/once_log.h"

namespace car_specs {

QEL_ONCE_LABEL(kInchUpLabel, "sub_820C46B8 Tire::InchUp")

// Tire::InchUp (0x820C46B8; r3 = tire, r4 = n): reached only from the native
// car specification copy.
void InchUp(unsigned char* base, unsigned int tire, int n);

}  // namespace car_specs
