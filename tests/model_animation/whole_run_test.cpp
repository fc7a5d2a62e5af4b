// Sixty animation calls on one model with both sets, the switch flipped on a
// fixed schedule, against the same sixty calls all translated: after every
// call the same words (the translated frames below r1 aside), r3, f1 and
// flush bits.
#include <gtest/gtest.h>

#include <bit>

#include "animation_world.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "support/track_blocks.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace track_set_forms;

// On for calls 0-6, 14-20, ...; and on every call divisible by five.
bool NativeOnCall(int call) { return (call / 7) % 2 == 0 || call % 5 == 0; }

// Both runs carry their images and contexts forward from call to call, so a state difference left
// by one call can surface in a later one, and the ASSERT stops at the first call where it shows.
TEST(NativeWholeRun, SixtyCallsWithTheSwitchFlippedMatchAnAllTranslatedRun) {
    namespace tb = test_support::track_blocks;
    const tb::Mix mix{64, 0, 0, 0, tb::When::kBefore, tb::Values::kPlain};
    const GuestImage all_translated = ScrambledImage();
    const tb::BlockPlan float4 = tb::MixedBlock(mix, tb::Float4Targets());
    const tb::BlockPlan slots32 = tb::MixedBlock(mix, tb::Slot32Targets());
    tb::WriteBlock(all_translated, kBlock, float4);
    tb::WriteBlock(all_translated, kSecondBlock, slots32);
    WriteSet(all_translated, kSet, kBlock, kSlots, 64, ts::kFloat4SlotSize, ts::kFloat4Time,
             std::bit_cast<float>(float4.start));
    WriteSet(all_translated, kSet32, kSecondBlock, kSecondSlots, 64, ts::kSlot32Size, ts::kSlot32Time,
             std::bit_cast<float>(slots32.start));
    // Cloned only after both blocks and both sets are written, so the two runs start from
    // identical memory.
    const GuestImage scheduled = all_translated.Clone();
    const uint32_t stack_bottom = test_support::kStackTop - test_support::kStackSize;
    // Unsigned subtraction lets one comparison cover both ends of the stack: an address just below
    // stack_bottom wraps to 0xFFFFFFFF and counts as outside.
    auto outside_frames = [&](uint32_t address) { return address - stack_bottom >= test_support::kStackSize; };

    auto& flag = FLAGS_native_model_animation_storage_();
    PPCContext a = test_support::MakeContext();
    PPCContext b = a;
    int natives = 0;
    for (int call = 0; call < 60; ++call) {
        // r3 carries the model in and the result out, so it is set again before each call.
        a.r3 = kModel;
        b.r3 = kModel;
        // Flush bits start set on every third call in both contexts, whatever the previous call
        // left there.
        a.fp_control = b.fp_control = call % 3 == 0 ? test_support::kDefaultFpControl | guest::kFlushBits
                                                    : test_support::kDefaultFpControl;
        {
            const test_support::ScopedSwitch off{flag, false};
            sub_82594B60(a, all_translated.base());
        }
        {
            const test_support::ScopedSwitch scheduled_switch{flag, NativeOnCall(call)};
            natives += NativeOnCall(call);
            sub_82594B60(b, scheduled.base());
        }
        ASSERT_EQ(a.r3, b.r3) << "call " << call;
        // Compared as bits, so equal NaNs pass and 0.0 against -0.0 fails.
        ASSERT_EQ(std::bit_cast<uint64_t>(a.f1), std::bit_cast<uint64_t>(b.f1)) << "call " << call;
        ASSERT_EQ(a.fp_control & guest::kFlushBits, b.fp_control & guest::kFlushBits) << "call " << call;
        const auto changed = test_support::ChangedAddresses(all_translated, scheduled, 8, outside_frames);
        // The message is evaluated only on failure, when changed[0] exists.
        ASSERT_TRUE(changed.empty()) << "call " << call << ": first differing byte at 0x" << std::hex << changed[0];
    }
    EXPECT_EQ(a.r3, 64u);
    // The schedule gives 38 native calls: 32 from the even blocks of seven, plus calls 10, 25, 35,
    // 40, 50 and 55. The bounds keep a changed schedule from running nearly all one way.
    EXPECT_GT(natives, 20);
    EXPECT_LT(natives, 50);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
