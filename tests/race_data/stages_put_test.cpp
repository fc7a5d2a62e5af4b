// Stages::Put takes the stage by value: its caller loads bytes 0 to 55 into r4
// to r10, stores bytes 56 to 79 as doublewords at its r1 + 80 to r1 + 103
// and the index sign-extended at its r1 + 104, as the save-image loader hands
// over the stored stage. Put copies the 80 bytes unchanged, uses only its own
// frame and the caller's argument slots, and gives back the caller's
// registers.
#include <gtest/gtest.h>

#include "stages_fixture.h"
#include "support/differential.h"

namespace stages_test {
namespace {
namespace QEL_TEST_UNIT {

namespace stages = rd::stages;

class StagesPut : public StageList {
protected:
    StagesPut() {
        FillList(image_, 3, 1);
        WriteStage(image_, kStoredStage, DistinctStage(0x11));
    }
    const uint32_t caller_r1_ = static_cast<uint32_t>(test_support::MakeContext().r1);
};

TEST_F(StagesPut, AppendsTheStoredStageByteForByteAndCountsIt) {
    const GuestImage before = image_.Clone();
    CallPut(image_, kList, kStoredStage, kMinusOne);
    EXPECT_EQ(ReadStage(image_, StageAt(3)), DistinctStage(0x11));
    EXPECT_EQ(image_.Read<uint32_t>(kCountWord), 4u);
    EXPECT_EQ(image_.Read<uint32_t>(kCurrentWord), 1u);
    for (const uint32_t address : ChangedOffStack(before, image_, 128))
        EXPECT_TRUE(address - StageAt(3) < stages::kRecordSize || address - kCountWord < 4) << std::hex << address;
}

TEST_F(StagesPut, ReplacesAnExplicitStageWithoutCountingIt) {
    CallPut(image_, kList, kStoredStage, 0);
    EXPECT_EQ(ReadStage(image_, StageAt(0)), DistinctStage(0x11));
    EXPECT_EQ(image_.Read<uint32_t>(kCountWord), 3u);
    EXPECT_EQ(image_.Read<uint32_t>(StageAt(1) + rd::stage::kType), TypeOf(1));
}

// The register part lands in its home slots beside the stack part: the
// caller's argument area then holds the whole stage from r1 + 24.
TEST_F(StagesPut, HomesTheRegisterPartInTheCallersArgumentArea) {
    CallPut(image_, kList, kStoredStage, kMinusOne);
    EXPECT_EQ(ReadStage(image_, caller_r1_ + kPutStageSlots), DistinctStage(0x11));
}

// Each byte of the stored stage arrives where it was, the last ones (the
// racer count at +76, from the caller's r1 + 96) included, for an appended
// and for an explicit stage.
TEST_F(StagesPut, TakesEveryByteFromTheSlotsTheCallerFilled) {
    for (const uint32_t index : {kMinusOne, 0u, 9u}) {
        SCOPED_TRACE(static_cast<int32_t>(index));
        const GuestImage image = image_.Clone();
        CallPut(image, kList, kStoredStage, index);
        const uint32_t stage = StageAt(index == kMinusOne ? 3 : index);
        const StageBytes stored = DistinctStage(0x11);
        const StageBytes put = ReadStage(image, stage);
        for (uint32_t b = 0; b < stored.size(); ++b) EXPECT_EQ(put[b], stored[b]) << "byte " << b;
        EXPECT_EQ(image.Read<uint32_t>(stage + rd::stage::kRacerCount), image.Read<uint32_t>(kStoredStage + 76));
    }
}

TEST_F(StagesPut, WritesNoStackBelowItsFrameNorAboveTheIndexWord) {
    const GuestImage before = image_.Clone();
    CallPut(image_, kList, kStoredStage, kMinusOne);
    const auto changed = test_support::ChangedAddresses(before, image_, 4096, [](uint32_t address) {
        return address - (test_support::kStackTop - test_support::kStackSize) < test_support::kStackSize;
    });
    for (const uint32_t address : changed)
        EXPECT_TRUE(address - (caller_r1_ - 96) < 96 + kPutSlotsEnd) << std::hex << address;
}

TEST_F(StagesPut, GivesBackTheCallersRegisters) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r31 = 0x3131313131313131ull;
    ctx.r30 = 0x3030303030303030ull;
    ctx = CallPut(image_, kList, kStoredStage, kMinusOne, ctx);
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(ctx.r30, 0x3030303030303030ull);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), caller_r1_);
    EXPECT_EQ(ctx.lr, kReturnAddress);
    EXPECT_EQ(ReadStage(image_, StageAt(3)), DistinctStage(0x11));
}

// What Stages::Copy gives out, Stages::Put takes back unchanged.
TEST_F(StagesPut, TakesBackAStageThatCopyGaveOut) {
    Call(image_, &sub_820FFD88, {kStoredStage, kList, 2});
    const StageBytes copied = ReadStage(image_, kStoredStage);
    Call(image_, &sub_82101900, {kList});
    CallPut(image_, kList, kStoredStage, kMinusOne);
    EXPECT_EQ(ReadStage(image_, StageAt(0)), copied);
    EXPECT_EQ(image_.Read<uint32_t>(kCountWord), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kCurrentWord), 0u);
    EXPECT_EQ(Call(image_, &sub_820FFBE8, {kList, kMinusOne}).r3, TypeOf(2));
    EXPECT_EQ(Call(image_, &sub_820FFC98, {kList, 1, kMinusOne}).r3, RacerIdOf(2, 1));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace stages_test
