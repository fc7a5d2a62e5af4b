// Two steps of Scene::Draw (0x820C5DE8) that no guest address names: host
// functions of the translated code, called directly by the draw's
// translation (and by tests), with their arguments in the register context
// as for any translated function. Both behave like a call: they may change
// the volatile registers and keep r1, r14 to r31 and f14 to f31. Their own
// calls return inside the draw's range from 0x820C7000 on
// (records/scene.h, car_passes_sites and light_slots_sites).
#pragma once

#include "qel_pch.h"

namespace scene_draw_guest {

// The cars' auxiliary camera passes: for each of the three pass entries
// whose view pass is enabled, points the entry's passes at its car and
// hands their state groups to the render buckets. r3 = the scene, r4 = the
// mode (0 front end, 1 race), r5 = the guest address of the light
// direction D (16-byte aligned, in the caller's frame), r1 = the caller's
// frame.
void PrepareCarPasses(PPCContext& __restrict ctx, uint8_t* base);

// The other cars' light slots for car model i about to be drawn: clears the
// eight slots' two colours and fills slots 2 to 7 from the other lit cars.
// r3 = the scene, r4 = i, r5 = the count n of the scene's car-model list,
// r1 = the caller's frame.
void FillCarLightSlots(PPCContext& __restrict ctx, uint8_t* base);

}  // namespace scene_draw_guest
