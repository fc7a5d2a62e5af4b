// Events the window delivers to its listeners, on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivo::ui {

class Window;

struct UIEvent {
    Window* target = nullptr;
};

struct UISetupEvent : UIEvent {
    bool is_initial = false;
};

// Keys the key binds know by name ("F3", "Backtick" ...).
enum class VirtualKey : uint16_t {
    kNone = 0,
    kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
    kBacktick,
    kEscape,
    kReturn,
    kOther,
};

struct KeyEvent : UIEvent {
    VirtualKey key = VirtualKey::kNone;
    bool repeat = false;
    bool handled = false;
};

struct MouseEvent : UIEvent {
    int32_t x = 0, y = 0;
    int32_t scroll_y = 0;
    uint8_t button = 0;
};

struct TouchEvent : UIEvent {
    int64_t finger = 0;
    float x = 0, y = 0;
};

struct FileDropEvent : UIEvent {
    std::vector<std::string> paths;
};

}  // namespace kivo::ui
