// A game data root on a temporary folder of its own, set for one test.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_data/root.h"
#include "support/temp_folder.h"

namespace game_data_test {

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// n bytes, byte i = (i * 7 + 3) mod 256, so a misplaced byte shows.
inline std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 7 + 3);
    return out;
}

// True when this process can read its own memory as a file: the tests that
// need a file whose host reads fail at a chosen offset use /proc/self/mem.
inline bool SelfMemoryReadable() {
    const int fd = open("/proc/self/mem", O_RDONLY);
    if (fd < 0) return false;
    const uint64_t probe = 0x5AFE;
    uint64_t copy = 0;
    const bool read = pread(fd, &copy, sizeof(copy), static_cast<off_t>(reinterpret_cast<uintptr_t>(&probe))) ==
                      static_cast<ssize_t>(sizeof(copy));
    close(fd);
    return read && copy == probe;
}

class FolderTest : public testing::Test {
protected:
    void SetUp() override { game_data::SetRoot(folder_.path()); }
    void TearDown() override { game_data::SetRoot({}); }

    test_support::TempFolder folder_{"qel_game_data"};
};

}  // namespace game_data_test
