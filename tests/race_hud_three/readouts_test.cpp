// The panel's car readouts against their rules: the gear picture, the class
// and model that choose the dials' curves and face, the second needle, the
// first dial's filter and the car icon slots.
#include "panel_world.h"

namespace race_hud_test {
namespace {

namespace f = race_hud_panel::fn;
namespace pn = race_hud_panel::panel;
namespace w = test_support::physics::race_hud_panel_words;
using test_support::physics::SetName;

// Calls guest functions on a placed panel and compares the words they leave in memory with tables
// of expected values or with a host gauge model. A test writes its input into the panel, vehicle,
// car entry or race data, runs one function, then reads back panel words and movie nodes. Curves
// are compared as raw words, since a copy must match its source apart from the evaluated input and
// output. The suite runs under both constant sets, so expected curves and faces are asked for by
// set.
PPC_FUNC(__imp__sub_82212668);
PPC_FUNC(__imp__sub_82212DB0);
PPC_FUNC(__imp__sub_82212E18);
PPC_FUNC(__imp__sub_82213C90);
PPC_FUNC(__imp__sub_82213DB0);

class Readouts : public PanelWorld {
protected:
    bool Scrambled() const { return GetParam() == ConstantSet::kScrambled; }
    // A curve record in guest memory as the model's gauge.
    model::Gauge GaugeAt(uint32_t at) const { return model::GaugeAt(image_, at); }
    // The curve at `from` as the panel's copy should hold it once evaluated
    // at the empty value, word by word.
    void ExpectEvaluatedCopy(uint32_t copy, uint32_t from) {
        model::Gauge g = GaugeAt(from);
        model::GaugeSet(g, K(rh::words::kZero), K(rh::words::kZero));
        for (uint32_t k = 0; k < rh::gauge::kBytes; k += 4) {
            // The expected words start as the source's; just input and output are replaced by the
            // model's results, so a stray write elsewhere in the copy shows up with its offset.
            uint32_t want = Word(from + k);
            if (k == rh::gauge::kInput) want = std::bit_cast<uint32_t>(g.input);
            if (k == rh::gauge::kOutput) want = std::bit_cast<uint32_t>(g.output);
            EXPECT_EQ(Word(copy + k), want) << "curve word +" << k;
        }
    }
    uint32_t RaceEntry(uint32_t racer) const {
        return kRaceData + hp::car::kRaceDataEntries + hp::car::kEntryBytes * racer;
    }
};

TEST_P(Readouts, TheGearPictureFollowsTheGearWord) {
    // Gear less one, except that negative gears give 6, gear 0 gives 5 and gear 6 gives 7, as 6 -
    // 1 = 5 is already the picture of gear 0. INT32_MIN has to be caught by a signed test before
    // the subtraction, which would wrap it.
    const std::pair<int32_t, uint32_t> rows[] = {
        {INT32_MIN, 6}, {-5, 6}, {-1, 6}, {0, 5}, {1, 0}, {2, 1}, {5, 4}, {6, 7}, {7, 6}, {8, 7}, {100, 99},
    };
    for (const auto& [gear, picture] : rows) {
        Run(&__imp__sub_82212DB0, {kPanel, static_cast<uint32_t>(gear)});
        EXPECT_EQ(Picture(Movie(0), -1, 11), picture) << "gear " << gear;
    }
}

TEST_P(Readouts, TheSecondNeedleShowsTheSecondCurvesOutput) {
    for (uint32_t k = 0; k < rh::gauge::kBytes; k += 4) SetWord(P(rh::panel::kSecondGauge) + k, Word(w::kSecondCurve + k));
    for (const float x : {0.0f, 1500.0f, 4321.5f, 6000.0f, 9000.0f, -50.0f}) {
        // Read before the run, so the model starts from the same record the guest is about to
        // change.
        model::Gauge g = GaugeAt(P(rh::panel::kSecondGauge));
        model::GaugeSet(g, x, K(rh::words::kZero));
        Run(&__imp__sub_82212E18, {kPanel}, x);
        EXPECT_EQ(Bits(P(pn::kSecondOutput)), std::bit_cast<uint32_t>(g.output)) << x;
        // This needle's angle is the output word itself, bit for bit, with no offset added.
        EXPECT_EQ(Bits(Node(Movie(0), 0, 5) + rh::node::kAngle), Bits(P(pn::kSecondOutput))) << x;
    }
}

TEST_P(Readouts, TheFirstDialsFilterStartsFromTheCar) {
    SetFloat(kVehicle + rh::readouts::kLevel, 37.25f);
    Run(&__imp__sub_82212668, {kPanel});
    EXPECT_EQ(Float(P(rh::panel::kLevel)), 37.25f);
    EXPECT_EQ(Float(P(rh::panel::kLevelFull)), 37.25f);
    EXPECT_EQ(Bits(P(rh::panel::kLevelEmpty)), Bits(rh::words::kZero));
}

// The class value, the model word and the racer: the row and class chosen.
TEST_P(Readouts, TheModelChoosesTheCurveAndTheClassTheFace) {
    struct Row {
        uint32_t racer;
        int32_t class_value;
        uint32_t model, row, klass;
    };
    // Class values of 2 and below give class 0, 3 to 6 give 1, 7 and above give 2, compared as
    // signed. Models up to 71 are their own row; 72, 0xFFFFFFFF and 0x80000000 take row 0 but keep
    // their class: model 0xFFFFFFFF with class value 7 is row 0, class 2.
    const Row rows[] = {
        {0, 2, 0, 0, 0},   {0, 3, 1, 1, 1},          {2, 6, 37, 37, 1},         {5, 7, 71, 71, 2},
        {0, -4, 5, 5, 0},  {1, INT32_MAX, 12, 12, 2}, {0, 0, 72, 0, 0},           {0, 7, 0xFFFFFFFFu, 0, 2},
        {0, 3, 0x80000000u, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "racer " << r.racer << " class " << r.class_value << " model " << r.model);
        SetWord(P(rh::panel::kRacer), r.racer);
        SetWord(RaceEntry(r.racer) + hp::car::kClass, static_cast<uint32_t>(r.class_value));
        SetWord(RaceEntry(r.racer) + hp::car::kModel, r.model);
        // The 12345.0 is a decoy: both gauges are expected at the empty value, so a function that
        // used the float it was handed would fail.
        Run(&__imp__sub_82213C90, {kPanel}, 12345.0);
        const uint32_t curve = w::DialCurve(r.row, Scrambled());
        ExpectEvaluatedCopy(P(rh::panel::kMainGauge), w::kCurves + w::kCurveBytes * curve);
        ExpectEvaluatedCopy(P(rh::panel::kSecondGauge), w::kSecondCurve);
        EXPECT_EQ(Picture(Movie(0), 0, 8), w::DialFace(r.row, r.klass, Scrambled()));
    }
}

TEST_P(Readouts, ARowNamingNoCandidateCurveTakesCurveZero) {
    SetWord(P(rh::panel::kRacer), 0);
    SetWord(RaceEntry(0) + hp::car::kModel, 4);
    SetWord(w::kDialTable + w::kDialRowBytes * 4, 3);
    Run(&__imp__sub_82213C90, {kPanel});
    ExpectEvaluatedCopy(P(rh::panel::kMainGauge), w::kCurves);
}

// The car icons: five kind words and the model give the indicator and the
// slots +480, +484, +488.
TEST_P(Readouts, TheKindWordsFillTheIconSlotsFromTheLast) {
    struct Row {
        std::array<uint32_t, 5> kinds;
        uint32_t model, indicator;
        std::array<int32_t, 3> slots;  // +480, +484, +488
    };
    // Kinds 2, 3 and 4 give icons 0, 1 and 2, once however often they occur, placed in rising
    // order from slot 2 back to slot 0. In the first row kinds 4, 2 and 4 put icon 0 in slot 2 and
    // icon 2 in slot 1, leaving slot 0 at -1. Other kinds give no icon. The indicator is 1 when a
    // kind is 1 or the model is 10.
    const Row rows[] = {
        {{4, 2, 0, 4, 1}, 3, 1, {-1, 2, 0}},
        {{0, 0, 0, 0, 0}, 3, 0, {-1, -1, -1}},
        {{0, 0, 0, 0, 0}, 10, 1, {-1, -1, -1}},
        {{2, 3, 4, 0, 0}, 9, 0, {2, 1, 0}},
        {{3, 3, 3, 3, 3}, 11, 0, {-1, -1, 1}},
        {{4, 5, 0xFFFFFFFFu, 1, 1}, 0, 1, {-1, -1, 2}},
        {{3, 4, 0, 0, 0}, 10, 1, {-1, 2, 1}},
    };
    const uint32_t m0 = Movie(0);
    for (const Row& r : rows) {
        for (const uint32_t switch2 : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "kinds " << r.kinds[0] << r.kinds[1] << r.kinds[2] << r.kinds[3]
                                            << r.kinds[4] << " model " << r.model << " switch 2 " << switch2);
            for (uint32_t k = 0; k < 5; ++k) SetWord(kCarEntry + hp::car::kKinds + 12 * k, r.kinds[k]);
            SetWord(kCarEntry + hp::car::kModel, r.model);
            // Preset to 1, so the rows expecting 0 prove that the function clears it.
            SetWord(P(pn::kIndicator), 1);
            SetWord(P(pn::kSwitch2), switch2);
            Run(&__imp__sub_82213DB0, {kPanel});
            EXPECT_EQ(Word(P(pn::kIndicator)), r.indicator);
            for (uint32_t p = 0; p < 3; ++p) {
                EXPECT_EQ(Word(P(pn::kSlot0 + 4 * p)), static_cast<uint32_t>(r.slots[p])) << "slot " << p;
                const uint32_t shown = r.slots[p] >= 0 ? 1 : 0;
                EXPECT_EQ(Visible(m0, 0, p + 12), shown) << "position " << p;
                EXPECT_EQ(Visible(m0, 0, p + 9), shown) << "position " << p;
            }
            EXPECT_EQ(Visible(m0, 0, 1), switch2 & r.indicator);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Readouts, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace race_hud_test
