// The passes: the part of the renderer that turns the replayed draws, clears,
// resolves and tiling into Vulkan work and composes each frame. One object,
// made by the renderer's start and never destroyed; everything it keeps lives
// in its one State record (graphics/passes/state.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/renderer/device_context.h"
#include "graphics/renderer/vulkan.h"

namespace native {

struct PassStats;

class Passes {
public:
    struct State;

    // Allocates the State, value-initialised, with its register file cleared.
    Passes();
    Passes(const Passes&) = delete;
    Passes& operator=(const Passes&) = delete;

    // The one-time set-up, once on the render thread after the device exists;
    // false after its error line.
    bool Init(const DeviceContext& context, uint8_t* guest_base, uint32_t frames, float scale);

    // The frame cycle.
    void BeginFrame(uint32_t frame);
    VkExtent2D EndFrame(VkCommandBuffer cmd, int show_resolve, bool capture, const std::string& name,
                        bool capture_resolves);
    // Just before the frame's submission: the host writes the frame start
    // left for it (the read mirror's copies, after the frame in flight),
    // then the texture cache's upload commands of this frame, ended, or null.
    VkCommandBuffer EndUploads();
    VkImage shown() const;
    uint64_t frame_resolve_count() const;
    // The pass counters since the last call; the counts start again at 0.
    PassStats TakeStats();

    // The commands the renderer's hook hands on.
    void AfterDraw(VkCommandBuffer cmd, uint8_t* base, uint32_t command, uint32_t records, uint32_t count);
    void AfterClear(VkCommandBuffer cmd, uint8_t* base, uint32_t records, uint32_t count);
    void BeginTiling(VkCommandBuffer cmd, uint8_t* base, uint32_t record);
    void EndTiling();
    void AfterResolve(VkCommandBuffer cmd, uint8_t* base, uint32_t records, uint32_t count);
    void TiledResolve(VkCommandBuffer cmd, uint8_t* base, uint32_t device, uint32_t flags, uint32_t source,
                      uint32_t texture, uint32_t point, uint32_t colour, float depth, uint32_t index,
                      uint32_t tiles);
    void InlineDraw(VkCommandBuffer cmd, uint8_t* base, uint32_t primitive, uint32_t vertices, uint32_t stride,
                    uint32_t data);
    void FrontBufferResolve(VkCommandBuffer cmd, uint8_t* base, uint32_t device, uint32_t texture);

    // One decoded movie picture, 8-bit planar YCbCr 4:2:0 in host memory,
    // rows tightly packed: Y of width x height bytes, Cb and Cr of
    // (width / 2) x (height / 2) bytes each.
    struct MoviePlanes {
        uint32_t width = 0;
        uint32_t height = 0;
        const uint8_t* y = nullptr;
        const uint8_t* cb = nullptr;
        const uint8_t* cr = nullptr;
    };
    // Uploads the planes and draws them, converted to RGB, into the host
    // target of the device's render target 0 (graphics/passes/movie.cpp).
    void DrawMovie(VkCommandBuffer cmd, uint8_t* base, uint32_t device, const MoviePlanes& planes);

    // Writes the images and draws a captured frame recorded into `folder`,
    // once that frame's commands have completed, then lets them go unless
    // asked to keep them for another folder (graphics/passes/frame_dump.cpp).
    void WriteDump(const std::string& folder, bool release = true);
    // The pixel shader hashes of the last ended frame's main-view draws, each
    // once, in first-use order.
    const std::vector<uint64_t>& main_view_pixel_shaders() const;
    // The dumps' and the pixel-shader cycle's settings: the draws left out (0
    // none, 1 those without a pixel shader, else the pixel shader of that
    // hash) and the class of textures hidden, with its argument.
    void set_skip_pixel_shader(uint64_t value);
    void set_debug_hide(uint32_t hide, uint32_t argument);

    // The fence of the frame in flight on the other slot, handed over by the
    // renderer before each frame start: writes into what that frame reads
    // wait for it alone.
    void set_in_flight_fence(VkFence fence);

    // The per-frame settings, handed over by the renderer at each frame's
    // start (graphics/passes/settings.cpp); each stores one switch of the
    // State, whose Part gives its effect.
    void set_mirror_by_tick(bool on);
    void set_mirror_to_both(bool on);
    void set_skip_motion_blur(bool on);
    void set_record_draws(bool on);
    void set_check_mirror_frames(bool on);
    void set_copy_all(bool on);
    void set_skip_repeated_state(bool on);
    void set_reuse_constants(bool on);
    void set_log_constant_changes(bool on);
    void set_log_register_reads(bool on);
    void set_log_index_ranges(bool on);
    void set_cache_index_ranges(bool on);
    void set_no_index_clamp(bool on);
    void set_log_texture_bindings(bool on);
    void set_reuse_texture_sets(bool on);
    void set_log_shader_lookups(bool on);
    void set_cache_shader_lookups(bool on);
    void set_log_glow(bool on);
    void set_verify_mirror(bool on);
    void set_check_late_writes(bool on);
    void set_check_clobbers(bool on);
    void set_watch_draws(bool on, uint64_t pixel_shader_hash);
    void set_hide_cubes(bool on);
    void set_base_level_only(bool on);
    void set_verify_textures(bool on);

    // The diagnostics' reports for the renderer's periodic statistics
    // (mirror_checks.cpp, draw_watch.cpp): each returns its text and starts
    // what it reports again. The by-tick text is empty with the mode off.
    std::string TakeIndexRanges();
    std::string TakeMirrorByTick();
    std::string TakeMirrorChanges();
    std::string TakeLateWrites();
    std::string TakeClobbers();
    // The changed main-view draws' lines since the last call, with the
    // changed and watched draw counts.
    std::vector<std::string> TakeWatchLines(uint64_t& changed, uint64_t& watched);
    // The shader reports (shader_reports.cpp): the lookup statistics' text,
    // the parameter-generation and interpolator text, and the vertex
    // declaration mismatch lines collected since the last call.
    std::string TakeShaderLookups();
    std::string TakeInterfaces();
    std::vector<std::string> TakeDeclarationLines();
    // The texture-binding statistics' text since the last call
    // (texture_binding_stats.cpp); takes the texture cache's generation
    // events.
    std::string TakeTextureBindings();

    State& state() { return *state_; }
    const State& state() const { return *state_; }

private:
    State* state_;  // never freed: the passes live as long as the process
};

}  // namespace native
