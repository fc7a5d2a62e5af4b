// XACT wave bank data for tests, written into a guest image from a small
// description: the data header with the bank's name, the 24-byte entries
// (PCM and XMA, with their packed format words) and the seek-table block
// with a table for the entries that have one. The wave bank object over the
// data is set up here too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/guest_image.h"

namespace test_support::xact_wave {

// A packed format word: tag (0 PCM, 1 XMA), channels, rate, 16-bit samples.
uint32_t Format(uint32_t tag, uint32_t channels, uint32_t rate, bool wide = false);

struct Entry {
    uint32_t samples = 0;   // the duration
    uint32_t flags = 0;     // the low 4 bits of the first word
    uint32_t format = 0;
    uint32_t play_offset = 0, play_length = 0, loop_start = 0, loop_length = 0;
    std::optional<std::vector<uint32_t>> seek_table;  // the values after the count
};

struct Description {
    std::string name;
    std::vector<Entry> entries;
};

// Where each part begins, as guest addresses.
struct Layout {
    uint32_t header = 0, entries = 0, seek_block = 0, end = 0;
    std::vector<uint32_t> seek_tables;  // 0 for an entry without one
};

Layout Write(const GuestImage& image, uint32_t address, const Description& description);

// The wave bank's class table (GetEntry at +16, GetSeekTable at +20, GetName
// at +24) and the readers in the lookup table.
void WriteWaveBankClassTable(const GuestImage& image);
// A wave bank at `wave_bank` constructed (translated) for `engine`, over the
// data of `layout`, its play offsets counted from `play_base`.
void PlaceWaveBank(const GuestImage& image, uint32_t wave_bank, uint32_t engine, const Layout& layout,
                   uint32_t play_base = 0);

}  // namespace test_support::xact_wave
