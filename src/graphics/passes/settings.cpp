// The per-frame settings the renderer hands over at each frame's start: each
// setter stores one switch of the State for the part of the passes that reads
// it.
#include "base/log.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "native/buffers/buffers.h"

namespace native {

// The by-tick mode alternates two mirrors; from its start memcpy's writes are
// collected for them, seeded with every range memcpy has covered so far.
void Passes::set_mirror_by_tick(bool on) {
    if (on && state_->mirrors.size() != 2) {
        base::Log(base::LogLevel::kWarning, "native renderer: mirror by tick needs two mirrors, not {}: off",
                  state_->mirrors.size());
        on = false;
    }
    state_->mirror_by_tick = on;
    if (on) Buffers_CollectMirrorWrites();
}
void Passes::set_mirror_to_both(bool on) { state_->mirror_to_both = on; }
void Passes::set_in_flight_fence(VkFence fence) { state_->in_flight_fence = fence; }
void Passes::set_skip_motion_blur(bool on) { state_->switches.skip_motion_blur = on; }
void Passes::set_record_draws(bool on) { state_->switches.record_draws = on; }
void Passes::set_check_mirror_frames(bool on) { state_->switches.check_mirror_frames = on; }
void Passes::set_copy_all(bool on) { state_->switches.copy_all = on; }
void Passes::set_skip_repeated_state(bool on) { state_->switches.skip_repeated_state = on; }
void Passes::set_reuse_constants(bool on) { state_->switches.reuse_constants = on; }
void Passes::set_log_constant_changes(bool on) { state_->switches.log_constant_changes = on; }
void Passes::set_log_register_reads(bool on) { state_->switches.log_register_reads = on; }
void Passes::set_log_index_ranges(bool on) { state_->switches.log_index_ranges = on; }
void Passes::set_cache_index_ranges(bool on) { state_->switches.cache_index_ranges = on; }
void Passes::set_no_index_clamp(bool on) { state_->switches.no_index_clamp = on; }
void Passes::set_log_texture_bindings(bool on) { state_->switches.log_texture_bindings = on; }
void Passes::set_reuse_texture_sets(bool on) { state_->switches.reuse_texture_sets = on; }
void Passes::set_log_shader_lookups(bool on) { state_->switches.log_shader_lookups = on; }
void Passes::set_cache_shader_lookups(bool on) { state_->switches.cache_shader_lookups = on; }
void Passes::set_log_glow(bool on) { state_->switches.log_glow = on; }
void Passes::set_verify_mirror(bool on) { state_->switches.verify_mirror = on; }
void Passes::set_check_late_writes(bool on) { state_->switches.check_late_writes = on; }
void Passes::set_check_clobbers(bool on) { state_->switches.check_clobbers = on; }

void Passes::set_watch_draws(bool on, uint64_t pixel_shader_hash) {
    state_->switches.watch_draws = on;
    state_->switches.watch_pixel_shader = pixel_shader_hash;
}

void Passes::set_hide_cubes(bool on) { state_->switches.hide_cubes = on; }

// The texture cache advances its generation on a change, so that texture
// sets built with the other choice are not reused.
void Passes::set_base_level_only(bool on) {
    state_->switches.base_level_only = on;
    state_->texture_cache.set_base_level_only(on);
}

void Passes::set_verify_textures(bool on) {
    state_->switches.verify_textures = on;
    state_->texture_cache.set_verify_textures(on);
}

}  // namespace native
