// The lap record a racer's progress rules write: RacerProgress +20 + 76 k,
// k the racer's lap index (+832) while the race progress record's lap mode
// word (+6096) is set, else 0.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "guest/byte_order.h"
#include "records/race_progress.h"

namespace race_lap_record {

// qel-fix: the title takes the lap index as it finds it, so an index outside
// 0..9 addressed a record past the ten (into the racer's other words or the
// next racer's). Such an index now gives lap record 0, with one error line.
inline std::atomic<bool> bad_lap_logged{false};

// The lap index the record is chosen by: the racer's own, 0 in lap mode 0.
inline uint32_t LapIndex(uint8_t* base, uint32_t progress, uint32_t racer) {
    if (guest::load_be<uint32_t>(base, progress + race_progress::kLapMode) == 0) return 0;
    const int32_t lap = guest::load_be<int32_t>(base, racer + racer_progress::kLapIndex);
    if (lap < 0 || lap >= static_cast<int32_t>(racer_progress::kLapRecordCount)) {
        if (!bad_lap_logged.exchange(true)) {
            base::Log(base::LogLevel::kError, "RaceRules: lap index {} of racer record {:08X} is outside 0..9; lap record 0 used",
                      lap, racer);
        }
        return 0;
    }
    return static_cast<uint32_t>(lap);
}

// The guest address of the racer's current lap record.
inline uint32_t Address(uint8_t* base, uint32_t progress, uint32_t racer) {
    return racer + racer_progress::LapRecord(LapIndex(base, progress, racer));
}

}  // namespace race_lap_record
