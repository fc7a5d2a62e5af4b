// The sampler-state setters: each edits fields of the sampler's fetch
// constant and ORs the fetch constant's dirty bit into dirty word 0; the
// filters combine with the MaxAnisotropy and Z-filter bytes, the mip levels
// with the bound texture's own levels.
#include "graphics/device_state/samplers.h"

#include <bit>
#include <cmath>

#include "graphics/device_state/register_shadow.h"
#include "guest/once_log.h"
#include "guest/truncate_to_integer.h"

namespace graphics::device_state {
namespace {

using guest::load_be;
using guest::store_be;

constexpr uint32_t kTextureFetchWord4 = 44;  // word 4 of a texture's own fetch constant
// Either of these two F4 bits lets the anisotropy from the table into F3 bits 25-27; SetFilter and
// SetMaxAnisotropy both test them.
constexpr uint32_t kMagAnisotropic = 1u << 10;  // F4
constexpr uint32_t kMinAnisotropic = 1u << 11;
// It has the same position as kMinAnisotropic but belongs to word 1, not word 4.
constexpr uint32_t kPointBorder = 1u << 11;  // F1

// The index n counts 32-bit words, so word 3 lies 12 bytes into the fetch constant.
uint32_t Word(uint32_t device, uint32_t sampler, uint32_t n) { return device + FetchConstantOffset(sampler) + 4 * n; }

// Replaces the bits of `mask` in fetch word n with those of `value`.
void StoreField(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t n, uint32_t mask, uint32_t value) {
    // The value must already be shifted into place. Bits outside the mask are dropped, so an
    // oversized value cannot reach the neighbouring fields. Nothing is marked dirty here; that is
    // left to the callers.
    const uint32_t at = Word(device, sampler, n);
    store_be<uint32_t>(base, at, (load_be<uint32_t>(base, at) & ~mask) | (value & mask));
}

void MarkSampler(uint8_t* base, uint32_t device, uint32_t sampler) {
    MarkDirty(base, device, kRegistersDirty0, FetchConstantDirtyMask(sampler));
}

uint32_t AnisotropyWord(const uint8_t* base, uint32_t value) {
    return load_be<uint32_t>(base, kAnisotropyTable + 4 * value);
}

// F4 bits 0-1, the volume filters: with SeparateZFilterEnable off they
// follow bit 0 of the 2D filters, with it on the MagFilterZ and MinFilterZ
// bits of the Z byte (higher bits of the byte mix in as the sum gives them).
void UpdateVolumeFilters(uint8_t* base, uint32_t device, uint32_t sampler) {
    const uint32_t z = load_be<uint8_t>(base, device + kSamplerZFilter + sampler);
    // With the Z byte at 0-7, s is just the separate-filter bit, 0 or 1, which the masks below
    // rely on.
    const uint32_t s = z >> 2;
    const uint32_t f3 = load_be<uint32_t>(base, Word(device, sampler, 3));
    // Bit 0 of the 2D min filter (F3 bit 21) becomes bit 1 and bit 0 of the mag filter (F3 bit 19)
    // becomes bit 0, the same layout as the Z byte.
    const uint32_t d = 2 * ((f3 >> 21) & 1) + ((f3 >> 19) & 1);
    // The two masks choose without a branch. With s = 0, s - 1 is all ones and 0 - s is zero, so d
    // is stored; with s = 1 it is the reverse and z is stored. For z = 6 the field becomes 6 & 3 =
    // 2, whatever the 2D filters are.
    StoreField(base, device, sampler, 4, 0x3, ((s - 1) & d) + ((0u - s) & z));
}

// The 2D filter of one direction: its anisotropy bit in F4, its 2-bit field
// in F3 and the anisotropy in F3 bits 25-27 when either direction is
// anisotropic.
void SetFilter(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value, bool magnification) {
    const uint32_t f4 = load_be<uint32_t>(base, Word(device, sampler, 4));
    // Only the opposite direction is read from F4, because this direction's old bit is about to be
    // replaced by the new value.
    const uint32_t other = (f4 & (magnification ? kMinAnisotropic : kMagAnisotropic)) ? 1 : 0;
    const uint32_t table = AnisotropyWord(base, load_be<uint8_t>(base, device + kSamplerMaxAnisotropy + sampler)) & 0xFF;
    // The subtraction makes a mask: all ones when this filter is 4 or the other direction is
    // anisotropic, zero when neither is. Going from 4 to 1 with the other bit clear therefore
    // writes 0 into F3 bits 25-27, while with the other bit set the table's value stays in force.
    const uint32_t anisotropy = table & (0u - ((value >> 2) | other));
    const uint32_t own = magnification ? kMagAnisotropic : kMinAnisotropic;
    StoreField(base, device, sampler, 4, own, (value >> 2) & 1 ? own : 0);
    if (magnification) {
        // The 2-bit filter field has no room for 4, so bit 2 is folded onto bit 0: 4 | 1 = 5, and
        // the mask keeps 1. Values 0 to 3 pass unchanged. The anisotropy is placed above the
        // filter bits and taken out again for the second store.
        const uint32_t m = value | (value >> 2) | (anisotropy << 6);
        StoreField(base, device, sampler, 3, 0x3u << 19, m << 19);
        StoreField(base, device, sampler, 3, 0x7u << 25, ((m >> 6) & 7) << 25);
    } else {
        const uint32_t m = value | (value >> 2) | (anisotropy << 4);
        StoreField(base, device, sampler, 3, 0x3u << 21, m << 21);
        StoreField(base, device, sampler, 3, 0x7u << 25, ((m >> 4) & 7) << 25);
    }
    // This has to follow the F3 stores, since the volume filters are derived from the 2D fields
    // just written.
    UpdateVolumeFilters(base, device, sampler);
    MarkSampler(base, device, sampler);
}

// Replaces one bit of the sampler's Z byte and derives the volume filters again. `keep` holds the
// bits that survive. For example, MinFilterZ = 1 on a byte of 4 gives (4 & 0xFD) | 2 = 6, and F4
// bits 0-1 become 2.
void SetZBits(uint8_t* base, uint32_t device, uint32_t sampler, uint8_t keep, uint32_t bits) {
    const uint32_t at = device + kSamplerZFilter + sampler;
    store_be<uint8_t>(base, at, static_cast<uint8_t>((load_be<uint8_t>(base, at) & keep) | (bits & 0xFF)));
    UpdateVolumeFilters(base, device, sampler);
    MarkSampler(base, device, sampler);
}

// The path for states that need no other field recomputed: one masked store, then the dirty mark.
void SetPlainField(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t n, uint32_t mask, uint32_t value) {
    StoreField(base, device, sampler, n, mask, value);
    MarkSampler(base, device, sampler);
}

uint32_t BiasField(const uint8_t* base, uint32_t value, uint32_t scale) {
    // The value is a float's bit pattern, not an integer. The product is cut toward zero and a
    // negative one stays in two's complement, so -32.7 becomes -32, or 0xFFFFFFE0, and a ten-bit
    // field keeps 0x3E0.
    const float product = std::bit_cast<float>(value) * std::bit_cast<float>(load_be<uint32_t>(base, scale));
    return guest::TruncateToLowWord(product);  // fctidz, its low word
}

}  // namespace

// The three address modes sit side by side in word 0, three bits each: U at 10-12, V at 13-15 and
// W at 16-18.
void SetAddressU(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 0, 0x7u << 10, value << 10);
    QEL_LOG_ONCE("sub_822A31A0 Device::SetSamplerState_AddressU");
}

void SetAddressV(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 0, 0x7u << 13, value << 13);
    QEL_LOG_ONCE("sub_822A31F0 Device::SetSamplerState_AddressV");
}

void SetAddressW(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 0, 0x7u << 16, value << 16);
    QEL_LOG_ONCE("sub_822A3240 Device::SetSamplerState_AddressW");
}

// The colour itself is not kept: every non-zero value selects 1 and zero selects 0.
void SetBorderColor(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 5, 0x3, value != 0 ? 1 : 0);
    QEL_LOG_ONCE("sub_822A3130 Device::SetSamplerState_BorderColor");
}

void SetMagFilter(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetFilter(base, device, sampler, value, true);
    QEL_LOG_ONCE("sub_822A2BF8 Device::SetSamplerState_MagFilter");
}

void SetMinFilter(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetFilter(base, device, sampler, value, false);
    QEL_LOG_ONCE("sub_822A2A70 Device::SetSamplerState_MinFilter");
}

void SetMipFilter(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 3, 0x3u << 23, value << 23);
    QEL_LOG_ONCE("sub_822A2D80 Device::SetSamplerState_MipFilter");
}

// The bias takes the ten bits 12-21 of F4, between the anisotropy bits and the gradient biases.
void SetMipMapLodBias(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 4, 0x3FFu << 12, BiasField(base, value, kLodBiasScale) << 12);
    QEL_LOG_ONCE("sub_822A2F90 Device::SetSamplerState_MipMapLodBias");
}

void SetMaxMipLevel(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    QEL_LOG_ONCE("sub_822A3030 Device::SetSamplerState_MaxMipLevel");
    const uint32_t texture = load_be<uint32_t>(base, device + kSamplerTextures + 4 * sampler);
    // The request is saved before the texture test, so it is kept even when no texture is bound
    // and the fetch constant is left alone.
    store_be<uint8_t>(base, device + kSamplerMaxMipLevel + sampler, static_cast<uint8_t>(value));
    if (texture == 0) return;
    const uint32_t own = (load_be<uint32_t>(base, texture + kTextureFetchWord4) >> 2) & 0xF;
    // The texture's own level from bits 2-5 of its word 4 is a lower bound: with own = 2, a
    // request of 0 gives 2 and a request of 5 stays 5.
    const uint32_t level = value < own ? own : value;
    SetPlainField(base, device, sampler, 4, 0xFu << 2, (level & 0xF) << 2);
}

void SetMaxAnisotropy(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    QEL_LOG_ONCE("sub_822A2E70 Device::SetSamplerState_MaxAnisotropy");
    store_be<uint8_t>(base, device + kSamplerMaxAnisotropy + sampler, static_cast<uint8_t>(value));
    // With both filters non-anisotropic F3 is left alone; the byte saved above is picked up by
    // SetFilter when a filter next changes.
    if (!(load_be<uint32_t>(base, Word(device, sampler, 4)) & (kMagAnisotropic | kMinAnisotropic))) return;
    SetPlainField(base, device, sampler, 3, 0x7u << 25, (AnisotropyWord(base, value) & 7) << 25);
}

void SetMagFilterZ(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetZBits(base, device, sampler, 0xFE, value);
    QEL_LOG_ONCE("sub_822A2CE8 Device::SetSamplerState_MagFilterZ");
}

void SetMinFilterZ(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetZBits(base, device, sampler, 0xFD, value << 1);
    QEL_LOG_ONCE("sub_822A2B60 Device::SetSamplerState_MinFilterZ");
}

// Turning this off clears only bit 2, so the MagFilterZ and MinFilterZ bits stay in the byte and
// apply again when it is turned back on.
void SetSeparateZFilterEnable(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetZBits(base, device, sampler, 0xFB, value << 2);
    QEL_LOG_ONCE("sub_822A2DD8 Device::SetSamplerState_SeparateZFilterEnable");
}

void SetMinMipLevel(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    QEL_LOG_ONCE("sub_822A30B0 Device::SetSamplerState_MinMipLevel");
    const uint32_t texture = load_be<uint32_t>(base, device + kSamplerTextures + 4 * sampler);
    store_be<uint8_t>(base, device + kSamplerMinMipLevel + sampler, static_cast<uint8_t>(value));
    if (texture == 0) return;
    const uint32_t own = (load_be<uint32_t>(base, texture + kTextureFetchWord4) >> 6) & 0xF;
    // Here the texture's own level, bits 6-9 of its word 4, is an upper bound: with own = 5, a
    // request of 13 gives 5 and a request of 3 stays 3.
    SetPlainField(base, device, sampler, 4, 0xFu << 6, (value < own ? value : own) << 6);
}

void SetTrilinearThreshold(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 5, 0x3u << 3, value << 3);
    QEL_LOG_ONCE("sub_822A3290 Device::SetSamplerState_TrilinearThreshold");
}

// Four bits, 5-8 of F5, hold the truncated product: -1.5 becomes -1 and is stored as 0xF.
void SetAnisotropyBias(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 5, 0xFu << 5, BiasField(base, value, kAnisotropyBiasScale) << 5);
    QEL_LOG_ONCE("sub_822A2EE8 Device::SetSamplerState_AnisotropyBias");
}

// The value is an integer here, not a float pattern. Its low five bits are kept, so -1 is stored
// as 0x1F.
void SetHGradientExpBias(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 4, 0x1Fu << 22, value << 22);
    QEL_LOG_ONCE("sub_822A32E8 Device::SetSamplerState_HGradientExpBias");
}

void SetVGradientExpBias(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 4, 0x1Fu << 27, value << 27);
    QEL_LOG_ONCE("sub_822A3340 Device::SetSamplerState_VGradientExpBias");
}

// Bit 2 of F5 lies just above the border colour field, so either setter leaves the other's bits
// alone.
void SetWhiteBorderColorW(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 5, 0x1u << 2, value << 2);
    QEL_LOG_ONCE("sub_822A3398 Device::SetSamplerState_WhiteBorderColorW");
}

// The bit has the opposite sense to the state: zero sets F1 bit 11 and any non-zero value clears
// it.
void SetPointBorderEnable(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
    SetPlainField(base, device, sampler, 1, kPointBorder, value == 0 ? kPointBorder : 0);
    QEL_LOG_ONCE("sub_822A33F0 Device::SetSamplerState_PointBorderEnable");
}

}  // namespace graphics::device_state
