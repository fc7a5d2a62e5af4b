// The frame's small rules, as tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "kivo/runtime.h"
#include "support/temp_folder.h"
#include "ui/kivo_app.h"
#include "ui/windowed_app.h"

namespace {
namespace QEL_TEST_UNIT {

using Options = std::map<std::string, std::string>;

// The expected options are an ordered map, so the comparison does not depend on the order in which
// entries were added.
struct OptionCase {
    const char* name;
    std::vector<std::string> option_names;
    std::vector<std::string> positional;
    Options expected;
};

class PositionalOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(PositionalOptions, MapInOrder) {
    EXPECT_EQ(kivo::ui::MapPositionalOptions(GetParam().option_names, GetParam().positional), GetParam().expected);
}

// Names and arguments are paired by position up to the end of the shorter list: two names with
// three arguments give two entries. For a repeated name the later pair overwrites the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionalOptions,
    testing::Values(OptionCase{"NoArgumentsGiveAnEmptyMap", {"a", "b"}, {}, {}},
                    OptionCase{"NoOptionNamesGiveAnEmptyMap", {}, {"x", "y"}, {}},
                    OptionCase{"SurplusArgumentsAreIgnored", {"a", "b"}, {"1", "2", "3"}, {{"a", "1"}, {"b", "2"}}},
                    OptionCase{"SurplusNamesGetNoEntry", {"a", "b", "c"}, {"1"}, {{"a", "1"}}},
                    OptionCase{"ARepeatedNameKeepsTheLaterArgument", {"a", "a"}, {"1", "2"}, {{"a", "2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// "none" for a refused path, else the host path below the root, or the whole
// host path when it is not below the root.
std::string Below(const std::filesystem::path& root, const std::optional<std::filesystem::path>& host) {
    if (!host) return "none";
    // Normalising removes ".." and doubled separators first, so a path that climbs out is not
    // mistaken for one below the root. The "/" added to the prefix keeps a sibling such as
    // /t/game2 from matching the root /t/game.
    const std::string text = host->lexically_normal().string(), prefix = root.string() + "/";
    // With the root /t/game, /t/game/Sub/File.xex gives "Sub/File.xex". A path elsewhere comes
    // back whole and so fails against the table.
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

struct ImagePathCase {
    const char* name;
    const char* path;
    const char* below_root;  // "none" when refused
};

// A game folder with default.xex and Sub/File.xex, and outside.xex beside it.
class ImagePath : public testing::TestWithParam<ImagePathCase> {
protected:
    void SetUp() override {
        folder_.Write("game/default.xex", {1});
        folder_.Write("game/Sub/File.xex", {2});
        // This file really exists, so the refusal of "..\outside.xex" is due to the rule and not
        // to a missing file.
        folder_.Write("outside.xex", {3});
    }
    // One level below the temporary folder, which leaves room for outside.xex beside it.
    std::filesystem::path Root() const { return folder_.path() / "game"; }

    test_support::TempFolder folder_{"qel_image_path"};
};

TEST_P(ImagePath, ResolvesUnderTheGameDataRoot) {
    // Comparing below the root keeps the temporary folder's name out of the table.
    EXPECT_EQ(Below(Root(), kivo::KivoApp::ResolveImagePath(Root(), GetParam().path)), GetParam().below_root);
}

// The frame checks the very file the runtime then opens.
TEST_P(ImagePath, AgreesWithTheRuntime) {
    // Only the game root matters to the comparison; the other four are fillers. The runtime is not
    // set up, as resolving a path does not need it here.
    const kivo::Runtime runtime(Root(), "/user", "/update", "/cache", "/metadata");
    EXPECT_EQ(Below(Root(), kivo::KivoApp::ResolveImagePath(Root(), GetParam().path)),
              Below(Root(), runtime.ResolveTitlePath(GetParam().path)));
}

// Names are matched without case but the result has the spelling on disk: "d:\sub\file.xex" gives
// "Sub/File.xex". A file that does not exist keeps the name it was asked for. "Sub\..\default.xex"
// would end inside the root and is refused all the same, so a parent step is not allowed anywhere
// in the path.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImagePath,
    testing::Values(ImagePathCase{"TheGamePrefixIsDropped", "game:\\default.xex", "default.xex"},
                    ImagePathCase{"TheDiscPrefixIsDroppedAndNamesMatchWithoutCase", "d:\\sub\\file.xex",
                                  "Sub/File.xex"},
                    ImagePathCase{"NoPrefixIsBelowTheRoot", "Sub\\File.xex", "Sub/File.xex"},
                    ImagePathCase{"GameWithoutABackslashIsStillTheDevice", "game:default.xex", "default.xex"},
                    ImagePathCase{"TheDeviceMatchesWithoutCase", "GAME:\\default.xex", "default.xex"},
                    ImagePathCase{"TheFileNameMatchesWithoutCase", "game:\\DEFAULT.XEX", "default.xex"},
                    ImagePathCase{"MixedSeparators", "game:/Sub\\File.xex", "Sub/File.xex"},
                    ImagePathCase{"ADoubledSeparatorStaysUnderTheRoot", "game:\\\\default.xex", "default.xex"},
                    ImagePathCase{"AMissingImageKeepsItsName", "game:\\none.xex", "none.xex"},
                    ImagePathCase{"TheParentOfTheRootIsRefused", "game:\\..\\outside.xex", "none"},
                    ImagePathCase{"AParentInsideThePathIsRefused", "game:\\Sub\\..\\default.xex", "none"},
                    ImagePathCase{"AnotherDeviceIsRefused", "cache:\\default.xex", "none"},
                    ImagePathCase{"AShortPathIsRefused", "d:", "none"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LogicalCase {
    const char* name;
    uint32_t physical, reference, dpi, logical;
};

class LogicalSize : public testing::TestWithParam<LogicalCase> {};

TEST_P(LogicalSize, RoundsUp) {
    const auto& c = GetParam();
    // The expected value is physical * reference / dpi, rounded up: 1001 * 96 / 144 is 667.33,
    // which gives 668. Rounding down would lose the last partly covered pixel.
    EXPECT_EQ(kivo::KivoApp::LogicalSize(c.physical, c.reference, c.dpi), c.logical);
}

// A DPI of zero is taken as the reference, which avoids a division by zero. The last row's
// product, 0xFFFFFFFF * 96, does not fit in 32 bits, so the calculation must be wider than its
// arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogicalSize,
    testing::Values(LogicalCase{"At144Dpi1001PixelsAre668", 1001, 96, 144, 668},
                    LogicalCase{"AtTheReferenceDpiNothingChanges", 1280, 96, 96, 1280},
                    LogicalCase{"ADpiOfZeroCountsAsTheReference", 720, 96, 0, 720},
                    LogicalCase{"ZeroStaysZero", 0, 96, 144, 0},
                    LogicalCase{"LargeSizesDoNotOverflowTheProduct", 0xFFFFFFFFu, 96, 96, 0xFFFFFFFFu}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
