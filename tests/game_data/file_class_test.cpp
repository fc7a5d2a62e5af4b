// The file class over the game data folder: game paths and game data handles
// natively, every other file through the translated functions.
#include <filesystem>
#include <string>

#include "../helpers/child_log.h"
#include "folder_fixture.h"
#include "game_data/file_class.h"
#include "game_data/handles.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace game_data_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

// Runs the file class's entries on a four-word record in guest memory and checks what they leave
// in it. The helpers load the record's address and the arguments into registers, call an entry
// and, where it has an answer, return the low half of r3. The handle word decides the path: game
// data handles are served from the temporary folder, while a planted foreign handle leads to fakes
// that stand for the platform and note their arguments. The last fixture repeats three failures in
// a child process with the program's function table built, to see how the program ends.
constexpr uint32_t kFile = kScratch + 0x100;
constexpr uint32_t kName = kScratch + 0x200;
constexpr uint32_t kOffsetWord = kScratch + 0x400;
constexpr uint32_t kWhenceWord = kScratch + 0x404;
constexpr uint32_t kLengthWord = kScratch + 0x408;
constexpr uint32_t kBuffer = kScratch + 0x1000;
// The upper half is 0, where game data handles carry 0x4744, so a record holding this value takes
// the platform path.
constexpr uint32_t kForeignHandle = 0x00001234;
constexpr uint32_t kPlatformOpen = 0x82295508, kPlatformSize = 0x822965E0, kPlatformClose = 0x82294E20,
                   kPlatformMove = 0x825B9DD8, kPlatformRead = 0x82295FC8, kPlatformWrite = 0x82295D50,
                   kEngineDebugPrint = 0x825A1318;

class FileClassTest : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // The record holds the handle at +4, the position at +8 and the size at +12. The position
        // starts at 0x55, not 0, so that a test can tell a word left alone from one that was
        // cleared.
        image_.Write<uint32_t>(kFile, 0x8206C05C);
        image_.Write<uint32_t>(kFile + 4, game_data::kClosedHandle);
        image_.Write<uint32_t>(kFile + 8, 0x55);
        image_.Write<uint32_t>(kFile + 12, 0);
        // The fake leaves 0xBAD in r3. An entry that showed the error and then returned without
        // setting its own answer would hand that on, and the tests that expect 0 would fail.
        fakes_.Bind(game_data::kDirtyDiscShowError, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xBAD; });
        // The platform's files, which the translated file class calls.
        fakes_.Bind(kPlatformOpen, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kForeignHandle; });
        // The size word of a foreign open must come out as 77, which no file written by these
        // tests has as its length.
        fakes_.Bind(kPlatformSize, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 77; });
        fakes_.Bind(kPlatformClose, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        // An answer of 0 from the move is still a success to the file class: the foreign seek test
        // gets 1 and a moved position.
        fakes_.Bind(kPlatformMove, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        // Stores the length asked for (r5) as the count at the address in r6, big-endian as the
        // guest reads it, and reports success. The destination stays untouched, so foreign reads
        // can be checked by count but not by content.
        fakes_.Bind(kPlatformRead, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r5));
            ctx.r3 = 1;
        });
    }
    void TearDown() override {
        const uint32_t handle = image_.Read<uint32_t>(kFile + 4);
        // A test may end with its file open. The handle table is not part of the fixture, so the
        // slot would stay taken after the record is gone.
        if (game_data::IsGameDataHandle(handle)) game_data::Close(handle);
        FolderTest::TearDown();
    }

    uint32_t OpenRead(const std::string& name) {
        image_.WriteText(kName, name);
        ctx_.r3 = kFile;
        ctx_.r4 = kName;
        sub_8258C688(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    // Offset and whence are passed by address, so both go to guest words first and r4 and r5 carry
    // those addresses. A negative offset is stored as its two's complement: -10 becomes
    // 0xFFFFFFF6.
    uint32_t Seek(int32_t offset, uint32_t whence) {
        image_.Write<uint32_t>(kOffsetWord, static_cast<uint32_t>(offset));
        image_.Write<uint32_t>(kWhenceWord, whence);
        ctx_.r3 = kFile;
        ctx_.r4 = kOffsetWord;
        ctx_.r5 = kWhenceWord;
        sub_8258C768(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    // The length goes by address but the destination directly. The answer is the byte count, so 0
    // can mean the end of the file as well as a failure; the count of disc errors tells them
    // apart.
    uint32_t Read(uint32_t destination, uint32_t length) {
        image_.Write<uint32_t>(kLengthWord, length);
        ctx_.r3 = kFile;
        ctx_.r4 = destination;
        ctx_.r5 = kLengthWord;
        sub_8258C820(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    uint32_t Write(uint32_t source, uint32_t length) {
        image_.Write<uint32_t>(kLengthWord, length);
        ctx_.r3 = kFile;
        ctx_.r4 = source;
        ctx_.r5 = kLengthWord;
        sub_8258C898(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    void Close() {
        ctx_.r3 = kFile;
        sub_8258C718(ctx_, image_.base());
    }
    size_t DirtyDiscErrors() const { return fakes_.CallsTo(game_data::kDirtyDiscShowError).size(); }
    size_t PlatformCalls(uint32_t address) const { return fakes_.CallsTo(address).size(); }
    uint32_t Word(uint32_t offset) const { return image_.Read<uint32_t>(kFile + offset); }

    test_support::GuestImage image_;
    // Built from image_, so it has to be declared after it: members are constructed in the order
    // of declaration.
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
};

TEST_F(FileClassTest, OpensAGamePathInAnyCase) {
    // Stored in upper case and asked for in lower case, so the open succeeds only if the lookup
    // ignores case.
    folder_.Write("A.BIN", Pattern(1234));
    EXPECT_EQ(OpenRead("game:\\a.bin"), 1u);
    EXPECT_TRUE(game_data::IsGameDataHandle(Word(4)));
    EXPECT_EQ(Word(12), 1234u);
    EXPECT_EQ(Word(8), 0x55u);  // opening leaves the position word
    EXPECT_EQ(DirtyDiscErrors(), 0u);
    EXPECT_EQ(PlatformCalls(kPlatformOpen), 0u);
}

TEST_F(FileClassTest, MissingGamePathShowsTheDiscError) {
    const std::string log = test_support::LinesLoggedBy([&] {
        EXPECT_EQ(OpenRead("game:\\none.bin"), 0u);
        EXPECT_EQ(Word(4), game_data::kClosedHandle);
        EXPECT_EQ(DirtyDiscErrors(), 1u);
    }, "warning");
    EXPECT_NE(log.find("file class: no file \"game:\\none.bin\""), std::string::npos) << log;
}

TEST_F(FileClassTest, ForeignPathGoesToTheTranslatedOpenWithItsWarning) {
    const std::string log = test_support::LinesLoggedBy([&] {
        EXPECT_EQ(OpenRead("cache:\\x"), 1u);
        ASSERT_EQ(PlatformCalls(kPlatformOpen), 1u);
        // The path is handed on by address: r3 is the very guest text that the helper wrote,
        // prefix included.
        EXPECT_EQ(fakes_.CallsTo(kPlatformOpen)[0].at_entry.r3, kName);
        EXPECT_EQ(fakes_.CallsTo(kPlatformOpen)[0].at_entry.r4, 0x80000000u);
        EXPECT_EQ(fakes_.CallsTo(kPlatformOpen)[0].at_entry.r7, 3u);
        EXPECT_EQ(Word(4), kForeignHandle);
        EXPECT_EQ(Word(12), 77u);
    }, "warning");
    EXPECT_NE(log.find("file class: \"cache:\\x\" isn't game data: opened by the recompiled File::OpenRead"),
              std::string::npos)
        << log;
}

TEST_F(FileClassTest, OpeningAnOpenObjectFails) {
    folder_.Write("a.bin", Pattern(8));
    ASSERT_EQ(OpenRead("game:\\a.bin"), 1u);
    const uint32_t handle = Word(4);
    EXPECT_EQ(OpenRead("game:\\a.bin"), 0u);
    // The first handle must stay in the record. Were it replaced, nothing would be left to close
    // that file with.
    EXPECT_EQ(Word(4), handle);
    EXPECT_EQ(DirtyDiscErrors(), 1u);
}

TEST_F(FileClassTest, SeekThenReadKeepThePositionWord) {
    const auto bytes = Pattern(300);
    folder_.Write("a.bin", bytes);
    // A forward slash after the device prefix is accepted as well as a backslash.
    ASSERT_EQ(OpenRead("game:/a.bin"), 1u);
    EXPECT_EQ(Seek(100, 0), 1u);
    EXPECT_EQ(Word(8), 100u);
    EXPECT_EQ(Read(kBuffer, 50), 50u);
    EXPECT_EQ(Word(8), 150u);
    for (uint32_t i = 0; i < 50; ++i) ASSERT_EQ(image_.Read<uint8_t>(kBuffer + i), bytes[100 + i]) << i;
    // From 150, ten bytes back gives 140. The file has 300 bytes, so the next read can get 160 of
    // the 1000 it asks for.
    EXPECT_EQ(Seek(-10, 1), 1u);
    EXPECT_EQ(Word(8), 140u);
    // A short read at the end counts; the next one gives 0 with success.
    EXPECT_EQ(Read(kBuffer, 1000), 160u);
    EXPECT_EQ(Word(8), 300u);
    EXPECT_EQ(Read(kBuffer, 4), 0u);
    EXPECT_EQ(DirtyDiscErrors(), 0u);
}

TEST_F(FileClassTest, FailedSeekShowsTheDiscErrorAndKeepsTheWord) {
    folder_.Write("a.bin", Pattern(10));
    ASSERT_EQ(OpenRead("game:/a.bin"), 1u);
    EXPECT_EQ(Seek(-1, 0), 0u);
    // The word keeps its starting 0x55: a refused seek writes neither the target nor 0.
    EXPECT_EQ(Word(8), 0x55u);
    EXPECT_EQ(DirtyDiscErrors(), 1u);
}

TEST_F(FileClassTest, ReadAcrossTheViewBoundaryLandsByteForByte) {
    const auto bytes = Pattern(64);
    folder_.Write("a.bin", bytes);
    ASSERT_EQ(OpenRead("game:/a.bin"), 1u);
    // Starts 24 bytes below 0xE0000000, so the 64-byte read puts 24 bytes below the boundary and
    // 40 from it on. Comparing byte by byte shows a second piece that lands shifted or starts at
    // the wrong place in the file.
    constexpr uint32_t kAcross = 0xE0000000u - 24;
    EXPECT_EQ(Read(kAcross, 64), 64u);
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(image_.Read<uint8_t>(kAcross + i), bytes[i]) << i;
}

TEST_F(FileClassTest, ReadStopsAtTheTopOfTheWindow) {
    folder_.Write("a.bin", Pattern(64));
    ASSERT_EQ(OpenRead("game:/a.bin"), 1u);
    // Only 16 bytes lie between 0xFFFFFFF0 and the end of the 32-bit address space. The read is
    // cut to those 16 instead of wrapping round to address 0.
    EXPECT_EQ(Read(0xFFFFFFF0u, 64), 16u);
    EXPECT_EQ(image_.Read<uint8_t>(0xFFFFFFFFu), Pattern(64)[15]);
    // The word grows by the count from whatever it held, 85 + 16 = 101, although the bytes came
    // from the start of the file: the handle keeps a position of its own.
    EXPECT_EQ(Word(8), 0x55u + 16);
}

TEST_F(FileClassTest, CloseOfAGameHandleClearsTheRecord) {
    folder_.Write("a.bin", Pattern(10));
    ASSERT_EQ(OpenRead("game:/a.bin"), 1u);
    // Taken before the close, which overwrites the word; the handle is needed afterwards to show
    // that its slot is empty.
    const uint32_t handle = Word(4);
    Close();
    EXPECT_EQ(Word(4), game_data::kClosedHandle);
    EXPECT_EQ(Word(8), 0u);
    EXPECT_EQ(Word(12), 0u);
    EXPECT_EQ(game_data::Size(handle), std::nullopt);
    EXPECT_EQ(PlatformCalls(kPlatformClose), 0u);
}

TEST_F(FileClassTest, OtherHandlesGoToThePlatformThroughTheTranslatedFunctions) {
    // Planted directly, with no open before it, so the calls counted below come from the seek, the
    // read and the close alone.
    image_.Write<uint32_t>(kFile + 4, kForeignHandle);
    EXPECT_EQ(Seek(8, 0), 1u);
    EXPECT_EQ(Word(8), 8u);
    ASSERT_EQ(PlatformCalls(kPlatformMove), 1u);
    EXPECT_EQ(fakes_.CallsTo(kPlatformMove)[0].at_entry.r3, kForeignHandle);
    EXPECT_EQ(Read(kBuffer, 4), 4u);
    // The seek left 8 and the fake read reports the 4 bytes asked for, which makes 12.
    EXPECT_EQ(Word(8), 12u);
    ASSERT_EQ(PlatformCalls(kPlatformRead), 1u);
    EXPECT_EQ(fakes_.CallsTo(kPlatformRead)[0].at_entry.r4, kBuffer);
    Close();
    ASSERT_EQ(PlatformCalls(kPlatformClose), 1u);
    EXPECT_EQ(fakes_.CallsTo(kPlatformClose)[0].at_entry.r3, kForeignHandle);
    EXPECT_EQ(Word(4), game_data::kClosedHandle);
    EXPECT_EQ(DirtyDiscErrors(), 0u);
}

TEST_F(FileClassTest, ClosingAClosedObjectOnlyClearsItsWords) {
    // The size is 0 after the set-up, so it needs another value here for the clearing to show.
    image_.Write<uint32_t>(kFile + 12, 99);
    Close();
    EXPECT_EQ(Word(4), game_data::kClosedHandle);
    EXPECT_EQ(Word(8), 0u);
    EXPECT_EQ(Word(12), 0u);
    EXPECT_EQ(PlatformCalls(kPlatformClose), 0u);
}

TEST_F(FileClassTest, SeekOfAClosedObjectShowsTheDiscError) {
    EXPECT_EQ(Seek(8, 0), 0u);
    EXPECT_EQ(Word(8), 0x55u);
    EXPECT_EQ(DirtyDiscErrors(), 1u);
    EXPECT_EQ(PlatformCalls(kPlatformMove), 0u);
}

TEST_F(FileClassTest, WriteGoesToThePlatformAndMovesThePositionWord) {
    image_.Write<uint32_t>(kFile + 4, kForeignHandle);
    fakes_.Bind(kPlatformWrite, [](PPCContext& ctx, uint8_t* base) {
        // Reports one byte fewer than asked. With 10 asked and 9 reported, the answer and the
        // position must follow the platform's count and not the length.
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r5) - 1);
        ctx.r3 = 1;
    });
    EXPECT_EQ(Write(kBuffer, 10), 9u) << "the count the platform wrote";
    EXPECT_EQ(Word(8), 0x55u + 9);
    const auto calls = fakes_.CallsTo(kPlatformWrite);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, kForeignHandle);
    EXPECT_EQ(calls[0].at_entry.r4, kBuffer);
    EXPECT_EQ(calls[0].at_entry.r5, 10u);
    EXPECT_EQ(calls[0].at_entry.r7, 0u) << "no overlapped record";
    // A short write is not a failure, so no diagnostic is printed.
    EXPECT_EQ(PlatformCalls(kEngineDebugPrint), 0u);
}

TEST_F(FileClassTest, AFailedWritePrintsTwoDiagnosticsAndAnswersZero) {
    image_.Write<uint32_t>(kFile + 4, kForeignHandle);
    fakes_.Bind(kPlatformWrite, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    // Bound without a body, since the test needs just the number of prints.
    fakes_.Bind(kEngineDebugPrint);
    EXPECT_EQ(Write(kBuffer, 10), 0u);
    EXPECT_EQ(Word(8), 0x55u);
    EXPECT_EQ(PlatformCalls(kEngineDebugPrint), 2u);
    EXPECT_EQ(DirtyDiscErrors(), 0u) << "writes never show the disc error";
}

// Failures as the program meets them: the title's damaged-disc error reached
// through the program's function table ends the program with its line and
// exit code 1, instead of running on into a function that is not there.
enum class Failure { kMissingFile, kSeekBeforeTheStart, kReadTheHostRefuses };

// Each parameter is one way into the disc error: opening a missing name, seeking to -1, or reading
// where the host read fails. The failing call runs inside a death test, so the exit ends a child
// process and not the test run.
class DiscErrorEndsTheProgramTest : public FileClassTest, public testing::WithParamInterface<Failure> {
protected:
    void SetUp() override {
        FileClassTest::SetUp();
        // Comes after the base set-up, which binds a fake at the disc error's address. Here the
        // call has to reach the program's own function through the table.
        kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
        folder_.Write("a.bin", Pattern(10));
        // A file the host cannot read: this process's own memory at offset 0.
        std::filesystem::create_symlink("/proc/self/mem", folder_.path() / "unreadable.bin");
    }

    // The failing call comes from kCaller; an open before it from elsewhere,
    // so that the line tells which call ended the program.
    void Fail() {
        ctx_.lr = GetParam() == Failure::kMissingFile ? kCaller : kOpenCaller;
        switch (GetParam()) {
            case Failure::kMissingFile:
                OpenRead("game:\\none.bin");
                break;
            case Failure::kSeekBeforeTheStart:
                // If the open answers anything but 1, the helper returns early and the child exits
                // with 0, which fails the test instead of passing for the wrong reason.
                if (OpenRead("game:\\a.bin") != 1) return;
                ctx_.lr = kCaller;
                Seek(-1, 0);
                break;
            case Failure::kReadTheHostRefuses:
                if (OpenRead("game:\\unreadable.bin") != 1) return;
                ctx_.lr = kCaller;
                Read(kBuffer, 16);
                break;
        }
    }

    // The log line prints the caller as eight hex digits, so kCaller must match the 8209D0F4 in
    // the expected text.
    static constexpr uint32_t kCaller = 0x8209D0F4, kOpenCaller = 0x820A6AF0;
};

TEST_P(DiscErrorEndsTheProgramTest, WithItsLineAndExitCode1) {
    // Only this case depends on /proc/self/mem; the other two run everywhere.
    if (GetParam() == Failure::kReadTheHostRefuses && !SelfMemoryReadable())
        GTEST_SKIP() << "/proc/self/mem cannot be read here";
    const std::filesystem::path path = folder_.path() / "end.log";
    // The log file is started inside the child, so the parent's logging is unchanged. The exit
    // with 0 is reached only if the failing call returns, which makes code 1 proof that the error
    // ended the program. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            base::StartLogFile(path.string(), "error");
            Fail();
            std::exit(0);
        },
        testing::ExitedWithCode(1), "");
    // The file lies in the temporary folder and outlives the child, so the parent can read the
    // line after the exit.
    const std::string log = test_support::ReadAll(path);
    EXPECT_NE(log.find("disc error: the game data can't be read (from 8209D0F4); ending the program"),
              std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Failures, DiscErrorEndsTheProgramTest,
                         testing::Values(Failure::kMissingFile, Failure::kSeekBeforeTheStart,
                                         Failure::kReadTheHostRefuses),
                         [](const auto& info) {
                             // The names become part of the test names, where gtest takes no
                             // spaces or punctuation.
                             switch (info.param) {
                                 case Failure::kMissingFile: return "AMissingFile";
                                 case Failure::kSeekBeforeTheStart: return "ASeekBeforeTheStart";
                                 case Failure::kReadTheHostRefuses: return "AReadTheHostRefuses";
                             }
                             return "Unknown";
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_data_test
