// The release of the course scenery: the scenery's entries, then the
// scenery record, each handed the record the scenery's global names, then a
// clear of the frame recorded with flags 0x31 and colour and depth 0; the
// caller's frame and link come back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/race_scene.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

PPC_FUNC(sub_8215AA88);  // RaceScene::FreeScenery

namespace scene_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kFreeEntries = 0x820F2B38u;
constexpr uint32_t kDestroy = 0x820F2AF8u;
constexpr uint32_t kRecordClear = 0x8209FA38u;
constexpr uint32_t kScenery = test_support::kScratch + 0x1230;

TEST(FreeScenery, FreesTheEntriesThenTheRecordThenRecordsAClear) {
    test_support::GuestImage image;
    image.Write<uint32_t>(race_scene::guest::kSceneryGlobal, kScenery);
    test_support::FakeCallees fakes(image);
    // Each callee trashes the argument registers, so that the next call's
    // arguments must be set again.
    const auto trash = [](PPCContext& ctx, uint8_t*) { ctx.r3 = ctx.r4 = ctx.r5 = ctx.r6 = ctx.r7 = 0xDEAD; };
    fakes.BindBody(kFreeEntries, trash);
    fakes.BindBody(kDestroy, trash);
    fakes.BindBody(kRecordClear, trash);

    PPCContext ctx = test_support::MakeContext();
    const uint64_t r1 = ctx.r1;
    ctx.lr = 0x8215B73Cu;
    sub_8215AA88(ctx, image.base());

    const std::vector<test_support::RecordedCall> calls = fakes.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].address, kFreeEntries);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kScenery);
    EXPECT_EQ(calls[1].address, kDestroy);
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r3), kScenery);
    EXPECT_EQ(calls[2].address, kRecordClear);
    const PPCContext& clear = calls[2].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(clear.r3), 0u);
    EXPECT_EQ(static_cast<uint32_t>(clear.r4), 0u);
    EXPECT_EQ(static_cast<uint32_t>(clear.r5), 0x31u);
    EXPECT_EQ(static_cast<uint32_t>(clear.r6), 0u);
    EXPECT_EQ(static_cast<uint32_t>(clear.r7), 0u);
    // Every call returns inside the function, later ones further on.
    uint32_t previous = 0x8215AA88u;
    for (const test_support::RecordedCall& call : calls) {
        const uint32_t back = static_cast<uint32_t>(call.at_entry.lr);
        EXPECT_GT(back, previous) << std::hex << call.address;
        EXPECT_LT(back, 0x8215AAD0u) << std::hex << call.address;
        previous = back;
    }
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), 0x8215B73Cu);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scene_test
