// The draws' texture lookups: the view of the texture behind a fetch
// constant (a resolve destination's image when one stands at its address),
// made, uploaded and reloaded as needed, and the bindings' remembered
// answers for views and samplers.
#include "base/log.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/swizzle.h"
#include "graphics/texture_cache/texture_cache_state.h"

namespace native {
namespace {

using Texture = TextureCache::State::Texture;

// Two fetch constants with one key share one texture: the key keeps only
// what changes the texture's contents.
TextureFetch TextureKey(const TextureFetch& f) {
    // Fetch constants that differ only in word 3 give one key, as that word becomes 0; bits 8, 9
    // and 11 of word 1 and the low nine bits of word 5 are dropped too. A texture found by key
    // keeps the layout read from the fetch constant that first made it, so a bit that changes the
    // layout or the contents has to survive these masks.
    return {f[0] & 0xFFC00000u, f[1] & 0xFFFFF4FFu, f[2], 0u, f[4] & 0x3FCu, f[5] & 0xFFFFFE00u};
}

template <class Handle>
Handle AsHandle(uint64_t answer) {
    return reinterpret_cast<Handle>(static_cast<uintptr_t>(answer));
}
template <class Handle>
uint64_t AsAnswer(Handle handle) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace

// Asks the cheapest place first: the slot's last answer, then the binding table, then LookUpView.
// An answer holds only while its stamp equals generation, so raising that number drops all
// remembered views without walking the table.
VkImageView TextureCache::GetView(const uint8_t* base, const TextureFetch& fetch, VkImageViewType declared,
                                  uint32_t slot) {
    State& s = *state_;
    // Verification hashes contents inside LookUpView, and a remembered answer would skip it, so
    // both tables are passed by.
    if (!cache_bindings || verify_textures) {
        ++uncached_lookups;
        bool cacheable = false;
        return LookUpView(base, fetch, declared, cacheable);
    }
    const BindingTable::Key key = ViewBindingKey(fetch, static_cast<uint32_t>(declared));
    // Slots share 32 entries: slot 33 lands on entry 1. The key comparison keeps one slot from
    // getting the other's view.
    SlotAnswer& last = s.view_slots[slot & 31];
    if (last.stamp == generation && last.key == key) return AsHandle<VkImageView>(last.answer);
    BindingTable::Entry& entry = s.view_bindings.Find(key);
    if (entry.stamp != generation) {
        bool cacheable = false;
        const VkImageView view = LookUpView(base, fetch, declared, cacheable);
        entry.answer = AsAnswer(view);
        // generation is read after LookUpView returns, because retiring overwritten textures in
        // there can raise it; a number taken before the call would already be out of date. A null
        // or uncacheable answer gets the stale stamp, so the next draw looks again.
        entry.stamp = view != VK_NULL_HANDLE && cacheable ? generation : kStaleStamp;
        if (entry.stamp == kStaleStamp) ++uncached_lookups;
    }
    last = {entry.key, entry.answer, entry.stamp};
    return AsHandle<VkImageView>(entry.answer);
}

// Works as GetView does but against sampler_generation, so a change among the textures leaves the
// remembered samplers standing.
VkSampler TextureCache::GetSampler(const TextureFetch& fetch, const SamplerOverrides& overrides) {
    State& s = *state_;
    if (!cache_bindings) {
        ++uncached_lookups;
        return LookUpSampler(fetch, overrides);
    }
    // One byte per override: mag 1, min 2, mip 0 and aniso 3 pack to 0x03000201. Without this
    // word, draws that differ only in their overrides would share a sampler.
    const uint32_t packed = (overrides.mag_filter & 0xFF) | (overrides.min_filter & 0xFF) << 8 |
                            (overrides.mip_filter & 0xFF) << 16 | overrides.aniso_filter << 24;
    const BindingTable::Key key{fetch[0], fetch[1], fetch[2], fetch[3], fetch[4], fetch[5], packed, 0};
    SlotAnswer& last = s.sampler_slots[overrides.slot & 31];
    if (last.stamp == sampler_generation && last.key == key) return AsHandle<VkSampler>(last.answer);
    BindingTable::Entry& entry = s.sampler_bindings.Find(key);
    if (entry.stamp != sampler_generation) {
        const VkSampler sampler = LookUpSampler(fetch, overrides);
        entry.answer = AsAnswer(sampler);
        // There is no cacheable flag here: a sampler has no contents to go out of date, so a
        // handle that is not null is enough.
        entry.stamp = sampler != VK_NULL_HANDLE ? sampler_generation : kStaleStamp;
        if (entry.stamp == kStaleStamp) ++uncached_lookups;
    }
    last = {entry.key, entry.answer, entry.stamp};
    return AsHandle<VkSampler>(entry.answer);
}

// qel-fix: a cube-compatible image must have equal width and height; a cube
// fetch constant of unequal sides is refused (and counted as unsupported)
// instead of creating an image the device does not allow.
bool TextureCache::State::AdmitCubeSides(const Layout& layout) {
    if (layout.width == layout.height) return true;
    // The counter stops one past the limit. With a limit of 3, refusals 1 to 3 each get a line,
    // the fourth gets the closing line, and later ones are silent.
    if (cube_side_lines < kCubeSideLines) {
        base::Log(base::LogLevel::kWarning,
                  "native renderer: cube texture at {:08X} is {}x{}; a cube's faces must be square, so it is not "
                  "drawn",
                  AddressOf(layout), layout.width, layout.height);
    } else if (cube_side_lines == kCubeSideLines) {
        base::Log(base::LogLevel::kWarning,
                  "native renderer: further cube textures of unequal sides are counted as unsupported without a "
                  "line");
    }
    if (cube_side_lines <= kCubeSideLines) ++cube_side_lines;
    return false;
}

// Tries a resolve destination first, then the hide modes, then the texture held under the fetch's
// key, which is made if absent and uploaded if its contents are out of date. cacheable tells
// GetView whether the answer may be reused without coming back here; it stays false on the paths
// that refuse the fetch or still owe an upload.
VkImageView TextureCache::LookUpView(const uint8_t* base, const TextureFetch& fetch, VkImageViewType declared,
                                     bool& cacheable) {
    State& s = *state_;
    cacheable = false;
    if (fetch::Type(fetch) != fetch::kTypeTexture) {
        ++s.stats.unsupported;
        return VK_NULL_HANDLE;
    }

    // A resolve destination at this address stands for the guest's texture
    // from the first resolve that took it.
    const auto page = s.resolve_pages.find(fetch::BasePage(fetch));
    // A destination that is not loaded yet does not answer; the lookup goes on to the texture read
    // from guest memory.
    if (page != s.resolve_pages.end() && page->second->loaded) {
        Texture& destination = *page->second;
        ++s.stats.resolve_answers;
        if (hide == Hide::kResolved || (hide == Hide::kResolvedAt && hide_value == destination.layout.base_address)) {
            return VK_NULL_HANDLE;
        }
        // A mismatch is only counted; the destination still answers the fetch.
        if (fetch::Format(fetch) != destination.guest_format || fetch::Width(fetch) != destination.layout.width ||
            fetch::Height(fetch) != destination.layout.height) {
            ++s.stats.resolve_mismatches;
        }
        if (declared == VK_IMAGE_VIEW_TYPE_2D_ARRAY) {
            cacheable = true;
            return s.GetSwizzledView(destination, fetch::Swizzle(fetch), VK_IMAGE_VIEW_TYPE_2D_ARRAY);
        }
        ++s.stats.other_dimension;
        ++s.mismatched_total;
        return VK_NULL_HANDLE;
    }
    if (hide == Hide::kTextures || (hide == Hide::kFormat && hide_value == fetch::Format(fetch))) {
        return VK_NULL_HANDLE;
    }

    const TextureFetch key = TextureKey(fetch);
    auto found = s.textures.find(key);
    if (found == s.textures.end()) {
        // The new texture stays out of the map until its layout, format and image are all settled,
        // so a refusal frees it and leaves no entry. The same fetch is then tried, and counted,
        // again at its next lookup.
        auto made = std::make_unique<Texture>();
        const bool supported = GetLayout(fetch, made->layout) && GetFormat(fetch::Format(fetch), made->format);
        if (!supported || (made->layout.cube && !s.AdmitCubeSides(made->layout))) {
            ++s.stats.unsupported;
            if (s.stats.first_unsupported == 0xFFFFFFFFu) {
                // Only the first refusal is kept, 0xFFFFFFFF meaning none so far. Format 6 with
                // dimension 1 is stored as 0x601.
                s.stats.first_unsupported = fetch::Format(fetch) << 8 | fetch::Dimension(fetch);
            }
            return VK_NULL_HANDLE;
        }
        made->key = key;
        made->endian = fetch::Endian(fetch);
        if (!s.CreateTexture(*made)) return VK_NULL_HANDLE;
        if (made->format.block_width == 1 && base::LevelEnabled(base::LogLevel::kInfo)) {
            const Layout& l = made->layout;
            base::Log(base::LogLevel::kInfo,
                      "native renderer: texture at {:08X}: format {} {}x{}x{} levels {}-{}, endian {}, tiled {}, "
                      "pitch {}, signs {:02X}, swizzle {:03o}, exp adjust {}",
                      AddressOf(l), fetch::Format(fetch), l.width, l.height, l.layers, l.first_level, l.last_level,
                      made->endian, l.tiled, l.pitch, fetch::Signs(fetch), fetch::Swizzle(fetch),
                      fetch::ExponentAdjust(fetch));
        }
        if (s.log_gpu_memory) s.NoteOverlaps(*made);
        // Remembered views may belong to the textures just retired, so a non-zero count has to
        // raise generation before a draw can be answered from the tables.
        if (s.RetireOverwritten(*made) != 0) ++generation;
        // Taken before the move; the pointer changes owner but the texture stays at its address,
        // so the reference holds for IndexRanges.
        Texture& texture = *made;
        found = s.textures.emplace(key, std::move(made)).first;
        ++generation_events.made;
        s.IndexRanges(texture);
    }
    Texture& texture = *found->second;

    const VkImageViewType view_type = texture.layout.cube ? VK_IMAGE_VIEW_TYPE_CUBE : VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    // The image gives one kind of view, cube or 2D array, and a shader that declares another gets
    // none. The test stands before the upload, so such a fetch spends no staging space.
    if (declared != view_type) {
        ++s.stats.other_dimension;
        if (s.stats.first_other_dimension == 0xFFFFFFFFu) {
            // A declared cube view (3) with format 6 and dimension 1 is stored as 0x30601.
            s.stats.first_other_dimension =
                static_cast<uint32_t>(declared) << 16 | fetch::Format(fetch) << 8 | fetch::Dimension(fetch);
            s.stats.other_dimension_width = texture.layout.width;
            s.stats.other_dimension_height = texture.layout.height;
        }
        return VK_NULL_HANDLE;
    }

    // Bring the contents up to date.
    if (!texture.loaded) {
        if (verify_textures) {
            // Hashed before the upload: if the title writes between the two, the next check sees a
            // different hash. Hashing afterwards could record bytes that the image never received.
            texture.content_hash = s.Hash(base, texture);
            texture.hash_frame = s.frame;
        }
        if (!s.Upload(base, texture)) return VK_NULL_HANDLE;  // staging full: a later frame loads it
        texture.written = false;
        texture.first_load_frame = s.frame;
        if (log_writes) s.LogFirstLoad(texture);
    } else if (texture.written) {
        const uint64_t hash = verify_textures ? s.Hash(base, texture) : 0;
        // When staging is full the older image is still drawn; written stays set, which keeps the
        // answer uncacheable, so the next lookup tries the upload again.
        if (s.Upload(base, texture)) {
            texture.written = false;
            texture.content_hash = hash;
            texture.hash_frame = s.frame;
        }
    } else if (verify_textures && texture.hash_frame != s.frame) {
        // Marked before hashing, so a texture used by many draws is checked once a frame.
        texture.hash_frame = s.frame;
        const uint64_t hash = s.Hash(base, texture);
        if (hash != texture.content_hash) {
            ++s.stats.unrecorded_changes;
            if (s.stats.first_unrecorded_address == 0xFFFFFFFFu) {
                s.stats.first_unrecorded_address = AddressOf(texture.layout);
                s.stats.first_unrecorded_frames = static_cast<uint32_t>(s.frame - texture.first_load_frame);
            }
            if (log_writes) s.LogUnrecordedChange(base, texture);
            // A failed upload leaves the old hash in place, so the change is found again in a
            // later frame instead of being taken as loaded.
            if (s.Upload(base, texture)) texture.content_hash = hash;
        }
    }

    cacheable = !texture.written;
    texture.last_drawn = s.seconds;
    return s.GetSwizzledView(texture, fetch::Swizzle(fetch), view_type);
}

// Views are kept by swizzle alone, without the view type. That holds because a given texture is
// asked for one type only: 2D array for a resolve destination, otherwise the type its fixed layout
// gives. Passing a second type for the same texture would return the first one's view.
VkImageView TextureCache::State::GetSwizzledView(Texture& texture, uint32_t swizzle, VkImageViewType view_type) {
    VkImageView& view = texture.views[swizzle];
    if (view != VK_NULL_HANDLE) return view;
    VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    info.image = texture.image;
    info.viewType = view_type;
    info.format = static_cast<VkFormat>(texture.format.vk_format);
    info.components = SwizzleMapping(swizzle, texture.format.components);
    info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, texture.level_count, 0, texture.layout.layers};
    if (vk::vkCreateImageView(context.device, &info, nullptr, &view) != VK_SUCCESS) {
        // The entry already sits in the map, so it is put back to null; the next request then
        // tries again instead of returning a handle that was never created.
        view = VK_NULL_HANDLE;
        return VK_NULL_HANDLE;
    }
    GpuMemory().views.fetch_add(1, std::memory_order_relaxed);
    return view;
}

// Tells whether a held range overlaps start up to, but not including, end. The index is sorted by
// range start, so the scan begins longest_range before start, as nothing earlier can reach it.
// With a longest range of 0x1000 and start 0x5000 it begins at 0x4000; a range at 0x4800 of 0x900
// bytes ends at 0x5100 and counts. longest_range must therefore never be below the length of an
// indexed range.
bool TextureCache::Holds(uint32_t start, uint32_t end) const {
    const State& s = *state_;
    // Near address 0 the subtraction would wrap round to a huge value and skip every range.
    const uint32_t from = start > s.longest_range ? start - s.longest_range : 0;
    for (auto it = s.range_index.lower_bound(from); it != s.range_index.end() && it->first < end; ++it) {
        // Summed in 64 bits, so a range ending at the top of the address space does not wrap to a
        // small end.
        if (uint64_t{it->first} + it->second.length > start) return true;
    }
    return false;
}

// The counts of textures and samplers made run on across calls; the other fields start again from
// their defaults.
TextureCacheStats TextureCache::TakeStats() {
    State& s = *state_;
    const TextureCacheStats taken = s.stats;
    TextureCacheStats fresh;
    fresh.textures_made = taken.textures_made;
    fresh.samplers_made = taken.samplers_made;
    s.stats = fresh;
    return taken;
}

GenerationEvents TextureCache::TakeGenerationEvents() {
    const GenerationEvents taken = generation_events;
    generation_events = {};
    return taken;
}

uint64_t TextureCache::mismatched_total() const { return state_->mismatched_total; }

void TextureCache::set_base_level_only(bool on) {
    // Raised only on a real change, so setting the same value again keeps the remembered samplers.
    if (on != base_level_only) ++sampler_generation;
    base_level_only = on;
}

void TextureCache::set_hide(Hide mode, uint32_t value) {
    // Without a new generation, GetView would go on answering with views remembered under the old
    // hide mode.
    if (mode != hide || value != hide_value) ++generation;
    hide = mode;
    hide_value = value;
}

}  // namespace native
