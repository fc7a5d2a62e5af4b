#pragma once

namespace kivo::ui {
class Window;
}

namespace native {

// Keeps the application's window for the native renderer, which draws into a
// window of its own: when it is the only SDL window, it is hidden.
void AppWindow_SetSdkWindow(kivo::ui::Window* window);
// The window handed over, or null.
kivo::ui::Window* AppWindow_SdkWindow();

}  // namespace native
