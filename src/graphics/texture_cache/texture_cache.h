// The texture cache: the images that stand for the guest's textures, their
// uploads through a staging buffer per frame in flight, and the samplers the
// draws bind. One object, held by the passes, used on the render thread only.
//
// What is here: the set-up of the staging slots, each frame's upload
// commands, the samplers and the guest-texture decoding that frame dumps use.
// The lookup of views, the written marks and retirement build on the State's
// CreateTexture, Upload and Hash.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/renderer/device_context.h"
#include "graphics/renderer/vulkan.h"
#include "graphics/texture_cache/texture_fetch.h"

namespace native {

// A binding's filter choices, from the shader's fetch instruction.
struct SamplerOverrides {
    uint32_t slot = 0;        // the fetch constant's slot
    uint32_t mag_filter = 3;  // 0 point, 1 linear, 3 the fetch constant's
    uint32_t min_filter = 3;
    uint32_t mip_filter = 3;    // also 2: the base level only
    uint32_t aniso_filter = 7;  // 0-6 as the fetch constant, 7 the fetch constant's
};
inline constexpr uint32_t kFilterFromFetch = 3;
inline constexpr uint32_t kAnisoFromFetch = 7;

// What the debugging switch hides from the draws (they get a placeholder).
enum class Hide : uint32_t {
    kNothing = 0,
    kTextures = 1,    // every ordinary texture
    kFormat = 2,      // ordinary textures of the format given
    kResolved = 3,    // every resolve destination
    kResolvedAt = 4,  // the resolve destination at the base address given
};

// The frames that moved the generation, by cause (taken and zeroed).
struct GenerationEvents {
    uint64_t written_frames = 0;  // frame starts whose written marks changed textures
    uint64_t resolve_pages = 0;   // changes of the resolve page index
    uint64_t made = 0;            // textures and resolve destinations made
};

struct TextureCacheStats;

// Ends every race: the cache lets go of its ordinary textures at the render
// thread's next frame start. Any thread.
void TextureCache_RaceLeft();
// The race ends told so far. Any thread.
uint64_t TextureCache_RaceEnds();

class TextureCache {
public:
    struct State;

    // What a resolve writes into: a host image standing for a guest texture.
    struct ResolveDestination {
        VkImage image = VK_NULL_HANDLE;
        VkImageView view = VK_NULL_HANDLE;  // one level, one layer, identity components
        uint32_t format = 0;                // a VkFormat
        uint32_t width = 0, height = 0;     // the guest size
        uint32_t host_width = 0, host_height = 0;
        float scale = 1.0f;
        bool fresh = false;  // not handed out before: its contents are undefined
    };

    TextureCache();
    ~TextureCache();  // host memory only; the Vulkan objects live for the run
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    TextureCache(TextureCache&&) noexcept;
    TextureCache& operator=(TextureCache&&) noexcept;

    // Copies the context, reads the memory properties and makes one staging
    // slot per frame in flight; false when a Vulkan object could not be made.
    bool Init(const DeviceContext& context, uint32_t frames_in_flight);
    // The frame start, before the frame's first lookup, once the frame that
    // last used `frame`'s slot is done: uploads restart, textures retired
    // two frames ago are destroyed, a race end lets go of every ordinary
    // texture and the memcpy writes since the last frame mark textures.
    void BeginFrame(uint32_t frame);
    // The upload part of the frame start: the slot of `frame` becomes the
    // current one, its staging empty and its command pool reset.
    void BeginUploads(uint32_t frame);
    // The frame's upload commands, ended, or null when nothing was uploaded.
    VkCommandBuffer EndUploads();

    // The view of the texture a fetch constant describes, as a shader of
    // `declared` view type samples it; null when there is none to give (the
    // draw binds a placeholder). Repeated bindings are answered from the
    // slot's last answer and the binding table.
    VkImageView GetView(const uint8_t* base, const TextureFetch& fetch, VkImageViewType declared, uint32_t slot);
    // The same without the remembered answers; `cacheable` says whether the
    // answer may be remembered.
    VkImageView LookUpView(const uint8_t* base, const TextureFetch& fetch, VkImageViewType declared, bool& cacheable);
    // The sampler of a binding, answered as GetView's views are.
    VkSampler GetSampler(const TextureFetch& fetch, const SamplerOverrides& overrides);
    // Finds or makes the sampler of a binding; null when it cannot be made
    // (the next lookup tries again).
    VkSampler LookUpSampler(const TextureFetch& fetch, const SamplerOverrides& overrides);
    // The image a resolve into the guest texture `fetch` describes writes,
    // at `scale`; false when its format has none or it cannot be made.
    bool GetResolveDestination(const TextureFetch& fetch, float scale, ResolveDestination& out);
    // Whether a held ordinary texture's memory overlaps [start, end).
    bool Holds(uint32_t start, uint32_t end) const;

    // The statistics since the last take, then reset (the totals of textures
    // and samplers made are kept).
    TextureCacheStats TakeStats();
    GenerationEvents TakeGenerationEvents();
    uint64_t mismatched_total() const;

    // The renderer's settings. A change of what lookups would answer moves
    // the generation its answers are remembered under.
    void set_base_level_only(bool on);
    void set_hide(Hide mode, uint32_t value);
    void set_verify_textures(bool on) { verify_textures = on; }
    // Two bits per output component (x in bits 0-1 up to w): which come out
    // of the swizzle signed.
    static uint8_t SwizzledSigns(const TextureFetch& fetch);

    // The base level's first layer of a texture of 1x1 blocks and no
    // conversion, as linear rows of texels; false for any other texture.
    static bool DecodeGuest(const uint8_t* base, const TextureFetch& fetch, std::vector<uint8_t>& bytes,
                            uint32_t& vk_format, uint32_t& width, uint32_t& height);

    State& state() { return *state_; }
    const State& state() const { return *state_; }

    // Copied from native_renderer_cache_texture_bindings and
    // native_renderer_log_texture_writes at every frame start.
    bool cache_bindings = true;
    bool log_writes = false;
    // Remembered sampler answers hold while this is unchanged.
    uint64_t sampler_generation = 0;
    // Lookups neither answered nor remembered through the binding tables.
    uint64_t uncached_lookups = 0;
    Hide hide = Hide::kNothing;
    uint32_t hide_value = 0;
    // The samplers read this (copied from the renderer's setting each frame).
    bool base_level_only = false;
    // Every lookup checks the texture's memory by its hash.
    bool verify_textures = false;
    // Remembered view answers hold while this is unchanged; it only grows.
    uint64_t generation = 0;
    // The race ends acted on.
    uint64_t race_ends_seen = 0;
    GenerationEvents generation_events{};

private:
    std::unique_ptr<State> state_;
};

}  // namespace native
