// The streaming thread over a synthetic pair of archives: every request is
// delivered in order, with its bytes in place when its callback runs.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

#include <fmt/format.h>

#include "archive_fixture.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"

namespace archive_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace std::chrono_literals;

constexpr uint32_t kLooseName = kScratch + 0x3000000;

class StreamingTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        SetCounts(10, 10);
        // BUILD.DAT: ids 0..3; BUILD_CRS.DAT: ids 23011..23013.
        first_ = {Resource{Pattern(5000, 1)}, Resource{Pattern(200000, 2), true, 0x8000},
                  Resource{Pattern(70000, 3), true, 0x10000}, Resource{Pattern(2048, 4)}};
        second_ = {Resource{Pattern(300000, 5), true, 0x20000}, Resource{Pattern(10, 6)},
                   Resource{Pattern(4096, 7), true, 1000}};
        WriteArchive("BUILD.DAT", 0, first_);
        WriteArchive("BUILD_CRS.DAT", ar::kSplitId, second_);
        loose_ = Pattern(9000, 8);
        WriteFile("loose.bin", loose_);
        // The loose file's name goes through the image's replacement first.
        image_.WriteText(ar::kLoosePattern, "@");
        image_.WriteText(ar::kLooseReplacement, "loose");
        image_.WriteText(kLooseName, "game:\\@.bin");
        Put(ar::kLooseTable, 5);
        Put(ar::kLooseTable + 4, kLooseName);
        Put(ar::kLooseTable + 8, 0);
        Put(ar::kLooseTable + 12, 0);
        SetEntry(5, 0, 9000, 0);
        OpenArchives();
    }

    const std::vector<uint8_t>& Expected(uint32_t id) const {
        if (id == 5) return loose_;
        return id < ar::kSplitId ? first_[id].data : second_[id - ar::kSplitId].data;
    }

    std::vector<Resource> first_, second_;
    std::vector<uint8_t> loose_;
};

TEST_F(StreamingTest, DeliversEveryRequestInOrderWithItsBytes) {
    const std::vector<uint32_t> ids = {1, 0, ar::kSplitId, 5, 2, ar::kSplitId + 1, 3, ar::kSplitId + 2, 1};
    StartThread();
    std::vector<uint32_t> tickets, destinations;
    for (size_t i = 0; i < ids.size(); ++i) {
        destinations.push_back(kDestinations + static_cast<uint32_t>(i) * 0x80000);
        tickets.push_back(Request(ids[i], destinations.back(), kCallback, 0x100 + static_cast<uint32_t>(i)));
    }
    Hold();
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i) + " id " + std::to_string(ids[i]));
        EXPECT_EQ(calls[i].ticket, tickets[i]);
        EXPECT_EQ(calls[i].destination, destinations[i]);
        EXPECT_EQ(calls[i].user, 0x100u + i);
        EXPECT_EQ(calls[i].size, Expected(ids[i]).size());
        EXPECT_TRUE(calls[i].bytes == Expected(ids[i]));
    }
    EXPECT_EQ(Get(ar::kCurrentTicket), tickets.back());
    EXPECT_EQ(Get(ar::kHoldFlag), 0u);
}

TEST_F(StreamingTest, UncompressedReadStopsAtTheResourceSize) {
    // The sector padding would run into the next record of a packed block.
    constexpr uint32_t kAt = kDestinations + 0x100;
    for (uint32_t i = 0; i < 2048; ++i) image_.Write<uint8_t>(kAt + 5000 + i, 0xC3);
    StartThread();
    Request(0, kAt);
    Hold();
    EXPECT_EQ(image_.Read<uint8_t>(kAt + 4999), first_[0].data[4999]);
    for (uint32_t i = 0; i < 2048; ++i) ASSERT_EQ(image_.Read<uint8_t>(kAt + 5000 + i), 0xC3) << i;
}

TEST_F(StreamingTest, ReadAcrossTheViewBoundaryLandsInBothPieces) {
    constexpr uint32_t kAt = 0xDFFFF800;
    StartThread();
    Request(0, kAt, kCallback, 0, 0, 4096);  // 2048 bytes on each side
    Hold();
    for (uint32_t i = 0; i < 4096; ++i) ASSERT_EQ(image_.Read<uint8_t>(kAt + i), first_[0].data[i]) << i;
}

struct TopCase {
    const char* name;
    uint32_t id, destination;
    bool refused;
};

void PrintTo(const TopCase& c, std::ostream* os) { *os << c.name; }

class ReadAtTheTop : public StreamingTest, public testing::WithParamInterface<TopCase> {};

// A read that would pass the top of guest memory is refused whole: its
// request still completes, with nothing written and the reason on the log.
TEST_P(ReadAtTheTop, IsRefusedWholeOrReadWhole) {
    const TopCase& c = GetParam();
    const uint32_t size = static_cast<uint32_t>(Expected(c.id).size());
    const uint32_t below = 0x100000000ull - c.destination;
    for (uint32_t i = 0; i < below; ++i) image_.Write<uint8_t>(c.destination + i, 0x6B);
    Put(ar::kOverlapped, 0xDEAD0001);
    Put(ar::kOverlapped + 4, 0xDEAD0002);
    test_support::LogFileCapture log;
    StartThread();
    const uint32_t ticket = Request(c.id, c.destination, kCallback, 0x55);
    Hold();
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ticket, ticket);
    EXPECT_EQ(calls[0].destination, c.destination);
    EXPECT_EQ(calls[0].size, size);
    EXPECT_EQ(calls[0].user, 0x55u);
    const std::string line = fmt::format("archive streaming: refused id {}: {} bytes at {:08X} pass the top of guest memory",
                                         c.id, size, c.destination);
    const bool archived = c.id != 5;
    if (c.refused) {
        for (uint32_t i = 0; i < below; ++i) ASSERT_EQ(image_.Read<uint8_t>(c.destination + i), 0x6B) << i;
        EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
        if (archived) {
            EXPECT_EQ(Get(ar::kOverlapped), 0u);
            EXPECT_EQ(Get(ar::kOverlapped + 4), 0u);
        }
    } else {
        for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(image_.Read<uint8_t>(c.destination + i), Expected(c.id)[i]) << i;
        EXPECT_EQ(log.Text().find("refused"), std::string::npos) << log.Text();
        if (archived) {
            EXPECT_EQ(Get(ar::kOverlapped), 0u);
            EXPECT_EQ(Get(ar::kOverlapped + 4), size);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streaming, ReadAtTheTop,
    testing::Values(TopCase{"ArchivedPastTheTopIsRefused", 0, 0xFFFFF000, true},  // 5000 bytes, 4096 inside
                    TopCase{"ArchivedOneBytePastTheTopIsRefused", 3, 0xFFFFF801, true},
                    TopCase{"ArchivedEndingAtTheTopIsRead", 3, 0xFFFFF800, false},
                    TopCase{"LooseFilePastTheTopIsRefused", 5, 0xFFFFE000, true}),
    [](const testing::TestParamInfo<TopCase>& info) { return info.param.name; });

// An archive that ends inside a resource: the read brings in what is there,
// the shortfall is on the log, and the request completes as ever. An archive
// that ends with a compressed resource's last stored byte, inside its last
// sector, is no shortfall.
TEST_F(StreamingTest, AReadTheArchiveCutsShortIsReportedAndStillCompletes) {
    // BUILD_CRS.DAT again, its compressed 23013 last and the file ending at
    // the run's last byte; 23012 cut after 4 of its 10 bytes.
    game_data::Close(Get(ar::kHandle2));
    const std::vector<std::vector<uint8_t>> stored = WriteArchive("BUILD_CRS.DAT", ar::kSplitId, second_);
    const std::string text = test_support::ReadAll(folder_.path() / "BUILD_CRS.DAT");
    std::vector<uint8_t> file(text.begin(), text.end());
    const uint32_t last_sector = Get(kTableArea2 + 3 * 16);
    file.resize(last_sector * ar::kSector + stored[2].size());
    WriteFile("BUILD_CRS.DAT", file);
    std::vector<uint8_t> cut(file.begin(), file.begin() + Get(kTableArea2 + 2 * 16) * ar::kSector + 4);
    WriteFile("cut.dat", cut);
    Put(ar::kHandle2, game_data::Open("BUILD_CRS.DAT").value_or(0xFFFFFFFFu));
    test_support::LogFileCapture log;
    StartThread();
    Request(ar::kSplitId + 2, kDestinations, kCallback, 1);
    Hold();
    EXPECT_EQ(log.Text().find("ends inside"), std::string::npos) << log.Text();

    StopThread();
    game_data::Close(Get(ar::kHandle2));
    Put(ar::kHandle2, game_data::Open("cut.dat").value_or(0xFFFFFFFFu));
    for (uint32_t i = 0; i < 10; ++i) image_.Write<uint8_t>(kDestinations + 0x10000 + i, 0x5C);
    StartThread();
    Request(ar::kSplitId + 1, kDestinations + 0x10000, kCallback, 2);
    Hold();
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].bytes == second_[2].data);
    EXPECT_EQ(calls[1].user, 2u);
    EXPECT_EQ(calls[1].size, 10u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(image_.Read<uint8_t>(kDestinations + 0x10000 + i), i < 4 ? second_[1].data[i] : 0x5C) << i;
    EXPECT_EQ(Get(ar::kOverlapped + 4), 4u);
    const std::string line = fmt::format("archive streaming: BUILD_CRS.DAT ends inside id {}: 4 of its 10 bytes read at {:08X}",
                                         ar::kSplitId + 1, Get(kTableArea2 + 2 * 16) * ar::kSector);
    EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
}

TEST_F(StreamingTest, CompressedResourceLargerThanItsStagingBufferIsRefused) {
    SetEntry(7, 1, ar::kStagingBytes + 1, 100);
    for (uint32_t i = 0; i < 100; ++i) image_.Write<uint8_t>(kDestinations + i, 0x77);
    StartThread();
    Request(7, kDestinations);
    Request(0, kDestinations + 0x10000);
    Hold();
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), 2u);  // the refused request still completes
    for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(image_.Read<uint8_t>(kDestinations + i), 0x77) << i;
    EXPECT_TRUE(calls[1].bytes == first_[0].data);
}

TEST_F(StreamingTest, HoldReturnsOnlyAfterRequestsQueuedWhileWaiting) {
    std::atomic<int> seen{0};
    on_callback_ = [&](const CallbackCall&) {
        // The first callback queues one more request from the streaming thread.
        if (seen.fetch_add(1) == 0) {
            PPCContext ctx = test_support::MakeContext(kStreamStack - 0x2000);
            ctx.r3 = 2;
            ctx.r4 = kDestinations + 0x100000;
            ctx.r5 = kCallback;
            ctx.r6 = 0xAA;
            sub_8209DE48(ctx, image_.base());
        }
    };
    StartThread();
    Request(0, kDestinations);
    Hold();
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].user, 0xAAu);
    EXPECT_TRUE(calls[1].bytes == first_[2].data);
}

// Holds the thread that calls Hold there, once it is armed and once only,
// until let go.
class Gate {
public:
    void Arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
    }
    void Hold() {
        std::unique_lock lock(mutex_);
        if (!armed_) return;
        armed_ = false;
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    void WaitReached() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return reached_; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        armed_ = false;
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false, reached_ = false, open_ = false;
};

TEST_F(StreamingTest, CancelAllWithWaitReturnsAfterTheRequestInProgress) {
    Gate first_callback;
    first_callback.Arm();
    on_callback_ = [&](const CallbackCall& call) {
        if (call.user == 1) first_callback.Hold();
    };
    StartThread();
    Request(0, kDestinations, kCallback, 1);
    first_callback.WaitReached();
    Request(1, kDestinations + 0x100000, kCallback, 2);
    Request(3, kDestinations + 0x200000, kCallback, 3);
    std::atomic<bool> returned{false};
    std::thread canceller([&] {
        PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x4000);
        ctx.r3 = 1;
        sub_8209DB90(ctx, image_.base());
        returned = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(returned.load());
    first_callback.Open();
    canceller.join();
    EXPECT_TRUE(returned.load());
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].user, 1u);
}

TEST_F(StreamingTest, IdleThreadStaysBlockedUntilARequestArrives) {
    StartThread();
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(Callbacks().empty());
    Request(ar::kSplitId + 1, kDestinations);
    Hold();
    EXPECT_EQ(Callbacks().size(), 1u);
}

// The thread may have run out of requests just before a burst of new ones and
// a hold arrive: the hold still waits for the burst.
TEST_F(StreamingTest, HoldWaitsForRequestsQueuedAsTheThreadRunsOut) {
    std::atomic<int> seen{0};
    on_callback_ = [&](const CallbackCall&) { seen.fetch_add(1); };
    StartThread();
    int expected = 0;
    for (uint32_t round = 0; round < 200; ++round) {
        Request(ar::kSplitId + 1, kDestinations, kCallback, round);
        ++expected;
        while (seen.load() < expected) std::this_thread::yield();
        for (uint32_t i = 0; i < 3; ++i) Request(ar::kSplitId + 1, kDestinations + (i + 1) * 0x1000, kCallback, round);
        expected += 3;
        Hold();
        ASSERT_EQ(seen.load(), expected) << "round " << round;
    }
}

// Holds the streaming thread at one of its points, once, until let go.
class PointGate : public Gate {
public:
    explicit PointGate(ar::StreamingPoint point) : point_(point) {}
    // On the streaming thread.
    void Pass(ar::StreamingPoint point) {
        if (point == point_) Hold();
    }

private:
    const ar::StreamingPoint point_;
};

// The hand-offs between the streaming thread and the threads that queue,
// hold and stop, each brought about by holding the thread at a point.
class HandOffTest : public StreamingTest {
protected:
    void TearDown() override {
        found_none_.Open();
        before_wait_.Open();
        StreamingTest::TearDown();
    }
    void StartGatedThread() {
        on_point_ = [this](ar::StreamingPoint point) {
            found_none_.Pass(point);
            before_wait_.Pass(point);
        };
        StartThread();
    }
    uint32_t HoldFlag() {
        engine_sync::SemaphoreAcquire(image_.base(), ar::kLock);
        const uint32_t flag = Get(ar::kHoldFlag);
        engine_sync::SemaphoreRelease(image_.base(), ar::kLock);
        return flag;
    }

    PointGate found_none_{ar::StreamingPoint::kFoundNone};
    PointGate before_wait_{ar::StreamingPoint::kBeforeWait};
};

// Requests and a hold that arrive after the thread found its queue empty but
// before it tested the hold flag: the hold waits for those requests.
TEST_F(HandOffTest, HoldAskedBetweenTheEmptySearchAndTheHoldTestWaitsForTheNewRequests) {
    found_none_.Arm();
    StartGatedThread();
    Request(ar::kSplitId + 1, kDestinations, kCallback, 0);
    found_none_.WaitReached();
    ASSERT_EQ(Callbacks().size(), 1u);
    for (uint32_t i = 1; i <= 3; ++i) Request(ar::kSplitId + 1, kDestinations + i * 0x1000, kCallback, i);
    std::atomic<size_t> seen_at_return{0};
    std::thread holder([&] {
        PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x4000);
        sub_8209D730(ctx, image_.base());
        seen_at_return = Callbacks().size();
    });
    while (HoldFlag() == 0) std::this_thread::yield();
    found_none_.Open();
    holder.join();
    EXPECT_EQ(seen_at_return.load(), 4u);
    EXPECT_EQ(HoldFlag(), 0u);
}

// A stop given while the thread works through requests: the wake-up it gives
// is taken as the unit of work a request left, and the thread must still see
// the stop before it waits again.
TEST_F(HandOffTest, StopGivenDuringACallbackIsSeenAfterTheLastRequest) {
    Gate first_callback;
    first_callback.Arm();
    on_callback_ = [&](const CallbackCall& call) {
        if (call.user == 1) first_callback.Hold();
    };
    StartGatedThread();
    Request(0, kDestinations, kCallback, 1);
    first_callback.WaitReached();
    Request(3, kDestinations + 0x100000, kCallback, 2);
    ar::StopStreaming(ctx_, image_.base(), control_);
    first_callback.Open();
    EXPECT_TRUE(WaitStopped(5s)) << "the thread waits for work with the stop set";
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), 2u);  // the request queued before the stop is done
    EXPECT_EQ(calls[1].user, 2u);
}

// A stop that comes after the thread tested it, as it goes to wait for work,
// or while it waits: the wake-up it gives ends the wait.
TEST_F(HandOffTest, StopWakesAThreadAboutToWaitOrWaiting) {
    before_wait_.Arm();
    StartGatedThread();
    before_wait_.WaitReached();
    ar::StopStreaming(ctx_, image_.base(), control_);
    before_wait_.Open();
    EXPECT_TRUE(WaitStopped(5s));
    thread_.join();

    StartThread();  // no gate: the thread is most likely blocked when the stop comes
    Request(ar::kSplitId + 1, kDestinations);
    Hold();
    std::this_thread::sleep_for(10ms);
    ar::StopStreaming(ctx_, image_.base(), control_);
    EXPECT_TRUE(WaitStopped(5s));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace archive_test
