/*
 * Converts between FILETIME counts and calendar fields by way of a day number, and moves both
 * kinds of record between host order and big-endian guest memory. One direction splits a count
 * into days and milliseconds of the day, then turns the days into a date; the other checks the
 * fields before adding the same parts up. The date arithmetic counts days from 1970 and the
 * FILETIME from 1601, so kDays1601To1970 joins the two.
 */
#include "helpers/system_time.h"

#include "guest/byte_order.h"

namespace helpers {

SystemTime LoadSystemTime(const uint8_t* base, uint32_t address) {
    auto field = [&](uint32_t index) { return guest::load_be<uint16_t>(base, address + 2 * index); };
    return {field(0), field(1), field(2), field(3), field(4), field(5), field(6), field(7)};
}

void StoreSystemTime(uint8_t* base, uint32_t address, const SystemTime& time) {
    const uint16_t fields[] = {time.year, time.month, time.day_of_week, time.day,
                               time.hour, time.minute, time.second, time.milliseconds};
    for (uint32_t i = 0; i < 8; ++i) guest::store_be<uint16_t>(base, address + 2 * i, fields[i]);
}

uint64_t LoadFileTime(const uint8_t* base, uint32_t address) {
    return (uint64_t{guest::load_be<uint32_t>(base, address)} << 32) | guest::load_be<uint32_t>(base, address + 4);
}

void StoreFileTime(uint8_t* base, uint32_t address, uint64_t file_time) {
    guest::store_be<uint32_t>(base, address, static_cast<uint32_t>(file_time >> 32));
    guest::store_be<uint32_t>(base, address + 4, static_cast<uint32_t>(file_time));
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month indexes the table unchecked and must be 1 to 12; SystemTimeToFileTime tests it before
// calling.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The civil-date arithmetic over 400-year eras with March as the first month.
int64_t DaysFromCivil(int year, int month, int day) {
    // January and February count to the year before, which puts the leap day last: 29 February
    // 2000 has y = 1999.
    const int64_t y = int64_t{year} - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is shifted first: y = -1 gives era -1,
    // not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t year_of_era = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the days before month m: 0, 31, 61 for March,
    // April, May.
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

int DayOfWeek(int year, int month, int day) {
    const int64_t days = DaysFromCivil(year, month, day);
    // The + 7 lifts a negative remainder: day -5 gives -1, then 6, a Saturday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1 January 1970 was a Thursday
}

namespace {

// Days from 1 January 1601 to 1 January 1970.
constexpr uint64_t kDays1601To1970 = 134'774;
// The last whole millisecond a FILETIME can hold.
constexpr uint64_t kLastFileTimeMillisecond = UINT64_MAX / kFileTimePerMillisecond;

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t day_of_era = z - era * 146097;
    // Takes out the leap days before dividing by 365; the last term keeps day 146,096, the era's
    // last, in year 399 instead of 400.
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Reverses the month formula of DaysFromCivil: day 31 gives 157 / 153 = 1, which is April.
    const int64_t mp = (5 * day_of_year + 2) / 153;
    day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

SystemTime FileTimeToSystemTime(uint64_t file_time) {
    // Counting from 1601 keeps every count non-negative.
    const uint64_t days_1601 = file_time / kFileTimePerDay;
    const uint64_t ms_of_day = (file_time % kFileTimePerDay) / kFileTimePerMillisecond;
    int year, month, day;
    CivilFromDays(static_cast<int64_t>(days_1601) - static_cast<int64_t>(kDays1601To1970), year, month, day);
    SystemTime out;
    out.year = static_cast<uint16_t>(year);
    out.month = static_cast<uint16_t>(month);
    out.day_of_week = static_cast<uint16_t>((days_1601 + 1) % 7);  // 1 January 1601 was a Monday
    out.day = static_cast<uint16_t>(day);
    out.hour = static_cast<uint16_t>(ms_of_day / 3'600'000);
    out.minute = static_cast<uint16_t>(ms_of_day / 60'000 % 60);
    out.second = static_cast<uint16_t>(ms_of_day / 1000 % 60);
    out.milliseconds = static_cast<uint16_t>(ms_of_day % 1000);
    return out;
}

// On a false answer out keeps its old value.
bool SystemTimeToFileTime(const SystemTime& time, uint64_t* out) {
    if (time.month < 1 || time.month > 12) return false;
    if (time.year <= 1600 || time.year == 0x8000) return false;
    if (time.day < 1 || time.day > DaysInMonth(time.year, time.month)) return false;
    if (time.hour >= 24 || time.minute >= 60 || time.second >= 60 || time.milliseconds >= 1000) return false;
    // The year check keeps this at 0 or more: 1 January 1601 gives -134,774 + 134,774.
    const uint64_t days_1601 =
        static_cast<uint64_t>(DaysFromCivil(time.year, time.month, time.day) + static_cast<int64_t>(kDays1601To1970));
    // Even year 65,535 stays near 2 * 10^15 ms, so this sum cannot wrap; only the scaling to 100
    // ns units could.
    const uint64_t ms = (((days_1601 * 24 + time.hour) * 60 + time.minute) * 60 + time.second) * 1000 +
                        time.milliseconds;
    // qel-fix: from 28 May 60056, 05:36:10.956 on the count no longer fits in
    // 64 bits; it wrapped to a date near 1601 and was answered as valid.
    if (ms > kLastFileTimeMillisecond) return false;
    *out = ms * kFileTimePerMillisecond;
    return true;
}

}  // namespace helpers
