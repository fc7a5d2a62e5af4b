// The mesh record's preparation: its form chosen by native_collision_world,
// native_heap and the calling thread as the frees choose theirs, and on fresh
// heaps both forms taking the same pages and leaving the same words.
#include <gtest/gtest.h>

#include "course_fixture.h"
#include "guest/thread_switch.h"
#include "memory/native_heap.h"
#include "track_collision/mesh_load.h"

extern "C" void __real___imp__sub_820F68E8(PPCContext& ctx, uint8_t* base);

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kMeshPrepare = 0x820F68E8u;
constexpr uint32_t kPrepareFrame = 96;
constexpr uint32_t kStaleState = 0xA5A50002u;

struct SwitchCase {
    const char* name;
    bool collision_world, native_heap, keeps_own_heap;
    bool native;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class PrepareSwitches : public CourseTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(PrepareSwitches, ChooseTheForm) {
    const SwitchCase& c = GetParam();
    fakes_.BindBody(kMeshPrepare, &__real___imp__sub_820F68E8);
    // The title's page allocator, for the settings the native heap does not serve.
    fakes_.BindBody(0x82295398u, [next = 0x4A000000u](PPCContext& ctx, uint8_t*) mutable {
        ctx.r3 = next;
        next += 0x1000u;
    });
    image_.Write<uint32_t>(kMeshRecord + 4, 0x4C000000u);
    image_.Write<uint32_t>(kMeshRecord + 8, kStaleState);
    ScopedSwitch heap{FLAGS_native_heap_storage_(), c.native_heap};
    ScopedSwitch form{FLAGS_native_collision_world_storage_(), c.collision_world};
    const uint8_t saved = guest::t_native_switch;
    if (c.keeps_own_heap) guest::t_native_switch |= guest::kKeepOwnHeap;
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kMeshRecord;
    sub_820F68E8(ctx, image_.base());
    guest::t_native_switch = saved;

    EXPECT_EQ(fakes_.CallCount(kMeshPrepare), c.native ? 0u : 1u) << "which form ran";
    EXPECT_EQ(fakes_.CallCount(0x82295398u), c.native || (c.native_heap && !c.keeps_own_heap) ? 0u : 2u);
    const uint32_t scratch = W(kMeshRecord + 0);
    EXPECT_EQ(W(kMeshRecord + 4), 0u);
    EXPECT_EQ(W(kMeshRecord + 8), 1u);
    EXPECT_EQ(W(scratch + 0), 0u);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), W(scratch + 4));
    EXPECT_NE(W(scratch + 4), 0u);
}

INSTANTIATE_TEST_SUITE_P(Settings, PrepareSwitches,
                         testing::Values(SwitchCase{"AllOn", true, true, false, true},
                                         SwitchCase{"CollisionWorldOff", false, true, false, false},
                                         SwitchCase{"NativeHeapOff", true, false, false, false},
                                         SwitchCase{"ThreadKeepsTheGamesHeap", true, true, true, false}),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

// On fresh heaps over two copies of one image: the same words (the record,
// the scratch block), r3, the same two page allocations, and the same place
// for the next one.
TEST_F(CourseTest, PrepareFormsTakeTheSamePagesOnFreshHeaps) {
    image_.Write<uint32_t>(kMeshRecord + 8, kStaleState);
    uint32_t pages[2][3] = {};
    const auto run = [&](bool native) {
        return [&, native](PPCContext& ctx, uint8_t* base) {
            heap_.Over(base);
            ScopedSwitch form{FLAGS_native_collision_world_storage_(), native};
            sub_820F68E8(ctx, base);
            const uint32_t scratch = guest::load_be<uint32_t>(base, kMeshRecord);
            pages[native][0] = scratch;
            pages[native][1] = guest::load_be<uint32_t>(base, scratch + 4);
            EXPECT_TRUE(memory::IsPages(pages[native][0]));
            EXPECT_TRUE(memory::IsPages(pages[native][1]));
            pages[native][2] = memory::AllocPages(0x1000, 0x1000);
        };
    };
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kMeshRecord;
    const test_support::ScratchMask frames{{{kEntryR1 - 2 * kPrepareFrame, 2 * kPrepareFrame}}};
    const auto outcome = test_support::RunTwoForms(image_, ctx, run(false), run(true), frames);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pages[0][k], pages[1][k]) << k;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
