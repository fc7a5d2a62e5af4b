// The pass counters handed to the renderer's periodic report, which starts
// them again.
#include "graphics/passes/state.h"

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
    // The texture cache's and the shader cache's counters join these when
    // those caches exist.
    return taken;
}

}  // namespace native
