// TrackZones::Destroy in both forms: the block freed to the heap that made
// it and its word cleared, a second Destroy answering 0, and the translated
// form (the title's free) whenever the native heap does not serve the thread
// or did not make the block.
#include <gtest/gtest.h>

#include "guest/thread_switch.h"
#include "memory/crt_allocators.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "track_zones/zone_record.h"
#include "zone_block_world.h"

namespace track_zones_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tz = track_zones;
using test_support::ScopedSwitch;

constexpr uint32_t kFree = 0x825A9B58u;

TEST(ZoneBlockDestroyTest, FreesTheBlockThenAnswersZero) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        ZoneBlockWorld world;
        test_support::FreshHeap heap(world.image());
        const auto block = memory::crt::OperatorNew(world.image().base(), tz::zone_block::kSize);
        ASSERT_TRUE(block.has_value());
        world.image().Write<uint32_t>(tz::kBlockWord, *block);
        const PPCContext ctx = ZoneBlockWorld::Call(0x5EED);
        const PPCContext first = RunZoneForm(world.image(), ctx, &sub_8228B500, native);
        EXPECT_EQ(first.r3, *block);
        EXPECT_EQ(first.r1, ctx.r1);
        EXPECT_EQ(first.lr, ctx.lr);
        EXPECT_EQ(world.image().Read<uint32_t>(tz::kBlockWord), 0u);
        EXPECT_FALSE(memory::IsHeapBlock(*block));
        const PPCContext second = RunZoneForm(world.image(), ctx, &sub_8228B500, native);
        EXPECT_EQ(second.r3, 0u);
        EXPECT_EQ(world.image().Read<uint32_t>(tz::kBlockWord), 0u);
    }
}

// Whenever the native heap may not free the block, the translated Destroy
// hands it to the title's free (a fake here) even with the switch on.
enum class Refusal { kNativeHeapOff, kCRuntimeHeapOff, kThreadKeepsItsHeap, kNotTheNativeHeapsBlock };

class ZoneBlockDestroyRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(ZoneBlockDestroyRefusalTest, RunsTheTranslatedDestroy) {
    ZoneBlockWorld world;
    test_support::FreshHeap heap(world.image());
    world.fakes().BindBody(kFree);
    uint32_t block = kTheBlock;
    if (GetParam() != Refusal::kNotTheNativeHeapsBlock) {
        const auto made = memory::crt::OperatorNew(world.image().base(), tz::zone_block::kSize);
        ASSERT_TRUE(made.has_value());
        block = *made;
    }
    world.image().Write<uint32_t>(tz::kBlockWord, block);
    ScopedSwitch native_heap(FLAGS_native_heap_storage_(), GetParam() != Refusal::kNativeHeapOff);
    ScopedSwitch c_runtime_heap(FLAGS_native_c_runtime_heap_storage_(), GetParam() != Refusal::kCRuntimeHeapOff);
    const uint8_t before = guest::t_native_switch;
    if (GetParam() == Refusal::kThreadKeepsItsHeap) guest::t_native_switch |= guest::kKeepOwnHeap;
    const PPCContext out = RunZoneForm(world.image(), ZoneBlockWorld::Call(0), &sub_8228B500, true);
    guest::t_native_switch = before;
    const auto calls = world.fakes().CallsTo(kFree);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), block);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.lr), 0x8228B524u);
    EXPECT_EQ(out.r3, block);
    EXPECT_EQ(world.image().Read<uint32_t>(tz::kBlockWord), 0u);
}

INSTANTIATE_TEST_SUITE_P(Heaps, ZoneBlockDestroyRefusalTest,
                         ::testing::Values(Refusal::kNativeHeapOff, Refusal::kCRuntimeHeapOff,
                                           Refusal::kThreadKeepsItsHeap, Refusal::kNotTheNativeHeapsBlock));

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_zones_test
