/*
 * Lays a wave bank out in the guest image: the offset words, the header at +64, the entries from
 * +160 and the waves' data from the next 16-byte boundary. ImageBytes and Write take the data's
 * start and the waves' sizes from the same helpers, so the size reported is the size laid out.
 * Overrides in a wave change its entry's words and nothing else; the data and the recorded offsets
 * keep to the layout.
 */
#include "support/wave_bank_image.h"

namespace test_support::wave_banks {

namespace {
constexpr uint32_t kHeaderAt = 64;
constexpr uint32_t kHeaderBytes = 96;
constexpr uint32_t kEntriesAt = kHeaderAt + kHeaderBytes;
constexpr uint32_t kEntryBytes = 24;
constexpr uint32_t kCompact = 0x20000u;

uint32_t RoundUp(uint32_t value, uint32_t to) { return (value + to - 1) / to * to; }
// With one wave the entries end at 160 + 24 = 184, so the data starts at 192; with two they end at
// 208, already a multiple of 16.
uint32_t DataAt(const Bank& bank) { return RoundUp(kEntriesAt + kEntryBytes * static_cast<uint32_t>(bank.waves.size()), 16); }
}  // namespace

// Each field is masked to its width, so a count of 8 channels becomes 0 instead of spilling into
// the rate. Mono 16-bit at 22050 with tag 0 gives 0x800AC444.
uint32_t FormatWord(uint32_t channels, bool sixteen_bit, uint32_t rate, uint32_t tag) {
    return (tag & 3u) | ((channels & 7u) << 2) | ((rate & 0x3FFFFu) << 5) | (sixteen_bit ? 0x80000000u : 0u);
}

uint32_t DataBytes(const Wave& wave) { return wave.frames * wave.channels * (wave.sixteen_bit ? 2u : 1u); }

uint32_t ImageBytes(const Bank& bank) {
    uint32_t bytes = DataAt(bank);
    for (const Wave& wave : bank.waves) bytes += RoundUp(DataBytes(wave), 16);
    return bytes;
}

Written Write(const GuestImage& image, uint32_t at, const Bank& bank) {
    Written w;
    w.image = at;
    w.bytes = ImageBytes(bank);
    w.header = at + kHeaderAt;
    w.entries = at + kEntriesAt;
    w.data = at + DataAt(bank);
    // The size is a multiple of 16, so clearing by words covers it exactly; the header words not
    // set below and the padding between waves read as 0.
    for (uint32_t k = 0; k < w.bytes; k += 4) image.Write<uint32_t>(at + k, 0);
    image.Write<uint32_t>(at + 0, 0x57424E44u);  // a signature word no reader checks
    image.Write<uint32_t>(at + 8, kHeaderAt);
    image.Write<uint32_t>(at + 16, kEntriesAt);
    image.Write<uint32_t>(at + 40, w.data - at);
    const uint32_t count = static_cast<uint32_t>(bank.waves.size());
    image.Write<uint32_t>(w.header + 0, bank.compact ? kCompact | 0x1u : 0x1u);
    image.Write<uint32_t>(w.header + 4, count);
    image.Write<uint32_t>(w.header + 84, bank.compact ? bank.compact_format : 0xDEADBEEFu);
    uint32_t offset = 0;
    for (uint32_t n = 0; n < count; ++n) {
        const Wave& wave = bank.waves[n];
        const uint32_t length = DataBytes(wave);
        // Taken before the overrides, so WaveData still finds the bytes when the entry names
        // another place.
        w.offsets.push_back(offset);
        w.lengths.push_back(length);
        const uint32_t entry = w.Entry(n);
        image.Write<uint32_t>(entry + 0, 0x00010000u | n);
        image.Write<uint32_t>(entry + 4, wave.format_word.value_or(FormatWord(wave.channels, wave.sixteen_bit, wave.rate, wave.tag)));
        image.Write<uint32_t>(entry + 8, wave.offset.value_or(offset));
        image.Write<uint32_t>(entry + 12, wave.length.value_or(length));
        image.Write<uint32_t>(entry + 16, wave.entry_loop_start.value_or(wave.loop_start));
        image.Write<uint32_t>(entry + 20, wave.entry_loop_length.value_or(wave.loop_length));
        // Runs over the laid-out length, not an overridden one. Wave 0 counts up from 0x11 and
        // wave 1 from 0x22, wrapping at 256.
        for (uint32_t b = 0; b < length; ++b)
            image.Write<uint8_t>(w.data + offset + b, static_cast<uint8_t>(0x11 * (n + 1) + b));
        // A 10-byte wave moves the next one on by 16.
        offset += RoundUp(length, 16);
    }
    return w;
}

}  // namespace test_support::wave_banks
