// The standard library's rand in both forms: the same sequence from the
// runtime's first seed, the seed kept per thread.
#include <gtest/gtest.h>

#include <thread>

#include "c_runtime/flags.h"
#include "c_runtime/rand_functions.h"
#include "qel_pch.h"
#include "runtime_rand_seed.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace screen_objects_test {
namespace {
namespace QEL_TEST_UNIT {

// The runtime's recurrence written out: seed * 214013 + 2531011, bits 16 to 30.
uint32_t ModelRand(uint32_t& seed) {
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) & 0x7FFFu;
}

TEST(RuntimeRand, BothFormsFollowTheRecurrenceFromSeedOne) {
    std::thread([] {
        EXPECT_EQ(runtime_rand::Seed(), 1u);  // a fresh thread starts at the runtime's 1
        uint32_t model = 1;
        EXPECT_EQ(c_runtime::Rand(), ModelRand(model));
        EXPECT_EQ(model, 214013u + 2531011u);
        EXPECT_EQ(c_runtime::Rand(), ModelRand(model));
        test_support::GuestImage image;
        for (int i = 0; i < 1000; ++i) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = 0xDEADBEEFCAFEull;
            if (i % 2 == 0) {
                __imp__sub_825A9BB8(ctx, image.base());
            } else {
                sub_825A9BB8(ctx, image.base());  // the override, native by default
            }
            ASSERT_EQ(ctx.r3, ModelRand(model)) << "call " << i;
            ASSERT_EQ(runtime_rand::Seed(), model);
        }
    }).join();
}

TEST(RuntimeRand, EachThreadHasASeedOfItsOwn) {
    runtime_rand::Seed() = 0x12345678u;
    uint32_t other = 0;
    std::thread([&] {
        c_runtime::Rand();
        other = runtime_rand::Seed();
    }).join();
    EXPECT_EQ(other, 1u * 214013u + 2531011u);
    EXPECT_EQ(runtime_rand::Seed(), 0x12345678u);
}

TEST(RuntimeRand, TheOverrideFollowsItsSwitch) {
    test_support::GuestImage image;
    for (bool native : {false, true}) {
        test_support::ScopedSwitch on(FLAGS_native_c_runtime_storage_(), native);
        runtime_rand::Seed() = 0xFFFFFFFFu;
        uint32_t model = 0xFFFFFFFFu;
        PPCContext ctx = test_support::MakeContext();
        sub_825A9BB8(ctx, image.base());
        EXPECT_EQ(ctx.r3, ModelRand(model));
        EXPECT_EQ(runtime_rand::Seed(), model);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screen_objects_test
