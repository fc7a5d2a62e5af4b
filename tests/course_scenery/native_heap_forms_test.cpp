// ObjectPools::Init and ObjectPools::Shutdown, native against translated on
// fresh native heaps (both forms are handed the same block): the block's
// words, the pools' header, r3, the constructors' calls on Init's frame and
// Shutdown's class resets on its own; and with the native heap off, the
// translated Init through the title's allocator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course_scenery/flags.h"
#include "guest/fp_mode.h"
#include "memory/flags.h"
#include "native_fixture.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using namespace test_support::course_scenery::native;
using test_support::ScopedSwitch;
namespace po = cs::pool_object;
namespace sw = cs::stack_words;

// The test's pool constructor: PoolObject::PoolObject, then the test's class.
constexpr uint32_t kConstructor = 0x82F10040u;

struct Entry {
    uint32_t r1, lr, back_chain;
};

struct HeapWorld {
    explicit HeapWorld(ConstantSet set) : s(set) {
        BindClasses(s);
        s.QuietArchive();
        s.FakeUnlisted(kConstructor, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
            entries.push_back({r1, static_cast<uint32_t>(ctx.lr), guest::load_be<uint32_t>(base, r1)});
            const uint32_t object = static_cast<uint32_t>(ctx.r4);
            ctx.r3 = object;
            ctx.r4 = ctx.r5;
            ctx.r5 = ctx.r6;
            ctx.r6 = ctx.r7;
            sub_820FBB20(ctx, base);
            guest::store_be<uint32_t>(base, object + po::kVtable, ClassTable(kCustomClass));
            ctx.r3 = object;
        });
    }
    CourseSceneryImage s;
    std::vector<Entry> entries;
};

struct InitCase {
    const char* name;
    std::vector<Plan> plans;
    bool flush;
};

const InitCase kInitCases[] = {
    {"TwoPlainPools", {{40, 100, 3, 3, 0}, {60, 0, 2, 0, 0}}, false},
    {"APoolWithoutObjectsBetweenTwo", {{64, 64, 2, 2, 0}, {64, 128, 0, 0, 0}, {40, 40, 1, 1, 0}}, true},
    {"PoolsOfTheTestsClass", {{64, 64, 3, 3, kConstructor}, {100, 20, 2, 2, 0}}, false},
    {"FewerDataAreasThanObjects", {{88, 300, 4, 1, 0}, {560, 64, 2, 2, kConstructor}}, true},
    {"MoreDataAreasThanObjects", {{64, 64, 1, 3, 0}, {64, 64, 2, 2, 0}}, false},
    {"ALastPoolWithoutObjects", {{64, 64, 2, 2, kConstructor}, {64, 64, 0, 4, 0}}, true},
};

PPCContext InitContext(uint32_t n, bool flush) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xFEED000000000000ull | kPools;
    ctx.r4 = n;
    ctx.r5 = kPlans;
    if (flush) ctx.fp_control = 0x9FC0u;
    return ctx;
}

// Init, an acquisition in each pool with objects, then Shutdown: one run
// per form, so that Shutdown frees the block its form's Init took.
void InitAcquireShutdown(PPCContext& ctx, uint8_t* base) {
    const PPCContext entry = ctx;
    sub_820FBBE8(ctx, base);
    const uint32_t n = static_cast<uint32_t>(entry.r4);
    const uint32_t block = guest::load_be<uint32_t>(base, kPools + cs::pools::kBlock);
    for (uint32_t i = 0; i < n; ++i) {
        if (guest::load_be<uint32_t>(base, block + cs::descriptor::kSize * i + cs::descriptor::kObjects) == 0) continue;
        PPCContext call = entry;
        call.r4 = i;
        call.r5 = kKeys;
        sub_820FBF08(call, base);
    }
    PPCContext shutdown = entry;
    sub_820FBDC8(shutdown, base);
    ctx.r3 = shutdown.r3;
    PPCContext again = entry;  // a second Shutdown does nothing
    sub_820FBDC8(again, base);
}

class HeapForms : public ::testing::TestWithParam<std::tuple<InitCase, ConstantSet>> {
protected:
    HeapForms() : w(std::get<1>(GetParam())) { WritePlans(w.s, Case().plans); }
    const InitCase& Case() const { return std::get<0>(GetParam()); }
    uint32_t Count() const { return static_cast<uint32_t>(Case().plans.size()); }
    HeapWorld w;
    test_support::FreshHeap heap;
};

TEST_P(HeapForms, InitLeavesTheSameBlockAndHeader) {
    const uint32_t r1 = test_support::MakeContext().r1;
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(
        heap, w.s.image, InitContext(Count(), Case().flush), &sub_820FBBE8, FLAGS_native_course_scenery_storage_(),
        StackExcept(r1, {sw::kConstructor.stack}));
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    if (Case().flush) { EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, guest::kFlushBits); }
    // Every constructor call in both forms ran on Init's frame.
    for (const Entry& e : w.entries) {
        EXPECT_EQ(e.r1, r1 - sw::kConstructor.stack);
        EXPECT_EQ(e.back_chain, r1);
        EXPECT_EQ(e.lr, sw::kConstructor.return_address);
    }
}

TEST_P(HeapForms, ShutdownAfterUseLeavesTheSameWords) {
    const uint32_t r1 = test_support::MakeContext().r1;
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(
        heap, w.s.image, InitContext(Count(), Case().flush), &InitAcquireShutdown,
        FLAGS_native_course_scenery_storage_(),
        StackExcept(r1, {sw::kConstructor.stack, sw::kShutdownReset.stack, sw::kAcquireKey.stack,
                         sw::kAcquireKey.length_word}));
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeapForms,
                         ::testing::Combine(::testing::ValuesIn(kInitCases),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)), CaseAndSetName());

// Shutdown resets the test's class through the trampoline on its frame
// (r1 - 144, back chain r1), and the title's Reset natively.
TEST(NativeShutdown, CallsTheClassResetOnItsFrame) {
    HeapWorld w(ConstantSet::kScrambled);
    test_support::FreshHeap heap(w.s.image);
    WritePlans(w.s, {{64, 64, 2, 2, kConstructor}, {64, 64, 1, 1, 0}});
    ScopedSwitch on(FLAGS_native_course_scenery_storage_(), true);
    PPCContext ctx = InitContext(2, false);
    sub_820FBBE8(ctx, w.s.image.base());
    const uint32_t block = w.s.Word(kPools + cs::pools::kBlock);
    ASSERT_NE(block, 0u);
    const uint32_t plain = ObjectAt(w.s.image, kPools, 1, 0);
    w.s.Put(plain + po::kFlags, 0x3F);
    ctx = InitContext(2, false);
    sub_820FBDC8(ctx, w.s.image.base());
    const uint32_t r1 = test_support::MakeContext().r1;
    const auto resets = w.s.log.CallsTo(kCustomReset);
    ASSERT_EQ(resets.size(), 2u);
    for (const auto& call : resets) {
        EXPECT_EQ(call.r1, r1 - sw::kShutdownReset.stack);
        EXPECT_EQ(call.lr, sw::kShutdownReset.return_address);
    }
    EXPECT_EQ(w.s.Word(r1 - sw::kShutdownReset.stack), r1);
    EXPECT_EQ(w.s.Word(plain + po::kFlags), 0u);
    EXPECT_EQ(w.s.Word(plain + po::kExpiry), po::kNotExpiring);
    EXPECT_EQ(w.s.Word(kPools + cs::pools::kCount), 0u);
    EXPECT_EQ(w.s.Word(kPools + cs::pools::kBlock), 0u);
}

// With the native heap off the native Init declines: the translated body
// runs and takes its block from the title's XPhysicalAlloc.
TEST(NativeInit, WithTheNativeHeapOffRunsTheTranslatedBody) {
    HeapWorld w(ConstantSet::kPlausible);
    WritePlans(w.s, {{64, 64, 2, 2, 0}});
    constexpr uint32_t kTitleBlock = kRecords + 0x10000u;
    w.s.Fake(cs::fn::kXPhysicalAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTitleBlock; });
    ScopedSwitch heap_off(FLAGS_native_heap_storage_(), false);
    ScopedSwitch on(FLAGS_native_course_scenery_storage_(), true);
    PPCContext ctx = InitContext(1, false);
    sub_820FBBE8(ctx, w.s.image.base());
    const auto allocs = w.s.log.CallsTo(cs::fn::kXPhysicalAlloc);
    ASSERT_EQ(allocs.size(), 1u);
    EXPECT_EQ(allocs[0].r[0], 64u + 2 * 128u);
    EXPECT_EQ(allocs[0].r[1], 0xFFFFFFFFu);
    EXPECT_EQ(allocs[0].r[2], 64u);
    EXPECT_EQ(allocs[0].r[3], 4u);
    EXPECT_EQ(w.s.Word(kPools + cs::pools::kBlock), kTitleBlock);
    EXPECT_EQ(w.s.Word(kTitleBlock + cs::descriptor::kFirst), kTitleBlock + 64);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
