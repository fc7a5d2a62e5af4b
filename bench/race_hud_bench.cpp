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
//
// The second benchmark times one tick of the panel's mode 0
// (HudPanel::UpdateByMode with the mode word 0: HudPanel::UpdateMode0, the
// row step HudPanel::UpdateRacerBar for each row, HudBar::Approach beneath
// it) over a race-side record of seven racers, of whom the panel's four
// rows show the first four, against a host model of the same node, bar and
// panel writes and of the calls it makes. Before the timing each of 240
// ticks is checked: every word of movie 10's top-level nodes, the four bars,
// the draw flag and the calls in order. The movie library's animation calls,
// the cue player, the contact test, the recording's room and its notice are
// recording stand-ins; the node lookup is the arithmetic one above.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "guest/unbuilt_body.h"
#include "kivo/guest_execution.h"
#include "race_hud_one/hud_world.h"
#include "records/race_hud_modes.h"
#include "qel_pch.h"
#include "records/race_hud.h"
#include "records/race_hud_gauges.h"
#include "support/guest_image.h"
#include "support/processor_floats.h"
#include "support/stand_in.h"
#include "support/title_constants.h"

QEL_TEST_STAND_IN(8211A578)  // UiMovie::FindNode
QEL_TEST_STAND_IN(8211B3F0)  // UiMovies::Find
QEL_TEST_STAND_IN(8211D978)  // UiMovie::Play
QEL_TEST_STAND_IN(8211DDD8)  // UiMovie::Loop
QEL_TEST_STAND_IN(8211DE38)  // UiMovie::Stop
QEL_TEST_STAND_IN(821103F0)  // Sounds::PlayUi
QEL_TEST_STAND_IN(82102968)  // InputRecording::HasRoom
QEL_TEST_STAND_IN(82212E60)  // HudPanel::ShowRecordingRoom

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
PPC_FUNC(sub_82215488);  // HudPanel::UpdateByMode

namespace {

namespace rh = race_hud;
namespace rg = race_hud_gauges;
namespace nd = race_hud::node;
namespace pf = test_support::processor_floats;
using test_support::physics::ConstantSet;

// Both benchmarks cycle through this many ticks. It spans every wrap in InputsOf: the speed passes
// 400 at tick 58 (406 becomes 6), slot_b returns to 0 at tick 130 and slot_a at tick 150.
constexpr int kTicks = 240;
// Guest addresses picked so that the blocks do not overlap. Movies take 4 KB steps from
// 0x47000000, below the slot table at 0x47F00000, and 64 movies of nodes fill 0x48000000 to
// 0x487FFFFF.
constexpr uint32_t kPanel = 0x46000000u, kView = 0x46001000u, kState = 0x46002000u;
constexpr uint32_t kSlots = 0x47F00000u, kNodes = 0x48000000u;
// The id sits in bits 12 to 17 of the movie address, where NodeOf reads it back, so ids from 64 up
// would share nodes with lower ones.
constexpr uint32_t MovieOf(uint32_t id) { return 0x47000000u + (id << 12); }
// The node of (movie, item, field): one 128-byte record each.
constexpr uint32_t NodeOf(uint32_t movie, int32_t item, uint32_t field) {
    // Item -1, the top level, becomes index 0, so items -1 to 14 and fields 0 to 63 each get a
    // distinct record. Movie 22, item 7, field 20 gives 0x2C0000 + 0x10000 + 0xA00, which is the
    // node at 0x482D0A00.
    return kNodes + (((movie >> 12) & 0x3Fu) << 17) + ((static_cast<uint32_t>(item + 1) & 0xFu) << 13) +
           ((field & 0x3Fu) << 7);
}
// The movie, item and field arrive in r3, r4 and r5 and the node's address goes back in r3.
// Nothing is searched and no miss is reported: any triple yields an address.
void FindNode(PPCContext& ctx, uint8_t*) {
    ctx.r3 = NodeOf(static_cast<uint32_t>(ctx.r3), static_cast<int32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
}
// r4 points at a word holding the id, not at the id itself. The result is the address of the slot
// that holds the movie's address, so the World constructor must have filled that slot.
void FindMovie(PPCContext& ctx, uint8_t* base) { ctx.r3 = kSlots + 4 * PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4)); }

// The arguments of one tick, shared by World::Translated and Model::Tick so that both sides work
// from identical bits.
struct Inputs {
    uint32_t speed, slot_a, slot_b;
    float decimal, needle, level, input;
    uint32_t gear;
};
// Each value depends on the tick number alone, so a tick can be replayed. slot_b runs from 0 to
// 129 and so passes the display limit of 120, which makes ticks 120 to 129 test that an
// out-of-range value leaves the old digits standing. The gear runs from -1 to 6, with -1 carried
// as 0xFFFFFFFF.
Inputs InputsOf(int tick) {
    const float t = static_cast<float>(tick);
    return {static_cast<uint32_t>(tick * 7 % 400), static_cast<uint32_t>(tick % 150), static_cast<uint32_t>(tick % 130),
            pf::Mul(t, 0.001f), pf::Mul(t, 0.75f), pf::Mul(t, 0.4f), pf::Mul(t, -0.002f),
            static_cast<uint32_t>(tick % 8) - 1u};
}

// Owns the guest memory and register context in which the translated readouts run. Results stay in
// memory from tick to tick, as they do in Model::shown_, so a skipped write keeps the earlier
// value on both sides.
class World {
public:
    World() {
        test_support::physics::WriteTitleConstants(image_, ConstantSet::kPlausible);
        guest::BindBody(0x8211A578u, &FindNode);
        guest::BindBody(0x8211B3F0u, &FindMovie);
        // FindMovie returns the address of one of these slots, so an id that is looked up needs
        // its entry here.
        for (uint32_t id : {0u, rg::nodes::kMovie}) image_.Write<uint32_t>(kSlots + 4 * id, MovieOf(id));
        for (uint32_t k = 0; k < 9; ++k) image_.Write<uint32_t>(kPanel + rh::panel::kMovie10 + 4 * k, MovieOf(rh::panel::kMovieIds[k]));
        // A gauge record is 28 words, 112 bytes: eleven x, y pairs, the lowest x at byte 88, the
        // highest at 92 and the point count at 108. The Model constructor reads the same three
        // templates, so each gauge must be copied from the template the model pairs it with.
        for (uint32_t k = 0; k < 28; ++k) {
            image_.Write<uint32_t>(kPanel + rh::panel::kMainGauge + 4 * k, image_.Read<uint32_t>(rg::words::kTemplates + 4 * k));
            image_.Write<uint32_t>(kState + rg::state::kMainGauge + 4 * k, image_.Read<uint32_t>(rg::words::kTemplates + 112 + 4 * k));
            image_.Write<uint32_t>(kState + rg::state::kSecondGauge + 4 * k,
                                   image_.Read<uint32_t>(rg::words::kSecondTemplate + 4 * k));
        }
        // Model::Tick divides the level by a literal 100, so these two limits have to stay at 100
        // and 0 unless the model changes too.
        image_.Write<float>(kPanel + rh::panel::kLevelFull, 100.0f);
        image_.Write<float>(kPanel + rh::panel::kLevelEmpty, 0.0f);
        // Kinds 0, 1 and 2 go into slots 0, 1 and 2. Model::Tick relies on this order when it
        // places the decimal, slot_b and slot_a.
        for (uint32_t k = 0; k < 3; ++k) image_.Write<uint32_t>(kPanel + rh::panel::kSlotKinds + 4 * k, k);
        // Each group names its first child field and its number of digits. The speed uses fields
        // 20 to 22, the three slots use 24 to 27, 28 to 31 and 32 to 35, and the cluster's integer
        // uses 20 to 22 under item 7 of its own movie. Shown reads exactly these fields.
        Group(MovieOf(0), -1, 9, 20, 3);
        for (uint32_t k = 0; k < 3; ++k) Group(MovieOf(0), 0, k + 12, 20 + 4 * (k + 1), 4);
        Group(MovieOf(rg::nodes::kMovie), 7, 12, 20, 3);
        // The view's first word points at its state block, which is where the two cluster gauges
        // were copied.
        image_.Write<uint32_t>(kView, kState);
    }
    ~World() {
        guest::UnbindBody(0x8211A578u);
        guest::UnbindBody(0x8211B3F0u);
    }

    // Call sets r3, r4 and r1, so further arguments must be placed in r5 or f1 just before it. f1
    // is loaded again even when the value repeats, because the calling convention lets a callee
    // overwrite it.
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
    // Writes the two words that tie a group node to a consecutive run of child fields.
    void Group(uint32_t movie, int32_t item, uint32_t field, uint32_t first, uint32_t count) {
        image_.Write<uint32_t>(NodeOf(movie, item, field) + nd::kFirstChild, first);
        image_.Write<uint32_t>(NodeOf(movie, item, field) + nd::kChildCount, count);
    }
    // The stack pointer is set afresh for each call, so every readout starts from the same frame
    // whatever ran before it.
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
    // Takes constants and gauge templates out of the world's memory, so the model follows whatever
    // values were written there. It keeps no reference to the world afterwards.
    explicit Model(const World& w)
        : zero_(w.K(rh::words::kZero)), tenths_(w.K(rh::words::kTenths)), offset_(w.K(rh::words::kNeedleOffset)),
          base_(w.D(rh::words::kDigitBase)), bar_scale_(w.K(rg::words::kInputBarScale)) {
        for (uint32_t g = 0; g < 3; ++g) {
            const uint32_t at = g == 0 ? rg::words::kTemplates : g == 1 ? rg::words::kTemplates + 112 : rg::words::kSecondTemplate;
            Gauge& out = gauges_[g];
            out.count = w.Word(at + 108);
            // Points are stored as alternating x and y floats, so point i starts at byte 8 * i.
            for (uint32_t i = 0; i < 11; ++i) out.x[i] = w.Float(at + 8 * i), out.y[i] = w.Float(at + 8 * i + 4);
            out.lowest = w.Float(at + 88);
            out.highest = w.Float(at + 92);
        }
        shown_.assign(24, 0);
    }

    // Fills shown_ in the order of World::Shown. A value outside its range skips the write, and
    // the word then keeps what an earlier tick put there.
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
        // A level of zero writes nothing. On tick 0 the fill therefore stays at its starting zero.
        if (0.0f < in.level) shown_[16] = std::bit_cast<uint32_t>(pf::Div(in.level, 100.0f));
        const int32_t g = static_cast<int32_t>(in.gear);
        // Gears 1 to 5 use pictures 0 to 4. Gear 0 uses picture 5, a negative gear picture 6, and
        // gear 6 picture 7.
        shown_[17] = g == 0 ? 5u : g < 0 ? 6u : g == 6 ? 7u : static_cast<uint32_t>(g - 1);
        shown_[18] = std::bit_cast<uint32_t>(pf::Add(Set(gauges_[1], in.needle), offset_));
        // Unlike the other two needles, this one takes the gauge's output without the offset.
        shown_[19] = std::bit_cast<uint32_t>(Set(gauges_[2], in.needle));
        const int32_t w = Whole(pf::Mul(pf::Neg(in.input), bar_scale_));
        // The subtraction is done unsigned so that an extreme w wraps instead of overflowing a
        // signed integer, which C++ leaves undefined.
        shown_[20] = std::bit_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(188u - static_cast<uint32_t>(w))));
        // The same integer as in the panel's slot, but in three places and with the same limit of
        // 120.
        if (in.slot_b < 120) Digits(static_cast<int32_t>(in.slot_b), 3, 21);
    }
    const std::vector<uint32_t>& Shown() const { return shown_; }

private:
    // output remembers the last angle worked out, which Set returns again when x is off the scale.
    // The arrays hold eleven points, so count must not exceed 11.
    struct Gauge {
        float x[11], y[11], lowest, highest, output = 0;
        uint32_t count;
    };
    // Truncates toward zero and saturates: a NaN or anything below the range gives INT32_MIN,
    // anything too large gives INT32_MAX. The limits are tested first because an out-of-range cast
    // is undefined in C++.
    static int32_t Whole(double v) {
        if (std::isnan(v) || v < -2147483648.0) return INT32_MIN;
        if (v >= 2147483647.0) return INT32_MAX;
        return static_cast<int32_t>(std::trunc(v));
    }
    // Raises base_ to the power p by repeated squaring; p = 0 gives 1. For p = 3 the product takes
    // base_ and then base_ squared, and the last test avoids a squaring that nothing would use.
    int32_t Limit(int p) const {
        double r = 1.0, x = base_;
        for (unsigned m = static_cast<unsigned>(p); m != 0;) {
            if (m & 1u) r *= x;
            m >>= 1;
            if (m != 0) x *= x;
        }
        return Whole(r);
    }
    // Works from the rightmost place to the left. Digit d is picture d + 1, and a leading zero is
    // picture 0. With a base of 10 and three places, 205 gives 3, 1, 6, while 7 gives 0, 0, 8. The
    // rightmost place always gets a digit, so zero still shows as 0, 0, 1.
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
    // Four places: tens, units, picture 11 as the separator, then tenths. With a factor and base
    // of 10, 0.239 gives 0, 1, 11, 3: the tenths digit is cut off rather than rounded, and the
    // empty tens place gets picture 0.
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
    // Finds the first pair of points that encloses x and interpolates between them. Off the scale
    // it returns the previous output unchanged; on the scale but within no pair, or with fewer
    // than two points, the result is zero_.
    float Set(Gauge& g, float x) {
        if (x < g.lowest || x > g.highest) return g.output;
        float out = zero_;
        // The signed test comes first, so a count with its top bit set is treated as negative and
        // skips the loop.
        for (uint32_t i = 0; static_cast<int32_t>(g.count) >= 2 && i + 1 < g.count; ++i)
            if (x >= g.x[i] && x <= g.x[i + 1]) {
                // Both differences are taken as first minus second, so t is zero or negative and
                // the signs cancel. For x = 5 between (0, 0) and (10, 90), t is -0.5 and the
                // result is -0.5 * -90 + 0 = 45.
                const float t = pf::Div(pf::Sub(x, g.x[i]), pf::Sub(g.x[i], g.x[i + 1]));
                // The fused form rounds once. A separate multiply and add could differ in the last
                // bit, and CheckOnce compares exact bits.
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

// Built on first use and shared by the check and the translated benchmark, so its setup stays
// outside the timed loop.
World& TheWorld() {
    static World world;
    return world;
}

// Runs the whole sequence once per process, though the library may enter a benchmark function
// several times. The model starts fresh beside a world that has not ticked yet, and both then
// advance together, because skipped writes make each tick depend on those before it.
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
    // A fresh model for each entry, built before the timed loop starts.
    Model m(TheWorld());
    int t = 0;
    for (auto _ : state) {
        m.Tick(t);
        benchmark::DoNotOptimize(m.Shown().data());
        t = (t + 1) % kTicks;
    }
}
BENCHMARK(BM_ReadoutsTickHostModel);

// ---- One tick of the panel's mode 0 ----

namespace rm = race_hud_modes;
namespace rb = race_hud::bar;
namespace hm = race_hud_test::model;

// Seven racers on the race side; mode 0 steps row k with racer k for each
// row the panel has a bar record for (four: the words after the fourth bar
// are the panel's own).
constexpr uint32_t kRacers = 7, kRows = 4;
constexpr uint32_t kPanel0 = 0x46000000u, kSide = 0x46100000u;
constexpr uint32_t kSoundObject = 0x46200000u, kSoundTable = kSoundObject + 0x100;
constexpr uint32_t kIsCuePlaying = 0x82118B58u;
constexpr uint32_t kMovie10 = 0x47000000u + (10u << 12);
constexpr uint32_t kFields = 64, kNodeWords = 32;
// Six fields per row: the rows start at 8, 14, 20 and 26, so the last one ends at field 31, well
// inside the 64 that are compared.
constexpr uint32_t RowFirst(uint32_t row) { return 8 + 6 * row; }
constexpr uint32_t Node10(uint32_t field) { return NodeOf(kMovie10, -1, field); }

// The value racer r's bar follows on tick t: rises past the highest value,
// falls through the warning part to below the lowest and rises again, each
// racer on its own period, so the rows overtake each other.
int32_t BarValue(int t, uint32_t r) { return (t * static_cast<int>(3 + r) + 17 * static_cast<int>(r)) % 160 - 20; }
bool Contact(int t, uint32_t r) { return (t * 3 + static_cast<int>(r)) % 11 == 0; }
// Every third tick answers 0x100, whose low byte is zero. That checks that the caller tests the
// low byte alone: the model treats this answer as "not playing", just like 0.
uint32_t CueAnswer(int t) { return t % 3 == 0 ? 0x100u : static_cast<uint32_t>(t % 2); }

// One recorded call: the callee's guest address and up to three arguments, with unused ones left
// at 0 so that whole records can be compared.
struct Call {
    uint32_t address, a, b, c;
    bool operator==(const Call&) const = default;
};
struct Tick0 {
    int t = 0;
    std::vector<Call> calls;
};
Tick0 g_tick;
// Registers are 64 bits wide, while guest addresses and these arguments use the low 32.
uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }
void Record(uint32_t address, uint32_t a, uint32_t b, uint32_t c) { g_tick.calls.push_back({address, a, b, c}); }
void Play(PPCContext& ctx, uint8_t*) { Record(rm::fn::kPlay, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)); }
void Loop(PPCContext& ctx, uint8_t*) { Record(rm::fn::kLoop, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)); }
void Stop(PPCContext& ctx, uint8_t*) { Record(rm::fn::kStop, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)); }
void PlayUi(PPCContext& ctx, uint8_t*) { Record(rm::fn::kPlayUi, Low(ctx.r3), 0, 0); }
void HasRoom(PPCContext& ctx, uint8_t*) {
    Record(rm::fn::kRecordingHasRoom, Low(ctx.r3), 0, 0);
    // Always answers that there is room, which is why the model expects ShowRecordingRoom with the
    // argument 1 on every tick.
    ctx.r3 = 1;
}
void ShowRoom(PPCContext& ctx, uint8_t*) { Record(rm::fn::kShowRecordingRoom, Low(ctx.r3), Low(ctx.r4), 0); }
void HasContact(PPCContext& ctx, uint8_t*) {
    Record(rm::fn::kRacerHasContact, Low(ctx.r3), Low(ctx.r4), 0);
    ctx.r3 = Contact(g_tick.t, Low(ctx.r4)) ? 1 : 0;
}
void IsCuePlaying(PPCContext& ctx, uint8_t* base) {
    // r4 and r5 point at the slot and cue words, so the values behind them are recorded rather
    // than the pointers.
    Record(kIsCuePlaying, PPC_LOAD_U32(Low(ctx.r4)), PPC_LOAD_U32(Low(ctx.r5)), 0);
    ctx.r3 = CueAnswer(g_tick.t);
}

// One table serves both binding and unbinding, so the two cannot drift apart.
constexpr std::pair<uint32_t, PPCFunc*> kMode0Bodies[] = {
    {rm::fn::kPlay, &Play},       {rm::fn::kLoop, &Loop},
    {rm::fn::kStop, &Stop},       {rm::fn::kPlayUi, &PlayUi},
    {rm::fn::kRecordingHasRoom, &HasRoom}, {rm::fn::kShowRecordingRoom, &ShowRoom},
};

// What a tick leaves: every word of movie 10's top-level nodes, the four
// bars, the panel's draw flag and the calls.
struct Mode0State {
    std::vector<uint32_t> nodes;
    hm::Bar bars[kRows];
    uint32_t draw;
    std::vector<Call> calls;
};

class Mode0World {
public:
    Mode0World() {
        test_support::physics::WriteTitleConstants(image_, ConstantSet::kPlausible);
        guest::BindBody(0x8211A578u, &FindNode);
        for (const auto& [address, body] : kMode0Bodies) guest::BindBody(address, body);
        kivo::runtime::BindFunction(rm::fn::kRacerHasContact, &HasContact);
        // This function is reached through a table in guest memory, not by a direct call, so its
        // address needs an entry in the lookup table as well.
        image_.PlaceInLookupTable(kIsCuePlaying, &IsCuePlaying);
        kivo::runtime::BindFunction(kIsCuePlaying, &IsCuePlaying);
        // Builds the chain for the indirect call: the global word points at the object, the
        // object's first word at its table, and the table's entry holds the address of
        // IsCuePlaying.
        image_.Write<uint32_t>(rm::sound::kObject, kSoundObject);
        image_.Write<uint32_t>(kSoundObject, kSoundTable);
        image_.Write<uint32_t>(kSoundTable + 4 * rm::sound::kSlotIsCuePlaying, kIsCuePlaying);
        image_.Write<uint32_t>(kPanel0 + rh::panel::kMode, 0);
        image_.Write<uint32_t>(kPanel0 + rh::panel::kRaceSide, kSide);
        image_.Write<uint32_t>(kPanel0 + rh::panel::kMovie10, kMovie10);
        image_.Write<uint32_t>(kPanel0 + rm::panel::kRowCount, kRows);
        image_.Write<uint32_t>(kSide + rm::side::kRows, kRacers);
        for (uint32_t row = 0; row < kRows; ++row) {
            image_.Write<uint32_t>(Node10(row + 1) + nd::kFirstChild, RowFirst(row));
            // The position of a row's first part, 3.25 to 6.25. Mode0Model::Row adds its offset to
            // this value when it places the second part.
            image_.Write<float>(Node10(RowFirst(row) + 1) + rm::rows::kPosition, 3.25f + static_cast<float>(row));
            const float highest = 100.0f + 10.0f * static_cast<float>(row);
            // Bars start empty with lowest at 0. Row 0 has a highest of 100, a level step of 5 and
            // a trail step of 2.5; each further row's highest is 10 more.
            WriteBar(row, hm::Bar{0, highest * 0.05f, 0, highest * 0.025f, 0, highest, 0, 0, 0, 0});
        }
    }
    ~Mode0World() {
        guest::UnbindBody(0x8211A578u);
        for (const auto& [address, body] : kMode0Bodies) guest::UnbindBody(address);
        kivo::runtime::UnbindFunction(rm::fn::kRacerHasContact);
        kivo::runtime::UnbindFunction(kIsCuePlaying);
    }

    void Translated(int t) {
        g_tick.t = t;
        g_tick.calls.clear();
        // These values are the only guest words rewritten between ticks. Everything else carries
        // over, so ticks must run in sequence to match the model.
        for (uint32_t r = 0; r < kRacers; ++r)
            image_.Write<uint32_t>(kSide + rm::side::kRacerBytes * r + rm::side::kBarValue,
                                   static_cast<uint32_t>(BarValue(t, r)));
        ctx_.r3 = kPanel0;
        ctx_.r1 = test_support::kStackTop - 0x100;
        sub_82215488(ctx_, image_.base());
    }

    Mode0State State() const {
        Mode0State s;
        for (uint32_t f = 0; f < kFields; ++f)
            for (uint32_t w = 0; w < kNodeWords; ++w) s.nodes.push_back(image_.Read<uint32_t>(Node10(f) + 4 * w));
        for (uint32_t row = 0; row < kRows; ++row) s.bars[row] = ReadBar(row);
        s.draw = image_.Read<uint32_t>(kPanel0 + rh::panel::kDrawMovie10);
        s.calls = g_tick.calls;
        return s;
    }
    float K(uint32_t at) const { return image_.Read<float>(at); }
    double D(uint32_t at) const { return image_.Read<double>(at); }

private:
    uint32_t Bar(uint32_t row) const { return kPanel0 + rh::panel::kBars + rb::kBytes * row; }
    hm::Bar ReadBar(uint32_t row) const {
        const auto f = [&](uint32_t o) { return image_.Read<float>(Bar(row) + o); };
        const auto w = [&](uint32_t o) { return image_.Read<uint32_t>(Bar(row) + o); };
        return {f(rb::kLevel),   f(rb::kLevelStep), f(rb::kTrail),   f(rb::kTrailStep), f(rb::kLowest),
                f(rb::kHighest), f(rb::kTarget),    w(rb::kReached), w(rb::kOwnerA),    w(rb::kOwnerB)};
    }
    // The seven floats are written as one consecutive run from the start of the record, in the
    // order that ReadBar picks up through the named offsets.
    void WriteBar(uint32_t row, const hm::Bar& b) {
        const float fs[] = {b.level, b.level_step, b.trail, b.trail_step, b.lowest, b.highest, b.target};
        for (uint32_t k = 0; k < 7; ++k) image_.Write<float>(Bar(row) + 4 * k, fs[k]);
        image_.Write<uint32_t>(Bar(row) + rb::kReached, b.reached);
        image_.Write<uint32_t>(Bar(row) + rb::kOwnerA, b.owner_a);
        image_.Write<uint32_t>(Bar(row) + rb::kOwnerB, b.owner_b);
    }
    test_support::GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
};

// The host model of the mode-0 tick: the row step's rules over the state the
// world was set up with.
class Mode0Model {
public:
    // Starts from a copy of the world's present state. For a comparison it must therefore be built
    // before the world runs a tick that the model will also run.
    explicit Mode0Model(const Mode0World& w)
        : state_(w.State()), one_(w.K(rm::words::kOne)), trail_scale_(w.K(rm::words::kTrailScale)),
          share_(w.D(rm::words::kShownShare)) {}

    void Tick(int t) {
        // Cleared at the start of each tick; a single row in its warning part is enough to set it
        // again.
        state_.draw = 0;
        state_.calls.clear();
        for (uint32_t row = 0; row < kRows; ++row) Row(t, row);
        state_.calls.push_back({rm::fn::kRecordingHasRoom, 0, 0, 0});
        state_.calls.push_back({rm::fn::kShowRecordingRoom, kPanel0, 1, 0});
    }
    const Mode0State& State() const { return state_; }

private:
    // Turns a field and byte offset into an index into the flat node copy, which State fills field
    // by field with 32 words each.
    uint32_t& At(uint32_t field, uint32_t offset) { return state_.nodes[field * kNodeWords + offset / 4]; }
    void SetFloat(uint32_t field, uint32_t offset, float v) { At(field, offset) = std::bit_cast<uint32_t>(v); }
    // Order matters: contact is settled first, then the bar moves, and the visibility, fills and
    // position are worked out from the moved bar. The calls must also be noted in the order the
    // translated code makes them.
    void Row(int t, uint32_t row) {
        hm::Bar& b = state_.bars[row];
        auto& calls = state_.calls;
        // While owner_b is zero the contact test is called on every tick, and the call is recorded
        // even when the answer is no.
        if (b.owner_b == 0) {
            calls.push_back({rm::fn::kRacerHasContact, kPanel0, row, 0});
            if (Contact(t, row)) {
                b.owner_b = 1;
                // The trail restarts from the level before BarApproach moves either one, so the
                // gap drawn by part 2 opens from nothing.
                b.trail = b.level;
            }
        }
        hm::BarApproach(b, BarValue(t, row));
        const uint32_t part = RowFirst(row);
        const float range = pf::Sub(b.highest, b.lowest);
        const uint32_t animation[3] = {kMovie10, 0xFFFFFFFFu, row};
        // Three cases by target: above the share of highest, above lowest but within the share,
        // and at or below lowest. The share is a double, so the product is compared in double
        // precision; rounding it to float could move the boundary.
        if (b.target > b.lowest && static_cast<double>(b.target) > static_cast<double>(b.highest) * share_) {
            At(part + 1, nd::kVisible) = b.reached == 0 ? 1 : 0;
            At(part + 3, nd::kVisible) = 1;
            At(part + 4, nd::kVisible) = 0;
        } else if (b.target > b.lowest) {
            At(part + 1, nd::kVisible) = At(part + 3, nd::kVisible) = 0;
            At(part + 4, nd::kVisible) = 1;
            state_.draw = 1;
            // owner_a marks that the animation has been started, so Play and Loop are not repeated
            // on each warning tick.
            if (b.owner_a == 0) {
                b.owner_a = 1;
                calls.push_back({rm::fn::kPlay, animation[0], animation[1], animation[2]});
                calls.push_back({rm::fn::kLoop, animation[0], animation[1], animation[2]});
            }
            // Row 0 alone asks about the cue, and plays it when the low byte of the answer is
            // zero.
            if (row == 0) {
                calls.push_back({kIsCuePlaying, rm::rows::kCueSlot, rm::rows::kCue, 0});
                if ((CueAnswer(t) & 0xFFu) == 0) calls.push_back({rm::fn::kPlayUi, rm::rows::kCue, 0, 0});
            }
        } else {
            At(part + 1, nd::kVisible) = At(part + 3, nd::kVisible) = At(part + 4, nd::kVisible) = 0;
            // Stop is requested while owner_a is set; this step itself does not clear the mark.
            if (b.owner_a != 0) calls.push_back({rm::fn::kStop, animation[0], animation[1], animation[2]});
        }
        At(part + 2, nd::kVisible) = b.owner_b == 1 ? 1 : 0;
        // The range is never zero here, since the bars are set up with lowest 0 and highest 100 to
        // 130.
        const float f = pf::Div(b.level, range);
        for (uint32_t k : {1u, 3u, 4u}) SetFloat(part + k, nd::kFill, f);
        SetFloat(part + 2, nd::kFill, pf::Div(pf::Sub(b.trail, b.level), range));
        // Row 0 places its trail part by what the trail leaves free, the other rows by their fill.
        // In row 1, with a level of 55 out of 110, part 2 sits at 4.25 plus half of trail_scale_.
        const float a = row == 0 ? pf::Sub(one_, pf::Div(b.trail, range)) : f;
        SetFloat(part + 2, rm::rows::kPosition,
                 hm::Fma(a, trail_scale_, std::bit_cast<float>(At(part + 1, rm::rows::kPosition))));
    }
    Mode0State state_;
    float one_, trail_scale_;
    double share_;
};

Mode0World& TheMode0World() {
    static Mode0World world;
    return world;
}

// For bars, i is ten times the row plus the word's place, so 28 is row 2, owner_a. For a call the
// addresses alone are printed, so two equal values mean that the arguments differ.
[[noreturn]] void Mode0Differs(int t, const char* what, size_t i, uint32_t got, uint32_t want) {
    std::fprintf(stderr, "race_hud bench: mode 0 tick %d %s %zu: translated 0x%08X, model 0x%08X\n", t, what, i, got,
                 want);
    std::abort();
}

// Every tick of the sequence, translated against the model: every node word,
// every bar word, the draw flag and the calls in order.
void CheckMode0Once() {
    static bool checked = false;
    if (checked) return;
    checked = true;
    Mode0World& w = TheMode0World();
    Mode0Model m(w);
    uint32_t warned = 0, stopped = 0, sounded = 0;
    for (int t = 0; t < kTicks; ++t) {
        w.Translated(t);
        m.Tick(t);
        const Mode0State got = w.State(), &want = m.State();
        for (size_t i = 0; i < got.nodes.size(); ++i)
            if (got.nodes[i] != want.nodes[i]) Mode0Differs(t, "node word", i, got.nodes[i], want.nodes[i]);
        for (uint32_t row = 0; row < kRows; ++row) {
            const hm::Bar &g = got.bars[row], &e = want.bars[row];
            const float gf[] = {g.level, g.level_step, g.trail, g.trail_step, g.lowest, g.highest, g.target};
            const float ef[] = {e.level, e.level_step, e.trail, e.trail_step, e.lowest, e.highest, e.target};
            // Floats are compared by their bits, so 0 and -0 count as different and equal NaN
            // patterns as the same.
            for (size_t k = 0; k < 7; ++k)
                if (std::bit_cast<uint32_t>(gf[k]) != std::bit_cast<uint32_t>(ef[k]))
                    Mode0Differs(t, "bar float", 10 * row + k, std::bit_cast<uint32_t>(gf[k]), std::bit_cast<uint32_t>(ef[k]));
            const uint32_t gw[] = {g.reached, g.owner_a, g.owner_b}, ew[] = {e.reached, e.owner_a, e.owner_b};
            for (size_t k = 0; k < 3; ++k)
                if (gw[k] != ew[k]) Mode0Differs(t, "bar word", 10 * row + 7 + k, gw[k], ew[k]);
        }
        if (got.draw != want.draw) Mode0Differs(t, "draw flag", 0, got.draw, want.draw);
        // The lengths must agree before the loop below, which indexes both lists by the translated
        // one's size.
        if (got.calls.size() != want.calls.size())
            Mode0Differs(t, "call count", 0, static_cast<uint32_t>(got.calls.size()), static_cast<uint32_t>(want.calls.size()));
        for (size_t i = 0; i < got.calls.size(); ++i)
            if (!(got.calls[i] == want.calls[i])) Mode0Differs(t, "call", i, got.calls[i].address, want.calls[i].address);
        warned += got.draw;
        for (const Call& c : got.calls) {
            stopped += c.address == rm::fn::kStop;
            sounded += c.address == rm::fn::kPlayUi;
        }
    }
    // The sequence reaches every branch of the row step.
    if (warned == 0 || stopped == 0 || sounded == 0) {
        std::fprintf(stderr, "race_hud bench: mode 0 sequence too narrow (%u warning ticks, %u stops, %u cues)\n", warned,
                     stopped, sounded);
        std::abort();
    }
}

void BM_PanelMode0TickTranslated(benchmark::State& state) {
    CheckMode0Once();
    Mode0World& w = TheMode0World();
    // The tick number restarts at 0, but the bars continue from where the check or an earlier
    // entry left them.
    int t = 0;
    for (auto _ : state) {
        w.Translated(t);
        t = (t + 1) % kTicks;
    }
}
BENCHMARK(BM_PanelMode0TickTranslated);

void BM_PanelMode0TickHostModel(benchmark::State& state) {
    CheckMode0Once();
    // Built after the check, so it begins from the world's current bars instead of the empty ones.
    Mode0Model m(TheMode0World());
    int t = 0;
    for (auto _ : state) {
        m.Tick(t);
        benchmark::DoNotOptimize(m.State().nodes.data());
        t = (t + 1) % kTicks;
    }
}
BENCHMARK(BM_PanelMode0TickHostModel);

}  // namespace
