/*
 * Tests the memset and XMemSet overrides by marking guest memory with 0x5A, filling a range and
 * checking both the range and its neighbours. Fake bodies bound at the two guest addresses record
 * calls, which shows whether a fill ran natively or went to the translated form. Further suites
 * drive the vector loop with a step of 16 and with other steps. The last suite compares the native
 * and translated forms over the same ranges.
 */
#include <gtest/gtest.h>

#include "c_runtime/flags.h"
#include "c_runtime/mem_functions.h"
#include "memory_fixture.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::CaseName;
using memory_tests::kA;
using memory_tests::MemoryTest;
using memory_tests::SwitchSetting;

constexpr uint32_t kMemset = 0x825A71D0;
constexpr uint32_t kXMemSet = 0x822962B0;

class FillTest : public MemoryTest {
protected:
    SwitchSetting on_{FLAGS_native_c_runtime_storage_(), true};
    FillTest() {
        fakes_.BindBody(kMemset);
        fakes_.BindBody(kXMemSet);
    }
    // Marks [first, first + count) and its two neighbours with a byte no fill uses.
    void Mark(uint32_t first, uint32_t count) const {
        // Starts one byte early and covers count + 2 bytes. The address is 32-bit and wraps, so
        // Mark(0, 0) writes 0xFFFFFFFF and then 0.
        for (uint32_t i = 0; i < count + 2; ++i) image_.Write<uint8_t>(first - 1 + i, 0x5A);
    }
    // The addresses from first - 1 to first + count that now hold value.
    void ExpectFilled(uint32_t first, uint32_t count, uint8_t value) const {
        // Needs an earlier Mark over the same range, because both neighbours are compared with the
        // marker.
        EXPECT_EQ(image_.Read<uint8_t>(first - 1), 0x5A) << "the byte before";
        for (uint32_t i = 0; i < count; ++i) {
            // A mismatch ends this helper at the first wrong byte, which keeps a long range from
            // flooding the output, but the calling test carries on.
            ASSERT_EQ(image_.Read<uint8_t>(first + i), value) << "offset " << i;
        }
        EXPECT_EQ(image_.Read<uint8_t>(first + count), 0x5A) << "the byte after";
    }
};

TEST_F(FillTest, MemsetFillsWithTheLowByteAndKeepsTheDestinationInR3) {
    Mark(kA + 3, 200);
    // Just the low byte of the value counts: 0xFFFF12A7 fills with 0xA7.
    Call(&sub_825A71D0, {kA + 3, 0xFFFF12A7, 200});
    ExpectFilled(kA + 3, 200, 0xA7);
    EXPECT_EQ(ctx_.r3, kA + 3);
    EXPECT_TRUE(fakes_.Calls().empty());
}

TEST_F(FillTest, MemsetOfNothingWritesNothing) {
    Mark(kA, 0);
    Call(&sub_825A71D0, {kA, 0x11, 0});
    EXPECT_EQ(image_.Read<uint8_t>(kA), 0x5A);
}

// The range is split evenly at 0xE0000000, with 16 bytes on each side. The last view is shifted by
// 0x1000 against the one at 0xA0000000, so its last filled byte, 0xE000000F, must also appear at
// 0xA000100F.
TEST_F(FillTest, MemsetAcrossTheLastViewsStartWritesTheSameBytesAsOneFill) {
    Mark(0xDFFFFFF0, 32);
    Call(&sub_825A71D0, {0xDFFFFFF0, 0x3C, 32});
    ExpectFilled(0xDFFFFFF0, 32, 0x3C);
    EXPECT_EQ(image_.Read<uint8_t>(0xA0000FFF + 0x10), 0x3C) << "0xE000000F through its physical alias";
}

// Sixteen bytes end at 0xFFFFFFFF and sixteen more land at 0 to 0xF, so the guards are 0xFFFFFFEF
// and 0x10.
TEST_F(FillTest, MemsetPastTheTopOfTheWindowContinuesAtGuestZero) {
    image_.Write<uint8_t>(0xFFFFFFEF, 0x5A);
    image_.Write<uint8_t>(0x00000010, 0x5A);
    Call(&sub_825A71D0, {0xFFFFFFF0, 0x77, 32});
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(image_.Read<uint8_t>(0xFFFFFFF0 + i), 0x77) << i;
    EXPECT_EQ(image_.Read<uint8_t>(0xFFFFFFEF), 0x5A);
    EXPECT_EQ(image_.Read<uint8_t>(0x00000010), 0x5A);
}

// The switch is read afresh by every call: off, each fill (plain, across the
// split, past the top, or of nothing at guest 0) runs the translated form on
// the context as it came, and on again, the next fill is native.
TEST_F(FillTest, MemsetFollowsTheSwitchFromOneCallToTheNext) {
    struct Range {
        uint32_t destination, count;
    };
    // Running total of calls that reached the fake body; the recorded list is not cleared between
    // passes.
    size_t translated = 0;
    for (const Range range : {Range{kA + 3, 48}, Range{0xDFFFFFF0, 32}, Range{0xFFFFFFF0, 32}, Range{0, 0}}) {
        SCOPED_TRACE(range.destination);
        Mark(range.destination, range.count);
        {
            // Saves the value set by on_ and restores it at the closing brace, so the switch is on
            // again before the next pass and before the final native fill.
            SwitchSetting off(FLAGS_native_c_runtime_storage_(), false);
            Call(&sub_825A71D0, {range.destination, 0x3C, range.count});
        }
        const auto calls = fakes_.CallsTo(kMemset);
        ASSERT_EQ(calls.size(), ++translated);
        EXPECT_EQ(calls.back().at_entry.r3, range.destination);
        EXPECT_EQ(calls.back().at_entry.r5, range.count);
        if (range.count > 0) {
            EXPECT_EQ(image_.Read<uint8_t>(range.destination), 0x5A) << "nothing filled natively";
        }
    }
    // The first pass marked this range and nothing has filled it since, so the guard bytes
    // ExpectFilled looks for are still there.
    Call(&sub_825A71D0, {kA + 3, 0x3C, 48});
    ExpectFilled(kA + 3, 48, 0x3C);
    EXPECT_EQ(fakes_.CallsTo(kMemset).size(), translated) << "filled natively";
}

TEST_F(FillTest, XMemSetBelowSixteenBytesStoresEachByteWhateverTheStepWord) {
    // A step this far from 16 would leave gaps if the short fill used it.
    image_.Write<uint32_t>(c_runtime::kFillStepWord, 0xDEAD);
    Mark(kA + 1, 15);
    Call(&sub_822962B0, {kA + 1, 0x1C3, 15});
    ExpectFilled(kA + 1, 15, 0xC3);
    EXPECT_EQ(ctx_.r3, kA + 1);
}

TEST_F(FillTest, XMemSetWithAStepOfSixteenIsAPlainFillAndWrapsAsMemsetDoes) {
    image_.Write<uint32_t>(c_runtime::kFillStepWord, 16);
    Mark(kA + 9, 1000);
    Call(&sub_822962B0, {kA + 9, 0x44, 1000});
    ExpectFilled(kA + 9, 1000, 0x44);

    // Eight bytes reach the top of guest memory and the other eight continue at 0.
    Call(&sub_822962B0, {0xFFFFFFF8, 0x45, 16});
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(image_.Read<uint8_t>(0xFFFFFFF8 + i), 0x45) << i;
}

// The title's vector loop with a step of 16 writes exactly the range asked
// for: every alignment of head, blocks, lines and tail.
struct StepsCase {
    const char* name;
    uint32_t offset;  // from a 128-byte boundary
    uint32_t count;
    uint8_t value;
};

class VectorStepsOfSixteen : public FillTest, public testing::WithParamInterface<StepsCase> {};

// Calls the vector loop directly with its step as an argument. The offsets vary the alignment: 77
// with 2000 bytes spans 3 bytes to a 16-byte boundary, 48 more to a 128-byte boundary, 15 whole
// lines and 29 bytes after them.
TEST_P(VectorStepsOfSixteen, WriteExactlyTheRange) {
    const auto& c = GetParam();
    const uint32_t destination = kA + 0x1000 + c.offset;
    Mark(destination, c.count);
    c_runtime::XMemSetVectorSteps(image_.base(), destination, c.value, c.count, 16);
    ExpectFilled(destination, c.count, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, VectorStepsOfSixteen,
    testing::Values(StepsCase{"AlignedBlock", 0, 16, 0x11}, StepsCase{"OneByteInFromABlock", 1, 16, 0x11},
                    StepsCase{"HeadAndTailOnly", 15, 17, 0x11}, StepsCase{"UpToALine", 16, 112, 0x11},
                    StepsCase{"OneLineFromALine", 0, 128, 0x11}, StepsCase{"OneLineAndABit", 3, 131, 0x11},
                    StepsCase{"FourLines", 0, 512, 0x11}, StepsCase{"FiveLinesFillAheadOfThemselves", 0, 640, 0x11},
                    StepsCase{"ManyLinesUnaligned", 77, 2000, 0x11}, StepsCase{"ManyLinesOfZero", 77, 2000, 0},
                    StepsCase{"ZeroFromALineOffset", 40, 300, 0}),
    CaseName<StepsCase>);

// Another step word: the title's loop as it is, gaps and all.
struct OddStepCase {
    const char* name;
    uint32_t destination, count, step;
    uint8_t value;
    std::vector<std::pair<uint32_t, uint32_t>> written;  // [first, last] ranges; all else untouched
};

class VectorStepsOfAnotherStep : public FillTest, public testing::WithParamInterface<OddStepCase> {};

TEST_P(VectorStepsOfAnotherStep, LeaveTheTitlesGaps) {
    const auto& c = GetParam();
    image_.Write<uint32_t>(c_runtime::kFillStepWord, c.step);
    // Marks more than the loop below reads, before and after the range, since a step above 16 can
    // carry writes past the requested end. In BlockThenTail the request ends before 0x202B, yet
    // the tail lies at 0x2030 to 0x203A.
    Mark(c.destination - 32, c.count + 320);
    Call(&sub_822962B0, {c.destination, c.value, c.count});
    for (uint32_t a = c.destination - 32; a < c.destination + c.count + 256; ++a) {
        bool inside = false;
        for (auto [first, last] : c.written) inside = inside || (a >= first && a <= last);
        ASSERT_EQ(image_.Read<uint8_t>(a), inside ? c.value : 0x5A) << std::hex << "at 0x" << a;
    }
}

// For LineBlocksAndTail, 165 is 128 + 2 * 16 + 5. The line and first block join as 0x2000 to
// 0x208F, the second block starts 48 after the first at 0x20B0, and the tail another 48 on at
// 0x20E0.
INSTANTIATE_TEST_SUITE_P(
    Steps, VectorStepsOfAnotherStep,
    testing::Values(
        // 13 head bytes, one block, a step of 32 over 16 bytes, 11 tail bytes down from 0x3A.
        OddStepCase{"BlockThenTail", kA + 0x2003, 40, 32, 0xAA,
                    {{kA + 0x2003, kA + 0x201F}, {kA + 0x2030, kA + 0x203A}}},
        // One line, two blocks 48 apart, five tail bytes.
        OddStepCase{"LineBlocksAndTail", kA + 0x2000, 165, 48, 0x22,
                    {{kA + 0x2000, kA + 0x208F}, {kA + 0x20B0, kA + 0x20BF}, {kA + 0x20E0, kA + 0x20E4}}}),
    CaseName<OddStepCase>);

// The translated forms as the title's code behaves with a step of 16.
void TranslatedFill(PPCContext& ctx, uint8_t* base) {
    const uint32_t destination = static_cast<uint32_t>(ctx.r3);
    for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i) {
        // The index is cut to 32 bits so that a fill past the top goes on at guest 0: from
        // 0xFFFFFF80, byte 0x80 lands at address 0. r3 is left alone, as the native form leaves
        // it.
        base[static_cast<uint32_t>(destination + i)] = static_cast<uint8_t>(ctx.r4);
    }
}

struct FillFormsCase {
    const char* name;
    uint32_t destination, value, count;
};

class FillForms : public FillTest, public testing::WithParamInterface<FillFormsCase> {
protected:
    // The step word must be 16 here, because TranslatedFill writes without gaps and matches
    // XMemSet just for that step. Registers are set directly since the comparison takes a context
    // instead of going through Call.
    FillForms() {
        fakes_.BindBody(kMemset, &TranslatedFill);
        fakes_.BindBody(kXMemSet, &TranslatedFill);
        image_.Write<uint32_t>(c_runtime::kFillStepWord, 16);
        ctx_.r3 = GetParam().destination;
        ctx_.r4 = GetParam().value;
        ctx_.r5 = GetParam().count;
    }
};

TEST_P(FillForms, MemsetLeavesTheSameBytesNativeAndTranslated) {
    EXPECT_SAME_FORMS(image_, ctx_, &sub_825A71D0, FLAGS_native_c_runtime_storage_());
}

TEST_P(FillForms, XMemSetLeavesTheSameBytesNativeAndTranslated) {
    EXPECT_SAME_FORMS(image_, ctx_, &sub_822962B0, FLAGS_native_c_runtime_storage_());
}

// The last two ranges cross a border: 0xDFFFFF00 has 0x100 bytes before the last view and 0x200 in
// it, and 0xFFFFFF80 has 0x80 on each side of the wrap.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FillForms,
    testing::Values(FillFormsCase{"Short", kA + 5, 0x9E, 11}, FillFormsCase{"Unaligned", kA + 5, 0x9E, 3001},
                    FillFormsCase{"Zero", kA + 64, 0, 4096}, FillFormsCase{"AcrossTheLastView", 0xDFFFFF00, 0x61, 0x300},
                    FillFormsCase{"PastTheTop", 0xFFFFFF80, 0x62, 0x100}),
    CaseName<FillFormsCase>);

}  // namespace QEL_TEST_UNIT
}  // namespace
