/*
 * Turns guest memory into the values a resolve works with: the command's records, and the fetch
 * words of the destination texture with their addresses in physical form. Nothing is kept between
 * calls, and values are not checked against any surface here, so rectangles, points and depths
 * reach the caller as the guest gave them.
 */
#include "graphics/passes/resolve_record.h"

#include <bit>
#include <cmath>

#include "guest/window_access.h"

namespace native {
namespace {

int32_t SignedAt(const uint8_t* base, uint32_t address) {
    return static_cast<int32_t>(guest::LoadWrapped<uint32_t>(base, address));
}

}  // namespace

ResolveRequest ReadResolveRecord(const uint8_t* base, uint32_t records, uint32_t index) {
    const uint32_t record = guest::ElementAddress(records, index, kResolveRecordSize);
    const auto word = [&](uint32_t offset) { return guest::LoadWrapped<uint32_t>(base, record + offset); };
    const uint32_t presence = word(kResolvePresence);
    ResolveRequest request;
    request.flags = word(kResolveFlags);
    if (presence & kResolveHasRect) {
        request.rect = std::array<int32_t, 4>{
            SignedAt(base, record + kResolveRect), SignedAt(base, record + kResolveRect + 4),
            SignedAt(base, record + kResolveRect + 8), SignedAt(base, record + kResolveRect + 12)};
    }
    if (presence & kResolveHasDestination) request.destination = word(kResolveDestination);
    if (presence & kResolveHasPoint) {
        request.point =
            std::array<int32_t, 2>{SignedAt(base, record + kResolvePoint), SignedAt(base, record + kResolvePoint + 4)};
    }
    // Read whatever the presence bits say, as are the flags, depth and stencil; those fields have
    // no bit of their own.
    request.level_or_slice = word(kResolveLevel) != 0 || word(kResolveSlice) != 0;
    if (presence & kResolveHasColor) {
        const uint32_t bytes = word(kResolveColor);  // the first byte in the top bits
        for (int i = 0; i < 4; ++i) {
            // For i = 0 the shift is 24 and for i = 3 it is 0, so 0xFF800000 gives 1.0, about
            // 0.502, 0 and 0.
            request.color[i] = static_cast<float>(((bytes >> (24 - 8 * i)) & 0xFF) / 255.0);
        }
    }
    request.clear_depth = std::bit_cast<float>(word(kResolveDepth));
    request.clear_stencil = word(kResolveStencil);
    return request;
}

// The low 12 bits pass through unchanged, since the added page is 0x1000: 0xE0001003 becomes
// 0x2003, while 0xA0001003 becomes 0x1003.
uint32_t PhysicalFetchWord(uint32_t word) { return (word & 0x1FFFFFFFu) + (word >= 0xE0000000u ? 0x1000u : 0u); }

TextureFetch ReadDestinationFetch(const uint8_t* base, uint32_t texture) {
    TextureFetch words{};
    for (uint32_t i = 0; i < words.size(); ++i) {
        words[i] = guest::LoadWrapped<uint32_t>(base, guest::ElementAddress(texture + kTextureObjectFetch, i, 4));
    }
    words[1] = PhysicalFetchWord(words[1]);
    words[5] = PhysicalFetchWord(words[5]);
    return words;
}

// The shift is done on a signed value so that the top bit carries the sign: flags 0xFC000000 give
// -1 and a scale of 0.5, 0x04000000 gives 1 and a scale of 2.
float ResolveBiasScale(uint32_t flags) { return std::ldexp(1.0f, static_cast<int32_t>(flags) >> kResolveBiasShift); }

}  // namespace native
