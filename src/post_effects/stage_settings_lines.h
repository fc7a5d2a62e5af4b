// The lines the stage's effect settings write when the race's set-up hands
// them something they cannot use: an effect slot that holds no effect, or an
// entry outside the settings table.
#pragma once

#include <cstdint>

namespace post_effects {

// "<function>: effect slot <slot> holds no effect; <what> skipped".
void ReportMissingStageEffect(const char* function, uint32_t slot, const char* what);

// "StageEffects::Apply: row <row>, column <column> names entry <index>,
// outside the table's 24; the default entry is used".
void ReportStageEntryOutside(int32_t row, uint32_t column, uint32_t index);

}  // namespace post_effects
