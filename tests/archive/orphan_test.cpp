// Reads whose owner has gone: the queue stepped as the streaming thread steps
// it, with one request orphaned while it is outstanding. Its completion runs
// no callback and releases the owner's buffer with the page release after the
// read; the other requests keep their callbacks; an owner whose read has
// already completed is told so and keeps its buffer. The list's hand-over
// with a callback that is running is checked from two host threads.
#include <atomic>
#include <thread>

#include "archive_fixture.h"
#include "game_data/orphan_reads.h"
#include "memory/flags.h"
#include "support/scoped_switch.h"

namespace archive_test {
namespace {
namespace QEL_TEST_UNIT {

namespace orphans = game_data::orphan_reads;

constexpr uint32_t kVirtualFree = 0x82295330u;
constexpr uint32_t kOwnedBuffer = 0x50000000u;

struct FreeCall {
    uint32_t address, size, type;
    bool operator==(const FreeCall&) const = default;
};

class OrphanTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        orphans::Clear();
        SetCounts(100, 100);
        SetEntry(1, 3, 5000, 0);
        SetEntry(2, 5, 700, 0);
        fakes_.BindBody(kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
            frees_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                              static_cast<uint32_t>(ctx.r5)});
            ctx.r3 = 1;
        });
    }
    void TearDown() override {
        orphans::Clear();
        ArchiveTest::TearDown();
    }
    // Steps the queue until it is empty.
    void Drain() {
        uint32_t prev = 0;
        for (int step = 0; step < 16; ++step) {
            ctx_.r3 = prev;
            sub_8209DD98(ctx_, image_.base());
            prev = static_cast<uint32_t>(ctx_.r3);
            if (prev == 0) return;
        }
        ADD_FAILURE() << "the queue did not empty";
    }
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    std::vector<FreeCall> frees_;
};

TEST_F(OrphanTest, AnOrphanedReadRunsNoCallbackAndReleasesItsBuffer) {
    const uint32_t kept = Request(1, kDestinations, kCallback, 0x11);
    const uint32_t orphaned = Request(2, kDestinations + 0x20000, kCallback, 0x22);
    EXPECT_EQ(orphans::Orphan(orphaned, kOwnedBuffer, [] { return true; }), orphans::Outcome::kOrphaned);
    EXPECT_TRUE(orphans::IsOrphaned(orphaned));
    Drain();
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ticket, kept);
    EXPECT_EQ(calls[0].user, 0x11u);
    EXPECT_EQ(frees_, (std::vector<FreeCall>{{kOwnedBuffer, 0, 0x8000}}));
    EXPECT_FALSE(orphans::IsOrphaned(orphaned)) << "a completed orphan is forgotten";
}

TEST_F(OrphanTest, AnOrphanWithoutABufferReleasesNothing) {
    const uint32_t ticket = Request(1, kDestinations, kCallback);
    EXPECT_EQ(orphans::Orphan(ticket, 0, [] { return true; }), orphans::Outcome::kOrphaned);
    Drain();
    EXPECT_TRUE(Callbacks().empty());
    EXPECT_TRUE(frees_.empty());
}

TEST_F(OrphanTest, AnOwnerWhoseReadHasCompletedIsToldSo) {
    const uint32_t ticket = Request(1, kDestinations, kCallback);
    Drain();
    ASSERT_EQ(Callbacks().size(), 1u);
    EXPECT_EQ(orphans::Orphan(ticket, kOwnedBuffer, [] { return false; }), orphans::Outcome::kCompleted);
    EXPECT_FALSE(orphans::IsOrphaned(ticket));
    EXPECT_TRUE(frees_.empty());
}

// Orphan, called while the ticket's callback runs, waits for it and then
// finds the read done; the completion never sees an orphan it has passed.
TEST(OrphanReads, OrphanWaitsForARunningCallback) {
    orphans::Clear();
    constexpr uint32_t kTicket = 7;
    std::atomic<uint32_t> state{2};  // the owner's state word: 2 requested, 3 loaded
    std::atomic<bool> in_callback{false};
    std::atomic<bool> release{false};
    ASSERT_FALSE(orphans::BeginCompletion(kTicket).orphaned);
    std::thread completion([&] {
        in_callback = true;
        while (!release) std::this_thread::yield();
        state.store(3, std::memory_order_release);
        orphans::EndCompletion(kTicket);
    });
    while (!in_callback) std::this_thread::yield();
    std::atomic<bool> returned{false};
    std::thread owner([&] {
        const auto outcome =
            orphans::Orphan(kTicket, kOwnedBuffer, [&] { return state.load(std::memory_order_acquire) == 2; });
        EXPECT_EQ(outcome, orphans::Outcome::kCompleted);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned) << "Orphan returned while the callback was running";
    release = true;
    completion.join();
    owner.join();
    EXPECT_FALSE(orphans::IsOrphaned(kTicket));
}

// Many reads, each orphaned or completed first as the threads happen to run:
// every read ends one way, never both and never neither.
TEST(OrphanReads, EveryReadEndsOnceUnderContention) {
    orphans::Clear();
    constexpr uint32_t kReads = 2000;
    std::vector<std::atomic<uint32_t>> states(kReads);
    for (auto& s : states) s = 2;
    std::atomic<uint32_t> callbacks{0}, skipped{0}, orphaned{0}, completed{0};
    std::thread completion([&] {
        for (uint32_t t = 0; t < kReads; ++t) {
            const orphans::Claim claim = orphans::BeginCompletion(t);
            if (claim.orphaned) {
                EXPECT_EQ(claim.buffer, kOwnedBuffer + t);
                ++skipped;
                continue;
            }
            states[t].store(3, std::memory_order_release);
            ++callbacks;
            orphans::EndCompletion(t);
        }
    });
    std::thread owner([&] {
        for (uint32_t t = 0; t < kReads; ++t) {
            const auto outcome = orphans::Orphan(
                t, kOwnedBuffer + t, [&] { return states[t].load(std::memory_order_acquire) == 2; });
            ++(outcome == orphans::Outcome::kOrphaned ? orphaned : completed);
        }
    });
    completion.join();
    owner.join();
    EXPECT_EQ(skipped.load(), orphaned.load());
    EXPECT_EQ(callbacks.load(), completed.load());
    EXPECT_EQ(skipped + callbacks, kReads);
    for (uint32_t t = 0; t < kReads; ++t) EXPECT_FALSE(orphans::IsOrphaned(t)) << t;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace archive_test
