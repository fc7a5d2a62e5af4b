// The translated end's own ways, checked through the guest calls it makes:
// the return address of every queue fetch, submit and render-target lookup
// by pass number (literals here, apart from the native's tables); a list
// too full for a unit, whose unit is then not submitted; a chunk the list
// already had open; and the slot diagnostics its requests reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_list/list_record.h"
#include "command_list/slot_diagnostics.h"
#include "end_fixture.h"
#include "interpolation/flags.h"

namespace end_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
namespace cp = camera_pass;

constexpr uint32_t kRenderTargetFn = 0x8209F7A8u;

// Return addresses of one end's guest calls; 0 where the end has none.
struct Routes {
    uint32_t pass;
    uint32_t queue0[2];
    uint32_t queue1[2];
    uint32_t submit0, submit1;
    uint32_t lookup;
};

constexpr uint32_t kConstQ[2] = {0x820A2648u, 0x820A2658u};

constexpr Routes kRoutes[] = {
    {3, {0x820A1DA8u, 0x820A1DB8u}, {0, 0}, 0x820A2D24u, 0, 0x820A1D1Cu},
    {4, {0x820A1EC4u, 0x820A1ED4u}, {0, 0}, 0x820A2D24u, 0, 0x820A1E38u},
    {5, {0x820A1FDCu, 0x820A1FECu}, {0, 0}, 0x820A2D24u, 0, 0x820A1F50u},
    {6, {0x820A20F8u, 0x820A2108u}, {0, 0}, 0x820A2D24u, 0, 0x820A206Cu},
    {7, {0x820A2214u, 0x820A2224u}, {0, 0}, 0x820A2D24u, 0, 0x820A2184u},
    {8, {0x820A2330u, 0x820A2340u}, {0, 0}, 0x820A2D24u, 0, 0x820A22A0u},
    {9, {0x820A2448u, 0x820A2458u}, {0, 0}, 0x820A2D24u, 0, 0x820A23BCu},
    {10, {0x820A2664u, 0x820A2674u}, {kConstQ[0], kConstQ[1]}, 0x820A2634u, 0x820A2D24u, 0x820A2500u},
    {11, {0x820A283Cu, 0x820A284Cu}, {kConstQ[0], kConstQ[1]}, 0x820A2634u, 0x820A2D24u, 0x820A2718u},
    {12, {0x820A2A14u, 0x820A2A24u}, {kConstQ[0], kConstQ[1]}, 0x820A2634u, 0x820A2D24u, 0x820A28F0u},
    {13, {0x820A2664u, 0x820A2674u}, {kConstQ[0], kConstQ[1]}, 0x820A2634u, 0x820A2D24u, 0x820A2500u},
    {14, {0x820A283Cu, 0x820A284Cu}, {kConstQ[0], kConstQ[1]}, 0x820A2634u, 0x820A2D24u, 0x820A2718u},
    {15, {0x820A2A14u, 0x820A2A24u}, {kConstQ[0], kConstQ[1]}, 0x820A2634u, 0x820A2D24u, 0x820A28F0u},
    {16, {0x820A2608u, 0x820A2618u}, {kConstQ[0], kConstQ[1]}, 0x820A2634u, 0x820A2D24u, 0x820A2500u},
    {17, {0x820A2820u, 0x820A2830u}, {kConstQ[0], kConstQ[1]}, 0x820A2634u, 0x820A2D24u, 0x820A2718u},
    {18, {0x820A29F8u, 0x820A2A08u}, {kConstQ[0], kConstQ[1]}, 0x820A2634u, 0x820A2D24u, 0x820A28F0u},
    {19, {0x820A2B2Cu, 0x820A2B3Cu}, {0, 0}, 0x820A2D24u, 0, 0x820A2AA0u},
    {20, {0x820A2CB8u, 0x820A2CC8u}, {0x820A2CF8u, 0x820A2D08u}, 0x820A2CE4u, 0x820A2D24u, 0x820A2BB8u},
};

// The return addresses of the calls to `callee` in `calls`.
std::vector<uint32_t> ReturnsOf(const std::vector<tc::LoggedCall>& calls, uint32_t callee) {
    std::vector<uint32_t> out;
    for (const tc::LoggedCall& c : calls)
        if (c.callee == callee) out.push_back(c.lr);
    return out;
}

// The owner's slot 8 and the context's slots (list then queues) in call
// order, the Submit calls.
void ExpectRoutes(const std::vector<tc::LoggedCall>& calls, const Routes& r) {
    std::vector<uint32_t> owner = {0x820A1C5Cu, r.queue0[0]};
    std::vector<uint32_t> context = {0x820A1C6Cu, r.queue0[1]};
    std::vector<uint32_t> submits = {r.submit0};
    if (r.submit1 != 0) {
        owner.push_back(r.queue1[0]);
        context.push_back(r.queue1[1]);
        submits.push_back(r.submit1);
    }
    EXPECT_EQ(ReturnsOf(calls, tc::kOwnerContextFake), owner);
    std::vector<uint32_t> got_context = ReturnsOf(calls, tc::kContextListFake);
    const std::vector<uint32_t> queues = ReturnsOf(calls, tc::kContextQueueFake);
    got_context.insert(got_context.end(), queues.begin(), queues.end());
    EXPECT_EQ(got_context, context);
    EXPECT_EQ(ReturnsOf(calls, tc::kQueueSubmitFake), submits);
}

class EndRoutes : public testing::TestWithParam<Routes> {};

TEST_P(EndRoutes, TheTranslatedEndCallsFromItsOwnReturnAddresses) {
    const Routes& r = GetParam();
    tc::RecordingWorld world;
    SetUpTargets(world);
    world.fakes().BindBody(kRenderTargetFn, [](PPCContext&, uint8_t*) {});
    const size_t from = world.CallsSoFar();
    world.Run(Translated, world.Context(cp::Pass(r.pass)));
    const auto calls = world.CallsSince(from);
    ExpectRoutes(calls, r);
    EXPECT_EQ(ReturnsOf(calls, kRenderTargetFn), std::vector<uint32_t>{r.lookup});
}

// The native's lookup runs as a draw step without a guest call; its queue
// fetches and submits are guest calls with the same return addresses.
TEST_P(EndRoutes, TheNativeEndQueuesAndSubmitsFromTheSameAddresses) {
    const Routes& r = GetParam();
    tc::RecordingWorld world;
    SetUpTargets(world);
    const size_t from = world.CallsSoFar();
    world.Run(Native, world.Context(cp::Pass(r.pass)));
    ExpectRoutes(world.CallsSince(from), r);
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, EndRoutes, testing::ValuesIn(kRoutes),
                         [](const auto& info) { return "Pass" + std::to_string(info.param.pass); });

// A list too full for the whole end: the native declines and the
// translated end runs. Its units that lost a slot are not submitted (their
// queue is still fetched), nothing lands at page 0, the chunk is closed.
struct Short {
    const char* name;
    uint32_t pass;
    uint32_t free_slots;
    std::vector<uint32_t> submitted_layers;
};

class EndOnAFullList : public testing::TestWithParam<Short> {};

TEST_P(EndOnAFullList, SubmitsOnlyTheCompleteUnits) {
    const Short& s = GetParam();
    for (auto run : {&Translated, &Native}) {
        tc::RecordingWorld world;
        SetUpTargets(world);
        world.SetFreeSlots(s.free_slots);
        const uint32_t first = world.SlotAt(0);
        const size_t from = world.CallsSoFar();
        world.Run(run, world.Context(cp::Pass(s.pass)));
        std::vector<uint32_t> layers;
        for (const tc::Submitted& sub : world.SubmitsSince(from)) {
            layers.push_back(sub.layer);
            EXPECT_EQ(sub.unit, first);
        }
        EXPECT_EQ(layers, s.submitted_layers);
        const Expected* e = ExpectedOf(s.pass);
        EXPECT_EQ(ReturnsOf(world.CallsSince(from), tc::kContextQueueFake).size(), e->constants ? 2u : 1u);
        EXPECT_TRUE(world.ZeroPageUntouched(world.image()));
        EXPECT_EQ(world.image().Read<uint8_t>(world.list() + cl::kOpenFlag), 0u);
        EXPECT_EQ(world.image().Read<uint32_t>(cl::kOpenChunkCount), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, EndOnAFullList,
    testing::Values(Short{"PassTenWithTenFreeLosesItsConstantsUnit", 10, 10, {20}},
                    Short{"PassThreeWithFiveFreeLosesItsResolveBlock", 3, 5, {}},
                    Short{"PassFiveWithEightFreeLosesItsEndSlot", 5, 8, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A chunk the list already had open (as OpenChunk leaves it) is recorded
// into and closed by both forms alike.
TEST(EndWithAChunkOpen, BothFormsRecordIntoItAndCloseIt) {
    for (uint32_t n : {5u, 10u, 20u}) {
        tc::RecordingWorld world;
        SetUpTargets(world);
        world.OpenChunkHere();
        const PPCContext start = world.Context(cp::Pass(n));
        const uint32_t first = world.image().Read<uint32_t>(world.list() + cl::kWritePointer);
        const tc::RecordingForms forms = world.RunForms(start, Translated, Native, FrameMask(start));
        for (const std::string& d : forms.differences) ADD_FAILURE() << n << ": " << d;
        EXPECT_EQ(forms.translated_submits.size(), ExpectedOf(n)->constants ? 2u : 1u) << n;
        world.Run(Translated, start);
        EXPECT_EQ(world.image().Read<uint8_t>(world.list() + cl::kOpenFlag), 0u) << n;
        EXPECT_EQ(world.image().Read<uint32_t>(cl::kOpenChunkCount), 0u) << n;
        EXPECT_EQ(world.image().Read<uint16_t>(first + camera_recording::kHeaderKind),
                  camera_recording::kUnitKind)
            << n;
    }
}

// With slot callers logged the override hands the end to its translation,
// whose slot requests reach the diagnostics: the resolve unit's header,
// command and end slot, and the constants unit's four slots.
TEST(EndWithSlotCallersLogged, TheTranslatedRequestsReachTheDiagnostics) {
    const test_support::ScopedSwitch slot_callers(FLAGS_log_slot_callers_storage_(), true);
    cl::ResetSlotDiagnosticsForTesting();
    for (uint32_t n : {3u, 10u}) {
        tc::RecordingWorld world;
        SetUpTargets(world);
        const uint64_t before = cl::SlotDiagnosticsCallsForTesting();
        world.Run(Native, world.Context(cp::Pass(n)));
        EXPECT_GE(cl::SlotDiagnosticsCallsForTesting() - before, ExpectedOf(n)->constants ? 7u : 3u) << n;
        EXPECT_EQ(world.image().Read<uint32_t>(world.list() + cl::kUsed), ExpectedOf(n)->constants ? 12u : 8u) << n;
    }
    cl::ResetSlotDiagnosticsForTesting();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace end_test
