// Lines the window, the UI loop and the key binds write, on the category "ui".
#pragma once

#include <string_view>

namespace kivo::ui {

void LogUiError(std::string_view text);
void LogUiWarning(std::string_view text);

}  // namespace kivo::ui
