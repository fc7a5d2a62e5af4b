/*
 * Decides from the count of ended frames when the resolves are due for logging, and formats them
 * into one line.
 */
#include "graphics/renderer_layout/frame_resolves_line.h"

#include <fmt/format.h>

#include <iterator>

namespace native {

// Passes at 600, 1800, 3000 and so on; a due frame without resolves is skipped, not postponed.
bool ResolvesLineDue(uint64_t ended_before, size_t resolves) { return ended_before % 1200 == 600 && resolves != 0; }

std::string FrameResolvesLine(std::span<const ResolveSummary> resolves) {
    std::string line = "native renderer: this frame's resolves: ";
    for (size_t i = 0; i < resolves.size(); ++i) {
        const ResolveSummary& r = resolves[i];
        fmt::format_to(std::back_inserter(line), "{}{}: {:08X} format {} {}x{} flags {:X}", i == 0 ? "" : "; ", i,
                       r.base, r.format, r.host_width, r.host_height, r.flags);
    }
    return line;
}

}  // namespace native
