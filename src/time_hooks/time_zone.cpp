/*
 * Fills the title's time-zone record and works out from it which part of the year applies and the
 * offset in minutes. GetTimeZoneInformation zeroes the record, reads it back through LoadZone and
 * hands it to StateOf; with both months 0 the answer is kUnknown, and BiasMinutes then gives the
 * plain bias, 0.
 */
#include "time_hooks/time_zone.h"

#include "guest/byte_order.h"
#include "helpers/clock.h"

namespace time_hooks {

namespace tz = helpers::time_zone;

bool ReadTimeZoneSettings(uint8_t* base, uint32_t record) {
    for (uint32_t i = 0; i < tz::kSize; ++i) guest::store_be<uint8_t>(base, record + i, 0);
    return true;
}

helpers::TimeZoneInformation LoadZone(uint8_t* base, uint32_t record) {
    helpers::TimeZoneInformation zone;
    auto i32 = [&](uint32_t offset) { return static_cast<int32_t>(guest::load_be<uint32_t>(base, record + offset)); };
    zone.bias = i32(tz::kBias);
    for (uint32_t i = 0; i < tz::kNameUnits; ++i) {
        zone.standard_name[i] = guest::load_be<uint16_t>(base, record + tz::kStandardName + 2 * i);
        zone.daylight_name[i] = guest::load_be<uint16_t>(base, record + tz::kDaylightName + 2 * i);
    }
    zone.standard_date = helpers::LoadSystemTime(base, record + tz::kStandardDate);
    zone.standard_bias = i32(tz::kStandardBias);
    zone.daylight_date = helpers::LoadSystemTime(base, record + tz::kDaylightDate);
    zone.daylight_bias = i32(tz::kDaylightBias);
    return zone;
}

helpers::ZoneState StateOf(const helpers::TimeZoneInformation& zone, uint64_t now) {
    if (zone.standard_date.month == 0 || zone.daylight_date.month == 0) return helpers::ZoneState::kUnknown;
    uint64_t daylight_start = 0, standard_start = 0;
    bool invalid = false;
    helpers::CutoverTime(zone.daylight_date, now, true, &daylight_start, &invalid);
    helpers::CutoverTime(zone.standard_date, now, true, &standard_start, &invalid);
    if (invalid) return helpers::ZoneState::kUnknown;
    // Each range includes its start and leaves out its end. Where daylight starts in October and
    // standard time in April, daylight_start is the later, so daylight is all of the year outside
    // April to October and January counts as daylight. Equal cutovers give an empty range, hence
    // standard.
    const bool daylight = daylight_start <= standard_start ? (now >= daylight_start && now < standard_start)
                                                           : !(now >= standard_start && now < daylight_start);
    return daylight ? helpers::ZoneState::kDaylight : helpers::ZoneState::kStandard;
}

int32_t BiasMinutes(const helpers::TimeZoneInformation& zone, helpers::ZoneState state) {
    switch (state) {
        // The seasonal bias is added to the base one: a bias of 300 with a daylight bias of -60
        // gives 240 minutes.
        case helpers::ZoneState::kDaylight: return zone.bias + zone.daylight_bias;
        case helpers::ZoneState::kStandard: return zone.bias + zone.standard_bias;
        case helpers::ZoneState::kUnknown: break;
    }
    return zone.bias;
}

uint32_t GetTimeZoneInformation(PPCContext&, uint8_t* base, uint32_t record) {
    ReadTimeZoneSettings(base, record);
    return static_cast<uint32_t>(StateOf(LoadZone(base, record), helpers::SystemTimeNow()));
}

}  // namespace time_hooks
