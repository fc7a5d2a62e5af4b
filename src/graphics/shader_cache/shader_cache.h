// The shader cache: the title's vertex and pixel shader microcode turned into
// SPIR-V, once per microcode and draw-dependent variant, with what a draw
// needs to feed it (bindings, constants read, targets written), and the
// interface between a vertex and a pixel shader. Results are kept until the
// cache is destroyed and are written to the disk cache "shaders.bin" so that
// a later run reads them instead of translating. Render thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/renderer/vulkan.h"

namespace native {

enum class ShaderStage : uint32_t { kVertex = 0, kPixel = 1 };

// "vertex" or "pixel", as the log lines print a stage.
const char* StageName(ShaderStage stage);

// The device's shader capabilities the translations are made for.
struct ShaderFeatures {
    uint32_t max_storage_buffer_range = 0;
    bool clip_distance = false;
    bool cull_distance = false;
    bool demote_to_helper_invocation = false;
    bool operator==(const ShaderFeatures&) const = default;
};

struct ShaderTexture {
    uint32_t fetch_constant = 0;  // 0-31
    uint32_t view_type = 0;       // the VkImageViewType the shader declares
    bool binding_flag = false;    // kept and stored, not read by the renderer
    bool operator==(const ShaderTexture&) const = default;
};

// Filters: 3 (7 for aniso_filter) leaves the fetch constant's own setting.
struct ShaderSampler {
    uint32_t fetch_constant = 0;
    uint32_t mag_filter = 0;
    uint32_t min_filter = 0;
    uint32_t mip_filter = 0;
    uint32_t aniso_filter = 0;
    bool operator==(const ShaderSampler&) const = default;
};

// One finished translation; the draw path keeps plain pointers to it for as
// long as the cache lives.
struct TranslatedShader {
    ShaderStage stage = ShaderStage::kVertex;
    uint64_t hash = 0;
    std::vector<uint32_t> spirv;  // empty: the translation failed
    std::array<uint64_t, 4> float_constants{};         // bit i: float constant i is read
    std::array<uint32_t, 3> vertex_fetch_constants{};  // bit i: vertex fetch constant i is read
    std::vector<ShaderTexture> textures;
    std::vector<ShaderSampler> samplers;
    std::vector<std::pair<uint32_t, uint32_t>> vertex_bindings;  // (fetch constant, stride in words)
    uint32_t color_targets_written = 0;                          // bits 0-3
    VkShaderModule module = VK_NULL_HANDLE;  // made by the draw path on first use, never by the cache
};

// The translator's packed binding words (texture: fetch constant bits 0-4,
// dimension bits 5-6, flag bit 7; sampler: fetch constant bits 0-4, mag, min
// and mip filters two bits each from bit 5, aniso filter bits 11-13).
ShaderTexture UnpackTextureBinding(uint32_t packed);
ShaderSampler UnpackSamplerBinding(uint32_t packed);

// base::Hash64 of the microcode's bytes.
uint64_t MicrocodeHash(const void* microcode, size_t size);

class ShaderCache {
public:
    // What a pixel shader reads from the vertex shader.
    struct Interface {
        uint32_t interpolator_mask = 0;             // bits 0-15
        uint32_t param_gen_interpolator = 0xFFFFFFFF;  // none
        bool point_list = false;      // set by the draw path
        bool rectangle_list = false;  // set by the draw path; the vertex stage's
        bool operator==(const Interface&) const = default;
    };
    struct State;

    explicit ShaderCache(const ShaderFeatures& features);
    ~ShaderCache();
    ShaderCache(const ShaderCache&) = delete;
    ShaderCache& operator=(const ShaderCache&) = delete;

    // Reads "shaders.bin" at the path, keeps it open for appending (or makes
    // it anew) and logs a summary.
    void OpenDiskCache(const std::filesystem::path& path);

    // Microcode: host pointers to the big-endian words in guest memory, sizes
    // in bytes, hashes from MicrocodeHash. A null pixel microcode gives the
    // default interface.
    Interface GetInterface(const uint8_t* vs_microcode, size_t vs_size, uint64_t vs_hash, const uint8_t* ps_microcode,
                           size_t ps_size, uint64_t ps_hash, uint32_t program_control, uint32_t context_misc);

    // The translation, or null when the shader cannot be translated (a failed
    // key is not retried). The pointer stays valid while the cache lives.
    const TranslatedShader* Get(ShaderStage stage, const uint8_t* microcode, size_t size, uint64_t hash,
                                uint32_t register_count, const Interface& interface);

    // Never reset; the periodic report prints them in this order.
    uint32_t translations_made() const { return translations_made_; }
    uint32_t translation_failures() const { return translation_failures_; }
    uint32_t disk_reuses() const { return disk_reuses_; }

    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
    uint32_t translations_made_ = 0;
    uint32_t translation_failures_ = 0;
    uint32_t disk_reuses_ = 0;
};

}  // namespace native
