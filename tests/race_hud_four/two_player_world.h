// The two-player HUD's world over the shared HUD image: movie 15 (and movie
// 10 for the panel's message watch) loaded, the race UI block with its
// two-player record, two racers with their vehicles and car entries, the
// race rules' racer blocks, and the vehicle accessors and the dial class
// answered from the racers. Host models of the readouts, the rows and the
// panels follow their rules.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "../race_hud_one/hud_world.h"
#include "support/hud_image.h"

namespace race_hud_four_test {

namespace hi = test_support::hud_image;
namespace rh = race_hud;
namespace tp = race_hud::two_player;
namespace nd = race_hud::node;
namespace model = race_hud_test::model;
namespace pf = test_support::processor_floats;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kHud = hi::kUi + rh::ui::kHud;
inline constexpr uint32_t kPanel = hi::kUi + rh::ui::kPanel;
inline constexpr uint32_t kRules = test_support::kScratch + 0x7C0000;
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The shared digit routine: the pictures of `count` digit nodes for v, or
// nothing when v (unsigned) is above the limit and the digits stay.
inline std::optional<std::vector<uint32_t>> Digits(int32_t v, uint32_t count, uint32_t limit, double digit_base) {
    if (static_cast<uint32_t>(v) > limit) return std::nullopt;
    return model::DigitRow(v, count, digit_base);
}

// The gear picture.
inline uint32_t GearPicture(int32_t g) {
    if (g < 0) return 6;
    if (g == 0) return 5;
    if (g == 6) return 7;
    return static_cast<uint32_t>(g - 1);
}

// The row's bars after an update, as the rules draw them: each bar's
// visible word, its scale, and bar 3's position.
struct RowBars {
    uint32_t visible[6];
    uint32_t scale[6];
    uint32_t position3;
    uint32_t band;
};
inline RowBars RowModel(const model::Bar& r, uint32_t committed, double band_factor,
                        float bar_length, float one, float position2, const uint32_t before[6]) {
    RowBars out{};
    for (uint32_t k = 0; k < 6; ++k) out.visible[k] = before[k];
    const float t = r.target, l = r.lowest, h = r.highest;
    if (!(t > l)) {
        out.visible[2] = out.visible[4] = out.visible[5] = 0;
    } else if (!(static_cast<double>(t) > static_cast<double>(h) * band_factor)) {
        out.visible[2] = out.visible[4] = 0;
        out.visible[5] = 1;
        out.band = 1;
    } else {
        out.visible[4] = 1;
        out.visible[5] = 0;
        out.visible[2] = r.reached == 0 ? 1 : 0;
    }
    out.visible[3] = committed == 1 ? 1 : 0;
    const float s = pf::Sub(h, l);
    const float scale = pf::Div(r.level, s);
    out.scale[2] = out.scale[4] = out.scale[5] = Bits(scale);
    out.scale[3] = Bits(pf::Div(pf::Sub(r.trail, r.level), s));
    const float t1 = pf::Sub(one, pf::Div(r.trail, s));
    double fused;
    if (std::isnan(t1)) fused = pf::Quieted(t1);
    else if (std::isnan(position2)) fused = pf::Quieted(position2);
    else if (std::isnan(bar_length)) fused = pf::Quieted(bar_length);
    else fused = std::fma(static_cast<double>(t1), static_cast<double>(bar_length), static_cast<double>(position2));
    out.position3 = Bits(static_cast<float>(fused));
    return out;
}

class TwoPlayerWorld : public hi::HudImageTest {
protected:
    void SetUp() override {
        HudImageTest::SetUp();
        hud_.LoadMovies({10, 15});
        hud_.PlaceRaceData(0, 0);
        hud_.PlaceRacer(0, {});
        hud_.PlaceRacer(1, {});
        SetWord(kHud + rh::hud::kRaceSide, hi::kRacerBlocks);
        for (uint32_t i = 0; i < tp::kPlayers; ++i) {
            hud_.MakeGroup(Movie(), Item(i), tp::kSpeedGroup, 20, 3);
            hud_.MakeGroup(Movie(), -1, tp::kFirstRowGroup + i, 40 + 10 * i, 6);
        }
        fakes_.BindBody(rh::fn::kSpeedKmh, [this](PPCContext& ctx, uint8_t*) {
            ctx.f1 = Float(static_cast<uint32_t>(ctx.r3) + hi::vehicle::kSpeed);
        });
        fakes_.BindBody(rh::fn::kFloat2224, [this](PPCContext& ctx, uint8_t*) {
            ctx.f1 = Float(static_cast<uint32_t>(ctx.r3) + hi::vehicle::kFloat2224);
        });
        fakes_.BindBody(rh::fn::kCarDialClass, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = dial_class_; });
    }

    static uint32_t Movie() { return hi::MovieOf(rh::hud::kReadoutMovie); }
    static int32_t Item(uint32_t player) { return static_cast<int32_t>(tp::kFirstItem + player); }
    uint32_t PlayerNode(uint32_t player, uint32_t field) { return Node(Movie(), Item(player), field); }
    uint32_t TopNode(uint32_t field) { return Node(Movie(), -1, field); }

    model::Gauge GaugeAt(uint32_t at) const { return model::GaugeAt(image_, at); }

    // Racer i's collision object with contacts of the given kind words (an
    // empty list when none; no object at all when `object` is false).
    void Contacts(uint32_t racer, bool object, std::vector<uint32_t> kinds) {
        const uint32_t at = kObjects + 0x1000 * racer;
        SetWord(hud_.Vehicle(racer) + hi::vehicle::kCollision, object ? at : 0);
        uint32_t link = at + kContactList;
        for (size_t k = 0; k < kinds.size(); ++k) {
            const uint32_t contact = at + 0x100 + 0x80 * static_cast<uint32_t>(k);
            SetWord(link, contact);
            SetWord(contact + kContactKind, kinds[k]);
            link = contact + kContactNext;
        }
        SetWord(link, 0);
    }
    uint32_t Bar(uint32_t player, uint32_t k) { return Node(Movie(), -1, 40 + 10 * player + k); }
    uint32_t Row(uint32_t player) const { return hud_at_ + rh::hud::kBars + rh::bar::kBytes * player; }
    uint32_t Dial(uint32_t player) const { return hud_at_ + rh::hud::kEntryBytes * player; }
    model::Bar RowAt(uint32_t at) const {
        namespace b = rh::bar;
        return {Float(at + b::kLevel),   Float(at + b::kLevelStep), Float(at + b::kTrail), Float(at + b::kTrailStep),
                Float(at + b::kLowest),  Float(at + b::kHighest),   Float(at + b::kTarget), Word(at + b::kReached),
                Word(at + b::kOwnerA),   Word(at + b::kOwnerB)};
    }
    void SetRow(uint32_t at, float level, float step, float trail, float trail_step, float low, float high) {
        namespace b = rh::bar;
        SetFloat(at + b::kLevel, level);
        SetFloat(at + b::kLevelStep, step);
        SetFloat(at + b::kTrail, trail);
        SetFloat(at + b::kTrailStep, trail_step);
        SetFloat(at + b::kLowest, low);
        SetFloat(at + b::kHighest, high);
    }

    // Player p's row after one update to v by the rules, from the words as
    // they stand: the row (committed on a contact while +36 is clear, then
    // stepped) and its bars' visible, scale and position words.
    struct RowStep {
        model::Bar row;
        RowBars bars;
    };
    RowStep PredictRow(uint32_t p, int32_t v, bool contact) {
        model::Bar r = RowAt(Row(p));
        if (r.owner_b == 0 && contact) {
            r.trail = r.level;
            r.owner_b = 1;
        }
        model::BarApproach(r, v);
        uint32_t before[6] = {};
        for (uint32_t k = 2; k <= 5; ++k) before[k] = Word(Bar(p, k) + nd::kVisible);
        const RowBars m = RowModel(r, r.owner_b, D(tp::kBandFactor), K(tp::kBarLength), K(tp::kOne),
                                   Float(Bar(p, 2) + tp::kBarPosition), before);
        return {r, m};
    }
    // The node words that step writes, by address.
    void RowWords(uint32_t p, const RowStep& s, std::map<uint32_t, uint32_t>& out) {
        for (uint32_t k = 2; k <= 5; ++k) {
            out[Bar(p, k) + nd::kVisible] = s.bars.visible[k];
            out[Bar(p, k) + nd::kFill] = s.bars.scale[k];
        }
        out[Bar(p, 3) + tp::kBarPosition] = s.bars.position3;
    }

    // The node words one readout tick writes for player i driving `r`, by
    // address; `dial` is the player's dial block as it stands, stepped here.
    void ReadoutWords(uint32_t i, const hi::Racer& r, model::Gauge& dial, std::map<uint32_t, uint32_t>& out) {
        const float shown = static_cast<float>(static_cast<double>(r.speed) * D(race_hud::words::kSpeedUnit));
        if (auto d = Digits(model::Whole(shown), 3, tp::kSpeedLimit, D(race_hud::words::kDigitBase)))
            for (uint32_t k = 0; k < 3; ++k) out[Node(Movie(), Item(i), 20 + k) + nd::kPicture] = (*d)[k];
        out[PlayerNode(i, tp::kGear) + nd::kPicture] = GearPicture(r.gear);
        model::GaugeSet(dial, r.f2224, K(race_hud::words::kZero));
        out[PlayerNode(i, tp::kNeedle) + nd::kAngle] = Bits(pf::Add(dial.output, K(race_hud::words::kNeedleOffset)));
        const float full = Float(Dial(i) + rh::hud::kEntryFull), empty = Float(Dial(i) + rh::hud::kEntryEmpty);
        const uint32_t bar = Node(Movie(), Item(i), 13);
        if (r.level > empty)
            out[bar + nd::kFill] = Bits(static_cast<float>(static_cast<double>(r.level) / pf::Sub(full, empty)));
        else
            out[bar + nd::kVisible] = 0;
        out[PlayerNode(i, tp::kFlag) + nd::kVisible] = r.flag;
    }

    // Every word of every node of movie 15, by address.
    std::map<uint32_t, uint32_t> Movie15Words() const {
        std::map<uint32_t, uint32_t> out;
        for (const auto& [key, at] : hud_.Nodes())
            if (std::get<0>(key) == Movie())
                for (uint32_t k = 0; k < hi::kNodeBytes; k += 4) out[at + k] = Word(at + k);
        return out;
    }

    static constexpr uint32_t kObjects = test_support::kScratch + 0x7E0000;
    static constexpr uint32_t kContactList = 240, kContactKind = 4, kContactNext = 68;

    uint32_t dial_class_ = 0;
    uint32_t hud_at_ = kHud;  // where the two-player record stands
};

}  // namespace race_hud_four_test
