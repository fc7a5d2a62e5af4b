// The camera passes' two single-unit recorders, natively: a pass's viewport
// and a stand-alone clear, each one unit written directly into the list (the
// room checked once, the chunk opened if it is not and closed at the end).
// Their adapters fetch the list and submit the unit as the title's
// CameraPass::RecordViewport and RecordClear do.
#pragma once

#include <cstdint>
#include <optional>

#include "cameras/submission.h"
#include "kivo/ppc_context.h"

namespace cameras {

// Header, {30, 1, 0}, the viewport slot (the low 16 bits of the pass's x, y,
// width and height, the near and far depth words), end: 4 slots. The
// header's address, or empty (nothing written) when the list refuses.
std::optional<uint32_t> RecordViewport(uint8_t* base, uint32_t list, uint32_t pass);
inline constexpr uint32_t kViewportUnitSlots = 4;

// Header, the clear (flags, ARGB colour, the unsigned depth as the nearest
// f32, stencil 0) in 19 slots, end: 21 slots. As RecordViewport.
std::optional<uint32_t> RecordClear(uint8_t* base, uint32_t list, uint32_t flags, uint32_t colour, uint32_t depth);
inline constexpr uint32_t kClearUnitSlots = 21;

// The callable that records the pass's viewport into the list it is given.
struct RecordViewportCalls {
    uint8_t* base;
    uint32_t pass;
    std::optional<uint32_t> operator()(uint32_t list) const { return RecordViewport(base, list, pass); }
};

}  // namespace cameras

namespace hooks {

// CameraPass::RecordViewport (r3 pass, r4 layer) in its 144-byte frame; when
// the native steps aside, r3 and r4 are given back and the translated
// function runs. The call is complete either way.
void CameraPassRecordViewport(PPCContext& ctx, uint8_t* base);

// RecordClear (r4 layer, r5 flags, r6 colour, r7 depth) in its 160-byte
// frame; as CameraPassRecordViewport, r4 to r7 given back.
void RecordClear(PPCContext& ctx, uint8_t* base);

}  // namespace hooks
