// The racer controllers' trampolines: how a native enters title code. Each
// sets r1, the link register and the argument registers as the guest call
// would, finds its callee, and puts r1 back whatever the callee left.
#include <gtest/gtest.h>

#include "action_mappers/flags.h"
#include "ai_drivers/flags.h"
#include "guest/fp_mode.h"
#include "racer_controllers/calls.h"
#include "support/race_flow_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::race_flow;

constexpr uint32_t kCallerStack = kStackTop - 0x400;
constexpr uint32_t kEntryR1 = kStackTop - 0x100;  // what the context held before the call
constexpr uint32_t kReturn = 0x82102468u;
constexpr uint32_t kTableTarget = 0x82500010u;      // inside the lookup table's range
constexpr uint32_t kBelowCodeBase = 0x82000100u;   // no lookup table slot

struct Seen {
    uint64_t r1 = 0, r3 = 0, r4 = 0, lr = 0, ctr = 0;
    uint32_t resolve_target = 0;
};

// A callee that notes what it was entered with and leaves r1, r3 and f1 changed.
FakeCallees::Behaviour Noting(Seen& seen) {
    return [&seen](PPCContext& ctx, uint8_t*) {
        seen = {ctx.r1, ctx.r3, ctx.r4, ctx.lr, ctx.ctr, ctx.resolve_target};
        ctx.r1 = 0x12345678u;
        ctx.r3 = 0xFEEDFACE00000001ull;
        ctx.f1 = 2.5;
    };
}

class Trampolines : public ::testing::Test {
protected:
    Trampolines() : image_(MakeRaceFlowImage({.racers = {{.vehicle = 2}}})), fakes_(image_) {
        ctx_ = MakeContext(kEntryR1);
        ctx_.r4 = 0xAAAA0000BBBBull;
    }

    racer_controllers::Calls MakeCalls() { return racer_controllers::MakeCalls(&env_); }

    GuestImage image_;
    FakeCallees fakes_;
    PPCContext ctx_{};
    guest::GuestEnv env_{&ctx_, image_.base()};
};

struct TargetCase {
    const char* name;
    uint32_t target;
    bool in_table;  // else only the resolver knows it
};

class GuestCallTargets : public Trampolines, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(GuestCallTargets, EnterTheCalleeAsTheGuestCallWouldAndPutR1Back) {
    const TargetCase& c = GetParam();
    Seen seen;
    fakes_.Bind(c.target, Noting(seen));
    if (!c.in_table && c.target - guest::kCodeBase <= guest::kLookupLastOffset)
        image_.PlaceInLookupTable(c.target, nullptr);  // a slot of 0: the resolver answers
    double f1 = 0.0;
    const auto calls = MakeCalls();
    const uint64_t r3 = calls.guest(calls.context, c.target, 0x1111222233334444ull, 0x5555ull, true, kCallerStack,
                                    kReturn, &f1);
    EXPECT_EQ(seen.r1, kCallerStack);
    EXPECT_EQ(seen.r3, 0x1111222233334444ull);
    EXPECT_EQ(seen.r4, 0x5555u);
    EXPECT_EQ(seen.lr, kReturn);
    EXPECT_EQ(seen.ctr, c.target);
    EXPECT_EQ(seen.resolve_target, c.in_table ? 0u : c.target);
    EXPECT_EQ(ctx_.r1, kEntryR1);
    EXPECT_EQ(r3, 0xFEEDFACE00000001ull);
    EXPECT_EQ(f1, 2.5);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, GuestCallTargets,
    ::testing::Values(TargetCase{"ATargetInTheTableIsCalledFromItsSlot", kTableTarget, true},
                      TargetCase{"ASlotOfZeroAsksTheResolverWithTheTargetWordSet", kTableTarget, false},
                      TargetCase{"ATargetBelowTheCodeBaseAsksTheResolver", kBelowCodeBase, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Trampolines, AGuestCallWithoutR4LeavesTheContextsR4AndNeedsNoF1) {
    Seen seen;
    fakes_.Bind(kTableTarget, Noting(seen));
    const auto calls = MakeCalls();
    calls.guest(calls.context, kTableTarget, 7, 0x5555ull, false, kCallerStack, kReturn, nullptr);
    EXPECT_EQ(seen.r4, 0xAAAA0000BBBBull);
    EXPECT_EQ(ctx_.r1, kEntryR1);
}

TEST_F(Trampolines, TheCallsRecordCopiesTheActionMappersSwitch) {
    for (bool value : {false, true}) {
        ScopedSwitch mappers(FLAGS_native_action_mappers_storage_(), value);
        EXPECT_EQ(MakeCalls().action_mappers, value);
    }
}

// The fixture's AI driver records lie where the AI drivers' natives decline,
// so with native_ai_drivers on or off the translated AiDriver::DriveCar runs.
class DriveCarTrampoline : public Trampolines, public ::testing::WithParamInterface<bool> {};

TEST_P(DriveCarTrampoline, RunsTheTranslatedDriveWhenTheAiNativeDeclinesAndPutsR1Back) {
    ScopedSwitch ai(FLAGS_native_ai_drivers_storage_(), GetParam());
    FakeAi ai_fakes(fakes_);
    const uint32_t output = kCallerStack + 112;
    const auto calls = MakeCalls();
    calls.drive_car(calls.context, output, 2, 1, kCallerStack, 0x8215F9A8u);
    ASSERT_EQ(ai_fakes.Drives().size(), 1u);
    EXPECT_EQ(ai_fakes.Drives()[0].vehicle, 2u);
    EXPECT_EQ(ai_fakes.Drives()[0].hold, 1u);
    EXPECT_EQ(ai_fakes.Drives()[0].output, output);
    EXPECT_EQ(ai_fakes.Drives()[0].r1, kCallerStack - ::race_flow::frame::kDriveCar);
    EXPECT_EQ(InputAt(image_, output)[0], FakeAi::InputFor(2, 1)[0]);
    EXPECT_EQ(ctx_.r1, kEntryR1);
    EXPECT_EQ(ctx_.r3, output);  // the translated drive leaves its output in r3
}

TEST_P(DriveCarTrampoline, RunsTheTranslatedIdleUpdateWhenTheAiNativeDeclinesAndPutsR1Back) {
    ScopedSwitch ai(FLAGS_native_ai_drivers_storage_(), GetParam());
    FakeAi ai_fakes(fakes_);
    Seen seen;
    double f1_seen = 0.0;
    fakes_.BindBody(kAiDriverUpdateIdle, [&](PPCContext& ctx, uint8_t*) {
        seen = {ctx.r1, ctx.r3, ctx.r4, ctx.lr, ctx.ctr, 0};
        f1_seen = ctx.f1;
        ctx.r1 = 0x12345678u;
    });
    const double f1 = -0.75;
    const auto calls = MakeCalls();
    calls.update_idle(calls.context, AiDriver(3), kCallerStack, 0x82160404u, &f1);
    EXPECT_EQ(seen.r1, kCallerStack);
    EXPECT_EQ(seen.r3, AiDriver(3));
    EXPECT_EQ(seen.lr, 0x82160404u);
    EXPECT_EQ(f1_seen, -0.75);
    EXPECT_EQ(ctx_.r1, kEntryR1);
}

INSTANTIATE_TEST_SUITE_P(AiSwitch, DriveCarTrampoline, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AiNativesOn" : "AiNativesOff"; });

TEST_F(Trampolines, ADriveWhoseCalleeSetsF1AndMovesR1StillPutsR1Back) {
    ScopedSwitch ai(FLAGS_native_ai_drivers_storage_(), false);
    Seen seen;
    fakes_.BindBody(0x8215F678u, Noting(seen));
    const auto calls = MakeCalls();
    calls.drive_car(calls.context, kCallerStack + 112, 4, 0, kCallerStack, 0x8215F820u);
    EXPECT_EQ(seen.r1, kCallerStack);
    EXPECT_EQ(seen.r3, kCallerStack + 112);
    EXPECT_EQ(seen.r4, 4u);
    EXPECT_EQ(seen.lr, 0x8215F820u);
    EXPECT_EQ(ctx_.f1, 2.5);
    EXPECT_EQ(ctx_.r1, kEntryR1);
}

// Without a driver table the AI drivers' native takes the drive itself: the
// input cleared with its byte +17 = 2, r3 back to the output, f1 as the
// caller left it (as the drive's own override leaves it), flush mode off.
TEST(DriveCarHandledByTheAiNative, LeavesR3TheOutputF1TheCallersAndFlushModeOff) {
    GuestImage image = MakeRaceFlowImage({.racers = {{.vehicle = 2}}, .ai_table = false});
    FakeCallees fakes(image);
    FakeAi ai_fakes(fakes);
    ScopedSwitch ai(FLAGS_native_ai_drivers_storage_(), true);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.f1 = 1.5;
    ctx.fp_control |= guest::kFlushBits;
    const guest::GuestEnv env{&ctx, image.base()};
    const uint32_t output = kCallerStack + 112;
    const auto calls = racer_controllers::MakeCalls(&env);
    calls.drive_car(calls.context, output, 2, 1, kCallerStack, 0x8215F9A8u);
    EXPECT_TRUE(ai_fakes.Drives().empty());
    EXPECT_EQ(image.Read<uint8_t>(output + 17), 2u);
    EXPECT_EQ(ctx.r3, output);
    EXPECT_EQ(ctx.f1, 1.5);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(ctx.r1, kEntryR1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
