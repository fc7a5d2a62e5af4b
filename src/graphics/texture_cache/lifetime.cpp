// How long the cache keeps a texture: the frame start, the memcpy writes
// that mark textures stale, a new texture over stale ones retiring them, the
// end of a race letting go of every ordinary texture, and the destruction of
// retired Vulkan objects once no frame in flight can use them.
#include <algorithm>
#include <atomic>
#include <chrono>

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/renderer/frame_costs.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "native/buffers/buffers.h"

namespace native {
namespace {

// A count rather than a flag: BeginFrame compares it with the last value it saw, so nobody has to
// reset it, and several ends between two frames cause one clearing. Only the number itself is
// passed between threads, so relaxed order is enough.
std::atomic<uint64_t> race_ends{0};

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether [start, start + length) and [a, b) share a byte. Ranges that merely touch do not: start
// 0x1000 with length 0x100 misses a write from 0x1100. The sum is taken in 64 bits so that a range
// at the top of the address space does not wrap.
bool Overlaps(uint32_t start, uint32_t length, uint32_t a, uint32_t b) {
    return start < b && uint64_t{start} + length > a;
}

}  // namespace

void TextureCache_RaceLeft() { race_ends.fetch_add(1, std::memory_order_relaxed); }
uint64_t TextureCache_RaceEnds() { return race_ends.load(std::memory_order_relaxed); }

void TextureCache::BeginFrame(uint32_t frame) {
    State& s = *state_;
    BeginUploads(frame);

    cache_bindings = FLAGS_native_renderer_cache_texture_bindings_storage_().get();
    log_writes = FLAGS_native_renderer_log_texture_writes_storage_().get();
    if (log_writes) s.LogWriteSummary(std::chrono::steady_clock::now());

    s.DestroyRetired();

    s.log_gpu_memory = FLAGS_log_gpu_memory_storage_().get();
    if (s.log_gpu_memory) {
        s.seconds = static_cast<uint32_t>((SteadyNs() - s.made_ns) / 1000000000);
        // The ages are logged at most once in five seconds, counted from when the state was made.
        if (s.seconds >= s.last_age_log + 5) {
            s.last_age_log = s.seconds;
            s.LogAges();
        }
    }

    const uint64_t ends = race_ends.load(std::memory_order_relaxed);
    if (ends != race_ends_seen) {
        race_ends_seen = ends;
        s.RetireLoaded();
        s.write_log.copies.clear();
        // Bindings remembered under the old generation may name views that were just retired.
        // Raising it makes their stamps stale, so they are looked up again.
        ++generation;
    }

    if (s.MarkWritten()) {
        ++generation;
        ++generation_events.written_frames;
    }
}

// Returns true only when a texture is newly marked. One already marked is skipped, so repeated
// writes to the same memory do not raise the generation every frame.
bool TextureCache::State::MarkWritten() {
    frame_writes.clear();
    Buffers_TakeNewWrites(frame_writes);
    stats.writes_examined += frame_writes.size();
    const bool timed = base::LevelEnabled(base::LogLevel::kInfo);
    const int64_t start = timed ? SteadyNs() : 0;
    bool marked = false;
    for (const WrittenRange& write : frame_writes) {
        // The index is sorted by start address, and a range reaching into the write can begin at
        // most `longest_range` before it. With a longest range of 0x4000, a write at 0x10000 is
        // searched from 0xC000; near address 0 the search begins at 0.
        const uint32_t from = write.start > longest_range ? write.start - longest_range : 0;
        for (auto it = range_index.lower_bound(from); it != range_index.end() && it->first < write.end; ++it) {
            Texture* texture = it->second.texture;
            if (texture->written || !Overlaps(it->first, it->second.length, write.start, write.end)) continue;
            texture->written = true;
            ++stats.marked_written;
            marked = true;
        }
    }
    if (timed) frame_costs.mark_written_ns += SteadyNs() - start;
    return marked;
}

// The other indexed textures that share memory with either range of `texture`. Each is listed
// once, even if both its ranges match, and RetireOverwritten relies on that because it frees the
// records as it goes.
std::vector<TextureCache::State::Texture*> TextureCache::State::Overlapping(const Texture& texture) const {
    std::vector<Texture*> found;
    for (const GuestRange& range : {texture.base_range, texture.mip_range}) {
        if (range.length == 0) continue;
        const uint32_t a = range.start;
        const uint32_t b = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{a} + range.length, UINT32_MAX));
        const uint32_t from = a > longest_range ? a - longest_range : 0;
        for (auto it = range_index.lower_bound(from); it != range_index.end() && it->first < b; ++it) {
            Texture* held = it->second.texture;
            if (held == &texture || !Overlaps(it->first, it->second.length, a, b)) continue;
            if (std::find(found.begin(), found.end(), held) == found.end()) found.push_back(held);
        }
    }
    return found;
}

void TextureCache::State::NoteOverlaps(const Texture& texture) {
    ++overlaps.new_textures;
    const std::vector<Texture*> held = Overlapping(texture);
    if (held.empty()) return;
    ++overlaps.overlapping;
    for (const Texture* t : held) {
        ++overlaps.overlapped;
        if (t->written) ++overlaps.overlapped_written;
        overlaps.overlapped_bytes += t->memory_size;
    }
}

uint32_t TextureCache::State::RetireOverwritten(const Texture& texture) {
    uint32_t retired_count = 0;
    // The list is a separate copy of pointers, so the index and the map can be changed inside the
    // loop.
    for (Texture* held : Overlapping(texture)) {
        if (!held->written) continue;  // another view of the same memory stays
        ++overlaps.overwritten;
        overlaps.overwritten_bytes += held->memory_size;
        // The order matters: Retire copies the handles and UnindexRanges reads the ranges, both
        // from the record that the erase then frees.
        Retire(*held);
        UnindexRanges(*held);
        // Copied out because `held->key` lives in the record being erased, and a reference to it
        // would dangle during the call.
        const TextureFetch key = held->key;
        textures.erase(key);  // frees the record
        ++retired_count;
    }
    return retired_count;
}

void TextureCache::State::IndexRanges(Texture& texture) {
    for (const GuestRange& range : {texture.base_range, texture.mip_range}) {
        if (range.length == 0) continue;
        range_index.emplace(range.start, IndexedRange{range.length, &texture});  // after equal starts
        // Grows here and is reset only by RetireLoaded. UnindexRanges leaves it alone: a value
        // that is too large only lengthens the searches, while one that is too small would miss
        // overlaps.
        longest_range = std::max(longest_range, range.length);
    }
}

void TextureCache::State::UnindexRanges(const Texture& texture) {
    for (const GuestRange& range : {texture.base_range, texture.mip_range}) {
        if (range.length == 0) continue;
        // Several textures may start at the same address, so the entry is picked by its texture
        // pointer, not by the address alone.
        const auto [first, last] = range_index.equal_range(range.start);
        for (auto it = first; it != last; ++it) {
            if (it->second.texture == &texture) {
                range_index.erase(it);
                break;
            }
        }
    }
}

// Hands the Vulkan handles to the retired list, stamped with the current frame, as frames in
// flight may still use them. The record itself is not changed; the caller must drop it afterwards,
// or the handles would have two owners.
void TextureCache::State::Retire(const Texture& texture) {
    RetiredTexture r;
    r.frame = frame;
    r.kind = texture.resolve_destination ? 1u : 0u;
    r.image = texture.image;
    r.memory = texture.memory;
    r.memory_size = texture.memory_size;
    for (const auto& [swizzle, view] : texture.views) {
        if (view != VK_NULL_HANDLE) r.views.push_back(view);
    }
    if (texture.own_view != VK_NULL_HANDLE) r.views.push_back(texture.own_view);
    retired.push_back(std::move(r));
}

// Lets go of everything in `textures`. Resolve destinations are kept in a map of their own and
// stay.
void TextureCache::State::RetireLoaded() {
    uint64_t bytes = 0;
    for (const auto& [key, texture] : textures) {
        Retire(*texture);
        bytes += texture->memory_size;
    }
    if (log_gpu_memory && base::LevelEnabled(base::LogLevel::kInfo)) {
        base::Log(base::LogLevel::kInfo, "native renderer: a race ended: {} textures freed ({:.1f} MB)",
                  textures.size(), static_cast<double>(bytes) / 1048576.0);
    }
    textures.clear();
    // The index points into the records just freed, so it must be emptied together with them.
    range_index.clear();
    longest_range = 0;
    // The texture-write log's copies of each address are emptied here, with that log.
}

void TextureCache::State::DestroyRetired() {
    const uint64_t frames_in_flight = upload_slots.size();
    // With two upload slots, objects retired in frame 10 are kept through frame 11 and destroyed
    // in frame 12. The list's front is the oldest, so if it is too young there is nothing to do.
    if (retired.empty() || retired.front().frame + frames_in_flight > frame) return;
    // The search relies on the list being in frame order, which holds because Retire appends with
    // the current frame.
    const auto cut = std::partition_point(retired.begin(), retired.end(),
                                          [&](const RetiredTexture& r) { return r.frame + frames_in_flight <= frame; });
    GpuMemoryTally& tally = GpuMemory();
    for (auto it = retired.begin(); it != cut; ++it) {
        // Views are destroyed before the image they look at, and the image before its memory.
        for (const VkImageView view : it->views) vk::vkDestroyImageView(context.device, view, nullptr);
        tally.views.fetch_sub(it->views.size(), std::memory_order_relaxed);
        if (it->image != VK_NULL_HANDLE) vk::vkDestroyImage(context.device, it->image, nullptr);
        if (it->memory != VK_NULL_HANDLE) vk::vkFreeMemory(context.device, it->memory, nullptr);
        const auto category =
            static_cast<uint32_t>(it->kind == 1 ? GpuMemoryCategory::kResolved : GpuMemoryCategory::kTextures);
        tally.bytes[category].fetch_sub(it->memory_size, std::memory_order_relaxed);
        tally.allocations[category].fetch_sub(1, std::memory_order_relaxed);
    }
    retired.erase(retired.begin(), cut);
}

}  // namespace native
