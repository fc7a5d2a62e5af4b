// The panel's readouts, the countdowns of both layouts, the panel's drawing by
// mode, its set-up of the nine movies and the zone name, translated, on
// recording fakes of the movie library and the sounds.
#include <limits>
#include <string>

#include "hud_world.h"

// Drives the HUD panel's functions and the two-player countdown on a guest image, then reads back
// what they left in movie nodes and panel words or passed to the recording fakes. Expected digits
// come from the host models, while modes, beats and zones are written out as tables. Except for
// the set-up test, the panel's movie words are filled in by the fixture, because the set-up
// function has not run. Recorded calls pile up through a test, so loops note the count before each
// run and look only at what follows.
PPC_FUNC(sub_82212D58);  // HudPanel::SetMainNeedle
PPC_FUNC(sub_82214698);  // HudPanel::SetLevelBar
PPC_FUNC(sub_82215160);  // HudPanel::UpdateSlots
PPC_FUNC(sub_82212D08);  // HudPanel::ShowSlot
PPC_FUNC(sub_82212270);  // HudPanel::StartCountdown
PPC_FUNC(sub_822129A8);  // HudPanel::UpdateCountdown
PPC_FUNC(sub_82212A38);  // HudPanel::HoldCountdown
PPC_FUNC(sub_82212AC8);  // HudPanel::UpdateSecondMovie
PPC_FUNC(sub_822159F0);  // RaceHud::StartCountdown
PPC_FUNC(sub_82215DA8);  // RaceHud::UpdateCountdown
PPC_FUNC(sub_82215D08);  // RaceHud::StopCountdown
PPC_FUNC(sub_822141E8);  // HudPanel::Draw
PPC_FUNC(sub_82215260);  // HudPanel::Init
PPC_FUNC(sub_82213510);  // HudPanel::ShowZoneName

namespace race_hud_test {
namespace {

namespace p = rh::panel;
namespace g = rh::gauge;
namespace nd = rh::node;
namespace w = rh::words;

// Places the nine movies in the panel before each test, so a readout can be run without the
// panel's own set-up.
class Panel : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        PlacePanelMovies();
    }
    // Reads the movie's address from the panel's word in guest memory, the same word the fixture
    // or the set-up wrote.
    uint32_t Movie(uint32_t at) const { return Word(kPanel + at); }
    // The calls of a fake as (r3, r4) pairs.
    std::vector<std::pair<uint32_t, uint32_t>> Args(uint32_t address) const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& c : CallsTo(address))
            out.emplace_back(static_cast<uint32_t>(c.at_entry.r3), static_cast<uint32_t>(c.at_entry.r4));
        return out;
    }
    // The sound ids in call order since the test began; a caller wanting one run's sounds must cut
    // the list itself.
    std::vector<uint32_t> Sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : CallsTo(callee::kPlayUi)) out.push_back(static_cast<uint32_t>(c.at_entry.r3));
        return out;
    }
};

// The curve runs from (0, -100) to (200, 100), so an input of 50 gives -50 before the offset. The
// expected angle is built from the output the run left in the record, so this checks the addition
// and not the curve.
TEST_P(Panel, TheMainNeedleIsTheGaugeOutputPlusTheOffset) {
    namespace pf = test_support::processor_floats;
    const uint32_t gauge = kPanel + p::kMainGauge;
    SetFloat(gauge + 0, 0.0f);
    SetFloat(gauge + 4, -100.0f);
    SetFloat(gauge + 8, 200.0f);
    SetFloat(gauge + 12, 100.0f);
    SetFloat(gauge + g::kLowest, 0.0f);
    SetFloat(gauge + g::kHighest, 200.0f);
    SetWord(gauge + g::kCount, 2);
    // A node is made on first use and then found again by the same key, so this address is the one
    // the function will write to.
    const uint32_t needle = Node(Movie(p::kMovie0), 0, 7);
    // 250 has to come last: the check after the loop looks at the input it leaves behind.
    for (float x : {0.0f, 50.0f, 133.3f, 200.0f, 250.0f}) {
        Run(&sub_82212D58, {kPanel}, x);
        EXPECT_EQ(Bits(needle + nd::kAngle),
                  std::bit_cast<uint32_t>(pf::Add(Float(gauge + g::kOutput), K(w::kNeedleOffset))))
            << x;
    }
    EXPECT_EQ(Float(gauge + g::kInput), 200.0f) << "clamped to the highest input";
}

TEST_P(Panel, TheLevelBarFillsAboveItsEmptyValue) {
    namespace pf = test_support::processor_floats;
    const uint32_t node = Node(Movie(p::kMovie0), -1, 35);
    struct Case {
        float full, empty, v;
    };
    // The fill is v / (full - empty), without taking empty off v: 80 over 20..80 gives 80 / 60,
    // about 1.33. It is not capped either, as 150 over 0..100 gives 1.5. A value equal to empty
    // hides the bar.
    const Case cases[] = {{100, 0, 50}, {100, 0, 0}, {100, 10, 5}, {80, 20, 80}, {100, 0, kNaN}, {100, 0, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " over " << c.empty << ".." << c.full);
        SetFloat(kPanel + p::kLevelFull, c.full);
        SetFloat(kPanel + p::kLevelEmpty, c.empty);
        // 7 is neither of the values the function writes, so a write of 0 or of 1 can be told from
        // none.
        SetWord(node + nd::kVisible, 7);
        SetFloat(node + nd::kFill, 1234.0f);
        Run(&sub_82214698, {kPanel}, c.v);
        // Compared as bits because a NaN is unequal to itself.
        EXPECT_EQ(Bits(kPanel + p::kLevel), std::bit_cast<uint32_t>(c.v));
        // Keep the comparison this way round: with a NaN it is false, which leads to the hidden
        // branch as expected.
        if (c.empty < c.v) {
            EXPECT_EQ(Word(node + nd::kVisible), 1u);
            EXPECT_EQ(Bits(node + nd::kFill), std::bit_cast<uint32_t>(pf::Div(c.v, pf::Sub(c.full, c.empty))));
        } else {
            EXPECT_EQ(Word(node + nd::kVisible), 0u) << "hidden at or below the empty value";
            EXPECT_EQ(Float(node + nd::kFill), 1234.0f) << "its fill left";
        }
    }
}

// The three slots by their kinds: each kind's widget with its own argument;
// a kind of 3 leaves its slot's nodes alone.
TEST_P(Panel, TheSlotsShowByTheirKinds) {
    // This word is both the decimal's upper limit and its tenths factor. With 10, the value 0.5 is
    // in range and its tenths digit is 5; the scrambled set keeps its own value.
    if (GetParam() == ConstantSet::kPlausible) WriteK(w::kTenths, 10.0f);
    const uint32_t movie = Movie(p::kMovie0);
    // Slot k's digits are group k + 12, with children at 200, 210 or 220 onwards, so the slots
    // share no nodes.
    for (uint32_t k = 0; k < 3; ++k) MakeGroup(movie, 0, k + 12, 200 + 10 * k, 4);
    struct Case {
        uint32_t kinds[3];
    };
    const Case cases[] = {{{0, 1, 2}}, {{2, 0, 1}}, {{3, 3, 1}}, {{1, 2, 0xFFFFFFFFu}}};
    // Kind 2 shows a and kind 1 shows b. With base ten, 140 gives pictures 0, 2, 5, 1 and 75 gives
    // 0, 0, 8, 6: a digit's picture is one above it, and 0 is a blank.
    const int32_t a = 140, b = 75;
    const float c = 0.5f;
    for (const Case& kc : cases) {
        for (uint32_t k = 0; k < 3; ++k) {
            // Digits and unit pictures are reset for each case; otherwise a slot left alone would
            // still show the previous case's pictures.
            SetWord(kPanel + p::kSlotKinds + 4 * k, kc.kinds[k]);
            for (uint32_t i = 0; i < 4; ++i) SetWord(Node(movie, 0, 200 + 10 * k + i) + nd::kPicture, 0xEEu);
            SetWord(Node(movie, 0, k + 9) + nd::kPicture, 0xEEu);
        }
        Run(&sub_82215160, {kPanel, static_cast<uint32_t>(a), static_cast<uint32_t>(b)}, c);
        for (uint32_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "slot " << k << " kind " << kc.kinds[k]);
            // Starts from the seeded value, which stays the expectation for kinds 3 and 0xFFFFFFFF
            // and for a decimal outside its range.
            std::vector<uint32_t> expected(4, 0xEEu);
            uint32_t unit = 0xEEu;
            if (kc.kinds[k] == 1) expected = model::DigitRow(b, 4, D(w::kDigitBase)), unit = 1;
            if (kc.kinds[k] == 2) expected = model::DigitRow(a, 4, D(w::kDigitBase)), unit = 2;
            // The decimal must be at least kZero and below kTenths, and outside that the unit
            // picture stays as well. With the plausible set, 0.5 gives 0, 1, 11, 6, where 11 is
            // the picture at the point's position.
            if (kc.kinds[k] == 0 && c < K(w::kTenths) && !(c < K(w::kZero)))
                expected = model::SlotDecimalRow(c, 4, K(w::kTenths), D(w::kDigitBase)), unit = 0;
            EXPECT_EQ(Pictures(movie, 0, 200 + 10 * k, 4), expected);
            EXPECT_EQ(Word(Node(movie, 0, k + 9) + nd::kPicture), unit);
        }
    }
}

TEST_P(Panel, ShowSlotSetsBothNodes) {
    const uint32_t movie = Movie(p::kMovie0);
    // 1 comes before 0 because the nodes start zeroed, so hiding them first would prove nothing.
    for (uint32_t visible : {1u, 0u}) {
        Run(&sub_82212D08, {kPanel, 2, visible});
        // Slot 2 maps to digits 2 + 12 = 14 and unit 2 + 9 = 11.
        EXPECT_EQ(Word(Node(movie, 0, 14) + nd::kVisible), visible);
        EXPECT_EQ(Word(Node(movie, 0, 11) + nd::kVisible), visible);
    }
}

// Tick sequences through both countdowns: the beat plays only where the
// whole time is exactly a beat.
TEST_P(Panel, TheCountdownsSoundTheirBeats) {
    // Whole parts 60, 60, 120 and 180 sound 8, and 240 sounds 9. 60.0 and 60.7 both sound, so a
    // beat is not remembered between ticks. 59.9, 119.99 and 239.9 truncate to just under a beat,
    // and 0, 300, -60, NaN and 1e12 give none.
    const double times[] = {0.0, 59.0, 59.9, 61.2, 60.0, 60.7, 119.99, 120.0, 180.5, 239.9, 240.5, 241.0, 300.0,
                            -60.0, static_cast<double>(kNaN), 1e12};
    const std::vector<uint32_t> beats = {8, 8, 8, 8, 9};
    // One countdown: its functions, the record passed to them and the offset of its running word
    // in that record.
    struct Layout {
        const char* what;
        PPCFunc *start, *update;
        uint32_t record, word;
    };
    // The two-player countdown gets movie 16 from the movie table, while the panel uses the movie
    // word stored in its record.
    LoadMovies({16});
    const Layout layouts[] = {
        {"panel", &sub_82212270, &sub_822129A8, kPanel, p::kCountdown},
        {"two-player", &sub_822159F0, &sub_82215DA8, kHud, rh::hud::kCountdown},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        const size_t sounds_before = Sounds().size(), updates_before = Args(callee::kUpdate).size();
        Run(l.start, {l.record});
        EXPECT_EQ(Word(l.record + l.word), 1u);
        uint32_t tick = 0;
        for (double t : times) {
            animation_time_ = t;
            // Ticks 0 to 9 answer 1 and the rest 0. The tick at 240.5 is the eleventh, so the 9
            // has to sound even when the update reports 0.
            update_result_ = tick++ < 10 ? 1 : 0;
            Run(l.update, {l.record, 0});
            // The countdown's word takes the update's answer, so it drops to 0 on the first tick
            // that answers 0.
            EXPECT_EQ(Word(l.record + l.word), update_result_);
        }
        const std::vector<uint32_t> sounds = Sounds();
        EXPECT_EQ(std::vector<uint32_t>(sounds.begin() + sounds_before, sounds.end()), beats);
        const uint32_t movie = l.record == kPanel ? Movie(p::kMovie11) : MovieOf(16);
        const auto updates = Args(callee::kUpdate);
        for (size_t i = updates_before; i < updates.size(); ++i) {
            const auto& [m, hold] = updates[i];
            EXPECT_EQ(m, movie);
            EXPECT_EQ(hold, 0u);
        }
    }
}

TEST_P(Panel, CountdownStartsHoldsAndStops) {
    LoadMovies({16});
    Run(&sub_82212270, {kPanel});
    ASSERT_EQ(CallsTo(callee::kPlay).size(), 1u);
    const PPCContext play = CallsTo(callee::kPlay)[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(play.r3), Movie(p::kMovie11));
    EXPECT_EQ(static_cast<int32_t>(play.r4), -1);
    // The OR is zero only if all five registers are, so one check covers the remaining arguments.
    EXPECT_EQ(play.r5 | play.r6 | play.r7 | play.r8 | play.r9, 0u);
    Run(&sub_82212A38, {kPanel});
    EXPECT_EQ(Args(callee::kUpdate).back(), std::make_pair(Movie(p::kMovie11), 1u)) << "held";
    // The two-player update with hold 1 still tests the beat.
    animation_time_ = 240.5;
    Run(&sub_82215DA8, {kHud, 1});
    EXPECT_EQ(Args(callee::kUpdate).back(), std::make_pair(MovieOf(16), 1u));
    // The list covers the whole test, so the start and the panel's hold must have been silent.
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{9});
    // Stopped after the end: the word cleared all the same.
    SetWord(kHud + rh::hud::kCountdown, 0);
    Run(&sub_82215D08, {kHud});
    EXPECT_EQ(Word(kHud + rh::hud::kCountdown), 0u);
    SetWord(kHud + rh::hud::kCountdown, 1);
    Run(&sub_82215D08, {kHud});
    EXPECT_EQ(Word(kHud + rh::hud::kCountdown), 0u);
    // Looks at the last stop call only, so it does not settle whether stopping with the word
    // already 0 makes a call.
    EXPECT_EQ(Args(callee::kStopNamed).back(), std::make_pair(MovieOf(16), 0u));
}

TEST_P(Panel, DrawByMode) {
    struct Case {
        uint32_t mode, draw_flag;
        std::vector<std::pair<uint32_t, uint32_t>> updates;
        std::vector<uint32_t> stills;
    };
    const uint32_t m10 = MovieOf(10), m13 = MovieOf(13), m12 = MovieOf(12), m19 = MovieOf(19);
    // The flag matters in modes 0 and 3, where movie 10 is updated if it is set and drawn still if
    // not; mode 3 adds movie 19 as a still. Modes 2 and 4 both update movie 12, and mode 5 or an
    // unknown mode draws nothing.
    const Case cases[] = {
        {0, 1, {{m10, 5}}, {}},       {0, 0, {}, {m10}},         {1, 0, {{m13, 5}}, {}},
        {2, 0, {{m12, 5}}, {}},       {4, 1, {{m12, 5}}, {}},    {3, 1, {{m10, 5}}, {m19}},
        {3, 0, {}, {m10, m19}},       {5, 1, {}, {}},            {0xFFFFFFFFu, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " flag " << c.draw_flag);
        const auto updates_before = Args(callee::kUpdate).size();
        const auto stills_before = CallsTo(callee::kDrawStill).size();
        SetWord(kPanel + p::kMode, c.mode);
        SetWord(kPanel + p::kDrawMovie10, c.draw_flag);
        // The 5 is an arbitrary hold value that must reach the movie update unchanged as its
        // second argument.
        Run(&sub_822141E8, {kPanel, 5});
        const auto updates = Args(callee::kUpdate);
        EXPECT_EQ(std::vector(updates.begin() + updates_before, updates.end()), c.updates);
        std::vector<uint32_t> stills;
        const auto calls = CallsTo(callee::kDrawStill);
        for (size_t i = stills_before; i < calls.size(); ++i) stills.push_back(static_cast<uint32_t>(calls[i].at_entry.r3));
        EXPECT_EQ(stills, c.stills);
    }
}

TEST_P(Panel, SecondMovieOnlyWhileActive) {
    SetWord(kPanel + p::kSecondMovieActive, 0);
    Run(&sub_82212AC8, {kPanel});
    EXPECT_TRUE(Args(callee::kUpdate).empty());
    SetWord(kPanel + p::kSecondMovieActive, 1);
    Run(&sub_82212AC8, {kPanel});
    // Compares the whole list, so the inactive run must have added nothing and the active one
    // exactly one held update.
    EXPECT_EQ(Args(callee::kUpdate), (std::vector<std::pair<uint32_t, uint32_t>>{{MovieOf(3), 1}}));
}

// Init finds the nine movies in order; an id not loaded gets the default
// slot's word.
TEST_P(Panel, InitFindsTheNineMovies) {
    // Overwrites the movies the fixture placed; without this, a set-up that stored nothing would
    // still pass.
    for (uint32_t k = 0; k < 9; ++k) SetWord(kPanel + p::kMovie10 + 4 * k, 0xDEADu);
    SetWord(kPanel + p::kSavedTexture, 0x1234u);
    // Gives the lookup of the unloaded movie 19 a known answer of 0, which differs from the 0xDEAD
    // seeded above.
    SetWord(kDefaultSlot, 0);
    LoadMovies({10, 0, 11, 3, 2, 13, 1, 12});  // 19 not loaded
    Run(&sub_82215260, {kPanel});
    for (const auto& c : CallsTo(callee::kFind)) EXPECT_EQ(static_cast<uint32_t>(c.at_entry.r3), kMovieTable);
    EXPECT_EQ(found_ids_, (std::vector<uint32_t>{10, 0, 11, 3, 2, 13, 1, 12, 19}));
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(Word(kPanel + p::kMovie10 + 4 * k), MovieOf(p::kMovieIds[k]));
    // Movie 19 is the last of the nine, which is why the loop before this stops at eight.
    EXPECT_EQ(Word(kPanel + p::kMovie19), 0u) << "the default slot's word";
    EXPECT_EQ(Word(kPanel + p::kSavedTexture), 0u);
}

// A car driven through zones: enter, overlap, leave; the names shown.
TEST_P(Panel, TheZoneNameFollowsTheCar) {
    // An arbitrary address; the last check only asks that each inside test was handed this same
    // value.
    SetWord(rh::zones::kPointer, 0x40700000u);
    // 0xFFFFFFFF means no zone is shown, so the first empty tick has nothing to clear.
    SetWord(kPanel + p::kZoneShown, 0xFFFFFFFFu);
    struct Tick {
        std::set<uint32_t> inside;
        std::string shown;  // "" none, "-" cleared, else the string id
        uint32_t zone;
    };
    // The ticks build on each other through the shown zone's word, so their order matters. The
    // string id is 1980 plus the zone: 50 gives 2030 and 32 gives 2012. A shown zone is kept while
    // the car is still inside it, and its text is not set again.
    const Tick ticks[] = {
        {{}, "", 0xFFFFFFFFu},
        {{3, 31}, "", 0xFFFFFFFFu},          // zones below 32 are never named
        {{50}, "2030", 50},
        {{40, 50}, "", 50},                   // entered 50 first: kept
        {{40}, "2020", 40},
        {{40, 69}, "", 40},
        {{69}, "2049", 69},
        {{}, "-", 0xFFFFFFFFu},               // left into no zone: cleared once
        {{}, "", 0xFFFFFFFFu},
        {{70, 32}, "2012", 32},
    };
    for (const Tick& t : ticks) {
        inside_ = t.inside;
        const auto texts = CallsTo(callee::kSetText).size(), clears = CallsTo(callee::kClearText).size();
        Run(&sub_82213510, {kPanel});
        const auto set_calls = CallsTo(callee::kSetText), clear_calls = CallsTo(callee::kClearText);
        std::string shown;
        if (set_calls.size() > texts) {
            const PPCContext& c = set_calls.back().at_entry;
            EXPECT_EQ(static_cast<uint32_t>(c.r3), Movie(p::kMovie0));
            EXPECT_EQ(static_cast<int32_t>(c.r4), -1);
            EXPECT_EQ(static_cast<uint32_t>(c.r5), 17u);
            shown = std::to_string(static_cast<uint32_t>(c.r6));
        }
        // Appended rather than assigned, so a tick that both set and cleared the text would read
        // like "2030-" and fail.
        if (clear_calls.size() > clears) shown += "-";
        EXPECT_EQ(shown, t.shown);
        EXPECT_EQ(Word(kPanel + p::kZoneShown), t.zone);
    }
    for (const auto& c : CallsTo(callee::kIsInside)) EXPECT_EQ(static_cast<uint32_t>(c.at_entry.r3), 0x40700000u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Panel, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test
