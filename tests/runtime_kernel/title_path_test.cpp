// Title paths to host paths under the game data root.
#include <gtest/gtest.h>

#include <string>

#include "kivo/runtime.h"

namespace {

struct TitlePathCase {
    const char* name;
    const char* title_path;
    const char* host_path;  // under the root /games/title
};

class TitlePathTest : public ::testing::TestWithParam<TitlePathCase> {};

TEST_P(TitlePathTest, ResolvesUnderTheGameDataRoot) {
    const kivo::Runtime runtime("/games/title", "/user", "/update", "/cache", "/metadata");
    EXPECT_EQ(runtime.ResolveTitlePath(GetParam().title_path).string(), GetParam().host_path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TitlePathTest,
    ::testing::Values(
        TitlePathCase{"GamePrefixIsDropped", "game:\\default.xex", "/games/title/default.xex"},
        TitlePathCase{"DrivePrefixIsDropped", "d:\\default.xex", "/games/title/default.xex"},
        TitlePathCase{"SubFolderBackslashesBecomeSlashes", "d:\\movies\\intro.wmv", "/games/title/movies/intro.wmv"},
        TitlePathCase{"GameWithoutBackslashIsTakenWhole", "game:default.xex", "/games/title/game:default.xex"},
        TitlePathCase{"PrefixesAreCaseSensitive", "GAME:\\default.xex", "/games/title/GAME:/default.xex"},
        TitlePathCase{"NoPrefixIsTakenWhole", "data\\build.dat", "/games/title/data/build.dat"},
        TitlePathCase{"ShorterThanAnyPrefix", "d:", "/games/title/d:"},
        TitlePathCase{"OnlyOnePrefixIsDropped", "game:\\d:\\x", "/games/title/d:/x"},
        TitlePathCase{"ALeadingSlashStaysUnderTheRoot", "game:\\\\etc\\passwd", "/games/title/etc/passwd"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
