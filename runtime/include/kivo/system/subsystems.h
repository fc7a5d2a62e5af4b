// The runtime's pluggable systems: audio, input and graphics.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace kivo::ui {
class Window;
class WindowedAppContext;
class Presenter;
class ImmediateDrawer;
}  // namespace kivo::ui

namespace kivo::runtime {
class ThreadState;  // kivo/system/xthread.h

// Runs guest functions on behalf of host code (the audio worker's guest
// callbacks) on a guest thread's register context.
class FunctionDispatcher {
public:
    virtual ~FunctionDispatcher() = default;
    // Calls the guest function at guest_address on the thread state's context
    // with args in r3 upward, as an indirect call finds it. Answers false, and
    // calls nothing, when count is above 8 or there is no thread state.
    bool Execute(ThreadState* thread_state, uint32_t guest_address, const uint64_t* args, size_t count);
};
}  // namespace kivo::runtime

namespace kivo::memory {
class Memory;
}

namespace kivo::thread {
class Semaphore;  // the platform's semaphore a render driver signals; opaque here
}

namespace kivo::system {

class KernelState;

class IAudioSystem {
public:
    virtual ~IAudioSystem() = default;
};

class IInputSystem {
public:
    virtual ~IInputSystem() = default;
};

class GraphicsProvider {
public:
    virtual ~GraphicsProvider() = default;
    virtual std::unique_ptr<ui::ImmediateDrawer> CreateImmediateDrawer() = 0;
};

// A GPU plugin's graphics object.
class IGraphicsSystem {
public:
    virtual ~IGraphicsSystem() = default;
    virtual uint32_t Setup(ui::WindowedAppContext& context) = 0;
    virtual ui::Presenter* presenter() = 0;
    virtual GraphicsProvider* provider() = 0;
    virtual void InitializeShaderStorage(const std::filesystem::path& cache_root, uint32_t title_id,
                                         bool blocking) = 0;
};

// Loads the GPU plugin of that name. No plugin is known to this runtime: every
// name answers null after a line on the log saying why.
std::unique_ptr<IGraphicsSystem> LoadGpuPlugin(std::string_view name, std::string_view kind);

}  // namespace kivo::system

namespace kivo::audio {

class AudioDriver;  // a render driver of the runtime's own; opaque here

// The runtime's audio system: made by the configuration's factory, set up
// right after (Setup) and shut down before it is destroyed (Shutdown).
class AudioSystem : public system::IAudioSystem {
public:
    // Holds the dispatcher and the guest memory that is active now.
    explicit AudioSystem(runtime::FunctionDispatcher* dispatcher);
    ~AudioSystem() override = default;

    // Keeps the kernel state and runs Initialize; answers its status.
    virtual uint32_t Setup(system::KernelState* kernel_state);
    virtual void Shutdown() {}
    // The base has nothing to start: 0.
    virtual uint32_t Initialize() { return 0; }
    // The base makes no render driver: the not-implemented status, out untouched.
    virtual uint32_t CreateDriver(uint64_t index, thread::Semaphore* semaphore, AudioDriver** out);
    virtual void DestroyDriver(AudioDriver*) {}

    runtime::FunctionDispatcher* dispatcher() const { return dispatcher_; }
    memory::Memory* memory() const { return memory_; }
    system::KernelState* kernel_state() const { return kernel_state_; }

private:
    runtime::FunctionDispatcher* dispatcher_;
    memory::Memory* memory_;
    system::KernelState* kernel_state_ = nullptr;
};

namespace sdl {
class SDLAudioSystem final : public AudioSystem {
public:
    static std::unique_ptr<system::IAudioSystem> Create(runtime::FunctionDispatcher* dispatcher);
    using AudioSystem::AudioSystem;
};
}  // namespace sdl
}  // namespace kivo::audio

namespace kivo::input {
class InputSystem : public system::IInputSystem {
public:
    void AttachWindow(ui::Window* window) { window_ = window; }
    void SetActiveCallback(std::function<bool()> active) { active_ = std::move(active); }
    bool IsActive() const { return !active_ || active_(); }
    ui::Window* window() const { return window_; }

private:
    ui::Window* window_ = nullptr;
    std::function<bool()> active_;
};

std::unique_ptr<system::IInputSystem> CreateDefaultInputSystem(bool with_keyboard);
}  // namespace kivo::input
