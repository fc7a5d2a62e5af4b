// The images and samplers of a translation's texture fetches: one variable
// per distinct image view and per distinct sampler, numbered in order of first
// use in the stage's descriptor set (set 2 vertex, set 3 pixel), and the words
// that tell the renderer what to bind at each number.
#include <string>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

uint32_t SpirvShaderTranslator::FindOrAddTextureBinding(uint32_t fetch_constant, uint32_t dimension, bool is_signed) {
    // 1D textures are bound as 2D ones.
    if (dimension == 0) dimension = 1;
    for (size_t i = 0; i < texture_bindings_.size(); ++i) {
        const TextureBinding& binding = texture_bindings_[i];
        if (binding.fetch_constant == fetch_constant && binding.dimension == dimension &&
            binding.is_signed == is_signed) {
            return uint32_t(i);
        }
    }
    SpirvBuilder& b = *builder_;
    const uint32_t position = uint32_t(texture_bindings_.size());
    // 2D textures are 2D arrays, so that stacked textures address their layers.
    spv::Id image_type = 0;
    const char* dimension_name = "2d";
    switch (dimension) {
        case 3:
            image_type = b.makeImageType(type_float_, spv::DimCube, false, false, false, 1, spv::ImageFormatUnknown);
            dimension_name = "cube";
            break;
        case 2:
            image_type = b.makeImageType(type_float_, spv::Dim3D, false, false, false, 1, spv::ImageFormatUnknown);
            dimension_name = "3d";
            break;
        default:
            image_type = b.makeImageType(type_float_, spv::Dim2D, false, true, false, 1, spv::ImageFormatUnknown);
            break;
    }
    const std::string name =
        "xe_texture" + std::to_string(fetch_constant) + "_" + dimension_name + "_" + (is_signed ? "s" : "u");
    const spv::Id variable = NewVariable(spv::StorageClassUniformConstant, image_type, name.c_str());
    b.addDecoration(variable, spv::DecorationDescriptorSet, is_vertex_shader() ? 2 : 3);
    b.addDecoration(variable, spv::DecorationBinding, int(position));
    if (features_.spirv_version_ >= 0x10400) main_interface_.push_back(variable);
    texture_bindings_.push_back({fetch_constant, dimension, is_signed, variable});
    return position;
}

uint32_t SpirvShaderTranslator::FindOrAddSamplerBinding(uint32_t fetch_constant, uint32_t mag_filter,
                                                        uint32_t min_filter, uint32_t mip_filter,
                                                        uint32_t aniso_filter) {
    // Anisotropy above 16 is 16.
    if (aniso_filter == 6) aniso_filter = 5;
    for (size_t i = 0; i < sampler_bindings_.size(); ++i) {
        const SamplerBinding& binding = sampler_bindings_[i];
        if (binding.fetch_constant == fetch_constant && binding.mag_filter == mag_filter &&
            binding.min_filter == min_filter && binding.mip_filter == mip_filter &&
            binding.aniso_filter == aniso_filter) {
            return uint32_t(i);
        }
    }
    SpirvBuilder& b = *builder_;
    static constexpr char kFilterLetters[] = "plbf";  // point, linear, base map, from the fetch constant
    std::string name = "xe_sampler" + std::to_string(fetch_constant) + "_";
    name += kFilterLetters[mag_filter & 3];
    name += kFilterLetters[min_filter & 3];
    name += kFilterLetters[mip_filter & 3];
    if (aniso_filter != 7) {
        name += aniso_filter == 0 ? std::string("_a0") : "_a" + std::to_string(1u << (aniso_filter - 1));
    }
    const spv::Id variable = NewVariable(spv::StorageClassUniformConstant, b.makeSamplerType(), name.c_str());
    // The binding number follows the images; it is given when the module is complete.
    b.addDecoration(variable, spv::DecorationDescriptorSet, is_vertex_shader() ? 2 : 3);
    if (features_.spirv_version_ >= 0x10400) main_interface_.push_back(variable);
    sampler_bindings_.push_back({fetch_constant, mag_filter, min_filter, mip_filter, aniso_filter, variable});
    return uint32_t(sampler_bindings_.size() - 1);
}

uint32_t SpirvShaderTranslator::PackTextureBinding(const TextureBinding& binding) {
    return (binding.fetch_constant & 31) | ((binding.dimension & 3) << 5) | (uint32_t(binding.is_signed) << 7);
}

uint32_t SpirvShaderTranslator::PackSamplerBinding(const SamplerBinding& binding) {
    return (binding.fetch_constant & 31) | ((binding.mag_filter & 3) << 5) | ((binding.min_filter & 3) << 7) |
           ((binding.mip_filter & 3) << 9) | ((binding.aniso_filter & 7) << 11);
}

}  // namespace kivo::graphics
