// The HUD world with the gauge HUD of movie 22: its view in the race UI
// block, its state block and list, movie 22 loaded, a bound vehicle with its
// car entry and input record, and recording fakes for the vehicle's speed
// and needle value. The host model below holds the gauge HUD's state words
// and every node word of movie 22 as the gauge HUD's rules give them; a case
// runs the translated functions and the model side by side and compares the
// state block and every node.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "../race_hud_one/hud_world.h"
#include "gauge_model.h"
#include "records/race_hud.h"

namespace race_hud_gauge_test {

using namespace race_hud_test;

inline constexpr uint32_t kView = kUi + rh::ui::kGaugeView;
inline constexpr uint32_t kState = test_support::kScratch + 0x20000;
inline constexpr uint32_t kList = kState + 0x200;
inline constexpr uint32_t kVehicle = test_support::kScratch + 0x60000;
inline constexpr uint32_t kEntry = test_support::kScratch + 0x68000;
inline constexpr uint32_t kInput = test_support::kScratch + 0x6A000;
inline constexpr uint32_t kCarInputs = 0x826C5B30u;
inline constexpr uint32_t kRacer = 2;
inline constexpr uint32_t kNodeWords = kNodeBytes / 4;

// Title words and callees the gauge HUD reads beyond the HUD's own.
inline constexpr uint32_t kInputFactor = 0x82002BD4u, kThirdBarScale = 0x82010368u;
inline constexpr uint32_t kTemplates = 0x8200FD28u, kSecondTemplate = 0x8200FE78u;
inline constexpr uint32_t kSpeedKmh = 0x820C0128u, kFloat2224 = 0x820C0140u, kButton = 0x8220BF00u;
inline constexpr uint32_t kSetGear = 0x82217460u, kShowSlot = 0x82217380u;

class GaugeHudWorld : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        LoadMovies({gn::kMovie});
        SetWord(kView + gh::kState, state_);
        SetWord(kView + gh::kList, kList);
        model_.digit_base = D(hw::kDigitBase);
        model_.speed_factor = D(hw::kSpeedUnit);
        model_.tenths = K(hw::kTenths);
        model_.zero = K(hw::kZero);
        model_.needle_offset = K(hw::kNeedleOffset);
        model_.input_factor = K(kInputFactor);
        model_.third_bar_scale = K(kThirdBarScale);
        fakes_.BindBody(kSpeedKmh, [this](PPCContext& ctx, uint8_t*) {
            speed_asked_.push_back(static_cast<uint32_t>(ctx.r3));
            ctx.f1 = kmh_;
        });
        fakes_.BindBody(kFloat2224, [this](PPCContext& ctx, uint8_t*) { ctx.f1 = needle_; });
    }

    uint32_t M22() const { return MovieOf(gn::kMovie); }
    uint32_t NodeOf(int32_t item, uint32_t field) { return Node(M22(), item, field); }

    // A word of a node in both the image and the model.
    void Seed(int32_t item, uint32_t field, uint32_t at, uint32_t value) {
        SetWord(NodeOf(item, field) + at, value);
        model_.N(item, field, at) = value;
    }
    // A digit group of `count` children from `first`, in both.
    void SeedGroup(int32_t item, uint32_t field, uint32_t first, uint32_t count) {
        Seed(item, field, nd::kFirstChild, first);
        Seed(item, field, nd::kChildCount, count);
        for (uint32_t p = 0; p < count; ++p) Seed(item, first + p, nd::kPicture, kUntouched);
    }
    // The digit groups of both speed displays and the three values.
    void SeedGroups(uint32_t speed_digits = 3) {
        SeedGroup(-1, gn::kSpeedDigits, 40, speed_digits);
        SeedGroup(-1, gn::kSpeedOnlyDigits, 50, speed_digits);
        for (uint32_t k = 0; k < 3; ++k) SeedGroup(gn::kIconItem, gn::kFirstValue + k, 20 + 5 * k, 4);
    }
    // A state word in both.
    void SeedState(uint32_t at, uint32_t value) {
        SetWord(state_ + at, value);
        model_.S(at) = value;
    }
    void SeedStateF(uint32_t at, float value) { SeedState(at, std::bit_cast<uint32_t>(value)); }

    // The state block and every node of movie 22 handed out equal the model's
    // (a node the model never named is all zero there).
    void ExpectModel(const char* step) {
        for (const auto& [key, words] : model_.nodes) (void)NodeOf(key.first, key.second);
        for (uint32_t k = 0; k < gh::kStateBytes / 4; ++k)
            EXPECT_EQ(Word(state_ + 4 * k), model_.state[k]) << step << ": state +" << 4 * k;
        for (const auto& [key, at] : nodes_) {
            const auto& [movie, item, field] = key;
            if (movie != M22()) continue;
            const auto it = model_.nodes.find({item, field});
            for (uint32_t w = 0; w < kNodeWords; ++w) {
                const uint32_t want = it == model_.nodes.end() ? 0 : it->second[w];
                EXPECT_EQ(Word(at + 4 * w), want) << step << ": node (" << item << ", " << field << ") +" << 4 * w;
            }
        }
    }

    // The state block a case places at the top of the window.
    void PlaceState(uint32_t at) {
        state_ = at;
        SetWord(kView + gh::kState, state_);
        for (uint32_t k = 0; k < gh::kStateBytes / 4; ++k) SetWord(state_ + 4 * k, model_.state[k]);
    }

    static constexpr uint32_t kUntouched = 77;
    uint32_t state_ = kState;
    GaugeModel model_;
    double kmh_ = 0.0, needle_ = 0.0;
    std::vector<uint32_t> speed_asked_;
};

#define GAUGE_BOTH_SETS(suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(BothSets, suite, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), \
                             test_support::physics::SetName)

}  // namespace race_hud_gauge_test
