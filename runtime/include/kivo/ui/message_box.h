#pragma once

#include <string_view>

namespace kivo {

enum class SimpleMessageBoxType : int {
    kInfo = 0,
    kWarning = 1,
    kError = 2,
};

// Shows a modal message box when someone can answer it: a display is there and
// the process is not running under CI. Otherwise the text goes to stderr and
// the call returns at once, so start-up never blocks on a click.
void ShowSimpleMessageBox(SimpleMessageBoxType type, std::string_view text);

// Whether ShowSimpleMessageBox would show a box now.
bool CanShowMessageBox();

}  // namespace kivo
