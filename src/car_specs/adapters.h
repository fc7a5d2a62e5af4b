// The register adapters of the car parameter tables' overrides. Each takes
// its arguments from the low halves of the registers, calls the native and
// writes the result to r3 zero-extended (or leaves r3 as it came, where the
// title's function does). Only the three callbacks that swap a table enter
// scalar code (clear the flush bits 0x8040 in the context's image and the
// host's control register); the other rows leave the floating-point control
// as it came. Params::Init's adapter runs the translated function itself
// when its native declines or the heap is not the native one.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace car_specs {

void AdaptParamsInit(PPCContext& ctx, uint8_t* base);
void AdaptOnCarSpecsLoaded(PPCContext& ctx, uint8_t* base);
void AdaptOnWheelsLoaded(PPCContext& ctx, uint8_t* base);
void AdaptOnTable83Loaded(PPCContext& ctx, uint8_t* base);
void AdaptOnLoaded(PPCContext& ctx, uint8_t* base);
void AdaptExists(PPCContext& ctx, uint8_t* base);
void AdaptGetCarSpec(PPCContext& ctx, uint8_t* base);
void AdaptFirstWheelOfModel(PPCContext& ctx, uint8_t* base);
void AdaptGetCarParts(PPCContext& ctx, uint8_t* base);

// The car record's overrides: the refresh (car_refresh_adapter.cpp) and the
// two aero part getters and the body-kit count (aero_part_adapters.cpp).
void AdaptCarRefresh(PPCContext& ctx, uint8_t* base);
void AdaptGet77(PPCContext& ctx, uint8_t* base);
void AdaptGet82(PPCContext& ctx, uint8_t* base);
void AdaptCountBodyKits(PPCContext& ctx, uint8_t* base);

}  // namespace car_specs
