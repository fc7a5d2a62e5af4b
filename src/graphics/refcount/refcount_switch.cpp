/*
 * Answers which form of the reference count overrides runs, through one switch object that keeps
 * the flag's first reading.
 */
#include "graphics/refcount/refcount_switch.h"

#include "graphics/flags.h"
#include "guest/run_switch.h"

namespace refcount {
namespace {

constinit guest::RunSwitch run_switch{FLAGS_refcount_global_lock_value_};

}  // namespace

bool GlobalLockChosen() { return run_switch.Get(); }

namespace testing {
void ForgetGlobalLockSwitch() { run_switch.Forget(); }
}  // namespace testing

}  // namespace refcount
