// The host model of the gauge HUD of movie 22, written from its rules: the
// state block's words and every node word of movie 22, as the creation, the
// display toggle, the readouts and the car icons leave them. Shared by the
// gauge HUD's own suite and the race states' suite.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "../race_hud_one/hud_world.h"
#include "records/race_hud.h"

namespace race_hud_gauge_test {

namespace gh = race_hud::gauge_hud;
namespace gn = race_hud::gauge_hud::nodes;
namespace gfn = race_hud::gauge_hud::fn;
namespace ic = race_hud::gauge_hud::icons;
namespace nd = race_hud::node;
namespace hw = race_hud::words;
namespace pf = test_support::processor_floats;
namespace gauge_model = race_hud_test::model;
using race_hud_test::model::Whole;

inline constexpr uint32_t kModelNodeWords = 128 / 4;

// The vehicle's words the readouts show.
namespace vw {
inline constexpr uint32_t kGear = 2252, kLevel = 2420, kSecondNeedle = 2944, kCarEntry = 5712;
inline constexpr uint32_t kKindTwo = 6252, kKindOne = 6256, kKindZero = 6260, kEntryFlag = 3892;
}  // namespace vw

// The gauge HUD's state and movie 22's nodes as the rules give them.
class GaugeModel {
public:
    using Key = std::pair<int32_t, uint32_t>;  // item, field
    using Words = std::array<uint32_t, kModelNodeWords>;

    std::array<uint32_t, gh::kStateBytes / 4> state{};
    std::map<Key, Words> nodes;

    uint32_t& S(uint32_t at) { return state[at / 4]; }
    float SF(uint32_t at) const { return std::bit_cast<float>(state[at / 4]); }
    void SetSF(uint32_t at, float v) { state[at / 4] = std::bit_cast<uint32_t>(v); }
    uint32_t& N(int32_t item, uint32_t field, uint32_t at) { return nodes[{item, field}][at / 4]; }
    void SetNF(int32_t item, uint32_t field, uint32_t at, float v) { N(item, field, at) = std::bit_cast<uint32_t>(v); }

    // The shared digit rule over the group (item, field) for v, limit L
    // (unsigned; a larger value changes nothing).
    bool Digits(int32_t item, uint32_t field, uint32_t v, uint32_t limit) {
        if (v > limit) return false;
        const uint32_t first = N(item, field, nd::kFirstChild);
        const int32_t count = static_cast<int32_t>(N(item, field, nd::kChildCount));
        if (count <= 0) return true;
        const auto row = gauge_model::DigitRow(static_cast<int32_t>(v), static_cast<uint32_t>(count), digit_base);
        for (int32_t p = 0; p < count; ++p) N(item, first + static_cast<uint32_t>(p), nd::kPicture) = row[p];
        return true;
    }
    void Speed(uint32_t field, uint32_t n) { Digits(-1, field, n, gh::kSpeedLimit); }
    static uint32_t SpeedNumber(double kmh, double factor) {
        return static_cast<uint32_t>(Whole(static_cast<float>(kmh * factor)));
    }

    void LevelBar(double x) {
        SetSF(gh::kLevel, static_cast<float>(x));
        if (x > static_cast<double>(SF(gh::kLevelThreshold)))
            SetNF(-1, gn::kLevelBar, nd::kFill,
                  pf::Div(SF(gh::kLevel), pf::Sub(SF(gh::kLevelFull), SF(gh::kLevelThreshold))));
        else
            N(-1, gn::kLevelBar, nd::kVisible) = 0;
    }
    void Bar(uint32_t field, float x) { SetNF(-1, field, nd::kFill, x); }

    void Toggle(double kmh) {
        S(gh::kDisplay) = S(gh::kDisplay) == 0 ? 1 : 0;
        if (S(gh::kDisplay) == 0) {
            N(-1, gn::kFull, nd::kVisible) = 1;
            N(-1, gn::kPanel, nd::kVisible) = S(gh::kPanelSwitch);
            N(-1, gn::kSpeedOnly, nd::kVisible) = 0;
        } else {
            N(-1, gn::kFull, nd::kVisible) = 0;
            N(-1, gn::kPanel, nd::kVisible) = 0;
            N(-1, gn::kSpeedOnly, nd::kVisible) = 1;
            if (S(gh::kVehicle) != 0) Speed(gn::kSpeedOnlyDigits, SpeedNumber(kmh, speed_factor));
        }
    }

    // Kind words and model of the car entry (no entry: no vehicle).
    void SetUpIcons(const std::array<uint32_t, 5>* kinds, uint32_t car_model) {
        bool indicator = false, flag[3] = {false, false, false};
        if (kinds != nullptr) {
            for (uint32_t w : *kinds) {
                if (w == 1) indicator = true;
                if (w >= 2 && w <= 4) flag[w - 2] = true;
            }
            if (car_model == ic::kIndicatorModel) indicator = true;
        }
        for (int k = 2; k >= 0; --k) {
            uint32_t slot = ic::kEmpty;
            for (uint32_t f = 0; f < 3; ++f)
                if (flag[f]) {
                    slot = f;
                    flag[f] = false;
                    break;
                }
            S(gh::kSlots + 4 * static_cast<uint32_t>(k)) = slot;
        }
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t shown = S(gh::kSlots + 4 * k) < 3 ? 1 : 0;
            N(gn::kIconItem, gn::kFirstValue + k, nd::kVisible) = shown;
            N(gn::kIconItem, gn::kFirstIcon + k, nd::kVisible) = shown;
        }
        N(gn::kIconItem, gn::kIndicator, nd::kVisible) = indicator ? 1 : 0;
    }

    void Value0(uint32_t k, float v) {
        if (!(v < tenths) || v < zero) return;
        const uint32_t group_field = gn::kFirstValue + k;
        const uint32_t first = N(gn::kIconItem, group_field, nd::kFirstChild);
        const uint32_t count = N(gn::kIconItem, group_field, nd::kChildCount);
        const auto row = gauge_model::SlotDecimalRow(v, count, tenths, digit_base);
        for (uint32_t p = 0; p < count; ++p) N(gn::kIconItem, first + p, nd::kPicture) = row[p];
        N(gn::kIconItem, gn::kFirstIcon + k, nd::kPicture) = 0;
    }
    void Value1(uint32_t k, uint32_t v) {
        if (v >= 120) return;
        Digits(gn::kIconItem, gn::kFirstValue + k, v, 119);
        N(gn::kIconItem, gn::kFirstIcon + k, nd::kPicture) = 1;
    }
    void Value2(uint32_t k, uint32_t v) {
        if (!Digits(gn::kIconItem, gn::kFirstValue + k, v, gh::kKindTwoLimit)) return;
        N(gn::kIconItem, gn::kFirstIcon + k, nd::kVisible) = 1;
        N(gn::kIconItem, gn::kFirstIcon + k, nd::kPicture) = gh::kKindTwoPicture;
    }
    // Kind 1 shows a (the vehicle's +6256), kind 2 b (its +6252).
    void Slots(uint32_t a, uint32_t b, float x) {
        for (uint32_t k = 0; k < 3; ++k) {
            switch (S(gh::kSlots + 4 * k)) {
                case 0: Value0(k, x); break;
                case 1: Value1(k, a); break;
                case 2: Value2(k, b); break;
                default: break;
            }
        }
    }

    // A bound car's values as the per-tick refresh reads them.
    struct Car {
        double kmh;
        float needle, level, second, kind0, kind1, kind2;
        int32_t gear;
        uint32_t flag;
        int16_t inputs[3];
    };
    // The per-tick refresh: the panel switch on the button, then the
    // readouts of the car.
    void Tick(const Car& c, bool button) {
        GaugeModel& m = *this;
        if (button) {
            m.S(gh::kPanelSwitch) ^= 1u;
            m.N(-1, gn::kPanel, nd::kVisible) = m.S(gh::kPanelSwitch);
        }
        m.Speed(gn::kSpeedDigits, GaugeModel::SpeedNumber(c.kmh, speed_factor));
        m.Slots(static_cast<uint32_t>(Whole(c.kind1)), static_cast<uint32_t>(Whole(c.kind2)), c.kind0);
        const int32_t g = c.gear;
        m.N(-1, 23, nd::kPicture) = g == 0 ? 5u : g < 0 ? 6u : g == 6 ? 7u : static_cast<uint32_t>(g - 1);
        m.SetNF(gn::kIconItem, 7, nd::kAngle, pf::Add(Gauge(4, c.needle), needle_offset));
        m.LevelBar(c.level);
        m.SetNF(gn::kIconItem, 5, nd::kAngle, Gauge(116, c.second));
        m.N(-1, 25, nd::kVisible) = c.flag;
        const float a = pf::Mul(static_cast<float>(c.inputs[0]), input_factor);
        const float b = pf::Mul(static_cast<float>(c.inputs[1]), input_factor);
        const float x = pf::Mul(static_cast<float>(c.inputs[2]), input_factor);
        m.Bar(gn::kInputBarA, a);
        m.Bar(gn::kInputBarB, b);
        const int32_t w = Whole(pf::Mul(pf::Neg(x), third_bar_scale));
        m.SetNF(-1, 15, 12, static_cast<float>(static_cast<int32_t>(188u - static_cast<uint32_t>(w))));
    }
    // The model's gauge at state +at set to x: its output.
    float Gauge(uint32_t at, float x) {
        gauge_model::Gauge g;
        for (uint32_t i = 0; i < 11; ++i) {
            g.points[i][0] = SF(at + 8 * i);
            g.points[i][1] = SF(at + 8 * i + 4);
        }
        g.lowest = SF(at + 88);
        g.highest = SF(at + 92);
        g.input = SF(at + 96);
        g.output = SF(at + 100);  // a clamped input leaves the output
        g.count = S(at + 108);
        gauge_model::GaugeSet(g, x, zero);
        SetSF(at + 96, g.input);
        SetSF(at + 100, g.output);
        return g.output;
    }

    // The title's values these rules read.
    double digit_base = 10.0, speed_factor = 1.0;
    float tenths = 10.0f, zero = 0.0f, needle_offset = 0.0f, input_factor = 1.0f, third_bar_scale = 1.0f;
};

}  // namespace race_hud_gauge_test
