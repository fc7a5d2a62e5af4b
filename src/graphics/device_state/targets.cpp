/*
 * Binds colour and depth surfaces to the device by copying words from the surface header into the
 * register shadow and marking the matching dirty bits. Colour target 0 supplies the surface
 * information, and the depth surface stands in for it when target 0 is empty. That step also
 * resets the scissor rectangle and the viewport to the defaults. Each binding stores its pointer
 * first, because the surface choice and the tiling test read the pointers back from the device.
 * Binding target 0 or the depth surface ends up recomputing the predicated-tiling bit.
 */
#include "graphics/device_state/targets.h"

#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/bindings.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace graphics::device_state {
namespace {

using guest::load_be;
using guest::store_be;

uint32_t Word(const uint8_t* base, uint32_t address) { return load_be<uint32_t>(base, address); }

// The registers written here, placed at compile time.
constexpr RegisterPlace kSurfaceInfo = PlaceOf(0x2000);
constexpr RegisterPlace kDepthInfo = PlaceOf(0x2002);
constexpr RegisterPlace kColorMask = PlaceOf(0x2104);
constexpr RegisterPlace kDepthControl = PlaceOf(0x2200);
constexpr RegisterPlace kDepthControl2 = PlaceOf(0x2203);
constexpr RegisterPlace kSampleConfig = PlaceOf(0x2301);

constexpr uint64_t Bit(const RegisterPlace& place) { return uint64_t{1} << place.bit; }

// Writes the shadow value and marks it dirty together; code below that writes a place's offset
// directly has to call MarkDirty itself.
void Store(uint8_t* base, uint32_t device, const RegisterPlace& place, uint32_t value) {
    store_be<uint32_t>(base, device + place.offset, value);
    MarkDirty(base, device, place.dirty_word, Bit(place));
}

// Registers 0x2001 + c of block 2000 lie on past its end for large indices,
// as the title addresses them: offset +0x2804 + 4c, dirty bit 37 - c by the
// processor's 64-bit right shift (nothing for a shift of 64 or more).
uint64_t ColorInfoDirtyMask(uint32_t c) {
    // Shift 26 + c leaves bit 37 - c: c = 0 gives bit 37 and c = 2 gives bit 35. The count wraps
    // at 128 as on the processor, and 64 to 127 are handled apart because C++ leaves such a shift
    // undefined.
    const uint32_t shift = (c + 26u) & 0x7Fu;
    return shift & 0x40u ? 0 : (0x8000000000000000ull >> shift);
}

// The colour formats that have a high-precision twin: 2, 3, 10 and 12.
bool HasPrecisionTwin(uint32_t format) { return format <= 12 && ((0x140Cu >> format) & 1u) != 0; }

}  // namespace

// The always bit wins without looking at any pointer, and with neither bit set the answer is
// false. kTilingDisabled is not considered here; UpdatePredicatedTiling tests it separately.
bool TilingTargetsMatch(const uint8_t* base, uint32_t device, uint8_t flags) {
    if (flags & kTilingAlways) return true;
    if (!(flags & kTilingWhenRecorded)) return false;
    // Render targets 0-3 and the depth surface lie in one run of five
    // pointers, as do their recorded copies.
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t bound = Word(base, device + kRenderTargets + 4 * i);
        // An empty slot matches whatever was recorded for it; only a bound surface that differs
        // from its copy fails.
        if (bound != 0 && bound != Word(base, device + kTilingTargets + 4 * i)) return false;
    }
    return true;
}

void UpdatePredicatedTiling(uint8_t* base, uint32_t device) {
    const uint8_t flags = load_be<uint8_t>(base, device + kTilingFlag);
    const bool depth_ready = (load_be<uint8_t>(base, device + kDepthFlag1) & kDepthSurfaceBit) != 0 ||
                             (load_be<uint8_t>(base, device + kTilingByte0) == 0 &&
                              load_be<uint8_t>(base, device + kTilingByte1) == 0);
    // All four conditions must hold at once. Only kTilingActive is rewritten in the flags byte:
    // 0x10 becomes 0x12 when they hold, and 0x1A becomes 0x18 because kTilingDisabled is set.
    const bool active = Word(base, device + kDefaultWord2) == 0 && TilingTargetsMatch(base, device, flags) &&
                        !(flags & kTilingDisabled) && depth_ready;
    store_be<uint8_t>(base, device + kTilingFlag,
                      static_cast<uint8_t>((flags & ~kTilingActive) | (active ? kTilingActive : 0)));
}

void SetRegisterF01Bits(uint8_t* base, uint32_t device, uint32_t value) {
    const uint32_t at = device + kRegisterF01;
    // Only the low two bits of the value count, so 6 stores 2, which is 0x2000 in the word. No
    // dirty bit is set here.
    store_be<uint32_t>(base, at, (Word(base, at) & ~0x3000u) | ((value & 3u) << 12));
    QEL_LOG_ONCE("sub_8229B7D8");
}

void SetSurfaceInfo(uint8_t* base, uint32_t device, uint32_t surface) {
    QEL_LOG_ONCE("sub_822A3C88 Device::SetSurfaceInfo");
    const uint32_t info = Word(base, surface + kSurfaceInfoWord);
    Store(base, device, kSurfaceInfo, info);
    const uint32_t samples = (info >> 16) & 3u;
    // The sample field of 0 clears the register, 1 gives 0x8001, and both 2 and 3 give 0xC003.
    Store(base, device, kSampleConfig, samples == 0 ? 0u : samples == 1 ? 0x00008001u : 0x0000C003u);
    for (uint32_t k = 0; k < 16; k += 4)
        store_be<uint32_t>(base, device + kScissorRect + k, Word(base, kDefaultScissorRect + k));
    // The default viewport replaces the current one, so a caller wanting its own viewport or
    // scissor must set it after binding.
    SetViewport(base, device, kDefaultViewport);
}

void SetRenderTarget(uint8_t* base, uint32_t device, uint32_t index, uint32_t surface) {
    QEL_LOG_ONCE("sub_822A3D30 Device::SetRenderTarget");
    store_be<uint32_t>(base, device + kRenderTargets + 4 * index, surface);
    if (surface != 0) {
        // Index 0 uses register 0x2001 and index 1 jumps to 0x2003, because 0x2002 between them
        // holds the depth information.
        const uint32_t c = index == 0 ? 0u : index + 1u;
        const uint32_t reg_at = device + kRenderRegisters + 4u + 4u * c;
        const uint32_t color = Word(base, surface + kSurfaceColorWord);
        store_be<uint32_t>(base, reg_at, color);
        MarkDirty(base, device, kRegistersDirty1, ColorInfoDirtyMask(c));
        const uint32_t format = (color >> 16) & 0xFu;
        const uint32_t high = Word(base, device + kHighPrecisionBlendValues + 4 * index);
        // Bit 19 is the top bit of the format: clear for 2 and 3, set for 10 and 12. It thus tells
        // which of the pair the surface has now, and a swap is needed only when that differs from
        // the wanted setting.
        if (HasPrecisionTwin(format) && ((color >> 19) & 1u) != high) {
            // The masks select one formula, given that `high` is 0 or 1. With 1, 2 * format + 6
            // turns 2 into 10 and 3 into 12. With 0, (format >> 1) + 13, cut to four bits, turns
            // 10 into 2 and 12 into 3.
            const uint32_t twin = ((((format >> 1) + 13u) & (high - 1u)) | ((0u - high) & (2u * format + 6u))) & 0xFu;
            // The surface header is changed along with the register, so the next binding of this
            // surface starts from the swapped format.
            store_be<uint32_t>(base, surface + kSurfaceColorWord, (color & ~0x000F0000u) | (twin << 16));
            store_be<uint32_t>(base, reg_at, (Word(base, reg_at) & ~0x000F0000u) | (twin << 16));
            MarkDirty(base, device, kRegistersDirty1, ColorInfoDirtyMask(c));
        }
    }
    if (index > 3) return;
    if (index == 0) {
        const uint32_t depth = Word(base, device + kDepthStencilSurface);
        if (surface != 0) {
            // With neither a colour nor a depth surface, the surface registers, scissor and
            // viewport keep their previous values.
            SetSurfaceInfo(base, device, surface);
        } else if (depth != 0) {
            SetSurfaceInfo(base, device, depth);
        }
        UpdatePredicatedTiling(base, device);
    }
    // An empty target gets a zero write mask, while its colour information register keeps the old
    // value. The saved write-enable value is only read, so binding a surface later brings it back.
    // For index 2 a value of 7 lands as 0x700.
    const uint32_t nibble = surface != 0 ? (Word(base, device + kColorWriteEnableValues + 4 * index) & 0xFu) : 0u;
    const uint32_t mask_at = device + kColorMask.offset;
    Store(base, device, kColorMask, (Word(base, mask_at) & ~(0xFu << (4 * index))) | (nibble << (4 * index)));
}

void SetRenderTargetExternal(uint8_t* base, uint32_t device, uint32_t index, uint32_t surface) {
    QEL_LOG_ONCE("sub_822A4340 Device::SetRenderTarget_External");
    SetRenderTarget(base, device, index, surface);
}

void SetDepthStencilSurface(uint8_t* base, uint32_t device, uint32_t surface) {
    QEL_LOG_ONCE("sub_822A4060 Device::SetDepthStencilSurface");
    store_be<uint32_t>(base, device + kDepthStencilSurface, surface);
    const uint32_t flag_at = device + kDepthFlag0;
    if (surface != 0) {
        // The depth surface sets the surface information only while colour target 0 is empty;
        // otherwise that target's values stay.
        if (Word(base, device + kRenderTargets) == 0) SetSurfaceInfo(base, device, surface);
        const uint32_t depth_word = Word(base, surface + kSurfaceDepthWord);
        store_be<uint32_t>(base, device + kDepthInfo.offset, Word(base, surface + kSurfaceColorWord));
        store_be<uint32_t>(base, device + kDepthControl2.offset, depth_word);
        // Bit 0 of the depth word is moved to bit 6, the kDepthSurfaceBit position.
        store_be<uint8_t>(base, flag_at,
                          static_cast<uint8_t>((load_be<uint8_t>(base, flag_at) & ~kDepthSurfaceBit) |
                                               ((depth_word & 1u) << 6)));
        const uint8_t flags = load_be<uint8_t>(base, device + kTilingFlag);
        if ((load_be<uint8_t>(base, device + kDepthFlag1) & kDepthSurfaceBit) &&
            TilingTargetsMatch(base, device, flags)) {
            const uint32_t info_at = device + kSurfaceInfo.offset;
            // Bits 0-17, including the sample count, are kept and the upper 14 are replaced: a
            // tiling depth word of 5 adds 0x00140000. This must come after SetSurfaceInfo, which
            // rewrites the whole register.
            store_be<uint32_t>(base, info_at,
                               (Word(base, info_at) & 0x0003FFFFu) | (Word(base, device + kTilingDepthWord) << 18));
        }
        MarkDirty(base, device, kDepthInfo.dirty_word, Bit(kDepthInfo));
        MarkDirty(base, device, kRegistersDirty0, Bit(kDepthControl2) | (uint64_t{1} << kUpdateDepthStencilBit));
    } else {
        const uint32_t at = device + kDepthControl2.offset;
        // Unbinding clears just the low four bits; the rest of the register and the depth
        // information register stay as they were.
        store_be<uint32_t>(base, at, Word(base, at) & ~0xFu);
        store_be<uint8_t>(base, flag_at, static_cast<uint8_t>(load_be<uint8_t>(base, flag_at) & ~kDepthSurfaceBit));
        MarkDirty(base, device, kRegistersDirty0, Bit(kDepthControl2));
    }
    UpdatePredicatedTiling(base, device);
    const uint32_t bound = surface != 0 ? 1u : 0u;
    // The stored Z and stencil settings are masked by whether a surface is bound, not overwritten,
    // so they take effect again on the next binding. Z goes to bit 1 and stencil to bit 0: Z on
    // with stencil off gives 2.
    const uint32_t z = bound & Word(base, device + kZEnableValue);
    const uint32_t stencil = bound & Word(base, device + kStencilEnableValue);
    const uint32_t at = device + kDepthControl.offset;
    store_be<uint32_t>(base, at, (Word(base, at) & ~3u) | ((z & 1u) << 1) | (stencil & 1u));
    MarkDirty(base, device, kRegistersDirty0, Bit(kDepthControl) | (uint64_t{1} << kUpdateDepthStencilBit));
}

}  // namespace graphics::device_state
