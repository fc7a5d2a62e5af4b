// CarOverlays::Tick and CarOverlays::Update against a host model of the
// tick's rules: a car that leaves its view resets the overlays once, a view
// without a vehicle or model updates nothing, a changed matrix, racer or
// vehicle rebinds the model, the update steps run for race kinds 0 and 3
// only, and every child's update follows in the children's order.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "records/overlay_views.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "tick_fixture.h"

namespace car_overlays_tick_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace tk = ::car_overlays::tick;

// What a fake call is compared by: where it went, r3, and r4 where the
// callee reads it (a child's camera pass, FindModel's number).
Seen Key(const Seen& s) {
    const bool reads_r4 = s.address == kChildRecord || s.address == tk::fn::kFindModel;
    return {s.address, s.r3, reads_r4 ? s.r4 : 0u, 0u};
}
std::vector<Seen> Keys(const std::vector<Seen>& calls) {
    std::vector<Seen> keys;
    for (const Seen& s : calls) keys.push_back(Key(s));
    return keys;
}

void AddChildren(std::vector<Seen>& out, uint32_t slot_fake) {
    for (const uint32_t word : PartOrder()) out.push_back({slot_fake, ChildBlock(word), 0, 0});
}

enum class Bound { kSame, kNone, kOther };

struct TickCase {
    const char* name;
    bool vehicle, model;
    Bound bound;        // +832 against the view's vehicle
    bool matrices_equal, racer_same;
    uint32_t kind;      // +136
};

// The host model of one tick, from the title's steps.
struct Expected {
    std::vector<Seen> calls;
    bool ran = false;  // past step 3
    bool rebound = false;
    uint32_t bound_vehicle = 0;
};

Expected Model(const TickCase& c, uint32_t vehicle, uint32_t bound_before) {
    Expected e;
    const uint32_t seen_vehicle = c.vehicle ? vehicle : 0u;
    e.bound_vehicle = bound_before;
    if (seen_vehicle == 0 && bound_before != 0) {
        e.bound_vehicle = 0;
        AddChildren(e.calls, kChildReset);
    }
    if (seen_vehicle == 0 || !c.model) return e;
    e.ran = true;
    e.rebound = !c.matrices_equal || !c.racer_same || seen_vehicle != e.bound_vehicle;
    if (e.rebound) {
        // The scene holds one kind-2 model, the candidate whose matrix is the body's.
        e.calls.push_back({tk::fn::kFindModel, 2, 0, 0});
        e.calls.push_back({tk::fn::kFindModel, 2, 1, 0});
        e.calls.push_back({tk::fn::kFindModel, 1, 0, 0});
        e.calls.push_back({tk::fn::kFindModel, 3, 0, 0});
        AddChildren(e.calls, kChildReset);
        e.bound_vehicle = seen_vehicle;
    }
    if (c.kind == 0 || c.kind == 3) {
        for (const uint32_t step : tk::kUpdateSteps) e.calls.push_back({step, kObject, 0, 0});
    }
    AddChildren(e.calls, kChildUpdate);
    return e;
}

class Tick : public TickTest {};

TEST_P(Tick, FollowsTheEdgeRulesOfTheHostModel) {
    const TickCase cases[] = {
        {"steady, race kind 0", true, true, Bound::kSame, true, true, 0},
        {"steady, race kind 3", true, true, Bound::kSame, true, true, 3},
        {"race kind 1 updates the children only", true, true, Bound::kSame, true, true, 1},
        {"race kind 2 updates the children only", true, true, Bound::kSame, true, true, 2},
        {"race kind 4 updates the children only", true, true, Bound::kSame, true, true, 4},
        {"race kind 0xFFFFFFFF updates the children only", true, true, Bound::kSame, true, true, 0xFFFFFFFFu},
        {"a racer change with equal matrices rebinds", true, true, Bound::kSame, true, false, 0},
        {"one matrix byte differing rebinds", true, true, Bound::kSame, false, true, 1},
        {"another vehicle rebinds", true, true, Bound::kOther, true, true, 0},
        {"a returning vehicle rebinds", true, true, Bound::kNone, true, true, 3},
        {"a car leaving its view resets", false, true, Bound::kSame, true, true, 0},
        {"a car already gone does nothing", false, true, Bound::kNone, true, true, 0},
        {"a view without a model does nothing", true, false, Bound::kSame, true, true, 0},
        {"no model and a changed racer still nothing", true, false, Bound::kSame, false, false, 0},
    };
    const uint32_t view = oi::View(kOwnView), vehicle = oi::Vehicle(kOwnView), model = oi::CarModel(kOwnView);
    const uint32_t racer = RacerOf(kOwnView);
    CopyBodyMatrixFrom(kOwnView, model + co::kModelMatrix);
    for (uint32_t k = 0; k < co::kMatrixBytes; k += 4) SetWord(Candidate(0) + co::kModelMatrix + k, Word(model + co::kModelMatrix + k));
    models_[2] = {Candidate(0)};
    const uint32_t mode = 0x5A000000u + static_cast<uint32_t>(set_);
    SetWord(oi::Viewport(kViewport) + co::kViewportCameraMode, mode);

    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpObject(kObject);
        SetWord(view + ov::view::kVehicle, c.vehicle ? vehicle : 0u);
        SetWord(view + ov::view::kModel, c.model ? model : 0u);
        const uint32_t bound = c.bound == Bound::kSame ? vehicle : c.bound == Bound::kNone ? 0u : oi::Vehicle(5);
        SetWord(kObject + co::kBoundVehicle, bound);
        SetWord(kObject + co::kBoundRacer, c.racer_same ? racer : racer + 1);
        SetWord(kObject + co::kRaceKind, c.kind);
        const uint8_t byte = image_.Read<uint8_t>(model + co::kModelMatrix + 37);
        if (!c.matrices_equal) image_.Write<uint8_t>(model + co::kModelMatrix + 37, static_cast<uint8_t>(byte ^ 0x10));
        SetWord(kObject + co::kCameraMode, 0x77);
        SetWord(kObject + co::kStepState, 0x1234);

        const Expected e = Model(c, vehicle, bound);
        ClearCalls();
        Run(__imp__sub_82126220);
        EXPECT_EQ(Keys(Calls()), e.calls);
        EXPECT_EQ(Word(kObject + co::kBoundVehicle), e.bound_vehicle);
        EXPECT_EQ(Word(kObject + co::kBoundRacer), e.ran ? racer : c.racer_same ? racer : racer + 1);
        EXPECT_EQ(Word(kObject + co::kCameraMode), e.ran ? mode : 0x77u);
        EXPECT_EQ(Word(view + ov::view::kModel), e.rebound ? Candidate(0) : c.model ? model : 0u);
        const bool reset = e.rebound || (!c.vehicle && bound != 0);
        EXPECT_EQ(Word(kObject + co::kStepState), reset ? 0u : 0x1234u) << "a reset zeroes the step state";

        // A second tick: a gone car stays quiet; a rebound one is steady.
        ClearCalls();
        Run(__imp__sub_82126220);
        if (!e.ran) {
            EXPECT_TRUE(Calls().empty()) << "the reset comes once";
        } else {
            const bool steps = c.kind == 0 || c.kind == 3;
            EXPECT_EQ(Calls().size(), (steps ? tk::kUpdateSteps.size() : 0u) + co::kChildren) << "no second binding";
        }
        image_.Write<uint8_t>(model + co::kModelMatrix + 37, byte);
    }
}

// The children's updates come from the tick itself, one call of slot 4 per
// child in the children's order, each returning into the tick; the steps come
// before them in their order, each from the update.
TEST_P(Tick, UpdatesTheStepsThenEveryChildInOrder) {
    ClearCalls();
    const PPCContext ctx = Run(__imp__sub_82126220);
    const std::vector<Seen>& calls = Calls();
    ASSERT_EQ(calls.size(), tk::kUpdateSteps.size() + co::kChildren);
    for (size_t k = 0; k < tk::kUpdateSteps.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(calls[k].address, tk::kUpdateSteps[k]);
        EXPECT_EQ(calls[k].r3, kObject);
        EXPECT_TRUE(tk::Inside(calls[k].lr, tk::kUpdateRange));
        if (k > 0) { EXPECT_GT(calls[k].lr, calls[k - 1].lr); }
    }
    const std::vector<uint32_t> order = PartOrder();
    for (size_t k = 0; k < order.size(); ++k) {
        const Seen& s = calls[tk::kUpdateSteps.size() + k];
        EXPECT_EQ(s.address, kChildUpdate) << k;
        EXPECT_EQ(s.r3, ChildBlock(order[k])) << k;
        EXPECT_TRUE(tk::Inside(s.lr, tk::kTickRange)) << k;
    }
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100u);
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), 0x82F00100u);
}


// A child word of 0 is passed over by the tick, the reset and the recording
// pass: the other children are called as before and nothing is written
// through guest page 0.
TEST_P(Tick, PassesOverMissingChildren) {
    struct Function {
        const char* name;
        PPCFunc* function;
    };
    const Function functions[] = {
        {"tick", &__imp__sub_82126220}, {"reset", &__imp__sub_82123880}, {"recording", &__imp__sub_82122958}};
    const std::vector<std::vector<uint32_t>> missing_sets = {{148}, {376}, {392, 396, 428}, PartOrder()};
    for (const Function& f : functions) {
        for (const std::vector<uint32_t>& missing : missing_sets) {
            SCOPED_TRACE(testing::Message() << f.name << ", " << missing.size() << " missing from +" << missing[0]);
            SetUpObject(kObject);
            SetWord(kObject + co::kRaceKind, 1);
            SetWord(kObject + co::kCameraMode, 1);
            ClearCalls();
            Run(f.function);
            std::vector<Seen> expected;
            for (const Seen& s : Calls()) {
                bool gone = false;
                for (const uint32_t word : missing) gone = gone || s.r3 == ChildBlock(word);
                if (!gone) expected.push_back(Key(s));
            }
            SetUpObject(kObject);
            SetWord(kObject + co::kRaceKind, 1);
            SetWord(kObject + co::kCameraMode, 1);
            for (const uint32_t word : missing) SetWord(kObject + word, 0);
            const test_support::GuestImage before = image_.Clone();
            ClearCalls();
            Run(f.function);
            EXPECT_EQ(Keys(Calls()), expected);
            EXPECT_TRUE(test_support::ChangedAddresses(before, image_, 8, [](uint32_t a) { return a < 0x10000u; }).empty())
                << "nothing written through page 0";
        }
    }
}

// An object whose 848 bytes cross 2^32: the tick (rebinding, so the reset's
// words cross the top) and the recording pass put every word where the
// guest's 32-bit arithmetic does, and the view accessors' native forms
// leave what their translations leave.
TEST_P(Tick, AnObjectAcrossTheTopOfTheWindowWrapsItsWords) {
    constexpr uint32_t kTop = 0xFFFFFE00u;
    constexpr uint32_t kTopChildren = 0x490D0000u;
    SetUpObject(kTop, kTopChildren);
    SetWord(kTop + co::kBoundRacer, RacerOf(kOwnView) + 9);  // a rebinding
    SetWord(kTop + co::kRaceKind, 3);
    models_[2] = {oi::CarModel(kOwnView)};
    const uint32_t mode = 2;
    SetWord(oi::Viewport(kViewport) + co::kViewportCameraMode, mode);
    for (uint32_t w = 432; w < 848; w += 4) SetWord(kTop + w, 0xEE000000u + w);
    SetWord(kTop + co::kRecordedMode, 0x44);
    SetWord(kTop + co::kBoundVehicle, oi::Vehicle(kOwnView));
    SetWord(kTop + co::kBoundRacer, RacerOf(kOwnView) + 9);

    const auto both = [](PPCContext& ctx, uint8_t* base) {
        const uint64_t object = ctx.r3;
        __imp__sub_82126220(ctx, base);
        ctx.r3 = object;
        __imp__sub_82122958(ctx, base);
    };
    // The view accessors' switch off against on, for this object and for
    // one in the middle of memory that rebinds the same way.
    SetWord(kObject + co::kBoundRacer, RacerOf(kOwnView) + 9);
    for (const uint32_t object : {kObject, kTop}) {
        SCOPED_TRACE(object);
        PPCContext start = test_support::MakeContext();
        start.r3 = object;
        const test_support::ScratchMask below_stack{{{test_support::kStackTop - test_support::kStackSize,
                                                      test_support::kStackSize - 0x100u}}};
        const auto outcome = test_support::RunTwoForms(
            image_, start,
            [&](PPCContext& c, uint8_t* base) {
                test_support::ScopedSwitch off(FLAGS_native_race_overlays_storage_(), false);
                both(c, base);
            },
            [&](PPCContext& c, uint8_t* base) {
                test_support::ScopedSwitch on(FLAGS_native_race_overlays_storage_(), true);
                both(c, base);
            },
            below_stack);
        EXPECT_TRUE(outcome.differences.empty()) << outcome.differences.front();
    }

    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kTop;
    ClearCalls();
    both(ctx, image_.base());
    EXPECT_EQ(Word(0xFFFFFFB0u), 0u) << "+432";
    EXPECT_EQ(Word(0xFFFFFFFCu), 0u) << "+508";
    EXPECT_EQ(Word(0x00000000u), 0u) << "+512";
    EXPECT_EQ(Word(0x000000CCu), 0u) << "+716, the last step-state word";
    EXPECT_EQ(Word(0x000000D0u), 0xEE000000u + 720) << "+720 left alone";
    EXPECT_EQ(Word(0x00000100u), K(test_support::physics::kZeroWord)) << "+768";
    EXPECT_EQ(Word(0x0000010Cu), K(test_support::physics::kOneWord)) << "+780";
    EXPECT_EQ(Word(0x00000110u), mode) << "+784";
    EXPECT_EQ(Word(0x00000114u), mode) << "+788, after the pass";
    EXPECT_EQ(Word(0x00000140u), oi::Vehicle(kOwnView)) << "+832";
    EXPECT_EQ(Word(0x00000144u), RacerOf(kOwnView)) << "+836";
    size_t updates = 0, records = 0;
    for (const Seen& s : Calls()) {
        updates += s.address == kChildUpdate;
        records += s.address == kChildRecord;
        if (s.address == kChildUpdate || s.address == kChildRecord) {
            EXPECT_EQ(s.r3 & 0xFFFF0000u, kTopChildren) << s;
        }
    }
    EXPECT_EQ(updates, co::kChildren);
    EXPECT_GT(records, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sets, Tick, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_tick_test
