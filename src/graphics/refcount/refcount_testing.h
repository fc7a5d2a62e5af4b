// Test-only control of the reference counts' process-wide state.
#pragma once

namespace refcount::testing {

// Lets the next release from a count of 0 log its warning again.
void ForgetWrapWarning();

}  // namespace refcount::testing
