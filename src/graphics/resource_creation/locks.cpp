// Locks of resources for writing: the lock count in Common bits 8-11, raised
// and lowered with a compare-and-swap on the guest word, and the written
// range kept as the first and the last 128-byte line in the flush words.
#include <algorithm>
#include <atomic>

#include "base/log.h"
#include "graphics/resource_creation/creation.h"
#include "graphics/resource_creation/creation_testing.h"
#include "graphics/resource_creation/creation_records.h"
#include "graphics/resources/layout.h"
#include "graphics/resources/resource_header.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace graphics {
namespace {

using guest::load_be;
using guest::store_be;

constexpr uint32_t kLockCountMask = 0xF00;
constexpr uint32_t kFlagNoFlushRange = 1;  // the caller flushes nothing: keep the range
constexpr uint32_t kFlagCacheBypass = 0x10;
constexpr uint32_t kUncachedView = 0xC0000000u;

constinit std::atomic<uint8_t> overlock_warned{0};
constinit std::atomic<uint8_t> underlock_warned{0};

std::atomic_ref<uint32_t> CommonWord(uint8_t* base, uint32_t resource) {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base + resource));
}

// Adds delta (±0x100) to Common unless that would carry out of the lock
// count; answers Common before, and whether it changed.
bool StepLockCount(uint8_t* base, uint32_t resource, int32_t delta, uint32_t& before) {
    auto word = CommonWord(base, resource);
    uint32_t raw = word.load(std::memory_order_relaxed);
    for (;;) {
        before = guest::byteswap(raw);
        const uint32_t count = (before & kLockCountMask) >> 8;
        // qel-fix: the count is four bits wide; a sixteenth lock or an unlock
        // without a lock would carry into Common's flag bits (the kind, the
        // usage bits), so the step is refused and Common kept.
        if ((delta > 0 && count == 15) || (delta < 0 && count == 0)) return false;
        const uint32_t after = before + static_cast<uint32_t>(delta);
        if (word.compare_exchange_weak(raw, guest::byteswap(after), std::memory_order_acq_rel,
                                       std::memory_order_relaxed)) {
            return true;
        }
    }
}

void WarnOnce(std::atomic<uint8_t>& warned, const char* what, uint32_t resource) {
    uint8_t expected = 0;
    if (!warned.compare_exchange_strong(expected, 1, std::memory_order_relaxed)) return;
    base::Log(base::LogLevel::kError, "graphics: {} of resource {:#010x}, lock count kept", what, resource);
}

// The flush word's range widened to cover length bytes at off.
void WidenRange(uint8_t* base, uint32_t word_address, uint32_t off, uint32_t length) {
    const uint32_t word = load_be<uint32_t>(base, word_address);
    const uint32_t first = std::min(word >> 16, off >> 7);
    const uint32_t end = std::max(word & 0xFFFF, (off + length + 127) >> 7);
    store_be<uint32_t>(base, word_address, (first << 16) | (end & 0xFFFF));
}

// Resets a flush word; answers the written range's start, or 0 when nothing
// was written.
bool TakeRange(uint8_t* base, uint32_t word_address, uint32_t region, bool uncached, uint32_t& start) {
    const uint32_t word = load_be<uint32_t>(base, word_address);
    if (word == kEmptyFlush) return false;
    store_be<uint32_t>(base, word_address, kEmptyFlush);
    const uint32_t view = uncached ? region : Physical(region) + kUncachedView;
    start = (word >> 16) * 128 + view;
    return true;
}

}  // namespace

uint32_t LockResource(uint8_t* base, uint32_t resource, uint32_t mip_select, uint32_t base_address,
                      uint32_t mip_address, uint32_t lock_address, uint32_t length, uint32_t flags) {
    QEL_LOG_ONCE("sub_822A63F8 Resource::Lock");
    // Read as the lock count's own word: another thread may be changing the
    // count beside the flag bits read here.
    const uint32_t common = guest::byteswap(CommonWord(base, resource).load(std::memory_order_relaxed));
    uint32_t address = lock_address;
    if ((flags & kFlagCacheBypass) || (common & kCommonNoCpuCache)) {
        if ((flags & kFlagNoFlushRange) == 0) {
            const bool mip = mip_select != 0 && mip_address != 0;
            const uint32_t word = resource + (mip ? texture_header::kMipFlush : resource_header::kBaseFlush);
            WidenRange(base, word, lock_address - (mip ? mip_address : base_address), length);
        }
        if (flags & kFlagCacheBypass) address = Physical(lock_address) + kUncachedView;
    }
    uint32_t before = 0;
    if (!StepLockCount(base, resource, +static_cast<int32_t>(kLockCountStep), before)) {
        WarnOnce(overlock_warned, "a sixteenth lock", resource);
    }
    return address;
}

uint32_t UnlockResource(uint8_t* base, uint32_t resource, uint32_t base_address, uint32_t mip_address) {
    QEL_LOG_ONCE("sub_822A6630 Resource::Unlock");
    uint32_t before = 0;
    if (!StepLockCount(base, resource, -static_cast<int32_t>(kLockCountStep), before)) {
        WarnOnce(underlock_warned, "an unlock without a lock", resource);
        return resource;
    }
    if (((before & kLockCountMask) >> 8) != 1) return resource;
    const bool uncached = (before & kCommonNoCpuCache) != 0;
    uint32_t result = resource;
    TakeRange(base, resource + resource_header::kBaseFlush, base_address, uncached, result);
    // A buffer has no mip flush word (its data word is there): only a
    // texture with mip data passes a mip address.
    if (mip_address != 0) TakeRange(base, resource + texture_header::kMipFlush, mip_address, uncached, result);
    return result;
}

void LockTextureRect(uint8_t* base, uint32_t texture, uint32_t face, uint32_t level, uint32_t locked_rect,
                     uint32_t rect, uint32_t flags) {
    QEL_LOG_ONCE("sub_822A5578 Texture::LockRect");
    const TextureLevelInfo info = TextureLevelOffset(base, texture, face, level);
    const TextureFetch fetch = TextureFetch::Read(base, texture);
    const uint32_t format = fetch.Format();
    const uint32_t pitch = BlockHeight(GpuBlockSize(format)) * info[1];
    const uint32_t tail = info[7];
    uint32_t address = LockResource(base, texture, level, fetch.BaseAddress(), fetch.MipAddress(), info[0] - tail,
                                    info[3], flags) +
                       tail;
    if (rect != 0) {
        const uint32_t left = load_be<uint32_t>(base, rect);
        const uint32_t top = load_be<uint32_t>(base, rect + 4);
        address += left * FormatBitsPerTexel(base, format) / 8 + top * pitch;
    }
    store_be<uint32_t>(base, locked_rect, pitch);
    store_be<uint32_t>(base, locked_rect + 4, address);
}

void LockTextureRectLevel(uint8_t* base, uint32_t texture, uint32_t level, uint32_t locked_rect, uint32_t rect,
                          uint32_t flags) {
    LockTextureRect(base, texture, 0, level, locked_rect, rect, flags);
}

void LockSurfaceRect(uint8_t* base, uint32_t surface, uint32_t locked_rect, uint32_t rect, uint32_t flags) {
    const uint32_t word = load_be<uint32_t>(base, surface + surface_header::kLevelAndFace);
    LockTextureRect(base, load_be<uint32_t>(base, surface + surface_header::kParentTexture), (word >> 22) & 0x3F,
                    word >> 28, locked_rect, rect, flags);
}

uint32_t UnlockTexture(uint8_t* base, uint32_t texture) {
    const TextureFetch fetch = TextureFetch::Read(base, texture);
    return UnlockResource(base, texture, fetch.BaseAddress(), fetch.MipAddress());
}

uint32_t UnlockSurface(uint8_t* base, uint32_t surface) {
    return UnlockTexture(base, load_be<uint32_t>(base, surface + surface_header::kParentTexture));
}

uint32_t LockVertexBuffer(uint8_t* base, uint32_t buffer, uint32_t offset, uint32_t size, uint32_t flags) {
    if (size == 0) {
        size = load_be<uint32_t>(base, buffer + buffer_header::kLength) & 0x03FFFFFCu;
        offset = 0;
    }
    const uint32_t data = load_be<uint32_t>(base, buffer + buffer_header::kData) & ~3u;
    return LockResource(base, buffer, 0, data, 0, data + offset, size, flags);
}

uint32_t LockIndexBuffer(uint8_t* base, uint32_t buffer, uint32_t offset, uint32_t size, uint32_t flags) {
    if (size == 0) {
        size = load_be<uint32_t>(base, buffer + buffer_header::kLength);
        offset = 0;
    }
    const uint32_t data = load_be<uint32_t>(base, buffer + buffer_header::kData);
    return LockResource(base, buffer, 0, data, 0, data + offset, size, flags | 2);
}

uint32_t UnlockVertexBuffer(uint8_t* base, uint32_t buffer) {
    return UnlockResource(base, buffer, load_be<uint32_t>(base, buffer + buffer_header::kData) & ~3u, 0);
}

uint32_t UnlockIndexBuffer(uint8_t* base, uint32_t buffer) {
    return UnlockResource(base, buffer, load_be<uint32_t>(base, buffer + buffer_header::kData), 0);
}

namespace testing {
void ForgetLockWarnings() {
    overlock_warned.store(0, std::memory_order_relaxed);
    underlock_warned.store(0, std::memory_order_relaxed);
}
}  // namespace testing

}  // namespace graphics
