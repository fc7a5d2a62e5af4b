// Reference-count storms: 2 to 8 host threads adding and dropping references
// to one resource at once, in both forms. The count ends exact and the
// resource is destroyed once, by one thread.
#include <atomic>
#include <barrier>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "refcount_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace refcount_test;

// Calls or pairs per thread; 8 threads at 20,000 make 160,000, far inside a 32-bit count.
constexpr uint32_t kRounds = 20000;

struct Storm {
    const char* name;
    bool global_lock;
    unsigned threads;
};
void PrintTo(const Storm& c, std::ostream* out) { *out << c.name; }

class RefcountStormTest : public RefcountTest, public testing::WithParamInterface<Storm> {
protected:
    // Runs body(ctx) on each thread from one start, every thread on a stack of its own.
    template <class Body>
    void OnThreads(unsigned threads, Body body) {
        // Holds the threads until the last one has started. Without it the first could finish its
        // rounds before the others exist, and the calls would hardly overlap.
        std::barrier start(static_cast<std::ptrdiff_t>(threads));
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            // t is copied because the loop goes on changing it. The rest is shared by reference,
            // which holds only because every thread is joined before this function returns.
            pool.emplace_back([&, t] {
                PPCContext ctx = test_support::MakeContext(test_support::kScratch + 0x200000 + 0x10000 * t);
                start.arrive_and_wait();
                body(ctx);
            });
        }
        for (auto& thread : pool) thread.join();
    }
    uint64_t Destroys() const { return fakes_.CallCount(kResourceDestroy); }
};

// The starting reference keeps the count at 1 or more throughout, so no release in the storm may
// destroy. A lost update would leave the count off 1; the single release afterwards must then be
// the one that reaches 0 and destroys.
TEST_P(RefcountStormTest, PairsOfAddRefAndReleaseLeaveTheCountAsItWas) {
    const Storm& c = GetParam();
    ScopedForm form(c.global_lock);
    WriteHeader(image_, Resource(0), kTexture, 1);
    uint8_t* base = image_.base();
    OnThreads(c.threads, [&](PPCContext& ctx) {
        for (uint32_t n = 0; n < kRounds; ++n) {
            ctx.r3 = Resource(0);
            sub_822A6738(ctx, base);
            // The call before left its result in r3, so the resource has to be loaded again.
            ctx.r3 = Resource(0);
            sub_822A67B0(ctx, base);
        }
    });
    EXPECT_EQ(Count(image_, Resource(0)), 1u);
    EXPECT_EQ(Destroys(), 0u);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = Resource(0);
    sub_822A67B0(ctx, base);
    EXPECT_EQ(Destroys(), 1u);
    EXPECT_EQ(Count(image_, Resource(0)), 0u);
}

// The count starts at exactly the number of releases to come, 40,000 for 2 threads, so the last
// one, on whichever thread, reaches 0. The parent starts at 1 and goes with it, which makes two
// destructions in all.
TEST_P(RefcountStormTest, ReleasingEveryReferenceAtOnceDestroysOnceAndTheParentOnce) {
    const Storm& c = GetParam();
    ScopedForm form(c.global_lock);
    WriteHeader(image_, Resource(0), kTextureLevel, c.threads * kRounds, Resource(1));
    WriteHeader(image_, Resource(1), kTexture, 1);
    uint8_t* base = image_.base();
    // One slot per thread, so the tallies need no lock; they are added up after the join.
    std::vector<uint32_t> zeros(c.threads, 0);
    std::atomic<unsigned> index{0};
    OnThreads(c.threads, [&](PPCContext& ctx) {
        // The body is not told its thread's number, so each thread draws a slot of its own here.
        const unsigned me = index.fetch_add(1);
        for (uint32_t n = 0; n < kRounds; ++n) {
            ctx.r3 = Resource(0);
            sub_822A67B0(ctx, base);
            // r3 is the count this very release left, not a later read of the header, so only one
            // caller may see 0.
            if (static_cast<uint32_t>(ctx.r3) == 0) ++zeros[me];
        }
    });
    uint32_t total = 0;
    for (uint32_t z : zeros) total += z;
    EXPECT_EQ(total, 1u) << "one release saw the count reach 0";
    EXPECT_EQ(Count(image_, Resource(0)), 0u);
    EXPECT_EQ(Count(image_, Resource(1)), 0u);
    EXPECT_EQ(Destroys(), 2u) << "the level and its parent";
}

// Only the AddRef that finds 0 may take the parent's reference. However many threads race for it,
// the parent goes from 1 to 2 once, while the level ends at 40,000 for 2 threads.
TEST_P(RefcountStormTest, AddingFromZeroOnManyThreadsTakesOneParentReference) {
    const Storm& c = GetParam();
    ScopedForm form(c.global_lock);
    WriteHeader(image_, Resource(0), kTextureLevel, 0, Resource(1));
    WriteHeader(image_, Resource(1), kTexture, 1);
    uint8_t* base = image_.base();
    OnThreads(c.threads, [&](PPCContext& ctx) {
        for (uint32_t n = 0; n < kRounds; ++n) {
            ctx.r3 = Resource(0);
            sub_822A6738(ctx, base);
        }
    });
    EXPECT_EQ(Count(image_, Resource(0)), c.threads * kRounds);
    EXPECT_EQ(Count(image_, Resource(1)), 2u);
}

const Storm kStorms[] = {
    {"lock_free_on_2_threads", false, 2},  {"lock_free_on_3_threads", false, 3},
    {"lock_free_on_5_threads", false, 5},  {"lock_free_on_8_threads", false, 8},
    {"global_lock_on_2_threads", true, 2}, {"global_lock_on_8_threads", true, 8},
};

INSTANTIATE_TEST_SUITE_P(Threads, RefcountStormTest, testing::ValuesIn(kStorms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefcountTest, AStormsLastReleaseDestroysNativelyOnce) {
    ScopedForm form(false, true);
    test_support::ScopedSwitch heap(FLAGS_native_heap_storage_(), true);
    constexpr unsigned kThreads = 8;
    // As many references as the eight threads will release, so the final one falls inside the
    // storm.
    WriteHeader(image_, Resource(0), kSurface, kThreads * kRounds);
    uint8_t* base = image_.base();
    std::barrier start(kThreads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < kThreads; ++t) {
        pool.emplace_back([&] {
            PPCContext ctx = test_support::MakeContext();
            start.arrive_and_wait();
            for (uint32_t n = 0; n < kRounds; ++n) {
                ctx.r3 = Resource(0);
                sub_822A67B0(ctx, base);
            }
        });
    }
    for (auto& thread : pool) thread.join();
    EXPECT_EQ(NativeDestroys::count.load(), 1u);
    EXPECT_EQ(NativeDestroys::last.load(), Resource(0));
    // The destruction must have gone the native way alone: one native call and none to the fake.
    EXPECT_EQ(fakes_.CallCount(kResourceDestroy), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
