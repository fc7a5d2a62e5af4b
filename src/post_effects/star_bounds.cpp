/*
 * Caps a star definition's line count at the room it has and reports the excess through one
 * counter shared by all stars.
 */
#include "post_effects/star_bounds.h"

#include <atomic>

#include "base/log.h"
#include "command_list/reports.h"
#include "records/glow.h"

namespace post_effects {
namespace {
std::atomic<uint32_t> g_long_stars{0};
}  // namespace

uint32_t StarLinesToWrite(uint32_t star, uint32_t lines) {
    if (lines <= post_effects::star::kMaxLines) return lines;
    // Admission decides only whether the line is logged; the capped count is returned either way,
    // so 15 lines always give 6.
    if (command_list::AdmitReport(g_long_stars, "star definitions longer than six lines")) {
        base::Log(base::LogLevel::kError,
                  "StarDef::Init: the star definition at 0x{:08X} is given {} lines but holds {}; its count is kept "
                  "and only the first {} lines are written",
                  star, lines, post_effects::star::kMaxLines, post_effects::star::kMaxLines);
    }
    return post_effects::star::kMaxLines;
}

void ResetStarBoundReportsForTest() { g_long_stars.store(0); }

}  // namespace post_effects
