// The application's window over SDL. Events reach the listeners on the UI
// thread, in the order they were added (input listeners by their order value,
// lowest first, equal values in the order added; a key event a listener marks
// handled goes no further).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo/ui/ui_event.h"

struct SDL_Window;

namespace kivo::ui {

class WindowedAppContext;
class Presenter;

class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void OnOpened(UISetupEvent&) {}
    virtual void OnClosing(UIEvent&) {}
    virtual void OnCloseRequested(UIEvent&) {}
    virtual void OnMinimized(UIEvent&) {}
    virtual void OnRestored(UIEvent&) {}
    virtual void OnDpiChanged(UISetupEvent&) {}
    virtual void OnResize(UISetupEvent&) {}
    virtual void OnGotFocus(UISetupEvent&) {}
    virtual void OnLostFocus(UISetupEvent&) {}
    virtual void OnFileDrop(FileDropEvent&) {}
};

class WindowInputListener {
public:
    virtual ~WindowInputListener() = default;
    virtual void OnKeyDown(KeyEvent&) {}
    virtual void OnKeyUp(KeyEvent&) {}
    virtual void OnKeyChar(KeyEvent&) {}
    virtual void OnMouseDown(MouseEvent&) {}
    virtual void OnMouseMove(MouseEvent&) {}
    virtual void OnMouseUp(MouseEvent&) {}
    virtual void OnMouseWheel(MouseEvent&) {}
    virtual void OnTouchEvent(TouchEvent&) {}
};

class Window {
public:
    enum class Phase { kClosed, kOpening, kOpen, kClosing };

    static constexpr uint32_t kReferenceDpi = 96;

    // Answers null (after a line on the log) when SDL cannot make the window.
    static std::unique_ptr<Window> Create(WindowedAppContext& context, std::string_view title, uint32_t width,
                                          uint32_t height);
    ~Window();

    WindowedAppContext& app_context() const { return context_; }
    void SetTitle(std::string_view title);
    const std::string& title() const { return title_; }

    void AddListener(WindowListener* listener);
    void RemoveListener(WindowListener* listener);
    void AddInputListener(WindowInputListener* listener, size_t order);
    void RemoveInputListener(WindowInputListener* listener);

    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return fullscreen_; }
    // Shows the window. Answers false when SDL cannot.
    bool Open();
    // Closes the window: the listeners' OnClosing, then the SDL window goes.
    void Close();
    void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
    Presenter* presenter() const { return presenter_; }

    Phase phase() const { return phase_; }
    bool IsOpen() const { return phase_ == Phase::kOpen; }
    uint32_t GetActualPhysicalWidth() const;
    uint32_t GetActualPhysicalHeight() const;
    uint32_t GetDpi() const { return dpi_; }
    uint32_t GetReferenceDpi() const { return kReferenceDpi; }
    uint32_t requested_width() const { return width_; }
    uint32_t requested_height() const { return height_; }

    SDL_Window* sdl_window() const { return sdl_window_; }

    // Delivery of SDL's events for this window (called by the context's loop).
    void HandleSdlEvent(const void* sdl_event);
    // Test and tool hooks: deliver an event as SDL would.
    void DeliverCloseRequest();
    void DeliverKeyDown(VirtualKey key);
    void DeliverResize();
    void DeliverDpiChange(uint32_t dpi);

private:
    Window(WindowedAppContext& context, std::string_view title, uint32_t width, uint32_t height);

    template <class F>
    void ForEachListener(F&& f);
    template <class F>
    void ForEachInputListener(F&& f);

    // Handles an SDL event (an SDL_Event) as this window's, whatever window id it names.
    void Dispatch(const void* sdl_event);
    void DispatchKeyDown(VirtualKey key, bool repeat);
    // Stores the DPI and tells the listeners.
    void ApplyDpi(uint32_t dpi);
    // The DPI of the display the SDL window is on, by SDL's display scale.
    uint32_t QueryDpi() const;
    // Delivers an SDL window event of the type, with the window's pixel size as its data.
    void DispatchWindowEvent(uint32_t sdl_event_type);
    void DestroySdlWindow();

    WindowedAppContext& context_;
    std::string title_;
    uint32_t width_, height_;
    uint32_t dpi_ = kReferenceDpi;
    bool fullscreen_ = false;
    Phase phase_ = Phase::kClosed;
    SDL_Window* sdl_window_ = nullptr;
    uint32_t sdl_window_id_ = 0;
    Presenter* presenter_ = nullptr;
    std::vector<WindowListener*> listeners_;
    std::vector<std::pair<size_t, WindowInputListener*>> input_listeners_;
};

// The window that owns an SDL window id, for the context's event loop.
Window* FindWindowBySdlId(uint32_t id);
// The number of SDL windows that exist now.
int CountSdlWindows();
// Routes the events of another SDL window (by its id) to a window object, as
// if they were its own; an id already routed keeps its window. Answers whether
// the route was added.
bool AddSdlWindowRoute(uint32_t id, Window* window);
void RemoveSdlWindowRoute(uint32_t id);

}  // namespace kivo::ui
