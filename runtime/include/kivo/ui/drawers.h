// The presentation layer a GPU plugin supplies: presenter, immediate drawer,
// the overlay layer and its dialogs. No plugin exists here, so these are the
// least the application frame needs to hold and release them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kivo::system {
// Forward declarations are enough here, since the dialogs below only pass these types on by
// pointer, shared_ptr or reference.
class AchievementManager;
struct AchievementEvent;
}  // namespace kivo::system

namespace kivo {
class Runtime;
class LogCaptureSink;
}  // namespace kivo

// The overlay layer's own records, as its callbacks receive them.
struct ImFontAtlas {};
struct ImGuiStyle {};
// Both flags start false and nothing in this header changes them; GetIO hands out a mutable
// reference, so a caller can.
struct ImGuiIO {
    bool WantCaptureKeyboard = false;
    bool WantCaptureMouse = false;
};

namespace kivo::ui {

class Window;

class Presenter {
public:
    // Virtual, so deleting a plugin's presenter through a Presenter pointer runs the derived
    // destructor.
    virtual ~Presenter() = default;
};

class ImmediateDrawer {
public:
    virtual ~ImmediateDrawer() = default;
    // Keeps the bare pointer without owning it; pass null before the presenter is destroyed, or
    // presenter() returns a dangling one.
    void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
    Presenter* presenter() const { return presenter_; }

private:
    Presenter* presenter_ = nullptr;
};

struct Style {};

// Holds what the overlay needs for one window. The window, presenter and immediate drawer are
// borrowed, while the callbacks, IO state, font atlas and styles are its own. Presenter and
// immediate drawer stay null until set, so their getters can answer null.
class ImGuiDrawer {
public:
    using FontCallback = std::function<void(ImFontAtlas*)>;
    using StyleCallback = std::function<void(ImGuiStyle&, Style&)>;

    ImGuiDrawer(Window* window, size_t order, FontCallback fonts, StyleCallback style);
    ~ImGuiDrawer();
    void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
    void SetImmediateDrawer(ImmediateDrawer* drawer) { immediate_drawer_ = drawer; }
    ImGuiIO& GetIO() { return io_; }
    Window* window() const { return window_; }
    size_t order() const { return order_; }
    Presenter* presenter() const { return presenter_; }
    ImmediateDrawer* immediate_drawer() const { return immediate_drawer_; }

private:
    Window* window_;
    size_t order_;
    FontCallback fonts_;
    StyleCallback style_;
    Presenter* presenter_ = nullptr;
    ImmediateDrawer* immediate_drawer_ = nullptr;
    ImGuiIO io_;
    ImFontAtlas font_atlas_;
    ImGuiStyle imgui_style_;
    Style kivo_style_;
};

// Base of the overlay's dialogs. It borrows the drawer, which must outlive each use of drawer(),
// and registers itself nowhere.
class ImGuiDialog {
public:
    explicit ImGuiDialog(ImGuiDrawer* drawer) : drawer_(drawer) {}
    virtual ~ImGuiDialog() = default;
    ImGuiDrawer* drawer() const { return drawer_; }

private:
    ImGuiDrawer* drawer_;
};

struct FrameStats {
    double frame_time_ms = 0;
    double fps = 0;
};

class DebugOverlayDialog : public ImGuiDialog {
public:
    // The callback is stored, not called, so whatever it captures must live as long as the dialog.
    DebugOverlayDialog(ImGuiDrawer* drawer, std::function<FrameStats()> stats)
        : ImGuiDialog(drawer), stats_(std::move(stats)) {}

private:
    std::function<FrameStats()> stats_;
};

class ConsoleDialog : public ImGuiDialog {
public:
    // Shares ownership of the sink, which therefore lives at least as long as the dialog.
    ConsoleDialog(ImGuiDrawer* drawer, std::shared_ptr<LogCaptureSink> sink)
        : ImGuiDialog(drawer), sink_(std::move(sink)) {}

private:
    std::shared_ptr<LogCaptureSink> sink_;
};

class SettingsDialog : public ImGuiDialog {
public:
    SettingsDialog(ImGuiDrawer* drawer, std::string config_path)
        : ImGuiDialog(drawer), config_path_(std::move(config_path)) {}

private:
    std::string config_path_;
};

class AchievementsOverlayDialog : public ImGuiDialog {
public:
    // Only the drawer is kept; the unnamed arguments are dropped, so they put no lifetime demand
    // on the caller.
    AchievementsOverlayDialog(ImGuiDrawer* drawer, ImmediateDrawer*, Runtime*, system::AchievementManager*)
        : ImGuiDialog(drawer) {}
};

// Abstract: a subclass must supply Notify, and the inherited constructor takes just the drawer.
class AchievementNotificationDialog : public ImGuiDialog {
public:
    using ImGuiDialog::ImGuiDialog;
    virtual void Notify(const system::AchievementEvent& event) = 0;
};

class AchievementToastDialog final : public AchievementNotificationDialog {
public:
    AchievementToastDialog(ImGuiDrawer* drawer, ImmediateDrawer*, Runtime*) : AchievementNotificationDialog(drawer) {}
    // Overrides the pure virtual so that the class can be constructed; the event is discarded.
    void Notify(const system::AchievementEvent&) override {}
};

}  // namespace kivo::ui
