// The car refresh natively: a car's choices resolved against the car
// parameter tables into the resolved block of its car entry. The native
// plans and validates every copy before it writes anything; when a test
// fails it writes nothing and the translated function does the refresh.
// Both forms check the car's choices against the tables first and copy from
// a stand-in for any choice outside them (car_fields.h).
#pragma once

#include <cstdint>

#include "car_specs/refresh_choices.h"
#include "guest/once_log.h"

namespace car_specs {

QEL_ONCE_LABEL(kCarRefreshLabel, "sub_820C4998 Car::Refresh")
QEL_ONCE_LABEL(kCopySpecLabel, "sub_820C4888 Car::CopySpec")
QEL_ONCE_LABEL(kCopyAeroPartsLabel, "sub_820C4568 Car::CopyAeroParts")

// Car::Refresh (0x820C4998; r3 = car entry): true when the whole refresh is
// done (result = car + 3316), false when nothing is written.
bool CarRefresh(unsigned char* base, unsigned int car, unsigned int* result);
// Car::CopySpec (0x820C4888; r3 = car entry, r4 = the model's car
// specification) and Car::CopyAeroParts (0x820C4568; r3 = car entry, r4 = the
// nine part-table addresses, here a host array): reached only from
// CarRefresh, after its validation, with the car's choices as it read and
// checked them.
void CopySpec(unsigned char* base, unsigned int car, unsigned int spec, const refresh_choices::Choices& choices);
void CopyAeroParts(unsigned char* base, unsigned int car, const unsigned int* parts,
                   const refresh_choices::Choices& choices);

}  // namespace car_specs
