// The conversion of a guest frame (six planes of big-endian floats: FL, FR, C,
// LFE, SL, SR) to interleaved host floats, in 5.1 or downmixed to stereo, with
// an optional interleaved stereo mix (a movie's sound) added to the front
// pair. Results are clamped to [-1, 1] as max then min, so a NaN passes.
#pragma once

namespace audio {

// Clamps to [-1, 1]: max(-1, value), then min(1, that); a NaN stays.
inline float ClampUnit(float value) {
    value = -1.0f > value ? -1.0f : value;
    return 1.0f < value ? 1.0f : value;
}

// out: count * 6 floats; mix: count pairs or null.
void ToInterleaved51(const float* planes, unsigned long count, float* out, const float* mix);
// out: count * 2 floats; the low-frequency plane is not used; the mix is
// scaled with the fronts.
void ToInterleavedStereo(const float* planes, unsigned long count, float* out, const float* mix);

}  // namespace audio
