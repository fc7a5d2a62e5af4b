// The pass counters handed to the renderer's periodic report, which starts
// them again.
#include "graphics/passes/state.h"
#include "graphics/shader_cache/shader_cache.h"

namespace native {

PassStats Passes::TakeStats() {
    const PassStats taken = state_->stats;
    // The number of targets is a current total, not a count of the period.
    PassStats fresh{};
    fresh.targets_created = taken.targets_created;
    // So are those of pipelines, textures and samplers, and the shader
    // cache's totals are the run's.
    fresh.pipelines = taken.pipelines;
    fresh.textures.textures = taken.textures.textures;
    fresh.textures.samplers = taken.textures.samplers;
    fresh.shaders = taken.shaders;
    state_->stats = fresh;
    // The shader cache's totals are read as they stand at the take (the
    // texture cache's counters join these with that cache).
    PassStats out = taken;
    if (const ShaderCache* cache = state_->shader_cache) {
        out.shaders = {cache->translations_made(), cache->translation_failures(), cache->disk_reuses()};
        state_->stats.shaders = out.shaders;
    }
    return out;
}

}  // namespace native
