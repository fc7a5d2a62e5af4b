// The viewport and the scissor: the viewport clamped to the surface drawn to,
// its scale and offset registers, and the scissor words as the intersection
// of the viewport with the scissor rectangle when the test is on.
#include <algorithm>
#include <bit>
#include <cstring>

#include "graphics/device_state/bindings.h"
#include "graphics/device_state/guest_address.h"
#include "graphics/device_state/register_shadow.h"
#include "guest/once_log.h"

namespace graphics::device_state {
namespace {

using guest::load_be;
using guest::store_be;

constexpr uint32_t kViewportBytes = 24;
constexpr uint32_t kScissorTopLeft = 0x2844;      // the window scissor words, between blocks 2000 and 2100
constexpr uint32_t kScissorBottomRight = 0x2848;
constexpr uint32_t kKeptScissorBits = 0x80008000u;
constexpr uint32_t kSurfaceSize = 0x24;           // surface header word: width - 1 from bit 18, height - 1 from bit 3
constexpr uint32_t kViewportScale = 0x82001BE4u;  // the title's viewport scale K
constexpr uint8_t kTilingOn = 0x10;
constexpr uint8_t kTilingIfUnchanged = 0x20;
constexpr uint32_t kViewportEnableRegister = 0x2206;

uint32_t ScissorWord(int32_t x, int32_t y, uint32_t old) {
    // Each coordinate is cut to 15 bits, and bits 15 and 31 come from the old word: x 16 and y 32
    // over an old 0x80000000 give 0x80200010.
    return (static_cast<uint32_t>(x) & 0x7FFFu) | ((static_cast<uint32_t>(y) << 16) & 0x7FFF0000u) |
           (old & kKeptScissorBits);
}

// The tiling limits hold while predicated tiling runs on the targets it
// recorded: each target and the depth surface unbound or the one recorded.
bool UsesTilingLimits(const uint8_t* base, uint32_t device) {
    const uint8_t flags = load_be<uint8_t>(base, device + kTilingFlag);
    if (flags & kTilingOn) return true;
    if (!(flags & kTilingIfUnchanged)) return false;
    for (uint32_t i = 0; i < 5; ++i) {
        // Index 4 reads the word after the four targets, so the depth-stencil pointer must stay
        // directly behind them and the recorded list must keep the same order. An unbound slot
        // never counts as a mismatch.
        const uint32_t bound = load_be<uint32_t>(base, device + kRenderTargets + 4 * i);  // 4 targets, then depth
        if (bound != 0 && bound != load_be<uint32_t>(base, device + kTilingTargets + 4 * i)) return false;
    }
    return true;
}

float Bits(uint32_t word) { return std::bit_cast<float>(word); }
uint32_t Word(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace

// Stores the rectangle even while the test is off, then rebuilds both scissor words from the
// device's own state. Passing device + kScissorRect copies the rectangle onto itself, which is how
// the other setters here ask for a rebuild alone.
void SetScissorRect(uint8_t* base, uint32_t device, uint32_t rectangle) {
    QEL_LOG_ONCE("sub_822A3450 Device::SetScissorRect");
    for (uint32_t i = 0; i < 4; ++i) {
        store_be<uint32_t>(base, device + kScissorRect + 4 * i, load_be<uint32_t>(base, rectangle + 4 * i));
    }
    const uint32_t x = load_be<uint32_t>(base, device + kViewport);
    const uint32_t y = load_be<uint32_t>(base, device + kViewport + 4);
    int32_t x0 = static_cast<int32_t>(x);
    int32_t y0 = static_cast<int32_t>(y);
    // The sums are unsigned so that a large extent wraps instead of overflowing a signed type; the
    // edges are then compared as signed values.
    int32_t x1 = static_cast<int32_t>(x + load_be<uint32_t>(base, device + kViewport + 8));
    int32_t y1 = static_cast<int32_t>(y + load_be<uint32_t>(base, device + kViewport + 12));
    // With a viewport from 0 to 1280 and a rectangle from 100 to 2000, the horizontal edges become
    // 100 and 1280. With the test off, the viewport alone sets the edges.
    if (load_be<uint32_t>(base, device + kScissorTestEnable) != 0) {
        x0 = std::max(x0, load_be<int32_t>(base, device + kScissorRect));
        y0 = std::max(y0, load_be<int32_t>(base, device + kScissorRect + 4));
        x1 = std::min(x1, load_be<int32_t>(base, device + kScissorRect + 8));
        y1 = std::min(y1, load_be<int32_t>(base, device + kScissorRect + 12));
    }
    const uint32_t top_left = device + kScissorTopLeft;
    const uint32_t bottom_right = device + kScissorBottomRight;
    store_be<uint32_t>(base, top_left, ScissorWord(x0, y0, load_be<uint32_t>(base, top_left)));
    store_be<uint32_t>(base, bottom_right, ScissorWord(x1, y1, load_be<uint32_t>(base, bottom_right)));
}

void SetScissorTestEnable(uint8_t* base, uint32_t device, uint32_t enable) {
    QEL_LOG_ONCE("sub_822A3D20 Device::SetRenderState_ScissorTestEnable");
    store_be<uint32_t>(base, device + kScissorTestEnable, enable);
    // The flag must be stored first, because the rebuild reads it back from the device.
    SetScissorRect(base, device, device + kScissorRect);
}

void SetViewport(uint8_t* base, uint32_t device, uint32_t viewport) {
    QEL_LOG_ONCE("sub_822A3518 Device::SetViewport");
    uint32_t surface = load_be<uint32_t>(base, device + kRenderTargets);
    if (surface == 0) surface = load_be<uint32_t>(base, device + kDepthStencilSurface);
    // With neither target 0 nor a depth-stencil surface bound there is no size to clamp to, so the
    // stored viewport, the scissor words and the registers stay as they were.
    if (surface == 0) return;
    uint32_t width_limit, height_limit;
    if (UsesTilingLimits(base, device)) {
        width_limit = load_be<uint32_t>(base, device + kTilingWidthLimit);
        height_limit = load_be<uint32_t>(base, device + kTilingHeightLimit);
    } else {
        const uint32_t size = load_be<uint32_t>(base, surface + kSurfaceSize);
        // A 1280 by 720 surface holds 1279 from bit 18 and 719 from bit 3; the 15-bit mask keeps
        // the width's bits out of the height.
        width_limit = (size >> 18) + 1;
        height_limit = ((size >> 3) & 0x7FFFu) + 1;
    }
    const uint32_t x = load_be<uint32_t>(base, viewport);
    const uint32_t y = load_be<uint32_t>(base, viewport + 4);
    // The right edge is clamped, not the width: x 100 with width 1280 under a limit of 1280 leaves
    // 1180.
    const uint32_t width = std::min(x + load_be<uint32_t>(base, viewport + 8), width_limit) - x;
    const uint32_t height = std::min(y + load_be<uint32_t>(base, viewport + 12), height_limit) - y;
    const uint32_t min_z = load_be<uint32_t>(base, viewport + 16);
    const uint32_t max_z = load_be<uint32_t>(base, viewport + 20);
    store_be<uint32_t>(base, device + kViewport, x);
    store_be<uint32_t>(base, device + kViewport + 4, y);
    store_be<uint32_t>(base, device + kViewport + 8, width);
    store_be<uint32_t>(base, device + kViewport + 12, height);
    store_be<uint32_t>(base, device + kViewport + 16, min_z);
    store_be<uint32_t>(base, device + kViewport + 20, max_z);
    // Must follow the stores above, since the scissor words are derived from the viewport held in
    // the device.
    SetScissorRect(base, device, device + kScissorRect);

    const float k = Bits(load_be<uint32_t>(base, kViewportScale));
    const float half_width = static_cast<float>(width) * k;
    const float half_height = static_cast<float>(height) * k;
    // The z pair needs no K: depth from 0.25 to 1 gives a scale of 0.75 and an offset of 0.25.
    const uint32_t values[6] = {
        Word(half_width),                               // 0x210F
        Word(static_cast<float>(x) + half_width),       // 0x2110
        // qel-fix: the y scale is the product with its sign flipped (0 gives
        // 0x80000000), not the product flipped twice back to itself.
        Word(half_height) ^ 0x80000000u,                // 0x2111
        Word(static_cast<float>(y) + half_height),      // 0x2112
        Word(Bits(max_z) - Bits(min_z)),                // 0x2113
        min_z,                                          // 0x2114
    };
    for (uint32_t i = 0; i < 6; ++i) store_be<uint32_t>(base, device + PlaceOf(0x210F + i).offset, values[i]);
    uint64_t bits = 0;
    // The six registers are flagged in a single update, so their bits must all belong to the
    // kRegistersDirty1 word.
    for (uint32_t reg = 0x210F; reg <= 0x2114; ++reg) bits |= uint64_t{1} << PlaceOf(reg).bit;
    MarkDirty(base, device, kRegistersDirty1, bits);
}

// Copies the stored viewport byte for byte, so it stays in guest byte order. Returns false, with
// nothing written, when a plain copy cannot do the job.
bool GetViewport(uint8_t* base, uint32_t device, uint32_t destination) {
    QEL_LOG_ONCE("sub_822A3740 Device::GetViewport");
    const PlainRange to = Plain(destination, kViewportBytes);
    const PlainRange from = Plain(device + kViewport, kViewportBytes);
    if (!to.plain || !from.plain) return false;
    // Overlap is tested on the backing positions rather than the guest addresses, because memcpy
    // must not be given ranges that share memory.
    if (to.backing < from.backing + kViewportBytes && from.backing < to.backing + kViewportBytes) return false;
    std::memcpy(base + destination, base + device + kViewport, kViewportBytes);
    return true;
}

uint32_t GetViewportEnable(uint8_t* base, uint32_t device) {
    QEL_LOG_ONCE("sub_822A2470 Device::GetRenderState_ViewportEnable");
    return LoadRegister(base, device, kViewportEnableRegister) & 1;
}

}  // namespace graphics::device_state
