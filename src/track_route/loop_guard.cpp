/*
 * Logs the position at which a normalising loop repeated; ending that loop stays with the caller.
 */
#include "track_route/loop_guard.h"

#include <fmt/format.h>

#include "base/log.h"
#include "track_route/route_position.h"

namespace track_route {

void ReportRouteCycle(std::string_view what, uint32_t address, uint32_t position) {
    // The word comes by value, section high and offset low: 0x00050002 reports section 5 offset 2;
    // `address` is only printed.
    const RoutePosition p = FromRouteWord(position);
    base::WriteLogLine(base::LogLevel::kError, "qel",
                       fmt::format("{}: the position at 0x{:08X} came back to section {} offset {} without "
                                   "reaching a slice; taken as having no next section",
                                   what, address, p.section, p.offset));
}

}  // namespace track_route
