// The shader-compiler routine and the audio routine of the platform libraries.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hooks/platform_library.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

namespace pl = hooks::platform_library;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;

TEST(ShaderRoutine, RunsTheOtherRoutineOnTheSameContext) {
    GuestImage image;
    FakeCallees fakes(image);
    fakes.Bind(pl::kShaderRoutineBody, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 42; });
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0x40001000;
    ctx.r4 = 0x40002000;
    ctx.lr = 0x822B9000;
    const PPCContext before = ctx;
    sub_822B8868(ctx, image.base());
    const auto calls = fakes.CallsTo(pl::kShaderRoutineBody);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::memcmp(&calls[0].at_entry, &before, sizeof(PPCContext)), 0);
    EXPECT_EQ(ctx.r3, 42u);
}

class AudioRoutineTest : public testing::Test {
protected:
    static constexpr uint32_t kObject = kScratch + 0x1000;
    static constexpr uint32_t kEntryTable = kScratch + 0x2000;
    static constexpr uint32_t kEngineRecord = kScratch + 0x3000;

    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();

    void SetUp() override {
        for (uint32_t callee : {pl::kAudioLock, pl::kAudioUpdate, pl::kAudioSubmit}) {
            fakes_.Bind(callee, [](PPCContext& ctx, uint8_t*) { ctx.r4 = 0xBAD; });  // callees clobber r4
        }
        image_.Write<uint32_t>(kObject + pl::kObjectEntries, kEntryTable);
        image_.Write<uint8_t>(kObject + pl::kObjectEntryCount, 3);
        image_.Write<uint32_t>(kObject + pl::kObjectBusy, 0x55);
        image_.Write<uint32_t>(pl::kEngine, kEngineRecord);
        image_.Write<uint32_t>(kEngineRecord + pl::kEngineWaiters, 4);
        image_.Write<uint32_t>(pl::kSemaphore + 4, 0);    // count
        image_.Write<uint32_t>(pl::kSemaphore + 16, 10);  // limit
    }
    void Run(uint32_t flag) {
        ctx_.r3 = kObject;
        ctx_.r4 = flag;
        sub_8245B808(ctx_, image_.base());
    }
    struct Call {
        uint32_t address, r3, r4;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> Calls() const {
        std::vector<Call> out;
        for (const auto& c : fakes_.Calls())
            out.push_back({c.address, static_cast<uint32_t>(c.at_entry.r3), static_cast<uint32_t>(c.at_entry.r4)});
        return out;
    }
};

TEST_F(AudioRoutineTest, WithTheFlagItLocksReleasesTheWaitersAndUpdatesEveryVoice) {
    const uint32_t r1 = static_cast<uint32_t>(ctx_.r1);
    Run(1);
    const std::vector<Call> expected = {
        {pl::kAudioLock, kObject, 0},
        {pl::kAudioUpdate, kObject, kObject + 80},
        {pl::kAudioSubmit, kObject, kObject + 356},
        {pl::kAudioUpdate, kObject, kEntryTable},
        {pl::kAudioSubmit, kObject, kObject + 364},
        {pl::kAudioUpdate, kObject, kEntryTable + 44},
        {pl::kAudioSubmit, kObject, kObject + 356},
        {pl::kAudioUpdate, kObject, kEntryTable + 88},
        {pl::kAudioSubmit, kObject, kObject + 364},
        {pl::kAudioLock, kObject, 1},
    };
    EXPECT_EQ(Calls(), expected);
    for (const auto& c : fakes_.Calls()) EXPECT_EQ(c.at_entry.r1, r1 - 144);
    EXPECT_EQ(ctx_.r1, r1);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + pl::kObjectBusy), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(pl::kSemaphore + 4), 3u) << "released by the waiters less one";
}

TEST_F(AudioRoutineTest, WithoutTheFlagOnlyTheVoicesAreUpdated) {
    Run(0);
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 8u);
    for (const auto& c : calls) EXPECT_NE(c.address, pl::kAudioLock);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + pl::kObjectBusy), 0x55u);
    EXPECT_EQ(image_.Read<uint32_t>(pl::kSemaphore + 4), 0u);
}

TEST_F(AudioRoutineTest, OneWaiterReleasesNothing) {
    image_.Write<uint32_t>(kEngineRecord + pl::kEngineWaiters, 1);
    Run(1);
    EXPECT_EQ(image_.Read<uint32_t>(pl::kSemaphore + 4), 0u);
}

TEST_F(AudioRoutineTest, AReleasePastTheLimitKeepsTheCount) {
    image_.Write<uint32_t>(pl::kSemaphore + 4, 9);
    Run(1);
    EXPECT_EQ(image_.Read<uint32_t>(pl::kSemaphore + 4), 9u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
