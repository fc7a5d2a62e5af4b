/*
 * Hides the application's window and routes the events of the renderer's own SDL window to it
 * until it closes. AppWindow_SetSdkWindow has to run before AppWindow_AdoptOurWindow, which does
 * nothing without a stored window; both leave their result in an atomic that the closing listener
 * clears.
 */
#include "native/app_window.h"

#include <atomic>

#include "base/log.h"
#include "kivo/sdl/sdl3_api.h"
#include "kivo/ui/window.h"

namespace native {
namespace {

std::atomic<kivo::ui::Window*> sdk_window{nullptr};
std::atomic<uint32_t> adopted_window_id{0};

// Undoes the routing when the application's window closes.
class SdkWindowListener final : public kivo::ui::WindowListener {
public:
    void OnClosing(kivo::ui::UIEvent&) override {
        // Reading and clearing in one step removes the route at most once; 0 means no window was
        // adopted.
        const uint32_t id = adopted_window_id.exchange(0);
        if (id != 0) kivo::ui::RemoveSdlWindowRoute(id);
        sdk_window.store(nullptr);
    }
};

SdkWindowListener sdk_window_listener;

}  // namespace

void AppWindow_SetSdkWindow(kivo::ui::Window* window) {
    if (!window) return;
    sdk_window.store(window);
    window->AddListener(&sdk_window_listener);
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    // A failed query counts as no windows and ends in the warning below.
    if (!windows) count = 0;
    if (count == 1) {
        SDL_HideWindow(windows[0]);
        base::Log(base::LogLevel::kInfo, "native renderer: the SDK's window is hidden (exclusive mode)");
    } else {
        base::Log(base::LogLevel::kWarning, "native renderer: {} SDL windows at startup, expected 1; the SDK's window stays",
                  count);
    }
    // Frees the array, not the windows in it; null is fine.
    SDL_free(windows);
}

void AppWindow_AdoptOurWindow(SDL_Window* window) {
    kivo::ui::Window* sdk = sdk_window.load();
    if (!sdk || !window) return;
    SDL_SetWindowTitle(window, sdk->title().c_str());
    const uint32_t id = SDL_GetWindowID(window);
    adopted_window_id.store(id);
    kivo::ui::AddSdlWindowRoute(id, sdk);
    base::Log(base::LogLevel::kInfo, "native renderer: our window's events go to the SDK's window (focus, close)");
}

kivo::ui::Window* AppWindow_SdkWindow() { return sdk_window.load(); }
uint32_t AppWindow_AdoptedWindowId() { return adopted_window_id.load(); }

}  // namespace native
