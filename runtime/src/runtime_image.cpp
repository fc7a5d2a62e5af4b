// Title paths and the title image.
#include <string>

#include "kernel/xex_image.h"
#include "kivo/logging.h"
#include "kivo/runtime.h"

namespace kivo {

std::filesystem::path Runtime::ResolveTitlePath(std::string_view path) const {
    // The prefixes are compared byte for byte: "GAME:\" is not "game:\".
    std::string rest(path);
    if (rest.size() >= 6 && rest.starts_with("game:\\")) {
        rest.erase(0, 6);
    } else if (rest.size() >= 3 && rest.starts_with("d:\\")) {
        rest.erase(0, 3);
    }
    for (char& c : rest) {
        if (c == '\\') c = '/';
    }
    // Joined under the root even when the rest starts with a slash, which
    // would otherwise replace the root.
    return game_data_root_ / std::filesystem::path(rest).relative_path();
}

uint32_t Runtime::LoadXexImage(std::string_view path) {
    auto* logger = GetLoggerRaw(log::core());
    if (!kernel_state_) {
        if (logger) logger->error("Image {}: the runtime is not set up", path);
        return kStatusUnsuccessful;
    }
    const std::filesystem::path host_path = ResolveTitlePath(path);
    const kernel::xex::ImageHeaderInfo image = kernel::xex::ReadImageFile(host_path);
    if (StatusFailed(image.status)) {
        if (logger) logger->error("Image {} ({}) not loaded: {}", path, host_path.string(), image.problem);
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
