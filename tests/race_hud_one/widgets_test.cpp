// The HUD's gauge, bar and digit rows, translated, against host models of
// their rules on both title-word sets, with the meaning cases on the
// plausible set (a base of 10 and a tenths multiplier of 10).
#include <limits>

#include "hud_world.h"

// These run on records and nodes placed in guest memory. The cases seed the same starting state
// into a host model, run both and compare the results, so a change to a rule has to be made in the
// model as well. Constants are read back from memory through K() and D(), which lets one
// expectation hold for both title-word sets; cases with literal results run only on the plausible
// set.
PPC_FUNC(sub_82212118);  // HudGauge::Set
PPC_FUNC(sub_82211FB8);  // HudBar::Approach
PPC_FUNC(sub_82214260);  // HudPanel::ShowSpeedDigits
PPC_FUNC(sub_82214330);  // HudPanel::ShowSlotDecimal
PPC_FUNC(sub_822144B0);  // HudPanel::ShowSlotInteger
PPC_FUNC(sub_822145A0);  // HudPanel::ShowSlotInteger150
PPC_FUNC(sub_82214A50);  // HudPanel::ShowDecimal
PPC_FUNC(sub_82213750);  // HudPanel::ShowTime

namespace race_hud_test {
namespace {

namespace g = rh::gauge;
namespace b = rh::bar;
namespace nd = rh::node;
namespace w = rh::words;

// The gauge, the bar and the packed time of the race-time case start 0x1000 bytes apart in scratch
// memory.
constexpr uint32_t kGauge = test_support::kScratch + 0x8000;
constexpr uint32_t kBar = test_support::kScratch + 0x9000;

class Widgets : public HudWorld {
protected:
    // The base world has to be set up first; the cases then read movie addresses out of the panel.
    void SetUp() override {
        HudWorld::SetUp();
        PlacePanelMovies();
    }
    // Points are x, y pairs of floats, 8 bytes apart from offset 0, so point 2 has its x at +16
    // and its y at +20. The input and output are written too, which puts the seeds back before a
    // run.
    void PlaceGauge(const model::Gauge& m) {
        for (uint32_t i = 0; i < g::kMaxPoints; ++i) {
            SetFloat(kGauge + 8 * i, m.points[i][0]);
            SetFloat(kGauge + 8 * i + 4, m.points[i][1]);
        }
        SetFloat(kGauge + g::kLowest, m.lowest);
        SetFloat(kGauge + g::kHighest, m.highest);
        SetFloat(kGauge + g::kInput, m.input);
        SetFloat(kGauge + g::kOutput, m.output);
        SetWord(kGauge + g::kCount, m.count);
    }
    uint32_t Movie0() const { return Word(kPanel + rh::panel::kMovie0); }
};

// A gauge of n points from the table, its range from the first to the last
// x (the whole table's range when n < 2), the output seeded to tell
// "unchanged".
model::Gauge GaugeOf(uint32_t n) {
    // The x values rise strictly but unevenly, with a segment only 1 wide from 40 to 41, so a
    // wrong choice of segment gives a visibly different output.
    static const float xs[8] = {-20.0f, 0.0f, 15.5f, 40.0f, 41.0f, 90.25f, 150.0f, 300.0f};
    static const float ys[8] = {-130.0f, -90.0f, -33.3f, 12.0f, 13.0f, 70.0f, 101.5f, 110.0f};
    model::Gauge m;
    // The whole table is filled even for a small count, so code that ignored the count would find
    // plausible points and differ from the model.
    for (uint32_t i = 0; i < 8; ++i) {
        m.points[i][0] = xs[i];
        m.points[i][1] = ys[i];
    }
    m.count = n;
    m.lowest = xs[0];
    // With two points the range ends at x = 0, so an input of 7.25 is already above it. With none
    // or one it stays -20 to 300, and the inputs inside it test the missing segment, not the
    // clamp.
    m.highest = n >= 2 ? xs[n - 1] : xs[7];
    m.input = 7777.0f;
    m.output = 4444.0f;
    return m;
}

TEST_P(Widgets, TheGaugeFollowsItsPointsAndClampsItsInput) {
    // The inputs cover both ends of the range, the next float below the low end, points hit
    // exactly, places inside segments, far values on both sides and NaN.
    const float inputs[] = {-20.0f, std::nextafter(-20.0f, -1e9f), -19.0f, 0.0f, 7.25f, 15.5f, 40.5f, 41.0f,
                            100.0f, 299.0f, 300.0f, 300.5f, 1e30f, -1e30f, kNaN};
    for (uint32_t n : {0u, 1u, 2u, 8u}) {
        for (float x : inputs) {
            SCOPED_TRACE(testing::Message() << n << " points, x " << x);
            // A fresh gauge is needed for each input, because the model changes its argument and
            // the run changes the memory.
            model::Gauge m = GaugeOf(n);
            PlaceGauge(m);
            Run(&sub_82212118, {kGauge}, x);
            model::GaugeSet(m, x, K(w::kZero));
            // Bits are compared because a NaN never equals itself as a float, and because 0.0 and
            // -0.0 would otherwise pass as the same.
            EXPECT_EQ(Bits(kGauge + g::kInput), std::bit_cast<uint32_t>(m.input));
            EXPECT_EQ(Bits(kGauge + g::kOutput), std::bit_cast<uint32_t>(m.output));
        }
    }
}

TEST_P(Widgets, TheGaugeAtItsEndsAndWithFewPoints) {
    model::Gauge m = GaugeOf(8);
    PlaceGauge(m);
    Run(&sub_82212118, {kGauge}, -20.0);
    EXPECT_EQ(Float(kGauge + g::kOutput), -130.0f) << "the lowest input interpolates onto the first point";
    PlaceGauge(m);
    Run(&sub_82212118, {kGauge}, std::nextafter(-20.0f, -1e9f));
    // The input is pulled back to the lowest value, but the output keeps its 4444 seed: an input
    // out of range is clamped without a new interpolation.
    EXPECT_EQ(Float(kGauge + g::kInput), -20.0f);
    EXPECT_EQ(Float(kGauge + g::kOutput), 4444.0f) << "just below: only the input changes";
    for (uint32_t n : {0u, 1u}) {
        PlaceGauge(GaugeOf(n));
        // 5.0 lies inside the -20 to 300 range, so the empty value comes from having too few
        // points for a segment.
        Run(&sub_82212118, {kGauge}, 5.0);
        EXPECT_EQ(Bits(kGauge + g::kOutput), Bits(w::kZero)) << n << " points: the empty value";
    }
    // NaN passes both range tests and meets no segment.
    PlaceGauge(m);
    Run(&sub_82212118, {kGauge}, static_cast<double>(kNaN));
    EXPECT_EQ(Bits(kGauge + g::kOutput), Bits(w::kZero));
    EXPECT_TRUE(std::isnan(Float(kGauge + g::kInput)));
}

TEST_P(Widgets, TheBarApproachesItsTarget) {
    struct Case {
        const char* what;
        model::Bar bar;
        int32_t target;
    };
    // The bar values begin with the level, its step, the trail, its step, then the lowest and
    // highest value. In the last case the limits of plus and minus 1e30 keep the clamp out of the
    // way, so INT32_MAX, which a float can't hold exactly, tests the conversion of the target.
    const Case cases[] = {
        {"climbing by its steps", {0, 2.5f, 0, 1.0f, 0, 100, 0, 0, 0, 7}, 10},
        {"a step past the target lands on it", {9, 5, 9.5f, 5, 0, 100, 0, 0, 0, 7}, 10},
        {"falling", {50, 3, 60, 4, 0, 100, 0, 1, 0, 7}, 20},
        {"a target below the lowest value", {5, 100, 5, 100, 2, 100, 0, 0, 0, 7}, -50},
        {"a target above the highest value", {95, 100, 95, 1, 0, 100, 0, 0, 0, 7}, 500},
        {"level behind the trail", {3, 1, 6, 1, 0, 100, 0, 1, 0, 7}, 8},
        {"level and trail meet", {4, 6, 8, 2, 0, 100, 0, 0, 0, 7}, 10},
        {"at the target", {10, 1, 10, 1, 0, 100, 0, 0, 0, 7}, 10},
        {"a huge target", {0, 1e30f, 0, 1e30f, -1e30f, 1e30f, 0, 0, 0, 7}, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model::Bar m = c.bar;
        const float* f = &m.level;
        // This walk needs the model's first seven members to be consecutive floats in the same
        // order as the record's first seven words. Reordering model::Bar would silently misplace
        // them.
        for (uint32_t k = 0; k < 7; ++k) SetFloat(kBar + 4 * k, f[k]);
        SetWord(kBar + b::kReached, m.reached);
        // This word is a marker outside the rule: it must still hold the pattern after every tick.
        // The other owner word starts at 7 so that clearing it can be seen.
        SetWord(kBar + b::kOwnerA, 0xA5A5A5A5u);
        SetWord(kBar + b::kOwnerB, m.owner_b);
        // The bar isn't placed again between ticks. Memory and model both carry their state
        // forward, so a small difference in one step also shows in the next.
        for (int tick = 0; tick < 3; ++tick) {
            // Arguments travel as unsigned words, so a target of -50 is passed as 0xFFFFFFCE and
            // has to be taken as signed.
            Run(&sub_82211FB8, {kBar, static_cast<uint32_t>(c.target)});
            model::BarApproach(m, c.target);
            EXPECT_EQ(Bits(kBar + b::kLevel), std::bit_cast<uint32_t>(m.level)) << "tick " << tick;
            EXPECT_EQ(Bits(kBar + b::kTrail), std::bit_cast<uint32_t>(m.trail)) << "tick " << tick;
            EXPECT_EQ(Bits(kBar + b::kTarget), std::bit_cast<uint32_t>(m.target));
            EXPECT_EQ(Word(kBar + b::kReached), m.reached) << "tick " << tick;
            EXPECT_EQ(Word(kBar + b::kOwnerB), m.owner_b) << "tick " << tick;
            EXPECT_EQ(Word(kBar + b::kOwnerA), 0xA5A5A5A5u);
        }
    }
}

TEST_P(Widgets, TheBarsPinnedEnds) {
    if (GetParam() != ConstantSet::kPlausible) GTEST_SKIP() << "meaning checks";
    // From 9 a step of 5 would reach 14, and from 9.5 the trail would reach 14.5. Both stop at the
    // target of 10, which sets the reached word and clears the owner word.
    const model::Bar land = {9, 5, 9.5f, 5, 0, 100, 0, 0, 0, 7};
    const float* f = &land.level;
    for (uint32_t k = 0; k < 7; ++k) SetFloat(kBar + 4 * k, f[k]);
    SetWord(kBar + b::kOwnerB, 7);
    Run(&sub_82211FB8, {kBar, 10});
    EXPECT_EQ(Float(kBar + b::kLevel), 10.0f);
    EXPECT_EQ(Float(kBar + b::kTrail), 10.0f);
    EXPECT_EQ(Word(kBar + b::kReached), 1u);
    EXPECT_EQ(Word(kBar + b::kOwnerB), 0u) << "level and trail met";
    const model::Bar low = {5, 100, 5, 100, 2, 100, 0, 0, 0, 7};
    f = &low.level;
    // Only the seven floats are placed again; the reached and owner words carry over from the
    // first run, and the level alone is checked.
    for (uint32_t k = 0; k < 7; ++k) SetFloat(kBar + 4 * k, f[k]);
    Run(&sub_82211FB8, {kBar, static_cast<uint32_t>(-50)});
    EXPECT_EQ(Float(kBar + b::kLevel), 2.0f) << "held at the lowest value";
}

// The integer rows: each value through the row's widget, compared with the
// digit rule's pictures; values the widget refuses leave the row as it was.
TEST_P(Widgets, IntegerRowsShowTheDigitRule) {
    struct Row {
        const char* what;
        PPCFunc* function;
        int32_t item;
        // One unsigned comparison refuses both ends: -1 becomes 0xFFFFFFFF and fails the limit
        // just as 1000 does.
        uint32_t field, first, count, limit;  // shown while n (unsigned) < limit
        bool slot;
    };
    const Row rows[] = {
        {"speed", &sub_82214260, -1, 9, 40, 3, 1000, false},
        {"slot integer", &sub_822144B0, 0, 13, 60, 3, 120, true},
        {"slot integer 150", &sub_822145A0, 0, 14, 70, 3, 150, true},
    };
    const int32_t values[] = {0, 5, 10, 100, 105, 119, 120, 149, 150, 999, 1000, -1, 7, 90};
    const double digit_base = D(w::kDigitBase);
    for (const Row& row : rows) {
        // For the slot rows this is the slot number: field 13 gives 1 and field 14 gives 2, with
        // unit nodes 10 and 11. For the speed row 9 - 12 wraps round, and adding 9 below wraps it
        // back to node 6, which that row never checks.
        const uint32_t k = row.field - 12;
        MakeGroup(Movie0(), row.item, row.field, row.first, row.count);
        for (int32_t n : values) {
            SCOPED_TRACE(testing::Message() << row.what << " " << n);
            // 0xEE is no picture of the digit rule, so a refused value can be told from a row that
            // was drawn again.
            for (uint32_t i = 0; i < row.count; ++i) SetWord(Node(Movie0(), row.item, row.first + i) + nd::kPicture, 0xEEu);
            const uint32_t unit = Node(Movie0(), 0, k + 9);
            SetWord(unit + nd::kPicture, 0xEEu);
            SetWord(unit + nd::kVisible, 0);
            if (row.slot)
                Run(row.function, {kPanel, static_cast<uint32_t>(n), k});
            else
                Run(row.function, {kPanel, static_cast<uint32_t>(n)});
            const bool shown = static_cast<uint32_t>(n) < row.limit;
            const std::vector<uint32_t> expected =
                shown ? model::DigitRow(n, row.count, digit_base) : std::vector<uint32_t>(row.count, 0xEEu);
            EXPECT_EQ(Pictures(Movie0(), row.item, row.first, row.count), expected);
            if (row.slot) {
                // The two slot widgets differ in their unit node: the one limited to 120 sets
                // picture 1 and ends with the node hidden, the one limited to 150 sets picture 2
                // and shows it.
                const uint32_t unit_picture = row.limit == 120 ? 1u : 2u;
                EXPECT_EQ(Word(unit + nd::kPicture), shown ? unit_picture : 0xEEu);
                EXPECT_EQ(Word(unit + nd::kVisible), shown && row.limit == 150 ? 1u : 0u);
            }
        }
    }
}

TEST_P(Widgets, SpeedDigitsByMeaning) {
    if (GetParam() != ConstantSet::kPlausible) GTEST_SKIP() << "meaning checks";
    MakeGroup(Movie0(), -1, 9, 40, 3);
    struct Case {
        int32_t n;
        std::vector<uint32_t> pictures;
    };
    // A digit d is picture d + 1 and picture 0 is blank. Leading zeros are blank, but a zero after
    // a higher digit is drawn, so 105 gives 2, 1, 6, and the last place is drawn even for 0. Keep
    // 40 as the last case: the refused values below expect its pictures to be still there.
    const Case cases[] = {
        {0, {0, 0, 1}}, {5, {0, 0, 6}}, {105, {2, 1, 6}}, {999, {10, 10, 10}}, {100, {2, 1, 1}}, {40, {0, 5, 1}},
    };
    for (const Case& c : cases) {
        Run(&sub_82214260, {kPanel, static_cast<uint32_t>(c.n)});
        EXPECT_EQ(Pictures(Movie0(), -1, 40, 3), c.pictures) << c.n;
    }
    for (int32_t n : {1000, -1}) {
        Run(&sub_82214260, {kPanel, static_cast<uint32_t>(n)});
        EXPECT_EQ(Pictures(Movie0(), -1, 40, 3), (std::vector<uint32_t>{0, 5, 1})) << n << " changes nothing";
    }
    // Slot k draws into group k + 12, so slot 0 needs field 12.
    MakeGroup(Movie0(), 0, 12, 80, 3);
    Run(&sub_822144B0, {kPanel, 119, 0});
    EXPECT_EQ(Pictures(Movie0(), 0, 80, 3), (std::vector<uint32_t>{2, 2, 10}));
    Run(&sub_822144B0, {kPanel, 120, 0});
    EXPECT_EQ(Pictures(Movie0(), 0, 80, 3), (std::vector<uint32_t>{2, 2, 10})) << "120 changes nothing";
}

TEST_P(Widgets, SlotDecimalShowsDigitsPointAndTenths) {
    const bool meaning = GetParam() == ConstantSet::kPlausible;
    // This write must come before the limit is read below, because the tenths multiplier is also
    // the widget's upper limit.
    if (meaning) WriteK(w::kTenths, 10.0f);
    const float limit = K(w::kTenths), low = K(w::kZero);
    const float values[] = {0.0f, 0.05f, 1.25f, 3.99f, 7.5f, 9.95f, 9.99f, std::nextafter(limit, 0.0f), limit,
                            limit + 1, low, std::nextafter(low, -1e9f), -3.0f, kNaN};
    for (uint32_t count : {4u, 5u}) {
        const uint32_t k = 1;
        // The first child depends on the count, so the four-child row takes 140 to 143 and the
        // five-child row 150 to 154 without overlap.
        MakeGroup(Movie0(), 0, k + 12, 100 + 10 * count, count);
        for (float v : values) {
            SCOPED_TRACE(testing::Message() << count << " children, v " << v);
            for (uint32_t i = 0; i < count; ++i) SetWord(Node(Movie0(), 0, 100 + 10 * count + i) + nd::kPicture, 0xEEu);
            SetWord(Node(Movie0(), 0, k + 9) + nd::kPicture, 0xEEu);
            Run(&sub_82214330, {kPanel, k}, v);
            // The low end is included and the limit is not. NaN fails the first comparison, so it
            // leaves the row and the unit node untouched.
            const bool shown = v < limit && !(v < low);
            const std::vector<uint32_t> expected = shown ? model::SlotDecimalRow(v, count, limit, D(w::kDigitBase))
                                                         : std::vector<uint32_t>(count, 0xEEu);
            EXPECT_EQ(Pictures(Movie0(), 0, 100 + 10 * count, count), expected);
            EXPECT_EQ(Word(Node(Movie0(), 0, k + 9) + nd::kPicture), shown ? 0u : 0xEEu);
        }
    }
    if (meaning) {
        // The loop ended with five children in this group, so it is made again with four: tens,
        // ones, point and tenths. 7.5 becomes blank, 7 + 1, the point's picture 11 and 5 + 1.
        MakeGroup(Movie0(), 0, 13, 140, 4);
        Run(&sub_82214330, {kPanel, 1}, 7.5f);
        EXPECT_EQ(Pictures(Movie0(), 0, 140, 4), (std::vector<uint32_t>{0, 8, 11, 6})) << "7.5, the tens blank";
        Run(&sub_82214330, {kPanel, 1}, 0.0f);
        EXPECT_EQ(Pictures(Movie0(), 0, 140, 4), (std::vector<uint32_t>{0, 1, 11, 1})) << "0.0";
    }
}

// The one-decimal readout of movie 13: fields 9 (tens), 10 (ones), 11
// (tenths), against the rule's model over a table of values.
TEST_P(Widgets, TheDecimalReadoutRoundsUpOnHundredths) {
    namespace pf = test_support::processor_floats;
    const bool meaning = GetParam() == ConstantSet::kPlausible;
    if (meaning) {
        WriteK(w::kTenths, 10.0f);
        WriteK(w::kHundredths, 100.0f);
    }
    const uint32_t movie = Word(kPanel + rh::panel::kMovie13);
    // The lambda shares its name with the namespace. That works because the lookup of a name
    // before :: ignores variables, so model::Whole still finds the function.
    auto model = [&](float v) {
        // NaN fails both comparisons and passes through the clamp unchanged.
        if (v < K(w::kZero)) v = K(w::kZero);
        if (v > K(w::kDecimalTop)) v = K(w::kDecimalTop);
        int32_t ip = model::Whole(v);
        int32_t tenths = model::Whole(pf::Mul(v, K(w::kTenths))) % 10;
        const int32_t hundredths = model::Whole(pf::Mul(v, K(w::kHundredths))) % 10;
        // A nonzero hundredths digit raises the tenths by one, whatever its size: 12.34 shows
        // 12.4. For 9.95 the tenths go from 9 to 10, so they become 0 and the carry makes the
        // whole part 10.
        if (hundredths > 0 && ++tenths == 10) tenths = 0, ++ip;
        const int32_t q = ip / 10, tens = q % 10;
        // With a base of 10, a zero in the tens place is drawn only if a higher digit exists: a
        // whole part of 105 gives q = 10 and picture 1, while 4 gives q = 0 and a blank.
        const uint32_t tens_picture = tens != 0 ? static_cast<uint32_t>(tens + 1)
                                                : (q >= model::Whole(model::PowInt(1, D(w::kDigitBase))) ? 1u : 0u);
        return std::vector<uint32_t>{tens_picture, static_cast<uint32_t>(ip % 10 + 1), static_cast<uint32_t>(tenths + 1)};
    };
    const float values[] = {0.0f, 0.04f, 1.0f, 9.95f, 9.9f, 10.0f, 12.34f, 55.55f, 99.9f, 150.0f, -5.0f, kNaN, 1e20f};
    for (float v : values) {
        Run(&sub_82214A50, {kPanel}, v);
        EXPECT_EQ(Pictures(movie, -1, 9, 3), model(v)) << v;
    }
    if (meaning) {
        Run(&sub_82214A50, {kPanel}, 9.95f);
        EXPECT_EQ(Pictures(movie, -1, 9, 3), (std::vector<uint32_t>{2, 1, 1})) << "9.95 shows 10.0";
        Run(&sub_82214A50, {kPanel}, 4.0f);
        EXPECT_EQ(Pictures(movie, -1, 9, 3), (std::vector<uint32_t>{0, 5, 1})) << "4.0, the tens blank";
    }
}

TEST_P(Widgets, TheRaceTimeShowsEveryDigitUpTo59m59s999) {
    const uint32_t movie = Word(kPanel + rh::panel::kMovie13);
    const uint32_t kTime = test_support::kScratch + 0xA000;
    // Minutes start at bit 16, seconds at bit 10, and milliseconds fill the low ten bits: 1:02.003
    // is 0x10803.
    auto packed = [](uint32_t m, uint32_t s, uint32_t ms) { return (m << 16) | (s << 10) | ms; };
    struct Case {
        uint32_t time;
        std::vector<uint32_t> digits;  // mm ss ttt
    };
    // From 60 minutes on, the whole time is held at 59:59.999. Below that, 63 seconds and 1023
    // milliseconds show as 59.999 with the minutes kept. The top bit takes no part in the digits.
    const Case cases[] = {
        {packed(0, 0, 0), {0, 0, 0, 0, 0, 0, 0}},
        {packed(1, 2, 3), {0, 1, 0, 2, 0, 0, 3}},
        {packed(12, 34, 567), {1, 2, 3, 4, 5, 6, 7}},
        {packed(59, 59, 999), {5, 9, 5, 9, 9, 9, 9}},
        {packed(61, 0, 0), {5, 9, 5, 9, 9, 9, 9}},
        {0x80000000u | packed(61, 5, 5), {5, 9, 5, 9, 9, 9, 9}},
        {0x80000000u | packed(3, 4, 5), {0, 3, 0, 4, 0, 0, 5}},
        {packed(10, 63, 1023), {1, 0, 5, 9, 9, 9, 9}},
        {0xFFFFFFFFu, {5, 9, 5, 9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        SetWord(kTime, c.time);
        Run(&sub_82213750, {kPanel, kTime});
        std::vector<uint32_t> expected;
        // Leading zeros are drawn here, so a 0 is picture 1 and no place is blank.
        for (uint32_t d : c.digits) expected.push_back(d + 1);
        EXPECT_EQ(Pictures(movie, -1, 14, 7), expected) << std::hex << c.time;
        EXPECT_EQ(Word(kTime), c.time) << "the time itself is left";
    }
}

// Every case runs once per constant set; the meaning cases skip themselves on the scrambled one.
INSTANTIATE_TEST_SUITE_P(BothSets, Widgets, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test
