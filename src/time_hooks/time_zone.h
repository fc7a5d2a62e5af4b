// The time zone the title sees: UTC without daylight saving, for the system
// has no time-zone configuration.
#pragma once

#include <cstdint>

#include "helpers/time_zone.h"
#include "kivo/ppc_context.h"

namespace time_hooks {

// Writes the zone's settings over the 172-byte record: all zeros.
bool ReadTimeZoneSettings(uint8_t* base, uint32_t record);
// Fills the record as ReadTimeZoneSettings does and answers the zone's state.
uint32_t GetTimeZoneInformation(PPCContext& ctx, uint8_t* base, uint32_t record);
helpers::TimeZoneInformation LoadZone(uint8_t* base, uint32_t record);

// Unknown unless both rules carry a month; then daylight between the daylight
// and the standard cutover of the year of now, else standard.
helpers::ZoneState StateOf(const helpers::TimeZoneInformation& zone, uint64_t now);
// The zone's offset from UTC in minutes in that state (UTC = local + bias).
int32_t BiasMinutes(const helpers::TimeZoneInformation& zone, helpers::ZoneState state);

}  // namespace time_hooks
