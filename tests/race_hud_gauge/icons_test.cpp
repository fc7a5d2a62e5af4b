// The gauge HUD's car icons against the host model on both title-word sets:
// the icons chosen from the car entry's kind words and model, the values each
// slot's kind shows at and past its limit, and the kind-2 value on its own.
#include <array>
#include <limits>

#include "gauge_hud_world.h"

PPC_FUNC(sub_822178A0);  // RaceHud::SetUpGaugeIcons
PPC_FUNC(sub_82217A30);  // RaceHud::UpdateGaugeSlots
PPC_FUNC(sub_82217270);  // RaceHud::ShowGaugeValue2

namespace race_hud_gauge_test {
namespace {

class GaugeIcons : public GaugeHudWorld {
protected:
    void SetUp() override {
        GaugeHudWorld::SetUp();
        SeedState(gh::kVehicle, kVehicle);
        SetWord(kVehicle + vw::kCarEntry, kEntry);
    }
    void SetKinds(const std::array<uint32_t, 5>& kinds, uint32_t car_model) {
        for (uint32_t j = 0; j < 5; ++j) SetWord(kEntry + ic::kFirstKindWord + ic::kKindWordStride * j, kinds[j]);
        SetWord(kEntry + ic::kModel, car_model);
    }
    uint32_t Slot(uint32_t k) const { return Word(state_ + gh::kSlots + 4 * k); }
    uint32_t Visible(uint32_t field) { return Word(NodeOf(gn::kIconItem, field) + nd::kVisible); }
};
using GaugeSlots = GaugeIcons;

TEST_P(GaugeIcons, TheKindWordsFillTheSlotsFromTheLast) {
    struct Case {
        std::array<uint32_t, 5> kinds;
        uint32_t car_model;
    };
    const Case cases[] = {
        {{4, 2, 0, 4, 1}, 3},  {{3, 3, 3, 3, 3}, 0},  {{0, 0, 0, 0, 0}, 10}, {{2, 3, 4, 2, 3}, 9},
        {{1, 1, 1, 1, 1}, 11}, {{5, 0xFFFFFFFFu, 0x80000002u, 6, 0}, 0x8000000Au}, {{0, 0, 0, 0, 2}, 72},
        {{4, 4, 3, 0, 0}, 10},
    };
    for (const Case& c : cases) {
        SetKinds(c.kinds, c.car_model);
        // The display switches play no part (unlike the panel's indicator).
        SeedState(gh::kPanelSwitch, 1);
        SeedState(gh::kDisplay, 1);
        for (uint32_t k = 0; k < 3; ++k) SeedState(gh::kSlots + 4 * k, 0x55u);
        Run(&sub_822178A0, {kView});
        model_.SetUpIcons(&c.kinds, c.car_model);
        ExpectModel("icons");
    }
    // Pinned: 4, 2, 0, 4, 1 sets the indicator and kinds 0 and 2: +252 = 0,
    // +248 = 2, +244 = -1; position 0 hidden, 1 and 2 shown.
    SetKinds({4, 2, 0, 4, 1}, 3);
    Run(&sub_822178A0, {kView});
    EXPECT_EQ(Slot(0), 0xFFFFFFFFu);
    EXPECT_EQ(Slot(1), 2u);
    EXPECT_EQ(Slot(2), 0u);
    EXPECT_EQ(Visible(gn::kFirstValue), 0u);
    EXPECT_EQ(Visible(gn::kFirstIcon + 1), 1u);
    EXPECT_EQ(Visible(gn::kIndicator), 1u);
    // 3, 3, 3, 3, 3 fills only +252 with kind 1; model 10 alone shows the
    // indicator.
    SetKinds({3, 3, 3, 3, 3}, 0);
    Run(&sub_822178A0, {kView});
    EXPECT_EQ(std::vector<uint32_t>({Slot(0), Slot(1), Slot(2)}), std::vector<uint32_t>({0xFFFFFFFFu, 0xFFFFFFFFu, 1u}));
    EXPECT_EQ(Visible(gn::kIndicator), 0u);
    SetKinds({0, 0, 0, 0, 0}, 10);
    Run(&sub_822178A0, {kView});
    EXPECT_EQ(Visible(gn::kIndicator), 1u);
}

// A racer bound without a vehicle (the table missing): nothing is read
// through vehicle 0 (page 0 holds a car entry's address with every kind) and
// every position and the indicator are hidden.
TEST_P(GaugeIcons, NoVehicleShowsNoIcon) {
    SetKinds({1, 2, 3, 4, 2}, 10);
    SetWord(vw::kCarEntry, kEntry);
    SeedState(gh::kVehicle, 0);
    Run(&sub_822178A0, {kView});
    model_.SetUpIcons(nullptr, 0);
    ExpectModel("no vehicle");
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Slot(k), 0xFFFFFFFFu);
    EXPECT_EQ(Visible(gn::kIndicator), 0u);
}

// Each slot shows its kind's value: kind 0 the decimal x, kind 1 the first
// integer (the vehicle's +6256), kind 2 the second (+6252); an empty or
// unknown slot nothing. Values at and past each kind's limit.
TEST_P(GaugeSlots, EachSlotShowsItsKindsValue) {
    SeedGroups();
    struct Case {
        std::array<uint32_t, 3> slots;
        uint32_t a, b;
        float x;
    };
    const float limit = K(hw::kTenths), zero = K(hw::kZero);
    const Case cases[] = {
        {{0, 1, 2}, 7, 42, 3.5f},
        {{2, 0xFFFFFFFFu, 1}, 119, 149, 0.0f},
        {{1, 2, 0}, 120, 150, limit},                                // all past their limits
        {{2, 1, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, std::nextafter(limit, 0.0f)},
        {{0, 3, 0x80000000u}, 5, 5, std::nextafter(zero, -1.0f)},    // below the decimal's range
        {{0, 2, 1}, 0, 0, zero},
        {{2, 2, 2}, 1, 100, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        for (uint32_t k = 0; k < 3; ++k) SeedState(gh::kSlots + 4 * k, c.slots[k]);
        for (uint32_t k = 0; k < 3; ++k) Seed(gn::kIconItem, gn::kFirstIcon + k, nd::kPicture, kUntouched);
        Run(&sub_82217A30, {kView, c.a, c.b}, c.x);
        model_.Slots(c.a, c.b, c.x);
        ExpectModel("slots");
    }
    // Pinned: kind 2 past 149 leaves its position; 149 shows with picture 2.
    for (uint32_t k = 0; k < 3; ++k) SeedState(gh::kSlots + 4 * k, 2);
    Seed(gn::kIconItem, gn::kFirstIcon + 1, nd::kVisible, 0);
    Run(&sub_82217A30, {kView, 3, 150}, 0.0);
    EXPECT_EQ(Word(NodeOf(gn::kIconItem, gn::kFirstIcon + 1) + nd::kVisible), 0u);
    Run(&sub_82217A30, {kView, 3, 149}, 0.0);
    EXPECT_EQ(Word(NodeOf(gn::kIconItem, gn::kFirstIcon + 1) + nd::kVisible), 1u);
    EXPECT_EQ(Word(NodeOf(gn::kIconItem, gn::kFirstIcon + 1) + nd::kPicture), 2u);
}

// The kind-2 value alone, by position: the group (7, 12 + k) and the icon
// (7, 9 + k); 150 and above (unsigned) change nothing.
TEST_P(GaugeSlots, TheKindTwoValueShowsUpTo149) {
    SeedGroups();
    for (uint32_t k = 0; k < 3; ++k)
        for (uint32_t v : {0u, 7u, 149u, 150u, 0xFFFFFFFFu, 0x80000000u, 100u}) {
            Run(&sub_82217270, {kView, v, k});
            model_.Value2(k, v);
            ExpectModel("kind 2");
        }
    if (GetParam() == ConstantSet::kPlausible) {
        Run(&sub_82217270, {kView, 149, 1});
        EXPECT_EQ(Pictures(M22(), gn::kIconItem, 25, 4), std::vector<uint32_t>({0, 2, 5, 10}));
    }
}

GAUGE_BOTH_SETS(GaugeIcons);
GAUGE_BOTH_SETS(GaugeSlots);

}  // namespace
}  // namespace race_hud_gauge_test
