#pragma once

#include <cstdint>

struct SDL_Window;

namespace kivo::ui {
class Window;
}

namespace native {

// Takes the application's window for the native renderer, which draws into a
// window of its own: when it is the only SDL window, it is hidden. Main thread.
void AppWindow_SetSdkWindow(kivo::ui::Window* window);
// Gives the renderer's window the application window's title and routes its
// events (focus, close) to that window. Main thread; nothing without a window
// handed over.
void AppWindow_AdoptOurWindow(SDL_Window* window);
// The window handed over, or null (also after it closed).
kivo::ui::Window* AppWindow_SdkWindow();
// The renderer's window id while its events are routed, else 0.
uint32_t AppWindow_AdoptedWindowId();

}  // namespace native
