// The error lines of the car overlays object where the title would go on
// through a missing child or past its candidate list. Both kinds are
// rate-limited: the first few are logged, then one line says the rest are not.
#pragma once

#include <cstdint>

namespace race_overlays {

// "<function>: car overlays 0x<object> has no child at +<word>; its slot <slot> call is skipped"
void ReportMissingChild(const char* function, uint32_t object, uint32_t word, uint32_t slot);

// "CarOverlays::BindModel: car overlays 0x<object>: the scene holds more than
// <most> models of kinds 2, 1 and 3; only the first <most> are compared"
void ReportCandidatesFull(uint32_t object, uint32_t most);

// Lets the next reports of both kinds be logged again (tests).
void ResetCarOverlaysLinesForTesting();

}  // namespace race_overlays
