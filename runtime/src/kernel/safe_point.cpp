#include "kernel/safe_point.h"

#include "kivo/system/xthread.h"

namespace kivo::kernel {

void ReachSafePoint() {
    system::XThread* thread = system::XThread::GetCurrentThread();
    if (thread && thread->terminate_requested()) system::XThread::Exit(0);
}

}  // namespace kivo::kernel
