/*
 * Puts route walks and path lists that break their bounds into the error log. Three of the
 * functions only write a line, so ending the walk is up to the caller; PathEntriesRead also
 * returns the count to use.
 */
#include "track_route/distance_bounds.h"

#include <fmt/format.h>

#include "base/log.h"
#include "track_route/list_bound.h"
#include "track_route/route_position.h"

namespace track_route {
namespace {

void Error(const std::string& line) { base::WriteLogLine(base::LogLevel::kError, "qel", line); }

// A register's double holds a single: printed as that single.
float AsSingle(double value) { return static_cast<float>(value); }

}  // namespace

// `position` is a packed route word, split here into section and offset for the message.
void ReportUnmetWalk(uint32_t address, uint32_t position, int32_t target) {
    const RoutePosition p = FromRouteWord(position);
    Error(fmt::format("TrackRoute::PathDistance: the walk at 0x{:08X} came back to section {} offset {} without "
                      "meeting offset {}; it ends there",
                      address, p.section, p.offset, target));
}

int32_t PathEntriesRead(uint32_t path, int32_t count) {
    // The comparison is signed, so a negative count comes back unchanged and unlogged.
    const auto allowed = static_cast<int32_t>(ListEntriesAllowed(path, 2));
    if (count <= allowed) return count;
    Error(fmt::format("TrackRoute::PathDistance: the path at 0x{:08X} of {} entries is read as its first {}", path,
                      count, allowed));
    return allowed;
}

// In single precision a step can be too small to count: 16777216 less 0.25 rounds back to
// 16777216.
void ReportStalledWalk(double step, double distance, int32_t index) {
    // Narrowing first keeps the digits short: 0.10000000149011612 prints as 0.1.
    Error(fmt::format("TrackRoute::WalkDistance: taking {} off the distance {} does not lower it; the walk stops at "
                      "index {}",
                      AsSingle(step), AsSingle(distance), index));
}

void ReportOverlongWalk(double step, double distance, int64_t steps, int32_t index) {
    Error(fmt::format("TrackRoute::WalkDistance: the distance {} is still above {} after {} steps; the walk stops "
                      "at index {}",
                      AsSingle(distance), AsSingle(step), steps, index));
}

}  // namespace track_route
