// The passes' one State record: what every part of the passes keeps between
// commands and frames. Made once with the Passes, value-initialised, never
// destroyed. Each group names the part of the passes that owns it; members
// start empty or zero unless a default is given here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "graphics/passes/image.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/target.h"
#include "graphics/renderer/device_context.h"
#include "graphics/renderer/vulkan.h"
#include "graphics/renderer_layout/extent.h"
#include "graphics/renderer_layout/frame_gamma.h"
#include "graphics/renderer_layout/render_target.h"
#include "native/rariv_register_file.h"

namespace native {

// The guest memory mirror's layout: physical memory, the two fixed quad index
// lists, then the inline vertex area.
inline constexpr uint64_t kMirrorPhysicalSize = 0x20000000;
inline constexpr uint64_t kQuadStripIndices = 0x20000000;  // 20,479 32-bit indices
inline constexpr uint32_t kQuadStripIndexCount = 20479;
inline constexpr uint64_t kQuadListIndices = 0x20013FFC;  // 24,576 32-bit indices
inline constexpr uint32_t kQuadListIndexCount = 24576;
inline constexpr uint64_t kMirrorSize = 0x2202BFFC;  // ends with the inline vertex area

// A written range of guest physical memory, half open.
struct PhysicalRange {
    uint32_t begin = 0;
    uint32_t end = 0;
    bool operator==(const PhysicalRange&) const = default;
};

// The counters the passes hand out with TakeStats; each is counted by the
// part named.
struct PassStats {
    uint64_t targets_created = 0;        // render targets (never reset)
    uint64_t clears = 0;                 // clears
    uint64_t clears_with_rectangles = 0; // clears
    uint64_t draws_targets_1_to_3 = 0;   // clears (and draws)
    uint64_t tilings = 0;                // tiling
    uint64_t unsupported_draws = 0;      // draw entry points
    uint64_t inline_space_full = 0;      // inline draws that did not fit
    uint64_t untranslated_draws = 0;     // draws dropped while draw translation is not built
    uint64_t dropped_resolves = 0;       // resolves dropped while resolves are not built
    uint64_t bytes_copied = 0;           // inline vertex bytes
};

struct Passes::State {
    State();

    // Device (Init).
    DeviceContext context{};
    VkPhysicalDeviceMemoryProperties memory_properties{};

    // Configuration (Init).
    uint32_t frames = 0;
    float resolution_scale = 1.0f;
    float view_scale = 1.0f;
    Extent frame_extent{1280, 720};
    Extent view_extent{1024, 576};
    uint8_t* guest_base = nullptr;
    bool detailed_draw_records = true;

    // Guest memory mirror (Init, frame start).
    struct GuestMirror {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        uint8_t* mapped = nullptr;
        VkDescriptorSet descriptor_set = VK_NULL_HANDLE;
        std::vector<PhysicalRange> pending;  // written, not yet copied into this mirror
    };
    std::vector<GuestMirror> mirrors;
    bool mirror_by_tick = false;
    bool mirror_to_both = false;
    uint32_t read_mirror = 0;
    std::vector<PhysicalRange> new_ranges;  // taken at this frame's start
    std::vector<PhysicalRange> ranges_to_verify;
    uint32_t longest_range_to_verify = 0;
    uint64_t frames_begun = 0, tick_frames = 0, mirror_swaps = 0, mirror_copies = 0, mirror_bytes = 0;
    uint32_t inline_bump = 0;  // bytes into the inline vertex area (clears and draws)

    // Rings, one per frame in flight (frame start resets them).
    struct Ring {
        std::vector<VkDescriptorPool> texture_pools;
        uint32_t last_texture_pool = 0;
    };
    std::vector<Ring> rings;
    uint32_t frame = 0;  // the current frame in flight

    // Dynamic rendering (draws open it; every transfer outside a draw closes it).
    bool rendering_active = false;

    // Targets (render targets, clears and tiling, front-buffer resolve).
    std::map<TargetKey, Target> targets;
    bool tiling_active = false;
    Extent tiling_extent{};
    std::vector<std::pair<uint32_t, uint32_t>> tilings_logged;  // (tile array, count) pairs
    Target* front_buffer_target = nullptr;
    Extent front_buffer_size{};
    bool front_buffer_logged = false;
    Target* main_view_target = nullptr;  // recorded by draws

    // Composition (Init, frame end).
    Image output{};
    VkImageLayout output_layout = VK_IMAGE_LAYOUT_UNDEFINED;
    const FrameGammaTable* gamma_table = nullptr;
    VkBuffer gamma_buffer = VK_NULL_HANDLE;
    VkDeviceMemory gamma_memory = VK_NULL_HANDLE;
    VkDescriptorSetLayout gamma_set_layout = VK_NULL_HANDLE;
    VkPipelineLayout gamma_pipeline_layout = VK_NULL_HANDLE;
    VkDescriptorPool gamma_pool = VK_NULL_HANDLE;
    VkDescriptorSet gamma_set = VK_NULL_HANDLE;
    VkPipeline gamma_pipeline = VK_NULL_HANDLE;
    bool gamma_uploaded = false;
    VkDescriptorSetLayout composition_set_layout = VK_NULL_HANDLE;
    VkPipelineLayout composition_pipeline_layout = VK_NULL_HANDLE;
    VkShaderModule fullscreen_vertex_shader = VK_NULL_HANDLE;
    VkShaderModule copy_fragment_shader = VK_NULL_HANDLE;
    VkShaderModule average_fragment_shader = VK_NULL_HANDLE;
    VkSampler nearest_sampler = VK_NULL_HANDLE;
    std::vector<VkDescriptorPool> composition_pools;  // one per frame in flight
    uint64_t frames_ended = 0;
    uint64_t last_frame_resolves = 0;

    // Textures (Init): the default sampler, the placeholders, the mirror's and
    // the draw constants' set layouts.
    VkSampler default_sampler = VK_NULL_HANDLE;
    // White, then zero: a 2D image with a 2D-array view, a 3D image, a cube.
    std::array<Image, 6> placeholders{};
    VkDescriptorPool mirror_pool = VK_NULL_HANDLE;
    VkDescriptorSetLayout mirror_set_layout = VK_NULL_HANDLE;
    VkDescriptorSetLayout constants_set_layout = VK_NULL_HANDLE;

    // Registers each draw reads into.
    kivo::graphics::RegisterFile registers{};

    // Statistics and the switches the renderer's setters write.
    PassStats stats{};
    struct Switches {
        bool skip_motion_blur = false;
        bool record_draws = false;
        bool check_mirror_frames = false;
        bool copy_all = false;
        bool skip_repeated_state = false;
        bool reuse_constants = true;
        bool log_constant_changes = false;
        bool log_register_reads = false;
        bool log_index_ranges = false;
        bool cache_index_ranges = true;
        bool no_index_clamp = false;
        bool log_texture_bindings = false;
        bool reuse_texture_sets = true;
        bool log_shader_lookups = false;
        bool cache_shader_lookups = true;
        bool log_glow = false;
        bool verify_mirror = false;
        bool check_late_writes = false;
        bool check_clobbers = false;
        bool watch_draws = false;
        uint64_t watch_pixel_shader = 0;
        bool hide_cubes = false;
        bool base_level_only = false;
        bool verify_textures = false;
    } switches{};

    // Images (image.cpp): made with device-local memory and one view; false
    // with every handle left null when any step fails. Adds to the GPU
    // memory tally's "images".
    bool CreateImage(const ImageDescription& description, Image& image);

    // The render target for a guest surface object, made and cleared on first
    // use; null for an unsupported surface or a failed creation (target.cpp).
    Target* GetTarget(VkCommandBuffer cmd, uint8_t* base, uint32_t surface, bool depth);
    // Ends an open dynamic rendering before a transfer outside a draw.
    void CloseRendering(VkCommandBuffer cmd);
};

// One full barrier moving an image between layouts: all-commands stages,
// memory read and write on both sides, all levels and layers.
void TransitionImage(VkCommandBuffer cmd, VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                     VkImageLayout to);

}  // namespace native
