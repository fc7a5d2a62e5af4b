// The console's calendar records and their conversions: FILETIME counts
// 100-nanosecond intervals since 1 January 1601 UTC, SYSTEMTIME holds the
// calendar fields. Both on the proleptic Gregorian calendar.
#pragma once

#include <cstdint>

namespace helpers {

// 100-ns intervals from 1 January 1601 to 1 January 1970.
inline constexpr uint64_t kUnixEpochFileTime = 116'444'736'000'000'000ull;
inline constexpr uint64_t kFileTimePerMillisecond = 10'000;
inline constexpr uint64_t kFileTimePerDay = 864'000'000'000ull;

// The SYSTEMTIME fields in host order.
struct SystemTime {
    uint16_t year = 0;
    uint16_t month = 0;        // 1 to 12
    uint16_t day_of_week = 0;  // 0 = Sunday
    uint16_t day = 0;          // 1 to 31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
    bool operator==(const SystemTime&) const = default;
};

// The guest SYSTEMTIME: eight big-endian u16 in the field order above.
inline constexpr uint32_t kSystemTimeSize = 16;
SystemTime LoadSystemTime(const uint8_t* base, uint32_t address);
void StoreSystemTime(uint8_t* base, uint32_t address, const SystemTime& time);
// The guest FILETIME: two big-endian u32, high word first.
uint64_t LoadFileTime(const uint8_t* base, uint32_t address);
void StoreFileTime(uint8_t* base, uint32_t address, uint64_t file_time);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Days from 1 January 1970 to the date (negative before it).
int64_t DaysFromCivil(int year, int month, int day);
// 0 = Sunday.
int DayOfWeek(int year, int month, int day);

// Never fails: every count has a date (the year stays below 60,100).
SystemTime FileTimeToSystemTime(uint64_t file_time);
// False for a field out of range (the day of week is not read) or a time
// past the largest FILETIME; otherwise the FILETIME of the fields into out.
bool SystemTimeToFileTime(const SystemTime& time, uint64_t* out);

// The moment a time-zone rule takes effect. An absolute rule (year non-zero)
// is its own date: an invalid one sets *invalid and answers false, a valid one
// is stored and answers whether it lies at or after now. A day-in-month rule
// (year zero, day = the week 1 to 5, 5 the last such weekday) falls in the
// year of now, or, unless this_year is set, in the next year once it has
// passed. Answers whether out holds the cutover.
bool CutoverTime(const SystemTime& rule, uint64_t now, bool this_year, uint64_t* out, bool* invalid);

}  // namespace helpers
