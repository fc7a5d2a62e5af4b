// Two reads into the scene's staging buffer served by the real archive and
// its streaming thread: a compressed and a stored resource, in both orders,
// land in the staging buffer one after the other, and each completion finds
// its own bytes there, with its block's handle, the buffer, its size and
// its context.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "qel_pch.h"
#include "records/scene.h"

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

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace archive_test
