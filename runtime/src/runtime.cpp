// The runtime object's construction and set-up.
#include "kivo/runtime.h"

#include "kivo/guest_execution.h"
#include "kivo/guest_memory.h"
#include "kivo/logging.h"

namespace kivo {
namespace {

// The lookup table holds one 8-byte slot per 4-byte code slot from 0x829B0000;
// a code size past this would place slots beyond the guest window.
constexpr uint64_t kLargestCodeSize = (memory::kWindowSize - runtime::kLookupTableAddress) / 2;

}  // namespace

Runtime::Runtime(std::filesystem::path game_data_root, std::filesystem::path user_data_root,
                 std::filesystem::path update_data_root, std::filesystem::path cache_root,
                 std::filesystem::path metadata_root)
    : game_data_root_(std::move(game_data_root)),
      user_data_root_(std::move(user_data_root)),
      update_data_root_(std::move(update_data_root)),
      cache_root_(std::move(cache_root)),
      metadata_root_(std::move(metadata_root)) {}

Runtime::~Runtime() {
    // The audio system stops its own threads first, while the kernel they
    // run on is still there; then the guest threads stop before the systems
    // and the memory they use go.
    if (auto* audio = dynamic_cast<audio::AudioSystem*>(audio_system_.get())) audio->Shutdown();
    kernel_state_.reset();
    graphics_system_.reset();
    input_system_.reset();
    audio_system_.reset();
}

uint32_t Runtime::Setup(const PPCImageInfo& image, RuntimeConfig config) {
    auto* logger = GetLoggerRaw(log::core());
    if (memory_) {
        if (logger) logger->error("Runtime setup: the runtime is already set up");
        return kStatusUnsuccessful;
    }
    if (image.code_size > kLargestCodeSize) {
        if (logger) logger->error("Runtime setup: the image's code size 0x{:X} does not fit the lookup table", image.code_size);
        return kStatusInvalidImageFormat;
    }
    memory_ = memory::Memory::Create();
    if (!memory_) {
        if (logger) logger->error("Runtime setup: the guest memory could not be mapped");
        return kStatusNoMemory;
    }
    image_ = image;
    const size_t placed = runtime::BuildLookupTable(memory_->virtual_membase(), image_);
    if (logger) logger->debug("Runtime setup: {} guest functions in the lookup table", placed);

    dispatcher_ = std::make_unique<runtime::FunctionDispatcher>();
    kernel_state_ = std::make_unique<system::KernelState>(this, memory_.get());
    if (config.kernel_initializer) config.kernel_initializer(this, kernel_state_.get());
    if (config.audio_system_factory) audio_system_ = config.audio_system_factory(dispatcher_.get());
    if (auto* audio = dynamic_cast<audio::AudioSystem*>(audio_system_.get())) {
        const uint32_t status = audio->Setup(kernel_state_.get());
        if (StatusFailed(status) && logger) logger->error("Runtime setup: the audio system's set-up failed: {:08X}", status);
    }
    if (config.input_system_factory) input_system_ = config.input_system_factory(true);
    graphics_system_ = std::move(config.graphics_system);
    return kStatusSuccess;
}

input::InputSystem* Runtime::input_system() const { return dynamic_cast<input::InputSystem*>(input_system_.get()); }

}  // namespace kivo
