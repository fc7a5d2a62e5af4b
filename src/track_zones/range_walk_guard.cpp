#include "track_zones/range_walk_guard.h"

#include <fmt/format.h>

#include <array>
#include <memory>

#include "base/log.h"
#include "track_collision/once_a_second.h"
#include "track_route/route_position.h"
#include "track_zones/range_route.h"

namespace track_zones {
namespace {

constexpr uint32_t kSectionNumbers = 65536;

// Per section number: the walk that last stood there and the rest it had.
struct Visits {
    std::array<uint32_t, kSectionNumbers> walk{};
    std::array<int32_t, kSectionNumbers> rest{};
    uint32_t walks = 0;
};

// A range that walks a bad route is tested on every tick, by every car and
// several times a test (Test walks once for the position and once for each
// side section): each line is let through at most once a second.
track_collision::OnceASecond g_on_path_bound;
track_collision::OnceASecond g_position_of_cycle;

Visits& ThreadVisits() {
    thread_local std::unique_ptr<Visits> visits = std::make_unique<Visits>();
    return *visits;
}

}  // namespace

uint32_t OnPathStepBound(const uint8_t* base) {
    const int32_t count = track_route::SectionCountOf(base, kCourseRoute);
    if (count <= 0) return 0;
    return count > static_cast<int32_t>(kSectionNumbers) ? kSectionNumbers : static_cast<uint32_t>(count);
}

void ReportOnPathBound(uint32_t range, int16_t start, int16_t end, uint32_t steps) {
    if (!g_on_path_bound.Allow()) return;
    base::WriteLogLine(base::LogLevel::kError, "qel",
                       fmt::format("RouteRange::OnPath: the walk of the range at 0x{:08X} from section {} took {} "
                                   "steps without reaching section {}; taken as not on it",
                                   range, start, steps, end));
}

PositionOfVisits::PositionOfVisits() {
    Visits& v = ThreadVisits();
    if (++v.walks == 0) {  // the walk numbers wrapped: forget every visit
        v.walk.fill(0);
        v.walks = 1;
    }
    walk_ = v.walks;
}

bool PositionOfVisits::Revisits(int16_t section, int32_t rest) {
    Visits& v = ThreadVisits();
    const auto at = static_cast<uint16_t>(section);
    const bool again = v.walk[at] == walk_ && rest >= v.rest[at];
    before_ = v.rest[at];
    v.walk[at] = walk_;
    v.rest[at] = rest;
    return again;
}

void ReportPositionOfCycle(uint32_t range, int16_t section, int32_t rest, int32_t before) {
    if (!g_position_of_cycle.Allow()) return;
    base::WriteLogLine(base::LogLevel::kError, "qel",
                       fmt::format("RouteRange::PositionOf: the walk of the range at 0x{:08X} came back to section {} "
                                   "with {} slices still to go ({} at its last visit); stopped there",
                                   range, section, rest, before));
}

}  // namespace track_zones
