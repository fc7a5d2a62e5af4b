// Kernel objects and their counted references, the achievement manager and
// the kernel's own guest memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kivo/memory.h"
#include "kivo/system/kernel_state.h"
#include "kivo/system/xobject.h"

namespace {
namespace QEL_TEST_UNIT {

using kivo::system::AchievementEvent;
using kivo::system::AchievementManager;
using kivo::system::object_ref;
using kivo::system::XObject;
using ::testing::ElementsAre;

// An object that tells when it is destroyed.
class CountedObject : public XObject {
public:
    // The object has no kernel state behind it. The flag is written from the destructor, so it
    // must outlive the last reference.
    explicit CountedObject(bool* destroyed) : XObject(nullptr), destroyed_(destroyed) {}
    ~CountedObject() override { *destroyed_ = true; }
    uint32_t Wait(uint32_t, uint32_t, uint32_t, int64_t*) override { return 0; }

private:
    bool* destroyed_;
};

TEST(ObjectRefTest, TheObjectGoesWithItsLastReference) {
    bool destroyed = false;
    // The reference takes over the count a new object starts with and adds none; otherwise the
    // object would outlive both handles here.
    object_ref<CountedObject> first(new CountedObject(&destroyed));
    {
        object_ref<CountedObject> copy = first;
        // Assigning an empty reference gives up this one's count; the copy still holds the object
        // until its block ends.
        first = {};
        EXPECT_FALSE(destroyed);
        EXPECT_TRUE(copy);
    }
    EXPECT_TRUE(destroyed);
}

TEST(ObjectRefTest, AMoveHandsTheReferenceOver) {
    bool destroyed = false;
    object_ref<CountedObject> from(new CountedObject(&destroyed));
    object_ref<CountedObject> to(std::move(from));
    // The source is empty after the move, so the count stayed at one and clearing the target is
    // enough to destroy the object.
    EXPECT_FALSE(from);
    EXPECT_FALSE(destroyed);
    to = {};
    EXPECT_TRUE(destroyed);
}

TEST(ObjectRefTest, RetainObjectAddsAReferenceOfItsOwn) {
    bool destroyed = false;
    auto* object = new CountedObject(&destroyed);
    {
        // The raw pointer still owns the initial count, and this adds a second that ends with the
        // block.
        auto retained = kivo::system::retain_object(object);
        EXPECT_EQ(retained.get(), object);
    }
    EXPECT_FALSE(destroyed);
    // Gives back the initial count by hand, which deletes the object; the pointer must not be used
    // after this.
    object->Release();
    EXPECT_TRUE(destroyed);
}

TEST(AchievementManagerTest, NotifiesEveryRegisteredCallbackUntilUnregistered) {
    AchievementManager manager;
    std::vector<uint32_t> first_seen, second_seen;
    const uint64_t first = manager.RegisterNotificationCallback([&](const AchievementEvent& e) { first_seen.push_back(e.achievement_id); });
    const uint64_t second = manager.RegisterNotificationCallback([&](const AchievementEvent& e) { second_seen.push_back(e.achievement_id); });
    // No callback gets id 0, so a caller can use it to mean "none".
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(manager.callback_count(), 2u);

    // Event 12 reaches both callbacks; 13 comes after the first was removed and reaches the second
    // alone.
    manager.Notify({12, 0});
    manager.UnregisterCallback(first);
    manager.Notify({13, 1});

    EXPECT_THAT(first_seen, ElementsAre(12u));
    EXPECT_THAT(second_seen, ElementsAre(12u, 13u));
    EXPECT_EQ(manager.callback_count(), 1u);
}

TEST(AchievementManagerTest, ACallbackMayUnregisterItselfWhileNotified) {
    AchievementManager manager;
    uint64_t id = 0;
    int calls = 0;
    // The callback captures id by reference because the id is assigned only once registration has
    // returned; a copy would still be 0.
    id = manager.RegisterNotificationCallback([&](const AchievementEvent&) {
        ++calls;
        // The entry is removed while Notify is still running, so Notify must not depend on the
        // list staying unchanged during a call.
        manager.UnregisterCallback(id);
    });
    manager.Notify({1, 0});
    manager.Notify({2, 0});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager.callback_count(), 0u);
}

TEST(AchievementManagerTest, UnregisteringAnUnknownIdChangesNothing) {
    AchievementManager manager;
    manager.RegisterNotificationCallback([](const AchievementEvent&) {});
    manager.UnregisterCallback(999);
    EXPECT_EQ(manager.callback_count(), 1u);
}

class SystemMemoryTest : public ::testing::Test {
protected:
    std::unique_ptr<kivo::memory::Memory> memory_ = kivo::memory::Memory::Create();
    // Declared after memory_, which its initialiser uses; it is therefore also destroyed before
    // the memory it points to.
    kivo::system::KernelState kernel_{nullptr, memory_.get()};
};

TEST_F(SystemMemoryTest, HandsOutAlignedZeroedBlocksThatDoNotOverlap) {
    const uint32_t small = kernel_.AllocateSystemMemory(10, 16);
    const uint32_t page = kernel_.AllocateSystemMemory(0x1000, 0x1000);
    ASSERT_NE(small, 0u);
    ASSERT_NE(page, 0u);
    EXPECT_EQ(small % 16, 0u);
    EXPECT_EQ(page % 0x1000, 0u);
    // Blocks are handed out upward: the page starts behind the ten bytes, rounded up to its own
    // alignment.
    EXPECT_GE(page, small + 10);
    EXPECT_GE(small, 0x7A000000u);
    EXPECT_LE(page + 0x1000, 0x7F000000u);
    // Stops at the first byte that is not zero and prints its offset in the page.
    for (uint32_t i = 0; i < 0x1000; ++i) ASSERT_EQ(kernel_.membase()[page + i], 0) << i;
}

TEST_F(SystemMemoryTest, AnswersZeroOnceTheRegionIsFull) {
    // The region runs from 0x7A000000 to 0x7F000000. This block ends at 0x7E000000 and leaves
    // 0x1000000 bytes.
    ASSERT_NE(kernel_.AllocateSystemMemory(0x4000000, 0x1000), 0u);  // 64 MiB of the 80
    EXPECT_EQ(kernel_.AllocateSystemMemory(0x1001000, 0x1000), 0u);  // 16 MiB and a page more does not fit
    // Getting 0x7E000000 shows that the refused request before it used up no space.
    EXPECT_EQ(kernel_.AllocateSystemMemory(0x1000000, 0x1000), 0x7E000000u);  // the last 16 MiB exactly do
    EXPECT_EQ(kernel_.AllocateSystemMemory(1, 1), 0u);
}

TEST(SystemMemoryWithoutMemoryTest, AnswersZero) {
    kivo::system::KernelState kernel(nullptr, nullptr);
    // Without guest memory the answer is the same zero as for a full region, so callers need a
    // single check.
    EXPECT_EQ(kernel.AllocateSystemMemory(16, 16), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
