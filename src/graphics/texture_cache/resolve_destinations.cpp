// Resolve destinations: the host images that resolves write instead of the
// guest textures in memory, one per address and resolution scale, handed to
// every later lookup of that address.
#include <bit>
#include <chrono>
#include <cmath>

#include "base/log.h"
#include "graphics/texture_cache/texture_cache_state.h"

namespace native {
namespace {

using Texture = TextureCache::State::Texture;

constexpr int64_t kOverlapKeepNs = 2000000000;  // destinations requested this recently stay when overlapped
constexpr uint32_t kFormatDepth24 = 22, kFormatDepth24Float = 23;

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Depth formats resolve into one float channel; any other format of single
// texel blocks without a conversion as its own row.
bool DestinationFormat(uint32_t guest_format, Format& out) {
    if (guest_format == kFormatDepth24 || guest_format == kFormatDepth24Float) {
        out = Format{};
        out.vk_format = VK_FORMAT_R32_SFLOAT;
        out.block_width = out.block_height = 1;
        out.bytes_per_block = 4;
        out.components = 1;
        return true;
    }
    return GetFormat(guest_format, out) && out.block_width == 1 && out.conversion == Conversion::kNone;
}

// Rounds up to a multiple of 32: 1 gives 32, 32 stays and 33 gives 64. The result is 64 bits wide
// so that the products in GuestExtent do not overflow.
uint64_t Align32(uint32_t v) { return (uint64_t{v} + 31) & ~uint64_t{31}; }

// The guest memory a destination covers: [start, end).
struct Extent64 {
    uint64_t start, end;
};
// Width and height are both rounded up to 32 texels: 640x360 at 4 bytes covers 640 x 384 x 4 =
// 983040 bytes. The guest size is used, not the host size, so the scale has no effect on the
// extent.
Extent64 GuestExtent(const Texture& t) {
    const uint64_t start = t.layout.base_address;
    return {start, start + Align32(t.layout.width) * Align32(t.layout.height) * t.format.bytes_per_block};
}

}  // namespace

bool TextureCache::GetResolveDestination(const TextureFetch& fetch, float scale, ResolveDestination& out) {
    State& s = *state_;
    const uint32_t page = fetch::BasePage(fetch);
    const uint32_t format = fetch::Format(fetch);
    const uint32_t width = fetch::Width(fetch), height = fetch::Height(fetch);
    // The upper half holds the scale's exact bits and the lower half the address's 4 KiB page, so
    // one address can hold a destination for each scale.
    const uint64_t key = uint64_t{std::bit_cast<uint32_t>(scale)} << 32 | page;

    auto held = s.resolve_destinations.find(key);
    if (held != s.resolve_destinations.end()) {
        const Texture& old = *held->second;
        // The key carries neither format nor size, so a reused address is noticed here and its old
        // image is replaced.
        if (old.guest_format != format || old.layout.width != width || old.layout.height != height) {
            if (base::LevelEnabled(base::LogLevel::kWarning)) {
                base::Log(base::LogLevel::kWarning,
                          "native renderer: resolve destination at {:08X} changed from format {} {}x{} to format {} "
                          "{}x{}",
                          page << 12, old.guest_format, old.layout.width, old.layout.height, format, width, height);
            }
            s.RetireResolveDestination(key);
            // The retiring erased the entry, so the iterator is no longer valid; setting it to the
            // end leads into the making of a new one.
            held = s.resolve_destinations.end();
        }
    }

    const int64_t now = SteadyNs();
    if (held == s.resolve_destinations.end()) {
        auto made = std::make_unique<Texture>();
        // Both failures return before the new record enters the map, so a destination that could
        // not be made is never handed out.
        if (!DestinationFormat(format, made->format)) return false;
        made->resolve_destination = true;
        made->guest_format = format;
        made->layout.width = width;
        made->layout.height = height;
        made->layout.layers = 1;
        made->layout.base_address = page << 12;
        made->scale = scale;
        // At least one pixel, as Vulkan refuses an empty image: a width of 1 at scale 0.25 rounds
        // to 0 and is raised to 1.
        made->host_width = static_cast<uint32_t>(std::max(1L, std::lroundf(static_cast<float>(width) * scale)));
        made->host_height = static_cast<uint32_t>(std::max(1L, std::lroundf(static_cast<float>(height) * scale)));
        if (!s.CreateTexture(*made)) return false;
        if (base::LevelEnabled(base::LogLevel::kInfo)) {
            base::Log(base::LogLevel::kInfo,
                      "native renderer: resolve destination at {:08X}: format {} {}x{} (host format {}, {}x{}, scale "
                      "{})",
                      made->layout.base_address, format, width, height, made->format.vk_format, made->host_width,
                      made->host_height, scale);
        }

        // Older destinations under the new one's memory go, unless a resolve
        // asked for them lately.
        const Extent64 extent = GuestExtent(*made);
        // The keys are gathered first because RetireResolveDestination erases from the map this
        // loop walks.
        std::vector<uint64_t> overlapped;
        for (const auto& [other_key, other] : s.resolve_destinations) {
            // The same address at another scale is a sibling, not an older use of the memory, and
            // stays.
            if (other->layout.base_address == made->layout.base_address) continue;
            const Extent64 e = GuestExtent(*other);
            if (e.start >= extent.end || e.end <= extent.start) continue;
            // Two destinations that take turns over shared memory would otherwise free and remake
            // each other's images at every resolve.
            if (now - other->last_requested_ns < kOverlapKeepNs) continue;
            overlapped.push_back(other_key);
        }
        for (const uint64_t other_key : overlapped) {
            const Texture& other = *s.resolve_destinations.at(other_key);
            if (s.log_gpu_memory && base::LevelEnabled(base::LogLevel::kInfo)) {
                base::Log(base::LogLevel::kInfo,
                          "native renderer: resolve destination at {:08X} (format {} {}x{}) freed: one made at {:08X} "
                          "(format {} {}x{}) over its memory",
                          other.layout.base_address, other.guest_format, other.layout.width, other.layout.height,
                          made->layout.base_address, format, width, height);
            }
            s.RetireResolveDestination(other_key);
        }
        // Remembered bindings may still name the freed views, so they have to go stale.
        if (!overlapped.empty()) ++generation;

        // Entered only after the overlap search, so that the new destination is not compared with
        // itself.
        held = s.resolve_destinations.emplace(key, std::move(made)).first;
        ++generation_events.made;
    }

    Texture& destination = *held->second;
    destination.last_requested_ns = now;
    // Lookups by address know no scale, so each page points to the destination requested last.
    // When two scales of one address alternate, each switch changes the pointer and raises the
    // generation, so that draws stop using the other one's view.
    Texture*& mapped = s.resolve_pages[page];
    if (mapped != &destination || !destination.loaded) {
        mapped = &destination;
        ++generation;
        ++generation_events.resolve_pages;
    }

    out.image = destination.image;
    out.view = destination.own_view;
    out.format = destination.format.vk_format;
    out.width = destination.layout.width;
    out.height = destination.layout.height;
    out.host_width = destination.host_width;
    out.host_height = destination.host_height;
    out.scale = destination.scale;
    // Read before `loaded` is set on the next line: only the first request after the image is made
    // reports it as fresh.
    out.fresh = !destination.loaded;
    destination.loaded = true;
    return true;
}

// Does nothing for an unknown key. The generation is left to the caller.
void TextureCache::State::RetireResolveDestination(uint64_t key) {
    const auto found = resolve_destinations.find(key);
    if (found == resolve_destinations.end()) return;
    const Texture& destination = *found->second;
    const auto page = resolve_pages.find(destination.layout.base_address >> 12);
    // The page is let go only if it points to this destination; it may have passed to one of
    // another scale, which must stay reachable.
    if (page != resolve_pages.end() && page->second == &destination) resolve_pages.erase(page);
    // The handles are saved before the erase frees the record that `destination` refers to.
    Retire(destination);
    resolve_destinations.erase(found);
}

}  // namespace native
