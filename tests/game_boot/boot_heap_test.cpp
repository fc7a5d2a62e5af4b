// A boot world's title heap is the native heap, as the program's: the
// process heap word holds its handle, the blocks the title's operator new
// hands out during the boot are its blocks, and the title's releases give
// them back to it. A world under a FixtureTitleHeap keeps the fixture's heap.
#include <cstdint>
#include <mutex>
#include <set>

#include "boot_world.h"
#include "hooks/heap_setup.h"
#include "memory/heap_taken_hook.h"
#include "memory/native_heap.h"
#include "support/fresh_heap.h"

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

// What a boot showed of its title heap.
struct HeapSeen {
    uint32_t heap_word = 0;      // the process heap word at the first pass
    uint32_t application = 0;    // the application object (GameApp::Create's operator new)
    bool application_held = false;  // ... a block of the native heap at the first pass
    bool application_given_back = false;  // ... given back to the native heap by the end of main
};

class BootHeap : public BootWorld {
protected:
    HeapSeen Boot() {
        HeapSeen seen;
        std::mutex lock;  // the native heap tells from whichever thread gives back
        std::set<uint32_t> given;
        on_pass_ = [&] {
            if (seen.application != 0) return;
            seen.heap_word = Read<uint32_t>(hooks::kProcessHeapHandle);
            seen.application = application_;
            seen.application_held = memory::IsHeapBlock(application_);
            memory::testing::OnGivenBack([&](uint32_t block) {
                const std::lock_guard hold(lock);
                given.insert(block);
            });
        };
        EXPECT_EQ(RunStartupWalk(), 0u);
        EXPECT_EQ(RunMain(), 0u);
        memory::testing::OnGivenBack({});
        seen.application_given_back = given.count(seen.application) != 0;
        return seen;
    }
};

TEST_F(BootHeap, TheTitlesBlocksComeFromTheNativeHeapAndGoBackToIt) {
    const HeapSeen seen = Boot();
    EXPECT_EQ(seen.heap_word, test_support::FreshHeap::kHeapHandle);
    ASSERT_NE(seen.application, 0u);
    EXPECT_TRUE(seen.application_held);
    EXPECT_TRUE(seen.application_given_back) << "the application's release at the end of main";
}

class FixtureHeapBoot : private FixtureTitleHeap, public BootHeap {};

TEST_F(FixtureHeapBoot, KeepsTheFixturesHeap) {
    const HeapSeen seen = Boot();
    EXPECT_EQ(seen.heap_word, 0u) << "no process heap";
    ASSERT_NE(seen.application, 0u);
    EXPECT_FALSE(seen.application_held);
    EXPECT_FALSE(seen.application_given_back);
    bool from_the_fixture = false;
    for (const auto& [block, size] : allocations_) from_the_fixture = from_the_fixture || block == seen.application;
    EXPECT_TRUE(from_the_fixture) << "the fixture's heap handed the application out";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
