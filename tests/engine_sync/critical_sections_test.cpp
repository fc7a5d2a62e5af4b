// Critical sections and scoped locks: recursive, exclusive across real host
// threads, mirrored into the guest record.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "engine_sync/sync_fixture.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_sync_test;
namespace cs = engine_sync::critical_section;

// Drives the enter, leave and init functions on records in a guest image and checks two things:
// the words of the record, read back through Word, and real exclusion, seen by sending work to
// another host thread and asking whether it blocks or ends. SetUp leaves kSection initialised and
// free, so a test starts from lock count -1; tests on other addresses show how sections relate to
// each other. A future from std::async waits in its destructor, so a test has to make its last
// leave before its futures go out of scope, or it hangs.
class CriticalSectionTest : public SyncTest {
protected:
    void SetUp() override {
        // Fills the record with a pattern that is neither 0 nor -1, so a word that the init failed
        // to write cannot pass for a free one.
        for (uint32_t i = 0; i < cs::kSize; i += 4) image_.Write<uint32_t>(kSection + i, 0xA5A5A5A5u);
        engine_sync::CriticalSectionInit(base(), kSection);
    }
    void Enter() { engine_sync::CriticalSectionEnter(base(), kSection); }
    void Leave() { engine_sync::CriticalSectionLeave(base(), kSection); }
    // The image stores unsigned words; the signed cast lets a free lock count of 0xFFFFFFFF
    // compare as -1.
    int32_t Word(uint32_t offset) const { return static_cast<int32_t>(image_.Read<uint32_t>(kSection + offset)); }
};

TEST_F(CriticalSectionTest, InitLeavesAFreeSectionRecord) {
    EXPECT_EQ(Word(0), 0);
    // A free section counts from -1, not 0, so the lock count stays one below the recursion depth
    // while a single thread holds it.
    EXPECT_EQ(Word(cs::kLockCount), -1);
    EXPECT_EQ(Word(cs::kRecursion), 0);
    EXPECT_EQ(Word(cs::kOwner), 0);
}

TEST_F(CriticalSectionTest, TheOwnerEntersAgainAndTheRecordCountsTheDepth) {
    Enter();
    Enter();
    EXPECT_EQ(Word(cs::kRecursion), 2);
    // Two entries from the free value: -1 + 1 + 1 = 1, next to a recursion depth of 2.
    EXPECT_EQ(Word(cs::kLockCount), 1);
    // The test asks for a nonzero owner and no particular value; the last leave must bring it back
    // to 0.
    EXPECT_NE(Word(cs::kOwner), 0);
    Leave();
    EXPECT_EQ(Word(cs::kRecursion), 1);
    Leave();
    EXPECT_EQ(Word(cs::kRecursion), 0);
    EXPECT_EQ(Word(cs::kLockCount), -1);
    EXPECT_EQ(Word(cs::kOwner), 0);
}

TEST_F(CriticalSectionTest, AnotherThreadWaitsUntilTheLastLeave) {
    Enter();
    Enter();
    auto other = RunOnOtherThread([&] {
        Enter();
        Leave();
    });
    EXPECT_TRUE(Blocks(other));
    // Takes the depth from 2 to 1, so the section is still owned and the waiter has to stay out.
    Leave();
    EXPECT_TRUE(Blocks(other)) << "one leave of two must not let the other thread in";
    Leave();
    EXPECT_TRUE(EndsPromptly(other));
}

TEST_F(CriticalSectionTest, ALeaveByAThreadThatDoesNotHoldItIsRefused) {
    Enter();
    // The get() ends the other thread before the record is read, so the check below cannot run
    // ahead of the refused leave.
    RunOnOtherThread([&] { Leave(); }).get();
    EXPECT_EQ(Word(cs::kRecursion), 1) << "the refused leave must not touch the record";
    auto other = RunOnOtherThread([&] {
        Enter();
        Leave();
    });
    // An untouched record does not prove that the host lock is still held, so a third thread has
    // to be seen waiting as well.
    EXPECT_TRUE(Blocks(other));
    Leave();
    EXPECT_TRUE(EndsPromptly(other));
}

TEST_F(CriticalSectionTest, KeepsAGuestCounterExactUnderFourThreads) {
    constexpr int kThreads = 4, kRounds = 2000;
    image_.Write<uint32_t>(kCounter, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                Enter();
                Enter();  // recursive entries on every round
                // Read and write are separate steps: two threads inside at once could read the
                // same value and lose an increment, leaving the total below 4 * 2000 = 8000.
                image_.Write<uint32_t>(kCounter, image_.Read<uint32_t>(kCounter) + 1);
                Leave();
                Leave();
            }
        });
    }
    // All threads are joined before the counter is read, so the total is final and the read needs
    // no lock.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(image_.Read<uint32_t>(kCounter), uint32_t{kThreads * kRounds});
}

TEST_F(CriticalSectionTest, ASectionNeverInitialisedStillLocks) {
    constexpr uint32_t kFresh = kSection + 0x40;
    // No init has run on this address, so the first enter itself has to provide a lock that a
    // second thread will wait for.
    engine_sync::CriticalSectionEnter(base(), kFresh);
    auto other = RunOnOtherThread([&] {
        engine_sync::CriticalSectionEnter(base(), kFresh);
        engine_sync::CriticalSectionLeave(base(), kFresh);
    });
    EXPECT_TRUE(Blocks(other));
    engine_sync::CriticalSectionLeave(base(), kFresh);
    EXPECT_TRUE(EndsPromptly(other));
}

TEST_F(CriticalSectionTest, AThreadUsingAnotherSectionNeverWaitsForAHeldOne) {
    constexpr uint32_t kOther = kSection + 0x80;
    Enter();
    auto waiting = RunOnOtherThread([&] {
        Enter();  // blocked on the held section until the end of the test
        Leave();
    });
    // Stops the test unless the thread is really waiting; otherwise the rounds below would say
    // nothing about the effect of a waiter on other sections.
    ASSERT_TRUE(Blocks(waiting));
    auto other = RunOnOtherThread([&] {
        for (int i = 0; i < 1000; ++i) {
            engine_sync::CriticalSectionEnter(base(), kOther);
            engine_sync::CriticalSectionEnter(base(), kOther);
            engine_sync::CriticalSectionLeave(base(), kOther);
            engine_sync::CriticalSectionLeave(base(), kOther);
        }
    });
    EXPECT_TRUE(EndsPromptly(other)) << "a held section and a thread waiting on it must not hold up another section";
    // The traffic on the other section must not have let this waiter through either.
    EXPECT_TRUE(Blocks(waiting));
    Leave();
    EXPECT_TRUE(EndsPromptly(waiting));
}

TEST_F(CriticalSectionTest, SectionsHeldWhileManyNewOnesAppearStayHeld) {
    // Enough distinct sections to make the lock lookup grow several times
    // while the first ones are held: each must still be the same lock.
    constexpr uint32_t kMany = 3000, kFirst = kSection + 0x10000;
    // Records lie back to back, so neighbouring keys differ by just cs::kSize.
    auto section = [](uint32_t i) { return kFirst + i * cs::kSize; };
    for (uint32_t i = 0; i < kMany; ++i) {
        engine_sync::CriticalSectionInit(base(), section(i));
        engine_sync::CriticalSectionEnter(base(), section(i));
    }
    // Enters all of them a second time once the lookup has reached its full size. The count of 2
    // shows that the entry was added to the first one; the assert stops at the first bad section
    // instead of reporting thousands.
    for (uint32_t i = 0; i < kMany; ++i) {
        engine_sync::CriticalSectionEnter(base(), section(i));
        ASSERT_EQ(image_.Read<uint32_t>(section(i) + cs::kRecursion), 2u) << "section " << i;
    }
    // The second pass ran on the owning thread, which would not wait even on a lock that had been
    // replaced. A foreign thread can tell the difference.
    auto other = RunOnOtherThread([&] {
        engine_sync::CriticalSectionEnter(base(), section(0));
        engine_sync::CriticalSectionLeave(base(), section(0));
    });
    EXPECT_TRUE(Blocks(other)) << "the first section made must still be held after the lookup grew";
    // Two leaves match the two entries. Section 0 is freed in the first round, so the waiting
    // thread may go on while the rest are still being released.
    for (uint32_t i = 0; i < kMany; ++i) {
        engine_sync::CriticalSectionLeave(base(), section(i));
        engine_sync::CriticalSectionLeave(base(), section(i));
    }
    EXPECT_TRUE(EndsPromptly(other));
}

TEST_F(CriticalSectionTest, EveryThreadOnItsOwnSectionRunsThrough) {
    // Each thread keeps a counter under its own section, first use racing the
    // others' first uses of theirs.
    constexpr int kThreads = 8, kRounds = 2000;
    constexpr uint32_t kFirst = kSection + 0x20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads already run; by
        // reference, two threads could work on the same section.
        threads.emplace_back([&, t] {
            const uint32_t section = kFirst + static_cast<uint32_t>(t) * 0x40;
            for (int i = 0; i < kRounds; ++i) {
                engine_sync::CriticalSectionEnter(base(), section);
                // The counter sits inside the thread's own 0x40-byte stride: thread 1 locks kFirst
                // + 0x40 and counts at kFirst + 0x60. Nothing sets a start value, so the expected
                // total relies on the word being zero in a new image.
                image_.Write<uint32_t>(section + 0x20, image_.Read<uint32_t>(section + 0x20) + 1);
                engine_sync::CriticalSectionLeave(base(), section);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        const uint32_t section = kFirst + static_cast<uint32_t>(t) * 0x40;
        EXPECT_EQ(image_.Read<uint32_t>(section + 0x20), uint32_t{kRounds}) << "thread " << t;
        // These records were never initialised, yet balanced enters and leaves must end at the
        // free value -1.
        EXPECT_EQ(static_cast<int32_t>(image_.Read<uint32_t>(section + cs::kLockCount)), -1) << "thread " << t;
    }
}

TEST_F(CriticalSectionTest, SectionsAtTheEndsOfTheAddressSpaceAreDistinctLocks) {
    // The high record starts 0x20 bytes below the end of the 32-bit space. Address 0 is a usable
    // section too, so a lookup cannot take it to mean "no section".
    constexpr uint32_t kLow = 0x00000000u, kHigh = 0xFFFFFFE0u;
    engine_sync::CriticalSectionEnter(base(), kLow);
    // Marks the midpoint of the other thread's work. Its future becomes ready only at the very
    // end, so it cannot show that the high section was passed before the low one blocked.
    std::promise<void> high_done;
    auto high = high_done.get_future();
    auto other = RunOnOtherThread([&] {
        engine_sync::CriticalSectionEnter(base(), kHigh);
        engine_sync::CriticalSectionLeave(base(), kHigh);
        high_done.set_value();
        engine_sync::CriticalSectionEnter(base(), kLow);
        engine_sync::CriticalSectionLeave(base(), kLow);
    });
    // Waiting for the midpoint first means that the block seen next can come only from the low
    // section.
    EXPECT_EQ(high.wait_for(kPrompt), std::future_status::ready) << "the top section must not wait for the bottom one";
    EXPECT_TRUE(Blocks(other));
    engine_sync::CriticalSectionLeave(base(), kLow);
    EXPECT_TRUE(EndsPromptly(other));
}

TEST_F(CriticalSectionTest, AScopedLockRemembersItsSectionAndLeavesIt) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kLock;
    ctx.r4 = kSection;
    sub_8258E580(ctx, base());  // ScopedLock::ScopedLock
    EXPECT_EQ(image_.Read<uint32_t>(kLock), kSection);
    EXPECT_EQ(Word(cs::kRecursion), 1);
    auto other = RunOnOtherThread([&] {
        Enter();
        Leave();
    });
    EXPECT_TRUE(Blocks(other));
    // The destructor gets the lock's address alone, so it has to find the section through the word
    // stored by the constructor.
    ctx.r3 = kLock;
    sub_8258E5B8(ctx, base());  // ScopedLock::~ScopedLock
    EXPECT_TRUE(EndsPromptly(other));
}

TEST_F(CriticalSectionTest, TheGuestEntriesTakeTheSectionInR3) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kSection;
    sub_825A6D28(ctx, base());  // entering
    EXPECT_EQ(Word(cs::kRecursion), 1);
    // r3 is not loaded again, so this step also needs the entry above to leave the section's
    // address in r3.
    sub_8258E578(ctx, base());  // CriticalSection::Leave
    EXPECT_EQ(Word(cs::kRecursion), 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
