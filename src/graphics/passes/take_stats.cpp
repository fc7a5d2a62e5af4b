// The pass counters handed to the renderer's periodic report, which starts
// them again.
#include "graphics/passes/state.h"
#include "graphics/shader_cache/shader_cache.h"
#include "graphics/texture_cache/texture_cache_state.h"

namespace native {
namespace {

constexpr uint32_t kNoExample = 0xFFFFFFFFu;

// The texture cache's counters of the period as the report reads them.
TextureCounters ReportCounters(const TextureCacheStats& t) {
    TextureCounters c;
    c.textures = t.textures_made;
    c.samplers = t.samplers_made;
    c.loaded = t.loaded;
    c.reloaded = t.reloaded;
    c.bytes_loaded = t.bytes_uploaded;
    c.deferred = t.deferred;
    c.unsupported = t.unsupported;
    if (t.first_unsupported != kNoExample) {
        c.unsupported_format = (t.first_unsupported >> 8) & 0xFF;
        c.unsupported_dimension = t.first_unsupported & 0xFF;
    }
    c.other_dimension = t.other_dimension;
    c.resolve_lookups = t.resolve_answers;
    c.resolve_other_size = t.resolve_mismatches;
    c.memcpy_writes = t.writes_examined;
    c.marked_written = t.marked_written;
    c.changed_unrecorded = t.unrecorded_changes;
    if (t.first_unrecorded_address != kNoExample) {
        c.changed_example_address = t.first_unrecorded_address;
        c.changed_example_age = t.first_unrecorded_frames;
    }
    if (t.first_other_dimension != kNoExample) {
        c.view_example_kept = true;
        c.view_example.view_type = t.first_other_dimension >> 16;
        c.view_example.format = (t.first_other_dimension >> 8) & 0xFF;
        c.view_example.dimension = t.first_other_dimension & 0xFF;
        c.view_example.width = t.other_dimension_width;
        c.view_example.height = t.other_dimension_height;
    }
    return c;
}

}  // namespace

PassStats Passes::TakeStats() {
    const PassStats taken = state_->stats;
    // The number of targets is a current total, not a count of the period.
    PassStats fresh{};
    fresh.targets_created = taken.targets_created;
    // So is that of pipelines, and the shader cache's totals are the run's.
    fresh.pipelines = taken.pipelines;
    fresh.shaders = taken.shaders;
    state_->stats = fresh;
    // The shader cache's totals are read as they stand at the take; the
    // texture cache's counters of the period are taken (and restarted) with
    // the passes'.
    PassStats out = taken;
    out.textures = ReportCounters(state_->texture_cache.TakeStats());
    if (const ShaderCache* cache = state_->shader_cache) {
        out.shaders = {cache->translations_made(), cache->translation_failures(), cache->disk_reuses()};
        state_->stats.shaders = out.shaders;
    }
    return out;
}

}  // namespace native
