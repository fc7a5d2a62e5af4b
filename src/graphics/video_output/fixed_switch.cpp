// native_video_output, read at its first use and then kept: a video output
// constructed on one side must be locked and unlocked on the same side.
#include "graphics/flags.h"
#include "graphics/video_output.h"
#include "graphics/video_output/test_access.h"
#include "guest/run_switch.h"

namespace graphics::video_output {
namespace {

constinit guest::RunSwitch run_switch{FLAGS_native_video_output_value_};

}  // namespace

bool NativeVideoOutput() { return run_switch.Get(); }

namespace test_access {
void RereadSwitch() { run_switch.Forget(); }
}  // namespace test_access

}  // namespace graphics::video_output
