// The tally's record taken with the race UI and given back with it: the
// block's request and pointer, a refused block ending the title with one
// line (nothing is written through it), the release and a release with no
// record.
#include <string>

#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "support/title_end_catcher.h"
#include "tally_world.h"

PPC_FUNC(sub_82219138);  // RaceMenus::AllocBuffer
PPC_FUNC(sub_82219170);  // RaceMenus::FreeBuffer

namespace race_tally_test {
namespace {

inline constexpr uint32_t kVirtualAlloc = 0x82295398u;

class TallyBuffer : public TallyWorld {
protected:
    // Binds the allocation to give back one fixed block whatever it is asked for; 0 plays the
    // refusal.
    void Answer(uint32_t block) {
        fakes_.BindBody(kVirtualAlloc, [block](PPCContext& ctx, uint8_t*) { ctx.r3 = block; });
    }
};

TEST_P(TallyBuffer, TheRecordIsTakenCommittedReadWriteAndKept) {
    // The second block has its top bit set and ends on the last byte of the 32-bit space, so an
    // address handled as signed or as an error code would show up.
    for (uint32_t block : {kRecord, kTopRecord}) {
        // Seeded with a mark, so that the pointer check below can only pass through a store made
        // by this run.
        SetWord(rt::kPointer, kUntouched);
        Answer(block);
        // The fakes keep their calls over both passes of the loop, so each pass counts from what
        // was there before it.
        const size_t before = fakes_.CallsTo(kVirtualAlloc).size();
        Run(&sub_82219138, {});
        const auto calls = fakes_.CallsTo(kVirtualAlloc);
        ASSERT_EQ(calls.size(), before + 1);
        const PPCContext& c = calls.back().at_entry;
        EXPECT_EQ(R(c, 3), 0u);
        EXPECT_EQ(R(c, 4), rt::kRecordBytes);
        // 0x1000 is MEM_COMMIT and 4 below is PAGE_READWRITE; the null address in r3 leaves the
        // placing to the system.
        EXPECT_EQ(R(c, 5), 0x1000u);
        EXPECT_EQ(R(c, 6), 4u);
        EXPECT_EQ(Word(rt::kPointer), block);
    }
}

TEST_P(TallyBuffer, ARefusedRecordEndsTheTitleWithOneLine) {
    SetWord(rt::kPointer, kUntouched);
    Answer(0);
    test_support::LogFileCapture log;
    test_support::TitleEndCatcher catcher;
    try {
        Run(&sub_82219138, {});
        // Reached only when the run comes back normally; the expected way out is the exception
        // that carries the exit code.
        ADD_FAILURE() << "the allocation returned";
    } catch (const test_support::TitleEnded& ended) {
        EXPECT_EQ(ended.exit_code, 1);
    }
    EXPECT_EQ(test_support::Occurrences(log.Text(), "VirtualAlloc refused the race tally's record (212 bytes)"), 1u)
        << log.Text();
    // With a block of 0, a store to the record's first word would land at guest address 0.
    EXPECT_EQ(Word(0), 0u) << "nothing is written through the refused block";
}

TEST_P(TallyBuffer, TheReleaseGivesTheRecordBackOnceAndForgetsIt) {
    const uint32_t kVirtualFree = rt::callee::kVirtualFree;
    fakes_.Bind(kVirtualFree);
    for (uint32_t block : {kRecord, kTopRecord}) {
        SetWord(rt::kPointer, block);
        const size_t before = fakes_.CallsTo(kVirtualFree).size();
        Run(&sub_82219170, {});
        const auto calls = fakes_.CallsTo(kVirtualFree);
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(R(calls.back().at_entry, 3), block);
        EXPECT_EQ(R(calls.back().at_entry, 4), 0u);
        // A VirtualFree with MEM_RELEASE (0x8000) must pass a size of 0, since it gives back the
        // whole reservation.
        EXPECT_EQ(R(calls.back().at_entry, 5), 0x8000u);
        EXPECT_EQ(Word(rt::kPointer), 0u);
        // The first release left the pointer 0, and that alone must keep this second one from
        // calling the free again.
        Run(&sub_82219170, {});
        EXPECT_EQ(fakes_.CallsTo(kVirtualFree).size(), before + 1) << "no record: nothing to give back";
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, TallyBuffer, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_tally_test
