// The tests' temporary folders: each is new and empty, whatever folders a
// finished process left under the same prefix (process ids are reused, and a
// kept log capture never removes its folder).
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace QEL_TEST_UNIT {

namespace fs = std::filesystem;

TEST(TempFolder, IsNewAndEmptyWhereAnEarlierProcessWithThisIdLeftItsFolders) {
    const std::string prefix = "qel_temp_folder_test";
    // What a finished process with this process id would have left: folders
    // named as it named them, each with its log in it.
    std::vector<fs::path> left;
    for (int serial = 0; serial < 64; ++serial) {
        const fs::path folder =
            fs::temp_directory_path() / (prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(serial));
        fs::create_directories(folder);
        std::ofstream(folder / "log.txt") << "an earlier run's line\n";
        left.push_back(folder);
    }
    {
        const test_support::TempFolder first(prefix);
        const test_support::TempFolder second(prefix);
        EXPECT_NE(first.path(), second.path());
        for (const auto* folder : {&first, &second}) {
            EXPECT_TRUE(fs::is_directory(folder->path()));
            EXPECT_TRUE(fs::is_empty(folder->path())) << folder->path();
            for (const fs::path& old : left) EXPECT_NE(folder->path(), old);
        }
    }
    for (const fs::path& old : left) fs::remove_all(old);
}

TEST(TempFolder, IsRemovedWithItsFilesWhenItGoes) {
    fs::path kept;
    {
        const test_support::TempFolder folder;
        folder.Write("a/b.bin", {1, 2, 3});
        kept = folder.path();
        EXPECT_EQ(test_support::ReadAll(kept / "a" / "b.bin"), std::string("\x01\x02\x03"));
    }
    EXPECT_FALSE(fs::exists(kept));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
