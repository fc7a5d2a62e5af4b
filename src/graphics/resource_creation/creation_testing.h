// Test-only control of resource creation's process-wide state.
#pragma once

namespace graphics::testing {

// Lets the next refused lock step log its line again.
void ForgetLockWarnings();

}  // namespace graphics::testing
