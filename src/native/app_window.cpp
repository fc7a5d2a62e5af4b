#include "native/app_window.h"

#include <atomic>

#include "base/log.h"
#include "kivo/sdl/sdl3_api.h"
#include "kivo/ui/window.h"

namespace native {
namespace {
std::atomic<kivo::ui::Window*> g_sdk_window{nullptr};
}  // namespace

void AppWindow_SetSdkWindow(kivo::ui::Window* window) {
    if (!window) return;
    g_sdk_window.store(window);
    const int windows = kivo::ui::CountSdlWindows();
    if (windows == 1) {
        SDL_HideWindow(window->sdl_window());
        base::Log(base::LogLevel::kInfo, "native renderer: the SDK's window is hidden (exclusive mode)");
    } else {
        base::Log(base::LogLevel::kWarning, "native renderer: {} SDL windows at startup, expected 1; the SDK's window stays",
                  windows);
    }
}

kivo::ui::Window* AppWindow_SdkWindow() { return g_sdk_window.load(); }

}  // namespace native
