// The frame's lines: the runtime's category "core", with their source location,
// only when its logger takes the level.
#pragma once

#include <spdlog/spdlog.h>

#include "kivo/logging.h"

namespace kivo::frame {

inline spdlog::logger* CoreLogger() {
    static const LogCategoryId id = RegisterLogCategory("core");
    return GetLoggerRaw(id);
}

}  // namespace kivo::frame

#define QEL_FRAME_LOG(level, ...)                                                                  \
    do {                                                                                           \
        if (auto* frame_logger_ = ::kivo::frame::CoreLogger(); frame_logger_ && frame_logger_->should_log(level)) \
            frame_logger_->log(spdlog::source_loc{__FILE__, __LINE__, __func__}, level, __VA_ARGS__); \
    } while (0)
