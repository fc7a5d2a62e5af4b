// The begin's guest calls by pass: the list fetch, then for each unit the
// queue fetch (render owner slot 8, context slot 2) and the Submit, each at
// the return address the title's begin uses for that pass. Both forms make
// exactly these calls in this order, every one in the begin's 176-byte frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "begin_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace begin_test;

struct RouteCase {
    uint32_t pass;
    // Per unit: owner slot 8, context slot 2, Submit.
    std::vector<std::array<uint32_t, 3>> units;
};

const RouteCase kRoutes[] = {
    {3, {{0x820A0ED8, 0x820A0EE8, 0x820A1C20}}},
    {4, {{0x820A109C, 0x820A10AC, 0x820A1C20}}},
    {10, {{0x820A1318, 0x820A1328, 0x820A1344}, {0x820A1358, 0x820A1368, 0x820A1C20}}},
    {13, {{0x820A1318, 0x820A1328, 0x820A1344}, {0x820A1358, 0x820A1368, 0x820A1C20}}},
    {11, {{0x820A159C, 0x820A15AC, 0x820A1344}, {0x820A1358, 0x820A1368, 0x820A1C20}}},
    {14, {{0x820A159C, 0x820A15AC, 0x820A1344}, {0x820A1358, 0x820A1368, 0x820A1C20}}},
    {12, {{0x820A17E0, 0x820A17F0, 0x820A1344}, {0x820A1358, 0x820A1368, 0x820A1C20}}},
    {15, {{0x820A17E0, 0x820A17F0, 0x820A1344}, {0x820A1358, 0x820A1368, 0x820A1C20}}},
    {16, {{0x820A12B8, 0x820A12C8, 0x820A12E4}, {0x820A12F8, 0x820A1308, 0x820A1C20}}},
    {17, {{0x820A1580, 0x820A1590, 0x820A12E4}, {0x820A12F8, 0x820A1308, 0x820A1C20}}},
    {18, {{0x820A17C4, 0x820A17D4, 0x820A12E4}, {0x820A12F8, 0x820A1308, 0x820A1C20}}},
    {19, {{0x820A1998, 0x820A19A8, 0x820A1C20}}},
    {20, {{0x820A1BB4, 0x820A1BC4, 0x820A1BE0}, {0x820A1BF4, 0x820A1C04, 0x820A1C20}}},
};

struct Expected {
    uint32_t callee, lr;
};

std::vector<Expected> CallsOf(const RouteCase& c) {
    std::vector<Expected> calls = {{tc::kOwnerContextFake, 0x820A0CEC}, {tc::kContextListFake, 0x820A0CFC}};
    for (const auto& unit : c.units) {
        calls.push_back({tc::kOwnerContextFake, unit[0]});
        calls.push_back({tc::kContextQueueFake, unit[1]});
        calls.push_back({tc::kQueueSubmitFake, unit[2]});
    }
    return calls;
}

class BeginRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(BeginRoute, EveryCallReturnsWhereTheTitlesBeginDoes) {
    const RouteCase& c = GetParam();
    const std::vector<Expected> want = CallsOf(c);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        tc::RecordingWorld world;
        SetUpPasses(world);
        const PPCContext start = world.Context(cp::Pass(c.pass));
        const uint32_t frame_r1 = static_cast<uint32_t>(start.r1) - camera_recording::kBeginFrame;
        const size_t from = world.CallsSoFar();
        RunBegin(world, native, start);
        const auto calls = world.CallsSince(from);
        ASSERT_EQ(calls.size(), want.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].callee, want[i].callee) << "call " << i;
            EXPECT_EQ(calls[i].lr, want[i].lr) << "call " << i << " returns to " << std::hex << calls[i].lr;
            EXPECT_EQ(calls[i].r1, frame_r1) << "call " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPassWithABegin, BeginRoute, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return "Pass" + std::to_string(info.param.pass); });

}  // namespace QEL_TEST_UNIT
}  // namespace
