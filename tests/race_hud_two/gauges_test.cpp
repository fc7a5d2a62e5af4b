// The gauge cluster of movie 22, translated, against its rules on recording
// fakes: the readouts and slots, the set-up for a car (its model's template
// and face, its class), the racer binding, the tick with its toggle and the
// release; a view and its nodes placed at the top of the 4 GiB window.
#include "gauges_world.h"

// Runs the translated functions of the gauge view one at a time and compares guest memory with a
// host model, then checks the larger steps by the calls they make. The readout and slot tests read
// back nodes; the binding and tick tests replace inner steps with fakes and look at their order
// and argument registers. The view leads to a state record, which keeps the racer, vehicle, toggle
// and two gauges, and to a list used by the button test and the release. Binding has to come
// before a tick, which takes its car from the vehicle word that binding stores.
PPC_FUNC(sub_82217C70);  // RaceHud::BindRacer
PPC_FUNC(sub_82216C40);  // GaugeView::SetUpForCar
PPC_FUNC(sub_82216B08);  // GaugeView::CarClass
PPC_FUNC(sub_82216D78);  // GaugeView::ApplyToggle
PPC_FUNC(sub_82216BA8);  // GaugeView::Destroy
PPC_FUNC(sub_82217AC8);  // RaceHud::UpdateMovie22Gauges
PPC_FUNC(sub_822173E8);  // GaugeView::SetMainNeedle
PPC_FUNC(sub_82217538);  // GaugeView::SetSecondNeedle
PPC_FUNC(sub_82217460);  // GaugeView::SetGear
PPC_FUNC(sub_822174E0);  // GaugeView::ShowEntryFlag
PPC_FUNC(sub_822176E8);  // GaugeView::SetInputBar
PPC_FUNC(sub_82217380);  // GaugeView::ShowSlot
PPC_FUNC(sub_82216FD0);  // GaugeView::ShowSlotDecimal
PPC_FUNC(sub_82217168);  // GaugeView::ShowSlotInteger

namespace race_hud_test {
namespace {

namespace gst = rg::state;
namespace gn = rg::nodes;
namespace gfn = rg::fn;
namespace nd = rh::node;
namespace hw = rh::words;
namespace pf = test_support::processor_floats;
using model::Whole;

inline constexpr uint32_t kGaugeRaceData = test_support::kScratch + 0x400000;
inline constexpr uint32_t kGaugeVehicle = test_support::kScratch + 0x60000;
inline constexpr uint32_t kEntry = test_support::kScratch + 0x68000;
inline constexpr uint32_t kInput = test_support::kScratch + 0x6A000;
// Guest address of the word that points at the vehicle table; with 0 there, binding stores a
// vehicle of 0.
inline constexpr uint32_t kVehicleTable = 0x826C2E34u;
// A value the tests put in a node beforehand, so that a node still holding it afterwards proves
// that nothing was written.
inline constexpr uint32_t kUnchanged = 77;

using GaugeReadouts = GaugeWorld;

TEST_P(GaugeReadouts, TheGearPictureFollowsTheGear) {
    // Gear less one, except below 0 (picture 6), at 0 (5) and at 6 (7). INT32_MIN is included
    // because subtracting one first would wrap it to a large positive number.
    const std::pair<int32_t, uint32_t> cases[] = {{-1, 6}, {0, 5}, {1, 0}, {2, 1}, {5, 4},
                                                  {6, 7}, {7, 6}, {INT32_MIN, 6}, {100, 99}};
    for (const auto& [gear, picture] : cases) {
        Run(&sub_82217460, {kView, static_cast<uint32_t>(gear)});
        EXPECT_EQ(Word(Top(gn::kGear) + nd::kPicture), picture) << "gear " << gear;
    }
}

TEST_P(GaugeReadouts, TheEntryFlagShowsItsWord) {
    for (uint32_t flag : {0u, 1u, 7u, 0xFFFFFFFFu}) {
        Run(&sub_822174E0, {kView, flag});
        EXPECT_EQ(Word(Top(gn::kEntryFlag) + nd::kVisible), flag);
    }
}

// The third bar's offset: 188 less the whole part of -x times its scale
// (single product, the HUD's conversion), as a single.
TEST_P(GaugeReadouts, TheThirdInputBarSitsAt188LessItsScaledInput) {
    for (float x : {0.0f, 1.0f, -1.0f, 0.4f, -2.75f, 3.0e9f, -1e30f, kNaN}) {
        Run(&sub_822176E8, {kView}, x);
        const int32_t w = Whole(pf::Mul(pf::Neg(x), K(rg::words::kInputBarScale)));
        // A product of 10.7 has the whole part 10 and puts the bar at 178. The subtraction is
        // unsigned because w can be the lowest int32, where a signed 188 - w would overflow: 188 -
        // 0x80000000 wraps to 0x800000BC, which reads back as -2147483460.
        const float expected = static_cast<float>(static_cast<int32_t>(188u - static_cast<uint32_t>(w)));
        EXPECT_EQ(Bits(Top(gn::kInputBar) + gn::kInputOffset), std::bit_cast<uint32_t>(expected)) << x;
    }
}

// Each needle's gauge takes the input (clamped, interpolated); the main
// needle's node turns to its output plus the offset word, the second's to
// its output.
TEST_P(GaugeReadouts, TheNeedlesFollowTheirGauges) {
    for (uint32_t k = 0; k < 28; ++k) {
        // Whole 28-word records are copied in, the main one from template 2, so the needles have
        // curves to evaluate without a set-up for a car.
        SetWord(kState + gst::kMainGauge + 4 * k, Word(TemplateAt(2) + 4 * k));
        SetWord(kState + gst::kSecondGauge + 4 * k, Word(rg::words::kSecondTemplate + 4 * k));
    }
    for (float x : {-5.0f, 0.0f, 0.5f, 10.0f, 61.5f, 139.0f, 140.0f, 500.0f, kNaN}) {
        SCOPED_TRACE(x);
        // Both models are read before the runs, because the guest overwrites the input and output
        // in these same records.
        model::Gauge main = GaugeAt(kState + gst::kMainGauge), second = GaugeAt(kState + gst::kSecondGauge);
        Run(&sub_822173E8, {kView}, x);
        Run(&sub_82217538, {kView}, x);
        model::GaugeSet(main, x, K(hw::kZero));
        model::GaugeSet(second, x, K(hw::kZero));
        EXPECT_EQ(Bits(kState + gst::kMainGauge + rh::gauge::kInput), std::bit_cast<uint32_t>(main.input));
        EXPECT_EQ(Bits(kState + gst::kMainGauge + rh::gauge::kOutput), std::bit_cast<uint32_t>(main.output));
        EXPECT_EQ(Bits(Dial(gn::kMainNeedle) + nd::kAngle),
                  std::bit_cast<uint32_t>(pf::Add(main.output, K(hw::kNeedleOffset))));
        EXPECT_EQ(Bits(kState + gst::kSecondGauge + rh::gauge::kOutput), std::bit_cast<uint32_t>(second.output));
        EXPECT_EQ(Bits(Dial(gn::kSecondNeedle) + nd::kAngle), std::bit_cast<uint32_t>(second.output));
    }
}

using GaugeSlots = GaugeWorld;

TEST_P(GaugeSlots, ASlotShowsOrHidesItsTwoNodes) {
    for (uint32_t k = 0; k < 3; ++k)
        for (uint32_t flag : {1u, 0u, 5u}) {
            Run(&sub_82217380, {kView, k, flag});
            EXPECT_EQ(Word(Dial(k + 12) + nd::kVisible), flag);
            EXPECT_EQ(Word(Dial(k + 9) + nd::kVisible), flag);
        }
    // Field 15 is 3 + 12, where a slot after the last would be; it must still be 0 after the nine
    // runs.
    EXPECT_EQ(Word(Dial(15) + nd::kVisible), 0u) << "no fourth slot";
}

// An integer below 120 shows its digits, leading zeros blank, the unit node
// picture 1; 120 and above (unsigned) leave the slot untouched.
TEST_P(GaugeSlots, IntegerSlotsShowValuesBelow120) {
    const uint32_t first = 40;
    for (uint32_t count : {3u, 2u}) {
        // 119 and 120 sit on either side of the limit. 0xFFFFFFFF would pass a signed test as -1,
        // so it shows that the compare is unsigned.
        for (uint32_t q : {0u, 7u, 10u, 100u, 105u, 119u, 120u, 1000u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(testing::Message() << "count " << count << " value " << q);
            // Spreads the values over the three slots: 0 goes to slot 0, 7 to slot 1 and 119 to
            // slot 2.
            const uint32_t k = q % 3;
            MakeGroup(M22(), 7, k + 12, first, count);
            for (uint32_t i = 0; i < count; ++i) SetWord(Dial(first + i) + nd::kPicture, kUnchanged);
            SetWord(Dial(k + 9) + nd::kPicture, kUnchanged);
            Run(&sub_82217168, {kView, q, k});
            if (q >= 120) {
                EXPECT_EQ(Pictures(M22(), 7, first, count), std::vector<uint32_t>(count, kUnchanged));
                EXPECT_EQ(Word(Dial(k + 9) + nd::kPicture), kUnchanged);
            } else {
                EXPECT_EQ(Pictures(M22(), 7, first, count),
                          model::DigitRow(static_cast<int32_t>(q), count, D(hw::kDigitBase)));
                EXPECT_EQ(Word(Dial(k + 9) + nd::kPicture), 1u);
            }
        }
    }
}

// A decimal from the empty value up to (not including) the tenths word
// shows its digits, the point and the tenths, the unit blank; outside, or a
// NaN, the slot is untouched.
TEST_P(GaugeSlots, DecimalSlotsShowValuesInsideTheirRange) {
    const uint32_t first = 60, count = 5, k = 1;
    // The limits come from the constant set and not from literals, so the samples below are built
    // from top and zero and move with the set.
    const float top = K(hw::kTenths), zero = K(hw::kZero);
    const float inside[] = {zero, pf::Mul(top, 0.01f), pf::Mul(top, 0.5f), pf::Mul(top, 0.999f),
                            std::nextafter(top, zero)};
    // The top itself is outside while the single just below it is inside, and the single just
    // below zero is outside again, so a limit that is off by one rounding step at either end is
    // noticed. NaN has to fail the range test as well.
    const float outside[] = {top, std::nextafter(zero, -1.0f), pf::Mul(top, 2.0f), kNaN, -1e30f};
    MakeGroup(M22(), 7, k + 12, first, count);
    for (float v : inside) {
        SCOPED_TRACE(v);
        SetWord(Dial(k + 9) + nd::kPicture, kUnchanged);
        Run(&sub_82216FD0, {kView, k}, v);
        EXPECT_EQ(Pictures(M22(), 7, first, count),
                  model::SlotDecimalRow(v, count, K(hw::kTenths), D(hw::kDigitBase)));
        EXPECT_EQ(Word(Dial(k + 9) + nd::kPicture), 0u);
    }
    for (float v : outside) {
        SCOPED_TRACE(v);
        for (uint32_t i = 0; i < count; ++i) SetWord(Dial(first + i) + nd::kPicture, kUnchanged);
        SetWord(Dial(k + 9) + nd::kPicture, kUnchanged);
        Run(&sub_82216FD0, {kView, k}, v);
        EXPECT_EQ(Pictures(M22(), 7, first, count), std::vector<uint32_t>(count, kUnchanged));
        EXPECT_EQ(Word(Dial(k + 9) + nd::kPicture), kUnchanged);
    }
}

// The set-up for a car: the racer's car entry's model picks the row, the
// row the main template and the class's face; both gauges set to the empty
// value.
class GaugeSetUp : public GaugeWorld {
protected:
    void SetUp() override {
        GaugeWorld::SetUp();
        SetWord(rg::entries::kRaceData, kGaugeRaceData);
        // The class step is faked: it notes the entry it was asked about and answers class_, so
        // the set-up is tested apart from the class rule, which has its own suite.
        fakes_.BindBody(gfn::kCarClass, [this](PPCContext& ctx, uint8_t*) {
            class_asked_.push_back(static_cast<uint32_t>(ctx.r3));
            ctx.r3 = class_;
        });
    }
    // Entries start 48 bytes in and are 3,936 bytes apart: racer 2's is at 48 + 7,872 = 7,920.
    uint32_t EntryOf(uint32_t racer) const { return kGaugeRaceData + 48 + 3936 * racer; }

    // Runs the set-up for (racer, model word, class); checks the gauges and
    // the face against `row` and `t`.
    void Check(uint32_t racer, uint32_t model_word, uint32_t cls, uint32_t row, uint32_t t) {
        SCOPED_TRACE(testing::Message() << "racer " << racer << " model " << model_word << " class " << cls);
        class_ = cls;
        class_asked_.clear();
        SetWord(kState + gst::kRacer, racer);
        SetWord(EntryOf(racer) + rg::entries::kModel, model_word);
        SetWord(Dial(gn::kDialFace) + nd::kPicture, kUnchanged);
        Run(&sub_82216C40, {kView});
        EXPECT_EQ(class_asked_, std::vector<uint32_t>{EntryOf(racer)});
        model::Gauge main = GaugeAt(TemplateAt(t)), second = GaugeAt(rg::words::kSecondTemplate);
        model::GaugeSet(main, K(hw::kZero), K(hw::kZero));
        model::GaugeSet(second, K(hw::kZero), K(hw::kZero));
        // Compared raw up to word 23. The input and output lie behind these words and change with
        // the evaluation, so they are checked against the model instead.
        for (uint32_t k = 0; k < 24; ++k)  // the points, lowest and highest
            ASSERT_EQ(Word(kState + gst::kMainGauge + 4 * k), Word(TemplateAt(t) + 4 * k)) << "word " << k;
        EXPECT_EQ(Word(kState + gst::kMainGauge + rh::gauge::kCount), main.count);
        EXPECT_EQ(Bits(kState + gst::kMainGauge + rh::gauge::kInput), std::bit_cast<uint32_t>(main.input));
        EXPECT_EQ(Bits(kState + gst::kMainGauge + rh::gauge::kOutput), std::bit_cast<uint32_t>(main.output));
        EXPECT_EQ(Word(kState + gst::kSecondGauge + rh::gauge::kCount), second.count);
        EXPECT_EQ(Bits(kState + gst::kSecondGauge + rh::gauge::kOutput), std::bit_cast<uint32_t>(second.output));
        // A row is the template index followed by one face for each of the three classes, so class
        // 2 reads the word at +12.
        EXPECT_EQ(Word(Dial(gn::kDialFace) + nd::kPicture), Word(Row(row) + 4 + 4 * cls));
    }
    uint32_t class_ = 0;
    std::vector<uint32_t> class_asked_;
};

TEST_P(GaugeSetUp, TheCarsModelPicksTheTemplateAndTheFace) {
    const std::array<uint32_t, 3> cases[] = {{0, 0, 0}, {2, 1, 1}, {6, 2, 2}, {1, 35, 2}, {3, 71, 0}};
    for (const auto& [racer, model_word, cls] : cases) Check(racer, model_word, cls, model_word, Word(Row(model_word)));
}

// A model word from a replay image outside the table's 72 rows takes row 0;
// a row's template index outside 0 to 2 takes template 0.
TEST_P(GaugeSetUp, AModelOrTemplateOutsideTheTablesTakesTheFirst) {
    // 72 is the first value past the table. 0x80000000 is negative as a signed number and would
    // slip past a signed upper limit on its own.
    for (uint32_t model_word : {72u, 1000u, 0xFFFFFFFFu, 0x80000000u}) Check(1, model_word, 2, 0, Word(Row(0)));
    for (uint32_t t : {3u, 0xFFFFFFFFu}) {
        // Just the template falls back here: the model still picks row 5, so the face must come
        // from row 5 and not from row 0.
        SetWord(Row(5), t);
        Check(0, 5, 1, 5, 0);
    }
}

// The class: v (the curve pair's +1056 after its upper limit is set from
// the car data's +1268) against x (the object record's +12) times the two
// share words: below the first 0, below the second 1, else (and unordered) 2.
class GaugeClass : public GaugeWorld {
protected:
    static constexpr uint32_t kRecord = test_support::kScratch + 0x6C000;
    void SetUp() override {
        GaugeWorld::SetUp();
        fakes_.BindBody(gfn::kRecord1888, [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kEntry);
            ctx.r3 = kRecord;
        });
        // The address the function passes for the car data is kept, because the next two fakes
        // check their arguments against it.
        fakes_.BindBody(gfn::kCarData, [this](PPCContext& ctx, uint8_t*) { car_data_ = static_cast<uint32_t>(ctx.r3); });
        fakes_.BindBody(gfn::kToVehicleSetup, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kEntry);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), car_data_);
        });
        fakes_.BindBody(gfn::kSetUpperLimit, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), car_data_ + 1268);
            const uint32_t pair = static_cast<uint32_t>(ctx.r3);
            // The car data is taken as 1,856 bytes long; a pair that started inside it would
            // overlap it, and setting the limit could then damage the data it is derived from.
            EXPECT_GE(pair, car_data_ + 1856) << "the pair lies beyond the car data";
            // The fake puts v_ in the word that the function classes afterwards, so the test
            // chooses the value without a real curve.
            SetFloat(pair + 1056, v_);
        });
    }
    uint32_t car_data_ = 0;
    float v_ = 0;
};

TEST_P(GaugeClass, TheCurveValueAgainstTwoSharesOfTheRecord) {
    const float s1 = K(rg::words::kClassOneShare), s2 = K(rg::words::kClassTwoShare);
    // With x NaN both shares are NaN, no value is below them, and the class must be 2.
    for (float x : {100.0f, 37.25f, -20.0f, kNaN}) {
        const float a = pf::Mul(x, s1), b = pf::Mul(x, s2);
        // Steps over both limits: the single just below a, a itself, the midpoint, the single just
        // below b, b, one above it, and NaN. Being equal to a limit doesn't count as being below
        // it, so v = a is not class 0.
        for (float v : {std::nextafter(a, -1e30f), a, pf::Mul(pf::Add(a, b), 0.5f), std::nextafter(b, -1e30f), b,
                        pf::Add(b, 1.0f), kNaN}) {
            SCOPED_TRACE(testing::Message() << "x " << x << " v " << v);
            v_ = v;
            SetFloat(kRecord + 12, x);
            // Reset so that a non-zero address afterwards proves that the car data was made in
            // this run.
            car_data_ = 0;
            Run(&sub_82216B08, {kEntry});
            EXPECT_NE(car_data_, 0u) << "the car data is made";
            // The order of the two tests matters when b is not above a, as a negative x can make
            // it: a v below a is class 0 whatever b is.
            const uint32_t expected = v < a ? 0u : v < b ? 1u : 2u;
            EXPECT_EQ(static_cast<uint32_t>(result_.r3), expected);
        }
    }
}

// Binding keeps the racer and its vehicle (0 without a vehicle table), then
// sets up the car, its slots and the toggle, each with the view.
TEST_P(GaugeSetUp, BindingKeepsTheRacerAndItsVehicleThenSetsUp) {
    for (uint32_t a : {gfn::kSetUpForCar, gfn::kSetUpSlots, gfn::kApplyToggle}) fakes_.BindBody(a);
    for (const auto& [table, racer] : {std::pair{kGaugeVehicle, 3u}, {kGaugeVehicle, 0u}, {0u, 2u}}) {
        SetWord(kVehicleTable, table);
        const size_t before = fakes_.Calls().size();
        Run(&sub_82217C70, {kView, racer});
        EXPECT_EQ(Word(kState + gst::kRacer), racer);
        // Vehicles are 6,272 bytes apart, so racer 3's lies 18,816 bytes into the table. Without a
        // table the word must be 0 and not 6272 * 2, a non-zero address that a tick would take for
        // a vehicle.
        EXPECT_EQ(Word(kState + gst::kVehicle), table == 0 ? 0u : table + 6272 * racer);
        std::vector<std::pair<uint32_t, uint32_t>> calls;
        const auto all = fakes_.Calls();
        for (size_t i = before; i < all.size(); ++i)
            calls.push_back({all[i].address, static_cast<uint32_t>(all[i].at_entry.r3)});
        const std::vector<std::pair<uint32_t, uint32_t>> expected = {
            {gfn::kSetUpForCar, kView}, {gfn::kSetUpSlots, kView}, {gfn::kApplyToggle, kView}};
        EXPECT_EQ(calls, expected);
    }
}

TEST_P(GaugeSetUp, TheToggleShowsThePanelAndHidesTheSpeedOnlyLayout) {
    for (uint32_t toggle : {1u, 0u}) {
        SetWord(kState + gst::kToggle, toggle);
        // Set to 1 in both rounds, so the 0 expected below proves that this node is hidden
        // whatever the toggle says.
        SetWord(Top(gn::kSpeedOnly) + nd::kVisible, 1);
        Run(&sub_82216D78, {kView});
        EXPECT_EQ(Word(Top(gn::kPanel) + nd::kVisible), toggle);
        EXPECT_EQ(Word(Top(gn::kSpeedOnly) + nd::kVisible), 0u);
    }
}

// The tick, every step faked: the car's values handed on in order.
class GaugeTick : public GaugeWorld {
protected:
    void SetUp() override {
        GaugeWorld::SetUp();
        SetWord(kState + gst::kVehicle, kGaugeVehicle);
        SetWord(kGaugeVehicle + rh::readouts::kCarEntry, kEntry);
        fakes_.BindBody(gfn::kButtonPressed, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kList);
            ctx.r3 = pressed_;
        });
        fakes_.BindBody(gfn::kSpeedKmh, [this](PPCContext& ctx, uint8_t*) { ctx.f1 = kmh_; });
        fakes_.BindBody(gfn::kFloat2224, [this](PPCContext& ctx, uint8_t*) { ctx.f1 = needle_; });
        for (uint32_t a : kSteps) fakes_.BindBody(a);
    }
    static constexpr uint32_t kSteps[] = {gfn::kShowSpeed,       gfn::kUpdateSlots,    gfn::kSetGear,
                                          gfn::kSetMainNeedle,   gfn::kSetBar,         gfn::kSetSecondNeedle,
                                          gfn::kShowEntryFlag,   gfn::kSetInputBarA,   gfn::kSetInputBarB,
                                          gfn::kSetInputBar};
    uint32_t pressed_ = 0;
    float kmh_ = 0, needle_ = 0;
};

TEST_P(GaugeTick, EachTickHandsTheCarsValuesOnInOrder) {
    struct Car {
        uint32_t racer;
        float kmh, f6252, f6256, f6260, level, second, needle;
        uint32_t gear, flag;
        int16_t inputs[3];
    };
    // Beyond plain values, the rows carry NaN, floats too large for an int32, negative zero and
    // the int16 extremes. Racer 0x102 is there for the input table, which goes by the racer's low
    // byte.
    const Car cars[] = {
        {0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, {0, 0, 0}},
        {3, 123.4f, 45.9f, 119.5f, 0.25f, 0.75f, 3.5f, 6500.0f, 4, 1, {16384, -16384, 1}},
        {6, kNaN, kNaN, 3.0e9f, -0.0f, kNaN, -1e30f, kNaN, 0xFFFFFFFFu, 7, {-32768, 32767, -1}},
        {0x102, -3.0e9f, 1e30f, -1e30f, kNaN, 1e30f, 1.0f, -2.5f, 6, 0xFFFFFFFFu, {1000, -1000, 32767}},
    };
    uint32_t inputs = kInput;
    for (const Car& c : cars) {
        SCOPED_TRACE(testing::Message() << "racer " << c.racer << " speed " << c.kmh);
        const size_t mark = fakes_.Calls().size();
        SetWord(kState + gst::kRacer, c.racer);
        inputs += 0x40;  // each car its own record
        // Racer 0x102 gives 0x102 & 0xFF = 2, so its record address belongs in entry 2. A tick
        // that indexed with the full word would look in another place and miss the inputs.
        SetWord(rg::entries::kCarInputs + 4 * (c.racer & 0xFFu), inputs);
        for (uint32_t k = 0; k < 3; ++k) image_.Write<uint16_t>(inputs + 4 + 2 * k, static_cast<uint16_t>(c.inputs[k]));
        SetFloat(kGaugeVehicle + rh::readouts::kSlotInteger150, c.f6252);
        SetFloat(kGaugeVehicle + rh::readouts::kSlotInteger, c.f6256);
        SetFloat(kGaugeVehicle + rh::readouts::kSlotDecimal, c.f6260);
        SetFloat(kGaugeVehicle + rh::readouts::kLevel, c.level);
        SetFloat(kGaugeVehicle + rh::readouts::kSecondNeedle, c.second);
        SetWord(kGaugeVehicle + rh::readouts::kGear, c.gear);
        SetWord(kEntry + rh::readouts::kEntryFlag, c.flag);
        kmh_ = c.kmh;
        needle_ = c.needle;
        Run(&sub_82217AC8, {kView});
        EXPECT_EQ(static_cast<uint32_t>(result_.r3), 0u);
        // The order of every call of this tick.
        std::vector<uint32_t> order;
        const auto all = fakes_.Calls();
        for (size_t i = mark; i < all.size(); ++i) order.push_back(all[i].address);
        // The button comes first, so a press is handled before the readouts. The speed and the
        // main needle's value are fetched just before the steps that show them.
        const std::vector<uint32_t> expected_order = {
            gfn::kButtonPressed, gfn::kSpeedKmh, gfn::kShowSpeed,     gfn::kUpdateSlots,     gfn::kSetGear,
            gfn::kFloat2224,     gfn::kSetMainNeedle, gfn::kSetBar,   gfn::kSetSecondNeedle, gfn::kShowEntryFlag,
            gfn::kSetInputBarA,  gfn::kSetInputBarB,  gfn::kSetInputBar};
        EXPECT_EQ(order, expected_order);
        auto last = [&](uint32_t address) {
            const auto calls = fakes_.CallsTo(address);
            EXPECT_FALSE(calls.empty());
            return calls.back().at_entry;
        };
        // Float registers hold doubles. Narrowing to single and comparing bits also works for NaN,
        // which is never equal to itself, and tells -0.0 from 0.0.
        auto bits = [](double f) { return std::bit_cast<uint32_t>(static_cast<float>(f)); };
        for (uint32_t a : kSteps) EXPECT_EQ(static_cast<uint32_t>(last(a).r3), kView);
        // The unit is multiplied in double and the product rounded to single before the whole part
        // is taken; rounding at another point could give a different number near a whole value.
        const float speed = static_cast<float>(static_cast<double>(c.kmh) * D(hw::kSpeedUnit));
        EXPECT_EQ(static_cast<uint32_t>(last(gfn::kShowSpeed).r4), static_cast<uint32_t>(Whole(speed)));
        // f6256 goes in r4 and f6252 in r5, not the other way round. For the second car these are
        // 119 and 45, the whole parts of 119.5 and 45.9.
        EXPECT_EQ(static_cast<uint32_t>(last(gfn::kUpdateSlots).r4), static_cast<uint32_t>(Whole(c.f6256)));
        EXPECT_EQ(static_cast<uint32_t>(last(gfn::kUpdateSlots).r5), static_cast<uint32_t>(Whole(c.f6252)));
        EXPECT_EQ(bits(last(gfn::kUpdateSlots).f1), std::bit_cast<uint32_t>(c.f6260));
        EXPECT_EQ(static_cast<uint32_t>(last(gfn::kSetGear).r4), c.gear);
        EXPECT_EQ(bits(last(gfn::kSetMainNeedle).f1), std::bit_cast<uint32_t>(c.needle));
        EXPECT_EQ(bits(last(gfn::kSetBar).f1), std::bit_cast<uint32_t>(c.level));
        EXPECT_EQ(bits(last(gfn::kSetSecondNeedle).f1), std::bit_cast<uint32_t>(c.second));
        EXPECT_EQ(static_cast<uint32_t>(last(gfn::kShowEntryFlag).r4), c.flag);
        const uint32_t bars[] = {gfn::kSetInputBarA, gfn::kSetInputBarB, gfn::kSetInputBar};
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(bits(last(bars[k]).f1),
                      std::bit_cast<uint32_t>(pf::Mul(static_cast<float>(c.inputs[k]), K(rg::words::kInputScale))))
                << "bar " << k;
    }
}

// The menu button flips the toggle and shows node (-1, 3) by it at once;
// pressed twice the panel is back as it was.
TEST_P(GaugeTick, TheMenuButtonTogglesThePanel) {
    SetWord(kState + gst::kVehicle, 0);
    SetWord(kState + gst::kToggle, 0);
    SetWord(Top(gn::kPanel) + nd::kVisible, kUnchanged);
    // Pairs of the button's answer and the node's value afterwards. The first 0 leaves the mark in
    // place; 1 turns the panel on, a following 0 keeps it on, and the next two presses turn it off
    // and on again. The answer 2 counts as a press too and turns it off.
    const std::pair<uint32_t, uint32_t> ticks[] = {{0, kUnchanged}, {1, 1}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {0, 0}};
    for (const auto& [pressed, shown] : ticks) {
        pressed_ = pressed;
        Run(&sub_82217AC8, {kView});
        EXPECT_EQ(Word(Top(gn::kPanel) + nd::kVisible), shown);
        EXPECT_EQ(Word(kState + gst::kToggle), shown == kUnchanged ? 0u : shown);
        EXPECT_EQ(static_cast<uint32_t>(result_.r3), 0u);
    }
}

// A racer bound without a vehicle table has a vehicle of 0: the tick shows
// nothing for it (the toggle still answers the button) and answers 0.
TEST_P(GaugeTick, ARacerWithoutAVehicleShowsNothing) {
    SetWord(kState + gst::kVehicle, 0);
    pressed_ = 1;
    Run(&sub_82217AC8, {kView});
    EXPECT_EQ(static_cast<uint32_t>(result_.r3), 0u);
    EXPECT_EQ(fakes_.CallsTo(gfn::kButtonPressed).size(), 1u);
    // Neither the steps nor the two fetches may run, as they would work from a vehicle at address
    // 0.
    for (uint32_t a : kSteps) EXPECT_TRUE(fakes_.CallsTo(a).empty()) << std::hex << a;
    EXPECT_TRUE(fakes_.CallsTo(gfn::kSpeedKmh).empty());
    EXPECT_TRUE(fakes_.CallsTo(gfn::kFloat2224).empty());
    // The press still counts, so the button has to be handled before the tick gives up on a
    // missing vehicle.
    EXPECT_EQ(Word(kState + gst::kToggle), 1u);
    EXPECT_EQ(Word(Top(gn::kPanel) + nd::kVisible), 1u);
}

// The release: the list's items, the state, then the list again and the
// list itself; a view without a list deletes only its state.
TEST_P(GaugeSetUp, TheReleaseFreesTheListAndDeletesBothRecords) {
    fakes_.BindBody(gfn::kFreeItems);
    fakes_.BindBody(gfn::kDelete);
    Run(&sub_82216BA8, {kView});
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    for (const auto& c : fakes_.Calls())
        if (c.address == gfn::kFreeItems || c.address == gfn::kDelete)
            calls.push_back({c.address, static_cast<uint32_t>(c.at_entry.r3)});
    // The list's items are freed twice, once before the state is deleted and once before the list
    // is. A change that drops or moves one of these calls fails here.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {gfn::kFreeItems, kList}, {gfn::kDelete, kState}, {gfn::kFreeItems, kList}, {gfn::kDelete, kList}};
    EXPECT_EQ(calls, expected);

    // The faked delete releases nothing, so the same view and state can go through a second
    // release, this time with no list.
    SetWord(kView + rg::view::kList, 0);
    const size_t before = fakes_.Calls().size();
    Run(&sub_82216BA8, {kView});
    const auto all = fakes_.Calls();
    ASSERT_EQ(all.size(), before + 1) << "no list: no items freed through address 0";
    EXPECT_EQ(all.back().address, gfn::kDelete);
    EXPECT_EQ(static_cast<uint32_t>(all.back().at_entry.r3), kState);
}

// The view's state placed so its last word ends at 2^32: the binding's real
// set-up and toggle stay inside; then a movie-22 node there for a needle.
TEST_P(GaugeSetUp, AViewAndANodeAtTheTopOfTheWindow) {
    // Subtracting from 0u wraps: a record of n bytes placed at 2^32 - n ends exactly at the top of
    // the window, so an offset past its end would wrap round to address 0 or leave the window.
    constexpr uint32_t kTopState = 0u - gst::kBytes, kTopNode = 0u - kNodeBytes;
    SetWord(kView + rg::view::kState, kTopState);
    SetWord(kVehicleTable, kGaugeVehicle);
    SetWord(kTopState + gst::kToggle, 1);
    fakes_.BindBody(gfn::kSetUpSlots);
    class_ = 1;
    SetWord(EntryOf(5) + rg::entries::kModel, 4);
    Run(&sub_82217C70, {kView, 5});
    EXPECT_EQ(Word(kTopState + gst::kRacer), 5u);
    EXPECT_EQ(Word(kTopState + gst::kVehicle), kGaugeVehicle + 6272 * 5);
    EXPECT_EQ(Word(kTopState + gst::kSecondGauge + rh::gauge::kCount), Word(rg::words::kSecondTemplate + 108));
    EXPECT_EQ(Word(kTopState + gst::kMainGauge + rh::gauge::kCount), Word(TemplateAt(Word(Row(4))) + 108));
    EXPECT_EQ(Word(Top(gn::kPanel) + nd::kVisible), 1u);
    EXPECT_EQ(Word(Dial(gn::kDialFace) + nd::kPicture), Word(Row(4) + 8));

    // Sends the main needle of item 7 in movie 22 to the node at the top, while other lookups keep
    // their usual nodes, so the needle's write is the one tested at the edge.
    fakes_.BindBody(callee::kFindNode, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t movie = static_cast<uint32_t>(ctx.r3), field = static_cast<uint32_t>(ctx.r5);
        const int32_t item = static_cast<int32_t>(ctx.r4);
        ctx.r3 = movie == M22() && item == 7 && field == gn::kMainNeedle ? kTopNode : Node(movie, item, field);
    });
    SetWord(0xFFFFFFFCu, kUnchanged);
    model::Gauge main = GaugeAt(kTopState + gst::kMainGauge);
    Run(&sub_822173E8, {kView}, 50.0);
    model::GaugeSet(main, 50.0f, K(hw::kZero));
    EXPECT_EQ(Bits(kTopNode + nd::kAngle), std::bit_cast<uint32_t>(pf::Add(main.output, K(hw::kNeedleOffset))));
    EXPECT_EQ(Bits(kTopState + gst::kMainGauge + rh::gauge::kOutput), std::bit_cast<uint32_t>(main.output));
}

// A TEST_P suite needs an instantiation before its tests run, so a new suite needs a line below.
// GaugeReadouts and GaugeSlots name the same fixture class, yet count as separate suites and need
// a line each.
#define BOTH_SETS(suite)                                                                                   \
    INSTANTIATE_TEST_SUITE_P(BothSets, suite, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), \
                             test_support::physics::SetName)
BOTH_SETS(GaugeReadouts);
BOTH_SETS(GaugeSlots);
BOTH_SETS(GaugeSetUp);
BOTH_SETS(GaugeClass);
BOTH_SETS(GaugeTick);

}  // namespace
}  // namespace race_hud_test
#undef BOTH_SETS
