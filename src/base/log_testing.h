// Test-only control of the process-wide log state.
#pragma once

namespace base::testing {

// Closes the file and brings the log back to its state at process start:
// not started, no pending lines, minimum level debug.
void ResetLogForTest();

}  // namespace base::testing
