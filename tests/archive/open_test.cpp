// The archive's start-up, its shutdown and the disc error.
#include "archive_fixture.h"
#include "memory/flags.h"

namespace archive_test {
namespace {
namespace QEL_TEST_UNIT {

// The owner's first word points at a table and the table's second word holds the thread start, so
// the archive reaches kStartThread through two loads from the owner. SetUp has to fill both words
// before Open is called.
constexpr uint32_t kOwner = kScratch + 0x3800000;
constexpr uint32_t kOwnerTable = kOwner + 0x40;
constexpr uint32_t kStartThread = 0x82F00100;
constexpr uint32_t kPages = kScratch + 0x4000000;

class OpenTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        FLAGS_native_heap_storage_().set(false);  // the page calls reach the fakes below
        // Hands out pages by counting upwards: the next address is rounded up to 4 KB, returned,
        // then advanced by the size in r4. Blocks therefore never overlap; after a 64-byte table
        // at a page P the next block starts at P + 0x1000.
        fakes_.BindBody(ar::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            next_page_ = (next_page_ + 0xFFF) & ~0xFFFu;
            ctx.r3 = next_page_;
            next_page_ += static_cast<uint32_t>(ctx.r4);
        });
        // Gives nothing back and only reports success. The shutdown test reads the recorded calls,
        // not any change in memory.
        fakes_.BindBody(ar::kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        Put(kOwner, kOwnerTable);
        Put(kOwnerTable + 4, kStartThread);
        // The owner's thread start: runs the thread record's entry on a thread.
        fakes_.Bind(kStartThread, [this](PPCContext& ctx, uint8_t* base) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), ar::kThreadRecord);
            EXPECT_EQ(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4) + 28), ar::kThreadEntry);
            StartThread();
        });
        // The names mix slashes, prefix case and file name case on purpose: "build.dat" has to
        // find the file written below as BUILD.DAT.
        image_.WriteText(ar::kIndexName1, "game:\\Index1.bin");
        image_.WriteText(ar::kIndexName2, "game:/index2.BIN");
        image_.WriteText(ar::kArchiveName1, "game:\\build.dat");
        image_.WriteText(ar::kArchiveName2, "GAME:\\BUILD_CRS.DAT");
        // A table has one 16-byte entry more than its count, because entry 0 belongs to no id: (3
        // + 1) * 16 = 64 bytes and (2 + 1) * 16 = 48, the sizes of the two index files below.
        Put(ar::kCount1, 3);
        Put(ar::kCount2, 2);
        // Index 1: entry 0, then id 0..2; index 2: entry 0, then 23011..23012.
        std::vector<uint8_t> index1(64, 0), index2(48, 0);
        // Stores a word with its high byte first, as the guest reads it: 3000 (0x0BB8) becomes 00
        // 00 0B B8.
        const auto put = [](std::vector<uint8_t>& out, size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
        };
        // Id 0 uses entry 1, at byte 16: sector 1, then 3000 bytes. The words left at zero make
        // the resource uncompressed. In the second index byte 32 is entry 2, the second id of that
        // table.
        put(index1, 16 + 0, 1), put(index1, 16 + 4, 3000);
        put(index2, 32 + 0, 2), put(index2, 32 + 4, 100);
        WriteFile("Index1.bin", index1);
        WriteFile("index2.BIN", index2);
        auto archive1 = std::vector<uint8_t>(4 * ar::kSector, 0);
        for (size_t i = 0; i < 3000; ++i) archive1[ar::kSector + i] = static_cast<uint8_t>(i * 13);
        WriteFile("BUILD.DAT", archive1);
        auto archive2 = std::vector<uint8_t>(3 * ar::kSector, 0);
        for (size_t i = 0; i < 100; ++i) archive2[2 * ar::kSector + i] = static_cast<uint8_t>(i + 1);
        WriteFile("BUILD_CRS.DAT", archive2);
    }
    void TearDown() override {
        ArchiveTest::TearDown();
        // The switch outlives the fixture, so it goes back on for the tests that run later in the
        // same process.
        FLAGS_native_heap_storage_().set(true);
    }
    bool TakeSemaphores() const override { return false; }
    void Open(uint32_t extra) {
        ctx_.r3 = kOwner;
        ctx_.r4 = extra;
        sub_8209E210(ctx_, image_.base());
    }

    uint32_t next_page_ = kPages;
};

TEST_F(OpenTest, SetsUpTheTablesAndStartsTheThread) {
    Open(0x3000);
    EXPECT_EQ(Get(ar::kTable1Size), 64u);
    EXPECT_EQ(Get(ar::kTable2Size), 48u);
    EXPECT_EQ(Get(ar::kOwner), kOwner);
    EXPECT_EQ(Get(ar::kExtraSize), 0x3000u);
    EXPECT_NE(Get(ar::kExtraBuffer), 0u);
    // Both staging buffers lie in one block, which is why shutdown frees them with a single call.
    EXPECT_EQ(Get(ar::kStaging1), Get(ar::kStaging0) + ar::kStagingBytes);
    EXPECT_EQ(Get(ar::kCurrentTicket), 0xFFFFFFFFu);
    EXPECT_EQ(Get(ar::kStagingFreeWord), 0x5000u);
    EXPECT_EQ(Get(ar::kThreadRecord + 20), 0u);
    EXPECT_EQ(image_.Read<uint8_t>(ar::kThreadRecord + 17), 1u);
    // Offset 20 is the size word of entry 1 and offset 32 below is the sector word of entry 2, so
    // both checks read what came from the index files.
    EXPECT_EQ(Get(Get(ar::kTable1) + 20), 3000u);
    EXPECT_EQ(Get(Get(ar::kTable2) + 32), 2u);
    EXPECT_TRUE(game_data::IsGameDataHandle(Get(ar::kHandle1)));
    EXPECT_TRUE(game_data::IsGameDataHandle(Get(ar::kHandle2)));
    // Samples the first, a middle and the last of the 960 slots.
    for (uint32_t n : {0u, 500u, 959u}) EXPECT_EQ(Get(ar::SlotAddress(n) + ar::kTicket), ar::kFreeTicket);

    // The thread it started serves requests.
    Request(0, kDestinations);
    Request(ar::kSplitId + 1, kDestinations + 0x10000);
    Hold();
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(calls[0].bytes.size(), 3000u);
    ASSERT_EQ(calls[1].bytes.size(), 100u);
    // The pattern wraps at a byte: 2999 * 13 = 38987, which leaves 75.
    EXPECT_EQ(calls[0].bytes[2999], static_cast<uint8_t>(2999 * 13));
    EXPECT_EQ(calls[1].bytes[99], 100);
}

TEST_F(OpenTest, ShutdownClosesTheArchivesInTheGameDataLayer) {
    Open(0);
    const uint32_t handle1 = Get(ar::kHandle1), handle2 = Get(ar::kHandle2);
    sub_8209D3B0(ctx_, image_.base());
    EXPECT_FALSE(game_data::Size(handle1).has_value());
    EXPECT_FALSE(game_data::Size(handle2).has_value());
    EXPECT_EQ(Get(ar::kStaging0), 0u);
    const auto frees = fakes_.CallsTo(ar::kVirtualFree);
    // Open(0) asks for no extra buffer, so no fourth release is expected.
    ASSERT_EQ(frees.size(), 3u);  // staging, then the two tables
    EXPECT_EQ(static_cast<uint32_t>(frees[1].at_entry.r4), 64u);
    EXPECT_EQ(static_cast<uint32_t>(frees[2].at_entry.r5), 0x4000u);
}

using OpenDeathTest = OpenTest;

TEST_F(OpenDeathTest, MissingArchiveEndsTheProgramWithExitCode1) {
    // The threadsafe style starts the test program again for the child, which repeats SetUp and
    // the removal below before it reaches Open.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::remove(folder_.path() / "BUILD_CRS.DAT");
    EXPECT_EXIT(Open(0), testing::ExitedWithCode(1), "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace archive_test
