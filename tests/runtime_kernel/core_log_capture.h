// Catches what the runtime logs on its category "core", at every level, for
// the length of a test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kivo/log_capture_sink.h"
#include "kivo/logging.h"

namespace runtime_kernel_test {

class CoreLogCapture {
public:
    CoreLogCapture() : logger_(kivo::GetLoggerRaw(kivo::log::core())), level_(logger_->level()) {
        sink_->set_pattern("%l: %v");
        kivo::AddSink(sink_);
        logger_->set_level(spdlog::level::trace);
    }
    ~CoreLogCapture() {
        logger_->set_level(level_);
        kivo::RemoveSink(sink_);
    }
    CoreLogCapture(const CoreLogCapture&) = delete;
    CoreLogCapture& operator=(const CoreLogCapture&) = delete;

    // Each line as "level: text".
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& entry : sink_->Copy().entries) {
            if (entry.logger == "core") lines.push_back(entry.text);
        }
        return lines;
    }

private:
    std::shared_ptr<kivo::LogCaptureSink> sink_ = std::make_shared<kivo::LogCaptureSink>();
    spdlog::logger* logger_;
    spdlog::level::level_enum level_;
};

}  // namespace runtime_kernel_test
