// The line the glow's recording writes when its star has more lines, or a
// line more passes, than the glow records (six lines of two passes): once
// for the run.
#pragma once

#include <cstdint>

namespace post_effects {

// "Glow::RecordPasses: the star of glow 0x<glow> has <n> lines or a line of
// more than 2 passes; at most 6 lines of 2 passes are recorded", the first
// time only.
void ReportStarBeyondBounds(uint32_t glow, uint32_t lines);

// For tests: the line is written again on the next report.
void ResetStarBoundReportForTest();

}  // namespace post_effects
