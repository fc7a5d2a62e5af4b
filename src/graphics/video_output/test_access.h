// What tests read of the native video output's state and how they start it
// afresh. Not for the running program: the registry and the switch keep
// their first values for the process.
#pragma once

#include <cstdint>

namespace graphics::video_output::test_access {

// The number of current holders of the lock of video_output, or -1 when it
// has no lock.
int32_t HoldersOf(uint32_t video_output);
// Forgets every registered lock (none may be held or waited on) and the
// once-per-process unlock error, so that the next test starts as a fresh
// process would.
void ForgetLocks();
// native_video_output is read again at the next use.
void RereadSwitch();

}  // namespace graphics::video_output::test_access
