// The host save files on a temporary folder: names, reads, durable writes,
// injected failures, a crash between the steps and hostile folder contents.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "save_bytes.h"
#include "saves/save_files.h"
#include "saves/save_files_testing.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace save_files_test {

namespace fs = std::filesystem;
using test_support::ReadAll;
using test_support::TempFolder;

// Runs the saves functions against real files in a temporary folder and checks both what they
// return and what is left on disk. The SaveFolder fixture redirects the saves code to its own
// folder, and tests then place files with Put, call the functions by bare file name and look at
// the result through File, ReadAll and Listing. Different contents get different seeds in Pattern,
// so bytes from an earlier step are not taken for the new ones. Write failures come from swapping
// the table of system calls a write goes through. That table and the folder are settings that
// outlive a test, so the fixture puts both back.
constexpr uint32_t kSystemSize = 129400;
constexpr uint32_t kReplaySize = 1296624;

using saves_test::AsText;
using saves_test::Pattern;

class SaveFolder : public ::testing::Test {
protected:
    // This only names the folder and creates nothing itself. Tests that make entries with direct
    // system calls create the folder first.
    SaveFolder() { saves::testing::UseFolder(folder_.path() / "saves"); }
    // Runs after a failed ASSERT too, so neither override reaches the next test. The body runs
    // before folder_ is destroyed, and the mode goes back to 0755 because an ordinary user cannot
    // remove entries from a folder without write permission.
    ~SaveFolder() override {
        saves::testing::UseWriteCalls(nullptr);
        saves::testing::UseFolder(std::nullopt);
        chmod(Saves().c_str(), 0755);
    }
    fs::path Saves() const { return folder_.path() / "saves"; }
    fs::path File(const std::string& name) const { return Saves() / name; }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const { folder_.Write(fs::path("saves") / name, bytes); }
    // The names are sorted because directory iteration has no fixed order. The error_code overload
    // turns a folder that cannot be opened into an empty list instead of an exception. Tests
    // compare the whole list, so an unexpected leftover of any name fails them.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(Saves(), error)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder_{"qel_saves"};
};

TEST(SaveFileName, TakesTheLastPartWhenItIsAValidName) {
    struct Case {
        const char* text;
        std::optional<std::string> name;
    };
    // Backslash, slash and colon all separate parts, and the last separator of any kind wins:
    // "dev:/a\b:c/Name_1-2.x" is cut after its final slash. An empty or invalid last part gives no
    // name; there is no falling back to an earlier part.
    const Case cases[] = {
        {"game:\\SaveData01", "SaveData01"},
        {"dev:/a\\b:c/Name_1-2.x", "Name_1-2.x"},
        {"a/b:c", "c"},
        {"a:b/c", "c"},
        {"plain", "plain"},
        {"", std::nullopt},
        {".hidden", std::nullopt},
        {"game:\\.hidden", std::nullopt},
        {"game:\\", std::nullopt},
        {"folder/", std::nullopt},
        {"two words", std::nullopt},
        {"game:\\two words", std::nullopt},
        {"tab\tname", std::nullopt},
        {"caf\xc3\xa9", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(saves::FileName(c.text), c.name) << '"' << c.text << '"';
}

TEST_F(SaveFolder, ReadGivesAtMostTheSizeAskedAndTheFileLength) {
    Put("Short", Pattern(10, 1));
    Put("Long", Pattern(200000, 2));
    const auto short_read = saves::Read("Short", kSystemSize);
    ASSERT_TRUE(short_read);
    EXPECT_EQ(short_read->bytes, Pattern(10, 1));
    EXPECT_EQ(short_read->length, 10u);
    const auto long_read = saves::Read("Long", kSystemSize);
    ASSERT_TRUE(long_read);
    const auto whole = Pattern(200000, 2);
    // Only the first 129400 of the 200000 bytes come back, while length still reports 200000,
    // which is how a caller can tell that the file was cut.
    EXPECT_EQ(long_read->bytes, std::vector<uint8_t>(whole.begin(), whole.begin() + kSystemSize));
    EXPECT_EQ(long_read->length, 200000u);
    EXPECT_FALSE(saves::Read("Missing", kSystemSize));
    EXPECT_FALSE(saves::Read("bad name", kSystemSize));
}

TEST_F(SaveFolder, ExactReadRefusesAnyOtherLengthAndSaysWhichItWas) {
    const struct {
        uint64_t length;
        // The sizes on both sides of the wanted one, 129399 and 129401, catch an off-by-one or a
        // check in one direction only.
        bool taken;
    } cases[] = {{0, false}, {10, false}, {kSystemSize - 1, false}, {kSystemSize, true}, {kSystemSize + 1, false}, {200000, false}};
    for (const auto& c : cases) {
        Put("Save", Pattern(c.length, 3));
        std::optional<uint64_t> length;
        const auto bytes = saves::ReadExact("Save", kSystemSize, &length);
        EXPECT_EQ(bytes.has_value(), c.taken) << c.length;
        // The length is reported for refused files too: a file of 10 bytes gives no bytes but a
        // length of 10.
        EXPECT_EQ(length, c.length);
        if (bytes) {
            EXPECT_EQ(*bytes, Pattern(kSystemSize, 3));
        }
    }
    // Starts with a value so that the check below shows a missing file clearing it, not merely
    // leaving it alone.
    std::optional<uint64_t> length = 5;
    EXPECT_FALSE(saves::ReadExact("Missing", kSystemSize, &length));
    EXPECT_FALSE(length);
}

TEST_F(SaveFolder, WritesReplaceTheFileAndLeaveNoTemporaryFile) {
    const auto first = Pattern(kSystemSize, 4), second = Pattern(kSystemSize, 5);
    ASSERT_TRUE(saves::Write("Save", first.data(), kSystemSize));
    EXPECT_EQ(ReadAll(File("Save")), AsText(first));
    ASSERT_TRUE(saves::Write("Save", second.data(), kSystemSize));
    EXPECT_EQ(ReadAll(File("Save")), AsText(second));
    // A null pointer is accepted with size 0 and makes an empty file, which counts as existing.
    ASSERT_TRUE(saves::Write("Empty", nullptr, 0));
    EXPECT_TRUE(saves::Exists("Empty"));
    EXPECT_EQ(fs::file_size(File("Empty")), 0u);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Empty", "Save"}));
    EXPECT_FALSE(saves::Write("bad name", first.data(), 4));
}

TEST_F(SaveFolder, DeleteRemovesOnlyTheNamedFile) {
    Put("Save", Pattern(8, 6));
    Put("Other", Pattern(8, 7));
    EXPECT_TRUE(saves::Delete("Save"));
    EXPECT_FALSE(saves::Exists("Save"));
    EXPECT_TRUE(saves::Exists("Other"));
    EXPECT_TRUE(saves::Delete("Save"));  // nothing there: success
    // An invalid name fails, unlike a valid name with no file behind it, which succeeds.
    EXPECT_FALSE(saves::Delete(".hidden"));
    fs::create_directories(File("Folder"));
    EXPECT_FALSE(saves::Delete("Folder"));
    EXPECT_TRUE(fs::is_directory(File("Folder")));
}

TEST_F(SaveFolder, TimeStampIsTheModificationMinuteInUtcWhateverTheZone) {
    Put("Save", Pattern(4, 8));
    // 2024-03-05 07:09:59 UTC.
    const struct timeval times[2] = {{1709622599, 0}, {1709622599, 0}};
    ASSERT_EQ(utimes(File("Save").c_str(), times), 0);
    // Local time would give 2024/03/04 23:09 in Los Angeles and 12:39 in Kolkata, so a conversion
    // using the zone shows at once. The 59 seconds are cut off, not rounded up to 07:10.
    for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Kolkata"}) {
        test_support::ScopedEnvironment tz("TZ", zone);
        // The C library keeps the zone it last read, so it has to be told to read TZ again.
        tzset();
        EXPECT_EQ(saves::WrittenAt("Save"), std::optional<std::string>("2024/03/05 07:09")) << zone;
    }
    // The loop's TZ objects are gone by now; this makes the library drop the last zone of the
    // loop.
    tzset();
    EXPECT_FALSE(saves::WrittenAt("Missing"));
}

TEST_F(SaveFolder, WithoutAnExecutableFolderEveryOperationFails) {
    EXPECT_TRUE(saves::testing::FolderFor("", true).empty());
    EXPECT_TRUE(saves::testing::FolderFor("/opt/game", true).empty());
    EXPECT_EQ(saves::testing::FolderFor("/opt/game", false), fs::path("/opt/game/saves"));
    // A real file under the name, so that the failures below come from the empty folder path and
    // not from a missing file.
    Put("Save", Pattern(4, 9));
    // An empty path is a setting of its own, distinct from the std::nullopt the fixture uses at
    // the end: it stands for having no save folder.
    saves::testing::UseFolder(fs::path());
    const auto bytes = Pattern(4, 10);
    EXPECT_FALSE(saves::Exists("Save"));
    EXPECT_FALSE(saves::Read("Save", 4));
    EXPECT_FALSE(saves::Write("Save", bytes.data(), 4));
    EXPECT_FALSE(saves::Delete("Save"));
    EXPECT_FALSE(saves::WrittenAt("Save"));
    EXPECT_TRUE(saves::ReplayContents().empty());
    // The failed Delete must not have reached the file in the earlier folder.
    EXPECT_TRUE(fs::exists(File("Save")));
}

// Fault injection: each step of a write fails in turn; the old save stays
// byte for byte and no temporary file is left.
struct Fault {
    const char* what;
    // A null entry stands for the real call; the test fills these in before it installs the table.
    saves::testing::WriteCalls calls;
};

const saves::testing::WriteCalls& System() { return saves::testing::SystemWriteCalls(); }

TEST_F(SaveFolder, AFailedStepLeavesTheOldSaveAndNoTemporaryFile) {
    // The entries are plain function pointers, so the lambdas cannot capture anything. They reach
    // the real calls through System() and keep any state in statics.
    static const Fault faults[] = {
        {"read-only folder",
         {[](const char*, int, mode_t) {
              errno = EROFS;
              return -1;
          },
          nullptr, nullptr, nullptr}},
        {"full file system",
         {nullptr,
          [](int fd, const void* bytes, size_t count) -> ssize_t {
              // Half the bytes go, then the device is full.
              static thread_local size_t written = 0;
              // Each call takes at most 4096 bytes, and the first call after the total has reached
              // 4096 fails. The writer therefore sees a short write first and the error only when
              // it comes back with the rest.
              if (written >= 4096) {
                  // The counter outlives this write, so it is cleared for the next one to start
                  // from zero.
                  written = 0;
                  errno = ENOSPC;
                  return -1;
              }
              const ssize_t n = System().write(fd, bytes, std::min<size_t>(count, 4096));
              written += static_cast<size_t>(n);
              return n;
          },
          nullptr, nullptr}},
        {"failed sync",
         {nullptr, nullptr,
          [](int) {
              errno = EIO;
              return -1;
          },
          nullptr}},
        {"failed rename",
         {nullptr, nullptr, nullptr, [](const char*, const char*) {
              errno = EXDEV;
              return -1;
          }}},
    };
    const auto old_bytes = Pattern(kSystemSize, 11), new_bytes = Pattern(kSystemSize, 12);
    for (const auto& fault : faults) {
        Put("Save", old_bytes);
        // A copy, because the fault table is const. It has to stay alive until
        // UseWriteCalls(nullptr) below, since the table is handed over by pointer.
        saves::testing::WriteCalls calls = fault.calls;
        if (!calls.open) calls.open = System().open;
        if (!calls.write) calls.write = System().write;
        if (!calls.fsync) calls.fsync = System().fsync;
        if (!calls.rename) calls.rename = System().rename;
        saves::testing::UseWriteCalls(&calls);
        EXPECT_FALSE(saves::Write("Save", new_bytes.data(), kSystemSize)) << fault.what;
        saves::testing::UseWriteCalls(nullptr);
        EXPECT_EQ(ReadAll(File("Save")), AsText(old_bytes)) << fault.what;
        // The old save has the length being written, so no damaged copy is expected here either.
        EXPECT_EQ(Listing(), std::vector<std::string>{"Save"}) << fault.what;
    }
}

TEST_F(SaveFolder, AReadOnlyFolderRefusesTheWriteForAnOrdinaryUser) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes through any mode";
    const auto old_bytes = Pattern(100, 13), new_bytes = Pattern(100, 14);
    Put("Save", old_bytes);
    // Without write permission on the folder no entry can be created or renamed in it, whatever
    // the mode of the save file itself.
    ASSERT_EQ(chmod(Saves().c_str(), 0555), 0);
    EXPECT_FALSE(saves::Write("Save", new_bytes.data(), 100));
    chmod(Saves().c_str(), 0755);
    EXPECT_EQ(ReadAll(File("Save")), AsText(old_bytes));
    EXPECT_EQ(Listing(), std::vector<std::string>{"Save"});
}

// A child that dies by SIGKILL just before or just after the rename.
enum class KillPoint { kBeforeRename, kAfterRename };

// Runs in the forked child and never returns, so the child cannot carry on with the parent's test
// body.
void WriteAndDie(KillPoint point, const std::vector<uint8_t>& bytes) {
    // Static because the rename lambda has to convert to a plain function pointer and so cannot
    // capture the point.
    static KillPoint where;
    where = point;
    static saves::testing::WriteCalls calls = System();
    calls.rename = [](const char* from, const char* to) {
        // SIGKILL cannot be caught, so no destructor or cleanup code runs and the disk stays
        // exactly as the write had left it at this moment.
        if (where == KillPoint::kBeforeRename) raise(SIGKILL);
        const int result = System().rename(from, to);
        raise(SIGKILL);
        return result;
    };
    saves::testing::UseWriteCalls(&calls);
    saves::Write("Save", bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Ending with an exit status instead of a signal makes the parent's WIFSIGNALED check fail if
    // the write ever returns without having renamed.
    _exit(3);  // not reached
}

TEST_F(SaveFolder, ACrashAroundTheRenameLeavesTheOldOrTheNewFileWhole) {
    const auto old_bytes = Pattern(kReplaySize, 15), new_bytes = Pattern(kReplaySize, 16);
    for (const KillPoint point : {KillPoint::kBeforeRename, KillPoint::kAfterRename}) {
        Put("Save", old_bytes);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteAndDie(point, new_bytes);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Confirms that the child died at the chosen point; otherwise the file contents below
        // would prove nothing about a crash.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const std::string kept = ReadAll(File("Save"));
        // Killed before the rename, the name still leads to the old file; killed after it, to the
        // complete new one. A mixture or a shorter file fails either way.
        EXPECT_EQ(kept, AsText(point == KillPoint::kBeforeRename ? old_bytes : new_bytes));
        // The next write clears what the crash left.
        ASSERT_TRUE(saves::Write("Save", new_bytes.data(), kReplaySize));
        EXPECT_EQ(Listing(), std::vector<std::string>{"Save"});
    }
}

TEST_F(SaveFolder, AStaleTemporaryLinkIsRemovedAndItsTargetUntouched) {
    Put("Canary", Pattern(64, 17));
    // Save.tmp is the name the write uses for its temporary file. Opening it through this link
    // would put the new save's bytes into Canary.
    fs::create_symlink(File("Canary"), File("Save.tmp"));
    const auto bytes = Pattern(kSystemSize, 18);
    ASSERT_TRUE(saves::Write("Save", bytes.data(), kSystemSize));
    EXPECT_EQ(ReadAll(File("Canary")), AsText(Pattern(64, 17)));
    EXPECT_EQ(ReadAll(File("Save")), AsText(bytes));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Canary", "Save"}));
}

TEST_F(SaveFolder, AFifoALinkAndAFolderUnderTheNameAreRefusedAtOnce) {
    fs::create_directories(Saves());
    // A plain open of a FIFO for reading blocks until a writer appears, so a read that did not
    // guard against it would hang the test.
    ASSERT_EQ(mkfifo(File("Fifo").c_str(), 0644), 0);
    fs::create_directories(File("Folder"));
    // The target has exactly the size ReadExact asks for, so the link can only be refused for
    // being a link.
    Put("Target", Pattern(kSystemSize, 19));
    fs::create_symlink(File("Target"), File("Link"));
    for (const char* name : {"Fifo", "Folder", "Link"}) {
        EXPECT_FALSE(saves::Exists(name)) << name;
        EXPECT_FALSE(saves::Read(name, kSystemSize)) << name;
        EXPECT_FALSE(saves::ReadExact(name, kSystemSize)) << name;
        EXPECT_FALSE(saves::LengthOf(name)) << name;
        EXPECT_FALSE(saves::WrittenAt(name)) << name;
    }
}

TEST_F(SaveFolder, AHugeSparseFileIsRefusedByItsLength) {
    fs::create_directories(Saves());
    {
        std::ofstream out(File("Save"), std::ios::binary);
    }
    // 2147483648 is one more than a signed 32-bit integer holds, so a length kept in an int would
    // come out negative. The uint64_t operand keeps the shift itself from overflowing.
    constexpr uint64_t kHuge = uint64_t{2} << 30;
    // Extends the empty file without writing data, so the test needs no 2 GiB of disk where the
    // file system supports holes.
    ASSERT_EQ(truncate(File("Save").c_str(), static_cast<off_t>(kHuge)), 0);
    std::optional<uint64_t> length;
    EXPECT_FALSE(saves::ReadExact("Save", kSystemSize, &length));
    EXPECT_EQ(length, kHuge);
    EXPECT_EQ(saves::LengthOf("Save"), kHuge);
}

TEST_F(SaveFolder, AWriteKeepsADamagedSaveAndNeverReplacesAnEarlierOne) {
    const auto good = Pattern(kSystemSize, 20);
    // The right length is simply replaced.
    Put("Save", Pattern(kSystemSize, 21));
    ASSERT_TRUE(saves::Write("Save", good.data(), kSystemSize));
    EXPECT_EQ(Listing(), std::vector<std::string>{"Save"});
    // Two damaged saves in turn: both kept, the first under the plain name.
    Put("Save", Pattern(100, 22));
    // The existing 100 bytes differ from the 129400 being written, and that difference is what
    // makes the write set the old file aside before replacing it.
    ASSERT_TRUE(saves::Write("Save", good.data(), kSystemSize));
    Put("Save", Pattern(kSystemSize + 1, 23));
    ASSERT_TRUE(saves::Write("Save", good.data(), kSystemSize));
    // The second copy gets the suffix -2 because Save.damaged is already taken.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Save", "Save.damaged", "Save.damaged-2"}));
    EXPECT_EQ(ReadAll(File("Save.damaged")), AsText(Pattern(100, 22)));
    EXPECT_EQ(ReadAll(File("Save.damaged-2")), AsText(Pattern(kSystemSize + 1, 23)));
    EXPECT_EQ(ReadAll(File("Save")), AsText(good));
}

TEST(ReplayFileNames, EscapeIntoTheNameSetAndBack) {
    const char* names[] = {"rep0001", "rep", "rep Lap 3", "rep.x_y/z:\\", "rep\x7f\xff", "repABC-def"};
    for (const char* name : names) {
        const auto file = saves::ReplayFileName(name);
        ASSERT_TRUE(file) << name;
        // The escaped name must pass FileName unchanged, or the save functions would refuse the
        // file.
        EXPECT_EQ(saves::FileName(*file), file) << name;
        EXPECT_EQ(saves::ReplayContentName(*file), std::optional<std::string>(name)) << *file;
    }
    // The space is byte 0x20 and becomes _20. An escape has exactly two hex digits, so the 1 after
    // it is a character of its own.
    EXPECT_EQ(saves::ReplayFileName("rep 1"), std::optional<std::string>("rep_201.replay"));
    // Only names that begin with rep in lower case get a replay file.
    for (const char* other : {"SystemData.bin", "", "re", "Rep1"}) EXPECT_FALSE(saves::ReplayFileName(other)) << other;
    // Only the escape's own spellings decode.
    for (const char* file : {"rep1", "rep1.replay.tmp", "rep1.replay.damaged", "rep_41.replay", "rep_2.replay",
                             "rep_2g.replay", "rep_20", "rep_00.replay", "sys.replay", "rep.1.replay"}) {
        // Each content name has a single file spelling. _41 would be the letter A, which is
        // written plainly, and a bare dot has to be escaped, so both are refused along with cut or
        // non-hex escapes and foreign endings.
        EXPECT_FALSE(saves::ReplayContentName(file)) << file;
    }
}

TEST_F(SaveFolder, TheReplayListingHasOnlyWholeReplayFilesInContentNameOrder) {
    for (const char* name : {"rep b", "rep a", "rep0"}) Put(*saves::ReplayFileName(name), Pattern(4, 24));
    Put("rep_20z.replay.tmp", Pattern(4, 25));
    Put("rep0.replay.damaged", Pattern(4, 26));
    Put("SaveData01", Pattern(4, 27));
    // This folder and the link below have names that would decode to proper replay names, so only
    // their file type keeps them out.
    fs::create_directories(File("rep_20dir.replay"));
    fs::create_symlink(File("SaveData01"), File("rep_20link.replay"));
    // By content name the space (0x20) sorts before 0 (0x30). Sorting the file names would put
    // rep0.replay first, since 0 comes before the underscore of rep_20a.replay.
    EXPECT_EQ(saves::ReplayContents(), (std::vector<std::string>{"rep a", "rep b", "rep0"}));
}

}  // namespace save_files_test
