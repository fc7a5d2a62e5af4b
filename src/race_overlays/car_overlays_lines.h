// The car overlays' error lines: a child word with no child, and the model
// binding where the title would write past its candidate list. Each kind is
// rate-limited: the first few are logged, then one line says the rest are
// not.
#pragma once

#include <cstdint>

namespace race_overlays {

// "CarOverlays::BindModel: car overlays 0x<object>: the scene holds more than
// <most> models of kinds 2, 1 and 3; only the first <most> are compared"
void ReportCandidatesFull(uint32_t object, uint32_t most);

// "CarOverlays: the object at 0x<object> has no child in its word +<word>
// (its block was never had); slot <slot> is not called"
void ReportMissingChild(uint32_t object, uint32_t child_word, uint32_t slot);

// "CarOverlays: the object at 0x<object> has no child in its word +<word>
// (its block was never had); the step at 0x<step> leaves it out", counted
// with the missing children above.
void ReportMissingStepChild(uint32_t object, uint32_t child_word, uint32_t step);

// "Sparks::Emit: sparks 0x<sparks> would fill entry <index> of a ring of
// <capacity>, past the 200 the record holds; no spark is emitted",
// rate-limited like the others.
void ReportSparksPastRing(uint32_t sparks, uint32_t index, uint32_t capacity);

// Lets the next reports be logged again (tests).
void ResetCarOverlaysLinesForTesting();

}  // namespace race_overlays
