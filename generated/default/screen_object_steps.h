// The step the screen object's translated functions share: the video output
// reached through the game component, as the release and the set-up reach it
// before the device lock and again before the unlock.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "qel_pch.h"
#include "records/screen_objects.h"
#include "title_word_loads.h"

namespace screen_object_steps {

// r3 := the VideoOutput: the game component (the word at 0x8266D088), its
// slot 7 (the video component), that one's slot 3.
inline void VideoOutput(PPCContext& ctx, uint8_t* base, uint32_t component_site, uint32_t output_site) {
    namespace so = screen_objects;
    ctx.r3 = title_word_loads::LoadWord(ctx, base, so::words::kGameComponent);  // lis r11; lwz r3,-12152(r11)
    guest_frames::CallSlot(ctx, base, so::effect_slots::kVideoComponent, component_site);
    guest_frames::CallSlot(ctx, base, so::effect_slots::kVideoOutput, output_site);
}

}  // namespace screen_object_steps
