// The call-backs into translated code (the driver update step and a foreign
// path normalizer) and the record span test of the drive and idle update.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/path_calls.h"
#include "guest/fp_mode.h"
#include "support/ai_image.h"
#include "support/fake_callees.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::ai::AiImage;

constexpr uint32_t kForeignNormalizer = 0x8213D000u;  // neither of the two normalizers the natives know
constexpr uint64_t kCalleeResult = 0x8000000180000002ull;

// The host control register as the test found it, given back afterwards.
class CallBack : public testing::Test {
protected:
    ~CallBack() override { _mm_setcsr(saved_csr_); }

    // A context whose image and host register both have the flush bits set,
    // and a callee that leaves them set.
    PPCContext FlushedContext() {
        PPCContext ctx = AiImage::Context();
        ctx.fp_control |= guest::kFlushBits;
        _mm_setcsr(ctx.fp_control);
        return ctx;
    }

    void BindCallee(uint32_t address) {
        fakes_.Bind(address, [](PPCContext& c, uint8_t*) {
            c.r3 = kCalleeResult;
            guest::SetFlushMode(c);
            c.r1 = 0x12345678u;  // the trampoline puts r1 back whatever the callee leaves
        });
    }

    AiImage ai_;
    FakeCallees fakes_{ai_.image()};
    unsigned saved_csr_ = _mm_getcsr();
};

TEST_F(CallBack, DriverUpdateEntersOnAFrameOf176WithItsBackChainAndReturnAddress) {
    BindCallee(ai_drivers::kObserveFirst);
    PPCContext ctx = FlushedContext();
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const guest::GuestEnv env{&ctx, ai_.base()};
    const uint32_t record = 0x44000000u;

    const uint64_t r3 = ai_drivers::CallDriverUpdate(&env, record, ai_drivers::kObserveFirst);

    const auto calls = fakes_.CallsTo(ai_drivers::kObserveFirst);
    ASSERT_EQ(calls.size(), 1u);
    const PPCContext& at = calls[0].at_entry;
    EXPECT_EQ(at.r1, r1 - 176u);
    EXPECT_EQ(ai_.image().Read<uint32_t>(r1 - 176u), r1) << "the back chain";
    EXPECT_EQ(at.lr, 0x82139684u);
    EXPECT_EQ(at.ctr, ai_drivers::kObserveFirst);
    EXPECT_EQ(at.r3, record);
    EXPECT_EQ(r3, kCalleeResult) << "r3 whole";
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, 0u);
}

TEST_F(CallBack, AForeignNormalizerSeesTheScratchAreaFrameAndAWholeR7) {
    BindCallee(kForeignNormalizer);
    PPCContext ctx = FlushedContext();
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const guest::GuestEnv env{&ctx, ai_.base()};
    const uint32_t scratch = r1 - 144;  // a native caller's scratch area
    const ai_drivers::PathCalls calls{&env, &ai_drivers::CallNormalizer};
    constexpr uint64_t kR7 = 0xFFFFFFFF80000001ull;  // a word whose upper half the callee may read

    const uint64_t r3 = calls.normalize(calls.context, kForeignNormalizer, scratch - 208, 0x826C5B10u, 0x44001000u,
                                        0x44001008u, 0x82008970u, kR7);

    const auto recorded = fakes_.CallsTo(kForeignNormalizer);
    ASSERT_EQ(recorded.size(), 1u);
    const PPCContext& at = recorded[0].at_entry;
    EXPECT_EQ(at.r1, scratch - 208u);
    EXPECT_EQ(ai_.image().Read<uint32_t>(scratch - 208u), scratch) << "the back chain points at the scratch area";
    EXPECT_EQ(at.lr, 0x8213EEDCu);
    EXPECT_EQ(at.ctr, kForeignNormalizer);
    EXPECT_EQ(at.r3, 0x826C5B10u);
    EXPECT_EQ(at.r4, 0x44001000u);
    EXPECT_EQ(at.r5, 0x44001008u);
    EXPECT_EQ(at.r6, 0x82008970u);
    EXPECT_EQ(at.r7, kR7);
    EXPECT_EQ(r3, kCalleeResult);
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, 0u);
}

// The span is record + 5676 to + 6071 (396 bytes).
struct SpanCase {
    const char* name;
    uint32_t record;
    bool usable;
};

constexpr uint32_t RecordWhoseSpanEndsAt(uint32_t end) { return end - 396 - 5676; }

class RecordSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(RecordSpan, IsUsableOnlyWithinOneRegionAndBelowA0000000) {
    EXPECT_EQ(ai_drivers::RecordSpanUsable(GetParam().record), GetParam().usable);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, RecordSpan,
    testing::Values(SpanCase{"TheTestTable", 0x44000000u, true},
                    SpanCase{"EndingAtTheFirstRegionsEnd", RecordWhoseSpanEndsAt(0x40000000u), true},
                    SpanCase{"AcrossTheFirstRegionsEnd", RecordWhoseSpanEndsAt(0x40000000u) + 1, false},
                    SpanCase{"AcrossIntoTheDeviceRegion", RecordWhoseSpanEndsAt(0x7F000000u) + 4, false},
                    SpanCase{"AcrossIntoTheImage", RecordWhoseSpanEndsAt(0x80000000u) + 200, false},
                    SpanCase{"AtTheAliasRegionsStart", 0x90000000u - 5676, true},
                    SpanCase{"EndingAtA0000000", RecordWhoseSpanEndsAt(0xA0000000u), true},
                    SpanCase{"AcrossA0000000", RecordWhoseSpanEndsAt(0xA0000000u) + 1, false},
                    SpanCase{"StartingAtA0000000", 0xA0000000u - 5676, false},
                    SpanCase{"InPhysicalMemory", 0xC0000000u, false},
                    SpanCase{"WrappingPast2To32IntoPageZero", 0xFFFFF000u, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
