// XACT's name hash and node pools in both forms: the worked hash values and
// the bucket counts that decline, the pool's hand-out order across the inline
// chunk and a new one, freeing at the head, the tail and the middle, pushing
// back, freeing the chunks twice, a chunk the heap refuses, the heap rows with
// the native heap off, the flush bits, and a pool ending at 2^32.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "xact/flags.h"
#include "xact/node_pools.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xp = ::xact::pool;
namespace xn = ::xact::node;
namespace xc = ::xact::chunk;

constexpr uint32_t kPool = test_support::kScratch + 0x100u;
constexpr uint32_t kName = test_support::kScratch + 0x1000u;
// Unsigned wrap makes this 2^32 - kSize, so the pool's last byte is at 0xFFFFFFFF and the address
// just past it wraps to 0. Code that compares a node address with the pool's end would go wrong
// here.
constexpr uint32_t kTopPool = 0u - xp::kSize;

// Fixture for the pool tests. Guest functions take their arguments in r3 and r4 and return in r3,
// so a test loads a context, calls, and reads r3 back. The native_xact_storage switch selects
// which form answers the call.
class NodePools : public XactTest {
protected:
    void Call(PPCFunc* function, PPCContext& ctx) const { function(ctx, image_.base()); }
    // The pool constructed and `taken` nodes allocated, in this image, by the
    // translated functions.
    void Build(uint32_t pool, uint32_t taken) const {
        // The switch goes back to its earlier value when Build returns, so a test that has turned
        // the natives on keeps that setting.
        test_support::ScopedSwitch off(FLAGS_native_xact_storage_(), false);
        PPCContext ctx = Context(pool);
        Call(&sub_825C2060, ctx);
        for (uint32_t k = 0; k < taken; ++k) {
            // Each call gets a new context because the call before it has put its node in r3,
            // where the pool address has to be.
            ctx = Context(pool);
            Call(&sub_825C2CC8, ctx);
        }
    }
    // PushBack's two forms: the guest function with the switch off, the
    // native (which has no override) with it on.
    static void PushBack(PPCContext& ctx, uint8_t* base) {
        // Calling sub_825C60C0 runs translated code even with the switch on, so the native has to
        // be called by name. Its result goes into r3 so that callers read the new node from the
        // same place in both forms.
        if (FLAGS_native_xact_storage_().get()) {
            ctx.r3 = xact::NodePoolPushBack(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
        } else {
            sub_825C60C0(ctx, base);
        }
    }
};

TEST_F(NodePools, HashNamesInBothForms) {
    struct Case {
        std::string name;
        uint32_t count;
        uint32_t bucket;
    };
    // A count of 0xFFFF leaves a smaller hash unchanged, so those rows show the 16-bit hash
    // itself. Characters count as signed: 0xE9 is -23, and 65536 - 23 = 65513. For 0xFF the hash
    // is 65535, which 0xFFFF would reduce to 0; 0xFFF0 is used instead and leaves 65535 - 65520 =
    // 15. With 31 buckets "abc" gives 1628 - 52 * 31 = 16.
    const std::vector<Case> cases = {
        {"", 31, 0},
        {"a", 0xFFFF, 97},
        {"ab", 0xFFFF, 437},
        {"abc", 0xFFFF, 1628},
        {"abc", 31, 16},
        {"\xE9", 0xFFFF, 65513},
        {"\xFF", 0xFFF0, 15},        // 0xFF adds -1: 65535, not 255
        {"abc", 1, 0},
        {"abc", 0x1001F, 16},        // only the low 16 bits count
        {"Engine_Idle_Low", 0xFFFF, 38699},  // the 16-bit wrap many times over
        {"caf\xE9 \xFF", 0xFFFF, 5121},
    };
    for (const Case& c : cases) {
        image_.WriteText(kName, c.name);
        // r3 holds an unrelated value that must not reach the result: "abc" hashes to 1628 here
        // and also in the next test, where r3 is 0.
        const PPCContext ctx = Context(0x12345678u, kName, c.count);
        const auto outcome = test_support::RunBothForms(image_, ctx, &sub_825BFC50, FLAGS_native_xact_storage_(),
                                                        Frames(ctx));
        ExpectSame(outcome, "hash of \"" + c.name + "\"");
        // The comparison takes the whole of r3, not just its low 16 bits, so a native that left a
        // sign-extended or unwrapped hash there would fail.
        EXPECT_EQ(outcome.native.r3, c.bucket) << c.name << " in " << c.count;
    }
}

TEST_F(NodePools, ABucketCountOfZeroDeclinesToTheTrappingTranslation) {
    image_.WriteText(kName, "abc");
    // All three counts have zero in their low 16 bits, the only part the hash uses, so each is a
    // bucket count of 0 although two of them are nonzero as 32-bit words.
    for (const uint32_t count : {0u, 0x10000u, 0xFFFF0000u}) {
        const PPCContext ctx = Context(0, kName, count);
        const auto outcome = test_support::RunBothForms(image_, ctx, &sub_825BFC50, FLAGS_native_xact_storage_(),
                                                        Frames(ctx));
        ExpectSame(outcome, "count " + std::to_string(count));
        // The guest's remainder by 0 leaves the hash itself; the declined
        // call hands on the context with the flush bits already cleared.
        EXPECT_EQ(outcome.native.r3, 1628u);
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u);
    }
}

TEST_F(NodePools, ConstructAndSeventeenAllocationsInBothForms) {
    for (const uint32_t pool : {kPool, kTopPool}) {
        SCOPED_TRACE(pool);
        // Every word starts out nonzero and different, so a zero found later was written by the
        // constructor, and a word that only one form writes shows up as a difference between the
        // two.
        for (uint32_t k = 0; k < xp::kSize; k += 4) Put(pool + k, 0xC0DE0000u + k);
        test_support::FreshHeap heap(image_);
        // The lambda is the body run for each form, so the expectations inside it check the layout
        // in both, while ExpectSame afterwards compares what the two runs left behind.
        const auto outcome = test_support::RunBothFormsOnFreshHeaps(
            heap, image_, Context(pool),
            [&](PPCContext& ctx, uint8_t* base) {
                std::vector<uint32_t> handed;
                sub_825C2060(ctx, base);
                for (int k = 0; k < 17; ++k) {
                    ctx.r3 = pool;
                    sub_825C2CC8(ctx, base);
                    handed.push_back(static_cast<uint32_t>(ctx.r3));
                }
                const auto w = [base](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
                // The 16 inline nodes are 12 bytes each and come out from the highest address
                // down: the first is pool + 192 and the last, with k = 15, is pool + 192 - 180 =
                // pool + 12.
                for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(handed[k], pool + 192u - 12u * k) << k;
                const uint32_t chunk = w(pool + xp::kChunks);
                // The 17th request finds no inline node free, so the pool has to take a chunk from
                // the heap and put it at the front of its chunk list.
                EXPECT_TRUE(memory::IsHeapBlock(chunk));
                // A grown chunk is also used from the top: its first node is at +184, and the free
                // list then starts 12 bytes lower, at +172.
                EXPECT_EQ(handed[16], chunk + 184u);
                // The new chunk links to the inline one, whose own link is 0 and ends the chain.
                EXPECT_EQ(w(chunk + xc::kLink), pool + xp::kInline);
                EXPECT_EQ(w(pool + xp::kInline + xc::kLink), 0u);
                EXPECT_EQ(w(pool + xp::kFreeHead), chunk + 172u);
                // Alloc only takes a node off the free list. After 17 calls the value list is
                // still empty and its count 0, because linking and counting belong to push back.
                EXPECT_EQ(w(pool + xp::kHead), 0u);
                EXPECT_EQ(w(pool + xp::kCount), 0u);
            },
            FLAGS_native_xact_storage_(), Frames(Context(pool)));
        ExpectSame(outcome, "construct and allocate");
    }
}

TEST_F(NodePools, PushBackAndFreeInBothForms) {
    struct Case {
        const char* what;
        uint32_t values;   // pushed before the free
        uint32_t freed;    // index of the node freed
    };
    // With three values the freed node is in turn first, last and between two others, which are
    // the different ways of mending the links. In the last row 16 values fill the inline chunk, so
    // index 16 is the first node of a grown chunk and also the list's tail.
    const Case cases[] = {
        {"the only node", 1, 0},
        {"the head of three", 3, 0},
        {"the tail of three", 3, 2},
        {"the middle of three", 3, 1},
        {"the 17th node, in a new chunk", 17, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t k = 0; k < xp::kSize; k += 4) Put(kPool + k, 0x5EED0000u + k);
        test_support::FreshHeap heap(image_);
        const auto outcome = test_support::RunBothFormsOnFreshHeaps(
            heap, image_, Context(kPool),
            [&](PPCContext& ctx, uint8_t* base) {
                sub_825C2060(ctx, base);
                std::vector<uint32_t> nodes;
                for (uint32_t k = 0; k < c.values; ++k) {
                    ctx.r3 = kPool;
                    // kGarbage is mixed into r4 but must not reach the node: the value read back
                    // below is expected to be the plain 0xAB000000 + k.
                    ctx.r4 = kGarbage | (0xAB000000u + k);
                    PushBack(ctx, base);
                    nodes.push_back(static_cast<uint32_t>(ctx.r3));
                }
                ctx.r3 = kPool;
                ctx.r4 = kGarbage | nodes[c.freed];
                sub_825C2C60(ctx, base);
                const auto w = [base](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
                EXPECT_EQ(w(kPool + xp::kCount), c.values - 1);
                // The value word has to survive the free, so the free list cannot be threaded
                // through it.
                EXPECT_EQ(w(nodes[c.freed] + xn::kValue), 0xAB000000u + c.freed) << "the value stays";
                // Freeing the only node must clear both ends of the list. If one were left set,
                // the next push back would link to a node that is already on the free list.
                if (c.values == 1) {
                    EXPECT_EQ(w(kPool + xp::kHead), 0u);
                    EXPECT_EQ(w(kPool + xp::kTail), 0u);
                }
                if (c.values == 3 && c.freed == 0) {
                    EXPECT_EQ(w(kPool + xp::kHead), nodes[1]);
                    EXPECT_EQ(w(nodes[1] + xn::kPrevious), 0u);
                }
                if (c.values == 3 && c.freed == 2) {
                    EXPECT_EQ(w(kPool + xp::kTail), nodes[1]);
                    EXPECT_EQ(w(nodes[1] + xn::kNext), 0u);
                }
                if (c.values == 3 && c.freed == 1) {
                    EXPECT_EQ(w(nodes[0] + xn::kNext), nodes[2]);
                    EXPECT_EQ(w(nodes[2] + xn::kPrevious), nodes[0]);
                }
                // The free list works last in, first out. In the 17-value case the freed node must
                // come back ahead of the 15 nodes of its chunk that were never used.
                ctx.r3 = kPool;
                sub_825C2CC8(ctx, base);
                EXPECT_EQ(static_cast<uint32_t>(ctx.r3), nodes[c.freed]) << "the freed node is handed out next";
            },
            FLAGS_native_xact_storage_(), Frames(Context(kPool)));
        ExpectSame(outcome, c.what);
    }
}

TEST_F(NodePools, FreeChunksGivesBackEachGrownChunkOnce) {
    test_support::FreshHeap heap(image_);
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(
        heap, image_, Context(kPool),
        [&](PPCContext& ctx, uint8_t* base) {
            sub_825C2060(ctx, base);
            // 33 nodes are 16 inline, 16 in a first grown chunk and 1 in a second, so exactly two
            // chunks come from the heap.
            for (int k = 0; k < 33; ++k) {
                ctx.r3 = kPool;
                sub_825C2CC8(ctx, base);
            }
            const auto w = [base](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
            const uint32_t newest = w(kPool + xp::kChunks);
            // Both addresses are read before the free, because afterwards the newest chunk's link
            // is in memory the heap has taken back.
            const uint32_t chunks[] = {newest, w(newest + xc::kLink)};
            EXPECT_EQ(w(chunks[1] + xc::kLink), kPool + xp::kInline);
            std::vector<uint32_t> results;
            for (int k = 0; k < 2; ++k) {
                ctx.r3 = kPool;
                sub_825C1F30(ctx, base);
                results.push_back(static_cast<uint32_t>(ctx.r3));
            }
            // The first call walks the chain and ends with pool + 8 in r3, which fits the inline
            // chunk: 8 + 184 = 192, the offset of the first node handed out. The second finds no
            // chunks and leaves the pool address in r3.
            EXPECT_EQ(results[0], kPool + 8u);
            EXPECT_EQ(results[1], kPool);
            for (const uint32_t chunk : chunks) EXPECT_FALSE(memory::IsHeapBlock(chunk)) << std::hex << chunk;
            EXPECT_EQ(w(kPool + xp::kChunks), 0u);
        },
        FLAGS_native_xact_storage_(), Frames(Context(kPool)));
    ExpectSame(outcome, "two chunks freed");
}

// With the native heap off the heap rows run translated, and the title's
// XMemAlloc (a fake here) refuses the chunk: the pool is left as it was and
// push back adds nothing. The rows without the heap still run natively.
TEST_F(NodePools, AChunkTheHeapRefusesLeavesThePoolAsItWas) {
    test_support::ScopedSwitch heap_off(FLAGS_native_heap_storage_(), false);
    test_support::ScopedSwitch on(FLAGS_native_xact_storage_(), true);
    test_support::FakeCallees fakes(image_);
    fakes.BindBody(xact::fn::kXMemAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    PPCContext ctx = Context(kPool);
    Call(&sub_825C2060, ctx);
    // The flush bits tell which form ran: a native clears them, while translated code leaves them
    // as the context had them.
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u) << "the constructor runs natively";
    // These 16 calls use up the inline nodes without asking for memory, so the two XMemAlloc calls
    // counted below come from the Alloc and the push back that follow.
    for (int k = 0; k < 16; ++k) {
        ctx = Context(kPool);
        Call(&sub_825C2CC8, ctx);
        EXPECT_EQ(ctx.fp_control & guest::kFlushBits, guest::kFlushBits) << "Alloc runs translated";
    }
    const test_support::GuestImage before = image_.Clone();
    ctx = Context(kPool);
    Call(&sub_825C2CC8, ctx);
    EXPECT_EQ(ctx.r3, 0u);
    ctx = Context(kPool, 0x77u);
    // The PushBack helper would pick the native here, since the switch is on, so the guest
    // function is called directly.
    sub_825C60C0(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0u);
    ASSERT_EQ(fakes.CallCount(xact::fn::kXMemAlloc), 2u);
    EXPECT_EQ(static_cast<uint32_t>(fakes.CallsTo(xact::fn::kXMemAlloc)[0].at_entry.r3), xc::kSize);
    EXPECT_EQ(static_cast<uint32_t>(fakes.CallsTo(xact::fn::kXMemAlloc)[0].at_entry.r4), xact::kChunkAttributes);
    // The filter leaves out the stack below r1, down to the deepest frame, where the calls may
    // write freely. Every other address has to match the snapshot.
    const auto changed = test_support::ChangedAddresses(before, image_, 64, [&](uint32_t a) {
        return a < static_cast<uint32_t>(ctx.r1) - xact::frames::kDeepest || a >= static_cast<uint32_t>(ctx.r1);
    });
    // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(changed.empty()) << std::hex << changed.front();
}

TEST_F(NodePools, TheFlushBitsStayWithTheSwitchOff) {
    test_support::FreshHeap heap(image_);
    Build(kPool, 0);
    for (const bool native : {false, true}) {
        test_support::ScopedSwitch flag(FLAGS_native_xact_storage_(), native);
        struct Row {
            const char* what;
            PPCFunc* function;
            uint32_t r4, r5;
        };
        image_.WriteText(kName, "abc");
        // The order matters: in each round the constructor resets the pool, Alloc then finds an
        // inline node without growing, and FreeChunks has no chunk to give back.
        const Row rows[] = {
            {"XACTHashName", &sub_825BFC50, kName, 31},
            {"XACTNodePool::XACTNodePool", &sub_825C2060, 0, 0},
            {"XACTNodePool::Alloc", &sub_825C2CC8, 0, 0},
            {"XACTNodePool::FreeChunks", &sub_825C1F30, 0, 0},
        };
        for (const Row& row : rows) {
            PPCContext ctx = Context(row.function == &sub_825BFC50 ? 0 : kPool, row.r4, row.r5);
            Call(row.function, ctx);
            EXPECT_EQ(ctx.fp_control & guest::kFlushBits, native ? 0u : guest::kFlushBits) << row.what;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test
