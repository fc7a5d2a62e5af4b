#include "kivo/system/subsystems.h"

#include "kivo/logging.h"
#include "kivo/memory.h"
#include "kivo/runtime.h"

namespace kivo::system {

std::unique_ptr<IGraphicsSystem> LoadGpuPlugin(std::string_view name, std::string_view kind) {
    if (auto* logger = GetLoggerRaw(log::core())) {
        logger->error("GPU plugin '{}' ({}) is not available in this runtime", name, kind);
    }
    return nullptr;
}

}  // namespace kivo::system

namespace kivo::audio {

AudioSystem::AudioSystem(runtime::FunctionDispatcher* dispatcher)
    : dispatcher_(dispatcher), memory_(memory::ActiveMemory()) {}

uint32_t AudioSystem::Setup(system::KernelState* kernel_state) {
    kernel_state_ = kernel_state;
    return Initialize();
}

uint32_t AudioSystem::CreateDriver(uint64_t, thread::Semaphore*, AudioDriver**) { return kStatusNotImplemented; }

}  // namespace kivo::audio

namespace kivo::audio::sdl {

// A plain object: no audio device is opened. The application's own audio
// output takes the platform's render driver when it is wanted.
std::unique_ptr<system::IAudioSystem> SDLAudioSystem::Create(runtime::FunctionDispatcher* dispatcher) {
    return std::make_unique<SDLAudioSystem>(dispatcher);
}

}  // namespace kivo::audio::sdl

namespace kivo::input {

// A plain object: it reads no device and delivers nothing. The application
// feeds the title's pads from its own gamepad reader.
std::unique_ptr<system::IInputSystem> CreateDefaultInputSystem(bool) { return std::make_unique<InputSystem>(); }

}  // namespace kivo::input
