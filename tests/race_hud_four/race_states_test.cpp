// The two-player HUD through the race menus' built states of HUD kind 4,
// tick by tick on both title-word sets: each state's update and draw run as
// the race runs them (the lookup table built, so the row mode's tick reaches
// the rows), and after every tick each word of every node of movie 15, both
// dial blocks and both rows are compared with the rules' models. The race UI
// stands at its usual place and where the two-player record ends at 2^32.
#include <cstdint>
#include <string>

#include "kivo/guest_execution.h"
#include "records/race_menus.h"
#include "two_player_world.h"

PPC_FUNC(sub_8216C210);  // RaceMenus::UpdatePreRace
PPC_FUNC(sub_8216C2A0);  // RaceMenus::DrawPreRace
PPC_FUNC(sub_8216C530);  // RaceMenus::UpdateOverlay
PPC_FUNC(sub_8216C5B8);  // RaceMenus::DrawOverlay
PPC_FUNC(sub_8216CB98);  // RaceMenus::UpdateCountdown
PPC_FUNC(sub_8216CE00);  // RaceMenus::DrawRace
PPC_FUNC(sub_8216D918);  // RaceMenus::UpdateRace

namespace race_hud_four_test {
namespace {

namespace mm = race_menus::module;
namespace mu = race_menus::ui;
namespace g = rh::gauge;

constexpr uint32_t kModule = test_support::kScratch + 0x7F8000;
constexpr uint32_t kSplitKind = 4, kCountdownState = 5, kRacingState = 7;

// A state's handlers: the update, and the draw (none for the countdown,
// whose draw also runs the countdown's own step, which the readouts' and
// rows' models do not cover); whether the update runs the row mode's tick.
struct State {
    const char* name;
    PPCFunc* update;
    PPCFunc* draw;
    bool rows;
};
const State kPreRace{"pre-race", &sub_8216C210, &sub_8216C2A0, false};
const State kOverlay{"overlay", &sub_8216C530, &sub_8216C5B8, false};
const State kCountdown{"countdown", &sub_8216CB98, nullptr, true};
const State kRacing{"racing", &sub_8216D918, &sub_8216CE00, true};

struct Tick {
    const State* state;
    hi::Racer racers[2];
    int32_t values[2];  // the racer blocks' +788
    bool contact[2];
    uint32_t countdown;  // the split countdown word
};

class RaceStates : public TwoPlayerWorld {
protected:
    void SetUp() override {
        TwoPlayerWorld::SetUp();
        kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
    }

    // The module of HUD kind 4 over the race UI at `ui` (not a restored
    // race), the record in row mode with both dials and rows set up.
    void PlaceUi(uint32_t ui) {
        hud_at_ = ui + mu::kSplitHud;
        SetWord(kModule + mm::kUi, ui);
        SetWord(kModule + mm::kSetupOrigin, kSplitKind);
        SetWord(kModule + mm::kState, kCountdownState);
        SetWord(ui + mu::kFlags, 0);
        SetWord(hud_at_ + rh::hud::kRaceSide, hi::kRacerBlocks);
        SetWord(hud_at_ + rh::hud::kMode, 0);
        for (uint32_t i = 0; i < tp::kPlayers; ++i) {
            for (uint32_t k = 0; k < g::kBytes; k += 4) SetWord(Dial(i) + k, Word(tp::kCurves[i] + k));
            SetFloat(Dial(i) + rh::hud::kEntryFull, 80.0f + 10.0f * static_cast<float>(i));
            SetFloat(Dial(i) + rh::hud::kEntryEmpty, 8.0f);
            SetRow(Row(i), 0.0f, 7.5f, 0.0f, 2.25f, 10.0f, 100.0f);
            SetWord(Row(i) + rh::bar::kReached, 0);
            SetWord(Row(i) + rh::bar::kOwnerB, 0);
        }
    }

    // One tick through its state, checked against the models.
    void RunTick(const Tick& t, const std::string& what) {
        std::map<uint32_t, uint32_t> writes;
        model::Gauge dials[2];
        RowStep rows[2];
        for (uint32_t i = 0; i < tp::kPlayers; ++i) {
            hud_.PlaceRacer(i, t.racers[i]);
            hud_.PlaceRacerBlock(i, 0, t.values[i]);
            Contacts(i, true, {t.contact[i] ? 0x02000000u : 0x08000000u});
        }
        SetWord(hud_at_ + mu::kSplitCountdown - mu::kSplitHud, t.countdown);
        for (uint32_t i = 0; i < tp::kPlayers; ++i) {
            dials[i] = GaugeAt(Dial(i));
            ReadoutWords(i, t.racers[i], dials[i], writes);
        }
        if (t.state->rows)
            for (uint32_t p = 0; p < tp::kPlayers; ++p) {
                rows[p] = PredictRow(p, t.values[p], t.contact[p]);
                RowWords(p, rows[p], writes);
            }
        std::map<uint32_t, uint32_t> expected = Movie15Words();
        for (const auto& [at, word] : writes) expected[at] = word;
        const size_t nodes = hud_.Nodes().size();
        const uint32_t rows_before[2] = {Word(Row(0) + rh::bar::kLevel), Word(Row(1) + rh::bar::kLevel)};
        const size_t updates = CallsTo(hi::callee::kUpdate).size();

        Run(t.state->update, {kModule, 0});
        if (t.state->draw) Run(t.state->draw, {kModule, 0});

        EXPECT_EQ(hud_.Nodes().size(), nodes) << what << ": no node beyond the models' was looked up";
        const std::map<uint32_t, uint32_t> got = Movie15Words();
        for (const auto& [at, word] : expected) EXPECT_EQ(got.at(at), word) << what << " node word " << std::hex << at;
        for (uint32_t i = 0; i < tp::kPlayers; ++i) {
            const model::Gauge dial = GaugeAt(Dial(i));
            EXPECT_EQ(Bits(dial.input), Bits(dials[i].input)) << what << " player " << i;
            EXPECT_EQ(Bits(dial.output), Bits(dials[i].output)) << what << " player " << i;
            EXPECT_EQ(dial.count, dials[i].count) << what << " player " << i;
            EXPECT_EQ(Bits(Float(Dial(i) + rh::hud::kEntryValue)), Bits(t.racers[i].level)) << what;
            const model::Bar row = RowAt(Row(i));
            if (t.state->rows) {
                EXPECT_EQ(Bits(row.level), Bits(rows[i].row.level)) << what << " player " << i;
                EXPECT_EQ(Bits(row.trail), Bits(rows[i].row.trail)) << what << " player " << i;
                EXPECT_EQ(Bits(row.target), Bits(rows[i].row.target)) << what << " player " << i;
                EXPECT_EQ(row.reached, rows[i].row.reached) << what << " player " << i;
                EXPECT_EQ(row.owner_b, rows[i].row.owner_b) << what << " player " << i;
                EXPECT_EQ(row.owner_a, rows[i].bars.band) << what << " player " << i;
            } else {
                EXPECT_EQ(Word(Row(i) + rh::bar::kLevel), rows_before[i]) << what << ": no row step here";
            }
        }
        const auto calls = CallsTo(hi::callee::kUpdate);
        ASSERT_EQ(calls.size(), updates + (t.state->draw ? 1 : 0)) << what;
        if (t.state->draw) {
            EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), Movie()) << what;
            EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r4), 0u) << what << ": not held";
        }
    }

    // The race from its pre-race state to the racing ticks: speeds over the
    // digit limits, gears -1 to 7, levels about the bar's threshold, flags,
    // rows below, at and past their ends, and contacts that commit once.
    static std::vector<Tick> Race() {
        const float speeds[][2] = {{0.0f, 7.0f},     {123.4f, 999.9f}, {1000.0f, -3.0f}, {kNaN, 57.2f},
                                   {150.0f, 0.4f},   {998.6f, 10.0f},  {2000.0f, 100.0f}, {64.0f, kNaN},
                                   {9.0f, 999.0f},   {0.2f, 333.3f},   {45.5f, 12.0f}};
        const int32_t values[][2] = {{5, 10},  {11, 25}, {60, 90},  {99, 300}, {-40, 50}, {0, 10},
                                     {10, 11}, {25, 60}, {90, 99}, {300, -40}, {50, 0}};
        const bool contacts[][2] = {{false, false}, {false, true}, {true, false}, {true, true}, {false, false},
                                    {true, false},  {false, true}, {true, true},  {false, false}, {true, true},
                                    {false, true}};
        const State* states[] = {&kPreRace, &kPreRace, &kOverlay, &kOverlay, &kCountdown, &kCountdown,
                                 &kCountdown, &kRacing, &kRacing, &kRacing, &kRacing};
        const uint32_t countdown[] = {3, 3, 3, 3, 2, 1, 0, 0, 0, 0, 0};
        std::vector<Tick> ticks;
        for (uint32_t n = 0; n < std::size(states); ++n) {
            Tick t{states[n], {}, {values[n][0], values[n][1]}, {contacts[n][0], contacts[n][1]}, countdown[n]};
            for (uint32_t i = 0; i < 2; ++i) {
                hi::Racer& r = t.racers[i];
                r.speed = speeds[n][i];
                r.f2224 = n == 3 && i == 0 ? kNaN : 20.0f * static_cast<float>(n + 3 * i);
                r.level = static_cast<float>((n * 7 + i * 3) % 16) + (n % 2 == 0 ? 0.0f : 0.5f);
                r.gear = static_cast<int32_t>((n + 4 * i) % 9) - 1;
                r.flag = (n + i) % 2;
                r.model = 2 + 7 * i;
            }
            ticks.push_back(t);
        }
        return ticks;
    }
};

TEST_P(RaceStates, EveryTickOfKind4ShowsTheModelsWordsOnEveryNodeOfMovie15) {
    for (uint32_t ui : {hi::kUi, 0u - (mu::kSplitHud + rh::hud::kBytes)}) {
        PlaceUi(ui);
        const std::string where = ui == hi::kUi ? "usual place" : "top of the window";
        int n = 0;
        bool committed[2] = {};
        for (const Tick& t : Race()) {
            const std::string what = where + " tick " + std::to_string(n++) + " (" + t.state->name + ")";
            RunTick(t, what);
            for (uint32_t p = 0; p < tp::kPlayers; ++p)
                committed[p] = committed[p] || Word(Row(p) + rh::bar::kOwnerB) == 1;
            if (t.state == &kCountdown) {
                EXPECT_EQ(Word(kModule + mm::kState), t.countdown == 0 ? kRacingState : kCountdownState) << what;
            }
        }
        EXPECT_TRUE(committed[0] && committed[1]) << where << ": a contact committed each row on some tick";
    }
    EXPECT_EQ(Word(0xFFFFFFFCu), hi::kRacerBlocks) << "the record's last word is the racer blocks' pointer";
}

INSTANTIATE_TEST_SUITE_P(BothSets, RaceStates, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_four_test
