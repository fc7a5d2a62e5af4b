// The archive's host files: guest paths opened in the game data folder and
// whole-file reads into guest memory.
#include <string>

#include "base/log.h"
#include "game_data/archive_stream.h"
#include "game_data/file_class.h"
#include "game_data/guest_read.h"
#include "game_data/handles.h"
#include "game_data/paths.h"
#include "helpers/guest_text.h"

namespace game_data::archive {

// An empty result covers both a path that RelativePath turns down and a file that Open can't open.
// On success the handle belongs to the caller, who must Close it.
std::optional<uint32_t> OpenImagePath(uint8_t* base, uint32_t name) {
    const std::string path = helpers::ReadGuestText(base, name, kNameMax);
    const auto relative = RelativePath(path);
    std::optional<uint32_t> handle;
    if (relative) handle = Open(*relative);
    if (!handle) base::Log(base::LogLevel::kError, "archive streaming: can't open \"{}\"", path);
    return handle;
}

// The size comes from the caller and is not checked against the file's length here; an empty
// result can mean the open failed, which is already logged.
std::optional<uint32_t> ReadWhole(uint8_t* base, uint32_t name, uint32_t destination, uint32_t size) {
    const auto handle = OpenImagePath(base, name);
    if (!handle) return std::nullopt;
    // The offset `at` goes to ReadAt as the file position, so offset 0 is the file's first byte.
    const auto total = ReadIntoGuest(base, destination, size, false, [&](uint8_t* to, uint32_t length, uint32_t at) {
        return ReadAt(*handle, at, to, length);
    });
    // Runs whatever the read returned, so a failed read doesn't leak the handle.
    Close(*handle);
    return total;
}

}  // namespace game_data::archive
