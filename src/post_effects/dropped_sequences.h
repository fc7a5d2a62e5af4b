// The line an effect's record function writes when a sequence it recorded
// met a refused slot and was dropped: nothing of it is submitted.
#pragma once

#include <cstdint>

namespace post_effects {

// Rate-limited: "<effect>: a refused slot in its sequence of command list
// 0x<list>; the sequence is dropped, nothing submitted".
void ReportDroppedSequence(const char* effect, uint32_t list);

// For tests: the lines are counted from zero again.
void ResetDroppedSequenceReportsForTest();

}  // namespace post_effects
