// The racer records' refused appends. The record list has room for 77
// records and an Entries record for four entry records, and the words after
// each array are live (the list's count after its records; the set-up record
// after the entry records). A 78th RacerRecords::Add or a fifth Entries::Add
// would overwrite them, and a count read from a save may be anything, so both
// appends test the count first (unsigned: a negative count does not fit
// either), write nothing when it does not fit and say so in one line: the
// first refusal of each after each reset of the list (RacerRecords::Reset,
// which the race data's reset runs once a race), so that a damaged save gives
// one line per race and not one per call. The translated appends and the
// accessor layer's natives share these, so both forms refuse alike.
#pragma once

#include <cstdint>

#include "base/log.h"
#include "once_since_reset.h"
#include "records/race_data.h"

namespace records_refusal {

// Taken by the first refusal of each append and rearmed by RacerRecords::Reset.
inline OnceSinceReset g_record_refusal;
inline OnceSinceReset g_entry_refusal;

// RacerRecords::Reset empties the list: the next refusal of each is logged.
inline void Rearm() {
    g_record_refusal.Rearm();
    g_entry_refusal.Rearm();
}

// A count as the guest word holds it, read unsigned.
constexpr bool RecordFits(uint32_t count) { return count < race_data::racer_records::kRecordCount; }
constexpr bool EntryFits(uint32_t count) { return count < race_data::entries::kRecordCount; }

// The counts are printed as the signed words they are.
inline void RefuseRecord(uint32_t records, uint32_t count) {
    if (!g_record_refusal.First()) return;
    base::Log(base::LogLevel::kWarning,
              "RacerRecords::Add: the racer records at 0x{:08X} count {} records, room for {}; the record is not "
              "added",
              records, static_cast<int32_t>(count), race_data::racer_records::kRecordCount);
}

inline void RefuseEntry(uint32_t entries, uint32_t count) {
    if (!g_entry_refusal.First()) return;
    base::Log(base::LogLevel::kWarning,
              "Entries::Add: the entries record at 0x{:08X} counts {} entry records, room for {}; the entry is not "
              "added",
              entries, static_cast<int32_t>(count), race_data::entries::kRecordCount);
}

}  // namespace records_refusal
