// The video output's constructor in both forms: the fields it writes, the
// words it leaves, the same memory from either form (the semaphore's bytes
// aside), and the native lock it registers.
#include <cstring>

#include "engine_sync/records.h"
#include "support/differential.h"
#include "video_output_fixture.h"

namespace video_output_test {
namespace {
namespace QEL_TEST_UNIT {

class ConstructorTest : public VideoOutputWorld, public testing::WithParamInterface<Form> {
protected:
    void SetUp() override {
        UseForm(GetParam());
        // Every byte of the record and the program words start as something
        // the constructor must overwrite, or leave.
        for (uint32_t i = 0; i < rec::kSize; i += 4) Write<uint32_t>(kVideoOutput + i, kUntouched);
        Write<uint32_t>(gvo::kFrameVerticalBlanks, 9);
        Write<uint32_t>(gvo::kVerticalBlankTotal, 41);
    }
};

TEST_P(ConstructorTest, WritesTheFieldsAndLeavesTheSwapInterval) {
    EXPECT_EQ(Call(&sub_8258DB18, {kVideoOutput}), kVideoOutput);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kTable), 0x8206CAF8u);
    for (const uint32_t word : {rec::kDevice, rec::kCleared144, rec::kCleared148, rec::kFrontIndex, rec::kFrontBuffers,
                                rec::kFrontBuffers + 4, rec::kCleared280, rec::kCleared280 + 4, rec::kCleared280 + 8,
                                rec::kWidth, rec::kHeight}) {
        EXPECT_EQ(Read<uint32_t>(kVideoOutput + word), 0u) << "word +" << word;
    }
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kFlagBytes), 0x000000FFu);
    EXPECT_EQ(Read<uint8_t>(kVideoOutput + rec::kClearedByte292), 0u);
    EXPECT_EQ(Read<uint8_t>(kVideoOutput + rec::kClearedByte292 + 1), 0xA5u);
    EXPECT_EQ(Read<uint32_t>(gvo::kFrameVerticalBlanks), 0u);
    EXPECT_EQ(Read<uint32_t>(gvo::kVerticalBlankTotal), 41u);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kSwapInterval), kUntouched);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kSafeLeft), kUntouched);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kVideoMode), kUntouched);
}

TEST_P(ConstructorTest, LeavesTheLockFreeWithOneUnit) {
    Call(&sub_8258DB18, {kVideoOutput});
    if (GetParam() == Form::kNative) {
        EXPECT_EQ(gvo::test_access::HoldersOf(kVideoOutput), 0);
        EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kDeviceLock), kUntouched) << "the guest semaphore is not built";
    } else {
        EXPECT_EQ(gvo::test_access::HoldersOf(kVideoOutput), -1) << "no native lock";
        EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kDeviceLock + engine_sync::semaphore::kCount), 1u);
    }
    // Free: a lock returns at once.
    Write<uint32_t>(kVideoOutput + rec::kDevice, kDevice);
    EXPECT_EQ(Call(&sub_8258D8C8, {kVideoOutput}), kDevice);
}

INSTANTIATE_TEST_SUITE_P(BothForms, ConstructorTest, testing::Values(Form::kTranslated, Form::kNative),
                         [](const auto& info) { return FormName(info.param); });

using ConstructorFormsTest = VideoOutputWorld;

// Runs the constructor with the switch read afresh, as each launch would.
void ConstructAfterLaunch(PPCContext& ctx, uint8_t* base) {
    gvo::test_access::RereadSwitch();
    sub_8258DB18(ctx, base);
}

TEST_F(ConstructorFormsTest, BothFormsWriteTheSameMemoryButTheSemaphore) {
    for (uint32_t i = 0; i < rec::kSize; i += 4) Write<uint32_t>(kVideoOutput + i, kUntouched);
    Write<uint32_t>(gvo::kFrameVerticalBlanks, 9);
    PPCContext ctx = Context();
    ctx.r3 = kVideoOutput;
    ctx.r31 = 0x1234;
    const test_support::ScratchMask mask{{{kVideoOutput + rec::kDeviceLock, 40},
                                          {test_support::kStackTop - test_support::kStackSize,
                                           test_support::kStackSize}}};
    const auto outcome = test_support::RunBothForms(image_, ctx, &ConstructAfterLaunch,
                                                    FLAGS_native_video_output_storage_(), mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r31, 0x1234u) << "the translated constructor keeps r31 for its caller";
}

TEST_F(ConstructorFormsTest, ConstructingAgainResetsTheNativeLock) {
    BuildVideoOutput();
    Call(&sub_8258D8C8, {kVideoOutput});
    ASSERT_EQ(gvo::test_access::HoldersOf(kVideoOutput), 1);
    // A second construction waits for the holder; here the holder gives the
    // lock back first, as the title's one construction per run would see it.
    Write<uint32_t>(kCallerWord, kDevice);
    Call(&sub_8258D908, {kVideoOutput, kCallerWord});
    Call(&sub_8258DB18, {kVideoOutput});
    EXPECT_EQ(gvo::test_access::HoldersOf(kVideoOutput), 0);
    Write<uint32_t>(kVideoOutput + rec::kDevice, kDevice);
    EXPECT_EQ(Call(&sub_8258D8C8, {kVideoOutput}), kDevice) << "available again";
    EXPECT_EQ(gvo::test_access::HoldersOf(kVideoOutput), 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace video_output_test
