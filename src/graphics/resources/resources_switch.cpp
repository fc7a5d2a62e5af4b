/*
 * Answers which form of the resource code a run uses; both functions share one RunSwitch, built on
 * the flag's value.
 */
#include "graphics/resources/resources_switch.h"

#include "graphics/flags.h"
#include "guest/run_switch.h"

namespace graphics {
namespace {

constinit guest::RunSwitch run_switch{FLAGS_native_graphics_resources_value_};

}  // namespace

bool ResourcesNative() { return run_switch.Get(); }

namespace testing {
void ForgetResourcesSwitch() { run_switch.Forget(); }
}  // namespace testing

}  // namespace graphics
