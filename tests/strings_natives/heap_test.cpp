// Strings::Init on the native heap's pages, against its translation on fresh
// heaps: the object made on the same page with its words cleared, a second
// Init keeping the first object and r3;
// the translation asked (through the title's page allocation, a fake here)
// when native_heap is off or the thread keeps the title's own heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

// Release sequences on fresh heaps, banks 0 and 15 on the native heap's
// pages in each run: the title's page free as the program has it (the
// native heap's override) in the translation, memory::FreePages natively.
TEST_P(Heap, ReleaseTable) {
    guest::UnbindBody(sf::fn::kVirtualFree);
    const struct {
        const char* name;
        uint32_t held, count0, count15, mask;
        bool frees;
    } cases[] = {
        {"TwoUsesReleasedOnce", 0x8001, 2, 2, 0x8001, false},
        {"LastUsesFreeBoth", 0x8001, 1, 1, 0x8001, true},
        {"BitsAboveSixteenStayHeld", 0xFFFE8001u, 1, 1, 0xFFFF8001u, true},
        {"ACountOfZeroStaysZero", 0x8001, 0, 0, 0x8001, false},
        {"BanksNotInTheMask", 0x8001, 1, 1, 0x0002, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PPCContext entry = Entry({kStrings, c.mask});
        std::vector<uint32_t> buffers[2];
        const auto place = [&](uint8_t* base, int form) {
            heap_.Over(base);
            buffers[form].clear();
            for (uint32_t b : {0u, 15u}) {
                const uint32_t buffer = ::memory::AllocPages(0x3000, 4096);
                buffers[form].push_back(buffer);
                guest::store_be<uint32_t>(base, kStrings + st::kBankData + 4 * b, buffer);
                guest::store_be<uint32_t>(base, kStrings + st::kBankLoaded + 4 * b, 1);
                guest::store_be<uint32_t>(base, kStrings + st::kUseCounts + 4 * b, b == 0 ? c.count0 : c.count15);
            }
            guest::store_be<uint32_t>(base, kStrings + st::kHeldMask, c.held);
        };
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(entry.r1) - kFrames, kFrames}}};
        const test_support::DifferentialOutcome outcome = test_support::RunTwoForms(
            image_, entry,
            [&](PPCContext& ctx, uint8_t* base) {
                place(base, 0);
                test_support::ScopedSwitch off(FLAGS_native_strings_and_font_storage_(), false);
                sub_8210A538(ctx, base);
            },
            [&](PPCContext& ctx, uint8_t* base) {
                place(base, 1);
                test_support::ScopedSwitch on(FLAGS_native_strings_and_font_storage_(), true);
                sub_8210A538(ctx, base);
                // The native run's heap, asked before the run's image goes.
                for (uint32_t buffer : buffers[1]) EXPECT_EQ(::memory::IsPages(buffer), !c.frees);
            },
            frames);
        for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(buffers[0], buffers[1]);
    }
}

// A bank loaded while the native heap was off: its buffer is the title's,
// and the native release declines before it changes anything; the
// translation frees it through the title's page free (the fixture's fake).
TEST_P(Heap, ReleaseOfATitleBufferIsTheTranslations) {
    PlaceBank(15, {u"a"});
    PlaceBank(0, {u"b"});
    const PPCContext entry = Entry({kStrings, 0x8001});
    test_support::ScopedSwitch on(FLAGS_native_strings_and_font_storage_(), true);
    PPCContext ctx = entry;
    sub_8210A538(ctx, image_.base());
    EXPECT_EQ(freed_, (std::vector<uint32_t>{strings_font_test::kBanks, strings_font_test::kBanks + 0xF0000}));
    EXPECT_EQ(Word(kStrings + st::kHeldMask), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Heap, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace strings_natives_test
