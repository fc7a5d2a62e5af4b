// A game data root on a temporary folder of its own, set for one test.
#pragma once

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

class FolderTest : public testing::Test {
protected:
    void SetUp() override { game_data::SetRoot(folder_.path()); }
    void TearDown() override { game_data::SetRoot({}); }

    test_support::TempFolder folder_{"qel_game_data"};
};

}  // namespace game_data_test
