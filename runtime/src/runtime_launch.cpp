// The title's main guest thread.
#include "kivo/logging.h"
#include "kivo/runtime.h"

namespace kivo {
namespace {

constexpr uint32_t kMainThreadStackSize = 256 * 1024;

}  // namespace

// Reads the entry_point_ that LoadXexImage stores, and takes 0 to mean no image is loaded. The
// thread starts with a suspend count of 1, so no guest code runs until Resume brings it to 0.
system::object_ref<system::XThread> Runtime::PrepareModuleLaunch() {
    auto* logger = GetLoggerRaw(log::core());
    if (!kernel_state_ || entry_point_ == 0) {
        if (logger) logger->error("Module launch: no image is loaded");
        return {};
    }
    system::XThread::CreateParams params{};
    params.entry = entry_point_;
    params.stack_size = kMainThreadStackSize;
    params.start_context = 0;
    params.suspended = true;
    return system::object_ref<system::XThread>(system::XThread::Create(kernel_state_.get(), params));
}

}  // namespace kivo
