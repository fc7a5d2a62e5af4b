/*
 * Tells whether a section record has any slice to read, and logs the refusal for the reader that
 * met one without, under that reader's name and outcome.
 */
#include "track_route/slice_guard.h"

#include <fmt/format.h>

#include "base/log.h"
#include "track_collision/once_a_second.h"
#include "track_route/route_position.h"

namespace track_route {
namespace {

// One limiter for each reader, so a reader that reports every tick cannot silence the other two.
track_collision::OnceASecond g_lane_point, g_lane_at, g_slice_point;

}  // namespace

bool HasSlices(const uint8_t* base, uint32_t section) { return SliceCountOf(base, section) > 0; }

void ReportNoSlices(SliceReader reader, int32_t number, int32_t slices) {
    const char* name = "SlicePoint";
    const char* outcome = "no point written";
    track_collision::OnceASecond* limiter = &g_slice_point;
    if (reader == SliceReader::kLanePoint) {
        name = "LanePoint";
        limiter = &g_lane_point;
    } else if (reader == SliceReader::kLaneAt) {
        name = "LaneAt";
        outcome = "lane 0";
        limiter = &g_lane_at;
    }
    // Asked before the text is formatted, so a suppressed report costs no formatting.
    if (!limiter->Allow()) return;
    base::WriteLogLine(base::LogLevel::kError, "qel",
                       fmt::format("TrackRoute::{}: section {} has {} slices; {}", name, number, slices, outcome));
}

}  // namespace track_route
