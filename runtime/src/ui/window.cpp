// The window over an SDL window: its phase, size and DPI, its listeners, and
// the SDL events the UI loop routes to it.
#include "kivo/ui/window.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "kivo/sdl/sdl3_api.h"
#include "kivo/ui/windowed_app_context.h"
#include "sdl_key_map.h"
#include "ui_log.h"

namespace kivo::ui {
namespace {

// Windows by SDL window id, for the UI loop's routing.
struct WindowRegistry {
    // Guards the map alone; FindWindowBySdlId hands out the pointer after the lock is released.
    std::mutex mutex;
    // The pointers do not own their windows. Several ids may lead to one window, since
    // AddSdlWindowRoute adds further ids beside the window's own.
    std::unordered_map<uint32_t, Window*> by_id;
};

WindowRegistry& Registry() {
    // Built on first use, so it is ready whenever the first window registers.
    static WindowRegistry registry;
    return registry;
}

void Register(uint32_t id, Window* window) {
    std::lock_guard lock(Registry().mutex);
    Registry().by_id[id] = window;
}

void Unregister(uint32_t id) {
    std::lock_guard lock(Registry().mutex);
    Registry().by_id.erase(id);
}

}  // namespace

Window* FindWindowBySdlId(uint32_t id) {
    std::lock_guard lock(Registry().mutex);
    auto it = Registry().by_id.find(id);
    return it == Registry().by_id.end() ? nullptr : it->second;
}

bool AddSdlWindowRoute(uint32_t id, Window* window) {
    if (id == 0 || !window) return false;
    std::lock_guard lock(Registry().mutex);
    // Unlike Register, which overwrites, emplace leaves an existing route in place and answers
    // false for it.
    return Registry().by_id.emplace(id, window).second;
}

void RemoveSdlWindowRoute(uint32_t id) { Unregister(id); }

int CountSdlWindows() {
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    // SDL hands the array over to the caller, who must free it. Afterwards the pointer is only
    // tested for null, never read through.
    SDL_free(windows);
    return windows ? count : 0;
}

Window::Window(WindowedAppContext& context, std::string_view title, uint32_t width, uint32_t height)
    : context_(context), title_(title), width_(width), height_(height) {}

Window::~Window() {
    // The listeners may be gone by now: the SDL window goes without a word to them.
    DestroySdlWindow();
    // DestroySdlWindow leaves the phase alone, so each of its callers sets kClosed itself.
    phase_ = Phase::kClosed;
}

std::unique_ptr<Window> Window::Create(WindowedAppContext& context, std::string_view title, uint32_t width,
                                       uint32_t height) {
    if (!context.IsInUIThread()) {
        LogUiError("A window can be created on the UI thread only");
        return nullptr;
    }
    // SDL takes the size as int: anything above INT_MAX would not survive the casts below.
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) {
        LogUiError(fmt::format("Cannot create a window of {} x {}", width, height));
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(context, title, width, height));
    // The window stays hidden until Open shows it, which leaves the caller time to add listeners
    // that will hear OnOpened.
    const Uint64 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
    window->sdl_window_ =
        SDL_CreateWindow(window->title_.c_str(), static_cast<int>(width), static_cast<int>(height), flags);
    // Returning here destroys the half-made Window; its destructor finds no SDL window and has
    // nothing to unregister.
    if (!window->sdl_window_) {
        LogUiError(fmt::format("Failed to create an SDL window: {}", SDL_GetError()));
        return nullptr;
    }
    window->sdl_window_id_ = SDL_GetWindowID(window->sdl_window_);
    Register(window->sdl_window_id_, window.get());
    window->dpi_ = window->QueryDpi();
    return window;
}

void Window::SetTitle(std::string_view title) {
    title_ = title;
    if (sdl_window_) SDL_SetWindowTitle(sdl_window_, title_.c_str());
}

void Window::AddListener(WindowListener* listener) {
    if (!listener) {
        LogUiError("A null window listener was not added");
        return;
    }
    // A listener is kept once however often it is added, so one RemoveListener is enough to take
    // it out.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void Window::RemoveListener(WindowListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Window::AddInputListener(WindowInputListener* listener, size_t order) {
    if (!listener) {
        LogUiError("A null window input listener was not added");
        return;
    }
    auto same = [listener](const auto& entry) { return entry.second == listener; };
    // Adding a listener again does not move it: the first order stands until it is removed.
    if (std::any_of(input_listeners_.begin(), input_listeners_.end(), same)) return;
    // The list stays sorted by ascending order, and upper_bound puts a newcomer behind its equals.
    // With orders 0, 10, 10 present, a new 10 goes last and a new 5 goes second.
    auto after = std::upper_bound(input_listeners_.begin(), input_listeners_.end(), order,
                                  [](size_t value, const auto& entry) { return value < entry.first; });
    input_listeners_.insert(after, {order, listener});
}

void Window::RemoveInputListener(WindowInputListener* listener) {
    std::erase_if(input_listeners_, [listener](const auto& entry) { return entry.second == listener; });
}

// Over a copy, so that a listener may add or remove listeners; one removed
// meanwhile hears nothing more.
template <class F>
void Window::ForEachListener(F&& f) {
    const auto snapshot = listeners_;
    for (WindowListener* listener : snapshot) {
        // The live list is asked before each call, because an earlier listener in this round may
        // have removed this one. Listeners added during the round are not in the copy and wait for
        // the next event.
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) f(*listener);
    }
}

// Calls the input listeners in ascending order until f answers false.
template <class F>
void Window::ForEachInputListener(F&& f) {
    const auto snapshot = input_listeners_;
    for (const auto& entry : snapshot) {
        // The whole pair is compared, so a listener that was removed and added again under another
        // order is skipped for the rest of this round.
        if (std::find(input_listeners_.begin(), input_listeners_.end(), entry) == input_listeners_.end()) continue;
        if (!f(*entry.second)) return;
    }
}

void Window::SetFullscreen(bool fullscreen) {
    if (!sdl_window_) {
        // Without an SDL window the wish is only recorded.
        fullscreen_ = fullscreen;
        return;
    }
    if (!SDL_SetWindowFullscreen(sdl_window_, fullscreen)) {
        LogUiWarning(fmt::format("Could not {} full screen: {}", fullscreen ? "enter" : "leave", SDL_GetError()));
        return;
    }
    // Reached only when SDL accepted the request; after a refusal the field keeps its former
    // value.
    fullscreen_ = fullscreen;
}

bool Window::Open() {
    if (!sdl_window_) {
        LogUiError("A window that has been closed cannot open again");
        return false;
    }
    if (phase_ == Phase::kOpen) return true;
    // While the window is opening or closing, a call from inside a listener is refused rather than
    // nested.
    if (phase_ != Phase::kClosed) return false;
    phase_ = Phase::kOpening;
    if (!SDL_ShowWindow(sdl_window_)) {
        LogUiError(fmt::format("Failed to show the window: {}", SDL_GetError()));
        phase_ = Phase::kClosed;
        return false;
    }
    phase_ = Phase::kOpen;
    // Read again now that the window is shown, and before OnOpened, so that listeners find the
    // current DPI.
    dpi_ = QueryDpi();
    UISetupEvent event{{this}, true};
    ForEachListener([&](WindowListener& l) { l.OnOpened(event); });
    return true;
}

void Window::Close() {
    // The phase is set before the listeners are told, so a listener that calls Close from
    // OnClosing returns here instead of starting a second round. A repeated Close returns here
    // too, as the SDL window is gone.
    if (!sdl_window_ || phase_ == Phase::kClosing) return;
    phase_ = Phase::kClosing;
    UIEvent event{this};
    ForEachListener([&](WindowListener& l) { l.OnClosing(event); });
    // Destroyed only after OnClosing, so listeners can still use the SDL window while they let go
    // of it.
    DestroySdlWindow();
    phase_ = Phase::kClosed;
}

void Window::DestroySdlWindow() {
    if (!sdl_window_) return;
    // The route goes first, so that the id no longer finds this window once SDL destroys its own.
    // Only the window's own id is dropped; ids added by AddSdlWindowRoute need
    // RemoveSdlWindowRoute.
    Unregister(sdl_window_id_);
    SDL_DestroyWindow(sdl_window_);
    sdl_window_ = nullptr;
    sdl_window_id_ = 0;
}

uint32_t Window::GetActualPhysicalWidth() const {
    // A window that was created but not yet opened also answers 0, although its SDL window exists.
    if (!sdl_window_ || phase_ == Phase::kClosed) return 0;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(sdl_window_, &width, &height);
    return width > 0 ? static_cast<uint32_t>(width) : 0;
}

uint32_t Window::GetActualPhysicalHeight() const {
    if (!sdl_window_ || phase_ == Phase::kClosed) return 0;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(sdl_window_, &width, &height);
    return height > 0 ? static_cast<uint32_t>(height) : 0;
}

uint32_t Window::QueryDpi() const {
    const float scale = sdl_window_ ? SDL_GetWindowDisplayScale(sdl_window_) : 0.0f;
    // Written as a negation so that NaN falls back to the reference DPI as well as 0, which SDL
    // returns on failure.
    if (!(scale > 0.0f)) return kReferenceDpi;
    // Rounded, not cut off: a scale of 1.5 gives one and a half times kReferenceDpi to the nearest
    // whole number.
    return static_cast<uint32_t>(std::lround(scale * static_cast<float>(kReferenceDpi)));
}

// Tells the listeners even when the value is the same; a caller that wants changes only must
// compare first.
void Window::ApplyDpi(uint32_t dpi) {
    dpi_ = dpi;
    UISetupEvent event{{this}, false};
    ForEachListener([&](WindowListener& l) { l.OnDpiChanged(event); });
}

void Window::DispatchKeyDown(VirtualKey key, bool repeat) {
    KeyEvent event;
    event.target = this;
    event.key = key;
    event.repeat = repeat;
    // One event object passes through all the calls, so a listener that sets handled keeps the key
    // from those with a higher order.
    ForEachInputListener([&](WindowInputListener& l) {
        l.OnKeyDown(event);
        return !event.handled;
    });
}

void Window::HandleSdlEvent(const void* sdl_event) {
    if (!sdl_event || !sdl_window_) return;
    const SDL_WindowID id = sdl::EventWindowId(*static_cast<const SDL_Event*>(sdl_event));
    // Its own events, and those of a window routed to it.
    if (id != sdl_window_id_ && FindWindowBySdlId(id) != this) return;
    Dispatch(sdl_event);
}

// Does not check the window id; HandleSdlEvent does that for events from the queue.
void Window::Dispatch(const void* sdl_event) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdl_event);
    UIEvent plain{this};
    UISetupEvent setup{{this}, false};
    switch (event.type) {
        case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
            // The listeners are told but cannot refuse, as Close follows in any case. If one of
            // them has already closed the window, that Close does nothing.
            ForEachListener([&](WindowListener& l) { l.OnCloseRequested(plain); });
            Close();
            break;
        case SDL_EVENT_WINDOW_RESIZED:
        // Both events end in OnResize, so a resize that raises the two of them is heard twice.
        case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
            ForEachListener([&](WindowListener& l) { l.OnResize(setup); });
            break;
        case SDL_EVENT_WINDOW_DISPLAY_CHANGED:
            // A move to another display tells only when the DPI differs there.
            if (QueryDpi() != dpi_) ApplyDpi(QueryDpi());
            break;
        case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
            ApplyDpi(QueryDpi());
            break;
        case SDL_EVENT_WINDOW_FOCUS_GAINED:
            ForEachListener([&](WindowListener& l) { l.OnGotFocus(setup); });
            break;
        case SDL_EVENT_WINDOW_FOCUS_LOST:
            ForEachListener([&](WindowListener& l) { l.OnLostFocus(setup); });
            break;
        case SDL_EVENT_WINDOW_MINIMIZED:
            ForEachListener([&](WindowListener& l) { l.OnMinimized(plain); });
            break;
        case SDL_EVENT_WINDOW_RESTORED:
            ForEachListener([&](WindowListener& l) { l.OnRestored(plain); });
            break;
        case SDL_EVENT_KEY_DOWN:
            DispatchKeyDown(VirtualKeyFromScancode(sdl::KeyScancode(event)), event.key.repeat != 0);
            break;
        default:
            break;
    }
}

// Builds an event with the window's own id and hands it straight to Dispatch. It does not pass
// through SDL's queue, so the listeners have run by the time this returns.
void Window::DispatchWindowEvent(uint32_t sdl_event_type) {
    SDL_Event event{};
    event.type = sdl_event_type;
    event.window.windowID = sdl_window_id_;
    event.window.data1 = static_cast<Sint32>(GetActualPhysicalWidth());
    event.window.data2 = static_cast<Sint32>(GetActualPhysicalHeight());
    Dispatch(&event);
}

void Window::DeliverCloseRequest() { DispatchWindowEvent(SDL_EVENT_WINDOW_CLOSE_REQUESTED); }

// Enters behind the scancode table, so keys that have no row there can be delivered too.
void Window::DeliverKeyDown(VirtualKey key) { DispatchKeyDown(key, false); }

void Window::DeliverResize() { DispatchWindowEvent(SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED); }

// Takes the given DPI without asking SDL; the next scale change event replaces it with the queried
// one.
void Window::DeliverDpiChange(uint32_t dpi) { ApplyDpi(dpi); }

}  // namespace kivo::ui
