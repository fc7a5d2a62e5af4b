// native_video_output, read at its first use and then kept: a video output
// constructed on one side must be locked and unlocked on the same side.
#include <atomic>

#include "graphics/flags.h"
#include "graphics/video_output.h"
#include "graphics/video_output/test_access.h"

namespace graphics::video_output {
namespace {

constexpr int kUnread = -1;
std::atomic<int> fixed_value{kUnread};

}  // namespace

bool NativeVideoOutput() {
    int value = fixed_value.load(std::memory_order_acquire);
    if (value == kUnread) {
        int expected = kUnread;
        const int read = FLAGS_native_video_output_storage_().get() ? 1 : 0;
        value = fixed_value.compare_exchange_strong(expected, read, std::memory_order_acq_rel) ? read : expected;
    }
    return value == 1;
}

namespace test_access {
void RereadSwitch() { fixed_value.store(kUnread, std::memory_order_release); }
}  // namespace test_access

}  // namespace graphics::video_output
