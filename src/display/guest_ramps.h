// Gamma ramps as the title keeps them in guest memory: big-endian u16, the
// red channel, then green, then blue; a piecewise-linear segment is its
// start then its rise. 1,536 bytes either way. The address is the caller's,
// so every access wraps at 2^32.
#pragma once

#include <cstdint>

#include "display/gamma.h"
#include "guest/window_access.h"

namespace display {

inline constexpr uint32_t kGuestRampBytes = 2 * kRampChannels * kRampEntries;
static_assert(kGuestRampBytes == 4 * kRampChannels * kPwlSegments);

inline GammaRamp LoadGammaRamp(const uint8_t* base, uint32_t at) {
    GammaRamp ramp{};
    for (uint32_t c = 0; c < kRampChannels; ++c)
        for (uint32_t i = 0; i < kRampEntries; ++i)
            ramp[c][i] = guest::LoadWrapped<uint16_t>(base, guest::ElementAddress(at, c * kRampEntries + i, 2));
    return ramp;
}

inline void StoreGammaRamp(uint8_t* base, uint32_t at, const GammaRamp& ramp) {
    for (uint32_t c = 0; c < kRampChannels; ++c)
        for (uint32_t i = 0; i < kRampEntries; ++i)
            guest::StoreWrapped<uint16_t>(base, guest::ElementAddress(at, c * kRampEntries + i, 2), ramp[c][i]);
}

inline PwlRamp LoadPwlRamp(const uint8_t* base, uint32_t at) {
    PwlRamp pwl{};
    for (uint32_t c = 0; c < kRampChannels; ++c) {
        for (uint32_t i = 0; i < kPwlSegments; ++i) {
            const uint32_t segment = guest::ElementAddress(at, c * kPwlSegments + i, 4);
            pwl[c][i].start = guest::LoadWrapped<uint16_t>(base, segment);
            pwl[c][i].rise = guest::LoadWrapped<uint16_t>(base, guest::ElementAddress(segment, 1, 2));
        }
    }
    return pwl;
}

inline void StorePwlRamp(uint8_t* base, uint32_t at, const PwlRamp& pwl) {
    for (uint32_t c = 0; c < kRampChannels; ++c) {
        for (uint32_t i = 0; i < kPwlSegments; ++i) {
            const uint32_t segment = guest::ElementAddress(at, c * kPwlSegments + i, 4);
            guest::StoreWrapped<uint16_t>(base, segment, pwl[c][i].start);
            guest::StoreWrapped<uint16_t>(base, guest::ElementAddress(segment, 1, 2), pwl[c][i].rise);
        }
    }
}

}  // namespace display
