// The movie player's file source over the game data folder.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../helpers/child_log.h"
#include "folder_fixture.h"
#include "game_data/handles.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace game_data_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

// Checks the movie source's open, set-up, read and close entries on a record in guest memory. The
// record's word 44 holds the handle and mostly decides the path: game data handles are served from
// the folder, others go to the translated bodies, which are faked here to give one recognisable
// answer. Reads start at the 64-bit position at 88, end at the file size plus the base at 56, and
// move the position by what they got. A further fixture makes host reads fail at a known offset.
constexpr uint32_t kSource = kScratch + 0x100;
constexpr uint32_t kPath = kScratch + 0x400;
constexpr uint32_t kReadWord = kScratch + 0x600;
constexpr uint32_t kBuffer = kScratch + 0x10000;
constexpr uint32_t kTranslatedAnswer = 0x7A7A;
constexpr uint32_t kOpen = 0x82487C48, kSetUp = 0x82487F68, kClose = 0x824880D8, kReadA = 0x82488598,
                   kReadB = 0x82488A10;

class MovieSourceTest : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // Fills the record, and some words beyond the part that a close clears, with a value no
        // entry writes, so that untouched words can be recognised.
        for (uint32_t at = 0; at < 160; at += 4) image_.Write<uint32_t>(kSource + at, 0xA5A5A5A5);
        // The words that steer the entries need real values in place of the fill: no handle in 44,
        // and 0 in 120, 124 and 132. Nonzero words at 124 or 132 would send each close to the
        // translated body.
        image_.Write<uint32_t>(kSource + 44, 0xFFFFFFFF);
        image_.Write<uint32_t>(kSource + 120, 0);
        image_.Write<uint32_t>(kSource + 124, 0);
        image_.Write<uint32_t>(kSource + 132, 0);
        // Replaces the translated bodies and not the entries, so a test calls the real entry and
        // sees by the answer or the call count whether it handed over.
        for (uint32_t address : {kOpen, kSetUp, kClose, kReadA, kReadB})
            fakes_.BindBody(address, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTranslatedAnswer; });
    }
    void TearDown() override {
        const uint32_t handle = Word(44);
        if (game_data::IsGameDataHandle(handle)) game_data::Close(handle);
        FolderTest::TearDown();
    }

    // The registers get different values by default, so a record word filled from the wrong one
    // would show.
    uint32_t Open(const std::string& path, uint32_t r7 = 0x77, uint32_t r9 = 0) {
        image_.WriteText(kPath, path);
        ctx_.r3 = kSource;
        ctx_.r4 = kPath;
        ctx_.r6 = 0x66;
        ctx_.r7 = r7;
        ctx_.r8 = 0x88;
        ctx_.r9 = r9;
        sub_82487C48(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    // Both read entries take the same arguments, so the caller chooses which one to run. The
    // answer is a status; the byte count arrives in the guest word whose address is in r6.
    uint32_t Read(PPCFunc* entry, uint32_t destination, uint32_t length) {
        ctx_.r3 = kSource;
        ctx_.r4 = destination;
        ctx_.r5 = length;
        ctx_.r6 = kReadWord;
        entry(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    uint32_t CloseSource() {
        ctx_.r3 = kSource;
        sub_824880D8(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    uint32_t Word(uint32_t offset) const { return image_.Read<uint32_t>(kSource + offset); }
    uint64_t Wide(uint32_t offset) const { return image_.Read<uint64_t>(kSource + offset); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
};

TEST_F(MovieSourceTest, OpenSetsTheHandleSizeAndSetUpWords) {
    folder_.Write("Movie/Intro.WMV", Pattern(5000));
    EXPECT_EQ(Open("game:\\movie\\intro.wmv", 0x1234, 0), 0u);
    EXPECT_TRUE(game_data::IsGameDataHandle(Word(44)));
    EXPECT_EQ(Wide(64), 5000u);
    // The word held the fill before, so 0 here was written by the open: the end of the data is not
    // reached yet.
    EXPECT_EQ(Word(48), 0u);
    EXPECT_EQ(Word(104), 0x1234u);
    EXPECT_EQ(Word(116), 1u);  // r9 of 0 becomes 1
    EXPECT_EQ(fakes_.CallsTo(kOpen).size(), 0u);
}

TEST_F(MovieSourceTest, OpeningTwiceClosesTheFirstHandle) {
    folder_.Write("a.wmv", Pattern(10));
    folder_.Write("b.wmv", Pattern(20));
    ASSERT_EQ(Open("game:\\a.wmv"), 0u);
    const uint32_t first = Word(44);
    ASSERT_EQ(Open("game:\\b.wmv", 5, 9), 0u);
    // The first handle was closed before the second open, which reuses its slot.
    EXPECT_EQ(Word(44), first);
    EXPECT_EQ(Wide(64), 20u);
    // A nonzero r9 is stored as it is; only 0 is replaced by 1.
    EXPECT_EQ(Word(116), 9u);
}

TEST_F(MovieSourceTest, MissingGameFile) {
    const std::string log = test_support::LinesLoggedBy([&] {
        // The answer is not the translated body's, so a missing game file fails here and is not
        // handed over.
        EXPECT_EQ(Open("game:\\none.wmv"), 0x80070002u);
        EXPECT_EQ(Word(44), 0xFFFFFFFFu);
    }, "warning");
    EXPECT_NE(log.find("movie source: no file \"game:\\none.wmv\""), std::string::npos) << log;
}

TEST_F(MovieSourceTest, ForeignPathGoesToTheTranslatedOpen) {
    const std::string log = test_support::LinesLoggedBy([&] {
        EXPECT_EQ(Open("d:\\x.wmv"), kTranslatedAnswer);
        EXPECT_EQ(fakes_.CallsTo(kOpen).size(), 1u);
    }, "warning");
    EXPECT_NE(log.find("movie source: \"d:\\x.wmv\" isn't game data: opened by the recompiled OpenFile"),
              std::string::npos)
        << log;
}

struct ReadCase {
    const char* name;
    uint64_t start;      // read position before the read
    uint32_t length;     // asked for
    uint32_t got;        // bytes-read word
    // The expected word 48: 1 once a read reaches the end of the data or starts at or past it,
    // otherwise 0.
    uint32_t end_of_data;
};

class MovieReadTest : public MovieSourceTest, public testing::WithParamInterface<ReadCase> {};

// A 0x1000-byte file, through both read entries.
TEST_P(MovieReadTest, ReadsUpToTheEndOfTheData) {
    const auto bytes = Pattern(0x1000);
    folder_.Write("m.wmv", bytes);
    ASSERT_EQ(Open("game:\\m.wmv"), 0u);
    for (PPCFunc* entry : {&sub_82488598, &sub_82488A10}) {
        // The read through the first entry moved the position, so it is set again for the second.
        image_.Write<uint64_t>(kSource + 88, GetParam().start);
        // A guard just past the last byte expected. It is checked after the read to show that
        // nothing more was written, even when far more was asked for.
        image_.Write<uint8_t>(kBuffer + GetParam().got, 0xEE);
        EXPECT_EQ(Read(entry, kBuffer, GetParam().length), 0u);
        EXPECT_EQ(image_.Read<uint32_t>(kReadWord), GetParam().got);
        EXPECT_EQ(Word(48), GetParam().end_of_data);
        // The position moves by the bytes got, not by those asked for. A start past the end stays
        // where it was and is not pulled back to the end.
        EXPECT_EQ(Wide(88), GetParam().start + GetParam().got);
        for (uint32_t i = 0; i < GetParam().got; ++i)
            ASSERT_EQ(image_.Read<uint8_t>(kBuffer + i), bytes[GetParam().start + i]) << i;
        EXPECT_EQ(image_.Read<uint8_t>(kBuffer + GetParam().got), 0xEE);
    }
}

// The file ends at 0x1000. From 0xF00 a request for 0x10000 is cut to the 0x100 bytes left, and
// from 0x1000 or 0x2000 nothing is left; both read 0 bytes with success.
INSTANTIATE_TEST_SUITE_P(Reads, MovieReadTest,
                         testing::Values(ReadCase{"Inside", 0x10, 0x100, 0x100, 0},
                                         ReadCase{"ShortAtTheEnd", 0xF00, 0x10000, 0x100, 1},
                                         ReadCase{"AtTheEnd", 0x1000, 0x10, 0, 1},
                                         ReadCase{"PastTheEnd", 0x2000, 0x10, 0, 1}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MovieSourceTest, BasePositionExtendsTheEnd) {
    folder_.Write("m.wmv", Pattern(0x100));
    ASSERT_EQ(Open("game:\\m.wmv"), 0u);
    // The end becomes 0x100 + 0x40 = 0x140. A read of 0x40 at 0x100 is therefore within the data
    // for the source, though the file has no byte there, and it fails instead of counting as the
    // end.
    image_.Write<uint64_t>(kSource + 56, 0x40);
    image_.Write<uint64_t>(kSource + 88, 0x100);
    // The end lies 0x40 past the file: the host read comes back short.
    const std::string log = test_support::LinesLoggedBy([&] {
        EXPECT_EQ(Read(&sub_82488598, kBuffer, 0x40), 0x8007001Eu);
        EXPECT_EQ(image_.Read<uint32_t>(kReadWord), 0u);
    }, "warning");
    // The log gives decimal numbers: 0x40 is 64, and 0x100 is 256, the position without the base
    // added.
    EXPECT_NE(log.find("read of 64 bytes at 256 failed"), std::string::npos) << log;
}

TEST_F(MovieSourceTest, ReadAcrossTheViewBoundary) {
    const auto bytes = Pattern(0x100);
    folder_.Write("m.wmv", bytes);
    ASSERT_EQ(Open("game:\\m.wmv"), 0u);
    // Starting at 0x10 rather than 0 makes a piece read from the wrong file offset visible. The
    // destination below splits the 0x80 bytes into 0x30 under the boundary and 0x50 from it on.
    image_.Write<uint64_t>(kSource + 88, 0x10);
    constexpr uint32_t kAcross = 0xE0000000u - 0x30;
    EXPECT_EQ(Read(&sub_82488A10, kAcross, 0x80), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kReadWord), 0x80u);
    for (uint32_t i = 0; i < 0x80; ++i) ASSERT_EQ(image_.Read<uint8_t>(kAcross + i), bytes[0x10 + i]) << i;
}

// A file whose reads fail on the host past a chosen offset: this process's
// own memory through /proc/self/mem, over a file of one page mapped as two, so
// that a read of the second page, past the file's end, fails with an I/O
// error. The second page stays mapped, so no other mapping of the process can
// be placed there (a page merely unmapped was soon reused by other mappings
// under the sanitizers, and then read as ordinary memory).
class FailingFileTest : public MovieSourceTest {
protected:
    void SetUp() override {
        MovieSourceTest::SetUp();
        // A skip returns from here with mapped_ still null, and TearDown runs all the same.
        if (!SelfMemoryReadable()) GTEST_SKIP() << "/proc/self/mem cannot be read here";
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const std::filesystem::path backing = folder_.path() / "one_page";
        folder_.Write("one_page", std::vector<uint8_t>(page_));
        const int fd = open(backing.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        // A mapping may be longer than its file. The second page then has no file data behind it,
        // which is what makes reads of it fail.
        void* pages = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        // The mapping stays valid after its descriptor is closed.
        close(fd);
        ASSERT_NE(pages, MAP_FAILED);
        mapped_ = static_cast<uint8_t*>(pages);
        // Only the first page may be written: touching the second directly would raise SIGBUS.
        for (size_t i = 0; i < page_; ++i) mapped_[i] = static_cast<uint8_t>(i * 7 + 3);
        // The source opens this as an ordinary game file, and file offsets in it are addresses in
        // this process.
        std::filesystem::create_symlink("/proc/self/mem", folder_.path() / "m.wmv");
    }
    void TearDown() override {
        // Null when the set-up skipped or failed before the mapping was made.
        if (mapped_) munmap(mapped_, 2 * page_);
        MovieSourceTest::TearDown();
    }
    // The file offset where the reads start failing.
    uint64_t Hole() const { return reinterpret_cast<uintptr_t>(mapped_) + page_; }

    size_t page_ = 0;
    uint8_t* mapped_ = nullptr;
};

TEST_F(FailingFileTest, AFailedUpperPieceStillCountsTheLowerOne) {
    ASSERT_EQ(Open("game:\\m.wmv"), 0u);
    // With a file size of 0, the base alone sets the end. Placing it 0x1000 past the failing
    // offset keeps the source from cutting the read short before the host sees it.
    image_.Write<uint64_t>(kSource + 56, Hole() + 0x1000);  // the file reports no size of its own
    // Position and destination both lie 0x30 below their limits, so the host starts to fail
    // exactly where the guest read is split: the lower piece succeeds and the upper 0x50 bytes
    // fail.
    image_.Write<uint64_t>(kSource + 88, Hole() - 0x30);
    constexpr uint32_t kAcross = 0xE0000000u - 0x30;
    EXPECT_EQ(Read(&sub_82488598, kAcross, 0x80), 0x8007001Eu);
    // The 0x30 bytes below the boundary were read: the word and the position say so.
    EXPECT_EQ(image_.Read<uint32_t>(kReadWord), 0x30u);
    EXPECT_EQ(Wide(88), Hole());
    EXPECT_EQ(Word(48), 1u);
    for (uint32_t i = 0; i < 0x30; ++i)
        ASSERT_EQ(image_.Read<uint8_t>(kAcross + i), mapped_[page_ - 0x30 + i]) << i;
}

TEST_F(FailingFileTest, AFailedReadLogsWhatWasAsked) {
    ASSERT_EQ(Open("game:\\m.wmv"), 0u);
    image_.Write<uint64_t>(kSource + 56, Hole() + 0x1000);
    // Starts right at the failing offset, so no byte can be read, and the log must name the whole
    // request of 0x40, which is 64 bytes.
    image_.Write<uint64_t>(kSource + 88, Hole());
    const std::string log = test_support::LinesLoggedBy([&] { Read(&sub_82488A10, kBuffer, 0x40); }, "warning");
    EXPECT_NE(log.find(fmt::format("movie source {:08X}: read of 64 bytes at {} failed", kSource, Hole())),
              std::string::npos)
        << log;
}

TEST_F(MovieSourceTest, CloseClearsTheRecordAndKeepsHandlesItDoesNotOwn) {
    folder_.Write("m.wmv", Pattern(0x10));
    ASSERT_EQ(Open("game:\\m.wmv"), 0u);
    const uint32_t handle = Word(44);
    // With this bit set, the close forgets the handle without closing it.
    image_.Write<uint32_t>(kSource + 120, 0x4);
    EXPECT_EQ(CloseSource(), 0u);
    EXPECT_EQ(Word(44), 0xFFFFFFFFu);
    EXPECT_EQ(Word(48), 1u);
    // The close clears the words from 52 to 132. Word 136 is the first one past them and must keep
    // its fill.
    for (uint32_t at = 52; at < 136; at += 4) ASSERT_EQ(Word(at), 0u) << at;
    EXPECT_EQ(Word(136), 0xA5A5A5A5u);
    EXPECT_EQ(game_data::Size(handle), std::optional<uint64_t>(0x10));  // still open
    // Word 44 no longer holds the handle, so TearDown would not find it and the slot would stay
    // taken.
    game_data::Close(handle);
}

TEST_F(MovieSourceTest, CloseOfAnOwnedHandleClosesIt) {
    folder_.Write("m.wmv", Pattern(0x10));
    ASSERT_EQ(Open("game:\\m.wmv"), 0u);
    const uint32_t handle = Word(44);
    // Word 120 is 0 from the set-up, so here the source owns the handle and the close frees its
    // slot.
    EXPECT_EQ(CloseSource(), 0u);
    EXPECT_EQ(game_data::Size(handle), std::nullopt);
}

// One reason in each case why the close is handed over: a handle that is not game data, or a
// nonzero word at 124 or at 132.
struct TranslatedCloseCase {
    const char* name;
    uint32_t handle;
    uint32_t busy_a;
    uint32_t busy_b;
};

class TranslatedCloseTest : public MovieSourceTest, public testing::WithParamInterface<TranslatedCloseCase> {};

TEST_P(TranslatedCloseTest, IsLeftToTheTranslatedClose) {
    image_.Write<uint32_t>(kSource + 44, GetParam().handle);
    image_.Write<uint32_t>(kSource + 124, GetParam().busy_a);
    image_.Write<uint32_t>(kSource + 132, GetParam().busy_b);
    EXPECT_EQ(CloseSource(), kTranslatedAnswer);
    EXPECT_EQ(fakes_.CallsTo(kClose).size(), 1u);
    // The entry must hand the record over as it found it, since the translated close still needs
    // the handle.
    EXPECT_EQ(Word(44), GetParam().handle);
}

// The busy words count even with no handle in the record or with a game data value there. No file
// is opened for 0x47440000; closing it in TearDown finds an empty slot and just fails.
INSTANTIATE_TEST_SUITE_P(Closes, TranslatedCloseTest,
                         testing::Values(TranslatedCloseCase{"ForeignHandle", 0x1234, 0, 0},
                                         TranslatedCloseCase{"BusyFirstWord", 0xFFFFFFFF, 1, 0},
                                         TranslatedCloseCase{"BusySecondWord", 0x47440000, 0, 1}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MovieSourceTest, SetUpAndReadsOfForeignHandlesAreTranslated) {
    // One foreign handle is enough for all three calls, because the faked bodies leave the record
    // alone.
    image_.Write<uint32_t>(kSource + 44, 0x1234);
    ctx_.r3 = kSource;
    sub_82487F68(ctx_, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), kTranslatedAnswer);
    EXPECT_EQ(Read(&sub_82488598, kBuffer, 4), kTranslatedAnswer);
    EXPECT_EQ(Read(&sub_82488A10, kBuffer, 4), kTranslatedAnswer);
}

TEST_F(MovieSourceTest, SetUpOfAGameHandle) {
    folder_.Write("m.wmv", Pattern(0x10));
    ASSERT_EQ(Open("game:\\m.wmv"), 0u);
    // Set to 1 first, so that the set-up has an end-of-data mark to clear.
    image_.Write<uint32_t>(kSource + 48, 1);
    ctx_.r3 = kSource;
    // The set-up takes words 104 and 116 from r5 and r7, while the open takes the same two from r7
    // and r9.
    ctx_.r5 = 0x55;
    ctx_.r7 = 0x99;
    sub_82487F68(ctx_, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), 0u);
    EXPECT_EQ(Word(48), 0u);
    EXPECT_EQ(Word(104), 0x55u);
    EXPECT_EQ(Word(116), 0x99u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_data_test
