// The host-side record of the race mode's totals step: the code
// SaveData::AddRaceTotals returned for a RaceMode, kept so that the
// next-mode choice runs the step once per race (Race::ChooseNextMode).
// Race::BuildTasks forgets its mode's record; a host that makes a RaceMode
// without building it (a test world) forgets it the same way.
#pragma once

#include <cstdint>

namespace race_mode_totals {

void Forget(uint32_t mode);

}  // namespace race_mode_totals
