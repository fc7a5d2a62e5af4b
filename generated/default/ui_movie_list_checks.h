// The checks the title leaves out of the animation lists and the named
// queries, shared by both forms so that they refuse the same calls: a
// removal position at or past the list's count would walk the used chain
// through its end into the link in front of the list, and a named id at or
// past the movie's registered count would read an entry never registered
// (from 1,024 on, the words after the table). Each refusal writes one
// rate-limited line.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"
#include "guest/byte_order.h"
#include "records/ui_movies.h"

namespace ui_movie_list_checks {

// The list's count (i16, sign-extended).
inline int32_t ListCount(const uint8_t* base, uint32_t list) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, list + ui_movies::animation_list::kCount));
}

// Whether a removal at `position` (its low half, as the title takes it) has
// an entry to remove; the line when not.
inline bool RemovalInList(const uint8_t* base, uint32_t list, uint32_t position) {
    const int32_t at = static_cast<int16_t>(position), count = ListCount(base, list);
    if (at < count) return true;
    static std::atomic<uint32_t> reports{0};
    if (base::AdmitReport(reports, [] {
            base::Log(base::LogLevel::kError, "AnimationList::RemoveAt: further removals past the end are not logged");
        })) {
        base::Log(base::LogLevel::kError,
                  "AnimationList::RemoveAt: position {} of list {:08X} is not below its count {}; nothing is removed",
                  at, list, count);
    }
    return false;
}

// Whether named id `id` is -1, another negative id, or below the movie's
// registered count (the word in front of the play list, unsigned); an id at or past the count is to be treated as -1, with
// the line naming the movie.
inline bool NamedIdKnown(const uint8_t* base, uint32_t movie, uint32_t id, const char* what) {
    const int32_t n = static_cast<int32_t>(id);
    const uint32_t count = guest::load_be<uint32_t>(base, movie + ui_movies::movie::kNamedCount);
    if (n < 0 || id < count) return true;
    static std::atomic<uint32_t> reports{0};
    if (base::AdmitReport(reports, [] {
            base::Log(base::LogLevel::kError, "UiMovie: further unregistered named animations are not logged");
        })) {
        base::Log(base::LogLevel::kError,
                  "UiMovie::{}: movie {} has {} named animations, not {}; the call is taken as one for -1", what,
                  guest::load_be<uint32_t>(base, movie + ui_movies::movie::kId), count, n);
    }
    return false;
}

// The line for an append a full list refused (`what` the call).
inline void ReportFull(const uint8_t* base, const char* what, uint32_t movie) {
    static std::atomic<uint32_t> reports{0};
    if (base::AdmitReport(reports, [] {
            base::Log(base::LogLevel::kError, "UiMovie: further appends to full animation lists are not logged");
        })) {
        base::Log(base::LogLevel::kError, "UiMovie::{}: movie {} has 32 entries in the list; the entry is dropped",
                  what, guest::load_be<uint32_t>(base, movie + ui_movies::movie::kId));
    }
}

}  // namespace ui_movie_list_checks
