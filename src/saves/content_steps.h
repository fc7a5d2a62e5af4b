// What the host content steps share with their tests: which file a content
// keeps, and the content-size stand-in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace saves {

// The file name in which the slot's save path ends; empty, with a warning,
// when its last part is no valid name.
std::string SlotFileName(uint8_t* base, uint32_t slot);

// The title's content name of the system save, and the file the title's save path names.
std::string SystemContentName(uint8_t* base);
std::string SystemFileName(uint8_t* base);

struct ContentFile {
    std::string name;
    uint32_t size;  // the length a whole save of the content has
};

// The file of a content name: the system save's (by the slot's save path when
// a slot is given, else by the title's), a replay's own, or none with a line.
std::optional<ContentFile> FileOfContent(uint8_t* base, const std::string& content_name, uint32_t slot);
std::optional<std::string> FileOfSlotContent(uint8_t* base, uint32_t slot, bool by_save_path);

// The check's block status for a content: 0 a whole save, 2 none, 13 a save of the wrong length.
uint32_t CheckStatus(uint8_t* base, const std::string& content_name);

// The device bytes a content of file_count files of data_size bytes takes:
// a 64 KiB header and each file rounded up to whole 16 KiB blocks.
uint64_t ContentSize(uint32_t data_size, uint32_t file_count);

}  // namespace saves
