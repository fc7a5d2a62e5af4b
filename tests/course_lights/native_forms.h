// The nearest-light search in its two forms over a light world: through its
// override with native_nearest_lights off or on, and both on copies of one
// image, every word compared but the stack below r1 (the search's frame is
// scratch), with r3, f1, the flush bits and the kept registers.
#pragma once

#include "course_lights/light_world.h"
#include "kivo/ppc_context.h"

namespace course_lights_test {

// The context of a search with garbage in the upper halves of its address
// and count registers (the search reads their low words) and, when asked,
// the flush bits set on entry.
PPCContext EntryOf(LightWorld& w, const Query& q, bool flush = false);
// The search run by its override with the switch as given.
PPCContext RunForm(const LightWorld& w, const PPCContext& entry, bool native);
// Both forms of `function` (the search, or a caller of it) on copies of the
// world's image; a difference fails the test.
void ExpectSameForms(const LightWorld& w, const PPCContext& entry, PPCFunc* function = nullptr);

}  // namespace course_lights_test
