// The least gamepad reader: it brings SDL's gamepad subsystem up and down and
// counts the pads; reading them and feeding the title come with the input area.
#include "input/gamepads.h"

#include <mutex>

#include "base/log.h"
#include "kivo/sdl/sdl3_api.h"

namespace input {
namespace {

struct Reader {
    std::mutex mutex;
    bool started = false;
    std::function<void(std::function<void()>)> post;
};

Reader& TheReader() {
    static Reader reader;
    return reader;
}

int CountGamepads() {
    int count = 0;
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    SDL_free(ids);
    return count;
}

}  // namespace

void Gamepads_Start(std::function<void(std::function<void()>)> post) {
    Reader& reader = TheReader();
    std::lock_guard lock(reader.mutex);
    if (reader.started) return;
    if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD)) {
        base::Log(base::LogLevel::kError, "gamepads: SDL's gamepad subsystem failed to start: {}", SDL_GetError());
        return;
    }
    reader.started = true;
    reader.post = std::move(post);
    base::Log(base::LogLevel::kInfo, "gamepads: started, {} connected", CountGamepads());
}

void Gamepads_Stop() {
    Reader& reader = TheReader();
    std::lock_guard lock(reader.mutex);
    if (!reader.started) return;
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    reader.started = false;
    reader.post = nullptr;
}

int Gamepads_ConnectedCount() {
    Reader& reader = TheReader();
    std::lock_guard lock(reader.mutex);
    return reader.started ? CountGamepads() : 0;
}

}  // namespace input
