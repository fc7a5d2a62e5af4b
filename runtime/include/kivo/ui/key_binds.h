// Key binds: a named key with a label and an action run on the UI thread.
#pragma once

#include <functional>
#include <string_view>

#include "kivo/ui/ui_event.h"

namespace kivo::ui {

// `key` is a key name: "F1" to "F12", "Backtick", "Escape", "Return".
// Answers false (and registers nothing) for an unknown key name or a name
// already registered.
bool RegisterBind(std::string_view name, std::string_view key, std::string_view label, std::function<void()> action);
void UnregisterBind(std::string_view name);
// Runs the actions of the binds on the event's key, in the order registered,
// and marks the event handled when one ran; answers whether one ran. A key's
// repeats while it is held run nothing.
bool ProcessKeyEvent(KeyEvent& event);
bool IsBindRegistered(std::string_view name);
VirtualKey KeyFromName(std::string_view name);

}  // namespace kivo::ui
