// The title's inline lookup of the video output, as the camera passes'
// translated functions make it: lis r11,-32153; lwz r3,-12152(r11) (the
// application object), its slot 7, then slot 3 of what that returns.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "qel_pch.h"
#include "records/camera_surfaces.h"

namespace video_output_lookup {

inline constexpr uint64_t kApplicationHigh = 0xFFFFFFFF82670000ull;
inline constexpr int32_t kApplicationLow = -12152;
static_assert(0x82670000u + kApplicationLow == camera_surfaces::kApplicationWord);

// r3 := the video output; the first slot call returns to `first_return`,
// the second 16 bytes later. r11 is left the application word's high half.
inline void VideoOutputInto3(PPCContext& ctx, uint8_t* base, uint32_t first_return) {
    namespace cs = camera_surfaces;
    ctx.r11 = kApplicationHigh;                         // lis r11,-32153
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kApplicationLow);   // lwz r3,-12152(r11)
    guest_frames::CallSlot(ctx, base, cs::kApplicationSlot, first_return);
    guest_frames::CallSlot(ctx, base, cs::kVideoOutputSlot, first_return + cs::kSecondSlotDistance);
}

}  // namespace video_output_lookup
