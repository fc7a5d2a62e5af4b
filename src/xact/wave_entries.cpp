// XACT's wave entry natively: the same words as the translated functions of
// qel_recomp.1410.cpp, frames aside.
#include "xact/wave_entries.h"

#include "guest/once_log.h"
#include "records/xact.h"
#include "records/xact_wave_bank.h"
#include "records/xact_wave_entry.h"
#include "xact/guest_words.h"
#include "xact/wave_banks.h"
#include "xact_xma_blocks.h"

namespace xact {
namespace {

// Decodes a wave entry's packed words and converts between samples, milliseconds and bytes. The
// sample rate is cut out of the format word here for both millisecond conversions. The byte
// conversion picks its arithmetic by the codec in the low two bits of that word, and only XMA goes
// on to the wave bank, for its seek table.
uint32_t Rate(const uint8_t* base, uint32_t e) {
    return (Word(base, e + wave_entry::kFormat) >> wave_format::kRateShift) & wave_format::kRateMask;
}

}  // namespace

void WaveEntryConstruct(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_825CED88 XACTWaveEntry::XACTWaveEntry");
    // Only the filled mark is cleared; the other words keep what the memory held until the entry
    // is filled.
    Put(base, e + wave_entry::kFilled, 0);
}

uint32_t WaveEntryGetDuration(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_825CEE00 XACTWaveEntry::GetDuration");
    // The low four bits are not part of the duration: 0x12345 gives 0x1234.
    return Word(base, e + wave_entry::kDuration) >> 4;
}

uint32_t WaveEntryHasLoopRegion(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_825CEE10 XACTWaveEntry::HasLoopRegion");
    return Word(base, e + wave_entry::kLoopLength) != 0 ? 1u : 0u;
}

uint32_t WaveEntryGetFormatTag(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_825CEE28 XACTWaveEntry::GetFormatTag");
    const uint32_t tag = Word(base, e + wave_entry::kFormat) & 3u;
    return tag <= wave_format::kXma ? tag : wave_format::kOtherCodec;
}

uint32_t WaveEntryMsToSamples(uint8_t* base, uint32_t e, uint32_t ms) {
    QEL_LOG_ONCE("sub_825CEEA0 XACTWaveEntry::MsToSamples");
    // Widened to 64 bits because the product can pass 32: 100000 ms at 48000 Hz is 4800000000
    // before the division, 4800000 samples after it.
    return static_cast<uint32_t>(uint64_t{ms} * Rate(base, e) / 1000);
}

bool WaveEntrySamplesToMs(uint8_t* base, uint32_t e, uint32_t samples, uint32_t* ms) {
    QEL_LOG_ONCE("sub_825CEE70 XACTWaveEntry::SamplesToMs");
    const uint32_t rate = Rate(base, e);
    if (rate == 0) return false;
    *ms = static_cast<uint32_t>(uint64_t{samples} * 1000 / rate);
    return true;
}

std::optional<uint32_t> WaveEntrySamplesToBytes(uint8_t* base, uint32_t e, uint32_t samples, uint32_t destination) {
    const uint32_t format = Word(base, e + wave_entry::kFormat);
    // Both stay 0 for a codec other than PCM and XMA.
    uint32_t bytes = 0, offset = 0;
    switch (format & 3u) {
    case wave_format::kPcm:
        bytes = samples * ((format >> wave_format::kChannelShift) & wave_format::kChannelMask);
        // 100 samples in 2 channels make 200 bytes, or 400 when the wide bit is set.
        if ((format & wave_format::kWide) != 0) bytes <<= 1;
        break;
    case wave_format::kXma: {
        const uint32_t w = Word(base, e + wave_entry::kWaveBank);
        if (!SlotHolds(base, w, wave_bank::kSlotSeekTable, fn::kWaveBankGetSeekTable)) return std::nullopt;
        const uint32_t table = WaveBankGetSeekTable(base, w, Half(base, e + wave_entry::kIndex));
        QEL_LOG_ONCE("sub_825CEF50 XACTWaveEntry::FindXmaBlock");
        // Word 0 of the table is handed over as the count; the start of block i, for i from 1, is
        // word i.
        const uint32_t block = xact_xma_blocks::FindBlock(Word(base, table), samples,
                                                          [&](uint32_t i) { return Word(base, table + 4 * i); });
        // Block 0 starts at sample 0 and has no word of its own. For sample 1300 in a block that
        // starts at 1000, the offset is worked out from 300.
        offset = xact_xma_blocks::BlockOffset(block > 0 ? samples - Word(base, table + 4 * block) : samples);
        bytes = wave_format::kXmaBlock * block;
        break;
    }
    default:
        break;
    }
    QEL_LOG_ONCE("sub_825CF080 XACTWaveEntry::SamplesToBytes");
    // Stored after the last point that declines, so a declined call leaves the destination alone.
    if (destination != 0) Put(base, destination, offset);
    return bytes;
}

}  // namespace xact
