// The title's random range, natively, for the native effect steps: one rand
// scaled into a range. It has no override: translated callers run the
// translation.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_8211F118 RandomRange(f1 lo, f2 hi) -> f1: one rand r (one step of the
// state), then single(hi - lo), single(that x r) and one fused
// multiply-add with the title's scale (the float at 0x82002BD4) and lo as
// passed, rounded once to single, each step in the caller's mode as the
// translation runs them (the scalar mode, from every caller). `scratch` is the
// caller's frame address the guest form would run on; it is not used.
float RandomRange(uint8_t* base, double lo, double hi, uint32_t scratch);

}  // namespace race_overlays
