// The statistics reads on this machine: the runtime's enumerator creation
// (the buffer size one read needs, a handle; bad arguments refused, nothing
// written) and its enumeration, which without a network ends failed through
// the overlapped block; and the title's wrappers that pass their arguments
// on.
#include <gtest/gtest.h>

#include <cstdint>

#include "kivo/stats_imports.h"
#include "qel_pch.h"
#include "records/leaderboards.h"
#include "support/caller_context.h"
#include "support/guest_image.h"

// Exercises enumerator creation and enumeration first through the imports and then through the
// title's wrappers, which take their arguments in other registers. A creation reads stats specs
// from guest memory and writes back a buffer size and a handle, and an enumeration needs that
// handle and at least that size. A read that is accepted zeroes the first two words of its buffer
// and reports its failure through the block, or through its answer when no block can be written.
PPC_FUNC(sub_822951A8);  // XUserCreateStatsEnumeratorByRank
PPC_FUNC(sub_82295208);  // XUserCreateStatsEnumeratorByXuid
PPC_FUNC(sub_82295D30);  // XEnumerate

namespace leaderboards_test::stats_platform_unit {
namespace {

namespace ks = kivo::kernel::stats;
namespace async = leaderboards::browse::async;

constexpr uint32_t kSpec = 0x40000000u, kSizeWord = 0x40001000u, kHandleWord = 0x40001004u;
constexpr uint32_t kBuffer = 0x41000000u, kBlock = 0x40002000u;
// A marker other than 0, because 0 is what an accepted read writes into its buffer.
constexpr uint32_t kUnwritten = 0xA5A5A5A5u;

class StatsPlatform : public testing::Test {
protected:
    StatsPlatform() {
        Spec(kSpec, 3);
        image_.Write<uint32_t>(kSizeWord, kUnwritten);
        image_.Write<uint32_t>(kHandleWord, kUnwritten);
    }
    // The second word is the column count, the part of a spec that enters the size.
    void Spec(uint32_t at, uint32_t columns) const {
        image_.Write<uint32_t>(at, 11);
        image_.Write<uint32_t>(at + 4, columns);
    }
    // XamUserCreateStatsEnumerator as the wrappers call it.
    uint32_t Create(uint32_t kind, uint64_t pivot, uint32_t rows, uint32_t count, uint32_t specs, uint32_t size_word,
                    uint32_t handle_word) const {
        PPCContext ctx = test_support::CallerContext(0);
        ctx.r4 = kind;
        ctx.r5 = pivot;
        ctx.r6 = rows;
        ctx.r7 = count;
        ctx.r8 = specs;
        ctx.r9 = size_word;
        ctx.r10 = handle_word;
        __imp__XamUserCreateStatsEnumerator(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    // The buffer, size and block each sit one register later than in the title's wrapper, because
    // r4 is taken by a 0.
    uint32_t Enumerate(uint32_t handle, uint32_t size, uint32_t block) const {
        PPCContext ctx = test_support::CallerContext(handle);
        ctx.r4 = 0;
        ctx.r5 = kBuffer;
        ctx.r6 = size;
        ctx.r7 = 0;
        ctx.r8 = block;
        __imp__XamEnumerate(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    test_support::GuestImage image_;
};

TEST_F(StatsPlatform, TheCreationAnswersTheSizeOfOneReadAndAHandle) {
    struct Case {
        uint32_t kind, rows, columns, size;
    };
    // The size is 8 bytes, 16 for each spec, and for each row 48 plus 24 per column. For 100 rows
    // of 3 columns that is 24 + 100 * 120 = 12024, whichever kind is asked for. The values 100
    // rows and 64 columns are the largest accepted; 101 and 65 are refused in the next test.
    const Case kCases[] = {
        {ks::kByRank, 100, 3, 8 + 16 + 100 * (48 + 3 * 24)},
        {ks::kAroundXuid, 100, 3, 8 + 16 + 100 * (48 + 3 * 24)},
        {ks::kAroundXuid, 1, 0, 8 + 16 + 48},
        {ks::kByRank, 100, 64, 8 + 16 + 100 * (48 + 64 * 24)},
    };
    uint32_t last_handle = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.size);
        Spec(kSpec, c.columns);
        ASSERT_EQ(Create(c.kind, 0x0009000012345678ull, c.rows, 1, kSpec, kSizeWord, kHandleWord), 0u);
        EXPECT_EQ(Word(kSizeWord), c.size);
        EXPECT_NE(Word(kHandleWord), 0u);
        EXPECT_NE(Word(kHandleWord), last_handle) << "each creation its own handle";
        last_handle = Word(kHandleWord);
    }
    // Two stats specs, 136 bytes apart: the rows of both.
    Spec(kSpec, 2);
    Spec(kSpec + ks::kSpecBytes, 1);
    // The 10 rows are counted for each spec with that spec's own columns: 8 + 32 + 10 * 96 + 10 *
    // 72 = 1720. The column counts differ so that reading the first spec twice would give another
    // size.
    ASSERT_EQ(Create(ks::kByRank, 1, 10, 2, kSpec, kSizeWord, kHandleWord), 0u);
    EXPECT_EQ(Word(kSizeWord), 8u + 2 * 16 + 10 * (48 + 2 * 24) + 10 * (48 + 24));
}

TEST_F(StatsPlatform, TheCreationRefusesBadArgumentsAndWritesNothing) {
    struct Case {
        const char* name;
        uint32_t kind, rows, count, specs, size_word, handle_word, columns;
    };
    // Each row spoils one argument of a valid call. Near 2^32 it is the length that fails:
    // 0xFFFFFFFE leaves 2 bytes for a 4-byte word, and 0xFFFFFFF0 leaves 16 for a spec of 136.
    const Case kCases[] = {
        {"an unknown kind", 2, 100, 1, kSpec, kSizeWord, kHandleWord, 3},
        {"no rows", ks::kByRank, 0, 1, kSpec, kSizeWord, kHandleWord, 3},
        {"more than 100 rows", ks::kByRank, 101, 1, kSpec, kSizeWord, kHandleWord, 3},
        {"no stats spec", ks::kByRank, 100, 0, kSpec, kSizeWord, kHandleWord, 3},
        {"more than 64 stats specs", ks::kByRank, 100, 65, kSpec, kSizeWord, kHandleWord, 3},
        {"more than 64 columns", ks::kByRank, 100, 1, kSpec, kSizeWord, kHandleWord, 65},
        {"no size word", ks::kByRank, 100, 1, kSpec, 0, kHandleWord, 3},
        {"no handle word", ks::kByRank, 100, 1, kSpec, kSizeWord, 0, 3},
        {"a size word across 2^32", ks::kByRank, 100, 1, kSpec, 0xFFFFFFFEu, kHandleWord, 3},
        {"a stats spec across 2^32", ks::kByRank, 100, 1, 0xFFFFFFF0u, kSizeWord, kHandleWord, 3},
        {"no stats spec block", ks::kByRank, 100, 1, 0, kSizeWord, kHandleWord, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Spec(kSpec, c.columns);
        EXPECT_EQ(Create(c.kind, 5, c.rows, c.count, c.specs, c.size_word, c.handle_word), 87u);
        // The markers are written once, in the constructor, so a write made by an earlier case
        // would fail here too.
        EXPECT_EQ(Word(kSizeWord), kUnwritten);
        EXPECT_EQ(Word(kHandleWord), kUnwritten);
    }
}

TEST_F(StatsPlatform, OfflineTheEnumerationEndsFailedThroughTheBlock) {
    ASSERT_EQ(Create(ks::kAroundXuid, 0, 100, 1, kSpec, kSizeWord, kHandleWord), 0u);
    const uint32_t handle = Word(kHandleWord), size = Word(kSizeWord);
    image_.Write<uint32_t>(kBuffer, kUnwritten);
    image_.Write<uint32_t>(kBuffer + 4, kUnwritten);
    image_.Write<uint32_t>(kBlock + async::kStatus, 0);
    image_.Write<uint32_t>(kBlock + async::kExtendedError, 0);

    // The refusals come before the accepted read, while the status and the buffer still hold what
    // was set above. A refusal is told by the answer alone; a caller that looked only at the block
    // would see status 0.
    EXPECT_EQ(Enumerate(handle, size - 1, kBlock), 122u) << "a buffer below the size asked for";
    EXPECT_EQ(Word(kBlock + async::kStatus), 0u);
    EXPECT_EQ(Enumerate(0x12345678u, size, kBlock), 6u) << "a handle never made";
    EXPECT_EQ(Word(kBlock + async::kStatus), 0u);

    EXPECT_EQ(Word(kBuffer), kUnwritten) << "a refused read leaves the buffer";

    // The 997 does not tell the outcome; the block does. Its status is 1627, and the extended
    // error repeats that in its low half, since 0x65B is 1627. The handle still works afterwards,
    // as the two calls below show.
    EXPECT_EQ(Enumerate(handle, size, kBlock), 997u) << "the request ran";
    EXPECT_EQ(Word(kBlock + async::kStatus), 1627u);
    EXPECT_EQ(Word(kBlock + async::kExtendedError), 0x8007065Bu);
    EXPECT_EQ(Word(kBuffer), 0u) << "results of no views";
    EXPECT_EQ(Word(kBuffer + 4), 0u);

    EXPECT_EQ(Enumerate(handle, size, 0), 1627u) << "without a block the failure is the answer";
    EXPECT_EQ(Enumerate(handle, size, 0xFFFFFFF0u), 1627u) << "a block across 2^32 is not written";
}

TEST_F(StatsPlatform, TheWrappersPassTheirArgumentsOnInTheirPlaces) {
    struct Case {
        const char* name;
        PPCFunc* wrapper;
        uint64_t pivot;
        uint32_t rows, handle_word, kind;
        // The pivot the enumerator has to hold. By rank only the low word counts, so
        // 0x5A5A5A5A00000005 becomes 5; a XUID keeps all 64 bits.
        uint64_t pivot_made;
    };
    // The handle word once at the top of the window.
    const Case kCases[] = {
        {"by rank", &sub_822951A8, 0x5A5A5A5A00000005ull, 100, 0xFFFFFFFCu, ks::kByRank, 5},
        {"around a XUID", &sub_82295208, 0x0009000012345678ull, 7, kHandleWord, ks::kAroundXuid,
         0x0009000012345678ull},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PPCContext ctx = test_support::CallerContext(0);
        // The pivot comes first because the wrapper supplies the kind itself; the import takes the
        // kind in r4 and every later argument one register further on.
        ctx.r4 = c.pivot;
        ctx.r5 = c.rows;
        ctx.r6 = 1;
        ctx.r7 = kSpec;
        ctx.r8 = kSizeWord;
        ctx.r9 = c.handle_word;
        c.wrapper(ctx, image_.base());
        EXPECT_EQ(ctx.r3, 0u);
        EXPECT_EQ(Word(kSizeWord), 8u + 16 + c.rows * (48 + 3 * 24));
        // The size does not depend on the kind or the pivot, so these are checked on the
        // enumerator that the new handle names.
        const std::optional<ks::Enumerator> made = ks::FindEnumerator(Word(c.handle_word));
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->kind, c.kind);
        EXPECT_EQ(made->pivot, c.pivot_made) << "a rank is its low word";
        EXPECT_EQ(made->rows, c.rows);

        // The enumeration: handle, buffer, size, item count word, block; a
        // size one short of the read's is refused.
        for (uint32_t shortfall : {1u, 0u}) {
            ctx = test_support::CallerContext(Word(c.handle_word));
            ctx.r4 = kBuffer;
            ctx.r5 = Word(kSizeWord) - shortfall;
            ctx.r6 = 0;
            ctx.r7 = kBlock;
            // Without this the second wrapper's refused call would find the 1627 left by the first
            // wrapper's read.
            image_.Write<uint32_t>(kBlock, 0);
            sub_82295D30(ctx, image_.base());
            EXPECT_EQ(ctx.r3, shortfall ? 122u : 997u);
            EXPECT_EQ(Word(kBlock + async::kStatus), shortfall ? 0u : 1627u);
        }
    }
}

}  // namespace
}  // namespace leaderboards_test::stats_platform_unit
