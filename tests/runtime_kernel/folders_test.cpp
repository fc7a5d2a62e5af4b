// The executable's folder and the user's data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kivo/filesystem.h"
#include "support/scoped_environment.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedEnvironment;

// Checks that the executable's folder is the one holding this test program, and that the user's
// data folder is worked out from the environment at the time of the call.
TEST(FoldersTest, TheExecutableFolderHoldsThisTest) {
    const auto folder = kivo::filesystem::GetExecutableFolder();
    EXPECT_TRUE(std::filesystem::exists(folder / "qel_runtime_kernel_tests"));
}

struct UserFolderCase {
    const char* name;
    const char* xdg_data_home;  // null: unset
    const char* home;
    const char* folder;
};

class UserFolderTest : public ::testing::TestWithParam<UserFolderCase> {};

TEST_P(UserFolderTest, FollowsTheEnvironment) {
    // Both variables are set in each case, so the machine's own values can't decide the result;
    // the two objects must still be in scope when the folder is asked for.
    ScopedEnvironment xdg("XDG_DATA_HOME", GetParam().xdg_data_home);
    ScopedEnvironment home("HOME", GetParam().home);
    EXPECT_EQ(kivo::filesystem::GetUserFolder().string(), GetParam().folder);
}

// An XDG_DATA_HOME that is unset, empty or relative counts as absent, and the folder becomes
// .local/share below HOME.
INSTANTIATE_TEST_SUITE_P(
    Environments, UserFolderTest,
    ::testing::Values(UserFolderCase{"DataHomeWins", "/data/home", "/home/racer", "/data/home"},
                      UserFolderCase{"WithoutDataHomeTheHomeShare", nullptr, "/home/racer", "/home/racer/.local/share"},
                      UserFolderCase{"EmptyDataHomeIsIgnored", "", "/home/racer", "/home/racer/.local/share"},
                      UserFolderCase{"RelativeDataHomeIsIgnored", "data", "/home/racer", "/home/racer/.local/share"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
