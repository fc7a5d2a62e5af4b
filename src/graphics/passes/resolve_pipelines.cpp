// The resolves' copy pipelines: one full-screen triangle through the copy
// shader (or the sample-averaging shader for a multisampled source) into one
// colour attachment of the destination's format. Made on first need through
// the passes' pipeline cache; a failed creation stays as a null pipeline.
#include "base/log.h"
#include "graphics/passes/fullscreen_pipeline.h"
#include "graphics/passes/state.h"

namespace native {
namespace {

VkPipeline CreateResolvePipeline(const Passes::State& s, VkFormat format, bool multisampled) {
    FullScreenPipeline wanted;
    wanted.fragment_shader = multisampled ? s.average_fragment_shader : s.copy_fragment_shader;
    wanted.layout = s.composition_pipeline_layout;
    wanted.format = format;
    return CreateFullScreenPipeline(s.context.device, s.pipeline_cache, s.fullscreen_vertex_shader, wanted);
}

}  // namespace

VkPipeline Passes::State::GetResolvePipeline(VkFormat format, bool multisampled) {
    const auto key = std::make_pair(format, multisampled);
    if (const auto found = resolve_pipelines.find(key); found != resolve_pipelines.end()) return found->second;
    const VkPipeline pipeline = CreateResolvePipeline(*this, format, multisampled);
    if (pipeline == VK_NULL_HANDLE) {
        base::Log(base::LogLevel::kError, "native renderer: couldn't create a resolve pipeline for format {}",
                  static_cast<int>(format));
    }
    resolve_pipelines.emplace(key, pipeline);
    return pipeline;
}

}  // namespace native
