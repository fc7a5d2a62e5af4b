// The log of library calls made outside the command they belong to: each
// (routine, caller) pair is logged the first time it is seen, never again for
// the life of the process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace native {

// Notes the call of `name` (guest `routine`) from the guest return address
// `caller` while `command` is current; logs it when the pair is new.
void LogOutside(const char* name, uint32_t routine, uint32_t caller, uint32_t command);

// How many distinct pairs have been seen (for tests).
size_t OutsideCallsSeen();
void ResetOutsideCalls();

}  // namespace native
