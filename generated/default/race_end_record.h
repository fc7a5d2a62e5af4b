// The last racer record as the race menus' end screens read it.
//
// qel-fix: a race whose record was not stored (race flag 0x80, a restored
// race) can still reach message 38; RacerRecords::At then answers 0 and the
// title read the record's words from guest 0 on. The end screens now read a
// host-side block of zeros in its place, and the first such race end writes
// one error line.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

#include "base/log.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_end_screens.h"

PPC_FUNC(sub_820FFE58);  // RacerRecords::At

namespace race_end_record {

// Race ends that found no racer record (the error line is written on the
// first one only).
inline std::atomic<uint32_t> g_missing{0};

// Stands in for a missing record: every word reads as 0.
inline constexpr std::array<uint8_t, race_end_screens::record::kSize> kNoRecord{};

// r3 = RacerRecords::At(race data + 367,336, -1); returns the record, 0 when
// there is none (noted).
inline uint32_t Last(PPCContext& ctx, uint8_t* base, uint32_t data, uint32_t return_address,
                     const char* function) {
    ctx.r4 = ~0ull;
    ctx.r3 = ppc_ops::U32(data + race_data::kRacerRecords);
    ppc_ops::Call(ctx, base, sub_820FFE58, return_address);
    const uint32_t record = ppc_ops::U32(ctx.r3);
    if (record == 0 && g_missing.fetch_add(1, std::memory_order_relaxed) == 0)
        base::Log(base::LogLevel::kError,
                  "RaceMenus::{}: the race ended without a racer record; its words read as 0", function);
    return record;
}

// lwz / lhz / lfs at the record's offset, from the zero block without one.
inline uint32_t Word(uint8_t* base, uint32_t record, uint32_t offset) {
    if (record == 0) {
        return static_cast<uint32_t>(kNoRecord[offset]) << 24 | static_cast<uint32_t>(kNoRecord[offset + 1]) << 16 |
               static_cast<uint32_t>(kNoRecord[offset + 2]) << 8 | kNoRecord[offset + 3];
    }
    return PPC_LOAD_U32(ppc_ops::U32(record + offset));
}
inline uint32_t Half(uint8_t* base, uint32_t record, uint32_t offset) {
    if (record == 0) return static_cast<uint32_t>(kNoRecord[offset]) << 8 | kNoRecord[offset + 1];
    return PPC_LOAD_U16(ppc_ops::U32(record + offset));
}
inline double Single(uint8_t* base, uint32_t record, uint32_t offset) {
    return ppc_ops::SingleBitsToDouble(Word(base, record, offset));
}

}  // namespace race_end_record
