/*
 * Only logs: each call writes another error line, with no once-only check, and the caller that
 * reached the bound ends its own scan.
 */
#include "track_route/list_bound.h"

#include <fmt/format.h>

#include "base/log.h"

namespace track_route {

void ReportUnendedList(std::string_view what, uint32_t list, uint32_t entries) {
    base::WriteLogLine(base::LogLevel::kError, "qel",
                       fmt::format("{} at 0x{:08X} has no end within {} entries; taken as ended there", what, list,
                                   entries));
}

}  // namespace track_route
