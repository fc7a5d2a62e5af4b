// Wave bank images as the car sounds read them, written into a guest image:
// the three offset words at +8, +16 and +40, the bank data header (flags with
// the compact bit, the entry count, the compact format), the 24-byte entries
// and the waves' data, each wave's bytes a pattern of its own. A bank is
// compact (every entry shares the header's format) or not; a wave is PCM 8-
// or 16-bit, mono or stereo (or any channel count the format's three bits
// hold), with a loop region in frames. A hostile image is made by overriding
// an entry's words after the layout: its offset, length, loop words or
// format word as disc data might hold them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/guest_image.h"

namespace test_support::wave_banks {

// A format word: bits 0-1 the tag, 2-4 the channels, 5-22 the rate, 31 the depth.
uint32_t FormatWord(uint32_t channels, bool sixteen_bit, uint32_t rate, uint32_t tag = 0);

struct Wave {
    uint32_t channels = 1;
    bool sixteen_bit = true;
    uint32_t rate = 22050;
    uint32_t tag = 0;  // 0 PCM; others refused
    uint32_t frames = 64;
    uint32_t loop_start = 0, loop_length = 0;  // frames
    // Disc data as it may be: the entry's words written as given.
    std::optional<uint32_t> offset, length, format_word, entry_loop_start, entry_loop_length;
};

struct Bank {
    bool compact = false;
    uint32_t compact_format = FormatWord(1, true, 22050);  // the header's format of a compact bank
    std::vector<Wave> waves;
};

// Where a written bank lies.
struct Written {
    uint32_t image = 0, bytes = 0;  // the block: the whole image
    uint32_t header = 0, entries = 0, data = 0;
    std::vector<uint32_t> offsets, lengths;  // of each wave as laid out (before overrides)
    uint32_t Entry(uint32_t n) const { return entries + 24 * n; }
    uint32_t WaveData(uint32_t n) const { return data + offsets[n]; }
};

// The bytes of a wave's data: frames x channels x (2 or 1).
uint32_t DataBytes(const Wave& wave);

// The bank's bytes as Write lays it out.
uint32_t ImageBytes(const Bank& bank);

// Writes the bank at `at`.
Written Write(const GuestImage& image, uint32_t at, const Bank& bank);

}  // namespace test_support::wave_banks
