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
// Runs host functions on behalf of guest callbacks (the audio worker uses it).
class FunctionDispatcher {
public:
    virtual ~FunctionDispatcher() = default;
};
}  // namespace kivo::runtime

namespace kivo::system {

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
class AudioSystem : public system::IAudioSystem {
public:
    explicit AudioSystem(runtime::FunctionDispatcher* dispatcher) : dispatcher_(dispatcher) {}
    runtime::FunctionDispatcher* dispatcher() const { return dispatcher_; }

private:
    runtime::FunctionDispatcher* dispatcher_;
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
