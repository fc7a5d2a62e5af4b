// A small world for the HUD's translated functions: a guest image with the
// title words of one set, the panel inside a race UI block, and recording
// fakes for the movie library and the sounds beneath the HUD. Movies are
// addresses with nodes found by (movie, item, field), each node a zeroed
// record made on first use; the movie table answers ids from a map, the
// default slot for the others. The host models of the widgets follow.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "qel_pch.h"
#include "records/race_hud.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/hud_image.h"
#include "support/processor_floats.h"
#include "support/title_constants.h"

namespace race_hud_test {

using test_support::physics::ConstantSet;
namespace rh = race_hud;
namespace hi = test_support::hud_image;
namespace callee = test_support::hud_image::callee;

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr uint32_t kUi = hi::kUi;
inline constexpr uint32_t kPanel = kUi + rh::ui::kPanel;
inline constexpr uint32_t kHud = kUi + rh::ui::kHud;
inline constexpr uint32_t kNodes = hi::kNodes;
inline constexpr uint32_t kNodeBytes = hi::kNodeBytes;
inline constexpr uint32_t kMovieTable = hi::kMovieTable, kDefaultSlot = hi::kDefaultSlot;
inline constexpr uint32_t kSlots = hi::kSlots;
using hi::MovieOf;

// The shared HUD image with the title words and the movie library (the
// suites bind their own vehicle look-up); its fakes' state is reached by the
// names the suites use.
class HudWorld : public hi::HudImageTest {
protected:
    void SetUp() override { hud_.SetUpMovies(GetParam()); }

    void WriteK(uint32_t address, float value) const { image_.Write<float>(address, value); }
    uint32_t Bits(uint32_t address) const { return Word(address); }

    void MakeGroup(uint32_t movie, int32_t item, uint32_t field, uint32_t first, uint32_t count) {
        hud_.MakeGroup(movie, item, field, first, count);
    }
    std::vector<uint32_t> Pictures(uint32_t movie, int32_t item, uint32_t first, uint32_t count) {
        return hud_.Pictures(movie, item, first, count);
    }
    void LoadMovies(std::initializer_list<uint32_t> ids) { hud_.LoadMovies(ids); }
    void PlacePanelMovies() {
        for (uint32_t k = 0; k < 9; ++k) SetWord(kPanel + rh::panel::kMovie10 + 4 * k, MovieOf(rh::panel::kMovieIds[k]));
    }

    std::map<std::tuple<uint32_t, int32_t, uint32_t>, uint32_t>& nodes_ = hud_.MutableNodes();
    std::set<uint32_t>& loaded_ = hud_.MutableLoaded();
    std::vector<uint32_t>& found_ids_ = hud_.found_ids;  // the ids UiMovies::Find was asked for
    std::set<uint32_t>& inside_ = hud_.inside;           // the zones the car is inside
    uint32_t& update_result_ = hud_.update_result;       // what UiMovie::Update answers
    double& animation_time_ = hud_.animation_time;       // what the animation time calls answer
};

// Host models of the widgets, from their rules.
namespace model {

namespace pf = test_support::processor_floats;

// The HUD's float-to-integer rule.
inline int32_t Whole(double x) {
    if (std::isnan(x) || x < -2147483648.0) return INT32_MIN;
    if (x >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(std::trunc(x));
}
// x^n by repeated squaring in doubles.
inline double PowInt(int n, double x) {
    double r = 1.0;
    for (unsigned m = static_cast<unsigned>(n < 0 ? -n : n); m != 0;) {
        if (m & 1u) r *= x;
        m >>= 1;
        if (m != 0) x *= x;
    }
    return n < 0 ? 1.0 / r : r;
}
// The integer rows' digit rule: the pictures of `count` children, leftmost
// first, for n.
inline std::vector<uint32_t> DigitRow(int32_t n, uint32_t count, double digit_base) {
    std::vector<uint32_t> out(count);
    for (int i = static_cast<int>(count) - 1; i >= 0; --i) {
        const int32_t q = n / 10, d = n - 10 * q;
        if (d != 0 || i == static_cast<int>(count) - 1) {
            out[i] = static_cast<uint32_t>(d + 1);
            n = q;
        } else if (n < Whole(PowInt(static_cast<int>(count) - 1 - i, digit_base))) {
            out[i] = 0;
        } else {
            out[i] = 1;
            n = q;
        }
    }
    return out;
}
// The slot decimal's pictures for v (already inside its range).
inline std::vector<uint32_t> SlotDecimalRow(float v, uint32_t count, float tenths_factor, double digit_base) {
    std::vector<uint32_t> out(count);
    int32_t ip = Whole(v);
    const int32_t tenths = Whole(pf::Mul(v, tenths_factor)) % 10;
    for (int pos = static_cast<int>(count) - 1; pos >= 0; --pos) {
        const int32_t d = ip % 10;
        if (pos == 3) {
            out[pos] = static_cast<uint32_t>(tenths + 1);
        } else if (pos == 2) {
            out[pos] = 11;
        } else if (pos == 1) {
            out[pos] = static_cast<uint32_t>(d + 1);
            ip /= 10;
        } else if (d == 0 && static_cast<float>(Whole(PowInt(static_cast<int>(count) - 1 - pos, digit_base))) > v) {
            out[pos] = 0;
        } else {
            out[pos] = static_cast<uint32_t>(d + 1);
            ip /= 10;
        }
    }
    return out;
}

// fma(a, c, b) rounded once to single, the first NaN operand (a, b, c) kept.
inline float Fma(float a, float c, float b) {
    if (std::isnan(a)) return pf::Quieted(a);
    if (std::isnan(b)) return pf::Quieted(b);
    if (std::isnan(c)) return pf::Quieted(c);
    return std::fma(a, c, b);
}

struct Gauge {
    float points[11][2] = {};
    float lowest = 0, highest = 0, input = 0, output = 0;
    uint32_t count = 0;
};
// The curve record at `at` of the image as the gauge model holds it.
inline Gauge GaugeAt(const test_support::GuestImage& image, uint32_t at) {
    namespace g = race_hud::gauge;
    Gauge out;
    for (uint32_t i = 0; i < g::kMaxPoints; ++i) {
        out.points[i][0] = image.Read<float>(at + g::kPointBytes * i);
        out.points[i][1] = image.Read<float>(at + g::kPointBytes * i + 4);
    }
    out.lowest = image.Read<float>(at + g::kLowest);
    out.highest = image.Read<float>(at + g::kHighest);
    out.input = image.Read<float>(at + g::kInput);
    out.output = image.Read<float>(at + g::kOutput);
    out.count = image.Read<uint32_t>(at + g::kCount);
    return out;
}
inline void GaugeSet(Gauge& g, float x, float empty) {
    g.input = x;
    if (x < g.lowest) { g.input = g.lowest; return; }
    if (x > g.highest) { g.input = g.highest; return; }
    float out = empty;
    if (static_cast<int32_t>(g.count) >= 2) {
        for (uint32_t i = 0; i + 1 < g.count; ++i) {
            const float x0 = g.points[i][0], x1 = g.points[i + 1][0];
            if (x >= x0 && x <= x1) {
                const float t = pf::Div(pf::Sub(x, x0), pf::Sub(x0, x1));
                out = Fma(t, pf::Sub(g.points[i][1], g.points[i + 1][1]), g.points[i][1]);
                break;
            }
        }
    }
    g.output = out;
}

struct Bar {
    float level, level_step, trail, trail_step, lowest, highest, target;
    uint32_t reached, owner_a, owner_b;
};
inline void BarApproach(Bar& b, int32_t n) {
    const float target = static_cast<float>(n);
    b.target = target;
    auto move = [&](float& value, float step) {
        const float d = pf::Sub(target, value);
        const float s = d < 0 ? -1.0f : 1.0f;
        const float ad = pf::Mul(s, d);
        value = step < ad ? Fma(step, s, value) : Fma(s, ad, value);
        return s;
    };
    move(b.level, b.level_step);
    const float s2 = move(b.trail, b.trail_step);
    if (b.level > b.highest) b.level = b.highest;
    if (b.level < b.lowest) b.level = b.lowest;
    if (b.trail > b.highest) b.trail = b.highest;
    if (b.trail < b.lowest) b.trail = b.lowest;
    b.reached = (!(b.level < b.trail) && !(b.level > target) && s2 == 1.0f) ? 1 : 0;
    if (b.level == b.trail) b.owner_b = 0;
}

}  // namespace model

}  // namespace race_hud_test
