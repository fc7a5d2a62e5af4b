// The native deletion of the effects whose destructors release surfaces and
// render textures (the glow, the colour filter and the motion blur), and the
// deleting destructors' overrides.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "guest/override.h"
#include "post_effects/calls.h"
#include "records/post_effects.h"

namespace post_effects {

using EffectKind = DeleteKind;

// The deleting destructor of `kind` on `object` with `flags` (bit 0: free
// the object): its table stored, its surfaces then its render textures
// released through `calls` in the title's order, the base's table stored,
// and with bit 0 the object freed by the native operator delete. Absent,
// with nothing written, when bit 0 is set on an object that is no live
// block of the native heap (the translated destructor frees it through the
// title's heap); else the object.
std::optional<uint32_t> DeleteEffect(uint8_t* base, EffectKind kind, uint32_t object, uint32_t flags,
                                     const DestroyCalls& calls);

// The deleting destructors' overrides, in the order of the kinds.
inline constexpr size_t kDeleteOverrideCount = 3;
extern const std::array<guest::OverrideRow, kDeleteOverrideCount> kDeleteOverrides;

}  // namespace post_effects
