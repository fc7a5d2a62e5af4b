// The start-up steps' translated bodies against their natives: the
// float-conversion hooks, __initmbctable and setSBCS, each run both ways on
// copies of one image, with every byte of guest memory, r3, f1, the flush
// bits and the registers a callee keeps compared.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "c_runtime/flags.h"
#include "c_runtime/setup_functions.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::DifferentialOutcome;
using test_support::GuestImage;
using test_support::ScratchMask;

constexpr uint32_t kR1 = 0x7000F000;
constexpr uint32_t kRecordSpan = 0x21D;  // the record up to the end of its case map

// Distinct bytes wherever a record, its defaults or the set-up's words lie,
// so that every byte a form writes or leaves shows.
void Mark(const GuestImage& image, uint32_t first, uint32_t count, uint8_t seed) {
    for (uint32_t i = 0; i < count; ++i) image.Write<uint8_t>(first + i, static_cast<uint8_t>(seed + i * 13 + (i >> 8)));
}

void MarkSetUp(const GuestImage& image) {
    Mark(image, c_runtime::kFloatConversionHooks - 0x10, 0x48, 0x21);
    Mark(image, c_runtime::kDefaultCharacterTypes, 0x201, 0x35);
    Mark(image, c_runtime::kMbcLcid - 0x10, 0x20, 0x47);
    Mark(image, c_runtime::kMbcCodePage - 0x4, 0x10, 0x59);
    Mark(image, c_runtime::kMbcDoneMark - 0x8, 0x10, 0x6B);
    Mark(image, test_support::kScratch, 0x400, 0x7D);
    Mark(image, 0xFFFFFC00, 0x400, 0x8F);
    Mark(image, 0, 0x400, 0x91);
}

// The caller's context: stale upper words, a stack, a return address.
PPCContext Caller(uint64_t r3) {
    PPCContext ctx = test_support::MakeContext(kR1);
    ctx.r3 = r3;
    ctx.r10 = 0xA5A5A5A5A5A5A5A5ull;
    ctx.r11 = 0x5A5A5A5A5A5A5A5Aull;
    ctx.lr = 0x82296CC0;
    return ctx;
}

void ExpectAgreement(const DifferentialOutcome& outcome) {
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

class TranslatedStartupTest : public testing::Test {
public:
    void SetUp() override { MarkSetUp(image_); }
    void TearDown() override { FLAGS_native_c_runtime_storage_().set(true); }

    GuestImage image_;
};

TEST_F(TranslatedStartupTest, TheFloatConversionSetUpWritesTheSameHooks) {
    const DifferentialOutcome outcome =
        test_support::RunBothForms(image_, Caller(0x1234), sub_825A6E48, FLAGS_native_c_runtime_storage_());
    ExpectAgreement(outcome);
}

// __initmbctable through its override, both ways: the done mark, the record's
// place (from the word at 0x8266C450) and what the mark holds.
struct MbcCase {
    const char* name;
    uint32_t record;
    uint32_t done_mark;
};

class TranslatedMbcTableTest : public TranslatedStartupTest, public testing::WithParamInterface<MbcCase> {};

TEST_P(TranslatedMbcTableTest, LeavesTheSameRecordWordsAndR3AsTheNative) {
    const MbcCase& c = GetParam();
    image_.Write<uint32_t>(c_runtime::kMbcInfoPointer, c.record);
    image_.Write<uint32_t>(c_runtime::kMbcDoneMark, c.done_mark);
    // Below the caller's stack pointer is the set-up's own frame.
    const ScratchMask frame{{{kR1 - 96, 96}}};
    const DifferentialOutcome outcome = test_support::RunBothForms(image_, Caller(0xFFFFFFFF12345678ull), sub_825B6958,
                                                                   FLAGS_native_c_runtime_storage_(), frame);
    ExpectAgreement(outcome);
    EXPECT_EQ(outcome.translated.r3, 0u);
    EXPECT_EQ(outcome.translated.lr, 0x82296CC0u);
    EXPECT_EQ(outcome.translated.r1, kR1);
}

INSTANTIATE_TEST_SUITE_P(
    Records, TranslatedMbcTableTest,
    testing::Values(MbcCase{"FirstCallOnARecordInScratch", test_support::kScratch + 0x11, 0},
                    MbcCase{"ARecordEndingAtTheTopOfTheWindow", 0u - kRecordSpan, 0},
                    MbcCase{"ARecordWhoseWordsStraddleTheTop", 0xFFFFFFFA, 0},
                    MbcCase{"DoneMarkSetChangesNothing", test_support::kScratch + 0x11, 1},
                    MbcCase{"AnyBitOfTheMarkCounts", test_support::kScratch + 0x11, 0x01000000}),
    [](const auto& info) { return info.param.name; });

// setSBCS on its own: the translated body against the native on the record
// in r3.
class TranslatedSetSbcsTest : public TranslatedStartupTest, public testing::WithParamInterface<MbcCase> {};

TEST_P(TranslatedSetSbcsTest, ResetsTheSameBytesAsTheNative) {
    const uint32_t record = GetParam().record;
    const DifferentialOutcome outcome = test_support::RunTwoForms(
        image_, Caller(record), [](PPCContext& ctx, uint8_t* base) { __imp__sub_825B68C8(ctx, base); },
        [](PPCContext& ctx, uint8_t* base) { c_runtime::SetSbcs(base, static_cast<uint32_t>(ctx.r3)); });
    ExpectAgreement(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Records, TranslatedSetSbcsTest,
    testing::Values(MbcCase{"InScratch", test_support::kScratch + 0x3, 0},
                    MbcCase{"EndingAtTheTopOfTheWindow", 0u - kRecordSpan, 0},
                    MbcCase{"WordsStraddlingTheTop", 0xFFFFFFFA, 0},
                    MbcCase{"TablesRunningIntoPageZero", 0xFFFFFF80, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
