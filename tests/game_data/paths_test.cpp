// Game paths onto the host folder: device test, case folding, refusals.
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "folder_fixture.h"
#include "game_data/handles.h"
#include "game_data/paths.h"

namespace game_data_test {
namespace {
namespace QEL_TEST_UNIT {

namespace fs = std::filesystem;

// Checks how a game path becomes a host file in two steps: RelativePath strips the device and
// leading separators or refuses the path, and Find walks the remainder through the root folder
// without regard to case. Tables of cases cover single inputs, while the fixture tests cover
// lookup, the cache, a change of root and links. A loop of generated paths then looks for one that
// leaves the root. Find reads a root set through SetRoot, so a test that needs another root must
// set it before the lookup.
struct RelativeCase {
    const char* name;
    std::string path;
    std::optional<std::string> relative;
};

class RelativePathTest : public testing::TestWithParam<RelativeCase> {};

TEST_P(RelativePathTest, KeepsOnlyTheGameDevice) {
    EXPECT_EQ(game_data::RelativePath(GetParam().path), GetParam().relative);
}

// An empty string and nullopt mean different things here: "game:\/" is the game device with
// nothing after it, while "cache:\x" is refused. The run of separators after the device goes as a
// whole, but inner separators and letter case stay, so "game:\\Data\File.BIN" gives
// "Data\File.BIN".
INSTANTIATE_TEST_SUITE_P(
    Paths, RelativePathTest,
    testing::Values(RelativeCase{"Empty", "", std::string()},
                    RelativeCase{"GameBackslashes", "game:\\\\Data\\File.BIN", std::string("Data\\File.BIN")},
                    RelativeCase{"UpperCaseDevice", "GAME:/data", std::string("data")},
                    RelativeCase{"OtherDevice", "cache:\\x", std::nullopt},
                    RelativeCase{"DeviceWithGamePrefix", "games:\\x", std::nullopt},
                    RelativeCase{"NoColon", "data/x.bin", std::string("data/x.bin")},
                    RelativeCase{"OnlyTheDevice", "game:\\/", std::string()}),
    [](const auto& info) { return info.param.name; });

TEST(LowerTest, FoldsAsciiLettersOnly) {
    // The characters '@', '[', '`' and '{' sit right beside the two letter ranges, so a bound that
    // is off by one would change one of them; '@' plus 0x20, for example, is '`'.
    EXPECT_EQ(game_data::Lower("AbZ@[`{09"), "abz@[`{09");
    // Bytes above 0x7F (as in Latin-1 or UTF-8 names) are left alone.
    EXPECT_EQ(game_data::Lower("\xC0\xC9\xDE"), "\xC0\xC9\xDE");
}

// These tests call Find without setting a root first, so they rely on FolderTest having made
// folder_ the root.
class FindTest : public FolderTest {};

TEST_F(FindTest, ResolvesWithoutRegardToCase) {
    folder_.Write("Data/File.BIN", Bytes("x"));
    const auto upper = game_data::Find(*game_data::RelativePath("GAME:\\Data\\File.BIN"));
    const auto lower = game_data::Find(*game_data::RelativePath("game:/data/file.bin"));
    ASSERT_TRUE(upper && lower);
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(*upper, folder_.path() / "Data" / "File.BIN");
    EXPECT_EQ(*lower, *upper);
    // A second lookup (now from the cache) gives the same file.
    EXPECT_EQ(game_data::Find("DATA/FILE.bin"), upper);
}

TEST_F(FindTest, SkipsEmptyAndDotComponents) {
    folder_.Write("a/b", Bytes("x"));
    // The path splits into ".", "a", "" and "b"; the first and third are dropped, which leaves
    // a/b.
    EXPECT_EQ(game_data::Find(".\\a\\\\b"), folder_.path() / "a" / "b");
}

struct RefusedCase {
    const char* name;
    std::string relative;
};

// FolderTest already brings in testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class RefusedTest : public FolderTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, GivesNone) {
    folder_.Write("a/file", Bytes("x"));
    folder_.Write("b", Bytes("x"));
    fs::create_directories(folder_.path() / "dir");
    EXPECT_EQ(game_data::Find(GetParam().relative), std::nullopt);
}

// Several cases name something that exists once the path is tidied: "a\..\b" would collapse to b,
// and "..\b" would reach b if it were clamped at the root. None is therefore the proof that ".."
// is refused rather than resolved. "DIR" matches the folder dir by case folding but is not a file,
// and "b/c" tries to descend through the file b.
INSTANTIATE_TEST_SUITE_P(Paths, RefusedTest,
                         testing::Values(RefusedCase{"ParentInTheMiddle", "a\\..\\b"},
                                         RefusedCase{"ParentFirst", "..\\b"},
                                         RefusedCase{"ParentLast", "a/file/.."},
                                         RefusedCase{"Empty", ""},
                                         RefusedCase{"OnlySeparatorsAndDots", "/./\\"},
                                         RefusedCase{"Folder", "DIR"},
                                         RefusedCase{"Missing", "a/none"},
                                         RefusedCase{"ThroughAFile", "b/c"}),
                         [](const auto& info) { return info.param.name; });

// This needs a host file system that tells case apart; elsewhere both writes land in one file.
TEST_F(FindTest, ExactCaseWinsOverFoldedNames) {
    folder_.Write("name.bin", Bytes("lower"));
    folder_.Write("NAME.bin", Bytes("upper"));
    EXPECT_EQ(game_data::Find("NAME.bin"), folder_.path() / "NAME.bin");
    EXPECT_EQ(game_data::Find("name.bin"), folder_.path() / "name.bin");
    // Neither matches exactly: one of the two, and the same one every time.
    const auto folded = game_data::Find("Name.BIN");
    ASSERT_TRUE(folded);
    EXPECT_EQ(folded->parent_path(), folder_.path());
    // Which of the two files is chosen is left open, since directory iteration has no specified
    // order; the test fixes just the folder, the folded name and the repeatability.
    EXPECT_EQ(game_data::Lower(folded->filename().string()), "name.bin");
    EXPECT_EQ(game_data::Find("Name.BIN"), folded);
}

TEST_F(FindTest, EmptyRootFindsNothing) {
    folder_.Write("x", Bytes("x"));
    game_data::SetRoot({});
    EXPECT_EQ(game_data::Find("x"), std::nullopt);
}

TEST_F(FindTest, CacheDoesNotOutliveTheRoot) {
    folder_.Write("Same/Name", Bytes("first"));
    // This lookup puts the name in the cache under the first root. The second root spells it
    // differently, so a stale entry would show in both the folder and the letter case.
    ASSERT_TRUE(game_data::Find("same/name"));
    test_support::TempFolder other("qel_game_data_other");
    other.Write("SAME/NAME", Bytes("second"));
    game_data::SetRoot(other.path());
    EXPECT_EQ(game_data::Find("same/name"), other.path() / "SAME" / "NAME");
}

// Lexically under the root: no ".." and the root as a prefix of the path.
bool UnderRoot(const fs::path& path, const fs::path& root) {
    const auto relative = path.lexically_relative(root);
    if (relative.empty()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

TEST_F(FindTest, GeneratedPathsNeverLeaveTheRoot) {
    // Files in and beside the root that a path escaping it would reach.
    folder_.Write("Inner/Deep/File.bin", Bytes("x"));
    folder_.Write("top.txt", Bytes("x"));
    // The root is a subfolder, so that top.txt lies one ".." away from it.
    const fs::path root = folder_.path() / "Inner";
    game_data::SetRoot(root);

    const std::string pieces[] = {"..", ".", "", "Deep", "deep", "DEEP", "File.bin", "file.BIN",
                                  "top.txt", "qel_game_data", "\xFF\x80", ":", "game:", " ", "~"};
    const char separators[] = {'/', '\\'};
    // The fixed seed and the plain remainders, instead of library distributions whose results may
    // differ between implementations, make a failing path come up again on the next run.
    std::mt19937 random(20261219);
    int resolved = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string path = random() % 3 == 0 ? "game:" : "";
        const int count = static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            // A separator goes between pieces every time but before the first one only half the
            // time. "game:", "\", "Deep", "/", "file.BIN" is one mix that resolves; a count of 0
            // leaves "" or "game:".
            if (i || random() % 2) path += separators[random() % 2];
            path += pieces[random() % std::size(pieces)];
        }
        const auto relative = game_data::RelativePath(path);
        if (!relative) continue;
        const auto found = game_data::Find(*relative);
        if (!found) continue;
        ++resolved;
        EXPECT_TRUE(UnderRoot(*found, root)) << path << " -> " << *found;
        EXPECT_TRUE(fs::is_regular_file(*found)) << path;
    }
    EXPECT_GT(resolved, 0);  // the loop reached real files, not only refusals
}

// Links inside the folder are followed wherever they point, as the host's own
// file calls follow them: the folder's owner placed them there.
TEST_F(FindTest, ALinkInsideTheRootIsFollowedOutOfIt) {
    test_support::TempFolder outside("qel_game_data_outside");
    outside.Write("Movies/Intro.wmv", Bytes("outside"));
    fs::create_symlink(outside.path() / "Movies" / "Intro.wmv", folder_.path() / "intro.wmv");
    // A link to a folder needs its own call because some hosts keep the two kinds of link apart.
    fs::create_directory_symlink(outside.path() / "Movies", folder_.path() / "Movies");

    // The answer is the path of the link under the root, not its target. The next lookup shows
    // that case folding goes on inside a linked folder.
    EXPECT_EQ(game_data::Find("INTRO.WMV"), folder_.path() / "intro.wmv");
    EXPECT_EQ(game_data::Find("movies\\intro.wmv"), folder_.path() / "Movies" / "Intro.wmv");
    const auto handle = game_data::Open("Movies/Intro.wmv");
    ASSERT_TRUE(handle);
    std::string text(7, '\0');
    // Reading back the 7 bytes of "outside" shows that Open reached the target of the link.
    EXPECT_EQ(game_data::Read(*handle, text.data(), 7), std::optional<uint32_t>(7));
    EXPECT_EQ(text, "outside");
    game_data::Close(*handle);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_data_test
