// The size check of the type-A groups' size table (group + 12, 12 entries
// for the sizes 12..23).
//
// qel-fix: the title's SizeTable::Fill and SizeTable::Placement index the
// table by n - 12 without a test, so a size outside 12..23 (a front-end
// triple, a damaged car table row, the -1 of an unfilled row) would write
// five floats per entry outside the group, or place from words beyond it.
// Both ask InRange() first and, for such a size, write nothing. The refusal
// writes one error line, for the first refused size only, so that a car
// drawn every frame in mode B does not log every frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "once_since_reset.h"

namespace size_table_range {

inline constexpr int32_t kFirstSize = 12;
inline constexpr uint32_t kSizes = 12;

namespace detail {
inline OnceSinceReset g_refused;

[[gnu::noinline, gnu::cold]] inline void NoteRefused(int32_t size, std::string_view function) {
    if (!g_refused.First()) return;
    base::Log(base::LogLevel::kError, "{}: size {} is outside 12..23; the size table is left as it was", function,
              size);
}
}  // namespace detail

// True when the register's word is a size of the table (12..23).
inline bool InRange(uint64_t reg, std::string_view function) {
    const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(reg));
    if (static_cast<uint32_t>(reg) - static_cast<uint32_t>(kFirstSize) < kSizes) [[likely]]
        return true;
    detail::NoteRefused(size, function);
    return false;
}

// Lets the line through again (tests start from it).
inline void ResetForTesting() { detail::g_refused.Rearm(); }

}  // namespace size_table_range
