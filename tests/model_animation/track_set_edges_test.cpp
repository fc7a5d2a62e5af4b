// The track sets' edge cases in both forms: an empty set's accessors and
// steps, the wrap to the other end, a float4 channel aimed at the time, the
// 32-byte mask, channels aimed past their slots, and a block and a slot
// array that cross the top of the guest window.
#include <gtest/gtest.h>

#include <string>

#include "animation_world.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace track_set_forms;

test_support::ScratchMask Frames(const PPCContext& ctx) {
    const uint32_t bottom = test_support::kStackTop - test_support::kStackSize;
    return {{{bottom, static_cast<uint32_t>(ctx.r1) - bottom}}};
}

test_support::DifferentialOutcome BothForms(const GuestImage& image, PPCFunc* translated,
                                            void (*native)(PPCContext&, uint8_t*), uint32_t r3, uint32_t r4 = 0,
                                            double f1 = 0.0) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.f1 = f1;
    ctx.fp_control |= guest::kFlushBits;
    auto outcome = test_support::RunTwoForms(image, ctx, translated, native, Frames(ctx));
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    return outcome;
}

// An empty set: counts, records and channels 0, times the title's zero, a
// step 0 with nothing written, sampling nothing.
TEST(NativeEmptySet, EveryAccessorAnswersZeroAndNothingIsWritten) {
    const GuestImage image = ScrambledImage();
    WriteSet(image, kSet, 0, kSlots, 2, ts::kFloat4SlotSize, ts::kFloat4Time, 9.0f);
    const float zero = TitleFloat(ts::kZeroWord);
    struct Accessor {
        const char* name;
        PPCFunc* translated;
        void (*native)(PPCContext&, uint8_t*);
        uint32_t r4;
        bool float_result;
    };
    const Accessor accessors[] = {
        {"Count", &sub_825A66D8, &RunCount, 0, false},
        {"Track", &sub_825A2000, &RunTrack, 1, false},
        {"Channels", &sub_825A2030, &RunChannels, 1, false},
        {"StartTime", &sub_825A1F08, &RunStartTime, 0xFFFFFFFFu, true},
        {"EndTime", &sub_825A1F50, &RunEndTime, 1, true},
        {"Advance", &sub_825A1D68, &RunAdvance, 0, false},
        {"Advance32", &sub_825A10A8, &RunAdvance32, 0, false},
        {"SampleFloat4", &sub_825A1C88, &RunSampleFloat4, 0, false},
        {"Sample32", &sub_825A0FE0, &RunSample32, 0, false},
    };
    for (const Accessor& a : accessors) {
        SCOPED_TRACE(a.name);
        const auto outcome = BothForms(image, a.translated, a.native, kSet, a.r4, 1.5);
        if (a.float_result) {
            EXPECT_EQ(static_cast<float>(outcome.native.f1), zero);
        } else if (a.translated != &sub_825A1C88 && a.translated != &sub_825A0FE0) {
            EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), 0u);
        }
    }
    // Nothing written by the natives.
    const GuestImage copy = image.Clone();
    model_animation::TrackSetAdvance(copy.base(), kSet, 0, 1.0);
    model_animation::TrackSetSampleFloat4(copy.base(), kSet, 0);
    model_animation::TrackSetSample32(copy.base(), kSet, 0);
    EXPECT_TRUE(test_support::ChangedAddresses(image, copy).empty());
}

TEST(NativeViewAndClear, ViewingANullBlockEmptiesTheSetAndKeepsTheSlots) {
    const GuestImage image = ScrambledImage();
    tb::WriteBlock(image, kBlock, tb::BlockOf(0.25f, 3.0f, {}));
    WriteSet(image, kSet, kSecondBlock, kSlots, 0, 0, 0, 7.0f);
    for (uint32_t data : {0u, kBlock}) BothForms(image, &sub_825A6690, &RunView, kSet, data);
    BothForms(image, &sub_825A6670, &RunClear, kSet);
    const GuestImage copy = image.Clone();
    model_animation::TrackSetView(copy.base(), kSet, 0);
    EXPECT_EQ(copy.Read<uint32_t>(kSet + ts::kBlock), 0u);
    EXPECT_EQ(copy.Read<uint32_t>(kSet + ts::kStart), copy.Read<uint32_t>(ts::kZeroWord));
    EXPECT_EQ(copy.Read<uint32_t>(kSet + ts::kSlots), kSlots);
}

// The wrap lands exactly on the other end and drops the overshoot, both ways.
struct WrapCase {
    const char* name;
    float time, step;
    float expected;
    uint32_t wrapped;
};

const WrapCase kWraps[] = {
    {"InsideStaysAndAnswersZero", 1.0f, 0.5f, 1.5f, 0},
    {"OnTheEndDoesNotWrap", 2.5f, 0.5f, 3.0f, 0},
    {"PastTheEndLandsOnTheStart", 2.75f, 1.0f, -1.0f, 1},
    {"FarPastTheEndDropsTheOvershoot", 2.0f, 100.0f, -1.0f, 1},
    {"BelowTheStartLandsOnTheEnd", -0.5f, -1.0f, 3.0f, 1},
    {"OnTheStartDoesNotWrap", 0.0f, -1.0f, -1.0f, 0},
};

class NativeWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(NativeWrap, BothFormsStepTheTimeAndAnswerWhetherItWrapped) {
    const WrapCase& c = GetParam();
    const GuestImage image = ScrambledImage();
    const tb::TrackPlan track = tb::CountedTrack({}, -1.0f, 3.0f);
    tb::WriteBlock(image, kBlock, tb::BlockOf(10.0f, 20.0f, {track, track}));
    WriteSet(image, kSet, kBlock, kSlots, 2, ts::kFloat4SlotSize, ts::kFloat4Time, c.time);
    WriteSet(image, kSet32, kBlock, kSecondSlots, 2, ts::kSlot32Size, ts::kSlot32Time, c.time);
    for (auto [translated, native, set, slots, time] :
         {std::tuple{&sub_825A1D68, &RunAdvance, kSet, kSlots, ts::kFloat4SlotSize + ts::kFloat4Time},
          std::tuple{&sub_825A10A8, &RunAdvance32, kSet32, kSecondSlots, ts::kSlot32Size + ts::kSlot32Time}}) {
        const auto outcome = BothForms(image, translated, native, set, 1, c.step);
        EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), c.wrapped);
        const GuestImage copy = image.Clone();
        model_animation::TrackSetAdvance(copy.base(), kSet, 1, c.step);
        model_animation::TrackSetAdvance32(copy.base(), kSet32, 1, c.step);
        EXPECT_EQ(copy.Read<float>(slots + time), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(NativeSteps, NativeWrap, testing::ValuesIn(kWraps),
                         [](const auto& info) { return std::string(info.param.name); });

// A float4 track whose second channel is aimed at the time: the channels
// after it are sampled at the new time; components no channel names read
// F34, F34 and F30.
TEST(NativeSampleFloat4, AChannelAimedAtTheTimeMovesTheLaterChannels) {
    const GuestImage image = ScrambledImage();
    const std::vector<KeyPlan> ramp = {KeyAt(0.0f, 2, 0.0f), KeyAt(10.0f, 0, 10.0f)};
    const std::vector<KeyPlan> jump = {KeyAt(0.0f, 8, 7.0f), KeyAt(10.0f, 0, 7.0f)};
    const tb::TrackPlan track = tb::CountedTrack({{1, ramp}, {3, jump}, {2, ramp}}, 0.0f, 10.0f);
    tb::WriteBlock(image, kBlock, tb::BlockOf(2.0f, 10.0f, {track}));
    WriteSet(image, kSet, kBlock, kSlots, 1, ts::kFloat4SlotSize, ts::kFloat4Time, 2.0f);
    BothForms(image, &sub_825A1C88, &RunSampleFloat4, kSet, 0);
    model_animation::TrackSetSampleFloat4(image.base(), kSet, 0);
    EXPECT_EQ(image.Read<uint32_t>(kSlots + 0), image.Read<uint32_t>(ts::kZeroWord));
    EXPECT_EQ(image.Read<float>(kSlots + 4), 2.0f);
    EXPECT_EQ(image.Read<float>(kSlots + 8), 7.0f);
    EXPECT_EQ(image.Read<float>(kSlots + 12), 7.0f);
}

// A 32-byte track: the mask names exactly what this sampling wrote; a
// channel aimed past the slot stores nothing and sets no bit.
TEST(NativeSample32, TheMaskNamesWhatTheSamplingWroteAndNothingPastTheSlotIsWritten) {
    const GuestImage image = ScrambledImage();
    const std::vector<KeyPlan> flat = {KeyAt(0.0f, 8, 4.5f)};
    const tb::TrackPlan track = tb::CountedTrack({{2, flat}, {8, flat}, {33, flat}, {6, flat}}, 0.0f, 10.0f);
    tb::WriteBlock(image, kBlock, tb::BlockOf(1.0f, 10.0f, {track, track}));
    WriteSet(image, kSet32, kBlock, kSecondSlots, 2, ts::kSlot32Size, ts::kSlot32Time, 1.0f);
    image.Write<uint32_t>(kSecondSlots + ts::kSlot32Mask, 0xFFFFFFFFu);
    BothForms(image, &sub_825A0FE0, &RunSample32, kSet32, 0);
    const GuestImage copy = image.Clone();
    model_animation::TrackSetSample32(copy.base(), kSet32, 0);
    EXPECT_EQ(copy.Read<uint32_t>(kSecondSlots + ts::kSlot32Mask), 0x44u);
    EXPECT_EQ(copy.Read<float>(kSecondSlots + 8), 4.5f);
    EXPECT_EQ(copy.Read<float>(kSecondSlots + 24), 4.5f);
    // Only components 2 and 6 and the mask changed: slot 1 and the words
    // after the array keep their pattern.
    const auto changed = test_support::ChangedAddresses(image, copy);
    for (uint32_t address : changed) {
        EXPECT_TRUE(address - kSecondSlots < 32) << std::hex << address;
    }
}

TEST(NativeSampleFloat4, AChannelAimedPastTheSlotStoresNothing) {
    const GuestImage image = ScrambledImage();
    const std::vector<KeyPlan> flat = {KeyAt(0.0f, 8, 4.5f)};
    const tb::TrackPlan track = tb::CountedTrack({{4, flat}, {7, flat}, {0x40000000u, flat}}, 0.0f, 10.0f);
    tb::WriteBlock(image, kBlock, tb::BlockOf(1.0f, 10.0f, {track, track}));
    WriteSet(image, kSet, kBlock, kSlots, 2, ts::kFloat4SlotSize, ts::kFloat4Time, 1.0f);
    BothForms(image, &sub_825A1C88, &RunSampleFloat4, kSet, 0);
    const GuestImage copy = image.Clone();
    model_animation::TrackSetSampleFloat4(copy.base(), kSet, 0);
    for (uint32_t address : test_support::ChangedAddresses(image, copy))
        EXPECT_TRUE(address - kSlots < 12) << std::hex << address;  // the three initial components only
}

// A keyframe block and slot arrays that cross 2^32: every address wraps.
TEST(NativeTopOfTheWindow, ABlockAndSlotsCrossingTheTopAnimateTheSameInBothForms) {
    const GuestImage image = ScrambledImage();
    constexpr uint32_t kTopBlock = 0xFFFFFF00u;
    const std::vector<KeyPlan> keys = {KeyAt(0.0f, 0, 1.0f, 0.5f, 0.25f), KeyAt(1.0f, 2, 2.0f), KeyAt(4.0f, 0, -3.0f, 1.0f, 0.0f)};
    const tb::TrackPlan track = tb::CountedTrack({{0, keys}, {1, keys}, {2, keys}}, -1.0f, 4.0f);
    tb::WriteBlock(image, kTopBlock, tb::BlockOf(0.5f, 4.0f, {track, track, track}));
    const tb::TrackPlan track32 = tb::CountedTrack({{0, keys}, {4, keys}, {7, keys}}, -1.0f, 4.0f);
    tb::WriteBlock(image, kTopBlock - 0x1000, tb::BlockOf(0.5f, 4.0f, {track32, track32, track32}));
    WriteSet(image, kSet, kTopBlock, 0xFFFFFFF0u, 3, ts::kFloat4SlotSize, ts::kFloat4Time, 0.5f);
    WriteSet(image, kSet32, kTopBlock - 0x1000, 0xFFFFFFE0u, 3, ts::kSlot32Size, ts::kSlot32Time, 0.5f);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kModel;
    ctx.fp_control |= guest::kFlushBits;
    for (int call = 0; call < 3; ++call) {
        EXPECT_SAME_FORMS(image, ctx, &sub_82594B60, FLAGS_native_model_animation_storage_(), Frames(ctx));
        // The next call from the natives' result.
        PPCContext next = ctx;
        const test_support::ScopedSwitch on{FLAGS_native_model_animation_storage_(), true};
        sub_82594B60(next, image.base());
        EXPECT_EQ(static_cast<uint32_t>(next.r3), 3u);
    }
    // The tracks' records past the top were read through wrapped addresses:
    // the first slot past 2^32 holds a sampled value.
    EXPECT_NE(image.Read<uint32_t>(0x00000000u), 0xA5000100u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
