/*
 * Decides whether a link list can take a new entry at a position, and logs the refusal when it
 * cannot. CheckLink only reads the list and returns a reason; the caller must then stop before
 * writing and may pass that reason to ReportRefusedLink. The reporter reads the count again for
 * its text, so call it while the list is unchanged.
 */
#include "track_zones/list_guard.h"

#include <fmt/format.h>

#include <array>
#include <atomic>

#include "base/log.h"
#include "guest/byte_order.h"
#include "track_zones/route_ranges.h"

namespace track_zones {
namespace {

struct CallName {
    const char* label;
    bool inserts;
};

// Indexed by the value of ListCall, so the rows must keep that enum's order; a new call needs both
// an enumerator and a row at the same place.
constexpr std::array<CallName, 10> kCalls{{
    {"sub_821531C0 List16::Link", false},
    {"sub_820FE2C8 List64::Link", false},
    {"sub_820FE330 List64::Insert", true},
    {"sub_8228B5A0 List128::Link", false},
    {"sub_8228BC18 List128::Insert", true},
    {"sub_82153228 List40::Link", false},
    {"sub_821544E0 List40::Insert", true},
    {"sub_82154378 FadeList::Insert", true},
    {"sub_821543E8 ShotList::Insert", true},
    {"sub_82154458 CarList::Insert", true},
}};

// One flag covers both reasons and every list: once a function has reported a full list, its later
// bad positions are not logged.
constinit std::array<std::atomic<uint8_t>, kCalls.size()> g_reported{};

}  // namespace

ListRefusal CheckLink(const uint8_t* base, uint32_t list, uint32_t capacity, int64_t position) {
    const auto free_next = static_cast<int16_t>(guest::load_be<uint16_t>(base, list + link_list::FreeHead(capacity)));
    if (free_next == -1) return ListRefusal::kFull;
    // A position equal to the count is allowed and appends: with count 3, positions 0 to 3 pass
    // and 4 is refused.
    const uint16_t count = guest::load_be<uint16_t>(base, list + link_list::Count(capacity));
    // A list that is not full holds fewer than `capacity` entries: a count
    // beyond that is no list's, and the bound keeps Link's 16-bit position
    // and Insert's 32-bit one the same number.
    if (position < 0 || position > count || position >= capacity) return ListRefusal::kPastCount;
    return ListRefusal::kNone;
}

void ReportRefusedLink(const uint8_t* base, ListCall call, ListRefusal why, uint32_t list, uint32_t capacity,
                       int64_t position) {
    const auto index = static_cast<size_t>(call);
    // The exchange sets the flag and tests it in one step, so of several threads arriving together
    // one logs.
    if (g_reported[index].exchange(1, std::memory_order_acq_rel) != 0) return;
    const CallName& name = kCalls[index];
    const char* outcome = name.inserts ? "no item written" : "nothing linked";
    const uint16_t count = guest::load_be<uint16_t>(base, list + link_list::Count(capacity));
    if (why == ListRefusal::kFull) {
        base::WriteLogLine(
            base::LogLevel::kError, "qel",
            fmt::format("{}: the list at 0x{:08X} is full (count {}); {}", name.label, list, count, outcome));
    } else {
        base::WriteLogLine(base::LogLevel::kError, "qel",
                           fmt::format("{}: position {} is outside 0 to the list's count {} (list at 0x{:08X}); {}",
                                       name.label, position, count, list, outcome));
    }
}

}  // namespace track_zones
