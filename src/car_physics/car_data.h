// The car data's natives: construction with its defaults, the axle fill from
// the car's axle description and the conversion of the car spec's units.
// Each writes the words the title's function writes, bit for bit.
#pragma once

#include <cstdint>

#include "car_physics/car_data_layout.h"

namespace car_physics {

// Bytes of the guest frame the translated constructor opens; the override
// passes the caller's r1 minus this as the scratch of the defaults.
inline constexpr uint32_t kCarDataConstructFrame = 96;
// The defaults' vectors sit at scratch - 112 to scratch - 49, where the
// translated SetDefaults builds them in its frame.
inline constexpr uint32_t kDefaultsVectors = 112;

// sub_820AEF80 CarData::CarData(r3 record): the w lanes, then the defaults.
void CarDataConstruct(uint8_t* base, uint32_t record, uint32_t scratch);

// sub_820AECB8 CarData::SetDefaults(r3 record); called only by the constructor.
// scratch is the constructor's frame (its r1).
void CarDataSetDefaults(uint8_t* base, uint32_t record, uint32_t scratch);

// sub_820AEE98 CarData::FillAxle(r3 record, r4 axle spec, r5 selector): the
// front axle block when the low byte of the selector is nonzero, else the rear.
void CarDataFillAxle(uint8_t* base, uint32_t record, uint32_t spec, uint32_t selector);

// sub_820AF018 CarData::ConvertUnits(r3 record) -> f1: returns the converted
// rear camber (+812) as a double, which the translated function leaves in f1.
double CarDataConvertUnits(uint8_t* base, uint32_t record);

}  // namespace car_physics
