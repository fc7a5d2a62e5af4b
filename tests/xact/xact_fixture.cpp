#include "xact_fixture.h"

#include "guest/fp_mode.h"
#include "records/xact.h"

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

}  // namespace xact_test
