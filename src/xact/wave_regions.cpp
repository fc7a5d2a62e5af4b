// XACT's wave entry filled from its wave bank and the wave bank's durations
// and regions natively: the same words as the translated functions of
// qel_recomp.1413.cpp, frames aside.
#include "xact/wave_regions.h"

#include "c_runtime/guest_views.h"
#include "c_runtime/mem_functions.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/xact.h"
#include "records/xact_wave_bank.h"
#include "records/xact_wave_entry.h"
#include "xact/guest_words.h"
#include "xact/wave_banks.h"
#include "xact/wave_entries.h"

namespace xact {
namespace {

// Fills a wave entry from its bank's record and derives from it the play and loop regions and the
// durations. WaveBankGetWaveRegion builds a whole entry in scratch memory, since the byte
// conversions need its bank and index. WaveBankGetWaveDurations needs only the format and lengths
// and reads the bank's record in place. Both first test that the bank's class table holds the
// known GetEntry, because they call the native one directly.
bool IsPlainWaveBank(const uint8_t* base, uint32_t w) {
    return SlotHolds(base, w, wave_bank::kSlotEntry, fn::kWaveBankGetEntry);
}

// Both ranges each in one view, sharing no memory.
bool Apart(uint32_t a, uint32_t a_length, uint32_t b, uint32_t b_length) {
    return c_runtime::InOneView(a, a_length) && c_runtime::InOneView(b, b_length) &&
           !c_runtime::MayShare(a, a_length, b, b_length);
}

uint32_t LoopStartBytes(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_825CF210 XACTWaveEntry::GetLoopStartBytes");
    // The result is used unchecked: the conversion declines only for an XMA entry whose bank has
    // another seek table reader, which WaveBankGetWaveRegion rules out before it gets here.
    return *WaveEntrySamplesToBytes(base, e, Word(base, e + wave_entry::kLoopStart), 0);
}

uint32_t LoopLengthBytes(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_825CF288 XACTWaveEntry::GetLoopLengthBytes");
    const uint32_t samples = Word(base, e + wave_entry::kLoopStart) + Word(base, e + wave_entry::kLoopLength);
    uint32_t end = *WaveEntrySamplesToBytes(base, e, samples, 0);
    // For XMA the conversion gives the start of the block that holds the loop's end, so one block
    // is added to take that block in, but not past the play length. A loop from block 1 to block 3
    // is then 3 blocks long.
    if ((Word(base, e + wave_entry::kFormat) & 3u) == wave_format::kXma) {
        const uint32_t play = Word(base, e + wave_entry::kPlayLength);
        end = end + wave_format::kXmaBlock <= play ? end + wave_format::kXmaBlock : play;
    }
    return end - LoopStartBytes(base, e);
}

}  // namespace

uint32_t WaveEntryGetPlayOffset(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_8220BC28 MenuList::GetPreviousSelection");
    return Word(base, e + wave_entry::kPlayOffset);
}

uint32_t WaveEntryGetPlayLength(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_82099BA0 XACTWaveEntry::GetPlayLength");
    return Word(base, e + wave_entry::kPlayLength);
}

// The loop's start and length: two more getters the linker folded, one
// shared with the camera updater (its camera at +28), one with the math
// library's records (their word at +32); any object r3 points to.
uint32_t WaveEntryGetLoopStart(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_820A8958 XACTWaveEntry::GetLoopStart");
    return Word(base, e + wave_entry::kLoopStart);
}

uint32_t WaveEntryGetLoopLength(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_82379D50 XACTWaveEntry::GetLoopLength");
    return Word(base, e + wave_entry::kLoopLength);
}

bool WaveEntrySet(uint8_t* base, uint32_t e, uint32_t index, uint32_t w) {
    // Cut before the source address is worked out, so the checks cover the same record that
    // WaveBankGetEntry returns later.
    index &= 0xFFFFu;
    if (!IsPlainWaveBank(base, w)) return false;
    // The sum of WaveBankGetEntry, repeated here because its log line should not appear for a call
    // that may still decline.
    const uint32_t source = Word(base, w + wave_bank::kEntries) + wave_entry_record::kSize * index;
    const uint32_t destination = e + wave_entry::kData;
    if (destination > kLastEntryCopy) return false;
    if (!Apart(destination, wave_entry_record::kSize, source, wave_entry_record::kSize)) return false;
    // The stores that begin at kIndex must not touch the bank's kEntries word, because
    // WaveBankGetEntry reads it again after them.
    if (!Apart(e + wave_entry::kIndex, 8, w + wave_bank::kEntries, 4)) return false;
    QEL_LOG_ONCE("sub_825CED98 XACTWaveEntry::Set");
    guest::store_be<uint16_t>(base, e + wave_entry::kIndex, static_cast<uint16_t>(index));
    Put(base, e + wave_entry::kWaveBank, w);
    c_runtime::Memcpy(base, destination, WaveBankGetEntry(base, w, index), wave_entry_record::kSize);
    // Marked last, once the record is in place.
    Put(base, e + wave_entry::kFilled, 1);
    return true;
}

std::optional<std::pair<uint32_t, uint32_t>> WaveBankGetWaveDurations(uint8_t* base, uint32_t w, uint32_t index) {
    if (!IsPlainWaveBank(base, w)) return std::nullopt;
    // Steps back by kData so that the bank's record lies where an entry keeps its data. Only the
    // data fields can be read through this address; the index and bank words would be whatever
    // comes before the record.
    const uint32_t e = WaveBankGetEntry(base, w, index) - wave_entry::kData;
    uint32_t play = 0, loop = 0;
    if (!WaveEntrySamplesToMs(base, e, WaveEntryGetDuration(base, e), &play)) return std::nullopt;
    QEL_LOG_ONCE("sub_825CC380 XACTWaveBank::GetWaveDurations");
    // Needs no check of its own: it uses the same rate as the call above, which has already
    // declined a rate of 0. A loop length of 0 gives 0 ms.
    WaveEntrySamplesToMs(base, e, Word(base, e + wave_entry::kLoopLength), &loop);
    return std::pair{play, loop};
}

std::optional<uint32_t> WaveBankGetWaveRegion(uint8_t* base, uint32_t w, uint32_t index, uint32_t region,
                                              uint32_t scratch) {
    if (!IsPlainWaveBank(base, w)) return std::nullopt;
    WaveEntryConstruct(base, scratch);
    // A decline from here on leaves the region record unwritten, though scratch has been written
    // to.
    if (!WaveEntrySet(base, scratch, index, w)) return std::nullopt;
    const bool xma = (Word(base, scratch + wave_entry::kFormat) & 3u) == wave_format::kXma;
    // Has to follow Set, which brings in the format, and come before LoopStartBytes, which relies
    // on it.
    if (xma && !SlotHolds(base, w, wave_bank::kSlotSeekTable, fn::kWaveBankGetSeekTable)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C8440 XACTWaveBank::GetWaveRegion");
    // The entry's offset counts from the bank's play base, so the two are added.
    Put(base, region + wave_region::kStart, WaveEntryGetPlayOffset(base, scratch) + Word(base, w + wave_bank::kPlayBase));
    Put(base, region + wave_region::kPlayLength, WaveEntryGetPlayLength(base, scratch));
    Put(base, region + wave_region::kLoopStartBytes, LoopStartBytes(base, scratch));
    QEL_LOG_ONCE("sub_825CEDF8 XACTWaveEntry::GetLoopRegion");
    const uint32_t start = Word(base, scratch + wave_entry::kLoopStart);
    const uint32_t loop = Word(base, scratch + wave_entry::kLoopLength);
    Put(base, region + wave_region::kLoopStart, start);
    // In samples: a start of 1000 and a length of 500 end at 1500.
    Put(base, region + wave_region::kLoopEnd, start + loop);
    // No loop means that both words are 0; a loop that starts at sample 0 still has a length.
    // Without one, the region's loop covers the whole wave: the play length in bytes, and an end
    // at the duration, which replaces the 0 stored above.
    if ((Word(base, scratch + wave_entry::kLoopStart) | Word(base, scratch + wave_entry::kLoopLength)) == 0) {
        Put(base, region + wave_region::kLoopLengthBytes, Word(base, scratch + wave_entry::kPlayLength));
        const uint32_t duration = WaveEntryGetDuration(base, scratch);
        Put(base, region + wave_region::kLoopEnd, duration);
        return duration;
    }
    const uint32_t length = LoopLengthBytes(base, scratch);
    Put(base, region + wave_region::kLoopLengthBytes, length);
    return length;
}

}  // namespace xact
