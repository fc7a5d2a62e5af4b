/*
 * Turns planar big-endian guest samples into interleaved host floats, one sample position at a
 * time. Both conversions read through SampleAt, add the optional mix to the front pair, and clamp
 * last. They keep no state, and out must not overlap planes, since early writes would land on
 * samples still to be read.
 */
#include "native_audio/downmix.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace audio {
namespace {

enum Plane { kFrontLeft, kFrontRight, kCentre, kLowFrequency, kSurroundLeft, kSurroundRight };

// The planes hold the guest's bytes: each float is big-endian.
inline float SampleAt(const float* planes, unsigned long count, int plane, unsigned long n) {
    uint32_t bits;
    // The bytes are swapped as an integer and become a float afterwards. With count 256, sample 10
    // of the centre plane is float 2 * 256 + 10 = 522.
    std::memcpy(&bits, planes + plane * count + n, sizeof bits);
    return std::bit_cast<float>(__builtin_bswap32(bits));
}

}  // namespace

void ToInterleaved51(const float* planes, unsigned long count, float* out, const float* mix) {
    for (unsigned long n = 0; n < count; ++n) {
        for (int c = 0; c < 6; ++c) {
            float value = SampleAt(planes, count, c, n);
            if (mix && c < 2) value = value + mix[2 * n + c];
            out[6 * n + c] = ClampUnit(value);
        }
    }
}

void ToInterleavedStereo(const float* planes, unsigned long count, float* out, const float* mix) {
    const float k = std::bit_cast<float>(0x3F3504F3u);  // 0.70710677
    const float g = std::bit_cast<float>(0x3F15F61Au);  // 0.58578646
    for (unsigned long n = 0; n < count; ++n) {
        float left = SampleAt(planes, count, kFrontLeft, n);
        float right = SampleAt(planes, count, kFrontRight, n);
        if (mix) {
            left = left + mix[2 * n];
            right = right + mix[2 * n + 1];
        }
        left = left + SampleAt(planes, count, kCentre, n) * k;
        right = right + SampleAt(planes, count, kCentre, n) * k;
        left = left + SampleAt(planes, count, kSurroundLeft, n) * k;
        right = right + SampleAt(planes, count, kSurroundRight, n) * k;
        // Front and centre both at 1.0 give 1.7071 * 0.5858, about 1.0; a surround at 1.0 as well
        // gives about 1.414, which the clamp cuts to 1.
        out[2 * n] = ClampUnit(left * g);
        out[2 * n + 1] = ClampUnit(right * g);
    }
}

}  // namespace audio
