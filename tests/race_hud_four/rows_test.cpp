// The two-player HUD's rows and mode panels, translated, against their rules
// on both title-word sets: the contact test over a fake collision object's
// contact list, a row over a sequence of targets and contacts (the range's
// ends, the band, H equal to L kept as the title computes it), both rows
// from their own racer blocks, the panel hidden by row mode, and the records
// at the top of the window.
#include <string>

#include "two_player_world.h"

PPC_FUNC(sub_82215820);  // RaceHud::CarHasContact
PPC_FUNC(sub_822161D0);  // RaceHud::UpdatePlayerRow
PPC_FUNC(sub_82216908);  // RaceHud::UpdateRows
PPC_FUNC(sub_82216830);  // RaceHud::ResultsSetUp
PPC_FUNC(sub_82215CB8);  // RaceHud::HideMode0Panel
PPC_FUNC(sub_82214790);  // HudPanel::UpdateRacerBar

namespace race_hud_four_test {
namespace {

namespace b = rh::bar;

class Rows : public TwoPlayerWorld {
protected:
    // One update of player p's row to v against the rules: the row's words,
    // then every bar's visible, scale and position words.
    void CheckUpdate(uint32_t p, int32_t v, bool contact, const char* what) {
        const auto [r, m] = PredictRow(p, v, contact);
        Run(&sub_822161D0, {kHud, p, static_cast<uint32_t>(v)});
        const model::Bar got = RowAt(Row(p));
        EXPECT_EQ(Bits(got.level), Bits(r.level)) << what;
        EXPECT_EQ(Bits(got.trail), Bits(r.trail)) << what;
        EXPECT_EQ(Bits(got.target), Bits(r.target)) << what;
        EXPECT_EQ(got.reached, r.reached) << what;
        EXPECT_EQ(got.owner_b, r.owner_b) << what;
        EXPECT_EQ(got.owner_a, m.band) << what << ": the band flag";
        for (uint32_t k = 2; k <= 5; ++k) {
            EXPECT_EQ(Word(Bar(p, k) + nd::kVisible), m.visible[k]) << what << " bar " << k;
            EXPECT_EQ(Word(Bar(p, k) + nd::kFill), m.scale[k]) << what << " bar " << k << " scale";
        }
        EXPECT_EQ(Word(Bar(p, 3) + tp::kBarPosition), m.position3) << what << " bar 3's position";
    }
};

TEST_P(Rows, AContactCountsOnlyWithTheKindMasksBits) {
    struct Case {
        bool object;
        std::vector<uint32_t> kinds;
        uint32_t expected;
    };
    const Case cases[] = {
        {false, {}, 0},
        {true, {}, 0},
        {true, {0x00FFFFFFu}, 0},
        {true, {0x08000000u, 0xF8FFFFFFu}, 0},
        {true, {0x01000000u}, 1},
        {true, {0x04000000u}, 1},
        {true, {0x80000000u, 0x02000001u}, 1},
        {true, {0x07000000u}, 1},
    };
    for (uint32_t racer : {0u, 1u})
        for (const Case& c : cases) {
            Contacts(racer, c.object, c.kinds);
            Contacts(1 - racer, true, {0x07000000u});
            Run(&sub_82215820, {0xDEAD0000u, racer});
            EXPECT_EQ(static_cast<uint32_t>(result_.r3), c.expected) << "racer " << racer << " kinds " << c.kinds.size();
        }
}

// The panel's row step asks the same contact test of its racer: a contact
// with the kind mask's bits commits the panel's row (trail = level, +36 = 1),
// other kinds, an empty list and no object commit nothing, and a committed
// row is not committed again.
TEST_P(Rows, ThePanelsRowStepCommitsOnItsRacersContact) {
    namespace p = rh::panel;
    SetWord(kPanel + p::kRaceSide, hi::kRacerBlocks);
    SetWord(kPanel + p::kMovie10, hi::MovieOf(10));
    struct Case {
        bool object;
        std::vector<uint32_t> kinds;
        uint32_t committed_before, committed;
    };
    const Case cases[] = {
        {false, {}, 0, 0},
        {true, {}, 0, 0},
        {true, {0x08000000u, 0xF8FFFFFFu}, 0, 0},
        {true, {0x08000000u, 0x04000000u}, 0, 1},
        {true, {0x01000000u}, 0, 1},
        {true, {0x01000000u}, 1, 1},
    };
    constexpr uint32_t kRow = 1;
    const uint32_t bar = kPanel + p::kBars + b::kBytes * kRow;
    for (uint32_t racer : {0u, 1u})
        for (const Case& c : cases) {
            SetRow(bar, 20.0f, 5.0f, 3.0f, 1.0f, 0.0f, 100.0f);
            SetWord(bar + b::kOwnerA, 0);
            SetWord(bar + b::kOwnerB, c.committed_before);
            hud_.PlaceRacerBlock(racer, 0, 0);
            Contacts(racer, c.object, c.kinds);
            Contacts(1 - racer, true, {0x07000000u});
            Run(&sub_82214790, {kPanel, kRow, racer});
            const bool commit = c.committed_before == 0 && c.committed == 1;
            EXPECT_EQ(Word(bar + b::kOwnerB), c.committed) << "racer " << racer << " kinds " << c.kinds.size();
            EXPECT_EQ(Bits(Float(bar + b::kTrail)), Bits(commit ? 19.0f : 2.0f))
                << "racer " << racer << ": the trail " << (commit ? "took the level, then stepped" : "stepped");
            EXPECT_EQ(Bits(Float(bar + b::kLevel)), Bits(15.0f));
        }
}

// A row over a sequence of targets and contacts: below, at and past the low
// end, through the band, just past K x H with +28 zero and set, a contact
// that commits once, and later contacts that commit nothing.
TEST_P(Rows, ARowFollowsItsTargetsAndCommitsOnTheFirstContact) {
    struct Step {
        int32_t v;
        bool contact;
        uint32_t reached;  // written into +28 before the update when not kKeep
        float low, high;
    };
    constexpr uint32_t kKeep = 0xFFFFFFFFu;
    for (uint32_t p : {0u, 1u}) {
        SetRow(Row(p), 0.0f, 7.5f, 0.0f, 2.25f, 10.0f, 100.0f);
        SetWord(Row(p) + b::kOwnerB, 0);
        const Step steps[] = {
            {5, false, kKeep, 10, 100},   {10, false, kKeep, 10, 100}, {11, false, kKeep, 10, 100},
            {25, false, kKeep, 10, 100},  {60, true, kKeep, 10, 100},  {90, true, 0, 10, 100},
            {99, false, 1, 10, 100},      {300, true, 0, 10, 100},     {-40, false, kKeep, 10, 100},
            {50, false, kKeep, 50, 50},   {40, false, kKeep, 50, 50},  {0, false, kKeep, 0, 0},
        };
        int n = 0;
        bool committed = false;
        for (const Step& s : steps) {
            SetFloat(Row(p) + b::kLowest, s.low);
            SetFloat(Row(p) + b::kHighest, s.high);
            if (s.reached != kKeep) SetWord(Row(p) + b::kReached, s.reached);
            Contacts(p, true, s.contact ? std::vector<uint32_t>{0x02000000u} : std::vector<uint32_t>{0x08000000u});
            Contacts(1 - p, true, {0x01000000u});
            const std::string what = "player " + std::to_string(p) + " step " + std::to_string(n++);
            CheckUpdate(p, s.v, s.contact, what.c_str());
            committed = committed || Word(Row(p) + b::kOwnerB) == 1;
        }
        EXPECT_TRUE(committed) << "a contact committed the row";
    }
}

TEST_P(Rows, TheEdgesArePinned) {
    // A target equal to the low end hides bars 2, 4 and 5.
    SetRow(Row(0), 30.0f, 1000.0f, 0.0f, 1000.0f, 30.0f, 100.0f);
    for (uint32_t k = 2; k <= 5; ++k) SetWord(Bar(0, k) + nd::kVisible, 1);
    Contacts(0, false, {});
    Run(&sub_822161D0, {kHud, 0, 30});
    for (uint32_t k : {2u, 4u, 5u}) EXPECT_EQ(Word(Bar(0, k) + nd::kVisible), 0u) << k;
    // A contact commits once: R +8 = R +0 and +36 = 1; a later contact
    // commits nothing while +36 stays set.
    SetRow(Row(1), 20.0f, 5.0f, 3.0f, 1.0f, 0.0f, 100.0f);
    SetWord(Row(1) + b::kOwnerB, 0);
    Contacts(1, true, {0x01000000u});
    Run(&sub_822161D0, {kHud, 1, 80});
    EXPECT_EQ(Word(Row(1) + b::kOwnerB), 1u);
    EXPECT_EQ(Bits(Float(Row(1) + b::kTrail)), Bits(pf::Add(20.0f, 1.0f))) << "committed at 20, then stepped by 1";
    Run(&sub_822161D0, {kHud, 1, 80});
    EXPECT_EQ(Bits(Float(Row(1) + b::kTrail)), Bits(22.0f)) << "no second commit";
    EXPECT_EQ(Word(Bar(1, 3) + nd::kVisible), 1u);
    // H equal to L: the scales are taken as the title computes them.
    SetRow(Row(0), 0.0f, 1.0f, 0.0f, 1.0f, 50.0f, 50.0f);
    SetWord(Row(0) + b::kOwnerB, 0);
    Run(&sub_822161D0, {kHud, 0, 60});
    EXPECT_EQ(Word(Bar(0, 4) + nd::kFill), Bits(std::numeric_limits<float>::infinity())) << "50 / 0";
    EXPECT_EQ(Word(Bar(0, 3) + nd::kFill), 0x7FC00000u) << "(50 - 50) / 0: the processor's default NaN";
}

TEST_P(Rows, EachRowShowsItsOwnRacerBlocksNumber) {
    hud_.PlaceRacerBlock(0, 0, 70);
    hud_.PlaceRacerBlock(1, 0, 20);
    hud_.PlaceRacerBlock(2, 0, 999);
    for (uint32_t p : {0u, 1u}) {
        SetRow(Row(p), 0.0f, 1000.0f, 0.0f, 1000.0f, 0.0f, 100.0f);
        Contacts(p, false, {});
    }
    Run(&sub_82216908, {kHud});
    EXPECT_EQ(Bits(Float(Row(0) + b::kTarget)), Bits(70.0f));
    EXPECT_EQ(Bits(Float(Row(1) + b::kTarget)), Bits(20.0f));
    EXPECT_EQ(Bits(Float(Row(0) + b::kLevel)), Bits(70.0f));
    EXPECT_EQ(Bits(Float(Row(1) + b::kLevel)), Bits(20.0f));
    EXPECT_EQ(Word(Bar(0, 4) + nd::kVisible), 1u) << "70 is past K x H";
    EXPECT_EQ(Word(Bar(1, 5) + nd::kVisible), D(tp::kBandFactor) * 100.0 >= 20.0 ? 1u : 0u);
}

TEST_P(Rows, TheOtherModesPanelIsHidden) {
    const uint32_t rows = TopNode(tp::kRowsPanel), times = TopNode(tp::kTimesPanel);
    const std::pair<uint32_t, std::pair<uint32_t, uint32_t>> cases[] = {
        {0, {1, 0}}, {1, {0, 1}}, {2, {1, 1}}, {0xFFFFFFFFu, {1, 1}}};
    for (const auto& [mode, visible] : cases) {
        SetWord(rows + nd::kVisible, 1);
        SetWord(times + nd::kVisible, 1);
        SetWord(kHud + rh::hud::kMode, mode);
        Run(&sub_82216830, {kHud});
        EXPECT_EQ(Word(rows + nd::kVisible), visible.first) << "mode " << mode;
        EXPECT_EQ(Word(times + nd::kVisible), visible.second) << "mode " << mode;
    }
}

TEST_P(Rows, HidingAPanelOfAMovieNotLoadedWritesNothingAtZero) {
    test_support::GuestImage fresh;
    test_support::FakeCallees fakes(fresh);
    hi::HudImage image(fresh, fakes);
    image.SetUp(GetParam());
    fakes.BindBody(hi::callee::kFindNode, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    PPCContext ctx = test_support::MakeContext();
    sub_82215CB8(ctx, fresh.base());
    for (uint32_t at = 0; at < 0x100; at += 4) EXPECT_EQ(fresh.Read<uint32_t>(at), 0u) << at;
    EXPECT_EQ(image.found_ids, std::vector<uint32_t>{rh::hud::kReadoutMovie});
}

// The two-player record placed so its last word ends at 2^32: the rows, the
// dial and the readouts write the same words as at the usual place.
TEST_P(Rows, TheRecordAtTheTopOfTheWindowGetsTheSameWords) {
    constexpr uint32_t kTop = 0u - rh::hud::kBytes;
    auto run = [this](uint32_t hud) {
        SetWord(hud + rh::hud::kRaceSide, hi::kRacerBlocks);
        hud_.PlaceRacerBlock(0, 0, 64);
        hud_.PlaceRacerBlock(1, 0, 12);
        for (uint32_t p : {0u, 1u}) {
            const uint32_t row = hud + rh::hud::kBars + b::kBytes * p;
            for (auto [at, f] : {std::pair{b::kLevel, 3.0f}, {b::kLevelStep, 9.0f}, {b::kTrail, 1.0f},
                                 {b::kTrailStep, 2.0f}, {b::kLowest, 5.0f}, {b::kHighest, 80.0f}})
                SetFloat(row + at, f);
            SetWord(row + b::kOwnerB, 0);
            Contacts(p, true, {p == 0 ? 0x01000000u : 0u});
        }
        Run(&sub_82216908, {hud});
        std::vector<uint32_t> words;
        for (uint32_t at = rh::hud::kBars; at < rh::hud::kBytes; at += 4) words.push_back(Word(hud + at));
        for (uint32_t p : {0u, 1u})
            for (uint32_t k = 2; k <= 5; ++k)
                for (uint32_t at : {nd::kVisible, nd::kFill, tp::kBarPosition}) words.push_back(Word(Bar(p, k) + at));
        return words;
    };
    const auto usual = run(kHud);
    const auto top = run(kTop);
    EXPECT_EQ(top, usual);
    EXPECT_EQ(Word(0xFFFFFFFCu), hi::kRacerBlocks) << "the record's last word is the racer blocks' pointer";
}

INSTANTIATE_TEST_SUITE_P(BothSets, Rows, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_four_test
