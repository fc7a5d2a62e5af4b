// The content hash that tells whether a texture's guest memory changed.
#include <chrono>

#include "base/hash64.h"
#include "base/log.h"
#include "graphics/physical_memory.h"
#include "graphics/renderer/frame_costs.h"
#include "graphics/texture_cache/texture_cache_state.h"

namespace native {
namespace {

std::span<const uint8_t> Bytes(const uint8_t* base, GuestRange range) {
    return {PhysicalByte(base, range.start), range.length};
}

}  // namespace

// The base level's hash seeds the hash of the mip levels, so one value depends on both ranges and
// on their order. A range of length zero is passed over, and a texture with neither hashes to 0.
uint64_t TextureCache::State::Hash(const uint8_t* base, const Texture& texture) const {
    const bool timed = base::LevelEnabled(base::LogLevel::kInfo);
    // The clock is read only while info lines are logged; otherwise `start` stays at the epoch and
    // is never used.
    const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    uint64_t h = 0;
    if (texture.base_range.length != 0) h = base::Hash64(Bytes(base, texture.base_range), 0);
    if (texture.mip_range.length != 0) h = base::Hash64(Bytes(base, texture.mip_range), h);
    if (timed) {
        frame_costs.texture_hash_ns +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }
    return h;
}

}  // namespace native
