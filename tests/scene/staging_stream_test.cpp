// Two reads into the scene's staging buffer served by the real archive and
// its streaming thread: a compressed and a stored resource, in both orders,
// land in the staging buffer one after the other, and each completion finds
// its own bytes there, with its block's handle, the buffer, its size and
// its context.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "game_data/archive_calls.h"
#include "guest/shared_words.h"
#include "qel_pch.h"
#include "records/scene.h"
#include "support/log_file_capture.h"
#include "support/stand_in.h"
#include "support/text_count.h"

// Pages: recorded, from a bump allocator of the test's.
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)

namespace archive_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sc = scene_core;
namespace rb = scene_core::resource_block;

constexpr uint32_t kScene = kScratch + 0x3000000u;
constexpr uint32_t kSceneStaging = kScratch + 0x2000000u;
constexpr uint32_t kSceneStagingBytes = 0x80000u;
constexpr uint32_t kBlocks = kScratch + 0x3100000u;
constexpr uint32_t kStoredId = 0, kCompressedId = 1;

class StagingStream : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        SetCounts(10, 10);
        resources_ = {Resource{Pattern(6000, 11)}, Resource{Pattern(200000, 12), true, 0x8000}};
        WriteArchive("BUILD.DAT", 0, resources_);
        WriteArchive("BUILD_CRS.DAT", ar::kSplitId, {Resource{Pattern(16, 13)}});
        OpenArchives();
        Put(sc::global::kScene, kScene);
        Put(kScene + sc::record::kStaging, kSceneStaging);
        Put(kScene + sc::record::kStagingSize, kSceneStagingBytes);
    }
    uint32_t Block(uint32_t n) const { return kBlocks + rb::kSize * n; }
    uint32_t LoadShared(uint32_t n, uint32_t id) {
        ctx_.r3 = Block(n);
        ctx_.r4 = id;
        ctx_.r5 = 0x700 + n;  // context
        ctx_.r6 = kCallback;
        ctx_.lr = 0x820C8C04u;
        sub_820D0860(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }

    std::vector<Resource> resources_;
};

TEST_F(StagingStream, EachCompletionReadsItsOwnBytesInTheStagingBuffer) {
    StartThread();
    for (const auto& order : {std::vector<uint32_t>{kCompressedId, kStoredId}, {kStoredId, kCompressedId}}) {
        SCOPED_TRACE("first id " + std::to_string(order[0]));
        const size_t before = Callbacks().size();
        for (uint32_t n = 0; n < order.size(); ++n) {
            ctx_.r3 = Block(n);
            sub_820D0730(ctx_, image_.base());  // InitResourceBlock
            ASSERT_EQ(LoadShared(n, order[n]), 1u);
        }
        Hold();
        const auto calls = Callbacks();
        ASSERT_EQ(calls.size(), before + order.size());
        for (uint32_t n = 0; n < order.size(); ++n) {
            const CallbackCall& call = calls[before + n];
            EXPECT_EQ(call.ticket, Get(Block(n) + rb::kRequest));
            EXPECT_EQ(call.destination, kSceneStaging);
            EXPECT_EQ(call.user, 0x700u + n);
            EXPECT_EQ(call.size, resources_[order[n]].data.size());
            EXPECT_TRUE(call.bytes == resources_[order[n]].data) << "request " << n;
            EXPECT_EQ(Get(Block(n) + rb::kState), rb::kReading);
            EXPECT_EQ(Get(Block(n) + rb::kBuffer), kSceneStaging);
            EXPECT_EQ(Get(Block(n) + rb::kBorrowed), 1u);
        }
    }
}

// Pool-A ids come from save data: an id the archive's index has no entry
// for (the first past each of the two indexes, and 0xFFFFFFFF) is answered
// by the archive with size 0, so neither load asks for pages or queues a
// read; the block is left with nothing to load and its buffer untouched,
// with one line naming the id.
TEST_F(StagingStream, AnIdPastTheIndexGetsSizeZeroAndNoRead) {
    fakes_.BindBody(sc::fn::kVirtualAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    const uint32_t past_first = Get(ar::kTable1Size) / ar::kEntrySize - 1;
    const uint32_t past_second = ar::kSplitId + Get(ar::kTable2Size) / ar::kEntrySize - 1;
    ASSERT_TRUE(ar::InIndex(image_.base(), past_first - 1));
    ASSERT_FALSE(ar::InIndex(image_.base(), past_first));
    ASSERT_TRUE(ar::InIndex(image_.base(), past_second - 1));
    ASSERT_FALSE(ar::InIndex(image_.base(), past_second));
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    for (const uint32_t id : {past_first, past_second, 0xFFFFFFFFu}) {
        for (const uint32_t loader : {sc::fn::kLoadBlock, sc::fn::kLoadBlockShared}) {
            SCOPED_TRACE("id " + std::to_string(id) + (loader == sc::fn::kLoadBlock ? " own pages" : " shared"));
            test_support::LogFileCapture capture;
            ctx_.r3 = Block(0);
            sub_820D0730(ctx_, image_.base());  // InitResourceBlock
            Put(Block(0) + rb::kBuffer, kUntouched);
            ctx_.r3 = Block(0);
            ctx_.r4 = id;
            ctx_.r5 = 0x700;
            ctx_.r6 = kCallback;
            ctx_.lr = 0x820C8C04u;
            if (loader == sc::fn::kLoadBlock) sub_820D07C8(ctx_, image_.base());
            else sub_820D0860(ctx_, image_.base());
            EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), 0u);
            EXPECT_EQ(Get(Block(0) + rb::kBytes), 0u);
            EXPECT_EQ(Get(Block(0) + rb::kState), rb::kNoBlock);
            EXPECT_EQ(Get(Block(0) + rb::kBuffer), kUntouched);
            EXPECT_TRUE(fakes_.CallsTo(sc::fn::kVirtualAlloc).empty());
            for (uint32_t n = 0; n < ar::kSlotCount; ++n)
                ASSERT_EQ(Get(ar::SlotAddress(n) + ar::kTicket), ar::kFreeTicket) << "slot " << n;
            EXPECT_EQ(test_support::Occurrences(capture.Text(), "resource " + std::to_string(id) + ":"), 1u)
                << capture.Text();
        }
    }
}

// Blocks with pages of their own released while the streaming thread serves
// their reads: each block's pages are given back exactly once, whether its
// read was withdrawn, orphaned or delivered; a block's callback runs at most
// once and never after its release gave the pages back; and no byte of
// pages given back changes afterwards.
class ReleaseWhileStreaming : public StagingStream {
protected:
    static constexpr uint32_t kPagesBase = kScratch + 0x4000000u;
    static constexpr uint32_t kMarking = 0x82F00100u;  // the blocks' callback: state 3, as the objects' handlers

    void SetUp() override {
        StagingStream::SetUp();
        fakes_.BindBody(sc::fn::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            std::lock_guard lock(pages_mutex_);
            const uint32_t size = (static_cast<uint32_t>(ctx.r4) + 0xFFFu) & ~0xFFFu;
            ctx.r3 = next_;
            sizes_[next_] = size;
            next_ += size + 0x1000u;
        });
        fakes_.BindBody(sc::fn::kVirtualFree, [this](PPCContext& ctx, uint8_t* base) {
            std::lock_guard lock(pages_mutex_);
            const uint32_t at = static_cast<uint32_t>(ctx.r3);
            ++frees_[at];
            const uint32_t size = sizes_.count(at) != 0 ? sizes_[at] : 0;
            snapshots_[at].assign(base + at, base + at + size);
            ctx.r3 = 1;
        });
        fakes_.Bind(kMarking, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t block = static_cast<uint32_t>(ctx.r6);
            {
                std::lock_guard lock(pages_mutex_);
                ++callbacks_[block];
                const uint32_t pages = guest::LoadSharedWord(base, block + rb::kBuffer);
                if (pages == 0 || frees_.count(pages) != 0) late_.push_back(block);
            }
            guest::StoreSharedWord(base, block + rb::kState, rb::kUsed);
        });
    }

    std::mutex pages_mutex_;
    uint32_t next_ = kPagesBase;
    std::map<uint32_t, uint32_t> sizes_, frees_, callbacks_;
    std::map<uint32_t, std::vector<uint8_t>> snapshots_;
    std::vector<uint32_t> late_;
};

TEST_F(ReleaseWhileStreaming, EveryOwnedBlockGivesItsPagesBackOnce) {
    constexpr uint32_t kCount = 24;
    StartThread();
    std::vector<uint32_t> pages;
    for (uint32_t n = 0; n < kCount; ++n) {
        ctx_.r3 = Block(n);
        sub_820D0730(ctx_, image_.base());  // InitResourceBlock
        ctx_.r3 = Block(n);
        ctx_.r4 = n % 2 == 0 ? kStoredId : kCompressedId;
        ctx_.r5 = Block(n);  // the context: the block
        ctx_.r6 = kMarking;
        ctx_.lr = 0x820D5F20u;
        sub_820D07C8(ctx_, image_.base());
        ASSERT_EQ(static_cast<uint32_t>(ctx_.r3), 1u);
        pages.push_back(Get(Block(n) + rb::kBuffer));
        // Every third block is released at once, while its read is queued
        // or being served.
        if (n % 3 == 0) {
            ctx_.r3 = Block(n);
            sub_820D0758(ctx_, image_.base());  // ReleaseBlock
        }
    }
    Hold();
    for (uint32_t n = 0; n < kCount; ++n) {
        if (n % 3 == 0) continue;
        ctx_.r3 = Block(n);
        sub_820D0758(ctx_, image_.base());
    }
    StopThread();

    std::lock_guard lock(pages_mutex_);
    for (uint32_t n = 0; n < kCount; ++n) {
        SCOPED_TRACE("block " + std::to_string(n));
        EXPECT_EQ(frees_[pages[n]], 1u);
        EXPECT_LE(callbacks_[Block(n)], 1u);
        if (n % 3 != 0) { EXPECT_EQ(callbacks_[Block(n)], 1u); }
        EXPECT_EQ(Get(Block(n) + rb::kBuffer), 0u);
        const std::vector<uint8_t>& then = snapshots_[pages[n]];
        EXPECT_TRUE(std::equal(then.begin(), then.end(), image_.base() + pages[n])) << "written after it was freed";
    }
    EXPECT_TRUE(late_.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace archive_test
