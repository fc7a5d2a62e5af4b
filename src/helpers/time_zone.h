// The time-zone record the title reads: the bias from UTC in minutes and the
// standard and daylight rules.
#pragma once

#include <array>
#include <cstdint>

#include "helpers/system_time.h"

namespace helpers {

// The guest record, 172 bytes.
namespace time_zone {
inline constexpr uint32_t kBias = 0;             // i32 minutes
inline constexpr uint32_t kStandardName = 4;     // 32 u16
inline constexpr uint32_t kStandardDate = 68;    // SYSTEMTIME
inline constexpr uint32_t kStandardBias = 84;    // i32 minutes
inline constexpr uint32_t kDaylightName = 88;    // 32 u16
inline constexpr uint32_t kDaylightDate = 152;   // SYSTEMTIME
inline constexpr uint32_t kDaylightBias = 168;   // i32 minutes
inline constexpr uint32_t kSize = 172;
inline constexpr uint32_t kNameUnits = 32;
}  // namespace time_zone
static_assert(time_zone::kStandardDate + kSystemTimeSize == time_zone::kStandardBias);
static_assert(time_zone::kDaylightDate + kSystemTimeSize == time_zone::kDaylightBias);
static_assert(time_zone::kDaylightBias + 4 == time_zone::kSize);

// The record's fields in host order.
struct TimeZoneInformation {
    int32_t bias = 0;
    std::array<uint16_t, time_zone::kNameUnits> standard_name{};
    SystemTime standard_date;
    int32_t standard_bias = 0;
    std::array<uint16_t, time_zone::kNameUnits> daylight_name{};
    SystemTime daylight_date;
    int32_t daylight_bias = 0;
};

// The zone states the title's time-zone call answers.
enum class ZoneState : uint32_t {
    kUnknown = 0,   // no daylight rules
    kStandard = 1,
    kDaylight = 2,
};

}  // namespace helpers
