// Taking the runtime's log file over: its rotating file sink falls silent and
// a forwarding sink brings every message of the runtime's loggers here, into
// the same file.
#include <memory>
#include <string>
#include <typeinfo>

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include "base/log.h"
#include "kivo/cvar.h"
#include "kivo/logging.h"
#include "kivo/runtime_flags.h"


namespace base {
namespace {

LogLevel LevelOfRuntimeMessage(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace:
        case spdlog::level::debug: return LogLevel::kDebug;
        case spdlog::level::info: return LogLevel::kInfo;
        case spdlog::level::warn: return LogLevel::kWarning;
        default: return LogLevel::kError;
    }
}

// No lock of its own: WriteLogLine serialises under the log mutex. Its level
// stays at the default, so it receives whatever its loggers pass on; they
// filter by their own levels.
class ForwardSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        WriteLogLine(LevelOfRuntimeMessage(msg.level),
                     std::string_view(msg.logger_name.data(), msg.logger_name.size()),
                     std::string_view(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}
};

using RuntimeFileSink = spdlog::sinks::rotating_file_sink<std::mutex>;

// The runtime's file sink on "core": the last one of exactly that type.
std::shared_ptr<RuntimeFileSink> FindRuntimeFileSink() {
    static const kivo::LogCategoryId core = kivo::RegisterLogCategory("core");
    std::shared_ptr<spdlog::logger> logger = kivo::GetLogger(core);
    if (!logger) return nullptr;
    std::shared_ptr<RuntimeFileSink> found;
    for (const spdlog::sink_ptr& sink : logger->sinks()) {
        if (sink && typeid(*sink) == typeid(RuntimeFileSink)) found = std::static_pointer_cast<RuntimeFileSink>(sink);
    }
    return found;
}

}  // namespace

void TakeOverSdkLogFile() {
    std::shared_ptr<RuntimeFileSink> runtime_file = FindRuntimeFileSink();
    if (!runtime_file) {
        StartLogFile(std::string(), "off");
        return;
    }
    runtime_file->set_level(spdlog::level::off);
    kivo::RemoveSink(runtime_file);
    kivo::AddSink(std::make_shared<ForwardSink>());
    StartLogFile(runtime_file->filename(), FLAGS_log_level_storage_().get());
}

}  // namespace base
