#include "xact_fixture.h"

#include "guest/fp_mode.h"
#include "records/xact.h"
#include "xact/flags.h"

namespace xact_test {

PPCContext XactTest::Context(uint32_t r3, uint32_t r4, uint32_t r5) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = kGarbage | r4;
    ctx.r5 = kGarbage | r5;
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

test_support::ScratchMask XactTest::Frames(const PPCContext& ctx) {
    return {{{static_cast<uint32_t>(ctx.r1) - xact::frames::kDeepest, xact::frames::kDeepest}}};
}

void XactTest::ExpectSame(const test_support::DifferentialOutcome& outcome, const std::string& what) {
    for (const std::string& difference : outcome.differences) {
        if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << what << ": " << difference;
    }
}

void XactTest::ExpectReaders(uint32_t object, std::span<const ReaderCase> cases, uint32_t r5) const {
    for (const ReaderCase& c : cases) {
        const PPCContext ctx = Context(object, c.r4, r5);
        const auto outcome = test_support::RunBothForms(image_, ctx, c.function, FLAGS_native_xact_storage_(), Frames(ctx));
        ExpectSame(outcome, c.what);
        EXPECT_EQ(outcome.translated.r3, c.r3) << c.what;
        EXPECT_EQ(outcome.native.r3, c.r3) << c.what;
    }
}

void XactTest::ExpectOneRefusalPerForm(const std::string& log, const std::string& what, const char* check) {
    size_t lines = 0;
    for (size_t at = log.find("is refused: "); at != std::string::npos; at = log.find("is refused: ", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << what << ": one line for each form\n" << log;
    EXPECT_NE(log.find(std::string("is refused: ") + check), std::string::npos) << what << "\n" << log;
}

}  // namespace xact_test
