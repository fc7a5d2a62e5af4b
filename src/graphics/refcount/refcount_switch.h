// refcount_global_lock is fixed for a run: the first override that asks reads
// the flag, and every later call keeps that answer, so the lock-free natives
// and the translated bodies under the global lock never change the same count
// at once (they would not exclude each other).
#pragma once

namespace refcount {

// True when AddRef, Release and SetVertexShader run their translated bodies.
bool GlobalLockChosen();

namespace testing {
// Lets the next GlobalLockChosen() read the flag again (tests run both forms).
void ForgetGlobalLockSwitch();
}  // namespace testing

}  // namespace refcount
