// The resource blocks against their description: the own-pages and the
// staging-buffer loads (the words they leave, the calls with their arguments
// and return addresses: callback then context in r5 and r6), the staging
// buffer's capacity boundary, the empty resource, the refused read (queue
// full), the missing pages and the missing staging buffer; the release of
// owned and borrowed blocks; a block released while its read is queued, in
// flight, done, or from inside its own completion; a block whose last word
// ends at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/shared_words.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/scene_archive.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
using test_support::ExpectedCall;
using test_support::LogFileCapture;
using test_support::Occurrences;
using test_support::ScriptedCall;
namespace sc = scene_core;
namespace rb = scene_core::resource_block;
namespace sites = scene_core::sites;

constexpr uint32_t kScene = 0x4A000000u;
constexpr uint32_t kBlock = kBlocks + 0x40u;
constexpr uint32_t kCallback = 0x82F00000u;  // an unlisted address, bound as a fake
constexpr uint32_t kContext = 0x4A000040u;
constexpr uint32_t kId = 888;
constexpr uint32_t kLoaderLr = 0x820C8C04u;  // a caller's return address

constexpr std::array<uint32_t, 6> kPattern{0xA1A1A1A1u, 0xA2A2A2A2u, 0xA3A3A3A3u,
                                           0xA4A4A4A4u, 0xA5A5A5A5u, 0xA6A6A6A6u};

class ResourceBlocks : public ::testing::TestWithParam<ConstantSet> {
protected:
    ResourceBlocks() {
        s.Put(sc::global::kScene, kScene);
        s.Put(kScene + sc::record::kStaging, kStaging);
        s.Put(kScene + sc::record::kStagingSize, kStagingBytes);
        PlaceBlock(kBlock);
        s.FakeUnlisted(kCallback, [this](PPCContext& ctx, uint8_t* base) {
            // A completion as the pool-A objects' handlers end it: the data used.
            if (release_in_callback) {
                PPCContext inner = ctx;
                inner.r3 = kBlock;
                inner.lr = 0x82F00010u;
                __imp__sub_820D0758(inner, base);
            }
            if (mark_used) guest::StoreSharedWord(base, kBlock + rb::kState, rb::kUsed);
        });
    }

    void PlaceBlock(uint32_t at) const {
        for (uint32_t w = 0; w < kPattern.size(); ++w) s.Put(at + 4 * w, kPattern[w]);
    }
    // A block as its owner has it before a load: initialised.
    void InitBlock(uint32_t at = kBlock) { s.Run(sc::fn::kInitBlock, at); }
    std::array<uint32_t, 6> BlockWords(uint32_t at = kBlock) const {
        std::array<uint32_t, 6> words{};
        for (uint32_t w = 0; w < words.size(); ++w) words[w] = s.Word(at + 4 * w);
        return words;
    }
    uint32_t Load(uint32_t loader, uint32_t id, uint32_t at = kBlock) {
        return static_cast<uint32_t>(s.Run(loader, at, id, kContext, kCallback, kLoaderLr).r3);
    }
    void Release(uint32_t at = kBlock) { s.Run(sc::fn::kReleaseBlock, at, 0, 0, 0, kLoaderLr); }
    std::vector<uint32_t> CallsTo(uint32_t callee) const {
        std::vector<uint32_t> at;
        for (const auto& call : s.log.Calls())
            if (call.callee == callee) at.push_back(call.r[0]);
        return at;
    }

    SceneImage s{{.constants = GetParam()}};
    SceneArchive archive{s};
    bool release_in_callback = false;
    bool mark_used = true;  // the callback stores state 3
};

// --- Loads ------------------------------------------------------------------

struct LoadCase {
    std::string name;
    bool shared;
    uint32_t size;             // the resource's size
    bool queue_full = false;
    bool no_pages = false;     // VirtualAlloc answers 0
    bool no_staging = false;   // the scene's staging buffer word is 0
    bool started;              // the read is started (state 2, result 1)
    bool line;                 // one warning line naming the resource
};

const LoadCase kLoadCases[] = {
    {"OwnPages", false, 0x2345, false, false, false, true, false},
    {"OwnPagesEmpty", false, 0, false, false, false, false, true},
    {"OwnPagesNoPages", false, 0x2345, false, true, false, false, true},
    {"OwnPagesQueueFull", false, 0x2345, true, false, false, false, true},
    {"SharedCapacityLessOne", true, kStagingBytes - 1, false, false, false, true, false},
    {"SharedCapacityRefused", true, kStagingBytes, false, false, false, false, false},
    {"SharedBeyondCapacity", true, kStagingBytes + 1, false, false, false, false, false},
    {"SharedEmpty", true, 0, false, false, false, false, true},
    {"SharedSmall", true, 24, false, false, false, true, false},
    {"SharedNoStagingBuffer", true, 24, false, false, true, false, true},
    {"SharedQueueFull", true, 24, true, false, false, false, true},
};

class Loads : public ResourceBlocks {};

TEST_P(Loads, EveryCaseLeavesTheWordsAndCallsItsDescriptionGives) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        PlaceBlock(kBlock);
        s.log.Clear();
        archive.Serve(kId, c.size);
        archive.queue_full = c.queue_full;
        archive.fail_next_alloc = c.no_pages;
        s.Put(kScene + sc::record::kStaging, c.no_staging ? 0u : kStaging);
        const size_t requests_before = archive.Requests().size();
        const uint32_t ticket = archive.Ticket(static_cast<uint32_t>(requests_before));
        LogFileCapture capture;

        const uint32_t result = Load(c.shared ? sc::fn::kLoadBlockShared : sc::fn::kLoadBlock, kId);

        // The calls, as the description orders them.
        std::vector<ExpectedCall> want;
        want.push_back(ExpectedCall{.step = "size", .callee = sc::fn::kResourceSize}.R(3, kId));
        want.back().lr = c.shared ? sites::kSharedAfterSize : sites::kLoadAfterSize;
        const bool asks_pages = !c.shared && c.size != 0;
        const bool fits = c.size != 0 && (!c.shared || c.size < kStagingBytes);
        if (asks_pages) {
            want.push_back(ExpectedCall{.step = "pages", .callee = sc::fn::kVirtualAlloc}
                               .R(3, 0).R(4, c.size).R(5, sc::kMemCommit).R(6, sc::kPageReadWrite));
            want.back().lr = sites::kLoadAfterAlloc;
        }
        const bool reads = fits && !c.no_pages && !c.no_staging;
        if (reads) {
            ExpectedCall read{.step = "read", .callee = sc::fn::kResourceById};
            read.R(3, kId).R(5, kCallback).R(6, kContext).R(7, 0).R(8, 0);
            if (c.shared) read.R(4, kStaging);
            read.lr = c.shared ? sites::kSharedAfterRead : sites::kLoadAfterRead;
            want.push_back(read);
        }
        if (reads && c.queue_full && !c.shared) {
            want.push_back(ExpectedCall{.step = "give back", .callee = sc::fn::kVirtualFree}.R(4, 0).R(5, sc::kMemRelease));
            want.back().lr = sites::kLoadAfterGiveBack;
        }
        EXPECT_EQ(test_support::FirstDifferingCall(s.log.Calls(), want), "");

        // The own pages' address is what the page fake handed out; the read
        // and the give-back name the same.
        uint32_t own = 0;
        for (const auto& call : s.log.Calls())
            if (call.callee == sc::fn::kResourceById) own = call.r[1];
        if (!c.shared && reads) {
            EXPECT_GE(own, kPages);
            if (c.queue_full) { EXPECT_EQ(CallsTo(sc::fn::kVirtualFree), std::vector<uint32_t>{own}); }
        }

        const auto words = BlockWords();
        EXPECT_EQ(words[0], kId);
        EXPECT_EQ(words[2], c.size);
        EXPECT_EQ(result, c.started ? 1u : 0u);
        if (c.started) {
            EXPECT_EQ(words[1], ticket);
            EXPECT_EQ(words[3], c.shared ? 1u : kPattern[3]);
            EXPECT_EQ(words[4], c.shared ? kStaging : own);
            EXPECT_EQ(words[5], rb::kReading);
        } else {
            EXPECT_EQ(words[5], rb::kNoBlock);
            EXPECT_EQ(words[3], kPattern[3]);  // never borrowed
            EXPECT_EQ(words[1], reads ? rb::kNoRequest : kPattern[1]);
            // No block is left behind: the buffer word is 0 where the load
            // reached it, untouched where it stopped before.
            const bool reached_buffer = asks_pages || (reads && c.shared);
            EXPECT_EQ(words[4], reached_buffer ? 0u : kPattern[4]);
        }
        // Counted as the line names it: a bare number would also match the
        // log line's thread id or milliseconds.
        EXPECT_EQ(Occurrences(capture.Text(), "resource " + std::to_string(kId) + ":"), c.line ? 1u : 0u)
            << capture.Text();
    }
}

// --- Release ----------------------------------------------------------------

TEST_P(ResourceBlocks, ReleaseFreesAnOwnedBlockOnceAndNeverABorrowedOne) {
    // Owned pages: freed once, however often released; the other words stay.
    InitBlock();
    archive.Serve(kId, 0x1800);
    ASSERT_EQ(Load(sc::fn::kLoadBlock, kId), 1u);
    archive.CompleteAll();
    const uint32_t pages = s.Word(kBlock + rb::kBuffer);
    auto before = BlockWords();
    s.log.Clear();
    Release();
    Release();
    EXPECT_EQ(CallsTo(sc::fn::kVirtualFree), std::vector<uint32_t>{pages});
    ASSERT_EQ(s.log.CallsTo(sc::fn::kVirtualFree).size(), 1u);
    EXPECT_EQ(s.log.CallsTo(sc::fn::kVirtualFree)[0].lr, sites::kReleaseAfterFree);
    before[4] = 0;
    EXPECT_EQ(BlockWords(), before);

    // The staging buffer: never freed.
    InitBlock();
    ASSERT_EQ(Load(sc::fn::kLoadBlockShared, kId), 1u);
    archive.CompleteAll();
    s.log.Clear();
    Release();
    EXPECT_TRUE(s.log.CallsTo(sc::fn::kVirtualFree).empty());
    EXPECT_EQ(s.Word(kBlock + rb::kBuffer), 0u);
    EXPECT_EQ(s.Word(kBlock + rb::kBorrowed), 1u);
}

// A block released while its read is outstanding: withdrawn when queued,
// orphaned when in flight; afterwards no byte of the freed pages changes, no
// callback runs, and the owned pages are given back once, after the read.
TEST_P(ResourceBlocks, ReleaseMidReadWithdrawsOrOrphansTheRead) {
    struct Case {
        std::string name;
        bool shared;
        bool started;
    };
    for (const Case& c : {Case{"QueuedOwn", false, false}, Case{"InFlightOwn", false, true},
                          Case{"QueuedShared", true, false}, Case{"InFlightShared", true, true}}) {
        SCOPED_TRACE(c.name);
        InitBlock();
        archive.Serve(kId, 0x1800);
        const uint32_t ticket = archive.Ticket(static_cast<uint32_t>(archive.Requests().size()));
        ASSERT_EQ(Load(c.shared ? sc::fn::kLoadBlockShared : sc::fn::kLoadBlock, kId), 1u);
        const uint32_t buffer = s.Word(kBlock + rb::kBuffer);
        if (c.started) archive.Start(ticket);
        const auto before = BlockWords();
        s.log.Clear();

        Release();
        const std::vector<uint32_t> cancels = archive.Cancels();
        ASSERT_FALSE(cancels.empty());
        EXPECT_EQ(cancels.back(), ticket);
        ASSERT_EQ(s.log.CallsTo(sc::fn::kCancel).size(), 1u);
        EXPECT_EQ(s.log.CallsTo(sc::fn::kCancel)[0].lr, sites::kReleaseAfterCancel);
        const bool owned = !c.shared;
        // Withdrawn: the pages go at once; in flight: not before the read.
        EXPECT_EQ(CallsTo(sc::fn::kVirtualFree), (owned && !c.started ? std::vector<uint32_t>{buffer}
                                                                      : std::vector<uint32_t>{}));
        auto want = before;
        want[4] = 0;
        EXPECT_EQ(BlockWords(), want);  // the title's words: only the buffer word cleared

        // Whatever the archive does with the read now, no callback runs.
        if (!c.started) {
            std::vector<uint8_t> untouched(0x1800);
            s.image.WriteBytes(buffer, untouched);
        }
        s.log.Clear();
        archive.CompleteAll();
        EXPECT_TRUE(s.log.CallsTo(kCallback).empty());
        EXPECT_EQ(BlockWords(), want);
        if (!c.started) {
            // Withdrawn: nothing landed in the freed pages.
            for (uint32_t o = 0; o < 0x1800; o += 4) ASSERT_EQ(s.Word(buffer + o), 0u) << o;
        }
        EXPECT_EQ(CallsTo(sc::fn::kVirtualFree), (owned && c.started ? std::vector<uint32_t>{buffer}
                                                                     : std::vector<uint32_t>{}));
    }
}

// Released after its completion (which left the block reading, as the
// scene's own callback does until it stores its state) the read is gone: the
// withdrawal answers 1 and the pages go at once. Released from inside its
// own completion there is nothing to withdraw.
TEST_P(ResourceBlocks, ReleaseAfterTheCompletionOrInsideItFreesAtOnce) {
    archive.Serve(kId, 0x1800);
    mark_used = false;
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside its own completion" : "after its completion");
        InitBlock();
        release_in_callback = inside;
        ASSERT_EQ(Load(sc::fn::kLoadBlock, kId), 1u);
        const uint32_t pages = s.Word(kBlock + rb::kBuffer);
        s.log.Clear();
        archive.CompleteAll();
        if (!inside) Release();
        EXPECT_EQ(CallsTo(sc::fn::kVirtualFree), std::vector<uint32_t>{pages});
        EXPECT_EQ(s.Word(kBlock + rb::kBuffer), 0u);
        EXPECT_EQ(s.log.CallsTo(sc::fn::kCancel).size(), inside ? 0u : 1u);
        EXPECT_EQ(s.log.CallsTo(kCallback).size(), 1u);
    }
}

// A block whose last word ends at 2^32: loads and the release reach it.
TEST_P(ResourceBlocks, BlockEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTop = 0u - rb::kSize;
    PlaceBlock(kTop);
    InitBlock(kTop);
    archive.Serve(kId, 0x800);
    ASSERT_EQ(Load(sc::fn::kLoadBlock, kId, kTop), 1u);
    const uint32_t pages = s.Word(kTop + rb::kBuffer);
    EXPECT_EQ(s.Word(kTop + rb::kState), rb::kReading);
    archive.CompleteAll();
    s.log.Clear();
    Release(kTop);
    EXPECT_EQ(CallsTo(sc::fn::kVirtualFree), std::vector<uint32_t>{pages});
    EXPECT_EQ(s.Word(kTop + rb::kBuffer), 0u);
    s.Run(sc::fn::kInitBlock, kTop);
    EXPECT_EQ(BlockWords(kTop), (std::array<uint32_t, 6>{0, rb::kNoRequest, 0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(BothSets, ResourceBlocks, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));
INSTANTIATE_TEST_SUITE_P(BothSets, Loads, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
