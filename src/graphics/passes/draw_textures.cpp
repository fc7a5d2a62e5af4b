// The texture sets of a draw's two stages (sets 2 and 3): the layouts the
// translations' bindings need (textures first, then samplers), cached by
// translation and by binding signature, and one set a stage a draw holding
// the texture cache's views and samplers for the fetch constants as they
// stand. A stage whose shader and fetch constants are unchanged since its
// last draw gets the same set again; within a frame, draws whose bindings
// come out the same share one set; the sets come from the ring's texture
// pools, which grow by a pool when they are full.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/hash64.h"
#include "base/log.h"
#include "graphics/passes/draw_constants.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/shader_cache/shader_cache.h"

namespace native {
namespace {

// The placeholders: white first, then zero (kZeroPlaceholders further on).
constexpr uint32_t kPlaceholder2dArray = 0, kPlaceholder3d = 1, kPlaceholderCube = 2;
// The distance from a white placeholder to the zero one of the same shape: the zero cube is at 2 +
// 3 = 5.
constexpr uint32_t kZeroPlaceholders = 3;

// The key under which shaders share a layout: the stage byte, a digit per texture's view type, a
// colon and the sampler count. A 2D array (5), a cube (3) and two samplers give "53:2" after the
// stage byte. The colon keeps the last view type apart from the count. No shader gives the stage
// byte alone, while a shader without bindings gives ":0" after it.
std::string Signature(const TranslatedShader* shader, VkShaderStageFlags stage) {
    std::string signature(1, static_cast<char>(stage));
    if (shader == nullptr) return signature;
    for (const ShaderTexture& texture : shader->textures) signature += static_cast<char>('0' + texture.view_type);
    signature += ':';
    signature += std::to_string(shader->samplers.size());
    return signature;
}

// Gives the white index; the caller adds kZeroPlaceholders for the zero one. View types other than
// 3D and cube take the 2D array.
uint32_t PlaceholderFor(uint32_t view_type) {
    if (view_type == VK_IMAGE_VIEW_TYPE_3D) return kPlaceholder3d;
    if (view_type == VK_IMAGE_VIEW_TYPE_CUBE) return kPlaceholderCube;
    return kPlaceholder2dArray;
}

// Each slot is six consecutive registers. The mask keeps the slot within 0 to 31, so n = 33 reads
// slot 1, registers 6 to 11 of the area.
TextureFetch FetchWords(const kivo::graphics::RegisterFile& registers, uint32_t n) {
    TextureFetch words;
    for (uint32_t i = 0; i < 6; ++i) words[i] = registers[kFetchRegisters + 6 * (n & 31) + i];
    return words;
}

// The fetch constant slots a shader's bindings read.
uint32_t SlotMask(const TranslatedShader& shader) {
    uint32_t mask = 0;
    for (const ShaderTexture& texture : shader.textures) mask |= 1u << (texture.fetch_constant & 31);
    for (const ShaderSampler& sampler : shader.samplers) mask |= 1u << (sampler.fetch_constant & 31);
    return mask;
}

// Walks the set bits from the lowest up, as `mask &= mask - 1` clears the lowest one: a mask of
// 0b1010 compares slots 1 and 3. Writes to slots the shader does not read therefore do not prevent
// reuse, and an empty mask is always the same.
bool SameFetchConstants(const Passes::State::TextureSetReuse& reuse, const kivo::graphics::RegisterFile& registers) {
    for (uint32_t mask = reuse.mask; mask != 0; mask &= mask - 1) {
        const uint32_t n = static_cast<uint32_t>(__builtin_ctz(mask));
        for (uint32_t i = 0; i < 6; ++i) {
            if (reuse.fetch[6 * n + i] != registers[kFetchRegisters + 6 * n + i]) return false;
        }
    }
    return true;
}

}  // namespace

// Looks up by shader first, then by signature, so that shaders with equal signatures get the same
// layout handle. That also lets their draws share sets, since the handle is part of a set's
// content key. A failed creation is stored as null, which both lookups pass over, so the next call
// tries again.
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
            // The binding number is the list's length so far, which makes the samplers continue
            // after the textures: two textures and three samplers take 0 to 1 and 2 to 4.
            // GetTextureSet writes its descriptors by the same numbering.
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

// Both members hold sets allocated from the ring's pools, so they have to be emptied together when
// those pools are reset; otherwise a draw could be handed a set that no longer exists.
void Passes::State::ResetTextureSets() {
    frame_texture_sets.Clear();
    texture_set_reuse = {};
}

// Returns null when the frame has no ring or no set can be allocated. The layout has to be the one
// GetTextureLayout gives for this shader and stage, since the writes rely on its binding order.
VkDescriptorSet Passes::State::GetTextureSet(uint8_t* base, const TranslatedShader* shader,
                                             VkDescriptorSetLayout layout, uint32_t stage) {
    if (frame >= rings.size()) return VK_NULL_HANDLE;
    TextureSetReuse& reuse = texture_set_reuse[stage & 1];
    TextureCache& cache = texture_cache;

    // 1. The stage's last set, when nothing it was made of has changed.
    if (switches.reuse_texture_sets && reuse.set != VK_NULL_HANDLE && reuse.shader == shader &&
        reuse.layout == layout && reuse.view_generation == cache.generation &&
        reuse.sampler_generation == cache.sampler_generation && SameFetchConstants(reuse, registers)) {
        return reuse.set;
    }

    // Compared with the counter at the end, this tells whether any lookup of this call went
    // uncached.
    const uint64_t uncached_before = cache.uncached_lookups;
    const size_t textures = shader != nullptr ? shader->textures.size() : 0;
    const size_t count = textures + (shader != nullptr ? shader->samplers.size() : 0);
    // The index is the binding number. The vector gets its full size here and must not grow later,
    // because the descriptor writes point into it.
    std::vector<VkDescriptorImageInfo> infos(count, VkDescriptorImageInfo{});

    // 2. Samplers, after the textures in binding order.
    for (size_t i = textures; i < count; ++i) {
        const ShaderSampler& binding = shader->samplers[i - textures];
        const uint32_t n = binding.fetch_constant & 31;
        const SamplerOverrides overrides{n, binding.mag_filter, binding.min_filter, binding.mip_filter,
                                         binding.aniso_filter};
        const TextureFetch words = FetchWords(registers, n);
        if (switches.log_texture_bindings) {
            const uint32_t extra[4] = {binding.mag_filter, binding.min_filter, binding.mip_filter,
                                       binding.aniso_filter};
            CountBinding(false, n, words.data(), extra);
        }
        VkSampler sampler = cache.GetSampler(words, overrides);
        // A sampler descriptor must not be null, so a failed lookup falls back on the default.
        if (sampler == VK_NULL_HANDLE) sampler = default_sampler;
        infos[i] = {sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
    }

    // 3. Textures.
    for (size_t i = 0; i < textures; ++i) {
        const ShaderTexture& binding = shader->textures[i];
        const uint32_t n = binding.fetch_constant & 31;
        const uint32_t declared = binding.view_type;
        VkImageView view = VK_NULL_HANDLE;
        bool reused = false;
        // A slot bound twice with the same view type takes the view found earlier, placeholder
        // included, without a second lookup or log count. The same slot with another view type
        // needs its own view.
        for (size_t j = 0; j < i && !reused; ++j) {
            const ShaderTexture& earlier = shader->textures[j];
            if ((earlier.fetch_constant & 31) == n && earlier.view_type == declared) {
                view = infos[j].imageView;
                reused = true;
            }
        }
        if (!reused) {
            bool mismatched = false;
            const TextureFetch words = FetchWords(registers, n);
            if (switches.log_texture_bindings) {
                const uint32_t extra[4] = {declared, 0, 0, 0};
                CountBinding(true, n, words.data(), extra);
            }
            if (switches.hide_cubes && declared == VK_IMAGE_VIEW_TYPE_CUBE) {
                view = placeholders[kPlaceholderCube].view;
            } else {
                view = cache.GetView(base, words, static_cast<VkImageViewType>(declared), n);
                // The cache reports a mismatch only by a growing total, so the total is compared
                // with the one last read here, then stored for the next lookup.
                if (cache.mismatched_total() != texture_mismatches_read) {
                    texture_mismatches_read = cache.mismatched_total();
                    mismatched = true;
                    // At most 20 different descriptions are logged. The size test comes first, so
                    // nothing is formatted once the set is full, and the insert below drops
                    // repeats.
                    if (logged_texture_mismatches.size() < 20 && base::LevelEnabled(base::LogLevel::kInfo)) {
                        // Width and height are stored less one, in 13 bits each: a words[2] of
                        // 0x0059E4FF prints as 1280x720.
                        std::string description = fmt::format(
                            "{} shader {:016X} fetch constant {} declares view type {}; texture {:08X} format {} "
                            "dimension {} {}x{}",
                            stage == 0 ? "vertex" : "pixel", shader->hash, n, declared, words[1] & 0xFFFFF000u,
                            words[1] & 0x3F, (words[5] >> 9) & 3, (words[2] & 0x1FFF) + 1,
                            ((words[2] >> 13) & 0x1FFF) + 1);
                        if (logged_texture_mismatches.insert(description).second) {
                            base::Log(base::LogLevel::kInfo, "native renderer: dimension mismatch: {} (frame {})",
                                      description, frames_begun);
                        }
                    }
                }
            }
            if (view == VK_NULL_HANDLE) {
                // A missing view shows white, or zero when this lookup was a mismatch.
                view = placeholders[PlaceholderFor(declared) + (mismatched ? kZeroPlaceholders : 0)].view;
            }
        }
        infos[i] = {VK_NULL_HANDLE, view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    }

    // 4. The frame's set of these contents, or a new one.
    std::vector<uint64_t> content;
    // The layout and three words a descriptor: two textures and one sampler make 10 words.
    content.reserve(1 + 3 * count);
    content.push_back(reinterpret_cast<uint64_t>(layout));
    for (const VkDescriptorImageInfo& info : infos) {
        content.push_back(reinterpret_cast<uint64_t>(info.sampler));
        content.push_back(reinterpret_cast<uint64_t>(info.imageView));
        content.push_back(static_cast<uint64_t>(info.imageLayout));
    }
    const uint32_t length = static_cast<uint32_t>(content.size());
    const uint64_t hash = base::Hash64(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(content.data()), length * sizeof(uint64_t)));
    VkDescriptorSet set = frame_texture_sets.Find(hash, content.data(), length);
    if (switches.log_texture_bindings) {
        ++texture_binding_stats.sets;
        if (set != VK_NULL_HANDLE) ++texture_binding_stats.sets_found;
    }
    if (set == VK_NULL_HANDLE) {
        set = AllocateTextureSet(layout);
        // The reuse record is left as it was; it still describes the older set and what that set
        // was made from.
        if (set == VK_NULL_HANDLE) return VK_NULL_HANDLE;
        std::vector<VkWriteDescriptorSet> writes(count);
        for (size_t i = 0; i < count; ++i) {
            VkWriteDescriptorSet& write = writes[i];
            write = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
            write.dstSet = set;
            write.dstBinding = static_cast<uint32_t>(i);
            write.descriptorCount = 1;
            write.descriptorType = i < textures ? VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE : VK_DESCRIPTOR_TYPE_SAMPLER;
            write.pImageInfo = &infos[i];
        }
        // A stage without bindings still gets a set, which has nothing to write.
        if (count != 0) {
            vk::vkUpdateDescriptorSets(context.device, static_cast<uint32_t>(count), writes.data(), 0, nullptr);
        }
        frame_texture_sets.Add(hash, content.data(), length, set);
    }

    // 5. What the next draw of this stage compares with. A set whose views
    // were not remembered by the texture cache, or that shows hidden cubes,
    // is looked up again.
    if (reuse.shader != shader) reuse.mask = shader != nullptr ? SlotMask(*shader) : 0;
    // Assigned after the mask, which needs the previous shader to tell whether the slots have to
    // be gathered again.
    reuse.shader = shader;
    reuse.layout = layout;
    reuse.view_generation = cache.generation;
    reuse.sampler_generation = cache.sampler_generation;
    // Only the slots in the mask are copied. The others may hold old words, but SameFetchConstants
    // walks the same mask and does not read them.
    for (uint32_t mask = reuse.mask; mask != 0; mask &= mask - 1) {
        const uint32_t n = static_cast<uint32_t>(__builtin_ctz(mask));
        for (uint32_t i = 0; i < 6; ++i) reuse.fetch[6 * n + i] = registers[kFetchRegisters + 6 * n + i];
    }
    const bool uncached = cache.uncached_lookups != uncached_before;
    // This draw still gets its set; a null in the record only makes the next draw fail the test of
    // step 1.
    reuse.set = (switches.hide_cubes && shader != nullptr) || uncached ? VK_NULL_HANDLE : set;
    return set;
}

// Tries the pool in use, then the later ones, then a new one. With three pools and the first in
// use, a full ring tries 0, 1 and 2 before adding 3. The caller has checked that `frame` has a
// ring.
VkDescriptorSet Passes::State::AllocateTextureSet(VkDescriptorSetLayout layout) {
    Ring& ring = rings[frame];
    // Reads last_texture_pool at each call, so moving that index is enough to switch pools.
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
        // The index only moves forward here, so later draws do not try the full pools again.
        ++ring.last_texture_pool;
        allocated = allocate(set);
    }
    if (allocated) return set;
    if (!CreateTexturePool(ring)) return VK_NULL_HANDLE;
    ring.last_texture_pool = static_cast<uint32_t>(ring.texture_pools.size() - 1);
    base::Log(base::LogLevel::kInfo, "native renderer: frame {} texture sets: pool {} added ({} sets each)", frame,
              ring.texture_pools.size(), 8192);
    // A failure in a fresh pool is final, which keeps this from adding pools without end.
    return allocate(set) ? set : VK_NULL_HANDLE;
}

}  // namespace native
