// The passes' one-time set-up, on the render thread once the device exists
// and before the first frame.
#include <string>

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/passes/init_steps.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/display_size.h"
#include "graphics/renderer_layout/frame_gamma.h"
#include "graphics/shader_cache/disk_cache_directory.h"
#include "graphics/shader_cache/shader_cache.h"
#include "kivo/runtime_flags.h"

namespace native {
namespace {

bool ResourcesFailed() {
    base::Log(base::LogLevel::kError, "native renderer: couldn't create the passes' resources");
    return false;
}

// Per-draw detail is collected only when the runtime's log level would show it.
bool DetailedDrawRecords() {
    const std::string level = FLAGS_log_level_storage_().get();
    return level == "trace" || level == "debug" || level == "info";
}

bool CreateOutputImage(Passes::State& state) {
    ImageDescription description;
    description.format = VK_FORMAT_R16G16B16A16_SFLOAT;
    description.extent = {state.frame_extent.width, state.frame_extent.height, 1};
    // qel-fix: sampled as well: the image has a view, and a view of an image
    // made for transfers alone is invalid (the device may refuse or misuse it).
    description.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    // The gamma pass rewrites it in place.
    if (state.gamma_table) description.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    return state.CreateImage(description, state.output);
}

}  // namespace

bool Passes::Init(const DeviceContext& context, uint8_t* guest_base, uint32_t frames, float scale) {
    State& s = *state_;
    s.context = context;

    const PassExtents extents = MakePassExtents(scale);
    s.resolution_scale = extents.scale;
    s.view_scale = extents.view_scale;
    s.frame_extent = extents.frame;
    s.view_extent = extents.view;
    base::Log(base::LogLevel::kInfo, "native renderer: resolution scale {}: frame {}x{}, 3D view {}x{} (scale {})",
              s.resolution_scale, s.frame_extent.width, s.frame_extent.height, s.view_extent.width,
              s.view_extent.height, s.view_scale);

    s.guest_base = guest_base;
    s.frames = frames;
    s.detailed_draw_records = DetailedDrawRecords();
    vk::vkGetPhysicalDeviceMemoryProperties(context.physical_device, &s.memory_properties);

    if (!s.CreateMirrors()) return false;

    const std::string gamma = FLAGS_xbox_gamma_storage_().get();
    s.gamma_table = ChooseFrameGamma(gamma);

    if (!CreateOutputImage(s)) return ResourcesFailed();
    if (s.gamma_table) {
        if (!CreateGammaObjects(s)) return ResourcesFailed();
        base::Log(base::LogLevel::kInfo,
                  "native renderer: --xbox_gamma={}: the Xbox 360's gamma table for that display is applied to the "
                  "frame",
                  gamma);
    }

    s.rings.assign(frames, State::Ring{});
    for (State::Ring& ring : s.rings) {
        if (!s.CreateTexturePool(ring)) return ResourcesFailed();
    }
    if (!CreateDrawSetLayouts(s)) return ResourcesFailed();
    for (State::Ring& ring : s.rings) {
        if (!s.CreateConstantBlock(ring)) return ResourcesFailed();
    }
    if (!CreateDefaultSampler(s)) return ResourcesFailed();
    if (!CreatePlaceholders(s)) return ResourcesFailed();
    if (!CreateCompositionObjects(s)) return ResourcesFailed();
    if (!s.texture_cache.Init(context, frames)) return ResourcesFailed();
    ShaderFeatures features;
    features.max_storage_buffer_range = context.max_storage_buffer_range;
    features.clip_distance = context.shader_clip_distance;
    features.cull_distance = context.shader_cull_distance;
    features.demote_to_helper_invocation = context.shader_demote_to_helper_invocation;
    s.shader_cache = new ShaderCache(features);  // lives as long as the passes
    // Both disk caches stay off without a cache folder.
    const std::filesystem::path folder = DiskCacheDirectory();
    if (!folder.empty()) {
        s.shader_cache->OpenDiskCache(folder / "shaders.bin");
        s.pipeline_cache_path = folder / "pipelines.bin";
    }
    s.OpenPipelineCache();
    return true;
}

}  // namespace native
