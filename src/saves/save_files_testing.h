// Seams for the save files' tests: another folder, and the system calls of a
// write, so that a test can fail or interrupt any step.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>

namespace saves::testing {

// Makes every operation use this folder (an empty path: no folder, every
// operation fails); nullopt goes back to the folder beside the executable.
void UseFolder(std::optional<std::filesystem::path> folder);

// The folder for an executable folder and the error of reading it.
std::filesystem::path FolderFor(const std::filesystem::path& executable_folder, bool unreadable);

struct WriteCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The calls of a write; nullptr goes back to the system's.
void UseWriteCalls(const WriteCalls* calls);
const WriteCalls& SystemWriteCalls();

}  // namespace saves::testing
