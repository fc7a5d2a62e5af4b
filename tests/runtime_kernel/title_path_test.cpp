// Title paths to host paths under the game data root: the game data folder's
// rules (device without case, both separators, ".." refused, names matched
// without case), so that no title path reaches a file outside the root.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kivo/runtime.h"
#include "runtime_kernel/core_log_capture.h"
#include "runtime_kernel/kernel_fixture.h"
#include "runtime_kernel/xex_builder.h"

namespace {
namespace QEL_TEST_UNIT {

namespace fs = std::filesystem;
using namespace runtime_kernel_test;
using namespace std::string_view_literals;

// "none" for a refused path, else the host path below the root ("." for the
// root itself), or the whole host path when it is not below the root.
std::string Below(const fs::path& root, const std::optional<fs::path>& host) {
    if (!host) return "none";
    const std::string text = host->lexically_normal().string(), prefix = root.string() + "/";
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

struct TitlePathCase {
    const char* name;
    std::string_view title_path;  // may hold NUL bytes
    const char* below_root;  // the host path below the root, or "none" when refused
};

// A folder with default.xex and Movies/Intro.WMV, and outside.xex beside the
// folder, which no title path may reach.
class TitlePathTest : public testing::TestWithParam<TitlePathCase> {
protected:
    void SetUp() override {
        folder_.Write("game/default.xex", {1});
        folder_.Write("game/Movies/Intro.WMV", {2});
        folder_.Write("outside.xex", {3});
    }
    fs::path Root() const { return folder_.path() / "game"; }

    TempFolder folder_;
};

TEST_P(TitlePathTest, StaysUnderTheGameDataRoot) {
    const kivo::Runtime runtime(Root(), "/user", "/update", "/cache", "/metadata");
    EXPECT_EQ(Below(Root(), runtime.ResolveTitlePath(GetParam().title_path)), GetParam().below_root);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TitlePathTest,
    testing::Values(
        TitlePathCase{"GamePrefixIsDropped", "game:\\default.xex", "default.xex"},
        TitlePathCase{"DrivePrefixIsDropped", "d:\\default.xex", "default.xex"},
        TitlePathCase{"SubFolderNamesMatchWithoutCase", "d:\\movies\\intro.wmv", "Movies/Intro.WMV"},
        TitlePathCase{"TheDeviceMatchesWithoutCase", "GAME:\\default.xex", "default.xex"},
        TitlePathCase{"TheFileNameMatchesWithoutCase", "game:\\DEFAULT.XEX", "default.xex"},
        TitlePathCase{"GameWithoutABackslashIsStillTheDevice", "game:default.xex", "default.xex"},
        TitlePathCase{"NoDeviceIsBelowTheRoot", "Movies\\Intro.WMV", "Movies/Intro.WMV"},
        TitlePathCase{"MixedSeparators", "game:/Movies\\Intro.WMV", "Movies/Intro.WMV"},
        TitlePathCase{"ADoubledSeparatorStaysUnderTheRoot", "game:\\\\default.xex", "default.xex"},
        TitlePathCase{"ALeadingSlashStaysUnderTheRoot", "game:\\\\etc\\passwd", "etc/passwd"},
        TitlePathCase{"AnAbsolutePathWithoutDeviceStaysUnderTheRoot", "/etc/passwd", "etc/passwd"},
        TitlePathCase{"DotComponentsAreSkipped", "game:\\.\\Movies\\.\\Intro.WMV", "Movies/Intro.WMV"},
        TitlePathCase{"AMissingFileKeepsItsName", "game:\\Movies\\None.wmv", "Movies/None.wmv"},
        TitlePathCase{"AColonAfterTheDeviceIsPartOfAName", "game:\\d:\\x", "d:/x"},
        TitlePathCase{"TheParentOfTheRootIsRefused", "game:\\..\\outside.xex", "none"},
        TitlePathCase{"AParentInsideThePathIsRefused", "game:\\Movies\\..\\default.xex", "none"},
        TitlePathCase{"AParentWithoutDeviceIsRefused", "..\\outside.xex", "none"},
        TitlePathCase{"AnotherDeviceIsRefused", "cache:\\default.xex", "none"},
        TitlePathCase{"ADeviceAloneIsRefused", "game:\\", "none"},
        TitlePathCase{"ShorterThanAnyPrefixIsRefused", "d:", "none"},
        // A host path ends at its first NUL byte, so a component with one
        // would name another entry than it says: the whole path is refused.
        TitlePathCase{"AParentWithANulAfterItIsRefused", "game:\\..\0\\outside.xex"sv, "none"},
        TitlePathCase{"AParentWithANulAfterItAndNoDeviceIsRefused", "..\0\\outside.xex"sv, "none"},
        TitlePathCase{"ANulInsideANameIsRefused", "game:\\default.xex\0b"sv, "none"},
        TitlePathCase{"ANulInsideAFolderNameIsRefused", "game:\\Movies\0b\\Intro.WMV"sv, "none"},
        TitlePathCase{"ANulAloneAsAComponentIsRefused", "game:\\\0\\default.xex"sv, "none"},
        TitlePathCase{"ANulAsTheLastComponentIsRefused", "game:\\Movies\\\0"sv, "none"},
        TitlePathCase{"ANameWithDotsInsideIsStillAName", "game:\\Movies\\..Intro..WMV", "Movies/..Intro..WMV"}),
    [](const auto& info) { return std::string(info.param.name); });

// The image load opens what the resolution names: never a file outside the
// root, and the image in any case.
class TitleImagePathTest : public testing::Test {
protected:
    void SetUp() override {
        folder_.Write("game/default.xex", XexBuilder().Build());
        folder_.Write("outside.xex", XexBuilder().Build());
        ASSERT_EQ(runtime_.Setup(image_.info(), {}), kivo::kStatusSuccess);
    }

    TempFolder folder_;
    TestImage image_{std::vector<PPCFuncMapping>{}};
    kivo::Runtime runtime_{folder_.path() / "game", folder_.path() / "user", folder_.path() / "update",
                           folder_.path() / "cache", folder_.path() / "metadata"};
};

TEST_F(TitleImagePathTest, AnImageOutsideTheRootIsNotLoaded) {
    CoreLogCapture log;
    EXPECT_EQ(runtime_.LoadXexImage("game:\\..\\outside.xex"), kivo::kStatusNotFound);
    EXPECT_EQ(runtime_.entry_point(), 0u);
    EXPECT_THAT(log.Lines(),
                testing::Contains("error: Image game:\\..\\outside.xex: not a path in the game data folder"));
}

TEST_F(TitleImagePathTest, TheImageLoadsInAnyCase) {
    EXPECT_EQ(runtime_.LoadXexImage("GAME:\\Default.XEX"), kivo::kStatusSuccess);
    EXPECT_EQ(runtime_.entry_point(), kTitleEntry);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
