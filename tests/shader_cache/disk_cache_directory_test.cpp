// The disk caches' folder: "cache" beside the executable, made when missing,
// none after one warning when it can't be made, none while switched off.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphics/flags.h"
#include "graphics/shader_cache/disk_cache_directory.h"
#include "helpers/executable_folder.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/temp_folder.h"
#include "support/text_count.h"

namespace shader_cache_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::Occurrences;

TEST(DiskCacheDirectory, AMissingCacheFolderIsMade) {
    test_support::TempFolder folder("qel_cache_dir");
    // The test never makes "bin" itself, so the call has to create the parent as well as the cache
    // folder.
    const std::filesystem::path made = native::MakeDiskCacheDirectory(folder.path() / "bin");
    EXPECT_EQ(made, folder.path() / "bin" / "cache");
    EXPECT_TRUE(std::filesystem::is_directory(made));
}

TEST(DiskCacheDirectory, AnExistingCacheFolderIsUsedAsItIs) {
    test_support::TempFolder folder("qel_cache_dir");
    // A file already inside shows that the folder is kept with its contents: its three bytes must
    // still be there afterwards.
    folder.Write("cache/shaders.bin", {1, 2, 3});
    EXPECT_EQ(native::MakeDiskCacheDirectory(folder.path()), folder.path() / "cache");
    EXPECT_EQ(std::filesystem::file_size(folder.path() / "cache" / "shaders.bin"), 3u);
}

TEST(DiskCacheDirectory, APlainFileNamedCacheLeavesNoFolderWithOneWarning) {
    test_support::TempFolder folder("qel_cache_dir");
    // A plain file takes the very name the folder needs, which makes creating it fail.
    folder.Write("cache", {'x'});
    test_support::LogFileCapture log;
    // An empty path is the answer for "no disk cache"; the failure is not thrown at the caller.
    EXPECT_TRUE(native::MakeDiskCacheDirectory(folder.path()).empty());
    const std::string text = log.Text();
    // The match stops at the opening bracket, leaving the text after it free to vary.
    EXPECT_EQ(Occurrences(text, "native renderer: no disk cache: can't make " + (folder.path() / "cache").string() +
                                    " ("),
              1u);
    // Counts the renderer's lines of any wording, so a second, different complaint would fail too.
    EXPECT_EQ(Occurrences(text, "native renderer"), 1u);
    // The file in the way is neither deleted nor replaced.
    EXPECT_EQ(test_support::ReadAll(folder.path() / "cache"), "x");
}

// One test, so that no other test of the suite makes the folder meanwhile.
TEST(DiskCacheDirectory, IsNoneWhileSwitchedOffAndTheCacheFolderBesideTheExecutableOnceOn) {
    std::error_code error;
    const std::filesystem::path beside = helpers::ExecutableFolder(error) / "cache";
    ASSERT_FALSE(error);
    // An earlier run may have left the folder, so the check below compares with this state instead
    // of expecting absence.
    const bool existed = std::filesystem::exists(beside);
    {
        test_support::ScopedSwitch off(FLAGS_native_renderer_disk_cache_storage_(), false);
        test_support::LogFileCapture log;
        EXPECT_TRUE(native::DiskCacheDirectory().empty());
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(std::filesystem::exists(beside), existed) << "nothing is made while switched off";
    }
    // Stays on to the end of the test. The nested switch below turns it off for its own scope
    // only.
    test_support::ScopedSwitch on(FLAGS_native_renderer_disk_cache_storage_(), true);
    EXPECT_EQ(native::DiskCacheDirectory(), beside);
    EXPECT_TRUE(std::filesystem::is_directory(beside));
    // A second call, with the folder now present, gives the same answer.
    EXPECT_EQ(native::DiskCacheDirectory(), beside);
    {
        test_support::ScopedSwitch off(FLAGS_native_renderer_disk_cache_storage_(), false);
        EXPECT_TRUE(native::DiskCacheDirectory().empty()) << "the switch is read on every call";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_cache_test
