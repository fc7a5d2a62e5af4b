// The default kernel initialiser and the runtime's C heap.
#include "kivo/logging.h"
#include "kivo/runtime.h"

namespace kivo::kernel {

void InitializeKernel(Runtime*, system::KernelState*) {
    // The imports are plain functions bound by the title's function table;
    // nothing needs installing yet.
    if (auto* logger = GetLoggerRaw(log::core())) logger->debug("Kernel initialised");
}

namespace crt {

bool InitHeap(uint32_t size_mb, memory::Memory*) {
    if (auto* logger = GetLoggerRaw(log::core())) {
        logger->error("The kivocrt heap ({} MiB) is not available in this runtime", size_mb);
    }
    return false;
}

}  // namespace crt
}  // namespace kivo::kernel
