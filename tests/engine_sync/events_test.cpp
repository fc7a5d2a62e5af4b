// Event words: auto-reset host events behind a handle, -1 when there is none.
#include <gtest/gtest.h>

#include "engine_sync/host_event.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "engine_sync/sync_fixture.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_sync_test;
using engine_sync::kNoHandle;

// Checks the event operations on a guest word holding a handle: the fixture constructs the event
// at kEvent and closes it, and the tests set it, wait on it and look its handle up in between.
// Time-outs travel through the shared guest word kTimeoutWord, which has to be written before a
// wait starts. The fixture judges a wait by how long it took. Tests that need the word in another
// state use the plain SyncTest and construct or close for themselves.
class EventTest : public SyncTest {
protected:
    void SetUp() override { engine_sync::EventConstruct(base(), kEvent); }
    void TearDown() override { engine_sync::EventClose(base(), kEvent); }

    // Waits with the given time-out; answers whether it returned before it.
    bool WaitReturnsEarly(uint32_t milliseconds) {
        SetTimeout(milliseconds);
        const auto start = Clock::now();
        engine_sync::EventWait(base(), kEvent, kTimeoutWord);
        // Half the time-out is the dividing line: with 60 ms a return within 30 ms counts as
        // early, with 4000 ms one within 2 seconds, which leaves a slow machine room.
        return Clock::now() - start < std::chrono::milliseconds(milliseconds) / 2;
    }
};

TEST_F(EventTest, ConstructionStoresAHandleThatIsNeitherZeroNorMinusOne) {
    const uint32_t handle = image_.Read<uint32_t>(kEvent);
    EXPECT_NE(handle, kNoHandle);
    EXPECT_NE(handle, 0u);
    EXPECT_NE(engine_sync::FindEvent(handle), nullptr);
}

TEST_F(EventTest, StartsUnsignalled) { EXPECT_FALSE(WaitReturnsEarly(60)); }

TEST_F(EventTest, ASetIsTakenByOneWaitOnly) {
    engine_sync::EventSet(base(), kEvent);
    engine_sync::EventSet(base(), kEvent);  // a second set before the wait counts as one
    EXPECT_TRUE(WaitReturnsEarly(4000));
    // The first wait used up the signal, and the second set was not stored up, so this wait has to
    // run into its time-out.
    EXPECT_FALSE(WaitReturnsEarly(60));
}

TEST_F(EventTest, ASetOnAnotherThreadWakesAWaiterWithoutTimeOut) {
    // Written before the thread starts, because the waiter takes its time-out from this word.
    SetTimeout(kNoTimeOut);
    auto waiter = RunOnOtherThread([&] { engine_sync::EventWait(base(), kEvent, kTimeoutWord); });
    EXPECT_TRUE(Blocks(waiter));
    // If the waiter has not reached its wait yet, the signal stays set until it does, so the
    // wake-up cannot be lost.
    engine_sync::EventSet(base(), kEvent);
    EXPECT_TRUE(EndsPromptly(waiter));
}

TEST_F(EventTest, TwoEventsAreIndependent) {
    // An event takes a single 4-byte word, so the next one can follow directly.
    constexpr uint32_t kOther = kEvent + 4;
    engine_sync::EventConstruct(base(), kOther);
    EXPECT_NE(image_.Read<uint32_t>(kOther), image_.Read<uint32_t>(kEvent));
    engine_sync::EventSet(base(), kOther);
    EXPECT_FALSE(WaitReturnsEarly(60));
    // TearDown closes just kEvent, so this handle has to be closed here.
    engine_sync::EventClose(base(), kOther);
}

TEST_F(EventTest, AClosedEventIsGone) {
    // Kept before the close, so that the lookup does not depend on what the close leaves in the
    // word.
    const uint32_t handle = image_.Read<uint32_t>(kEvent);
    // TearDown closes the same word again, so this test also relies on a second close doing no
    // harm.
    engine_sync::EventClose(base(), kEvent);
    EXPECT_EQ(engine_sync::FindEvent(handle), nullptr);
}

// Every operation on the word -1 does nothing: a wait returns at once.
TEST_F(SyncTest, OperationsOnMinusOneDoNothing) {
    image_.Write<uint32_t>(kEvent, kNoHandle);
    const uint32_t open = engine_sync::OpenEventCount();
    engine_sync::EventSet(base(), kEvent);
    // With an endless time-out, a wait that did not return at once would hang the test.
    SetTimeout(kNoTimeOut);
    engine_sync::EventWait(base(), kEvent, kTimeoutWord);
    engine_sync::EventClose(base(), kEvent);
    EXPECT_EQ(engine_sync::OpenEventCount(), open);
    EXPECT_EQ(image_.Read<uint32_t>(kEvent), kNoHandle);
}

TEST_F(SyncTest, TheGuestEntryReadsTheWordFromR3AndTheTimeOutFromR4) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kEvent;
    sub_8258DCC8(ctx, base());  // Event::Event
    ASSERT_NE(image_.Read<uint32_t>(kEvent), kNoHandle);
    // r3 is not set again before the set or the wait, so both rely on the call before them leaving
    // the event's address there.
    sub_8258DD78(ctx, base());  // Event::Set
    SetTimeout(4000);
    ctx.r4 = kTimeoutWord;
    const auto start = Clock::now();
    sub_8258DD90(ctx, base());  // Event::Wait
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(ctx.r3, 1u) << "signalled";
    // The wait replaced the address in r3 with its answer, so it has to be loaded again for the
    // close.
    ctx.r3 = kEvent;
    sub_8258DD60(ctx, base());  // Event::Close
}

using EventDeathTest = SyncTest;

TEST_F(EventDeathTest, AnEventThatCannotBeMadeStopsTheStartWithAClearLine) {
    // This style runs the binary anew for the death test, so the child does not depend on threads
    // of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement uses up the open events in the child process, so later tests still find room.
    // The address in the message is kEvent, kScratch + 0x100; moving either constant changes the
    // expected text.
    EXPECT_DEATH(
        {
            while (engine_sync::OpenEventCount() < engine_sync::kMaxOpenEvents) engine_sync::OpenEvent();
            engine_sync::EventConstruct(base(), kEvent);
        },
        "Start-up error: no event can be created for the event word at 0x40000100");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
