// The passes' one State record: what every part of the passes keeps between
// commands and frames. Made once with the Passes, value-initialised, never
// destroyed. Each group names the part of the passes that owns it; members
// start empty or zero unless a default is given here.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "graphics/index_ranges/index_range_cache.h"
#include "graphics/passes/frame_resolve.h"
#include "graphics/passes/image.h"
#include "graphics/passes/pipeline_key.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/report_counters.h"
#include "graphics/passes/target.h"
#include "graphics/passes/texture_binding_stats.h"
#include "graphics/passes/texture_set_cache.h"
#include "graphics/renderer/device_context.h"
#include "graphics/renderer/vulkan.h"
#include "graphics/renderer_layout/composition.h"
#include "graphics/renderer_layout/extent.h"
#include "graphics/renderer_layout/frame_gamma.h"
#include "graphics/renderer_layout/render_target.h"
#include "graphics/shader_cache/shader_lookup_table.h"
#include "graphics/shader_cache/shader_reports.h"
#include "graphics/texture_cache/texture_cache.h"
#include "native/rariv_register_file.h"

namespace native {

struct TranslatedShader;
class ShaderCache;
struct DrawCall;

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

// The draw constants' counters (draw_constants.cpp), per block in block
// order: system, vertex floats, pixel floats, bool/loop, fetch.
struct ConstantStats {
    uint64_t draws_given = 0;               // draws whose five blocks were placed
    std::array<uint64_t, 5> reuses{};       // placements that pointed at the last copy
    uint64_t bytes_written = 0;
    // With log constant changes: draws whose fetch block differed from the
    // last written, and where.
    uint64_t fetch_differed = 0, fetch_in_texture_read = 0, fetch_in_vertex_read = 0,
             fetch_vertex_address_only = 0, fetch_only_unread = 0;
    // With log constant changes: draws repeating the last draw's layout and
    // sets with other offsets, the blocks whose offset differed, and the
    // draws where only the fetch offset did.
    uint64_t sets_repeated_other_offsets = 0;
    std::array<uint64_t, 5> offset_differed{};
    uint64_t fetch_offset_alone = 0;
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
    ConstantStats constants{};           // draw constants
    // The rest of the periodic report's counters (report_counters.h): the
    // draw translation, resolves, draw-time mirror copies (with bytes_copied),
    // register reads (with log register reads) and the texture and shader
    // caches count them once they are built; pipelines is the pipelines'
    // current total, kept by the pipelines.
    DrawCounters draws{};
    ResolveCounters resolves{};
    MirrorCounters mirror{};
    RegisterReadStats register_reads{};
    TextureCounters textures{};
    ShaderTotals shaders{};
    uint64_t pipelines = 0;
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
    // The fence of the frame in flight on the other slot, which reads the
    // read mirror (handed over by the renderer before each frame start; null
    // when there is none, and then the queue is waited for instead).
    VkFence in_flight_fence = VK_NULL_HANDLE;
    // The read mirror's pending ranges are copied just before this frame's
    // submission (EndUploads), once the frame in flight is done.
    bool read_mirror_copy_due = false;
    std::vector<PhysicalRange> new_ranges;  // taken at this frame's start
    std::vector<PhysicalRange> ranges_to_verify;
    uint32_t longest_range_to_verify = 0;
    uint64_t frames_begun = 0, tick_frames = 0, mirror_swaps = 0, mirror_copies = 0, mirror_bytes = 0;
    uint32_t inline_bump = 0;  // bytes into the inline vertex area (clears and draws)
    // How many storage-buffer descriptors binding 0 of a mirror's set holds
    // (1, 3 or 5, by the device's storage buffer range): the mirror, or its
    // 512 MiB of physical memory split evenly and then the rest, as the
    // translated shaders address it (MirrorBindings).
    uint32_t mirror_bindings = 1;
    // The index-range cache of draws; its statistics count frames and writes
    // at each frame start while the index-range log is on.
    index_ranges::IndexRangeCache index_ranges{index_ranges::BuffersWriteSequences()};

    // One 64 MiB host-visible buffer of draw constants, mapped for the run,
    // with its one set of five dynamic uniform bindings (constant_blocks.cpp).
    struct ConstantBlock {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        uint8_t* mapped = nullptr;
        VkDescriptorPool pool = VK_NULL_HANDLE;
        VkDescriptorSet set = VK_NULL_HANDLE;
    };

    // Rings, one per frame in flight (frame start resets them).
    struct Ring {
        std::vector<VkDescriptorPool> texture_pools;
        uint32_t last_texture_pool = 0;
        std::vector<ConstantBlock> constant_blocks;  // grown when a frame fills them
        uint32_t constant_block = 0;                 // the one being filled
    };
    std::vector<Ring> rings;
    uint32_t frame = 0;  // the current frame in flight

    // Dynamic rendering (draws open it; every transfer outside a draw closes it).
    bool rendering_active = false;

    // Targets (render targets, clears and tiling, front-buffer resolve).
    std::map<TargetKey, Target> targets;
    bool tiling_active = false;
    Extent tiling_extent{};
    std::set<std::pair<uint32_t, uint32_t>> tilings_logged;  // (tile array, count) pairs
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

    // Frame end (end_frame.cpp, composition.cpp, glow_log.cpp).
    std::vector<FrameResolve> frame_resolves;  // this frame's, in order
    // The glow pass's history, followed while log glow is on: what this frame
    // did (draws count the cross-fades, resolves the history resolves) ...
    struct GlowFrame {
        uint32_t cross_fades = 0;
        uint32_t history_resolves = 0;
        uint32_t last_read = 0;     // the texture the last cross-fade read
        uint32_t last_history = 0;  // the destination of the last history resolve
        std::vector<uint32_t> small_resolves;  // this frame's 256 x 144 resolve destinations
        std::string constants;                 // the last cross-fade's constants
    } glow_frame{};
    // ... and per list kind (0 render-only, 1 logic) since the last glow log.
    struct GlowKind {
        uint64_t frames = 0, cross_fades = 0, history_resolves = 0, reading_history = 0;
        std::string constants;       // kept across logs
        std::string small_resolves;  // the first frame's 256 x 144 destinations
    };
    std::array<GlowKind, 2> glow_kinds{};
    std::string glow_sequence;     // a letter group per frame, grown up to 120 characters
    int64_t last_glow_log_ns = 0;  // steady clock

    // Resolves (resolves.cpp, resolve_pipelines.cpp): the copy pipelines by
    // (destination format, multisampled source), null when creation failed;
    // the keys of the first-occurrence lines already written, for the run.
    std::map<std::pair<VkFormat, bool>, VkPipeline> resolve_pipelines;
    std::set<uint64_t> logged_resolves;        // (source target's description << 17) | destination page
    std::set<uint64_t> logged_tiled_resolves;  // (destination << 8) | tile
    // One resolve: copies a rectangle of the source target into the resolve
    // destination of the texture object `dest`, counted as done or skipped,
    // then the clears the flags ask for when `clears` is set. `rect` (x1, y1,
    // x2, y2), `point` (x, y) and `colour` (four floats) may be null.
    void Resolve(VkCommandBuffer cmd, uint8_t* base, uint32_t device, uint32_t flags, const int32_t* rect,
                 uint32_t dest, const int32_t* point, bool level_or_slice, const float* colour, float clear_depth,
                 uint32_t clear_stencil, bool clears);
    // The copy pipeline into a destination format, made on first need; null
    // when its creation failed (logged once).
    VkPipeline GetResolvePipeline(VkFormat format, bool multisampled);

    // Textures (Init): the default sampler, the placeholders, the mirror's and
    // the draw constants' set layouts.
    VkSampler default_sampler = VK_NULL_HANDLE;
    // White, then zero: a 2D image with a 2D-array view, a 3D image, a cube.
    std::array<Image, 6> placeholders{};
    VkDescriptorPool mirror_pool = VK_NULL_HANDLE;
    VkDescriptorSetLayout mirror_set_layout = VK_NULL_HANDLE;
    VkDescriptorSetLayout constants_set_layout = VK_NULL_HANDLE;

    // The texture cache (texture_cache/): set up by Init, its frame started
    // by the frame start, its uploads handed on by EndUploads.
    TextureCache texture_cache;

    // Registers each draw reads into.
    kivo::graphics::RegisterFile registers{};

    // Pipeline disk cache (pipeline_disk_cache.cpp): the one pipeline cache
    // of the passes, null when it could not be made, and "pipelines.bin"
    // (empty path: no disk cache), saved at most every 10 seconds.
    VkPipelineCache pipeline_cache = VK_NULL_HANDLE;
    std::filesystem::path pipeline_cache_path;
    uint64_t pipelines_at_last_save = 0;
    std::chrono::steady_clock::time_point last_pipeline_save{};

    // Draw constants (draw_constants.cpp): where the next block goes in the
    // ring's current constant block, and per block what was last written
    // there (its bytes, offset and length), valid until the block or the
    // frame changes.
    struct PlacedConstants {
        std::array<uint8_t, 4096> staging{};
        bool valid = false;
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    uint64_t constant_fill = 0;
    std::array<PlacedConstants, 5> placed_constants{};

    // Draw-time mirror copies and the mirror diagnostics (mirror_copies.cpp,
    // mirror_checks.cpp, late_writes.cpp). Ranges are physical and keyed
    // (start << 32) | size. Per mirror, the write sequence each range had
    // when it was last copied into it (never emptied); the ranges handled
    // this frame; the by-tick misses' log allowance for the life of the
    // State. The draw translation sets the draw's shader hashes (pixel 0:
    // none) before it hands the draw's ranges to Mirror.
    std::vector<std::unordered_map<uint64_t, uint64_t>> mirror_copied;
    std::unordered_set<uint64_t> mirror_handled;
    uint64_t mirror_miss_allowance = 200;
    uint64_t mirror_vertex_shader = 0, mirror_pixel_shader = 0;
    // By tick, with verify mirror: drawn ranges overlapping a write still
    // pending for the read mirror, by the kind of the list replaying.
    struct TickMisses {
        uint64_t logic_ranges = 0, logic_bytes = 0, render_only_ranges = 0, render_only_bytes = 0;
    } tick_misses{};
    // With log index ranges: Mirror calls, those for a range already handled
    // this frame, per-draw checks of whether a copied range was written, and
    // those that found no write taken at all since the copy.
    struct MirrorCalls {
        uint64_t calls = 0, already_handled = 0, write_checks = 0, no_write_taken = 0;
    } mirror_calls{};
    // With check mirror frames: each range's content when last handled, and
    // the byte counters since the last report (drawn_vertex_bytes is counted
    // by the draw translation: the bytes within the draws' vertices).
    struct RangeHistory {
        uint64_t hash = 0;
        uint32_t changes = 0;  // since the last report
        bool index = false;
    };
    std::unordered_map<uint64_t, RangeHistory> range_history;
    struct MirrorChanges {
        uint64_t changed_bytes = 0, new_bytes = 0, vertex_bytes = 0, drawn_vertex_bytes = 0, frames = 0;
    } mirror_changes{};
    // With check clobbers: this frame's copies by start, and the counters
    // since the last report (by earlier vs, earlier ps, vs, ps).
    struct ClobberRange {
        uint32_t end = 0;
        bool index = false;
        uint64_t vertex_shader = 0, pixel_shader = 0;
    };
    std::multimap<uint32_t, ClobberRange> clobber_ranges;
    uint64_t clobber_range_count = 0;
    uint32_t longest_clobber_range = 0;
    struct Clobbers {
        uint64_t compared = 0, clobbers = 0, bytes = 0;
        std::map<std::array<uint64_t, 4>, uint64_t> by_shaders;
        std::string first;
    } clobbers{};
    // With check late writes: this frame's copies with their content then,
    // rechecked at the frame's end, and the counters since the last report.
    struct LateWrite {
        uint32_t start = 0, size = 0;
        uint64_t hash = 0;
        bool index = false;
        uint64_t vertex_shader = 0;
    };
    std::vector<LateWrite> late_writes;
    struct LateWriteCounts {
        uint64_t rechecked = 0, changed = 0;
        std::map<uint64_t, uint64_t> by_vertex_shader;
        std::string first;
    } late_write_counts{};
    // The comparisons of check mirror frames and check clobbers for one
    // range first handled this frame, read through the guest memory at
    // `base` (mirror_checks.cpp).
    void CheckMirrorFrame(const uint8_t* base, uint32_t start, uint32_t size, bool index);
    void CheckClobbers(const uint8_t* base, uint32_t start, uint32_t size, bool index);
    // The frame end's recheck of this frame's copies (late_writes.cpp).
    void CheckLateWrites();
    // The frame start's part: the draws' per-frame records emptied (clobber
    // ranges, late writes, draw-watch occurrences) and, with check mirror
    // frames, the frame counted for the change report.
    void BeginDiagnosticsFrame();

    // Draw watching (draw_watch.cpp): per draw identity (vertex shader, pixel
    // shader or 0, index address, index count, occurrence in the frame), what
    // the draw fed the GPU apart from vertices and textures when last
    // watched; this frame's occurrence counts; the changed and watched draws
    // and the lines since the last report.
    struct WatchedDraw {
        uint64_t frame = 0;  // frames_ended when taken
        std::vector<uint32_t> system, vertex_floats, pixel_floats, bool_loop, fetch;
        std::vector<uint8_t> pipeline;
    };
    std::map<std::array<uint64_t, 4>, uint32_t> watch_occurrences;
    std::map<std::array<uint64_t, 5>, WatchedDraw> watched_draws;
    uint64_t watch_changed = 0, watch_watched = 0;
    std::vector<std::string> watch_lines;
    // One main-view draw: the constants as the draw uploads them (system 128
    // words, floats 4 words per register the shader reads in register order,
    // bool/loop 40 words, fetch 192 words) and its pipeline key's bytes.
    void WatchDraw(const TranslatedShader* vertex, const TranslatedShader* pixel, uint32_t index_address,
                   uint32_t index_count, const uint8_t* pipeline_key, size_t pipeline_key_size, const uint32_t* system,
                   const uint32_t* vertex_floats, const uint32_t* pixel_floats, const uint32_t* bool_loop,
                   const uint32_t* fetch);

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

    // Frame dumps and the pixel-shader cycle (frame_dump.cpp, dump_settings.cpp).
    // The draws left out (0 none, 1 those without a pixel shader, else the
    // pixel shader of that hash) and the class of textures hidden, set by the
    // renderer each frame; the last ended frame's main-view pixel shaders, in
    // first-use order (the draws fill the list).
    uint64_t skip_pixel_shader = 0;
    uint32_t debug_hide = 0, debug_hide_argument = 0;
    std::vector<uint64_t> main_view_pixel_shaders;
    // One image of a captured frame: its pixels in the dump buffer at
    // `offset` (copied on the device), or in `data` (made on the host).
    struct Dumped {
        std::string name;  // the file name without ".pfm"
        VkFormat format = VK_FORMAT_UNDEFINED;
        uint32_t width = 0, height = 0;
        uint64_t offset = 0;
        std::vector<uint8_t> data;
    };
    // One draw of a frame recorded for a dump, as draws.txt describes it.
    struct RecordedDraw {
        uint8_t main_view = 0, has_color = 0, has_depth = 0, inline_draw = 0;
        // Of the colour target, else of the depth target.
        uint32_t pitch = 0, msaa = 0, edram_base = 0, format = 0;
        uint64_t vertex_hash = 0, pixel_hash = 0;  // pixel 0: none
        uint32_t primitive = 0, count = 0;         // the primitive count, or the inline vertex count
        uint32_t depth_control = 0, blend_control = 0, color_control = 0, mode_control = 0, color_mask = 0;
        std::array<uint32_t, 4> blend_constant{};  // red, green, blue, alpha as float bits
        uint32_t alpha_ref = 0;                    // float bits
        struct VertexFetch {
            uint32_t index = 0, word0 = 0, word1 = 0;
        };
        std::vector<VertexFetch> vertex_fetches;
        struct Texture {
            uint8_t stage = 0;  // 0 vertex, 1 pixel
            uint32_t fetch_constant = 0, view_type = 0, flag = 0;
            std::array<uint32_t, 6> words{};
        };
        std::vector<Texture> textures;  // the vertex shader's first
    };
    // A main-view indexed draw of a recorded frame, drawn again by the
    // draw-ID pass with the draw-ID shader: its record's index, what it
    // bound and set, and its pipeline key (the vertex module and layout in it).
    struct IdDraw {
        uint32_t id = 0;  // the index of the draw's RecordedDraw
        std::array<VkDescriptorSet, 4> sets{};
        std::array<uint32_t, 5> offsets{};
        VkViewport viewport{};
        VkRect2D scissor{};
        uint64_t index_data_offset = 0;
        bool index_32bit = false;
        uint32_t index_count = 0;
        PipelineKey key{};
        float depth_bias_constant = 0.0f, depth_bias_slope = 0.0f;
    };
    std::vector<Dumped> dumped;
    VkBuffer dump_buffer = VK_NULL_HANDLE;  // only between a capture and its WriteDump
    VkDeviceMemory dump_memory = VK_NULL_HANDLE;
    uint64_t dump_offset = 0;               // where the next recorded image goes
    std::vector<RecordedDraw> recorded_draws;
    std::vector<IdDraw> id_draws;  // this frame's; emptied at every frame start and by the capture
    // The draw-ID image (R32_UINT over the 3D view) with its depth image,
    // made on the first capture that has draws for them, the draw-ID shader,
    // and whether the captured frame drew the image.
    Image draw_ids{};
    Image draw_id_depth{};
    VkShaderModule draw_id_shader = VK_NULL_HANDLE;
    bool draw_ids_drawn = false;
    // Draws the frame's IdDraws into the draw-ID image (frame_dump.cpp).
    void DrawIds(VkCommandBuffer cmd);
    VkPipeline GetDrawIdPipeline(const PipelineKey& draw_key);

    // Movies (movie.cpp). One slot per frame in flight for the current plane
    // size, with their descriptor pool; the shared objects made with the
    // first movie frame; one pipeline per target (format, samples), null
    // when its creation failed.
    struct MovieSlot {
        Image y{}, cb{}, cr{};
        VkImageLayout y_layout = VK_IMAGE_LAYOUT_UNDEFINED;
        VkImageLayout cb_layout = VK_IMAGE_LAYOUT_UNDEFINED;
        VkImageLayout cr_layout = VK_IMAGE_LAYOUT_UNDEFINED;
        VkBuffer staging = VK_NULL_HANDLE;
        VkDeviceMemory staging_memory = VK_NULL_HANDLE;
        uint8_t* staging_mapped = nullptr;
        uint64_t staging_size = 0;
        VkDescriptorSet set = VK_NULL_HANDLE;
    };
    // The slots a change of plane size replaced, with their pool, kept until
    // no frame in flight can still use them: `stamp` is frames_begun when
    // they were replaced.
    struct RetiredMovieSlots {
        std::vector<MovieSlot> slots;
        VkDescriptorPool pool = VK_NULL_HANDLE;
        uint64_t stamp = 0;
    };
    bool movie_objects_made = false;
    VkDescriptorSetLayout movie_set_layout = VK_NULL_HANDLE;
    VkPipelineLayout movie_pipeline_layout = VK_NULL_HANDLE;
    VkShaderModule movie_fragment_shader = VK_NULL_HANDLE;
    VkSampler movie_sampler = VK_NULL_HANDLE;
    VkDescriptorPool movie_pool = VK_NULL_HANDLE;  // the current slots' sets
    std::vector<MovieSlot> movie_slots;
    Extent movie_plane_size{0, 0};
    bool movies_disabled = false;
    std::map<std::pair<VkFormat, VkSampleCountFlagBits>, VkPipeline> movie_pipelines;
    std::vector<RetiredMovieSlots> retired_movie_slots;

    // Draws, pipelines and dynamic rendering (draw.cpp, draw_textures.cpp,
    // pipelines.cpp, dynamic_rendering.cpp). What the command buffer holds
    // from the previous draw (frame start clears valid, as do the parts that
    // bind pipelines of their own).
    struct LastDrawState {
        bool valid = false;
        VkViewport viewport{};
        VkRect2D scissor{};
        float depth_bias_constant = 0.0f, depth_bias_slope = 0.0f;
        std::array<float, 4> blend_constants{};
        VkPipeline pipeline = VK_NULL_HANDLE;
        VkPipelineLayout layout = VK_NULL_HANDLE;
        std::array<VkDescriptorSet, 4> sets{};
        std::array<uint32_t, 5> offsets{};
        bool index_bound = false;
        VkBuffer index_buffer = VK_NULL_HANDLE;
        uint64_t index_offset = 0;
        uint32_t index_type = 0;
    };
    LastDrawState last_draw{};
    ShaderCache* shader_cache = nullptr;  // made by Init, never freed
    ShaderLookups shader_lookups{};
    // The shader reports (shader_reports.h): the lookup statistics while log
    // shader lookups is on, the interfaces drawn while the log level shows
    // detailed draw records, the declaration mismatch lines; each taken by
    // the periodic report. The library's count of vertex shader patches as
    // the previous draw saw it.
    ShaderLookupStatistics lookup_statistics{};
    InterfaceReport interface_report{};
    DeclarationLines declaration_lines{};
    uint32_t last_patch_count = 0;
    // The pixel shader of the glow pass's cross-fade, whose draws the glow
    // log follows.
    uint64_t glow_pixel_shader = 0xE0D070FB58A4EA03ull;
    struct LayoutPairHash {
        size_t operator()(const std::pair<VkDescriptorSetLayout, VkDescriptorSetLayout>& pair) const {
            return (reinterpret_cast<uint64_t>(pair.second) * 0x9E3779B97F4A7C15ull) ^
                   reinterpret_cast<uint64_t>(pair.first);
        }
    };
    std::unordered_map<PipelineKey, VkPipeline, PipelineKeyHash> pipelines;  // null: creation failed
    std::unordered_map<std::pair<VkDescriptorSetLayout, VkDescriptorSetLayout>, VkPipelineLayout, LayoutPairHash>
        pipeline_layouts;
    std::unordered_map<VkPipelineLayout, VkPipelineLayout> push_constant_layouts;  // with the draw-ID push constant
    // Translations whose shader module could not be made: logged once, not
    // tried again.
    std::unordered_set<const TranslatedShader*> failed_modules;
    uint64_t pipeline_count = 0;  // pipelines made
    Target* rendering_color = nullptr;  // what the open rendering was begun with
    Target* rendering_depth = nullptr;
    VkExtent2D rendering_extent{};
    // Texture set layouts by translation and by binding signature.
    std::unordered_map<const TranslatedShader*, VkDescriptorSetLayout> texture_layouts;
    std::unordered_map<std::string, VkDescriptorSetLayout> texture_layouts_by_signature;
    // This frame's texture sets by contents, and per stage (vertex, pixel)
    // the last set given with what it was made of: its shader and layout,
    // the texture cache's generations then, and the fetch constants its
    // bindings read (mask bit n: fetch constant n, its six words at 6n).
    // Both emptied at each frame start with the ring's pools.
    TextureSetCache frame_texture_sets;
    struct TextureSetReuse {
        const TranslatedShader* shader = nullptr;
        VkDescriptorSetLayout layout = VK_NULL_HANDLE;
        uint64_t view_generation = 0, sampler_generation = 0;
        uint32_t mask = 0;
        std::array<uint32_t, 32 * 6> fetch{};
        VkDescriptorSet set = VK_NULL_HANDLE;
    };
    std::array<TextureSetReuse, 2> texture_set_reuse{};
    // The texture cache's dimension mismatches as last read, and the
    // descriptions logged (at most 20 a run).
    uint64_t texture_mismatches_read = 0;
    std::set<std::string> logged_texture_mismatches;
    // With log texture bindings (texture_binding_stats.cpp).
    TextureBindingStats texture_binding_stats;
    bool extra_target_logged = false;  // targets 1-3 bound: once per run
    std::vector<uint64_t> frame_main_view_pixel_shaders;  // this frame's, in first-use order
    uint64_t last_vertex_hash = 0, last_pixel_hash = 0;   // the last draw's, for the mirror checks
    uint8_t* last_draw_base = nullptr;

    // Set-up (init.cpp, mirrors.cpp, texture_pools.cpp): each false, its
    // error line logged where it fails (the mirrors' own lines; the passes'
    // resources line for the rest), with the handle that failed left null.
    bool CreateMirrors();
    bool CreateTexturePool(Ring& ring);  // appends one pool to the ring
    // Whether each draw copies the ranges it reads into the mirror itself
    // (begin_frame.cpp).
    bool MirrorPerDraw() const;
    // Copies one range a draw reads into the mirror the draws read, once per
    // range a frame (mirror_copies.cpp). `newest` is the range's write
    // sequence when the caller asked for exactly this range, else all ones.
    void Mirror(uint8_t* base, uint32_t start, uint32_t size, bool index, uint64_t newest);
    // The mirror part of the frame start (begin_frame.cpp): takes the written
    // ranges, brings the other mirror up to date (and the read one when
    // mirroring to both), and swaps on a logic pass's list.
    void UpdateMirrorsByTick(bool logic_list);

    // Pipeline disk cache (pipeline_disk_cache.cpp). Opening reads
    // "pipelines.bin" when a path is set and makes the cache from it when it
    // is this device's and driver's, else empty; once, at the end of Init.
    void OpenPipelineCache();
    // At each frame start: writes the cache's data to "pipelines.bin" when
    // the pipeline count changed since the last save and 10 seconds passed.
    void SavePipelineCacheWhenDue(uint64_t pipelines, std::chrono::steady_clock::time_point now);
    // The pipelines made so far, the count the save follows.
    uint64_t PipelineCount() const;

    // Draw constants (constant_blocks.cpp, draw_constants.cpp). Appends one
    // constant block to the ring; false with nothing kept when a step fails.
    bool CreateConstantBlock(Ring& ring);
    // Makes room for one draw's five blocks in the current constant block,
    // moving to the ring's next block (made when needed).
    bool ReserveDrawConstants();
    // Places one block, or points at its last copy when it is the same, and
    // gives its dynamic offset. Staged: the block's staging already holds the
    // data and `same` says whether it changed.
    bool PlaceConstants(uint32_t block, const void* data, uint32_t length, uint32_t reserve, uint32_t& offset,
                        bool staged, bool same);
    // A float block (1 vertex, 2 pixel): the registers the shader reads,
    // packed in register order, from the big-endian constants at guest
    // address `constants` (null shader: none).
    bool PlaceFloatConstants(uint32_t block, const TranslatedShader* shader, uint32_t constants, uint32_t& offset);
    // One draw's five blocks in block order: system (512 bytes), the vertex
    // and pixel floats from the device record at guest address `device`, the
    // bool/loop and fetch registers of the register file. False when the ring
    // is full (the draw fails with "constants ring full").
    bool PlaceDrawConstants(const void* system, const TranslatedShader* vertex, const TranslatedShader* pixel,
                            uint32_t device, std::array<uint32_t, 5>& offsets);
    // With log constant changes, at recording: a draw whose layout and sets
    // repeat the last draw's; counts the blocks whose offsets differ.
    void CountRepeatedSetOffsets(const std::array<uint32_t, 5>& last, const std::array<uint32_t, 5>& offsets);
    // The frame start's part: the ring's first block, from offset 0, with
    // no block's last copy kept.
    void ResetConstantPlacement();

    // Images (image.cpp): made with device-local memory and one view; false
    // with every handle left null when any step fails. Adds to the GPU
    // memory tally's "images".
    bool CreateImage(const ImageDescription& description, Image& image);

    // The render target for a guest surface object, made and cleared on first
    // use; null for an unsupported surface or a failed creation (target.cpp).
    Target* GetTarget(VkCommandBuffer cmd, uint8_t* base, uint32_t surface, bool depth);
    // Ends an open dynamic rendering before a transfer outside a draw.
    void CloseRendering(VkCommandBuffer cmd);

    // The frame end's pieces (composition.cpp, glow_log.cpp). Compose brings
    // the output image to the transfer destination and copies or clears the
    // frame's picture into it; ApplyGamma runs the display gamma over the
    // whole output when a table is chosen.
    CompositionPlan Compose(VkCommandBuffer cmd, int show_resolve);
    void ApplyGamma(VkCommandBuffer cmd);
    void TransitionOutput(VkCommandBuffer cmd, VkImageLayout wanted);
    // Adds this frame to the glow totals and logs them at most once a second.
    void EndGlowFrame(bool logic, int64_t now_ns);

    // Frame dumps (frame_dump.cpp). The frame end's capture, once the output
    // image is a transfer source: records the shown picture (and the frame's
    // resolves when asked) and the copies of them into one dump buffer.
    void CaptureFrame(VkCommandBuffer cmd, const std::string& name, bool capture_resolves, Extent region);
    // Appends one image at the current buffer offset and moves the offset on
    // by its size, raised to a multiple of 16.
    void RecordDump(const std::string& name, VkFormat format, Extent extent);

    // Movies (movie.cpp): frees the replaced slots that no frame in flight
    // can use any more (two frame starts after they were replaced).
    void ReleaseRetiredMovieSlots();

    // Draws (draw.cpp): records one draw into the frame's command buffer, or
    // drops it counting why. The register file holds the device's registers.
    void Draw(VkCommandBuffer cmd, uint8_t* base, uint32_t device, const DrawCall& call);
    // Pipelines (pipelines.cpp): made on first need, null when that failed.
    VkPipeline GetPipeline(const PipelineKey& key);
    // Makes a pipeline of the key's vertex stage and fixed-function state
    // drawing into the given output (the draws' own, from the key, or the
    // draw-ID image's), through the pipeline cache; null when that failed,
    // with its error line.
    VkPipeline CreatePipeline(const PipelineKey& key, const PipelineOutput& output);
    VkPipelineLayout GetPipelineLayout(VkDescriptorSetLayout vertex, VkDescriptorSetLayout pixel);
    VkShaderModule GetModule(const TranslatedShader* shader);  // null for no shader
    // Begins dynamic rendering on the targets (either may be null), unless it
    // is open on them already (dynamic_rendering.cpp).
    void BeginRendering(VkCommandBuffer cmd, Target* color, Target* depth);
    // A stage's texture set layout (textures, then samplers) and one set of
    // it for this draw (draw_textures.cpp); null on failure.
    VkDescriptorSetLayout GetTextureLayout(const TranslatedShader* shader, VkShaderStageFlags stage);
    VkDescriptorSet GetTextureSet(uint8_t* base, const TranslatedShader* shader, VkDescriptorSetLayout layout,
                                  uint32_t stage);
    // One set of the layout from the ring's pools, adding a pool when all
    // are full; null when even a new pool gives none.
    VkDescriptorSet AllocateTextureSet(VkDescriptorSetLayout layout);
    // The frame start's part: no set of the frame's last use holds.
    void ResetTextureSets();
    // The texture-binding statistics: one binding's key against its fetch
    // slot's last (`extra`: the view type and three zeros, or the sampler's
    // four filter overrides), and one draw's stages against the last draw's.
    void CountBinding(bool view, uint32_t fetch, const uint32_t* words, const uint32_t* extra);
    void CountDrawBindings(const TranslatedShader* vertex, const TranslatedShader* pixel);
};

// One full barrier moving an image between layouts: all-commands stages,
// memory read and write on both sides, all levels and layers.
void TransitionImage(VkCommandBuffer cmd, VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                     VkImageLayout to);

}  // namespace native
