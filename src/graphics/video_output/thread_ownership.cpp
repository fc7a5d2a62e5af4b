// The device's owner word and the calling thread's id.
#include "graphics/video_output.h"
#include "graphics/video_output/record.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "kivo/system/xthread.h"

namespace graphics::video_output {

// Records which guest thread holds the device by writing its id into one device word. Taking
// ownership neither waits nor looks at an earlier holder, and nothing counts nesting: one release
// clears the word after any number of acquires.
void AcquireThreadOwnership(uint8_t* base, uint32_t device) {
    QEL_LOG_ONCE("sub_8229D9D0 Device::AcquireThreadOwnership");
    guest::store_be<uint32_t>(base, device + device::kOwnerThread, CurrentThreadId());
}

void ReleaseThreadOwnership(uint8_t* base, uint32_t device) {
    QEL_LOG_ONCE("sub_8229DA10 Device::ReleaseThreadOwnership");
    guest::store_be<uint32_t>(base, device + device::kOwnerThread, 0);
}

uint32_t CurrentThreadId() {
    QEL_LOG_ONCE("sub_825B9A60 CurrentThreadId");
    return kivo::system::XThread::GetCurrentThreadId();
}

}  // namespace graphics::video_output
