// The flag word updated from two host threads: the archive's streaming
// thread marks an object loaded while the main thread's scenery update
// clears its visible and expiring bits over and over. Every round, the
// loaded bit survives whatever the interleaving, in either form.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "course_scenery/flags.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/car_scene.h"
#include "support/course_scenery_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
namespace cs = ::course_scenery;
namespace po = cs::pool_object;

constexpr uint32_t kObject = kRecords + 0x200;
constexpr int kRounds = 3000;

class FlagWordThreads : public ::testing::TestWithParam<bool> {
protected:
    static PPCFunc* Function(uint32_t address) { return test_support::car_scene::FunctionTableEntry(address); }
    CourseSceneryImage s{ConstantSet::kScrambled};
};

TEST_P(FlagWordThreads, AMarkLoadedOfTheStreamingThreadIsNeverLost) {
    test_support::ScopedSwitch form(FLAGS_native_course_scenery_storage_(), GetParam());
    PPCFunc* mark_loaded = Function(cs::fn::kMarkLoaded);
    PPCFunc* set_visible = Function(cs::fn::kSetVisible);
    PPCFunc* set_expiring = Function(cs::fn::kSetExpiring);
    ASSERT_TRUE(mark_loaded != nullptr && set_visible != nullptr && set_expiring != nullptr);
    uint8_t* base = s.image.base();
    std::atomic<int> round{-1}, marked{-1};
    std::thread streaming([&] {
        PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x8000);
        for (int r = 0; r < kRounds; ++r) {
            while (round.load(std::memory_order_acquire) != r) std::this_thread::yield();
            ctx.r3 = kObject;
            mark_loaded(ctx, base);
            marked.store(r, std::memory_order_release);
        }
    });
    PPCContext ctx = test_support::MakeContext();
    int lost = 0;
    for (int r = 0; r < kRounds; ++r) {
        // In use, a read pending, visible and expiring bits to clear.
        guest::store_be<uint32_t>(base, kObject + po::kFlags, po::kInUse | po::kPending | po::kShown);
        round.store(r, std::memory_order_release);
        int after = 0;
        while (after < 8) {
            ctx.r3 = kObject;
            ctx.r4 = 0;
            set_visible(ctx, base);
            ctx.r3 = kObject;
            ctx.r4 = 0;
            set_expiring(ctx, base);
            if (marked.load(std::memory_order_acquire) == r) ++after;
        }
        const uint32_t flags = s.image.Read<uint32_t>(kObject + po::kFlags);
        lost += (flags & po::kLoaded) == 0;
        EXPECT_EQ(flags & (po::kPending | po::kShown), 0u) << "round " << r;
    }
    streaming.join();
    EXPECT_EQ(lost, 0);
}

INSTANTIATE_TEST_SUITE_P(BothForms, FlagWordThreads, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
