// CarModel::Step: the countdown of a release and the deferred claim at its
// end; the gates before the shared model is placed; and the placement: the
// identity whose last row is the body object's placement row, multiplied
// into itself by the car's world matrix (the product's destination is its
// own first factor), handed to the shared model, which is then posed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "car_model_update/update_fixture.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace car_model_update_fixture;

struct CountdownCase {
    const char* name;
    uint32_t countdown, deferred;
    uint32_t countdown_after, deferred_after;
    bool claims;
};

class Countdown : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(Countdown, CountsDownAndClaimsAtZero) {
    const CountdownCase& c = GetParam();
    Car car(ConstantSet::kPlausible, 1, 1);
    car.PutCar(cm::kCountdown, c.countdown);
    car.PutCar(cm::kClaimDeferred, c.deferred);
    car.Run(sub_820DA180, car.at.car);
    EXPECT_EQ(car.CarWord(cm::kCountdown), c.countdown_after);
    EXPECT_EQ(car.CarWord(cm::kClaimDeferred), c.deferred_after);
    const auto claims = car.To(car_model_fn::kClaimParts);
    ASSERT_EQ(claims.size(), c.claims ? 1u : 0u);
    if (c.claims) {
        EXPECT_EQ(claims[0].at_entry.r3, car.at.car);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Countdown,
    ::testing::Values(CountdownCase{"ThreeDeferredWaits", 3, 1, 2, 1, false},
                      CountdownCase{"OneDeferredClaimsNow", 1, 1, 0, 0, true},
                      CountdownCase{"OneWithoutDeferralClaimsNothing", 1, 0, 0, 0, false},
                      CountdownCase{"ZeroLeavesTheDeferral", 0, 1, 0, 1, false},
                      CountdownCase{"NegativeIsNotCounted", 0xFFFFFFFFu, 1, 0xFFFFFFFFu, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A car model ready for the placement: every gate open.
void Placeable(Car& car) {
    car.HoldParts();
    car.PutCar(cm::kPoolB3Ready, 1);
    const float world[16] = {0.8f, -0.6f, 0.0f, 0.0f, 0.6f, 0.8f, 0.0f, 0.0f,
                             0.0f, 0.0f,  1.0f, 0.0f, 12.5f, -3.25f, 40.75f, 1.0f};
    for (uint32_t k = 0; k < 16; ++k)
        car.image.Write<float>(car.at.car + cm::kDrawBlock + car_draw_block::kWorld + 4 * k, world[k]);
    const float row[4] = {1.5f, 0.375f, -2.125f, 0.5f};  // w not 1: the row is copied whole
    for (uint32_t k = 0; k < 4; ++k) car.image.Write<float>(car.at.body_object + up::kBodyObjectPlace + 4 * k, row[k]);
}

// The product as the title's Multiply gives it into a separate destination:
// the identity with the placement row last, times the world matrix.
std::array<uint32_t, 16> ExpectedPlacement(const Car& car) {
    test_support::GuestImage model = car.image.Clone();
    constexpr uint32_t kFirst = 0x48000000u, kOut = 0x48000100u;
    for (uint32_t k = 0; k < 16; ++k) model.Write<float>(kFirst + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    for (uint32_t k = 0; k < 4; ++k)
        model.Write<uint32_t>(kFirst + 48 + 4 * k, car.Word(car.at.body_object + up::kBodyObjectPlace + 4 * k));
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kOut;
    ctx.r4 = kFirst;
    ctx.r5 = car.at.car + cm::kDrawBlock + car_draw_block::kWorld;
    __imp__sub_8209BD50(ctx, model.base());
    std::array<uint32_t, 16> out{};
    for (uint32_t k = 0; k < 16; ++k) out[k] = model.Read<uint32_t>(kOut + 4 * k);
    return out;
}

class Placement : public ::testing::TestWithParam<std::tuple<ConstantSet, bool>> {};

TEST_P(Placement, TheProductIntoItsFirstFactorPlacesAndPosesTheSharedModel) {
    const auto [set, top] = GetParam();
    Car car(set, 1, 1, top ? TopLayout() : MiddleLayout());
    Placeable(car);
    std::array<uint32_t, 16> handed{};
    uint32_t handed_at = 0;
    car.fakes.BindBody(ufn::kSetPlacement, [&](PPCContext& ctx, uint8_t*) {
        handed_at = static_cast<uint32_t>(ctx.r4);
        for (uint32_t k = 0; k < 16; ++k) handed[k] = car.Word(handed_at + 4 * k);
    });
    const std::array<uint32_t, 16> expected = ExpectedPlacement(car);
    const PPCContext end = car.Run(sub_820DA180, car.at.car);

    EXPECT_EQ(car.Order(), (std::vector<uint32_t>{ufn::kSharedModelOf, ufn::kSetPlacement, ufn::kSharedModelUpdate}));
    EXPECT_EQ(car.To(ufn::kSharedModelOf)[0].at_entry.r3, car.at.panel_object);
    ASSERT_EQ(car.To(ufn::kSetPlacement).size(), 1u);
    EXPECT_EQ(car.To(ufn::kSetPlacement)[0].at_entry.r3, car.at.shared_model);
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(handed_at, static_cast<uint32_t>(test_support::MakeContext().r1) - 176 + up::kPlacementFrame);
    const auto pose = car.To(ufn::kSharedModelUpdate);
    ASSERT_EQ(pose.size(), 1u);
    EXPECT_EQ(pose[0].at_entry.r3, car.at.shared_model);
    EXPECT_EQ(pose[0].at_entry.r4, 0u);
    EXPECT_EQ(end.r1, test_support::MakeContext().r1);
}

INSTANTIATE_TEST_SUITE_P(SetsAndTop, Placement,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::Bool()));

// The gates before the placement, each closed in turn: nothing is placed.
struct GateCase {
    const char* name;
    uint32_t mode;
    void (*close)(Car&);
    bool asks_shared_model;
};

const GateCase kGates[] = {
    {"SceneStepHeld", 1, [](Car& c) { c.Put(c.at.scene + 5048, 1); }, false},
    {"PanelNotReady", 1, [](Car& c) { c.PutCar(cm::kPoolB3Ready, 0); }, false},
    {"NoBody", 1, [](Car& c) { c.PutCar(cm::kBody, 0); }, false},
    {"RaceWithoutKind2Set", 1, [](Car& c) { c.PutCar(cm::kPoolB2, 0); }, false},
    {"FrontEndWithoutCarRecord", 0,
     [](Car& c) { c.PutCar(cm::kDrawBlock + car_draw_block::kCarRecord, 0); }, false},
    {"NoSharedModel", 1, [](Car& c) { c.Answer(ufn::kSharedModelOf, 0); }, true},
    {"PanelWithoutObject", 1, [](Car& c) { c.Put(c.at.panel + up::kPoolB3Object, 0); }, false},
    {"NoPanel", 1, [](Car& c) { c.PutCar(cm::kPoolB3, 0); }, false},
    {"BodyWithoutObject", 1, [](Car& c) { c.Put(c.at.body + up::kBodyObject, 0); }, true},
};

class Gates : public ::testing::TestWithParam<GateCase> {};

TEST_P(Gates, NothingPlaced) {
    const GateCase& c = GetParam();
    Car car(ConstantSet::kScrambled, c.mode, 1);
    Placeable(car);
    c.close(car);
    car.Run(sub_820DA180, car.at.car);
    EXPECT_EQ(car.To(ufn::kSharedModelOf).size(), c.asks_shared_model ? 1u : 0u);
    EXPECT_TRUE(car.To(ufn::kSetPlacement).empty());
    EXPECT_TRUE(car.To(ufn::kSharedModelUpdate).empty());
}

INSTANTIATE_TEST_SUITE_P(Each, Gates, ::testing::ValuesIn(kGates),
                         [](const auto& info) { return std::string(info.param.name); });

// The front end places a car whose draw block holds a car record, with or
// without a kind-2 set.
TEST(Gates, FrontEndNeedsNoKind2Set) {
    Car car(ConstantSet::kPlausible, 0, 1);
    Placeable(car);
    car.PutCar(cm::kPoolB2, 0);
    car.Run(sub_820DA180, car.at.car);
    EXPECT_EQ(car.To(ufn::kSetPlacement).size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
