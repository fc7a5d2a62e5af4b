// Which kernel the engine threads start on: the calling guest thread's, or,
// for a call from a host thread, the one set here (the application's after
// the runtime's set-up, a test's own).
#pragma once

namespace kivo::system {
class KernelState;
}

namespace engine_sync {

void UseKernelForHostThreads(kivo::system::KernelState* kernel);

}  // namespace engine_sync
