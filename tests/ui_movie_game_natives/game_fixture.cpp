/*
 * Writes the parameter's title constants into each test's image, then compares a function's two
 * forms on contexts built here.
 */
#include "game_fixture.h"

#include "support/constant_set_name.h"

namespace ui_movie_game_test {

// GoogleTest sets the parameter before it constructs the fixture, so GetParam already works here.
GameTest::GameTest() { test_support::physics::WriteTitleConstants(image_, GetParam()); }

PPCContext GameTest::Args(std::initializer_list<uint32_t> args, uint32_t stack) {
    PPCContext ctx = test_support::MakeContext(stack);
    // Arguments start at r3: {a, b} fills r3 and r4.
    unsigned n = 3;
    for (const uint32_t a : args) ctx.gpr(n++) = a;
    return ctx;
}

test_support::DifferentialOutcome GameTest::ExpectSame(const PPCContext& ctx, PPCFunc* function,
                                                       const test_support::ScratchMask& mask) {
    auto outcome = test_support::RunBothForms(image_, ctx, function, Switch(), mask);
    // Non-fatal, so every difference is reported and the caller still gets the outcome.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    return outcome;
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

}  // namespace ui_movie_game_test
