// The model's animation and the sampling and stepping natives against their
// translated functions over the shared table of keyframe blocks, at each of a
// case's times, each entered with the flush bits set and clear: every guest
// word, r3, f1, the flush bits and the kept registers compared, only the
// translated frames below r1 masked.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "animation_world.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/track_blocks.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace track_set_forms;
namespace tb = test_support::track_blocks;

constexpr uint32_t kEntryControls[] = {test_support::kDefaultFpControl,
                                       test_support::kDefaultFpControl | guest::kFlushBits | 0x0040u};

PPCContext EntryContext(uint32_t control) {
    PPCContext ctx = test_support::MakeContext();
    ctx.fp_control = control;
    ctx.f1 = -7.0625;  // what a caller left in f1
    // Garbage in the address registers' upper halves.
    ctx.r3 = 0xDEAD000000000000ull;
    ctx.r4 = 0xBEEF000000000000ull;
    return ctx;
}

// The translated functions' own frames below r1.
test_support::ScratchMask Frames(const PPCContext& ctx) {
    const uint32_t bottom = test_support::kStackTop - test_support::kStackSize;
    return {{{bottom, static_cast<uint32_t>(ctx.r1) - bottom}}};
}

// A model whose float4 set views the case's block and whose 32-byte set the
// block of the same shape aimed at the 32-byte components, both sets' slots
// starting at `time`.
GuestImage ModelImage(const tb::BlockCase& c, uint32_t time) {
    GuestImage image = ScrambledImage();
    tb::WriteBlock(image, kBlock, c.block);
    tb::WriteBlock(image, kSecondBlock, c.slots32);
    const auto n = static_cast<uint32_t>(c.block.tracks.size());
    WriteSet(image, kSet, kBlock, kSlots, n, ts::kFloat4SlotSize, ts::kFloat4Time, std::bit_cast<float>(time));
    WriteSet(image, kSet32, kSecondBlock, kSecondSlots, n, ts::kSlot32Size, ts::kSlot32Time,
             std::bit_cast<float>(time));
    return image;
}

class NativeBlocks : public testing::TestWithParam<tb::BlockCase> {};

TEST_P(NativeBlocks, ModelAnimateRunsTheSameWithTheSwitchOffAndOnAtEveryTimeOfTheCase) {
    const tb::BlockCase& c = GetParam();
    for (uint32_t time : c.times) {
        const GuestImage image = ModelImage(c, time);
        for (uint32_t control : kEntryControls) {
            PPCContext ctx = EntryContext(control);
            ctx.r3 |= kModel;
            const auto outcome = test_support::RunBothForms(image, ctx, &sub_82594B60,
                                                            FLAGS_native_model_animation_storage_(), Frames(ctx));
            for (const auto& d : outcome.differences)
                ADD_FAILURE() << "time 0x" << std::hex << time << " control " << control << ": " << d;
            EXPECT_EQ(outcome.native.r3, c.block.tracks.size());
            EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u);
        }
    }
}

// Each track of both sets sampled and stepped by the natives without an
// override against their translated functions, the slots starting at each
// time of the case.
TEST_P(NativeBlocks, SamplingAndSteppingAgreeTrackByTrack) {
    const tb::BlockCase& c = GetParam();
    struct Form {
        const char* name;
        uint32_t set;
        PPCFunc* translated;
        void (*native)(PPCContext&, uint8_t*);
        bool step;
    };
    const Form forms[] = {
        {"SampleFloat4", kSet, &sub_825A1C88, &RunSampleFloat4, false},
        {"Sample32", kSet32, &sub_825A0FE0, &RunSample32, false},
        {"Advance", kSet, &sub_825A1D68, &RunAdvance, true},
        {"Advance32", kSet32, &sub_825A10A8, &RunAdvance32, true},
    };
    // An empty block: index 0 still asked.
    const uint32_t tracks = c.block.tracks.empty() ? 1 : static_cast<uint32_t>(c.block.tracks.size());
    for (uint32_t time : c.times) {
        const GuestImage image = ModelImage(c, time);
        for (const Form& form : forms) {
            for (uint32_t i = 0; i < tracks; ++i) {
                for (uint32_t control : kEntryControls) {
                    PPCContext ctx = EntryContext(control);
                    ctx.r3 |= form.set;
                    ctx.r4 |= i;
                    if (form.step) ctx.f1 = (i % 2 == 0) ? 1.0625 : -2.5;  // forwards and backwards
                    const auto outcome =
                        test_support::RunTwoForms(image, ctx, form.translated, form.native, Frames(ctx));
                    for (const auto& d : outcome.differences)
                        ADD_FAILURE() << form.name << " time 0x" << std::hex << time << " track " << std::dec << i
                                      << " control " << std::hex << control << ": " << d;
                    if (!outcome.differences.empty()) return;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NativeTrackBlocks, NativeBlocks, testing::ValuesIn(tb::StandardBlocks()),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
