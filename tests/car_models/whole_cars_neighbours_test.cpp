// Whole cars with every neighbour of the car model as built: three cars
// (configuration kinds 1, 2 and 3) on the all-neighbours scene
// (neighbours_scene.h), in the race and in the front end, claimed, made
// ready and drawn for sixty frames through CarModel::Draw, then released. The model parts (their set
// draws), the blink lights, the part groups, the cockpit panel with its
// dials, the lit model and the kind-2 set run as built under the car's draw;
// only the drawing core is faked, ModelPart::Draw recording each part draw.
// Checked per car and per frame: which neighbours draw, in the car model's
// order; the view and r6/r7 of every part draw; the layer keys the blink
// lights see and the vector tables the part groups and the panel see; the
// panel's seven dial needles; every draw identical with native_cockpit_dials
// flipped between any two draws; gauge value 2 falling on every draw; and
// after the release every record as after its construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "car_models/neighbours_scene.h"
#include "cockpit_dials/flags.h"
#include "frame_pacing/pass_facts.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/race_scene.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cm = car_model;
namespace db = car_draw_block;
namespace mc = model_config;
namespace sr = scene_record;
using car_neighbours::NeighboursScene;
using car_neighbours::PartDraw;
using car_neighbours::Parts;
using test_support::physics::ConstantSet;

constexpr uint32_t kFrames = 60;
constexpr uint32_t kKind2From = 20, kKind2To = 40;    // the kind-2 car's switch on
constexpr uint32_t kBehindFrom = 50, kBehindTo = 54;  // the kind-1 car behind the view
constexpr uint32_t kPanelBlock = 160, kDialSet = 3152;
constexpr uint32_t kPanelFirstPartDraw = 0x820E5280u;  // the return address of the panel's first part's draw

// Whose part a draw records.
enum class Owner { kBlink, kParts, kGroups, kPanel, kLit, kSet, kSetPanel, kOther };
const char* NameOf(Owner o) {
    switch (o) {
        case Owner::kBlink:
            return "blink lights";
        case Owner::kParts:
            return "model parts";
        case Owner::kGroups:
            return "part groups";
        case Owner::kPanel:
            return "panel";
        case Owner::kLit:
            return "lit model";
        case Owner::kSet:
            return "kind-2 set";
        case Owner::kSetPanel:
            return "kind-2 set's panel";
        default:
            return "?";
    }
}

Owner OwnerOf(const Parts& p, uint32_t part) {
    namespace cs = test_support::car_scene;
    const auto in = [part](uint32_t record, uint32_t kind) {
        return record != 0 && part - record < cs::RecordStride(kind);
    };
    if (in(p.blink, 4)) return Owner::kBlink;
    if (in(p.parts, 1)) return Owner::kParts;
    if (in(p.groups, 5)) return Owner::kGroups;
    if (in(p.panel, 3)) return Owner::kPanel;
    if (in(p.lit, 6)) return Owner::kLit;
    if (in(p.set, 2)) return Owner::kSet;
    if (in(p.set_panel, 3)) return Owner::kSetPanel;
    return Owner::kOther;
}

// The neighbours in the order their draws came, each run once.
std::vector<Owner> Runs(const Parts& p, const std::vector<PartDraw>& draws) {
    std::vector<Owner> runs;
    for (const PartDraw& d : draws) {
        const Owner o = OwnerOf(p, d.part);
        if (runs.empty() || runs.back() != o) runs.push_back(o);
    }
    return runs;
}

std::string Show(const std::vector<Owner>& owners) {
    std::string out;
    for (const Owner o : owners) out += std::string(out.empty() ? "" : ", ") + NameOf(o);
    return out;
}

// The car model's draw order: the blink lights, the model parts, (the
// vector tables,) the part groups and the panel; kind 3 its lit model and
// part groups; kind 2 with its switch set its kind-2 set only, its own
// panel first.
std::vector<Owner> Script(uint32_t mode, uint32_t kind, bool kind2_switch) {
    if (kind == cm::kEngineModelKind) return {Owner::kLit, Owner::kGroups};
    // The front end claims no kind-2 set: with the switch set nothing is drawn.
    if (kind == cm::kExtraSetKind && kind2_switch)
        return mode == 0 ? std::vector<Owner>{} : std::vector<Owner>{Owner::kSetPanel, Owner::kSet};
    return {Owner::kBlink, Owner::kParts, Owner::kGroups, Owner::kPanel};
}

// The seven dial needles of the panel, as the dials' table gives them: the
// needle part's offset in the dial set and the draw's return address.
struct Needle {
    uint32_t part, lr;
};
constexpr Needle kNeedles[7] = {{2176, 0x820E4734u}, {2416, 0x820E4914u}, {3136, 0x820E4A6Cu}, {3376, 0x820E4BC4u},
                                {4336, 0x820E4D1Cu}, {4576, 0x820E4E74u}, {4816, 0x820E4FCCu}};
bool IsNeedleDraw(uint32_t lr) {
    for (const Needle& n : kNeedles)
        if (n.lr == lr) return true;
    return false;
}
// The two needles' draws return there.
constexpr uint32_t kTwoNeedles[2] = {0x820E4474u, 0x820E4594u};
bool IsPosedNeedle(uint32_t lr) { return lr == kTwoNeedles[0] || lr == kTwoNeedles[1] || IsNeedleDraw(lr); }

// The native dials take the math library's sine and cosine, which differ
// in the last bits from the title's rotation, and exact zeros and ones where
// the title's rotation reads its constants: on the plausible set a needle's
// pose agrees within kPoseUlps units in the last place, on the scrambled set
// it is not compared; every other word of every draw agrees exactly.
constexpr uint32_t kPoseUlps = 4;
int64_t Ordered(uint32_t bits) {
    return (bits & 0x80000000u) != 0 ? -static_cast<int64_t>(bits & 0x7FFFFFFFu) : static_cast<int64_t>(bits);
}
bool SameDraw(const PartDraw& native, const PartDraw& translated, ConstantSet set) {
    if (!IsPosedNeedle(translated.lr)) return native == translated;
    PartDraw n = native;
    for (uint32_t e = 0; e < 16 && set == ConstantSet::kPlausible; ++e) {
        const int64_t d = Ordered(native.world_matrix[e]) - Ordered(translated.world_matrix[e]);
        if (d > static_cast<int64_t>(kPoseUlps) || -d > static_cast<int64_t>(kPoseUlps)) return false;
    }
    n.world_matrix = translated.world_matrix;
    return n == translated;
}

// The words a record's release leaves as its claim, set-up or bind wrote
// them: the car model's countdown (3 after a release), gauge value 2 (the
// draws lower it) and the kind-2 parameters' word its re-initialisation
// leaves as copied (+3944); the kind-2 set's parameters' word +20
// (ModelDraw::InitRecord24 does not clear it); the panel's set links and
// curve addresses (its bind stores them, its Init leaves them): the needle
// set's curve table word, the dial set's seven curve addresses, the choice,
// anchor and switch sets' records.
bool Kept(uint32_t kind, uint32_t o) {
    switch (kind) {
        case 7:
            return o == cm::kCountdown || o == cm::kDrawBlock + db::kGauge2 || o == cm::kRecord24 + 20;
        case 2:
            return o == 36 + 20;
        case 3: {
            constexpr uint32_t kBlock = kPanelBlock;
            return o == kBlock + 240 + 2896 || (o >= kBlock + kDialSet + 5328 && o < kBlock + kDialSet + 5356) ||
                   o == kBlock + 8512 || o == kBlock + 9488 || o == kBlock + 9492 || o == kBlock + 10464;
        }
        default:
            return false;
    }
}

std::string Offsets(const std::vector<uint32_t>& offsets) {
    std::ostringstream out;
    for (const uint32_t o : offsets) out << " +" << o;
    return out.str();
}

std::string Describe(const PartDraw& d) {
    std::ostringstream out;
    out << std::hex << "part " << d.part << " view " << d.view << " world " << d.world << " r6 " << d.r6 << " r7 "
        << d.r7 << " lr " << d.lr << " keys " << d.key_a << "," << d.key_b << " tables " << d.tables_filled
        << d.tables_poisoned << "\n view matrix";
    for (const uint32_t w : d.view_matrix) out << " " << w;
    out << "\n world matrix";
    for (const uint32_t w : d.world_matrix) out << " " << w;
    return out.str();
}

// The part groups' groups in their block (record +192): offset and size.
struct Group {
    const char* name;
    uint32_t offset, size;
};
constexpr uint32_t kGroupsBlock = 192;
constexpr Group kGroups[] = {{"A", 32, 1840},   {"A'", 1872, 1840}, {"B", 3712, 1744},  {"B'", 5456, 1744},
                             {"C", 7200, 1744}, {"C'", 8944, 1744}, {"D", 10688, 2944}, {"D'", 13632, 2944}};
std::string GroupOf(const Parts& p, uint32_t part) {
    for (const Group& g : kGroups)
        if (part - (p.groups + kGroupsBlock + g.offset) < g.size) return g.name;
    return "?";
}
// The groups in the order their parts were drawn, each run once.
std::string GroupRuns(const Parts& p, const std::vector<PartDraw>& draws) {
    std::string runs, last;
    for (const PartDraw& d : draws) {
        if (OwnerOf(p, d.part) != Owner::kGroups) continue;
        const std::string g = GroupOf(p, d.part);
        if (g != last) runs += (runs.empty() ? "" : " ") + g;
        last = g;
    }
    return runs;
}
// The groups' draw order: D and D', then in mode A the C groups in the race
// or the B groups in the front end, in mode B the B groups in the front end
// only, then A and A'.
std::string GroupScript(bool mode_b, uint32_t scene_mode) {
    if (mode_b) return scene_mode == 0 ? "D D' B B' A A'" : "D D' A A'";
    return scene_mode == 0 ? "D D' B B' A A'" : "D D' C C' A A'";
}

// The blink lights' draws with rows on all three groups: each group's row
// of eleven lamps (parts 1..11 of the group, the groups at the record's
// +144, +4480 and +8816), group by group, each lamp once.
constexpr uint32_t kBlinkGroups = 144, kBlinkGroupSize = 4336, kLampPart = 240;
std::string BlinkRows(const Parts& p, const std::vector<PartDraw>& draws) {
    std::ostringstream out;
    std::vector<std::vector<uint32_t>> rows(3);
    uint32_t last_group = 0;
    for (const PartDraw& d : draws) {
        if (OwnerOf(p, d.part) != Owner::kBlink) continue;
        const uint32_t in = d.part - (p.blink + kBlinkGroups);
        const uint32_t g = in / kBlinkGroupSize, k = (in % kBlinkGroupSize - 16) / kLampPart;
        if (g > 2 || (in % kBlinkGroupSize - 16) % kLampPart != 0 || g < last_group) {
            out << " a lamp out of order at +" << std::hex << d.part - p.blink << std::dec;
            continue;
        }
        last_group = g;
        rows[g].push_back(k);
    }
    for (uint32_t g = 0; g < 3; ++g) {
        std::sort(rows[g].begin(), rows[g].end());
        std::vector<uint32_t> want;
        for (uint32_t k = 1; k <= 11; ++k) want.push_back(k);
        if (rows[g] != want) out << " group " << g << " not its eleven row lamps";
    }
    return out.str();
}

class Cars {
public:
    Cars(ConstantSet set, uint32_t mode) : s(set, mode), mode_(mode) {
        kinds_ = {1, 2, 3};
        for (uint32_t c = 0; c < 3; ++c) models[c] = s.Claim(kinds_[c], c, /*groups_mode_b=*/c == 1);
        for (uint32_t c = 0; c < 3; ++c) parts[c] = s.PartsOf(models[c]);
        const uint32_t G = test_support::car_scene::kScene;
        current = s.W(G + sr::kCurrentPass);
        blink = s.W(G + sr::kBlinkPass);
        special = s.W(G + sr::kSpecialPass);
        blink_key = s.W(G + sr::kBlinkDrawWords);
        key_a = s.W(0x8296B90Cu);
        key_b = s.W(0x8296B900u);
    }

    uint32_t Kind(uint32_t c) const { return kinds_[c]; }
    uint32_t Mode() const { return mode_; }

    // What is wrong with one draw of car c (its owner o) in a frame with the
    // kind-2 switch word `kind2_switch`: "" when nothing.
    std::string Check(uint32_t c, Owner o, const PartDraw& d, uint32_t kind2_switch) const {
        std::ostringstream out;
        out << std::hex;
        const uint32_t current_view = camera_pass::Pass(current) + camera_pass::kViewProjection;
        // The front end draws the model parts and the panel with the first
        // camera pass.
        const uint32_t first_view = camera_pass::Pass(0) + camera_pass::kViewProjection;
        const uint32_t parts_view = mode_ == 0 ? first_view : current_view;
        // r6 is 0 but for the race panel's first part, which takes the draw
        // block's word +12 while the scene's pass switch 2 is on (it is).
        const bool block_part =
            mode_ != 0 && (o == Owner::kPanel || o == Owner::kSetPanel) && d.lr == kPanelFirstPartDraw;
        const uint32_t r6 = block_part ? kind2_switch : 0;
        if (d.r6 != r6) out << " r6=" << d.r6;
        switch (o) {
            case Owner::kBlink:
                // A copy of the blink pass's view (the first camera pass's in the
                // front end); the scene's key in both layer words.
                if (d.view_matrix != s.ViewOf(mode_ == 0 ? 0 : blink)) out << " not the blink pass's view";
                if (d.r7 != 0) out << " r7=" << d.r7;
                if (d.key_a != blink_key || d.key_b != blink_key) out << " layer keys " << d.key_a << "," << d.key_b;
                break;
            case Owner::kGroups:
                // The first pass with the current view, the special pass's
                // redraw with a copy of its view and r7 = 1.
                if (d.r7 == 0 && d.view != current_view) out << " view " << d.view;
                if (d.r7 == 1 && d.view_matrix != s.ViewOf(special)) out << " redraw not with the special pass's view";
                if (d.r7 > 1) out << " r7=" << d.r7;
                break;
            case Owner::kParts:
            case Owner::kPanel:
            case Owner::kSetPanel:
                if (d.view != parts_view) out << " view " << d.view;
                if (d.r7 != 0) out << " r7=" << d.r7;
                break;
            case Owner::kLit:
                if (d.view != current_view) out << " view " << d.view;
                if (d.r7 != 0) out << " r7=" << d.r7;
                break;
            case Owner::kSet:
                // The kind-2 set draws with camera pass 0's view.
                if (d.view != first_view) out << " view " << d.view;
                if (d.r7 != 0) out << " r7=" << d.r7;
                break;
            default:
                out << " a part of no record of the car's";
        }
        if (o != Owner::kBlink && (d.key_a != key_a || d.key_b != key_b)) out << " layer keys not restored";
        // The vector tables: filled after the model parts, before the groups.
        const bool after_tables = o == Owner::kGroups || o == Owner::kPanel;
        if (Kind(c) != cm::kEngineModelKind && (o == Owner::kBlink || o == Owner::kParts) && !d.tables_poisoned)
            out << " the vector tables written before the model parts drew";
        if (Kind(c) != cm::kEngineModelKind && after_tables && !d.tables_filled) out << " the vector tables not filled";
        if (Kind(c) == cm::kEngineModelKind && !d.tables_poisoned) out << " kind 3 wrote the vector tables";
        return out.str();
    }

    NeighboursScene s;
    uint32_t models[3] = {}, current = 0, blink = 0, special = 0, blink_key = 0, key_a = 0, key_b = 0;
    Parts parts[3] = {};

private:
    uint32_t mode_;
    std::vector<uint32_t> kinds_;
};

class WholeCarsNeighbours : public ::testing::TestWithParam<ConstantSet> {
protected:
    void SetUp() override { frame_pacing::ResetPassFactsForTesting(); }
    void TearDown() override { frame_pacing::ResetPassFactsForTesting(); }
};

bool Kind2Switch(uint32_t frame) { return frame >= kKind2From && frame < kKind2To; }
bool Behind(uint32_t frame) { return frame >= kBehindFrom && frame < kBehindTo; }

// The three cars made ready (every part's object answers ready: the first
// poll prepares) and placed in front of the view, each with gauge value 2
// of its own.
void MakeReady(Cars& cars) {
    for (uint32_t c = 0; c < 3; ++c) {
        ASSERT_EQ(cars.s.Update(cars.models[c]), 1u) << "car " << c;
        cars.s.PutF(cars.models[c] + cm::kDrawBlock + db::kGauge2, 0.75f + static_cast<float>(c));
        cars.s.Place(cars.models[c], -10.0f - 2.0f * static_cast<float>(c));
    }
}

// Sixty frames of the three cars' draws, each a logic pass: the kind-2 car's
// switch on for frames 20..39, the kind-1 car behind the view for frames
// 50..53; native_cockpit_dials off, or (`flipped`) switched between every
// two draws. Answers the part draws of frame f's car c at 3 f + c.
std::vector<std::vector<PartDraw>> DrawFrames(Cars& cars, bool flipped) {
    std::vector<std::vector<PartDraw>> drawn;
    uint32_t draw_call = 0;
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        cars.s.Put(cars.models[1] + cm::kDrawBlock + db::kKind2Switch, Kind2Switch(frame) ? 1 : 0);
        cars.s.Place(cars.models[0], Behind(frame) ? 10.0f : -10.0f);  // the front end does not cull
        for (uint32_t c = 0; c < 3; ++c) {
            const test_support::ScopedSwitch dials(FLAGS_native_cockpit_dials_storage_(),
                                                   flipped && ++draw_call % 3 != 0);
            cars.s.PoisonTables();
            cars.s.Draw(cars.models[c]);
            drawn.push_back(cars.s.Take());
        }
    }
    return drawn;
}

// The words of the model parts, the part groups and the lit model that
// differ from their construction after a car never drawn is made ready and
// released: what their binds and preparations write and their resets do not
// clear. Keyed by record address and offset.
std::vector<std::pair<uint32_t, uint32_t>> LeftByAnUndrawnRelease(ConstantSet set, uint32_t mode) {
    Cars cars(set, mode);
    MakeReady(cars);
    std::vector<std::pair<uint32_t, uint32_t>> left;
    for (uint32_t c = 0; c < 3; ++c) {
        cars.s.Release(cars.models[c]);
        const Parts& p = cars.parts[c];
        for (const auto& [record, kind] : {std::pair{p.parts, 1u}, std::pair{p.groups, 5u}, std::pair{p.lit, 6u}}) {
            if (record == 0) continue;
            for (uint32_t o = 0; o < test_support::car_scene::RecordStride(kind); o += 4)
                if (cars.s.W(record + o) != cars.s.Constructed().Read<uint32_t>(record + o))
                    left.push_back({record, o});
        }
    }
    return left;
}

// Three cars of configuration kinds 1, 2 and 3 in a scene of `mode` (1 the
// race, 0 the front end), from claim through sixty frames to release.
void SixtyFrames(ConstantSet set, uint32_t mode) {
    const std::vector<std::pair<uint32_t, uint32_t>> undrawn = LeftByAnUndrawnRelease(set, mode);
    std::vector<std::vector<PartDraw>> translated;
    std::optional<test_support::GuestImage> before_frames, after_frames;
    {
        Cars a(set, mode);
        // Each car holds every part its kind claims.
        for (uint32_t c = 0; c < 3; ++c) {
            const Parts& p = a.parts[c];
            SCOPED_TRACE(testing::Message() << "car " << c);
            EXPECT_NE(p.groups, 0u);
            EXPECT_EQ(p.lit != 0, a.Kind(c) == 3);
            EXPECT_EQ(p.parts != 0 && p.panel != 0 && p.blink != 0, a.Kind(c) != 3);
            EXPECT_EQ(p.set != 0, a.Kind(c) == 2 && mode == 1);
        }
        MakeReady(a);
        // The model parts rebuilt on the 17 slot models of their model set.
        for (uint32_t c = 0; c < 3; ++c)
            for (uint32_t slot = 0; slot < 17 && a.Kind(c) != 3; ++slot)
                EXPECT_EQ(a.s.W(a.parts[c].parts + 32 + 4 * slot), test_support::car_scene::CarScene::EngineModel(slot))
                    << "car " << c << ", slot " << slot;
        const float f1 = a.s.scene.image.Read<float>(car_model_k::kA30);
        float gauge[3];
        for (uint32_t c = 0; c < 3; ++c)
            gauge[c] = a.s.scene.image.Read<float>(a.models[c] + cm::kDrawBlock + db::kGauge2);
        before_frames = a.s.scene.image.Clone();
        translated = DrawFrames(a, false);
        after_frames = a.s.scene.image.Clone();
        for (uint32_t c = 0; c < 3; ++c) {
            for (uint32_t frame = 0; frame < kFrames; ++frame) gauge[c] -= f1;
            EXPECT_EQ(a.s.scene.image.Read<float>(a.models[c] + cm::kDrawBlock + db::kGauge2), gauge[c])
                << "gauge value 2 of car " << c << " falls on every draw";
        }

        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            for (uint32_t c = 0; c < 3; ++c) {
                SCOPED_TRACE(testing::Message() << "frame " << frame << ", car " << c);
                const std::vector<PartDraw>& drawn = translated[3 * frame + c];
                const Parts& p = a.parts[c];
                const std::vector<Owner> want = c == 0 && Behind(frame) && mode == 1
                                                    ? std::vector<Owner>{}
                                                    : Script(mode, a.Kind(c), Kind2Switch(frame));
                ASSERT_EQ(Show(Runs(p, drawn)), Show(want));
                if (!want.empty() && want.back() == Owner::kPanel) {
                    EXPECT_EQ(BlinkRows(p, drawn), "");
                }
                if (!want.empty() && want.back() != Owner::kSet) {
                    EXPECT_EQ(GroupRuns(p, drawn), GroupScript(c == 1, mode)) << "the part groups";
                }
                std::vector<Needle> needles;
                for (size_t k = 0; k < drawn.size(); ++k) {
                    const PartDraw& d = drawn[k];
                    const Owner o = OwnerOf(p, d.part);
                    EXPECT_EQ(a.Check(c, o, d, c == 1 && Kind2Switch(frame) ? 1 : 0), "")
                        << "draw " << k << " (" << NameOf(o) << ", part +" << std::hex << d.part - p.model << ", lr "
                        << d.lr << ")";
                    if (o == Owner::kPanel && IsNeedleDraw(d.lr))
                        needles.push_back({d.part - (p.panel + kPanelBlock + kDialSet), d.lr});
                }
                // The front end's panel has no moving needles.
                if (!want.empty() && want.back() == Owner::kPanel) {
                    if (mode == 0) {
                        EXPECT_TRUE(needles.empty());
                        continue;
                    }
                    ASSERT_EQ(needles.size(), 7u) << "the seven dials";
                    for (uint32_t k = 0; k < 7; ++k) {
                        EXPECT_EQ(needles[k].part, kNeedles[k].part) << "dial " << k;
                        EXPECT_EQ(needles[k].lr, kNeedles[k].lr) << "dial " << k;
                    }
                }
            }
        }
        // Released: every word of every part record as after its
        // construction, but for the work areas the draws write (a word the
        // frames changed, left as the last frame left it), the words the
        // release leaves by design (Kept) and those of the model parts, the
        // part groups and the lit model that a car never drawn leaves too;
        // the car model likewise.
        const test_support::GuestImage& constructed = a.s.Constructed();
        for (uint32_t c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "car " << c << " released");
            const Parts& p = a.parts[c];
            a.s.Release(a.models[c]);
            const std::pair<uint32_t, uint32_t> records[] = {{p.body, 0},   {p.parts, 1},     {p.set, 2},
                                                             {p.panel, 3},  {p.set_panel, 3}, {p.blink, 4},
                                                             {p.groups, 5}, {p.lit, 6},       {p.model, 7}};
            for (const auto& [record, kind] : records) {
                if (record == 0 || record == static_cast<uint32_t>(cm::kNoBody)) continue;
                std::vector<uint32_t> changed;
                const uint32_t size = kind == 7 ? cm::kSize : test_support::car_scene::RecordStride(kind);
                for (uint32_t o = 0; o < size; o += 4) {
                    const uint32_t now = a.s.W(record + o);
                    if (now == constructed.Read<uint32_t>(record + o) || Kept(kind, o)) continue;
                    if (std::find(undrawn.begin(), undrawn.end(), std::pair{record, o}) != undrawn.end()) continue;
                    const bool drawn =
                        (*before_frames).Read<uint32_t>(record + o) != (*after_frames).Read<uint32_t>(record + o);
                    if (drawn && now == (*after_frames).Read<uint32_t>(record + o)) continue;
                    changed.push_back(o);
                }
                EXPECT_EQ(Offsets(changed), "") << "kind " << kind << " record " << std::hex << record;
            }
        }
    }
    // The same frames with the native dials switched on and off between
    // draws: every part draw the same, word for word.
    Cars b(set, mode);
    MakeReady(b);
    const std::vector<std::vector<PartDraw>> flipped = DrawFrames(b, true);
    ASSERT_EQ(flipped.size(), translated.size());
    for (size_t n = 0; n < translated.size(); ++n) {
        ASSERT_EQ(flipped[n].size(), translated[n].size()) << "frame " << n / 3 << ", car " << n % 3;
        for (size_t k = 0; k < translated[n].size(); ++k)
            ASSERT_TRUE(SameDraw(flipped[n][k], translated[n][k], set))
                << "frame " << n / 3 << ", car " << n % 3 << ", draw " << k << " differs with the dials switched:\n"
                << Describe(flipped[n][k]) << "\nagainst\n"
                << Describe(translated[n][k]);
    }
}

TEST_P(WholeCarsNeighbours, ThreeRaceCarsDrawSixtyFramesWithEveryNeighbourAsBuilt) { SixtyFrames(GetParam(), 1); }

// The front end: no culling (the car behind the view is drawn), the model
// parts and the panel with the first camera pass, the panel without moving
// needles, no kind-2 set.
TEST_P(WholeCarsNeighbours, ThreeFrontEndCarsDrawSixtyFramesWithEveryNeighbourAsBuilt) { SixtyFrames(GetParam(), 0); }

// Readiness through the neighbours as built: while the model parts' model
// set is loading, ModelParts::Update answers 0, so the car's update answers
// 0 and its draw, which asks again, records nothing; once the set is loaded
// the update rebuilds the model parts, prepares the car and the next draw
// draws every neighbour.
TEST_P(WholeCarsNeighbours, ACarWaitsForItsModelPartsThenDrawsEveryNeighbour) {
    Cars cars(GetParam(), 1);
    const uint32_t car = cars.models[0];
    const Parts& p = cars.parts[0];
    cars.s.Place(car, -10.0f);
    cars.s.ModelSetLoadsAfter(3);
    EXPECT_EQ(cars.s.Update(car), 0u);
    cars.s.Draw(car);
    EXPECT_TRUE(cars.s.Take().empty()) << "nothing drawn before the car is ready";
    EXPECT_EQ(cars.s.W(car + cm::kModelPartsReady), 0u);
    EXPECT_EQ(cars.s.W(p.parts + 32), 0u) << "no rebuild while the model set loads";
    EXPECT_EQ(cars.s.Update(car), 0u);
    EXPECT_EQ(cars.s.W(car + cm::kReady), 0u);
    EXPECT_EQ(cars.s.Update(car), 1u);
    EXPECT_EQ(cars.s.W(car + cm::kReady), 1u);
    EXPECT_EQ(cars.s.W(p.parts + 32), test_support::car_scene::CarScene::EngineModel(0)) << "rebuilt";
    cars.s.PoisonTables();
    cars.s.Draw(car);
    EXPECT_EQ(Show(Runs(p, cars.s.Take())), Show(Script(1, 1, false)));
}

// The needle draws of a car's panel (the two needles and the seven dials).
std::vector<PartDraw> NeedleDraws(const Parts& p, const std::vector<PartDraw>& draws) {
    std::vector<PartDraw> needles;
    for (const PartDraw& d : draws)
        if (OwnerOf(p, d.part) == Owner::kPanel && IsPosedNeedle(d.lr)) needles.push_back(d);
    return needles;
}

// Logic and render-only passes in turn, for the kind-1 car: with the native
// dials a render-only pass shows the gauge values of the last logic tick, so
// its nine needle draws are those of the logic pass before, word for word;
// the translated dials follow gauge value 2, which every draw lowers, so the
// dials showing it (kind 0: dials 0 and 4) move on every pass and the others
// keep their poses. Every other draw is the same on both kinds of pass.
TEST_P(WholeCarsNeighbours, RenderOnlyPassesShowTheLastLogicTicksDials) {
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native dials" : "translated dials");
        frame_pacing::ResetPassFactsForTesting();
        const test_support::ScopedSwitch dials(FLAGS_native_cockpit_dials_storage_(), native);
        Cars cars(GetParam(), 1);
        MakeReady(cars);
        const Parts& p = cars.parts[0];
        std::vector<PartDraw> previous;
        for (uint32_t frame = 0; frame < 8; ++frame) {
            const bool render_only = frame % 2 == 1;
            frame_pacing::GameMessages_SetRenderOnlyPass(render_only);
            cars.s.PoisonTables();
            cars.s.Draw(cars.models[0]);
            const std::vector<PartDraw> drawn = cars.s.Take();
            const std::vector<PartDraw> needles = NeedleDraws(p, drawn);
            ASSERT_EQ(needles.size(), 9u) << "frame " << frame;
            if (frame > 0) {
                ASSERT_EQ(previous.size(), needles.size());
                for (size_t k = 0; k < needles.size(); ++k) {
                    // Needles 0 and 1 show gauge values 0 and 1; the dials
                    // of kind 0 (dials 0 and 4, draws 2 and 6) gauge value 2.
                    const bool follows_gauge_2 = k == 2 || k == 6;
                    const bool held = native && render_only;
                    const bool same = needles[k].world_matrix == previous[k].world_matrix;
                    EXPECT_EQ(same, held || !follows_gauge_2) << "frame " << frame << ", needle draw " << k;
                    EXPECT_EQ(needles[k].lr, previous[k].lr);
                }
            }
            previous = needles;
        }
    }
    frame_pacing::ResetPassFactsForTesting();
}

INSTANTIATE_TEST_SUITE_P(Sets, WholeCarsNeighbours, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
