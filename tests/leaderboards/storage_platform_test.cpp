// The runtime's answers on this machine to the statistics read, the storage
// service's path queries, upload and download, and the gamer card UI: the
// size a read needs, bad arguments refused with nothing written, and every
// request that needs the network refused, its block finished failed.
#include <gtest/gtest.h>

#include <cstdint>

#include "kivo/stats_imports.h"
#include "kivo/storage_imports.h"
#include "qel_pch.h"
#include "support/caller_context.h"
#include "support/guest_image.h"

namespace leaderboards_test::storage_platform_unit {
namespace {

namespace ks = kivo::kernel::stats;

// Calls the imports directly and reads the outcome from the answer and from guest memory. Three
// answers recur: 87 for bad arguments, 122 with the needed size for a read whose buffer is missing
// or too small, and 1627 for a valid request that cannot be met. Only a read or transfer that ends
// in 1627 writes the block, and it has done so by the time the call returns. The gamer card
// differs in that it answers 0 for a valid user.
constexpr uint32_t kXuids = 0x40000000u, kSpec = 0x40001000u, kSizeWord = 0x40002000u;
constexpr uint32_t kBuffer = 0x41000000u, kBlock = 0x40003000u, kView = 0x40004000u;
constexpr uint32_t kUnwritten = 0xA5A5A5A5u;

class StoragePlatform : public testing::Test {
protected:
    StoragePlatform() {
        image_.Write<uint32_t>(kSpec, 11);
        image_.Write<uint32_t>(kSpec + 4, 3);
        image_.Write<uint32_t>(kView, 11);
        for (uint32_t address : {kSizeWord, kBuffer, kBuffer + 4})
            image_.Write<uint32_t>(address, kUnwritten);
        // All seven words of the block are marked, so BlockUnwritten also notices a write to a
        // word that no test names.
        for (uint32_t i = 0; i < 28; i += 4) image_.Write<uint32_t>(kBlock + i, kUnwritten);
    }
    // The statistics read as the title calls it.
    uint32_t Read(uint32_t xuids, uint32_t xuid_list, uint32_t specs, uint32_t spec, uint32_t size_word,
                  uint32_t buffer, uint32_t block) const {
        // The size word works both ways: it brings in the size of the buffer and takes back the
        // size needed. A block of 0 means that there is none.
        PPCContext ctx = test_support::CallerContext(0);
        ctx.r4 = xuids;
        ctx.r5 = xuid_list;
        ctx.r6 = specs;
        ctx.r7 = spec;
        ctx.r8 = size_word;
        ctx.r9 = buffer;
        ctx.r10 = block;
        __imp__StatsRead(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    bool BlockUnwritten() const {
        for (uint32_t i = 0; i < 28; i += 4)
            if (Word(kBlock + i) != kUnwritten) return false;
        return true;
    }
    // The extended error at 24 carries the status in its low half, 0x65B being 1627. The word at 4
    // has to be written as 0, since it held the marker before.
    void ExpectFinishedFailed() const {
        EXPECT_EQ(Word(kBlock), 1627u);
        EXPECT_EQ(Word(kBlock + 4), 0u);
        EXPECT_EQ(Word(kBlock + 24), 0x8007065Bu);
    }

    test_support::GuestImage image_;
};

TEST_F(StoragePlatform, TheReadsSizeQueryAnswers122WithTheSizeItsResultsTake) {
    struct Case {
        const char* name;
        uint32_t xuids, columns, size_in, buffer;
    };
    // One player with three columns takes 8 + 16 + 48 + 72 = 144 bytes, so a size of 143 is
    // answered with 144. Four players without columns take 24 + 4 * 48 = 216. The counts alone
    // decide; the XUIDs are never filled in.
    const Case kCases[] = {
        {"one player, three columns, no buffer", 1, 3, 0, 0},
        {"four players, no columns, no buffer", 4, 0, 0, 0},
        {"a buffer one byte short", 1, 3, 8 + 16 + 48 + 3 * 24 - 1, kBuffer},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        image_.Write<uint32_t>(kSpec + 4, c.columns);
        image_.Write<uint32_t>(kSizeWord, c.size_in);
        EXPECT_EQ(Read(c.xuids, kXuids, 1, kSpec, kSizeWord, c.buffer, kBlock), 122u);
        EXPECT_EQ(Word(kSizeWord), 8 + 16 + c.xuids * (48 + c.columns * 24));
        EXPECT_TRUE(BlockUnwritten());
        EXPECT_EQ(Word(kBuffer), kUnwritten);
    }
}

TEST_F(StoragePlatform, TheReadItselfIsRefusedWithNoViewsInItsBuffer) {
    image_.Write<uint32_t>(kSizeWord, 8 + 16 + 48 + 3 * 24);
    // The size is exactly the 144 bytes needed, which gets past the size query. The failure is the
    // answer even though a block is given, and the block repeats it.
    EXPECT_EQ(Read(1, kXuids, 1, kSpec, kSizeWord, kBuffer, kBlock), 1627u);
    ExpectFinishedFailed();
    EXPECT_EQ(Word(kBuffer), 0u) << "no views";
    EXPECT_EQ(Word(kBuffer + 4), 0u);
    // Without a block, the same answer and the block untouched.
    for (uint32_t i = 0; i < 28; i += 4) image_.Write<uint32_t>(kBlock + i, kUnwritten);
    EXPECT_EQ(Read(1, kXuids, 1, kSpec, kSizeWord, kBuffer, 0), 1627u);
    EXPECT_TRUE(BlockUnwritten());
}

TEST_F(StoragePlatform, TheReadRefusesBadArgumentsAndWritesNothing) {
    struct Case {
        const char* name;
        uint32_t xuids, xuid_list, specs, spec, size_word;
        uint32_t columns = 3;
    };
    // Each row spoils one argument. Two XUIDs at 0xFFFFFFF8 need 16 bytes where 8 are left, while
    // a single one at that address is accepted after the loop.
    const Case kCases[] = {
        {"no XUIDs", 0, kXuids, 1, kSpec, kSizeWord},
        {"101 XUIDs", 101, kXuids, 1, kSpec, kSizeWord},
        {"no stats spec", 1, kXuids, 0, kSpec, kSizeWord},
        {"65 stats specs", 1, kXuids, 65, kSpec, kSizeWord},
        {"no size word", 1, kXuids, 1, kSpec, 0},
        {"a size word past the window", 1, kXuids, 1, kSpec, 0xFFFFFFFEu},
        {"a XUID list past the window", 2, 0xFFFFFFF8u, 1, kSpec, kSizeWord},
        {"a stats spec past the window", 1, kXuids, 1, 0xFFFFFFF0u, kSizeWord},
        {"65 columns", 1, kXuids, 1, kSpec, kSizeWord, 65},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        image_.Write<uint32_t>(kSpec + 4, c.columns);
        // No buffer is passed, so a valid call would answer 122; getting 87 shows that the
        // arguments are checked before the size is answered.
        EXPECT_EQ(Read(c.xuids, c.xuid_list, c.specs, c.spec, c.size_word, 0, kBlock), 87u);
        EXPECT_EQ(Word(kSizeWord), kUnwritten);
        EXPECT_TRUE(BlockUnwritten());
    }
    // The edges that are in range: one XUID ending at 2^32, 100 XUIDs.
    image_.Write<uint32_t>(kSpec + 4, 3);
    // The size word still holds the marker, a number far above the 144 needed, yet the answer is
    // 122: without a buffer the call is a size query whatever size it brings.
    EXPECT_EQ(Read(1, 0xFFFFFFF8u, 1, kSpec, kSizeWord, 0, kBlock), 122u);
    EXPECT_EQ(Read(100, kXuids, 1, kSpec, kSizeWord, 0, kBlock), 122u);
    EXPECT_EQ(Word(kSizeWord), 8u + 16u + 100u * (48u + 3u * 24u));
}

// The path query's arguments: r3 the user index or XUID, r4 the facility,
// r5 the view id's word, r6 its size, r7 the item name, r8 the buffer, r9
// the length word.
struct PathCall {
    uint64_t who;
    uint32_t facility, view, view_bytes, buffer, length_word;
};
// Both queries read the same registers and differ only in what r3 means, so one helper serves
// them.
uint32_t AskPath(const test_support::GuestImage& image, PPCFunc* query, const PathCall& call) {
    PPCContext ctx = test_support::CallerContext(0);
    ctx.r3 = call.who;
    ctx.r4 = call.facility;
    ctx.r5 = call.view;
    ctx.r6 = call.view_bytes;
    ctx.r7 = 0x82638148u;
    ctx.r8 = call.buffer;
    ctx.r9 = call.length_word;
    query(ctx, image.base());
    return static_cast<uint32_t>(ctx.r3);
}

TEST_F(StoragePlatform, ThePathQueriesKnowNoPathAndRefuseBadArguments) {
    struct Case {
        const char* name;
        bool for_user;
        PathCall call;
        uint32_t answer;
    };
    // A well-formed question gets 1627, a malformed one 87. User 3 is accepted and 4 is not, and
    // the view id has to be 4 bytes long. A length word at 0xFFFFFFFD has only 3 of its 4 bytes
    // inside the window.
    const Case kCases[] = {
        {"user 0's length", true, {0, 1, kView, 4, 0, kSizeWord}, 1627},
        {"user 3 into a buffer", true, {3, 1, kView, 4, kBuffer, kSizeWord}, 1627},
        {"user 4", true, {4, 1, kView, 4, 0, kSizeWord}, 87},
        {"a XUID's length", false, {0x0009000000ABCDEFull, 1, kView, 4, 0, kSizeWord}, 1627},
        {"another facility", false, {1, 2, kView, 4, 0, kSizeWord}, 87},
        {"no view id", false, {1, 1, 0, 4, 0, kSizeWord}, 87},
        {"a view id of 8 bytes", true, {0, 1, kView, 8, 0, kSizeWord}, 87},
        {"no length word", true, {0, 1, kView, 4, 0, 0}, 87},
        {"a length word past the window", false, {1, 1, kView, 4, 0, 0xFFFFFFFDu}, 87},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        image_.Write<uint32_t>(kSizeWord, 0);
        EXPECT_EQ(AskPath(image_, c.for_user ? &__imp__StoragePathForUser : &__imp__StoragePathForXuid, c.call),
                  c.answer);
        EXPECT_EQ(Word(kSizeWord), 0u) << "no length";
        EXPECT_EQ(Word(kBuffer), kUnwritten) << "no path";
    }
}

TEST_F(StoragePlatform, TransfersFinishFailedThroughTheirBlock) {
    constexpr uint32_t kResults = 0x40005000u;
    image_.Write<uint32_t>(kResults, kUnwritten);
    PPCContext up = test_support::CallerContext(0);
    up.r4 = kView;
    up.r5 = 1296624;
    up.r6 = kBuffer;
    up.r7 = kBlock;
    __imp__StorageUpload(up, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(up.r3), 1627u);
    ExpectFinishedFailed();

    // The block is marked again, or the words left by the upload would pass for the download's.
    for (uint32_t i = 0; i < 28; i += 4) image_.Write<uint32_t>(kBlock + i, kUnwritten);
    PPCContext down = test_support::CallerContext(0);
    down.r4 = kView;
    down.r5 = 4;
    down.r6 = kBuffer;
    down.r7 = 20;
    down.r8 = kResults;
    down.r9 = kBlock;
    __imp__StorageDownload(down, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(down.r3), 1627u);
    ExpectFinishedFailed();
    // A failed download leaves its buffer alone, unlike the failed statistics read, which puts two
    // zero words at the start.
    EXPECT_EQ(Word(kBuffer), kUnwritten);
    EXPECT_EQ(Word(kResults), kUnwritten) << "no stored size";
}

TEST_F(StoragePlatform, TheGamerCardShowsNothingAndRefusesAUserAbove3) {
    // Writing out the first pair's type gives the list its element type, so the other pairs can be
    // bare braces.
    for (const auto& [user, answer] : {std::pair<uint32_t, uint32_t>{0, 0}, {3, 0}, {4, 87}}) {
        PPCContext ctx = test_support::CallerContext(user);
        ctx.r4 = 0x0009000000ABCDEFull;
        __imp__ShowGamerCard(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), answer) << user;
    }
}

}  // namespace
}  // namespace leaderboards_test::storage_platform_unit
