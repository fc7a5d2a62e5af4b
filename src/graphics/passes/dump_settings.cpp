// The settings the renderer's frame dumps and pixel-shader cycle hand the
// passes each frame, and the pixel shader list they walk.
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"

namespace native {

const std::vector<uint64_t>& Passes::main_view_pixel_shaders() const { return state_->main_view_pixel_shaders; }

void Passes::set_skip_pixel_shader(uint64_t value) { state_->skip_pixel_shader = value; }

// The texture cache hides that class of textures from the draws (they get
// placeholders), moving its generation on a change so that no remembered
// answer or reused texture set shows them.
void Passes::set_debug_hide(uint32_t hide, uint32_t argument) {
    state_->debug_hide = hide;
    state_->debug_hide_argument = argument;
    state_->texture_cache.set_hide(static_cast<Hide>(hide), argument);
}

}  // namespace native
