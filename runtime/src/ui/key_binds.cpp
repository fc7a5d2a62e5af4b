// The key-bind registry: binds by name, in the order registered.
#include "kivo/ui/key_binds.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ui_log.h"

namespace kivo::ui {
namespace {

constexpr struct {
    std::string_view name;
    VirtualKey key;
} kKeyNames[] = {
    {"F1", VirtualKey::kF1},   {"F2", VirtualKey::kF2},   {"F3", VirtualKey::kF3},
    {"F4", VirtualKey::kF4},   {"F5", VirtualKey::kF5},   {"F6", VirtualKey::kF6},
    {"F7", VirtualKey::kF7},   {"F8", VirtualKey::kF8},   {"F9", VirtualKey::kF9},
    {"F10", VirtualKey::kF10}, {"F11", VirtualKey::kF11}, {"F12", VirtualKey::kF12},
    {"Backtick", VirtualKey::kBacktick},
    {"Escape", VirtualKey::kEscape},
    {"Return", VirtualKey::kReturn},
};

struct Bind {
    std::string name;
    VirtualKey key;
    std::string label;
    std::function<void()> action;
};

struct BindRegistry {
    std::mutex mutex;
    std::vector<Bind> binds;
};

// Built on first use, so a bind registered during another file's static initialisation still finds
// a constructed registry.
BindRegistry& Binds() {
    static BindRegistry registry;
    return registry;
}

}  // namespace

// The match is exact and case-sensitive: "F1" is found, while "f1" gives kNone, which RegisterBind
// refuses.
VirtualKey KeyFromName(std::string_view name) {
    for (const auto& entry : kKeyNames) {
        if (entry.name == name) return entry.key;
    }
    return VirtualKey::kNone;
}

// Names are unique but keys are not: two binds on F5 are both accepted, and one press runs both in
// the order registered. A refused call logs the reason and leaves the registry unchanged.
bool RegisterBind(std::string_view name, std::string_view key, std::string_view label, std::function<void()> action) {
    if (name.empty()) {
        LogUiError("A key bind needs a name");
        return false;
    }
    const VirtualKey virtual_key = KeyFromName(key);
    if (virtual_key == VirtualKey::kNone) {
        LogUiError(fmt::format("Key bind '{}': unknown key '{}'", name, key));
        return false;
    }
    if (!action) {
        LogUiError(fmt::format("Key bind '{}' has no action", name));
        return false;
    }
    auto& registry = Binds();
    std::lock_guard lock(registry.mutex);
    // The duplicate check and the insertion share one lock, so two threads cannot both register
    // the same name.
    if (std::any_of(registry.binds.begin(), registry.binds.end(), [&](const Bind& b) { return b.name == name; })) {
        LogUiError(fmt::format("Key bind '{}' is already registered", name));
        return false;
    }
    registry.binds.push_back({std::string(name), virtual_key, std::string(label), std::move(action)});
    return true;
}

// An unknown name is ignored. An action that ProcessKeyEvent has already copied still runs after
// its bind is removed, so what it captures must outlive that call.
void UnregisterBind(std::string_view name) {
    auto& registry = Binds();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.binds, [&](const Bind& b) { return b.name == name; });
}

bool IsBindRegistered(std::string_view name) {
    auto& registry = Binds();
    std::lock_guard lock(registry.mutex);
    return std::any_of(registry.binds.begin(), registry.binds.end(), [&](const Bind& b) { return b.name == name; });
}

// Runs the matching actions on the calling thread and returns true if there was at least one.
// Otherwise event.handled keeps the value it came with.
bool ProcessKeyEvent(KeyEvent& event) {
    // A held key repeats; only the press itself runs a bind.
    if (event.repeat || event.key == VirtualKey::kNone) return false;
    std::vector<std::function<void()>> actions;
    {
        auto& registry = Binds();
        std::lock_guard lock(registry.mutex);
        for (const Bind& bind : registry.binds) {
            // Copied, not referenced, because an action that changes the registry could move or
            // destroy the stored one while it runs.
            if (bind.key == event.key) actions.push_back(bind.action);
        }
    }
    // Outside the lock: an action may register or remove binds.
    for (auto& action : actions) action();
    if (!actions.empty()) event.handled = true;
    return !actions.empty();
}

}  // namespace kivo::ui
