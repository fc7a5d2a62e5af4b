// The zone icons over a walk of ticks: which zones the car is inside, the
// car's word +6168, the caller's flag A, race mode 6 and the enable word,
// against a host model of the slots' animations, pictures, colours and
// highlights.
#include <map>
#include <set>

#include "panel_world.h"

namespace race_hud_test {
namespace {

namespace f = race_hud_panel::fn;
namespace zn = race_hud_panel::zones;
using test_support::physics::SetName;

// Moves a car through sets of zones and checks after each tick that the guest's icon function did
// what a host model of its rules does. A tick's inputs go into guest memory and the set of zones
// the car is inside; the guest runs, the model steps with the same tick, and the two are compared
// on the current zone, the animation calls, the zones asked and the node words. Both keep their
// state from tick to tick, so the order of a walk matters.
PPC_FUNC(__imp__sub_82212F00);

constexpr uint32_t kHighlightTable = test_support::kScratch + 0x64000;
using Icons = std::array<uint32_t, 3>;

struct Tick {
    const char* name;
    std::set<uint32_t> inside;
    uint32_t word = 0, a = 0, mode6 = 0, enabled = 1;
};

// The rule, slot by slot; `nodes` holds the words it writes by (field,
// word offset).
struct ZoneModel {
    uint32_t cur = kNone;
    // Kept across ticks: a word once written is compared again after later ticks, so a change the
    // rule doesn't make shows up too.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> nodes;
    std::vector<Call> calls;     // StopNamed and PlayNamed
    std::vector<uint32_t> asked;  // the zones asked
    std::map<uint32_t, Icons> icons;
    std::map<uint32_t, Icons> highlights;
    std::array<std::array<uint32_t, 3>, 2> colours;
    uint32_t movie;

    Icons IconsOf(uint32_t z) const { return z == kNone ? Icons{kNone, kNone, kNone} : icons.at(z); }
    void Look(uint32_t s, uint32_t on) {
        for (uint32_t k = 0; k < 3; ++k) nodes[{zn::kColourField[s], zn::kColour + 4 * k}] = colours[on][k];
        nodes[{zn::kHighlightField[s], rh::node::kVisible}] = on;
    }
    void Stop(uint32_t a) { calls.push_back({f::kStopNamed, {movie, a}}); }
    void Play(uint32_t a) { calls.push_back({f::kPlayNamed, {movie, a, 1, 0, 0, 0}}); }

    void Step(const Tick& t) {
        calls.clear();
        asked.clear();
        const bool active = t.word == 0 && t.enabled != 0;
        const uint32_t special = (t.a != 0 || t.mode6 != 0) ? 1 : 0;
        const Icons old = IconsOf(cur);
        if (cur != kNone) {
            // The current zone is asked first, even on an inactive tick, and staying inside it
            // ends the step: with zones 1 and 4 overlapping, 4 is kept without a search. Just icon
            // 13 in slots 2 and 0 is refreshed, so flag A or mode 6 can switch its look during a
            // stay.
            asked.push_back(cur);
            if (t.inside.count(cur) && active) {
                if (old[2] == 13) Look(2, special);
                if (old[0] == 13) Look(0, special);
                return;
            }
        }
        uint32_t next = kNone;
        if (active) {
            // The lowest of zones 0 to 31 that holds the car wins. Going from zone 2 to zone 4
            // asks 2, then 0, 1, 2, 3, 4, so the zone just left is asked twice.
            for (uint32_t k = 0; k < 32; ++k) {
                asked.push_back(k);
                if (t.inside.count(k)) {
                    next = k;
                    break;
                }
            }
        }
        // Equal here means none to none: an active tick still inside the current zone returned
        // above, and an inactive tick chooses none.
        if (next == cur) return;
        cur = next;
        const Icons now = IconsOf(next);
        // Highlight rows exist for zones 0 to 25; later zones, and kNone as a large unsigned
        // number, read as off.
        const Icons h = next < 26 ? highlights.at(next) : Icons{0, 0, 0};
        // Slots go 2, 1, 0, since the calls are compared in order. From zone 2 {5, 7, none} to
        // zone 4 {5, 8, 13}, slot 2 slides in, slot 1 swaps, and slot 0 is skipped because both
        // icons are 5, which leaves its highlight as zone 2 set it.
        for (const uint32_t s : {2u, 1u, 0u}) {
            const uint32_t o = old[s], n = now[s];
            if (n == o) continue;
            if (o == kNone) {
                nodes[{zn::kIconField[s], rh::node::kPicture}] = n;
                Stop(zn::kHide[s]);
                Play(zn::kShow[s]);
                // Icon 13 follows A or mode 6 in slots 0 and 2; in slot 1 it takes its highlight
                // word like other icons.
                Look(s, (s != 1 && n == 13) ? special : (h[s] != 0 ? 1u : 0u));
            } else if (n == kNone) {
                Stop(zn::kShow[s]);
                Play(zn::kHide[s]);
            } else {
                // A swap writes the new picture at once, then replays hide and show. It doesn't
                // call Look, so colour and highlight stay as the old icon had them until a staying
                // tick refreshes an icon 13.
                nodes[{zn::kIconField[s], rh::node::kPicture}] = n;
                Stop(zn::kHide[s]);
                Stop(zn::kShow[s]);
                Play(zn::kHide[s]);
                Stop(zn::kHide[s]);
                Play(zn::kShow[s]);
            }
        }
    }
};

class ZoneIcons : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        SetWord(P(rh::panel::kZoneTable), kHighlightTable);
        SetWord(P(rh::panel::kZoneMarkerState), kNone);
        model_.movie = Movie(0);
        for (uint32_t on = 0; on < 2; ++on)
            for (uint32_t k = 0; k < 3; ++k) model_.colours[on][k] = Word(zn::kColours + 12 * on + 4 * k);
        // Every zone's icons as the set has them, the walk's zones written
        // here; every highlight word of zones 0 to 25 non-zero by a rule.
        for (uint32_t z = 0; z < 32; ++z) {
            Icons icons;
            for (uint32_t s = 0; s < 3; ++s) icons[s] = Word(zn::kIcons + 12 * z + 4 * s);
            model_.icons[z] = icons;
        }
        Zone(2, {5, 7, kNone}, {1, 0, 0});
        Zone(4, {5, 8, 13}, {0, 1, 0});
        Zone(1, {13, kNone, 9}, {0, 0, 2});
        Zone(0, {3, 3, 3}, {1, 1, 1});
        Zone(27, {13, 3, 13}, {});
        Zone(31, {6, 6, 6}, {});
        Zone(3, {kNone, 13, kNone}, {1, 0, 1});
        // Fills the zones not set above from the bits of the zone number: zone 6 gets {0, 1, 1}.
        // The count test keeps the walk's own rows from being overwritten.
        for (uint32_t z = 0; z < 26; ++z) {
            if (!model_.highlights.count(z)) Zone(z, model_.icons[z], {z & 1u, (z >> 1) & 1u, (z >> 2) & 1u});
        }
    }
    void Zone(uint32_t z, Icons icons, Icons highlights) {
        model_.icons[z] = icons;
        for (uint32_t s = 0; s < 3; ++s) SetWord(zn::kIcons + 12 * z + 4 * s, icons[s]);
        if (z < 26) {
            model_.highlights[z] = highlights;
            for (uint32_t s = 0; s < 3; ++s) SetWord(kHighlightTable + 12 * z + 4 * s, highlights[s]);
        }
    }
    void Walk(const std::vector<Tick>& ticks) {
        for (const Tick& t : ticks) {
            SCOPED_TRACE(t.name);
            inside_ = t.inside;
            SetWord(kVehicle + hp::vehicle::kWarning, t.word);
            SetWord(kRaceData + zn::kRaceMode, t.mode6 ? zn::kSpecialMode : 5);
            SetWord(P(rh::panel::kZonesSetUp), t.enabled);
            Mark();
            Run(&__imp__sub_82212F00, {kPanel, t.a});
            model_.Step(t);
            EXPECT_EQ(Word(P(rh::panel::kZoneMarkerState)), model_.cur);
            EXPECT_EQ(Calls({f::kStopNamed, f::kPlayNamed}), model_.calls);
            std::vector<uint32_t> asked;
            for (const Call& c : Calls({callee::kIsInside})) asked.push_back(c.r[1]);
            EXPECT_EQ(asked, model_.asked) << "the zones asked";
            for (const auto& [key, value] : model_.nodes)
                EXPECT_EQ(Word(Node(Movie(0), -1, key.first) + key.second), value)
                    << "node (-1, " << key.first << ") +" << key.second;
        }
    }
    ZoneModel model_;
};

TEST_P(ZoneIcons, AWalkThroughTheZonesSlidesTheIconsInAndOut) {
    Walk({
        {"no zone", {}},
        {"enter zone 2", {2}},
        {"stay, A set", {2}, 0, 1},
        {"stay though also inside zone 0", {0, 2}},
        {"zone 2 to zone 4: slot 0 shared, 1 changed, 2 new", {4}},
        {"stay, the special icon on by A", {4}, 0, 1},
        {"stay, on by mode 6", {4}, 0, 0, 1},
        {"stay, off", {4}},
        {"overlapping zones 1 and 4 keep 4", {1, 4}},
        {"zone 4 to zone 1", {1}},
        {"the car's word hides the icons inside a zone", {1}, 7},
        {"and back", {1}},
        {"zone 1 to zone 27", {27}, 0, 1},
        {"zone 27 stays, both special icons follow A", {27, 31}, 0, 0},
        {"zone 27 to 31", {31}},
        {"past zone 31 nothing is chosen", {40, 63}},
        {"icon 13 in slot 1 takes its highlight word, not A", {3}, 0, 1},
        {"and leaves", {}},
        {"disabled icons search nothing", {2}, 0, 0, 0, 0},
        {"enabled again", {2}},
        {"zone 2 into zone 0 when 2 is left", {0}, 0, 1},
    });
}

TEST_P(ZoneIcons, AZoneAboveTwentyFiveHasItsHighlightsOffButTheSpecialIcon) {
    for (const uint32_t a : {0u, 1u}) {
        SCOPED_TRACE(a);
        SetWord(P(rh::panel::kZoneMarkerState), kNone);
        model_.cur = kNone;
        model_.nodes.clear();
        // Zone 27 {13, 3, 13} follows a in slots 0 and 2 and is off in slot 1; zone 31 {6, 6, 6}
        // is off in its three slots even with a at 1.
        Walk({{"enter 27", {27}, 0, a}, {"leave", {}}, {"enter 31", {31}, 0, a}, {"leave", {}}});
        EXPECT_EQ(Visible(Movie(0), -1, 25), 0u) << "slot 1 of zone 31 has no highlight";
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ZoneIcons, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace race_hud_test
