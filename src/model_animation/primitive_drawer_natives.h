// Native forms of the primitive drawer's constructor and of the clear-values
// set-up; each makes the same guest writes as its translated form.
#pragma once

#include <cstdint>

namespace model_animation {

// The drawer's table and a new 4-byte declaration cell from the native heap,
// the cell's word left as it was. False, with nothing written, when the
// standard library's allocators are not on the native heap or it gives no
// cell: the translated form runs then.
bool PrimitiveDrawerConstruct(uint8_t* base, uint32_t drawer);

// +0 the title's clear depth, +4 and +8 zero.
void RecordClear(uint8_t* base, uint32_t record);

}  // namespace model_animation
