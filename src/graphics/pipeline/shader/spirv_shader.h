// The shader object of the SPIR-V back end: its translations are
// SpirvTranslation objects, and the first valid translation publishes the
// shader's texture and sampler binding words into it once.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "graphics/pipeline/shader/shader.h"

namespace kivo::graphics {

class SpirvShader : public Shader {
public:
    class SpirvTranslation : public Translation {
    public:
        using Translation::Translation;
        ~SpirvTranslation() override = default;
    };

    SpirvShader(uint32_t type, uint64_t microcode_hash, const uint32_t* words, size_t word_count, int byte_order)
        : Shader(type, microcode_hash, words, word_count, byte_order) {}
    ~SpirvShader() override = default;

    Translation* NewTranslation(uint64_t modification) override;

    // Answers true for the one caller that may fill the binding lists; every
    // later caller gets false.
    bool EnterBindingsSetup() { return !bindings_setup_entered_.exchange(true, std::memory_order_acq_rel); }

    // The first caller's texture and sampler binding words become the
    // shader's layout (bits 0-4 of a texture word are its fetch constant);
    // every later call changes nothing.
    void PublishBindingLayout(const std::vector<uint32_t>& textures, const std::vector<uint32_t>& samplers);

    const std::vector<uint32_t>& texture_binding_layout() const { return texture_binding_layout_; }
    const std::vector<uint32_t>& sampler_binding_layout() const { return sampler_binding_layout_; }
    uint32_t used_texture_bits() const { return used_texture_bits_; }

private:
    std::atomic<bool> bindings_setup_entered_{false};
    std::vector<uint32_t> texture_binding_layout_;
    std::vector<uint32_t> sampler_binding_layout_;
    uint32_t used_texture_bits_ = 0;
};

}  // namespace kivo::graphics
