// What the executor wrappers and the library overrides hand the renderer. The
// frame cycle installs its entry points here; until it does (and in tests
// that replace them) every hook does nothing observable.
#pragma once

#include <cstdint>

namespace native {

struct RendererEntryHooks {
    // Before each wrapped command: guest base, command id, r3, r4, r5.
    void (*on_command)(uint8_t* base, uint32_t id, uint32_t a, uint32_t b, uint32_t c);
    // After the executor of a command that hands the renderer its work
    // (15 to 19, 25 to 27, 32, 33), with the command's own r3, r4, r5.
    void (*after_command)(uint8_t* base, uint32_t id, uint32_t a, uint32_t b, uint32_t c);
    // An inline vertex draw: primitive type, vertex count, stride, vertex data.
    void (*inline_draw)(uint8_t* base, uint32_t primitive, uint32_t count, uint32_t stride, uint32_t vertices);
    // One tile's resolve at the end of predicated tiling: device, flags,
    // source rectangle, destination texture, destination point, clear
    // colour, clear depth, the tile's index within its command, tile count.
    void (*tiled_resolve)(uint8_t* base, uint32_t device, uint32_t flags, uint32_t source, uint32_t texture,
                          uint32_t point, uint32_t colour, float depth, uint32_t index, uint32_t tiles);
    // The replay statistics' note of a command (log_replay_commands).
    void (*command_logged)(uint8_t* base, uint32_t id, uint32_t a, uint32_t b, uint32_t c);
    // The video output's front-buffer resolve, before the title's own:
    // the video output's device and the front-buffer texture about to be
    // shown.
    void (*front_buffer_resolve)(uint8_t* base, uint32_t device, uint32_t texture);
};

// The installed hooks; a hook set to null falls back to doing nothing.
RendererEntryHooks& RendererEntry();
// Puts back the hooks that do nothing.
void ResetRendererEntry();

}  // namespace native
