// Window listeners that write down what they hear, for the window tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kivo/ui/window.h"

namespace kivo::ui::testing_support {

// Every callback appends "<name>.<event>" to a shared journal and then runs
// `then`, when set, with the event's name.
class RecordingListener : public WindowListener {
public:
    RecordingListener(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}

    std::function<void(const std::string& event)> then;
    // What the window reported while the last event was delivered.
    uint32_t seen_width = 0, seen_height = 0, seen_dpi = 0;

    void OnOpened(UISetupEvent& e) override { Note("Opened", e); }
    void OnClosing(UIEvent& e) override { Note("Closing", e); }
    void OnCloseRequested(UIEvent& e) override { Note("CloseRequested", e); }
    void OnMinimized(UIEvent& e) override { Note("Minimized", e); }
    void OnRestored(UIEvent& e) override { Note("Restored", e); }
    void OnDpiChanged(UISetupEvent& e) override { Note("DpiChanged", e); }
    void OnResize(UISetupEvent& e) override { Note("Resize", e); }
    void OnGotFocus(UISetupEvent& e) override { Note("GotFocus", e); }
    void OnLostFocus(UISetupEvent& e) override { Note("LostFocus", e); }

private:
    void Note(const std::string& event, UIEvent& e) {
        if (e.target) {
            seen_width = e.target->GetActualPhysicalWidth();
            seen_height = e.target->GetActualPhysicalHeight();
            seen_dpi = e.target->GetDpi();
        }
        journal_.push_back(name_ + "." + event);
        if (then) then(event);
    }

    std::string name_;
    std::vector<std::string>& journal_;
};

// Writes "<name>.KeyDown(<key>)"; marks the event handled when told to.
class RecordingInputListener : public WindowInputListener {
public:
    RecordingInputListener(std::string name, std::vector<std::string>& journal, bool handles = false)
        : name_(std::move(name)), journal_(journal), handles_(handles) {}

    void OnKeyDown(KeyEvent& e) override {
        journal_.push_back(name_ + ".KeyDown(" + std::to_string(static_cast<int>(e.key)) + ")");
        if (handles_) e.handled = true;
    }

private:
    std::string name_;
    std::vector<std::string>& journal_;
    bool handles_;
};

}  // namespace kivo::ui::testing_support
