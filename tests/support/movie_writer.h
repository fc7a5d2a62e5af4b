// Small movie files made at test time with FFmpeg's own libraries: an ASF
// file with pictures of a chosen size, rate, length and codec, and sound on
// or off at a chosen rate and channel count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support::movies {

enum class VideoCodec { kNone, kWmv2, kFfv1 };

struct MovieRecipe {
    VideoCodec video = VideoCodec::kWmv2;
    bool four_four_four = false;  // yuv444p pictures (kFfv1 only)
    int width = 160;
    int height = 96;
    int rate = 30;          // pictures a second (rate_base 1: whole rates)
    int rate_base = 1;
    int pictures = 60;
    bool sound = true;      // WMA version 2
    int sample_rate = 48000;
    int channels = 2;
    double sound_seconds = -1;  // below 0: as long as the pictures
    // Picture i's luma is Luma(i) everywhere but in colour bars (when set):
    // four vertical bars, red, green, blue, white, left to right.
    bool colour_bars = false;
};

// The flat luma of picture `index`: steps of 3 from 16, distinct for the
// first 73 pictures.
inline uint8_t Luma(int index) { return static_cast<uint8_t>(16 + (index * 3) % 219); }

// Writes the movie; the empty string on success, else what failed.
std::string WriteMovie(const std::filesystem::path& path, const MovieRecipe& recipe);

}  // namespace test_support::movies
