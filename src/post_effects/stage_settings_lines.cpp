/*
 * Formats two error lines about effect settings that cannot be used. Both functions only log:
 * skipping the work or taking the default entry is up to the caller.
 */
#include "post_effects/stage_settings_lines.h"

#include "base/log.h"
#include "records/post_effects.h"

namespace post_effects {

void ReportMissingStageEffect(const char* function, uint32_t slot, const char* what) {
    base::Log(base::LogLevel::kError, "{}: effect slot {} holds no effect; {} skipped", function, slot, what);
}

void ReportStageEntryOutside(int32_t row, uint32_t column, uint32_t index) {
    base::Log(base::LogLevel::kError,
              "StageEffects::Apply: row {}, column {} names entry {}, outside the table's {}; the default entry is used",
              row, column, index, stage_effects::kEntries);
}

}  // namespace post_effects
