/*
 * Creates translation objects for a shader and fills its binding layout behind a one-way flag,
 * which nothing here resets.
 */
#include "graphics/pipeline/shader/spirv_shader.h"

namespace kivo::graphics {

Shader::Translation* SpirvShader::NewTranslation(uint64_t modification) {
    return new SpirvTranslation(*this, modification);
}

void SpirvShader::PublishBindingLayout(const std::vector<uint32_t>& textures, const std::vector<uint32_t>& samplers) {
    if (!EnterBindingsSetup()) return;
    texture_binding_layout_.clear();
    texture_binding_layout_.reserve(textures.size());
    for (uint32_t word : textures) {
        texture_binding_layout_.push_back(word);
        // Words sharing their low five bits share one bit: 0x03 and 0x23 both set bit 3.
        used_texture_bits_ |= 1u << (word & 31);
    }
    sampler_binding_layout_.assign(samplers.begin(), samplers.end());
}

}  // namespace kivo::graphics
