// The moment a time-zone rule (a standard or daylight date) takes effect.
#include "helpers/system_time.h"

namespace helpers {
namespace {

// The rule's day within its month of the year: the first day with the rule's
// weekday, a week further for each week after the first while the day stays
// inside the month (week 5 is thus the last such weekday).
int RuleDay(const SystemTime& rule, int year) {
    const int first_weekday = DayOfWeek(year, rule.month, 1);
    int day = 1 + (rule.day_of_week - first_weekday + 7) % 7;
    const int last = DaysInMonth(year, rule.month);
    for (int week = 1; week < rule.day && day + 7 <= last; ++week) day += 7;
    return day;
}

uint32_t MillisecondsOfDay(const SystemTime& t) {
    return ((uint32_t{t.hour} * 60 + t.minute) * 60 + t.second) * 1000 + t.milliseconds;
}

}  // namespace

bool CutoverTime(const SystemTime& rule, uint64_t now, bool this_year, uint64_t* out, bool* invalid) {
    if (rule.year != 0) {
        uint64_t absolute = 0;
        if (!SystemTimeToFileTime(rule, &absolute)) {
            *invalid = true;
            return false;
        }
        *out = absolute;
        return absolute >= now;
    }

    const int week = rule.day;
    if (week < 1 || week > 5 || rule.month < 1 || rule.month > 12) return false;
    if (rule.hour > 23 || rule.minute > 59 || rule.second > 59 || rule.milliseconds > 999) return false;
    // qel-fix: a weekday above Saturday names no day of the month; such a rule
    // is refused like the other out-of-range fields instead of giving a day
    // past the weekday search.
    if (rule.day_of_week > 6) return false;

    const SystemTime current = FileTimeToSystemTime(now);
    int year = current.year;
    if (!this_year && current.month > rule.month) ++year;

    SystemTime cutover = rule;
    cutover.year = static_cast<uint16_t>(year);
    cutover.day = static_cast<uint16_t>(RuleDay(rule, year));
    if (!this_year && current.month == rule.month) {
        const bool passed = cutover.day < current.day ||
                            (cutover.day == current.day && MillisecondsOfDay(cutover) < MillisecondsOfDay(current));
        if (passed) {
            ++year;
            cutover.year = static_cast<uint16_t>(year);
            cutover.day = static_cast<uint16_t>(RuleDay(rule, year));
        }
    }

    if (year <= 1600 || year > 0xFFFF) return false;
    return SystemTimeToFileTime(cutover, out);
}

}  // namespace helpers
