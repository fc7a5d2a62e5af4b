// The two resolutions of the title's paths agree: the game data folder's
// (the file class, the movie sources, the archives) and the runtime's (the
// image load and the frame's check of the image).
#include <optional>
#include <string>

#include "folder_fixture.h"
#include "game_data/paths.h"
#include "kivo/filesystem.h"

namespace game_data_test {
namespace {
namespace QEL_TEST_UNIT {

// The runtime's resolution names the very file the folder finds, and refuses
// what the folder refuses.
struct AgreementCase {
    const char* name;
    std::string path;
};

class ResolversAgreeTest : public FolderTest, public testing::WithParamInterface<AgreementCase> {};

TEST_P(ResolversAgreeTest, OnTheFileAndOnRefusals) {
    folder_.Write("default.xex", Bytes("x"));
    folder_.Write("Data/File.BIN", Bytes("x"));
    const auto relative = game_data::RelativePath(GetParam().path);
    const auto found = relative ? game_data::Find(*relative) : std::nullopt;
    const auto resolved = kivo::filesystem::ResolveTitlePath(folder_.path(), GetParam().path);
    EXPECT_EQ(resolved.has_value(), found.has_value());
    if (found && resolved) {
        EXPECT_EQ(*resolved, *found);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ResolversAgreeTest,
                         testing::Values(AgreementCase{"TheImage", "game:\\default.xex"},
                                         AgreementCase{"ADoubledSeparator", "game:\\\\default.xex"},
                                         AgreementCase{"MixedSeparatorsAndCase", "GAME:/data\\FILE.bin"},
                                         AgreementCase{"DotComponents", "game:\\.\\Data\\.\\File.BIN"},
                                         AgreementCase{"TheParentOfTheRoot", "game:\\..\\default.xex"},
                                         AgreementCase{"AParentInside", "game:\\Data\\..\\default.xex"},
                                         AgreementCase{"AnotherDevice", "cache:\\default.xex"},
                                         AgreementCase{"TheDeviceAlone", "game:\\"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_data_test
