// The error line of the car overlays' model binding where the title would
// write past its candidate list. Rate-limited: the first few are logged,
// then one line says the rest are not.
#pragma once

#include <cstdint>

namespace race_overlays {

// "CarOverlays::BindModel: car overlays 0x<object>: the scene holds more than
// <most> models of kinds 2, 1 and 3; only the first <most> are compared"
void ReportCandidatesFull(uint32_t object, uint32_t most);

// Lets the next reports be logged again (tests).
void ResetCarOverlaysLinesForTesting();

}  // namespace race_overlays
