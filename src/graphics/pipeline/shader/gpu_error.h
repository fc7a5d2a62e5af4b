// Error lines of the shader code, on the runtime's category "gpu".
#pragma once

#include <fmt/format.h>

#include <utility>

#include "kivo/gpu_log.h"

namespace kivo::graphics {

template <class... Args>
void LogGpuError(fmt::format_string<Args...> format, Args&&... args) {
    if (auto* logger = kivo::GetLoggerRaw(kivo::log::gpu())) logger->error(format, std::forward<Args>(args)...);
}

}  // namespace kivo::graphics
