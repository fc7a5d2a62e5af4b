// The runtime object: the emulated console a title runs on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kivo/memory.h"
#include "kivo/ppc_context.h"
#include "kivo/system/kernel_state.h"
#include "kivo/system/subsystems.h"
#include "kivo/system/xthread.h"

namespace kivo {

namespace ui {
class WindowedAppContext;
class Window;
class ImGuiDrawer;
}  // namespace ui

struct PathConfig {
    std::filesystem::path game_data_root;
    std::filesystem::path user_data_root;
    std::filesystem::path update_data_root;
    std::filesystem::path cache_root;
    std::filesystem::path metadata_root;
    std::filesystem::path config_path;
};

struct RuntimeConfig {
    std::unique_ptr<system::IGraphicsSystem> graphics_system;
    std::string gpu_plugin_name;
    std::function<std::unique_ptr<system::IAudioSystem>(runtime::FunctionDispatcher*)> audio_system_factory;
    std::function<std::unique_ptr<system::IInputSystem>(bool)> input_system_factory;
    std::function<void(class Runtime*, system::KernelState*)> kernel_initializer;
    bool final_flag = false;
};

// Status words: below 0x40000000 is success.
inline constexpr uint32_t kStatusSuccess = 0x00000000u;
inline constexpr uint32_t kStatusUnsuccessful = 0xC0000001u;
inline constexpr uint32_t kStatusNoMemory = 0xC0000017u;
inline constexpr uint32_t kStatusNotFound = 0xC0000225u;
inline constexpr uint32_t kStatusInvalidImageFormat = 0xC000007Bu;
inline constexpr uint32_t kStatusNotImplemented = 0xC0000002u;
inline bool StatusFailed(uint32_t status) { return status >= 0x40000000u; }

class Runtime {
public:
    Runtime(std::filesystem::path game_data_root, std::filesystem::path user_data_root,
            std::filesystem::path update_data_root, std::filesystem::path cache_root,
            std::filesystem::path metadata_root);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Maps guest memory, builds the lookup table from the image's function
    // table, creates the kernel state and the configured systems.
    uint32_t Setup(const PPCImageInfo& image, RuntimeConfig config);
    // Finds the image ("game:\..." or "d:\..." under the game data root),
    // checks its header and loads what this runtime can load.
    uint32_t LoadXexImage(std::string_view path);
    // The title's main guest thread, suspended at the image's entry.
    system::object_ref<system::XThread> PrepareModuleLaunch();

    // References the application sets.
    ui::WindowedAppContext* app_context = nullptr;
    ui::Window* display_window = nullptr;
    ui::ImGuiDrawer* imgui_drawer = nullptr;

    system::KernelState* kernel_state() const { return kernel_state_.get(); }
    memory::Memory* memory() const { return memory_.get(); }
    input::InputSystem* input_system() const;
    system::IAudioSystem* audio_system() const { return audio_system_.get(); }
    system::IGraphicsSystem* graphics_system() const { return graphics_system_.get(); }
    runtime::FunctionDispatcher* function_dispatcher() const { return dispatcher_.get(); }

    const std::filesystem::path& game_data_root() const { return game_data_root_; }
    const std::filesystem::path& user_data_root() const { return user_data_root_; }
    const std::filesystem::path& update_data_root() const { return update_data_root_; }
    const std::filesystem::path& cache_root() const { return cache_root_; }
    const std::filesystem::path& metadata_root() const { return metadata_root_; }

    // The image entry the launch starts at (0 until an image is loaded).
    uint32_t entry_point() const { return entry_point_; }

    // The host path of a title path under the game data root, or none when
    // the path is refused (kivo::filesystem::ResolveTitlePath, which the
    // application frame uses too, so both name the same file).
    std::optional<std::filesystem::path> ResolveTitlePath(std::string_view path) const;

private:
    std::filesystem::path game_data_root_, user_data_root_, update_data_root_, cache_root_, metadata_root_;
    std::unique_ptr<runtime::FunctionDispatcher> dispatcher_;
    std::unique_ptr<memory::Memory> memory_;
    std::unique_ptr<system::KernelState> kernel_state_;
    std::unique_ptr<system::IAudioSystem> audio_system_;
    std::unique_ptr<system::IInputSystem> input_system_;
    std::unique_ptr<system::IGraphicsSystem> graphics_system_;
    PPCImageInfo image_{};
    uint32_t entry_point_ = 0;
};

namespace kernel {
// Installs the kernel's exports for the runtime; the default kernel initialiser.
void InitializeKernel(Runtime* runtime, system::KernelState* kernel_state);
namespace crt {
// The runtime's own C heap for the title (kivocrt), size_mb megabytes.
bool InitHeap(uint32_t size_mb, memory::Memory* memory);
}  // namespace crt
}  // namespace kernel

}  // namespace kivo
