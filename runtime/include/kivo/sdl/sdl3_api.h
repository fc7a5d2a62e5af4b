// The one place that knows which SDL the build has. Code everywhere else is
// written against SDL3's names and types. With SDL3 this header only includes
// it; with SDL2 it maps the SDL3 names used in the program onto SDL2 with thin
// inline functions and macros:
//   - calls whose SDL3 form answers bool where SDL2 answers an int status;
//   - SDL_CreateWindow without a position, SDL_SetWindowFullscreen(window, bool);
//   - SDL2's one SDL_WINDOWEVENT becomes SDL3's own window event types on the
//     way out of the queue (SDL_WaitEvent, SDL_PollEvent, event watches), and
//     back on the way in (SDL_PushEvent); the window's fields (windowID,
//     data1, data2) keep their names in both;
//   - gamepads over SDL2's game controllers, addressed by instance id. SDL2
//     counts instance ids from 0, which SDL3 never hands out and callers take
//     for "no gamepad", so every id crosses this header offset by one; a
//     device-added event names its instance id rather than SDL2's device
//     index; a joystick that goes before anyone opened its game controller
//     still reports a gamepad removal.
// Event fields whose names differ (a key event's scancode) are read through the
// helpers in kivo::sdl at the end, which exist in both builds.
#pragma once

#include <cmath>

#if defined(QEL_HAVE_SDL3)

#include <SDL3/SDL.h>

#else  // SDL2

#include <SDL2/SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using SDL_WindowID = Uint32;
using SDL_Gamepad = SDL_GameController;

#define SDL_INIT_GAMEPAD SDL_INIT_GAMECONTROLLER
#define SDL_WINDOW_HIGH_PIXEL_DENSITY SDL_WINDOW_ALLOW_HIGHDPI

// SDL2 keeps 0x202 to 0x2FF free; SDL3's window events take their own types there.
enum : Uint32 {
    SDL_EVENT_WINDOW_SHOWN = 0x202,
    SDL_EVENT_WINDOW_HIDDEN,
    SDL_EVENT_WINDOW_EXPOSED,
    SDL_EVENT_WINDOW_MOVED,
    SDL_EVENT_WINDOW_RESIZED,
    SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED,
    SDL_EVENT_WINDOW_MINIMIZED,
    SDL_EVENT_WINDOW_MAXIMIZED,
    SDL_EVENT_WINDOW_RESTORED,
    SDL_EVENT_WINDOW_MOUSE_ENTER,
    SDL_EVENT_WINDOW_MOUSE_LEAVE,
    SDL_EVENT_WINDOW_FOCUS_GAINED,
    SDL_EVENT_WINDOW_FOCUS_LOST,
    SDL_EVENT_WINDOW_CLOSE_REQUESTED,
    SDL_EVENT_WINDOW_DISPLAY_CHANGED,
    SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED,  // SDL2 sends none; pushed ones pass as they are
    SDL_EVENT_WINDOW_FIRST = SDL_EVENT_WINDOW_SHOWN,
    SDL_EVENT_WINDOW_LAST = SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED,
};

#define SDL_EVENT_QUIT SDL_QUIT
#define SDL_EVENT_KEY_DOWN SDL_KEYDOWN
#define SDL_EVENT_KEY_UP SDL_KEYUP
#define SDL_EVENT_USER SDL_USEREVENT
#define SDL_EVENT_GAMEPAD_ADDED SDL_CONTROLLERDEVICEADDED
#define SDL_EVENT_GAMEPAD_REMOVED SDL_CONTROLLERDEVICEREMOVED
#define SDL_EVENT_GAMEPAD_REMAPPED SDL_CONTROLLERDEVICEREMAPPED
#define SDL_EVENT_GAMEPAD_AXIS_MOTION SDL_CONTROLLERAXISMOTION
#define SDL_EVENT_GAMEPAD_BUTTON_DOWN SDL_CONTROLLERBUTTONDOWN
#define SDL_EVENT_GAMEPAD_BUTTON_UP SDL_CONTROLLERBUTTONUP

namespace kivo::sdl::sdl2 {

// SDL3's event filter answers bool; SDL2's answers int.
using EventFilter = bool (*)(void* userdata, SDL_Event* event);

inline constexpr struct {
    Uint8 sdl2;
    Uint32 sdl3;
} kWindowEventTypes[] = {
    {SDL_WINDOWEVENT_SHOWN, SDL_EVENT_WINDOW_SHOWN},
    {SDL_WINDOWEVENT_HIDDEN, SDL_EVENT_WINDOW_HIDDEN},
    {SDL_WINDOWEVENT_EXPOSED, SDL_EVENT_WINDOW_EXPOSED},
    {SDL_WINDOWEVENT_MOVED, SDL_EVENT_WINDOW_MOVED},
    {SDL_WINDOWEVENT_RESIZED, SDL_EVENT_WINDOW_RESIZED},
    {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED},
    {SDL_WINDOWEVENT_MINIMIZED, SDL_EVENT_WINDOW_MINIMIZED},
    {SDL_WINDOWEVENT_MAXIMIZED, SDL_EVENT_WINDOW_MAXIMIZED},
    {SDL_WINDOWEVENT_RESTORED, SDL_EVENT_WINDOW_RESTORED},
    {SDL_WINDOWEVENT_ENTER, SDL_EVENT_WINDOW_MOUSE_ENTER},
    {SDL_WINDOWEVENT_LEAVE, SDL_EVENT_WINDOW_MOUSE_LEAVE},
    {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_EVENT_WINDOW_FOCUS_GAINED},
    {SDL_WINDOWEVENT_FOCUS_LOST, SDL_EVENT_WINDOW_FOCUS_LOST},
    {SDL_WINDOWEVENT_CLOSE, SDL_EVENT_WINDOW_CLOSE_REQUESTED},
    {SDL_WINDOWEVENT_DISPLAY_CHANGED, SDL_EVENT_WINDOW_DISPLAY_CHANGED},
};

// SDL2's instance ids start at 0; SDL3's ids, as this program sees them, at 1.
// SDL2's invalid id -1 becomes 0, SDL3's "no gamepad".
inline SDL_JoystickID IdToSdl3(SDL_JoystickID sdl2_id) { return sdl2_id < 0 ? 0 : sdl2_id + 1; }
inline SDL_JoystickID IdToSdl2(SDL_JoystickID sdl3_id) { return sdl3_id <= 0 ? -1 : sdl3_id - 1; }

// The device index SDL2 lists an instance id (SDL2's numbering) under, or -1.
inline int DeviceIndexOf(SDL_JoystickID sdl2_id) {
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == sdl2_id) return index;
    }
    return -1;
}

// SDL2's form of an event into SDL3's: window events get their own type, a
// gamepad's arrival names its instance id rather than its device index, and
// every gamepad event's id is offset. Some SDL2 releases send a controller
// removal only for a game controller someone opened; a joystick removed before
// that becomes a gamepad removal here too, so that whoever counted it at its
// arrival can let it go (where SDL2 sent its own, this second one finds nothing).
inline void ToSdl3(SDL_Event* event) {
    switch (event->type) {
    case SDL_WINDOWEVENT:
        for (const auto& pair : kWindowEventTypes) {
            if (pair.sdl2 == event->window.event) {
                event->type = pair.sdl3;
                return;
            }
        }
        return;
    case SDL_CONTROLLERDEVICEADDED:
        event->cdevice.which = IdToSdl3(SDL_JoystickGetDeviceInstanceID(event->cdevice.which));
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
        event->cdevice.which = IdToSdl3(event->cdevice.which);
        return;
    case SDL_CONTROLLERAXISMOTION:
        event->caxis.which = IdToSdl3(event->caxis.which);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        event->cbutton.which = IdToSdl3(event->cbutton.which);
        return;
    case SDL_JOYDEVICEREMOVED:
        if (!SDL_GameControllerFromInstanceID(event->jdevice.which)) {
            const SDL_JoystickID id = event->jdevice.which;
            event->type = SDL_CONTROLLERDEVICEREMOVED;
            event->cdevice.which = IdToSdl3(id);
        }
        return;
    default:
        return;
    }
}

// SDL3's form of an event back into SDL2's, for the queue: window events, and
// gamepad events with SDL2's ids (an arrival with the device index).
inline void ToSdl2(SDL_Event* event) {
    switch (event->type) {
    case SDL_CONTROLLERDEVICEADDED:
        event->cdevice.which = DeviceIndexOf(IdToSdl2(event->cdevice.which));
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
        event->cdevice.which = IdToSdl2(event->cdevice.which);
        return;
    case SDL_CONTROLLERAXISMOTION:
        event->caxis.which = IdToSdl2(event->caxis.which);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        event->cbutton.which = IdToSdl2(event->cbutton.which);
        return;
    default:
        break;
    }
    for (const auto& pair : kWindowEventTypes) {
        if (pair.sdl3 == event->type) {
            event->type = SDL_WINDOWEVENT;
            event->window.event = pair.sdl2;
            return;
        }
    }
}

// SDL3 runs a function on the main thread (the one that started the video
// subsystem) while that thread pumps events; SDL2 has no such call, so the
// jobs wait here and the event calls below run them on the main thread.
using MainThreadCallback = void (*)(void* userdata);
struct MainThreadJobs {
    std::mutex mutex;
    std::condition_variable finished;
    std::thread::id main_thread;
    bool main_thread_known = false;
    std::deque<std::pair<MainThreadCallback, void*>> queue;
    Uint64 queued = 0, run = 0;  // jobs ever queued and ever finished
};
inline MainThreadJobs& Jobs() {
    static MainThreadJobs jobs;
    return jobs;
}

inline bool IsMainThread() {
    std::lock_guard lock(Jobs().mutex);
    return Jobs().main_thread_known && Jobs().main_thread == std::this_thread::get_id();
}

// Runs the queued jobs when called on the main thread, in the order queued.
inline void RunMainThreadJobs() {
    if (!IsMainThread()) return;
    while (true) {
        std::pair<MainThreadCallback, void*> job;
        {
            std::lock_guard lock(Jobs().mutex);
            if (Jobs().queue.empty()) return;
            job = Jobs().queue.front();
            Jobs().queue.pop_front();
        }
        job.first(job.second);
        {
            std::lock_guard lock(Jobs().mutex);
            ++Jobs().run;
        }
        Jobs().finished.notify_all();
    }
}

inline bool RunOnMainThread(MainThreadCallback callback, void* userdata, bool wait_complete) {
    if (!callback) {
        SDL_SetError("Parameter 'callback' is invalid");
        return false;
    }
    Uint64 ticket = 0;
    {
        std::lock_guard lock(Jobs().mutex);
        if (!Jobs().main_thread_known) {
            SDL_SetError("The video subsystem has not been initialized");
            return false;
        }
        if (Jobs().main_thread == std::this_thread::get_id()) {
            ticket = 0;
        } else {
            Jobs().queue.emplace_back(callback, userdata);
            ticket = ++Jobs().queued;
        }
    }
    if (ticket == 0) {
        callback(userdata);
        return true;
    }
    if (wait_complete) {
        std::unique_lock lock(Jobs().mutex);
        Jobs().finished.wait(lock, [&] { return Jobs().run >= ticket; });
    }
    return true;
}

// The thread that starts the video subsystem is the main thread.
inline bool Init(Uint32 flags) {
    if ((SDL_Init)(flags) != 0) return false;
    if (flags & SDL_INIT_VIDEO) {
        std::lock_guard lock(Jobs().mutex);
        if (!Jobs().main_thread_known) {
            Jobs().main_thread = std::this_thread::get_id();
            Jobs().main_thread_known = true;
        }
    }
    return true;
}
inline bool InitSubSystem(Uint32 flags) { return (SDL_InitSubSystem)(flags) == 0; }

// SDL2 cannot list its windows, so the windows made through here are counted here.
struct WindowList {
    std::mutex mutex;
    std::vector<SDL_Window*> windows;
};
inline WindowList& Windows() {
    static WindowList list;
    return list;
}

// SDL3's flags are 64 bits wide; SDL2's window flags all fit in 32.
inline SDL_Window* CreateWindow(const char* title, int width, int height, Uint64 flags) {
    SDL_Window* window = (SDL_CreateWindow)(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                            static_cast<Uint32>(flags));
    if (window) {
        std::lock_guard lock(Windows().mutex);
        Windows().windows.push_back(window);
    }
    return window;
}

inline void DestroyWindow(SDL_Window* window) {
    {
        std::lock_guard lock(Windows().mutex);
        auto& list = Windows().windows;
        list.erase(std::remove(list.begin(), list.end(), window), list.end());
    }
    (SDL_DestroyWindow)(window);
}

// A null-terminated array to release with SDL_free, as SDL3 answers it.
inline SDL_Window** GetWindows(int* count) {
    std::lock_guard lock(Windows().mutex);
    const auto& list = Windows().windows;
    auto* out = static_cast<SDL_Window**>(SDL_malloc((list.size() + 1) * sizeof(SDL_Window*)));
    if (!out) return nullptr;
    std::copy(list.begin(), list.end(), out);
    out[list.size()] = nullptr;
    if (count) *count = static_cast<int>(list.size());
    return out;
}

inline bool GetWindowSizeInPixels(SDL_Window* window, int* width, int* height) {
    if (!window) return false;
    (SDL_GetWindowSizeInPixels)(window, width, height);
    return true;
}

// SDL2 knows no content scale; the ratio of pixels to window units is what it has.
inline float GetWindowDisplayScale(SDL_Window* window) {
    if (!window) return 0.0f;
    int units = 0, pixels = 0, unused = 0;
    SDL_GetWindowSize(window, &units, &unused);
    (SDL_GetWindowSizeInPixels)(window, &pixels, &unused);
    return units > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(units) : 1.0f;
}

// SDL2 knows no pixel density either: the same ratio of pixels to window units.
inline float GetWindowPixelDensity(SDL_Window* window) { return GetWindowDisplayScale(window); }

// SDL2 changes a window's size and state without a call that waits for the
// windowing system; pumping its events is the closest.
inline bool SyncWindow(SDL_Window* window) {
    if (!window) return false;
    SDL_PumpEvents();
    return true;
}

inline bool SetWindowFullscreen(SDL_Window* window, bool fullscreen) {
    return (SDL_SetWindowFullscreen)(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

inline bool ShowWindow(SDL_Window* window) {
    if (!window) return false;
    (SDL_ShowWindow)(window);
    return true;
}

inline bool HideWindow(SDL_Window* window) {
    if (!window) return false;
    (SDL_HideWindow)(window);
    return true;
}

inline bool PushEvent(SDL_Event* event) {
    SDL_Event copy = *event;
    ToSdl2(&copy);
    return (SDL_PushEvent)(&copy) == 1;
}

// SDL3 answers 0 when no event types are left; SDL2 answers (Uint32)-1.
inline Uint32 RegisterEvents(int count) {
    Uint32 first = (SDL_RegisterEvents)(count);
    return first == static_cast<Uint32>(-1) ? 0 : first;
}

inline bool WaitEvent(SDL_Event* event) {
    RunMainThreadJobs();
    const bool got = (SDL_WaitEvent)(event) == 1;
    RunMainThreadJobs();
    if (!got) return false;
    if (event) ToSdl3(event);
    return true;
}

inline bool WaitEventTimeout(SDL_Event* event, Sint32 timeout_ms) {
    RunMainThreadJobs();
    const bool got = (SDL_WaitEventTimeout)(event, timeout_ms) == 1;
    RunMainThreadJobs();
    if (!got) return false;
    if (event) ToSdl3(event);
    return true;
}

inline bool PollEvent(SDL_Event* event) {
    RunMainThreadJobs();
    if ((SDL_PollEvent)(event) != 1) return false;
    if (event) ToSdl3(event);
    return true;
}

// One record per watch: SDL2 calls the trampoline, which hands the watch the
// event in SDL3's form.
struct EventWatch {
    EventFilter filter;
    void* userdata;
};
struct EventWatchList {
    std::mutex mutex;
    std::vector<EventWatch*> watches;
};
// Never destroyed: SDL keeps calling the watches it holds until it quits,
// which may be after static destruction.
inline EventWatchList& EventWatches() {
    static EventWatchList* list = new EventWatchList;
    return *list;
}

inline int SDLCALL EventWatchTrampoline(void* record, SDL_Event* event) {
    auto* watch = static_cast<EventWatch*>(record);
    SDL_Event copy = *event;
    ToSdl3(&copy);
    return watch->filter(watch->userdata, &copy) ? 1 : 0;
}

inline bool AddEventWatch(EventFilter filter, void* userdata) {
    if (!filter) return false;
    auto* watch = new EventWatch{filter, userdata};
    {
        std::lock_guard lock(EventWatches().mutex);
        EventWatches().watches.push_back(watch);
    }
    (SDL_AddEventWatch)(EventWatchTrampoline, watch);
    return true;
}

inline void RemoveEventWatch(EventFilter filter, void* userdata) {
    EventWatch* found = nullptr;
    {
        std::lock_guard lock(EventWatches().mutex);
        auto& list = EventWatches().watches;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](EventWatch* w) { return w->filter == filter && w->userdata == userdata; });
        if (it == list.end()) return;
        found = *it;
        list.erase(it);
    }
    SDL_DelEventWatch(EventWatchTrampoline, found);
    delete found;
}

inline bool ShowSimpleMessageBox(Uint32 flags, const char* title, const char* message, SDL_Window* window) {
    return (SDL_ShowSimpleMessageBox)(flags, title, message, window) == 0;
}

// The instance ids of the connected gamepads, terminated by 0 and released with
// SDL_free, as SDL3 answers them.
inline SDL_JoystickID* GetGamepads(int* count) {
    std::vector<SDL_JoystickID> ids;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index)) ids.push_back(IdToSdl3(SDL_JoystickGetDeviceInstanceID(index)));
    }
    auto* out = static_cast<SDL_JoystickID*>(SDL_malloc((ids.size() + 1) * sizeof(SDL_JoystickID)));
    if (!out) return nullptr;
    std::copy(ids.begin(), ids.end(), out);
    out[ids.size()] = 0;
    if (count) *count = static_cast<int>(ids.size());
    return out;
}

inline SDL_Gamepad* OpenGamepad(SDL_JoystickID instance_id) {
    const int index = DeviceIndexOf(IdToSdl2(instance_id));
    if (index < 0) {
        SDL_SetError("No gamepad with instance id %d", static_cast<int>(instance_id));
        return nullptr;
    }
    return SDL_GameControllerOpen(index);
}

inline SDL_JoystickID GetGamepadID(SDL_Gamepad* gamepad) {
    return gamepad ? IdToSdl3(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad))) : 0;
}

inline SDL_Gamepad* GetGamepadFromID(SDL_JoystickID instance_id) {
    if (instance_id <= 0) {
        SDL_SetError("No gamepad with instance id %d", static_cast<int>(instance_id));
        return nullptr;
    }
    return SDL_GameControllerFromInstanceID(IdToSdl2(instance_id));
}

inline bool RumbleGamepad(SDL_Gamepad* gamepad, Uint16 low, Uint16 high, Uint32 duration_ms) {
    return SDL_GameControllerRumble(gamepad, low, high, duration_ms) == 0;
}

}  // namespace kivo::sdl::sdl2

#define SDL_Init(flags) ::kivo::sdl::sdl2::Init(flags)
#define SDL_InitSubSystem(flags) ::kivo::sdl::sdl2::InitSubSystem(flags)
#define SDL_CreateWindow(title, w, h, flags) ::kivo::sdl::sdl2::CreateWindow(title, w, h, flags)
#define SDL_DestroyWindow(window) ::kivo::sdl::sdl2::DestroyWindow(window)
#define SDL_GetWindows(count) ::kivo::sdl::sdl2::GetWindows(count)
#define SDL_GetWindowSizeInPixels(window, w, h) ::kivo::sdl::sdl2::GetWindowSizeInPixels(window, w, h)
#define SDL_GetWindowDisplayScale(window) ::kivo::sdl::sdl2::GetWindowDisplayScale(window)
#define SDL_GetWindowPixelDensity(window) ::kivo::sdl::sdl2::GetWindowPixelDensity(window)
#define SDL_SyncWindow(window) ::kivo::sdl::sdl2::SyncWindow(window)
#define SDL_RunOnMainThread(callback, userdata, wait) ::kivo::sdl::sdl2::RunOnMainThread(callback, userdata, wait)
#define SDL_SetWindowFullscreen(window, fullscreen) ::kivo::sdl::sdl2::SetWindowFullscreen(window, fullscreen)
#define SDL_ShowWindow(window) ::kivo::sdl::sdl2::ShowWindow(window)
#define SDL_HideWindow(window) ::kivo::sdl::sdl2::HideWindow(window)
#define SDL_PushEvent(event) ::kivo::sdl::sdl2::PushEvent(event)
#define SDL_RegisterEvents(count) ::kivo::sdl::sdl2::RegisterEvents(count)
#define SDL_WaitEvent(event) ::kivo::sdl::sdl2::WaitEvent(event)
#define SDL_WaitEventTimeout(event, ms) ::kivo::sdl::sdl2::WaitEventTimeout(event, ms)
#define SDL_PollEvent(event) ::kivo::sdl::sdl2::PollEvent(event)
#define SDL_AddEventWatch(filter, userdata) ::kivo::sdl::sdl2::AddEventWatch(filter, userdata)
#define SDL_RemoveEventWatch(filter, userdata) ::kivo::sdl::sdl2::RemoveEventWatch(filter, userdata)
#define SDL_ShowSimpleMessageBox(flags, title, message, window) \
    ::kivo::sdl::sdl2::ShowSimpleMessageBox(flags, title, message, window)
#define SDL_GetGamepads(count) ::kivo::sdl::sdl2::GetGamepads(count)
#define SDL_OpenGamepad(id) ::kivo::sdl::sdl2::OpenGamepad(id)
#define SDL_CloseGamepad(gamepad) SDL_GameControllerClose(gamepad)
#define SDL_GetGamepadID(gamepad) ::kivo::sdl::sdl2::GetGamepadID(gamepad)
#define SDL_RumbleGamepad(gamepad, low, high, ms) ::kivo::sdl::sdl2::RumbleGamepad(gamepad, low, high, ms)
#define SDL_GetGamepadFromID(id) ::kivo::sdl::sdl2::GetGamepadFromID(id)
#define SDL_GetGamepadName(gamepad) SDL_GameControllerName(gamepad)
#define SDL_GetGamepadVendor(gamepad) SDL_GameControllerGetVendor(gamepad)
#define SDL_GetGamepadProduct(gamepad) SDL_GameControllerGetProduct(gamepad)
#define SDL_CleanupTLS() SDL_TLSCleanup()

#endif  // SDL2

namespace kivo::sdl {

// The physical key of a key event.
inline SDL_Scancode KeyScancode(const SDL_Event& event) {
#if defined(QEL_HAVE_SDL3)
    return event.key.scancode;
#else
    return event.key.keysym.scancode;
#endif
}

// The fields of the gamepad events: the gamepad's instance id (added, removed,
// axis and button events), the axis and its value, the button and whether it
// went down.
inline SDL_JoystickID GamepadEventId(const SDL_Event& event) {
#if defined(QEL_HAVE_SDL3)
    if (event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION) return event.gaxis.which;
    if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN || event.type == SDL_EVENT_GAMEPAD_BUTTON_UP)
        return event.gbutton.which;
    return event.gdevice.which;
#else
    if (event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION) return event.caxis.which;
    if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN || event.type == SDL_EVENT_GAMEPAD_BUTTON_UP)
        return event.cbutton.which;
    return event.cdevice.which;
#endif
}

inline Uint8 GamepadEventAxis(const SDL_Event& event) {
#if defined(QEL_HAVE_SDL3)
    return event.gaxis.axis;
#else
    return event.caxis.axis;
#endif
}

inline Sint16 GamepadEventAxisValue(const SDL_Event& event) {
#if defined(QEL_HAVE_SDL3)
    return event.gaxis.value;
#else
    return event.caxis.value;
#endif
}

inline Uint8 GamepadEventButton(const SDL_Event& event) {
#if defined(QEL_HAVE_SDL3)
    return event.gbutton.button;
#else
    return event.cbutton.button;
#endif
}

inline bool GamepadEventButtonDown(const SDL_Event& event) {
#if defined(QEL_HAVE_SDL3)
    return event.gbutton.down;
#else
    return event.cbutton.state == SDL_PRESSED;
#endif
}

// The desktop size, in pixels, of the display the window is on; false when
// SDL knows none.
inline bool DesktopPixelSize(SDL_Window* window, int* width, int* height) {
#if defined(QEL_HAVE_SDL3)
    const SDL_DisplayMode* mode = SDL_GetDesktopDisplayMode(SDL_GetDisplayForWindow(window));
    if (!mode) return false;
    *width = static_cast<int>(lroundf(static_cast<float>(mode->w) * mode->pixel_density));
    *height = static_cast<int>(lroundf(static_cast<float>(mode->h) * mode->pixel_density));
    return true;
#else
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
    *width = mode.w;  // SDL2's modes are in pixels already
    *height = mode.h;
    return true;
#endif
}

// The window a window or key event is for; 0 for every other event.
inline SDL_WindowID EventWindowId(const SDL_Event& event) {
    if (event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP) return event.key.windowID;
    if (event.type >= SDL_EVENT_WINDOW_FIRST && event.type <= SDL_EVENT_WINDOW_LAST) return event.window.windowID;
    return 0;
}

}  // namespace kivo::sdl
