// The engine's counting semaphore: {event, critical section, count, word}.
#include <gtest/gtest.h>

#include "engine_sync/host_event.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "engine_sync/sync_fixture.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_sync_test;
namespace sem = engine_sync::semaphore;

// Tests the semaphore through its guest record: acquire and release change the count, and a thread
// that finds it at zero waits until a release. The fixture constructs one semaphore with count 1
// and destroys it afterwards, so a test's expected count is 1 minus its acquires plus its
// releases. Waiting is observed from other host threads; the last test calls the guest entries on
// a second semaphore and checks their registers too.
class SemaphoreTest : public SyncTest {
protected:
    void SetUp() override {
        // Puts 77 where the constructor must write 1, so a skipped store shows.
        image_.Write<uint32_t>(kSemaphore + sem::kCount, 77);
        image_.Write<uint32_t>(kSemaphore + sem::kWord36, 77);
        engine_sync::SemaphoreConstruct(base(), kSemaphore);
    }
    void TearDown() override { engine_sync::SemaphoreDestroy(base(), kSemaphore); }
    void Acquire() { engine_sync::SemaphoreAcquire(base(), kSemaphore); }
    void Release() { engine_sync::SemaphoreRelease(base(), kSemaphore); }
    int32_t Count() const { return static_cast<int32_t>(image_.Read<uint32_t>(kSemaphore + sem::kCount)); }
};

TEST_F(SemaphoreTest, ConstructionGivesCountOneAndWord36One) {
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(image_.Read<uint32_t>(kSemaphore + sem::kWord36), 1u);
    EXPECT_NE(image_.Read<uint32_t>(kSemaphore + sem::kEvent), engine_sync::kNoHandle);
    // The section inside the record has to start out free, which is a lock count of -1, here
    // compared as a raw word.
    EXPECT_EQ(image_.Read<uint32_t>(kSemaphore + sem::kSection + engine_sync::critical_section::kLockCount),
              0xFFFFFFFFu);
}

TEST_F(SemaphoreTest, AcquireTakesOneAndReleaseGivesItBack) {
    Acquire();
    EXPECT_EQ(Count(), 0);
    Release();
    Release();
    // The count goes 1, 0, 1, 2: a release may take it above its starting value.
    EXPECT_EQ(Count(), 2);
}

TEST_F(SemaphoreTest, AnAcquireAtZeroWaitsForARelease) {
    // Uses up the single unit from construction, so the next acquire finds zero.
    Acquire();
    auto waiter = RunOnOtherThread([&] { Acquire(); });
    EXPECT_TRUE(Blocks(waiter));
    Release();
    EXPECT_TRUE(EndsPromptly(waiter));
    // The released unit went to the waiter: 1 - 1 + 1 - 1 = 0.
    EXPECT_EQ(Count(), 0);
}

// Two releases before either waiter wakes signal the auto-reset event once;
// the first taker passes the signal on, so both get through.
TEST_F(SemaphoreTest, TwoWaitersAndTwoReleasesBothGetThrough) {
    Acquire();
    auto first = RunOnOtherThread([&] { Acquire(); });
    auto second = RunOnOtherThread([&] { Acquire(); });
    // Both threads have to be seen waiting before the two releases, or one of them might simply
    // find a free unit.
    EXPECT_TRUE(Blocks(first));
    EXPECT_TRUE(Blocks(second));
    Release();
    Release();
    EXPECT_TRUE(EndsPromptly(first));
    EXPECT_TRUE(EndsPromptly(second));
    // Two releases and three acquires in all: 1 - 1 + 2 - 2 = 0.
    EXPECT_EQ(Count(), 0);
}

TEST_F(SemaphoreTest, DestructionClosesTheEvent) {
    // Taken after SetUp, so the fixture's own event is already included and the second semaphore
    // has to add exactly one.
    const uint32_t open = engine_sync::OpenEventCount();
    PPCContext ctx = test_support::MakeContext();
    // A second record 0x40 bytes on leaves the fixture's semaphore untouched, and TearDown can
    // still destroy it.
    ctx.r3 = kSemaphore + 0x40;
    sub_825925F0(ctx, base());  // Semaphore::Semaphore
    EXPECT_EQ(engine_sync::OpenEventCount(), open + 1);
    // r3 is loaded before each call because a call may change it; after the acquire it holds the
    // address of the inner section, as checked below.
    ctx.r3 = kSemaphore + 0x40;
    sub_82592670(ctx, base());  // Semaphore::Acquire
    EXPECT_EQ(image_.Read<uint32_t>(kSemaphore + 0x40 + sem::kCount), 0u);
    EXPECT_EQ(ctx.r3, kSemaphore + 0x40 + sem::kSection) << "r3 as the title leaves it";
    ctx.r3 = kSemaphore + 0x40;
    sub_825926E8(ctx, base());  // Semaphore::Release
    EXPECT_EQ(image_.Read<uint32_t>(kSemaphore + 0x40 + sem::kCount), 1u);
    ctx.r3 = kSemaphore + 0x40;
    sub_82592638(ctx, base());  // Semaphore::~Semaphore
    EXPECT_EQ(engine_sync::OpenEventCount(), open);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
