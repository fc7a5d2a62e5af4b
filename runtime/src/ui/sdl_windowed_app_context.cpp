// The UI loop over SDL's event queue: a registered event type wakes it for
// posted functions; window and key events go to their window by SDL window id.
#include <cstdio>

#include <fmt/format.h>

#include "kivo/sdl/sdl3_api.h"
#include "kivo/ui/broken_pipes.h"
#include "kivo/ui/window.h"
#include "kivo/ui/windowed_app_context.h"
#include "ui_log.h"

namespace kivo::ui {
namespace {

constexpr Uint32 kRequiredSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

void RouteToWindow(const SDL_Event& event) {
    const SDL_WindowID id = sdl::EventWindowId(event);
    if (id == 0) return;
    if (Window* window = FindWindowBySdlId(id)) window->HandleSdlEvent(&event);
}

}  // namespace

SDLWindowedAppContext::SDLWindowedAppContext() = default;

SDLWindowedAppContext::~SDLWindowedAppContext() {
    if (initialized_) SDL_Quit();
}

bool SDLWindowedAppContext::Initialize() {
    if (initialized_) return true;
    // qel-fix: the display connection is a socket; a display server that went
    // away ended the program with SIGPIPE on its next write, without a word.
    // The write now fails with EPIPE and the display's error path reports it.
    ContinueAfterBrokenPipes();
    if (!SDL_Init(kRequiredSubsystems)) {
        // qel-fix: a failed start of SDL used to end the program with exit code 1
        // and not a word; SDL's reason goes to stderr so the user can act on it.
        std::fprintf(stderr, "Failed to initialise SDL: %s\n", SDL_GetError());
        return false;
    }
    // The program runs without gamepads when their subsystem will not start.
    if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD)) {
        LogUiWarning(fmt::format("Gamepads are unavailable: {}", SDL_GetError()));
    }
    wake_event_type_ = SDL_RegisterEvents(1);
    if (wake_event_type_ == 0) {
        std::fprintf(stderr, "Failed to initialise SDL: no user event type is left (%s)\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    initialized_ = true;
    return true;
}

void SDLWindowedAppContext::NotifyUILoopOfPendingFunctions() {
    // Before Initialize there is no loop to wake; the loop runs the queue before it first waits.
    if (!initialized_ || wake_pending_.exchange(true)) return;
    SDL_Event wake{};
    wake.type = wake_event_type_;
    if (!SDL_PushEvent(&wake)) {
        wake_pending_ = false;
        LogUiError(fmt::format("Could not wake the UI loop: {}", SDL_GetError()));
    }
}

int SDLWindowedAppContext::RunMainMessageLoop() {
    if (!IsInUIThread()) {
        LogUiError("RunMainMessageLoop was called off the UI thread");
        return 1;
    }
    if (!initialized_) {
        LogUiError("RunMainMessageLoop was called before SDL was initialised");
        MarkLoopEnded();
        return 1;
    }
    while (true) {
        // Cleared before the queue is taken: a function posted after this wakes the loop again.
        wake_pending_ = false;
        ExecutePendingFunctionsFromUIThread(false);
        if (quit_requested()) break;
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) {
            LogUiError(fmt::format("Waiting for SDL events failed: {}", SDL_GetError()));
            QuitFromUIThread(1);
            break;
        }
        if (event.type == SDL_EVENT_QUIT) {
            QuitFromUIThread(0);
        } else if (event.type != wake_event_type_) {
            RouteToWindow(event);
        }
    }
    MarkLoopEnded();
    return exit_code();
}

}  // namespace kivo::ui
