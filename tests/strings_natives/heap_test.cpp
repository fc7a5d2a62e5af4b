// Strings::Init on the native heap's pages, against its translation on fresh
// heaps: the object made on the same page with its words cleared, a second
// Init keeping the first object and r3;
// the translation asked (through the title's page allocation, a fake here)
// when native_heap is off or the thread keeps the title's own heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "guest/thread_switch.h"
#include "guest/unbuilt_body.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "natives_fixture.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)

namespace strings_natives_test {
namespace {
namespace QEL_TEST_UNIT {

class Heap : public NativesTest {
protected:
    // Both forms on fresh heaps from Entry(r3).
    test_support::DifferentialOutcome ExpectSameOnFreshHeaps(uint32_t r3) {
        const PPCContext ctx = Entry({r3});
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
        test_support::DifferentialOutcome outcome = test_support::RunBothFormsOnFreshHeaps(
            heap_, image_, ctx, &sub_8210A860, FLAGS_native_strings_and_font_storage_(), frames);
        for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
        return outcome;
    }

    test_support::FreshHeap heap_;
};

TEST_P(Heap, InitMakesTheObjectOnTheSamePage) {
    // The title's page allocation as the program has it: the native heap's
    // override, not the fixture's bump area.
    guest::UnbindBody(sf::fn::kVirtualAlloc);
    SetWord(sf::kStringsWord, 0);
    const test_support::DifferentialOutcome outcome = ExpectSameOnFreshHeaps(0x5A5Au);
    const uint32_t object = static_cast<uint32_t>(outcome.native.r3);
    EXPECT_EQ(outcome.native.r3 >> 32, 0u);
    EXPECT_TRUE(::memory::IsPages(object));
    EXPECT_EQ(object % 4096, 0u);
}

TEST_P(Heap, InitCalledTwiceKeepsTheFirstObject) {
    SetWord(sf::kStringsWord, strings_font_test::kStrings);
    SetWord(strings_font_test::kStrings + st::kHeldMask, 0x8001);
    const test_support::DifferentialOutcome outcome = ExpectSameOnFreshHeaps(0x5A5Au);
    EXPECT_EQ(outcome.native.r3, kGarbage | 0x5A5Au);
    EXPECT_EQ(Word(sf::kStringsWord), strings_font_test::kStrings);
    EXPECT_EQ(Word(strings_font_test::kStrings + st::kHeldMask), 0x8001u);
}

TEST_P(Heap, TheTitlesAllocationWhenTheNativeHeapDoesNotServeTheThread) {
    for (const bool keeps_own_heap : {false, true}) {
        SCOPED_TRACE(keeps_own_heap);
        SetWord(sf::kStringsWord, 0);
        test_support::ScopedSwitch on(FLAGS_native_strings_and_font_storage_(), true);
        test_support::ScopedSwitch heap(FLAGS_native_heap_storage_(), keeps_own_heap);
        const uint8_t saved = guest::t_native_switch;
        if (keeps_own_heap) guest::t_native_switch |= guest::kKeepOwnHeap;
        const uint32_t before = next_pages_;
        PPCContext ctx = Entry({0});
        sub_8210A860(ctx, image_.base());
        guest::t_native_switch = saved;
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), before);
        EXPECT_EQ(Word(sf::kStringsWord), before);
        EXPECT_EQ(next_pages_, before + 0x2000);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Heap, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace strings_natives_test
