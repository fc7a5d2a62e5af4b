// One tick of the in-race HUD's vehicle readouts, translated, against a host
// model of the same rules over the same inputs (plausible title words):
//   - the panel's: the speed digits (HudPanel::ShowSpeedDigits), the three
//     value slots by their kinds (HudPanel::UpdateSlots), the main needle
//     (HudPanel::SetMainNeedle) and the level bar (HudPanel::SetLevelBar);
//   - the gauge cluster's of movie 22: the gear, both needles, the entry
//     flag, the third input bar and an integer slot.
// The movie library's node and movie lookups are stand-ins answering from
// arithmetic (no search), so the figures are the readouts' own steps; the
// speed changes every tick, so the digits change. Before the timing each
// translated tick's pictures, angles and fills are checked against the
// model's; the figures are nanoseconds per tick.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "guest/unbuilt_body.h"
#include "qel_pch.h"
#include "records/race_hud.h"
#include "records/race_hud_gauges.h"
#include "support/guest_image.h"
#include "support/processor_floats.h"
#include "support/stand_in.h"
#include "support/title_constants.h"

QEL_TEST_STAND_IN(8211A578)  // UiMovie::FindNode
QEL_TEST_STAND_IN(8211B3F0)  // UiMovies::Find

PPC_FUNC(sub_82214260);  // HudPanel::ShowSpeedDigits
PPC_FUNC(sub_82215160);  // HudPanel::UpdateSlots
PPC_FUNC(sub_82212D58);  // HudPanel::SetMainNeedle
PPC_FUNC(sub_82214698);  // HudPanel::SetLevelBar
PPC_FUNC(sub_82217460);  // GaugeView::SetGear
PPC_FUNC(sub_822173E8);  // GaugeView::SetMainNeedle
PPC_FUNC(sub_82217538);  // GaugeView::SetSecondNeedle
PPC_FUNC(sub_822174E0);  // GaugeView::ShowEntryFlag
PPC_FUNC(sub_822176E8);  // GaugeView::SetInputBar
PPC_FUNC(sub_82217168);  // GaugeView::ShowSlotInteger

namespace {

namespace rh = race_hud;
namespace rg = race_hud_gauges;
namespace nd = race_hud::node;
namespace pf = test_support::processor_floats;
using test_support::physics::ConstantSet;

constexpr int kTicks = 240;
constexpr uint32_t kPanel = 0x46000000u, kView = 0x46001000u, kState = 0x46002000u;
constexpr uint32_t kSlots = 0x47F00000u, kNodes = 0x48000000u;
constexpr uint32_t MovieOf(uint32_t id) { return 0x47000000u + (id << 12); }
// The node of (movie, item, field): one 128-byte record each.
constexpr uint32_t NodeOf(uint32_t movie, int32_t item, uint32_t field) {
    return kNodes + (((movie >> 12) & 0x3Fu) << 17) + ((static_cast<uint32_t>(item + 1) & 0xFu) << 13) +
           ((field & 0x3Fu) << 7);
}
void FindNode(PPCContext& ctx, uint8_t*) {
    ctx.r3 = NodeOf(static_cast<uint32_t>(ctx.r3), static_cast<int32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
}
void FindMovie(PPCContext& ctx, uint8_t* base) { ctx.r3 = kSlots + 4 * PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4)); }

struct Inputs {
    uint32_t speed, slot_a, slot_b;
    float decimal, needle, level, input;
    uint32_t gear;
};
Inputs InputsOf(int tick) {
    const float t = static_cast<float>(tick);
    return {static_cast<uint32_t>(tick * 7 % 400), static_cast<uint32_t>(tick % 150), static_cast<uint32_t>(tick % 130),
            pf::Mul(t, 0.001f), pf::Mul(t, 0.75f), pf::Mul(t, 0.4f), pf::Mul(t, -0.002f),
            static_cast<uint32_t>(tick % 8) - 1u};
}

class World {
public:
    World() {
        test_support::physics::WriteTitleConstants(image_, ConstantSet::kPlausible);
        guest::BindBody(0x8211A578u, &FindNode);
        guest::BindBody(0x8211B3F0u, &FindMovie);
        for (uint32_t id : {0u, rg::nodes::kMovie}) image_.Write<uint32_t>(kSlots + 4 * id, MovieOf(id));
        for (uint32_t k = 0; k < 9; ++k) image_.Write<uint32_t>(kPanel + rh::panel::kMovie10 + 4 * k, MovieOf(rh::panel::kMovieIds[k]));
        for (uint32_t k = 0; k < 28; ++k) {
            image_.Write<uint32_t>(kPanel + rh::panel::kMainGauge + 4 * k, image_.Read<uint32_t>(rg::words::kTemplates + 4 * k));
            image_.Write<uint32_t>(kState + rg::state::kMainGauge + 4 * k, image_.Read<uint32_t>(rg::words::kTemplates + 112 + 4 * k));
            image_.Write<uint32_t>(kState + rg::state::kSecondGauge + 4 * k,
                                   image_.Read<uint32_t>(rg::words::kSecondTemplate + 4 * k));
        }
        image_.Write<float>(kPanel + rh::panel::kLevelFull, 100.0f);
        image_.Write<float>(kPanel + rh::panel::kLevelEmpty, 0.0f);
        for (uint32_t k = 0; k < 3; ++k) image_.Write<uint32_t>(kPanel + rh::panel::kSlotKinds + 4 * k, k);
        Group(MovieOf(0), -1, 9, 20, 3);
        for (uint32_t k = 0; k < 3; ++k) Group(MovieOf(0), 0, k + 12, 20 + 4 * (k + 1), 4);
        Group(MovieOf(rg::nodes::kMovie), 7, 12, 20, 3);
        image_.Write<uint32_t>(kView, kState);
    }
    ~World() {
        guest::UnbindBody(0x8211A578u);
        guest::UnbindBody(0x8211B3F0u);
    }

    void Translated(int tick) {
        const Inputs in = InputsOf(tick);
        Call(&sub_82214260, kPanel, in.speed);
        ctx_.r5 = in.slot_b;
        ctx_.f1 = in.decimal;
        Call(&sub_82215160, kPanel, in.slot_a);
        ctx_.f1 = in.needle;
        Call(&sub_82212D58, kPanel, 0);
        ctx_.f1 = in.level;
        Call(&sub_82214698, kPanel, 0);
        Call(&sub_82217460, kView, in.gear);
        ctx_.f1 = in.needle;
        Call(&sub_822173E8, kView, 0);
        ctx_.f1 = in.needle;
        Call(&sub_82217538, kView, 0);
        Call(&sub_822174E0, kView, in.gear & 1u);
        ctx_.f1 = in.input;
        Call(&sub_822176E8, kView, 0);
        ctx_.r5 = 0;
        Call(&sub_82217168, kView, in.slot_b);
    }

    // The readouts' words a tick writes, as the translated tick left them.
    std::vector<uint32_t> Shown() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 3; ++i) out.push_back(Word(NodeOf(MovieOf(0), -1, 20 + i) + nd::kPicture));
        for (uint32_t k = 0; k < 3; ++k)
            for (uint32_t i = 0; i < 4; ++i) out.push_back(Word(NodeOf(MovieOf(0), 0, 20 + 4 * (k + 1) + i) + nd::kPicture));
        out.push_back(Word(NodeOf(MovieOf(0), 0, 7) + nd::kAngle));
        out.push_back(Word(NodeOf(MovieOf(0), -1, 35) + nd::kFill));
        const uint32_t m22 = MovieOf(rg::nodes::kMovie);
        out.push_back(Word(NodeOf(m22, -1, rg::nodes::kGear) + nd::kPicture));
        out.push_back(Word(NodeOf(m22, 7, rg::nodes::kMainNeedle) + nd::kAngle));
        out.push_back(Word(NodeOf(m22, 7, rg::nodes::kSecondNeedle) + nd::kAngle));
        out.push_back(Word(NodeOf(m22, -1, rg::nodes::kInputBar) + rg::nodes::kInputOffset));
        for (uint32_t i = 0; i < 3; ++i) out.push_back(Word(NodeOf(m22, 7, 20 + i) + nd::kPicture));
        return out;
    }

    uint32_t Word(uint32_t at) const { return image_.Read<uint32_t>(at); }
    float K(uint32_t at) const { return image_.Read<float>(at); }
    double D(uint32_t at) const { return image_.Read<double>(at); }
    float Float(uint32_t at) const { return image_.Read<float>(at); }

private:
    void Group(uint32_t movie, int32_t item, uint32_t field, uint32_t first, uint32_t count) {
        image_.Write<uint32_t>(NodeOf(movie, item, field) + nd::kFirstChild, first);
        image_.Write<uint32_t>(NodeOf(movie, item, field) + nd::kChildCount, count);
    }
    void Call(PPCFunc* f, uint32_t r3, uint32_t r4) {
        ctx_.r3 = r3;
        ctx_.r4 = r4;
        ctx_.r1 = test_support::kStackTop - 0x100;
        f(ctx_, image_.base());
    }
    test_support::GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
};

// The host model: the same tick's words from the rules.
class Model {
public:
    explicit Model(const World& w)
        : zero_(w.K(rh::words::kZero)), tenths_(w.K(rh::words::kTenths)), offset_(w.K(rh::words::kNeedleOffset)),
          base_(w.D(rh::words::kDigitBase)), bar_scale_(w.K(rg::words::kInputBarScale)) {
        for (uint32_t g = 0; g < 3; ++g) {
            const uint32_t at = g == 0 ? rg::words::kTemplates : g == 1 ? rg::words::kTemplates + 112 : rg::words::kSecondTemplate;
            Gauge& out = gauges_[g];
            out.count = w.Word(at + 108);
            for (uint32_t i = 0; i < 11; ++i) out.x[i] = w.Float(at + 8 * i), out.y[i] = w.Float(at + 8 * i + 4);
            out.lowest = w.Float(at + 88);
            out.highest = w.Float(at + 92);
        }
        shown_.assign(24, 0);
    }

    void Tick(int tick) {
        const Inputs in = InputsOf(tick);
        size_t o = 0;
        if (in.speed <= 999) Digits(static_cast<int32_t>(in.speed), 3, o);
        o = 3;
        // Slot kinds 0, 1, 2: the decimal, the integer b (< 120), the integer a (< 150).
        if (!(in.decimal >= tenths_) && !(in.decimal < zero_)) Decimal(in.decimal, o);
        o = 7;
        if (in.slot_b < 120) Digits(static_cast<int32_t>(in.slot_b), 4, o);
        o = 11;
        if (in.slot_a < 150) Digits(static_cast<int32_t>(in.slot_a), 4, o);
        shown_[15] = std::bit_cast<uint32_t>(pf::Add(Set(gauges_[0], in.needle), offset_));
        if (0.0f < in.level) shown_[16] = std::bit_cast<uint32_t>(pf::Div(in.level, 100.0f));
        const int32_t g = static_cast<int32_t>(in.gear);
        shown_[17] = g == 0 ? 5u : g < 0 ? 6u : g == 6 ? 7u : static_cast<uint32_t>(g - 1);
        shown_[18] = std::bit_cast<uint32_t>(pf::Add(Set(gauges_[1], in.needle), offset_));
        shown_[19] = std::bit_cast<uint32_t>(Set(gauges_[2], in.needle));
        const int32_t w = Whole(pf::Mul(pf::Neg(in.input), bar_scale_));
        shown_[20] = std::bit_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(188u - static_cast<uint32_t>(w))));
        if (in.slot_b < 120) Digits(static_cast<int32_t>(in.slot_b), 3, 21);
    }
    const std::vector<uint32_t>& Shown() const { return shown_; }

private:
    struct Gauge {
        float x[11], y[11], lowest, highest, output = 0;
        uint32_t count;
    };
    static int32_t Whole(double v) {
        if (std::isnan(v) || v < -2147483648.0) return INT32_MIN;
        if (v >= 2147483647.0) return INT32_MAX;
        return static_cast<int32_t>(std::trunc(v));
    }
    int32_t Limit(int p) const {
        double r = 1.0, x = base_;
        for (unsigned m = static_cast<unsigned>(p); m != 0;) {
            if (m & 1u) r *= x;
            m >>= 1;
            if (m != 0) x *= x;
        }
        return Whole(r);
    }
    void Digits(int32_t n, uint32_t count, size_t o) {
        for (int i = static_cast<int>(count) - 1; i >= 0; --i) {
            const int32_t q = n / 10, d = n - 10 * q;
            if (d != 0 || i == static_cast<int>(count) - 1) {
                shown_[o + i] = static_cast<uint32_t>(d + 1);
                n = q;
            } else if (n < Limit(static_cast<int>(count) - 1 - i)) {
                shown_[o + i] = 0;
            } else {
                shown_[o + i] = 1;
                n = q;
            }
        }
    }
    void Decimal(float v, size_t o) {
        int32_t ip = Whole(v);
        const int32_t tenths = Whole(pf::Mul(v, tenths_)) % 10;
        for (int pos = 3; pos >= 0; --pos) {
            const int32_t d = ip % 10;
            if (pos == 3) shown_[o + 3] = static_cast<uint32_t>(tenths + 1);
            else if (pos == 2) shown_[o + 2] = 11;
            else if (pos == 1) shown_[o + 1] = static_cast<uint32_t>(d + 1), ip /= 10;
            else if (d == 0 && static_cast<float>(Limit(3 - pos)) > v) shown_[o] = 0;
            else shown_[o] = static_cast<uint32_t>(d + 1), ip /= 10;
        }
    }
    float Set(Gauge& g, float x) {
        if (x < g.lowest || x > g.highest) return g.output;
        float out = zero_;
        for (uint32_t i = 0; static_cast<int32_t>(g.count) >= 2 && i + 1 < g.count; ++i)
            if (x >= g.x[i] && x <= g.x[i + 1]) {
                const float t = pf::Div(pf::Sub(x, g.x[i]), pf::Sub(g.x[i], g.x[i + 1]));
                out = std::fma(t, pf::Sub(g.y[i], g.y[i + 1]), g.y[i]);
                break;
            }
        g.output = out;
        return out;
    }
    float zero_, tenths_, offset_;
    double base_;
    float bar_scale_;
    Gauge gauges_[3];
    std::vector<uint32_t> shown_;
};

World& TheWorld() {
    static World world;
    return world;
}

void CheckOnce() {
    static bool checked = false;
    if (checked) return;
    checked = true;
    World& w = TheWorld();
    Model m(w);
    for (int t = 0; t < kTicks; ++t) {
        w.Translated(t);
        m.Tick(t);
        const auto got = w.Shown();
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != m.Shown()[i]) {
                std::fprintf(stderr, "race_hud bench: tick %d word %zu: translated 0x%08X, model 0x%08X\n", t, i, got[i],
                             m.Shown()[i]);
                std::abort();
            }
    }
}

void BM_ReadoutsTickTranslated(benchmark::State& state) {
    CheckOnce();
    World& w = TheWorld();
    int t = 0;
    for (auto _ : state) {
        w.Translated(t);
        t = (t + 1) % kTicks;
    }
}
BENCHMARK(BM_ReadoutsTickTranslated);

void BM_ReadoutsTickHostModel(benchmark::State& state) {
    CheckOnce();
    Model m(TheWorld());
    int t = 0;
    for (auto _ : state) {
        m.Tick(t);
        benchmark::DoNotOptimize(m.Shown().data());
        t = (t + 1) % kTicks;
    }
}
BENCHMARK(BM_ReadoutsTickHostModel);

}  // namespace
