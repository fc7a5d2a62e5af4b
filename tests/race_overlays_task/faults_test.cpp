// The texture package the task starts loading into slot 0's object: a
// set-up before the completion waits for it and ends as a set-up after it
// does; a release before the completion orphans the read, so the late
// completion frees only its buffer; a read that never lands is waited for a
// bounded time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "game_data/archive_layout.h"
#include "game_data/orphan_reads.h"
#include "guest_publish.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "task_fixture.h"

namespace race_overlays_task_test {
namespace {

namespace ar = game_data::archive;
namespace orphans = game_data::orphan_reads;

constexpr uint32_t kTicket = 0x41;
constexpr uint32_t kBuffer = 0x48F00000u;
constexpr uint32_t kTable = 0x4D000000u;
constexpr uint32_t kSlot = 5;  // the archive request slot the read sits in

class FaultsTest : public TaskTest {
protected:
    FaultsTest() {
        orphans::Clear();
        for (uint32_t n = 0; n < ar::kSlotCount; ++n)
            image_.Write<uint32_t>(ar::SlotAddress(n) + ar::kTicket, ar::kFreeTicket);
    }
    ~FaultsTest() override { orphans::Clear(); }

    // Three cars created; the package's read outstanding in the archive.
    void CreateWithReadOutstanding() {
        SetCars(3);
        Run(&__imp__sub_8215E208, kRecord);
        const uint32_t slot = ar::SlotAddress(kSlot);
        image_.Write<uint32_t>(slot + ar::kTicket, kTicket);
        image_.Write<uint32_t>(slot + ar::kFlags, ar::kBaseFlags | ar::kHasCallback);
        image_.Write<uint32_t>(slot + ar::kUser, SlotWord(0));
        image_.Write<uint32_t>(slot + ar::kDestination, kBuffer);
    }
    // What the completion leaves: the table, the loaded word last, and the
    // request slot given back.
    void Complete() {
        image_.Write<uint32_t>(SlotWord(0) + co::kTextureTable, kTable);
        guest_publish::PublishWord(image_.base(), SlotWord(0) + co::kTexturesLoaded, 1);
        std::lock_guard lock(archive_lock_);
        image_.Write<uint32_t>(ar::SlotAddress(kSlot) + ar::kTicket, ar::kFreeTicket);
    }
    std::vector<uint32_t> SharedWords() const {
        return {Word(SlotWord(1) + co::kTextureTable), Word(SlotWord(2) + co::kTextureTable)};
    }
};

TEST_P(FaultsTest, ASetUpBeforeTheCompletionWaitsAndEndsAsASetUpAfterIt) {
    CreateWithReadOutstanding();
    std::thread streaming([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Complete();
    });
    test_support::LogFileCapture log;
    Run(&__imp__sub_8215E2E0, kRecord);
    streaming.join();
    const std::vector<uint32_t> before = SharedWords();
    EXPECT_EQ(before, (std::vector<uint32_t>{kTable, kTable}));
    Run(&__imp__sub_8215E2E0, kRecord);
    EXPECT_EQ(SharedWords(), before) << "a set-up after the completion";
    EXPECT_EQ(log.Text().find("have not loaded"), std::string::npos);
}

TEST_P(FaultsTest, AReadThatNeverLandsIsWaitedForABoundedTimeWithOneLine) {
    CreateWithReadOutstanding();
    test_support::LogFileCapture log;
    const auto start = std::chrono::steady_clock::now();
    Run(&__imp__sub_8215E2E0, kRecord);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(Occurrences(log.Text(), "have not loaded after"), 1u);
    EXPECT_EQ(SlotCalls(co::kSlotInit).size(), 3u) << "the set-up goes on";
}

TEST_P(FaultsTest, FreeingTheObjectsBeforeTheCompletionOrphansTheReadWithItsBuffer) {
    CreateWithReadOutstanding();
    events_.clear();
    Run(&__imp__sub_8215E688, kModule);  // the end handler
    EXPECT_TRUE(orphans::IsOrphaned(kTicket));
    for (const Event& e : EventsOf(Kind::kFree)) EXPECT_NE(e.object, kBuffer) << "the completion frees the buffer";
    // The completion's side: no callback, the buffer handed back to free.
    const orphans::Claim claim = orphans::BeginCompletion(kTicket);
    EXPECT_TRUE(claim.orphaned);
    EXPECT_EQ(claim.buffer, kBuffer);
}

TEST_P(FaultsTest, AnObjectWhoseTexturesHaveLoadedOrphansNothing) {
    CreateWithReadOutstanding();
    Complete();
    image_.Write<uint32_t>(ar::SlotAddress(kSlot) + ar::kTicket, kTicket);  // a slot not yet given back
    Run(&__imp__sub_8215DF80, kRecord);
    EXPECT_FALSE(orphans::IsOrphaned(kTicket));
}

INSTANTIATE_TEST_SUITE_P(BothSets, FaultsTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace race_overlays_task_test
