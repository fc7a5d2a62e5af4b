// OnlineRacers::Exchange gives its caller back r1, LR and r14 to r31 through
// every path: a pass that replays a remote racer's state on its body and
// sends the local racer's, and one that resets the history.
#include <gtest/gtest.h>

#include <string>

#include "online_fixture.h"
#include "qel_pch.h"
#include "support/race_image.h"

namespace online_test {
namespace {
namespace QEL_TEST_UNIT {

struct KeptCase {
    const char* name;
    bool record_bit;
};

class ExchangeRegisters : public testing::TestWithParam<KeptCase> {};

TEST_P(ExchangeRegisters, ComeBackAsTheCallerLeftThem) {
    OnlineRace race(true, true);
    race.SetRecordBit(GetParam().record_bit);
    race.SetReceived(MakeState(10000, 1));  // at the race time: replayed at once
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kModule;
    ctx.lr = test_support::race::kReturnAddress;
    for (int r = 14; r <= 31; ++r) ctx.gpr(r) = 0x5A5A000000000000ull + (static_cast<uint64_t>(r) << 32) + 0x1111u * r;
    PPCContext in = ctx;
    sub_821743A8(ctx, race.image.base());

    EXPECT_EQ(race.datagrams.size(), 1u);
    EXPECT_EQ(race.body_calls.empty(), !GetParam().record_bit);
    EXPECT_EQ(ctx.r1, in.r1);
    EXPECT_EQ(ctx.lr, in.lr);
    for (int r = 14; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), in.gpr(r)) << "r" << r;
}

INSTANTIATE_TEST_SUITE_P(Passes, ExchangeRegisters,
                         testing::Values(KeptCase{"ReplayAndSend", true}, KeptCase{"ResetAndSend", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace online_test
