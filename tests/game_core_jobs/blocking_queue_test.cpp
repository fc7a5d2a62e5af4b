// The blocking queue: consumers on other host threads block in Pop until a
// Push; Remove and RemoveIf under the queue's lock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "engine_sync/records.h"
#include "game_core_jobs/guest_lists.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_core_jobs_test;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;
using ::testing::ElementsAre;

// The tests rely on this layout: class table at +0, event handle at +4, critical section at +8 and
// the item list at +36.
constexpr uint32_t kQueue = test_support::kScratch + 0x100;
constexpr uint32_t kQueueList = kQueue + 36;
// Push and Remove take the address of an item, not its value, so the item is placed here first.
// One word is enough because both helpers are called from the test thread alone.
constexpr uint32_t kItemWord = test_support::kScratch + 0x200;
constexpr uint32_t kArena = test_support::kScratch + 0x100000;
constexpr uint32_t kPredicate = 0x83000010u;

// Each thread that calls into the queue has a stack of its own.
constexpr uint32_t StackOf(int thread) { return test_support::kStackTop - 0x100 - 0x4000 * thread; }

// The two waits pull in opposite directions. A consumer that is still waiting after kBlockedFor
// counts as blocked, while kPrompt is an upper limit that a successful wait does not use up.
constexpr auto kBlockedFor = std::chrono::milliseconds(100);
constexpr auto kPrompt = std::chrono::seconds(5);

// Runs the queue's translated functions on a queue in guest memory. Stack 0 belongs to the test
// thread; a Pop on another host thread must be given a different number, or two running calls
// would overwrite each other's frames.
class BlockingQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        PPCContext ctx = MakeContext(StackOf(0));
        ctx.r3 = kQueue;
        sub_82094EE0(ctx, image_.base());
    }

    void Push(uint32_t item) {
        PPCContext ctx = MakeContext(StackOf(0));
        image_.Write<uint32_t>(kItemWord, item);
        ctx.r3 = kQueue;
        ctx.r4 = kItemWord;
        sub_820959D0(ctx, image_.base());
    }
    uint32_t Pop(int thread = 0) {
        PPCContext ctx = MakeContext(StackOf(thread));
        ctx.r3 = kQueue;
        sub_82094E30(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    // A future from std::async waits for its thread when it is destroyed, so a test has to push an
    // item for each Pop it starts.
    std::future<uint32_t> PopOnOtherThread(int thread) {
        return std::async(std::launch::async, [this, thread] { return Pop(thread); });
    }
    void Remove(uint32_t item) {
        PPCContext ctx = MakeContext(StackOf(0));
        image_.Write<uint32_t>(kItemWord, item);
        ctx.r3 = kQueue;
        ctx.r4 = kItemWord;
        sub_82095298(ctx, image_.base());
    }
    void RemoveIf(uint32_t predicate) {
        PPCContext ctx = MakeContext(StackOf(0));
        ctx.r3 = kQueue;
        ctx.r4 = predicate;
        sub_820954F8(ctx, image_.base());
    }
    // Walks the list in guest memory without taking the queue's lock, so call it when no consumer
    // is running.
    std::vector<uint32_t> Queued() const { return GuestLists::Values(image_, kQueueList); }
    uint32_t Count() const { return image_.Read<uint32_t>(kQueueList + kListCount); }

    TranslatedListsAndHeap switches_;
    // The fakes and the list helper refer to the image, so it has to be declared before them and
    // outlive them.
    GuestImage image_;
    FakeCallees fakes_{image_};
    GuestLists lists_{image_, fakes_, kArena};
};

TEST_F(BlockingQueueTest, ConstructionBuildsTableEventSectionAndAnEmptyList) {
    EXPECT_EQ(image_.Read<uint32_t>(kQueue), 0x82000EDCu);
    EXPECT_NE(image_.Read<uint32_t>(kQueue + 4), engine_sync::kNoHandle);
    // A lock count of -1 marks a critical section that is initialised and not held.
    EXPECT_EQ(image_.Read<uint32_t>(kQueue + 8 + engine_sync::critical_section::kLockCount), 0xFFFFFFFFu);
    EXPECT_EQ(Count(), 0u);
    EXPECT_TRUE(Queued().empty());
}

// A popped 0 must be told apart from an empty queue: it comes back in its turn between the other
// two. Each Pop frees its node, hence three frees, and the list's head node stays.
TEST_F(BlockingQueueTest, PopTakesItemsInPushOrderAndANullItemIsAnItem) {
    Push(0x1111);
    Push(0);
    Push(0x3333);
    EXPECT_THAT(Queued(), ElementsAre(0x1111u, 0u, 0x3333u));
    EXPECT_EQ(Pop(), 0x1111u);
    EXPECT_EQ(Pop(), 0u);
    EXPECT_EQ(Pop(), 0x3333u);
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(lists_.freed(), 3);
}

TEST_F(BlockingQueueTest, PopOnAnEmptyQueueBlocksUntilAPush) {
    auto consumer = PopOnOtherThread(1);
    EXPECT_EQ(consumer.wait_for(kBlockedFor), std::future_status::timeout);
    Push(0xCAFE);
    ASSERT_EQ(consumer.wait_for(kPrompt), std::future_status::ready);
    EXPECT_EQ(consumer.get(), 0xCAFEu);
}

TEST_F(BlockingQueueTest, TwoConsumersAndOnePushExactlyOneTakesTheItem) {
    auto first = PopOnOtherThread(1);
    auto second = PopOnOtherThread(2);
    EXPECT_EQ(first.wait_for(kBlockedFor), std::future_status::timeout);
    Push(0xAAAA);
    // Whichever wakes takes it; the other keeps waiting.
    const auto deadline = std::chrono::steady_clock::now() + kPrompt;
    // Polls both futures in turn, since there is no single wait for either of two. The deadline
    // ends the loop if neither consumer wakes; the assertion on taker then fails.
    while (first.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           second.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
    }
    const bool first_took = first.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    auto& taker = first_took ? first : second;
    auto& other = first_took ? second : first;
    ASSERT_EQ(taker.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(taker.get(), 0xAAAAu);
    EXPECT_EQ(other.wait_for(kBlockedFor), std::future_status::timeout);
    // Shows that the second consumer was still waiting properly, and lets its thread finish before
    // the futures are destroyed.
    Push(0xBBBB);
    ASSERT_EQ(other.wait_for(kPrompt), std::future_status::ready);
    EXPECT_EQ(other.get(), 0xBBBBu);
}

// Two pushes before either consumer wakes: the auto-reset event is signalled
// once, and the first taker passes the signal on to the second.
TEST_F(BlockingQueueTest, TwoPushesBeforeTwoConsumersWakeFeedBoth) {
    auto first = PopOnOtherThread(1);
    auto second = PopOnOtherThread(2);
    EXPECT_EQ(first.wait_for(kBlockedFor), std::future_status::timeout);
    Push(0x1);
    Push(0x2);
    ASSERT_EQ(first.wait_for(kPrompt), std::future_status::ready);
    ASSERT_EQ(second.wait_for(kPrompt), std::future_status::ready);
    // Which consumer gets which item is open, so the sum is compared: 1 + 2 = 3 in either order.
    EXPECT_EQ(first.get() + second.get(), 0x3u);
}

// Four consumers take 50 items each and the producer pushes 200, so the counts match and no Pop is
// left blocked. Items are numbered from 1 and index seen directly, which is why it has 201
// elements. A lost item leaves a 0 there and a doubled one a 2.
TEST_F(BlockingQueueTest, ManyItemsFromOneProducerReachFourConsumersOnceEach) {
    constexpr int kConsumers = 4, kEach = 50;
    std::vector<std::future<std::vector<uint32_t>>> consumers;
    for (int c = 0; c < kConsumers; ++c) {
        consumers.push_back(std::async(std::launch::async, [this, c] {
            std::vector<uint32_t> taken;
            // Consumers use stacks 1 to 4, because the producer is pushing on stack 0 meanwhile.
            for (int i = 0; i < kEach; ++i) taken.push_back(Pop(c + 1));
            return taken;
        }));
    }
    for (uint32_t item = 1; item <= kConsumers * kEach; ++item) Push(item);
    std::vector<int> seen(kConsumers * kEach + 1, 0);
    for (auto& consumer : consumers) {
        ASSERT_EQ(consumer.wait_for(kPrompt), std::future_status::ready);
        for (uint32_t item : consumer.get()) seen.at(item)++;
    }
    for (uint32_t item = 1; item <= kConsumers * kEach; ++item) EXPECT_EQ(seen[item], 1) << item;
}

TEST_F(BlockingQueueTest, RemoveOfAnItemNotQueuedChangesNothing) {
    Push(0x10);
    Push(0x20);
    Remove(0x30);
    EXPECT_THAT(Queued(), ElementsAre(0x10u, 0x20u));
    EXPECT_EQ(Count(), 2u);
}

// The order tells which copy went: 0x20, 0x10 remains if the front one is removed, whereas
// removing the back one would leave 0x10, 0x20.
TEST_F(BlockingQueueTest, RemoveOfAnItemQueuedTwiceRemovesOnlyTheFirst) {
    Push(0x10);
    Push(0x20);
    Push(0x10);
    Remove(0x10);
    EXPECT_THAT(Queued(), ElementsAre(0x20u, 0x10u));
    EXPECT_EQ(Count(), 2u);
}

TEST_F(BlockingQueueTest, RemoveIfCallsThePredicateOncePerItemFrontToBack) {
    std::vector<uint32_t> asked;
    fakes_.Bind(kPredicate, [&](PPCContext& ctx, uint8_t* base) {
        // The predicate receives the address of the item inside its node, so the value has to be
        // loaded from guest memory in big-endian order.
        asked.push_back(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3)));
        // Accepting each item makes the walk erase the node it stands on, so it must still find
        // the next one.
        ctx.r3 = 1;
    });
    Push(0x10);
    Push(0x20);
    Push(0x30);
    RemoveIf(kPredicate);
    EXPECT_THAT(asked, ElementsAre(0x10u, 0x20u, 0x30u));
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(Count(), 0u);
}

TEST_F(BlockingQueueTest, RemoveIfErasesOnlyTheItemsThePredicateAccepts) {
    fakes_.Bind(kPredicate, [](PPCContext& ctx, uint8_t* base) {
        // Accepts with 0x100, whose low byte is zero. The item is erased only if more of the
        // result than that byte is tested.
        ctx.r3 = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3)) == 0x20 ? 0x100 : 0;
    });
    Push(0x10);
    Push(0x20);
    Push(0x30);
    RemoveIf(kPredicate);
    EXPECT_THAT(Queued(), ElementsAre(0x10u, 0x30u));
}

TEST_F(BlockingQueueTest, RemoveIfWithoutAPredicateErasesEverything) {
    Push(0x10);
    Push(0x20);
    // A null predicate accepts everything. Two nodes are freed and the head node is kept, so the
    // queue remains a valid empty one.
    RemoveIf(0);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(lists_.freed(), 2);
}

TEST_F(BlockingQueueTest, TheDeletingDestructorFreesNodesHeadAndTheQueueOnBitZero) {
    Push(0x10);
    Push(0x20);
    PPCContext ctx = MakeContext(StackOf(0));
    ctx.r3 = kQueue;
    // Bit 0 of r4 asks the destructor to free the object as well as tear it down.
    ctx.r4 = 1;
    sub_82094DE0(ctx, image_.base());
    EXPECT_EQ(ctx.r3, kQueue);
    // The class table is no longer the one the constructor stored: destruction ends on the base's
    // table.
    EXPECT_EQ(image_.Read<uint32_t>(kQueue), 0x82000ABCu);
    EXPECT_EQ(image_.Read<uint32_t>(kQueueList + kListHead), 0u);
    EXPECT_EQ(lists_.freed(), 4);  // two nodes, the head node, the queue
    auto frees = fakes_.CallsTo(kOperatorDelete);
    ASSERT_FALSE(frees.empty());
    // The queue's own memory must be released last, because the list is reached through it.
    EXPECT_EQ(frees.back().at_entry.r3, kQueue);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
