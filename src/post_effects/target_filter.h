// The target filter's constructor, natively: the base part, its class's
// table and fields, and its one EDRAM surface made through the native
// graphics layer over the native heap.
#pragma once

#include <cstdint>
#include <optional>

namespace post_effects {

// TargetFilter::TargetFilter(TargetFilter* this, const Descriptor* d)
// (0x82135AA8) in the 112-byte guest frame at `frame` (its back chain
// already stored), whose words +80 to +91 hold the surface's parameter
// block {0, 0, 0}. Answers the record; absent, with nothing written, when
// the descriptor's copy is not one plain host copy: the copy's destination
// (record + 4) at or above the physical-memory views, either 36-byte range
// leaving its view or the two sharing memory, or a copy the title's memcpy
// would report to the renderer's memory mirrors; or when the frame shares
// memory with the record or the descriptor. The caller makes sure the
// graphics resources and the heap are native (the surface is made by
// graphics::CreateSurface).
std::optional<uint32_t> TargetFilterConstruct(uint8_t* base, uint32_t frame, uint32_t record, uint32_t descriptor);

}  // namespace post_effects
