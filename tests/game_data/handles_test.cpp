// Open game data files: handles, sizes, reads, seeks and closes.
#include <atomic>
#include <thread>
#include <vector>

#include "folder_fixture.h"
#include "game_data/handles.h"

namespace game_data_test {
namespace {
namespace QEL_TEST_UNIT {

// Exercises the game data handle functions directly, without guest memory. Tests that open through
// the helper have their handles closed at the end, which matters because the table of slots
// outlives a test and one test expects exact handle values. Seeks are checked by the byte that the
// next read returns, and the last test closes a handle while another thread reads from it.
class HandlesTest : public FolderTest {
protected:
    void TearDown() override {
        for (uint32_t handle : opened_) game_data::Close(handle);
        FolderTest::TearDown();
    }
    // Returns 0 when the open fails, a value that no operation serves, so the test goes on to fail
    // in its own checks rather than touch another file.
    uint32_t OpenOrFail(const std::string& relative) {
        const auto handle = game_data::Open(relative);
        EXPECT_TRUE(handle) << relative;
        if (handle) opened_.push_back(*handle);
        return handle.value_or(0);
    }
    std::vector<uint32_t> opened_;
};

TEST_F(HandlesTest, FirstHandleIsSlotZeroAndIsReusedAfterClose) {
    folder_.Write("a.bin", Pattern(10));
    const auto first = game_data::Open("a.bin");
    // A handle is 0x47440000 plus its slot number. The exact values hold only while no other file
    // is open.
    ASSERT_EQ(first, std::optional<uint32_t>(0x47440000u));
    const auto second = game_data::Open("A.BIN");
    ASSERT_EQ(second, std::optional<uint32_t>(0x47440001u));
    EXPECT_TRUE(game_data::Close(*first));
    EXPECT_FALSE(game_data::Close(*first));  // the slot is empty now
    // Slot 1 is still in use, so getting the first value again shows that the freed slot 0 is
    // taken before a new one.
    EXPECT_EQ(game_data::Open("a.bin"), first);
    EXPECT_TRUE(game_data::Close(*first));
    EXPECT_TRUE(game_data::Close(*second));
}

TEST_F(HandlesTest, MissingFileHasNoHandle) { EXPECT_EQ(game_data::Open("none.bin"), std::nullopt); }

TEST_F(HandlesTest, ForeignHandlesAreNotServed) {
    folder_.Write("a.bin", Pattern(4));
    // Keeps slot 0 in use. Otherwise the calls below could fail merely because no file is open.
    OpenOrFail("a.bin");
    uint8_t buffer[4];
    // 0x47450000 and 0x47430000 differ from the live handle only in the upper half, by one each
    // way. A check of the slot number alone would serve them.
    for (uint32_t foreign : {0x00000000u, 0x47450000u, 0x47430000u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(game_data::Close(foreign));
        EXPECT_EQ(game_data::Size(foreign), std::nullopt);
        EXPECT_EQ(game_data::Read(foreign, buffer, 4), std::nullopt);
        EXPECT_EQ(game_data::ReadAt(foreign, 0, buffer, 4), std::nullopt);
        EXPECT_EQ(game_data::Seek(foreign, 0, 0), std::nullopt);
    }
    EXPECT_EQ(game_data::Size(0x4744FFFFu), std::nullopt);  // a game data handle with an empty slot
}

TEST_F(HandlesTest, ReadsMoveThePositionAndEndWithZero) {
    const auto bytes = Pattern(10);
    folder_.Write("a.bin", bytes);
    const uint32_t handle = OpenOrFail("a.bin");
    EXPECT_EQ(game_data::Size(handle), std::optional<uint64_t>(10));
    // The fill of 0xEE shows where writing stopped: the ten bytes of the file arrive in two reads,
    // and byte 10 must keep its fill.
    std::vector<uint8_t> buffer(16, 0xEE);
    EXPECT_EQ(game_data::Read(handle, buffer.data(), 4), std::optional<uint32_t>(4));
    EXPECT_EQ(game_data::Read(handle, buffer.data() + 4, 16), std::optional<uint32_t>(6));  // short at the end
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 10), bytes);
    EXPECT_EQ(buffer[10], 0xEE);
    EXPECT_EQ(game_data::Read(handle, buffer.data(), 4), std::optional<uint32_t>(0));
}

TEST_F(HandlesTest, ReadAtLeavesThePosition) {
    const auto bytes = Pattern(10);
    folder_.Write("a.bin", bytes);
    const uint32_t handle = OpenOrFail("a.bin");
    ASSERT_EQ(game_data::Seek(handle, 2, 0), std::optional<uint64_t>(2));
    uint8_t buffer[3] = {};
    EXPECT_EQ(game_data::ReadAt(handle, 7, buffer, 3), std::optional<uint32_t>(3));
    EXPECT_EQ(buffer[0], bytes[7]);
    // The position is still 2 after the read at 7, so this gets byte 2 and not byte 8 or 10.
    EXPECT_EQ(game_data::Read(handle, buffer, 1), std::optional<uint32_t>(1));
    EXPECT_EQ(buffer[0], bytes[2]);
}

// An empty result means that the seek is refused; position_after then stays at the 4 where each
// case starts.
struct SeekCase {
    const char* name;
    int64_t offset;
    uint32_t whence;
    std::optional<uint64_t> result;
    uint64_t position_after;
};

class SeekTest : public HandlesTest, public testing::WithParamInterface<SeekCase> {};

// From position 4 of a 10-byte file.
TEST_P(SeekTest, MovesOrFailsWithoutMoving) {
    const auto bytes = Pattern(10);
    folder_.Write("a.bin", bytes);
    const uint32_t handle = OpenOrFail("a.bin");
    ASSERT_TRUE(game_data::Seek(handle, 4, 0));
    EXPECT_EQ(game_data::Seek(handle, GetParam().offset, GetParam().whence), GetParam().result);
    uint8_t byte = 0;
    // The position cannot be asked for, so a one-byte read reveals it. At 10 or beyond there is no
    // byte, and the read must give 0 instead of failing.
    if (GetParam().position_after < 10) {
        ASSERT_EQ(game_data::Read(handle, &byte, 1), std::optional<uint32_t>(1));
        EXPECT_EQ(byte, bytes[GetParam().position_after]);
    } else {
        EXPECT_EQ(game_data::Read(handle, &byte, 1), std::optional<uint32_t>(0));
    }
}

// The target is the offset plus 0, the position 4 or the size 10, by whence. So -4 from the
// current position gives 0 and is allowed, -11 from the end gives -1 and is refused, and 5 past
// the end gives 15, which is allowed.
INSTANTIATE_TEST_SUITE_P(
    Seeks, SeekTest,
    testing::Values(SeekCase{"FromStart", 3, 0, 3, 3}, SeekCase{"FromCurrent", 2, 1, 6, 6},
                    SeekCase{"BackFromCurrent", -4, 1, 0, 0}, SeekCase{"LastByteFromEnd", -1, 2, 9, 9},
                    SeekCase{"PastTheEnd", 5, 2, 15, 15}, SeekCase{"NegativeFromStart", -1, 0, std::nullopt, 4},
                    SeekCase{"NegativeFromCurrent", -5, 1, std::nullopt, 4},
                    SeekCase{"NegativeFromEnd", -11, 2, std::nullopt, 4},
                    SeekCase{"WhenceAboveTwo", 1, 3, std::nullopt, 4}),
    [](const auto& info) { return info.param.name; });

TEST_F(HandlesTest, CloseDuringReadsOnAnotherThreadDoesNotCrash) {
    folder_.Write("big.bin", Pattern(1 << 16));
    // How the close falls between the reads differs from run to run, so the race is tried 20
    // times.
    for (int round = 0; round < 20; ++round) {
        const auto handle = game_data::Open("big.bin");
        ASSERT_TRUE(handle);
        std::atomic<bool> started{false};
        std::thread reader([&] {
            std::vector<uint8_t> buffer(4096);
            for (int i = 0; i < 200; ++i) {
                started = true;
                // The offsets step through the 16 whole blocks of the 65536-byte file and start
                // over, so a read that succeeds is never short.
                const auto got = game_data::ReadAt(*handle, (i * 4096) % (1 << 16), buffer.data(), 4096);
                if (!got) break;  // closed under it: a clean failure
                EXPECT_EQ(*got, 4096u);
            }
        });
        while (!started) std::this_thread::yield();
        EXPECT_TRUE(game_data::Close(*handle));
        // The reader uses the handle and the flag of this round by reference, so it must finish
        // before they go out of scope.
        reader.join();
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_data_test
