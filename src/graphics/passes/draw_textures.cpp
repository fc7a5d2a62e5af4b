// The texture sets of a draw's two stages (sets 2 and 3): the layouts the
// translations' bindings need (textures first, then samplers), cached by
// translation and by binding signature, and one set a stage a draw from the
// ring's texture pools.
//
// The texture cache is not here yet: every texture binding gets the
// placeholder of its view type and every sampler the default sampler, and the
// draw counts its texture bindings as not yet sampled. Views and samplers of
// the fetch constants, the frame's set cache and the reuse of unchanged sets
// come with the texture cache, here.
#include <string>
#include <vector>

#include "base/log.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/shader_cache/shader_cache.h"

namespace native {
namespace {

constexpr uint32_t kPlaceholder2dArray = 0, kPlaceholder3d = 1, kPlaceholderCube = 2;

std::string Signature(const TranslatedShader* shader, VkShaderStageFlags stage) {
    std::string signature(1, static_cast<char>(stage));
    if (shader == nullptr) return signature;
    for (const ShaderTexture& texture : shader->textures) signature += static_cast<char>('0' + texture.view_type);
    signature += ':';
    signature += std::to_string(shader->samplers.size());
    return signature;
}

uint32_t PlaceholderFor(uint32_t view_type) {
    if (view_type == VK_IMAGE_VIEW_TYPE_3D) return kPlaceholder3d;
    if (view_type == VK_IMAGE_VIEW_TYPE_CUBE) return kPlaceholderCube;
    return kPlaceholder2dArray;
}

}  // namespace

VkDescriptorSetLayout Passes::State::GetTextureLayout(const TranslatedShader* shader, VkShaderStageFlags stage) {
    if (shader != nullptr) {
        if (auto found = texture_layouts.find(shader); found != texture_layouts.end() && found->second) {
            return found->second;
        }
    }
    const std::string signature = Signature(shader, stage);
    if (auto found = texture_layouts_by_signature.find(signature);
        found != texture_layouts_by_signature.end() && found->second) {
        if (shader != nullptr) texture_layouts[shader] = found->second;
        return found->second;
    }
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    if (shader != nullptr) {
        for (size_t i = 0; i < shader->textures.size(); ++i) {
            bindings.push_back({static_cast<uint32_t>(bindings.size()), VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1, stage,
                                nullptr});
        }
        for (size_t i = 0; i < shader->samplers.size(); ++i) {
            bindings.push_back({static_cast<uint32_t>(bindings.size()), VK_DESCRIPTOR_TYPE_SAMPLER, 1, stage, nullptr});
        }
    }
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = static_cast<uint32_t>(bindings.size());
    info.pBindings = bindings.data();
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    if (vk::vkCreateDescriptorSetLayout(context.device, &info, nullptr, &layout) != VK_SUCCESS) layout = VK_NULL_HANDLE;
    texture_layouts_by_signature[signature] = layout;
    if (shader != nullptr) texture_layouts[shader] = layout;
    return layout;
}

VkDescriptorSet Passes::State::GetTextureSet(uint8_t*, const TranslatedShader* shader, VkDescriptorSetLayout layout,
                                             uint32_t) {
    if (frame >= rings.size()) return VK_NULL_HANDLE;
    // Until the texture cache, a set's contents follow from its layout alone,
    // so the frame keeps one set per layout. The pools are reset at each
    // frame start, and the sets with them.
    if (frame_texture_sets_stamp != frames_begun) {
        frame_texture_sets.clear();
        frame_texture_sets_stamp = frames_begun;
    }
    if (auto found = frame_texture_sets.find(layout); found != frame_texture_sets.end()) return found->second;
    Ring& ring = rings[frame];
    auto allocate = [&](VkDescriptorSet& set) {
        VkDescriptorSetAllocateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        info.descriptorPool = ring.texture_pools[ring.last_texture_pool];
        info.descriptorSetCount = 1;
        info.pSetLayouts = &layout;
        if (vk::vkAllocateDescriptorSets(context.device, &info, &set) == VK_SUCCESS) return true;
        set = VK_NULL_HANDLE;
        return false;
    };
    VkDescriptorSet set = VK_NULL_HANDLE;
    bool allocated = ring.last_texture_pool < ring.texture_pools.size() && allocate(set);
    // The pools after the one in use were reset with it at the frame start.
    while (!allocated && ring.last_texture_pool + 1 < ring.texture_pools.size()) {
        ++ring.last_texture_pool;
        allocated = allocate(set);
    }
    if (!allocated) {
        if (!CreateTexturePool(ring)) return VK_NULL_HANDLE;
        ring.last_texture_pool = static_cast<uint32_t>(ring.texture_pools.size() - 1);
        base::Log(base::LogLevel::kInfo, "native renderer: frame {} texture sets: pool {} added ({} sets each)", frame,
                  ring.texture_pools.size(), 8192);
        if (!allocate(set)) return VK_NULL_HANDLE;
    }
    frame_texture_sets[layout] = set;
    if (shader == nullptr) return set;

    const size_t textures = shader->textures.size();
    const size_t count = textures + shader->samplers.size();
    std::vector<VkDescriptorImageInfo> infos(count);
    std::vector<VkWriteDescriptorSet> writes(count);
    for (size_t i = 0; i < count; ++i) {
        VkWriteDescriptorSet& write = writes[i];
        write = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = set;
        write.dstBinding = static_cast<uint32_t>(i);
        write.descriptorCount = 1;
        write.pImageInfo = &infos[i];
        if (i < textures) {
            write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
            infos[i] = {VK_NULL_HANDLE, placeholders[PlaceholderFor(shader->textures[i].view_type)].view,
                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        } else {
            write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
            infos[i] = {default_sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
        }
    }
    if (count != 0) vk::vkUpdateDescriptorSets(context.device, static_cast<uint32_t>(count), writes.data(), 0, nullptr);
    return set;
}

}  // namespace native
