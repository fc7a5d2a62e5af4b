// The leaderboards' per-tick step, translated: no request object answers 0
// and steps nothing; with one, the step runs on it and, when it answers
// non-zero, the handler of its request kind, and the tick answers 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/race_results.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kStep = 0x82293358u, kRunHandler = 0x82292828u;
constexpr uint32_t kRequestWord = race_results::statics::kLeaderboardRequest;

TEST(LeaderboardsTick, StepsTheRequestObjectAndRunsItsHandlerWhenAStepCompletes) {
    struct Case {
        const char* name;
        // What the guest's request word holds, and the low word the faked step returns in r3.
        uint32_t object, step_answer;
        bool steps, handles;
        uint32_t answer;
    };
    // The first row's step would answer 1 if it ran, so its 0 can come only from the missing
    // object. 0x80000000 is negative when read as signed, so a tick testing for "greater than 0"
    // would fail that row.
    const Case kCases[] = {
        {"no request object", 0, 1, false, false, 0},
        {"a step still going", 0x48000000u, 0, true, false, 0},
        {"a completed step", 0x48000000u, 1, true, true, 1},
        {"a step answering any non-zero word", 0x48000000u, 0x80000000u, true, true, 1},
        {"an object at the top of the window", 0xFFFFFF00u, 7, true, true, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test_support::GuestImage image;
        test_support::FakeCallees fakes(image);
        std::vector<uint32_t> stepped, handled;
        fakes.Bind(kStep, [&](PPCContext& ctx, uint8_t*) {
            stepped.push_back(static_cast<uint32_t>(ctx.r3));
            // The upper half of r3 is filled too: with a step answer of 0 the 64-bit register is
            // still non-zero, and the tick must judge the low word alone.
            ctx.r3 = test_support::kHighWordGarbage | c.step_answer;
        });
        fakes.Bind(kRunHandler, [&](PPCContext& ctx, uint8_t*) {
            handled.push_back(static_cast<uint32_t>(ctx.r3));
            // A value other than 1, so that a tick passing the handler's r3 through as its own
            // answer fails.
            ctx.r3 = 0x5A5A;
        });
        image.Write<uint32_t>(kRequestWord, c.object);
        PPCContext ctx = test_support::CallerContext(0x1234);
        const uint64_t sp = ctx.r1, r31 = ctx.r31;
        sub_82293460(ctx, image.base());
        EXPECT_EQ(ctx.r3, c.answer);
        EXPECT_EQ(ctx.r1, sp);
        EXPECT_EQ(ctx.r31, r31) << "r31 given back";
        EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
        // Comparing whole vectors checks the argument and the number of calls at once: one call
        // with the object, or none.
        EXPECT_EQ(stepped, c.steps ? std::vector<uint32_t>{c.object} : std::vector<uint32_t>{});
        EXPECT_EQ(handled, c.handles ? std::vector<uint32_t>{c.object} : std::vector<uint32_t>{});
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
