/*
 * Writes the UI's lines to the "ui" logger, or to stderr when there is no logger.
 */
#include "ui_log.h"

#include <cstdio>

#include "kivo/logging.h"

namespace kivo::ui {
namespace {

spdlog::logger* UiLogger() {
    static spdlog::logger* logger = GetLoggerRaw(RegisterLogCategory("ui"));
    return logger;
}

void Write(spdlog::level::level_enum level, std::string_view text) {
    if (auto* logger = UiLogger()) {
        // The text is an argument, not the format, so braces in it are printed as they are.
        logger->log(level, "{}", text);
    } else {
        std::fprintf(stderr, "[ui] %.*s\n", static_cast<int>(text.size()), text.data());
    }
}

}  // namespace

void LogUiError(std::string_view text) { Write(spdlog::level::err, text); }
void LogUiWarning(std::string_view text) { Write(spdlog::level::warn, text); }

}  // namespace kivo::ui
