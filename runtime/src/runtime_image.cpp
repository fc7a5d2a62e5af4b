// Title paths and the title image.
#include <string>

#include "kernel/xex_image.h"
#include "kivo/filesystem.h"
#include "kivo/logging.h"
#include "kivo/runtime.h"

namespace kivo {

std::optional<std::filesystem::path> Runtime::ResolveTitlePath(std::string_view path) const {
    // qel-fix: one resolution for the frame's check and the load, with the
    // game data folder's rules: ".." is refused and a leading separator stays
    // under the root, so no title path names a file outside it.
    return filesystem::ResolveTitlePath(game_data_root_, path);
}

uint32_t Runtime::LoadXexImage(std::string_view path) {
    auto* logger = GetLoggerRaw(log::core());
    if (!kernel_state_) {
        if (logger) logger->error("Image {}: the runtime is not set up", path);
        return kStatusUnsuccessful;
    }
    const std::optional<std::filesystem::path> host_path = ResolveTitlePath(path);
    if (!host_path) {
        if (logger) logger->error("Image {}: not a path in the game data folder", path);
        return kStatusNotFound;
    }
    const kernel::xex::ImageHeaderInfo image = kernel::xex::ReadImageFile(*host_path);
    if (StatusFailed(image.status)) {
        if (logger) logger->error("Image {} ({}) not loaded: {}", path, host_path->string(), image.problem);
        return image.status;
    }
    entry_point_ = image.entry_point;
    if (image.title_id) kernel_state_->set_title_id(*image.title_id);
    if (logger) {
        logger->info("Image {} loaded: entry 0x{:08X}, title id {:08X}", path, entry_point_, kernel_state_->title_id());
    }
    return kStatusSuccess;
}

}  // namespace kivo
