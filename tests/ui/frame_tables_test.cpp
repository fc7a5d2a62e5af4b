// The frame's small rules, as tables.
#include <gtest/gtest.h>

#include "ui/kivo_app.h"
#include "ui/windowed_app.h"

namespace {

using Options = std::map<std::string, std::string>;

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

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionalOptions,
    testing::Values(OptionCase{"NoArgumentsGiveAnEmptyMap", {"a", "b"}, {}, {}},
                    OptionCase{"NoOptionNamesGiveAnEmptyMap", {}, {"x", "y"}, {}},
                    OptionCase{"SurplusArgumentsAreIgnored", {"a", "b"}, {"1", "2", "3"}, {{"a", "1"}, {"b", "2"}}},
                    OptionCase{"SurplusNamesGetNoEntry", {"a", "b", "c"}, {"1"}, {{"a", "1"}}},
                    OptionCase{"ARepeatedNameKeepsTheLaterArgument", {"a", "a"}, {"1", "2"}, {{"a", "2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ImagePathCase {
    const char* name;
    const char* path;
    const char* expected;  // relative to the root
};

class ImagePath : public testing::TestWithParam<ImagePathCase> {};

TEST_P(ImagePath, ResolvesUnderTheGameDataRoot) {
    EXPECT_EQ(kivo::KivoApp::ResolveImagePath("/games/root", GetParam().path),
              std::filesystem::path("/games/root") / GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImagePath,
    testing::Values(ImagePathCase{"TheGamePrefixIsDropped", "game:\\default.xex", "default.xex"},
                    ImagePathCase{"TheDiscPrefixIsDroppedAndBackslashesTurn", "d:\\sub\\file.xex", "sub/file.xex"},
                    ImagePathCase{"NoPrefixIsUsedWhole", "sub\\file.xex", "sub/file.xex"},
                    ImagePathCase{"GameWithoutABackslashIsNotAPrefix", "game:default.xex", "game:default.xex"},
                    ImagePathCase{"ThePrefixesAreCaseSensitive", "GAME:\\x.xex", "GAME:/x.xex"},
                    ImagePathCase{"AShortPathIsUsedWhole", "d:", "d:"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LogicalCase {
    const char* name;
    uint32_t physical, reference, dpi, logical;
};

class LogicalSize : public testing::TestWithParam<LogicalCase> {};

TEST_P(LogicalSize, RoundsUp) {
    const auto& c = GetParam();
    EXPECT_EQ(kivo::KivoApp::LogicalSize(c.physical, c.reference, c.dpi), c.logical);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogicalSize,
    testing::Values(LogicalCase{"At144Dpi1001PixelsAre668", 1001, 96, 144, 668},
                    LogicalCase{"AtTheReferenceDpiNothingChanges", 1280, 96, 96, 1280},
                    LogicalCase{"ADpiOfZeroCountsAsTheReference", 720, 96, 0, 720},
                    LogicalCase{"ZeroStaysZero", 0, 96, 144, 0},
                    LogicalCase{"LargeSizesDoNotOverflowTheProduct", 0xFFFFFFFFu, 96, 96, 0xFFFFFFFFu}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
