// The input-read log behind log_input_reads: every button test and pad read
// the input code reports is counted under its key, and once a second of the
// pacing clock (so a test clock drives it too) the tally is written out and
// emptied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frame_pacing {

// Counts one read: the guest function's address, the guest return address it
// was called from, the processor or pad, the mask and the result. Callers
// report only while log_input_reads is set.
void GameMessages_NoteInputRead(uint32_t callee, uint32_t caller, uint32_t object, uint32_t mask, uint32_t result);

// Writes the tally now, whatever the time since the last lines, and empties
// it (tests).
void FlushInputReadsForTesting();

}  // namespace frame_pacing
