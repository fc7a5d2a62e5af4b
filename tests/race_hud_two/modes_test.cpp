// The panel's mode dispatch, the mode-0 rows' set-up and the racer bar step,
// translated, against the rules on recording fakes.
#include <array>
#include <string>

#include "modes_world.h"

// Each test lays out a panel, racers, bars and movie nodes in guest memory, runs one of the three
// translated functions on them, then compares the memory and the recorded calls with expectations.
// The set-up tests take theirs from literal tables, while the bar tests compute each tick on the
// host, from the same guest record read before the run. Bars live in guest memory from one tick to
// the next, so a sequence of ticks depends on its order. Fields are filled beforehand with marker
// values, so that one left alone can be told from one written.
PPC_FUNC(sub_82215488);  // HudPanel::UpdateByMode
PPC_FUNC(sub_82213F20);  // HudPanel::SetUpMode0
PPC_FUNC(sub_82214790);  // HudPanel::UpdateRacerBar

namespace race_hud_test {
namespace {

namespace p = rh::panel;
namespace bf = rh::bar;
namespace nd = rh::node;
namespace fn = rm::fn;
namespace pf = test_support::processor_floats;

// Binds the five step addresses with no behaviour of their own, so a dispatch leaves only its
// recorded calls behind.
class Modes : public ModesWorld {
protected:
    void SetUp() override {
        ModesWorld::SetUp();
        for (uint32_t a : {fn::kUpdateMode0, fn::kUpdateMode1, fn::kUpdateMode2, fn::kUpdateMode3, fn::kUpdateMode4})
            fakes_.BindBody(a);
    }
};

// Each mode runs its own step on the panel, then the recording notice with
// the recording's room; modes 5 and above run the notice alone.
TEST_P(Modes, TheDispatchRunsTheModesStepThenTheRecordingNotice) {
    // The position in this table is the mode number: the loop below compares the index with the
    // case's mode.
    const uint32_t steps[] = {fn::kUpdateMode0, fn::kUpdateMode1, fn::kUpdateMode2, fn::kUpdateMode3,
                              fn::kUpdateMode4};
    struct Case {
        uint32_t mode, room;
    };
    // 0xFFFFFFFF would pass a signed test for below 5 as -1, so it pins the mode as an unsigned
    // number.
    const Case cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 1}, {6, 0}, {0xFFFFFFFFu, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " room " << c.room);
        // The counts below are per case, so the calls of the case before must go first.
        ClearCalls();
        SetWord(kPanel + p::kMode, c.mode);
        room_ = c.room;
        Run(&sub_82215488, {kPanel});
        // All five steps are checked in each case, so a wrong extra step fails too. For modes 5, 6
        // and 0xFFFFFFFF no index matches and each count must be 0.
        for (uint32_t m = 0; m < 5; ++m) {
            const auto calls = CallsTo(steps[m]);
            ASSERT_EQ(calls.size(), m == c.mode ? 1u : 0u) << "step of mode " << m;
            if (m == c.mode) {
                EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kPanel);
            }
        }
        const auto has_room = CallsTo(fn::kRecordingHasRoom);
        ASSERT_EQ(has_room.size(), 1u);
        EXPECT_EQ(static_cast<uint32_t>(has_room[0].at_entry.r3), 0u) << "the recording 0";
        const auto notice = Args3(fn::kShowRecordingRoom);
        ASSERT_EQ(notice.size(), 1u);
        EXPECT_EQ(notice[0][0], kPanel);
        EXPECT_EQ(notice[0][1], c.room);
        // Only the last call is pinned; the order of the mode's step and the room query is left
        // open.
        const auto all = Since();
        EXPECT_EQ(all.back().address, fn::kShowRecordingRoom) << "the notice comes last";
    }
}

// A test calls Place, runs the set-up on the panel, then reads the result through Visible and
// ExpectBar, which look at movie 10 and the panel's bars.
class SetUpMode0 : public ModesWorld {
protected:
    // Names and values are indexed together, so values needs at least as many entries as names.
    // The row count is stored separately and the tests pass it equal to the number of names.
    void Place(uint32_t rows, std::vector<uint32_t> names, std::vector<int32_t> values) {
        SetWord(kSide + rm::side::kRows, rows);
        for (uint32_t t = 0; t < names.size(); ++t) {
            SetWord(Racer(t, rm::side::kName), names[t]);
            SetWord(Racer(t, rm::side::kBarValue), static_cast<uint32_t>(values[t]));
        }
        MakeGroup(Movie10(), -1, 0, 60, 6);
        // The rows' first fields are 20, 28, 36 and 44. The text field is the first field + 5, so
        // row 0 has 25 and row 1 has 33, the numbers the tests expect.
        for (uint32_t i = 0; i < 4; ++i) MakeRow(i, 20 + 8 * i);
        for (uint32_t k = 0; k < 6; ++k) SetWord(Node(Movie10(), -1, 60 + k) + nd::kVisible, 1);
        // 7 is neither hidden (0) nor shown (1), so a node the set-up does not write can be
        // recognised afterwards.
        for (uint32_t f = 1; f <= 4; ++f) SetWord(Node(Movie10(), -1, f) + nd::kVisible, 7);
        // All four bars are filled whatever the row count, which lets a test see both an unwritten
        // word inside a used bar and an untouched bar past the rows.
        for (uint32_t i = 0; i < 4; ++i)
            for (uint32_t w = 0; w < bf::kBytes; w += 4) SetWord(Bar(i) + w, 0xEEEEEEEEu);
        SetWord(kPanel + p::kDrawMovie10, 1);
    }
    uint32_t Visible(uint32_t field) { return Word(Node(Movie10(), -1, field) + nd::kVisible); }
    // A fresh bar starts with its level at the lowest value and its trail at the full one: for 120
    // the level is 0 and trail, highest and target are 120. Floats are compared by bit pattern, so
    // a difference in the last bit or in the sign of a zero fails.
    void ExpectBar(uint32_t i, int32_t value) {
        SCOPED_TRACE(testing::Message() << "bar " << i);
        const float v = static_cast<float>(value), lowest = K(rh::words::kZero);
        EXPECT_EQ(Bits(Bar(i) + bf::kLevel), std::bit_cast<uint32_t>(lowest));
        EXPECT_EQ(Bits(Bar(i) + bf::kLowest), std::bit_cast<uint32_t>(lowest));
        EXPECT_EQ(Bits(Bar(i) + bf::kLevelStep), std::bit_cast<uint32_t>(pf::Mul(v, K(rm::words::kLevelStep))));
        EXPECT_EQ(Bits(Bar(i) + bf::kTrail), std::bit_cast<uint32_t>(v));
        EXPECT_EQ(Bits(Bar(i) + bf::kTrailStep), std::bit_cast<uint32_t>(pf::Mul(v, K(rm::words::kTrailStep))));
        EXPECT_EQ(Bits(Bar(i) + bf::kHighest), std::bit_cast<uint32_t>(v));
        EXPECT_EQ(Bits(Bar(i) + bf::kTarget), std::bit_cast<uint32_t>(v));
        EXPECT_EQ(Word(Bar(i) + bf::kReached), 0xEEEEEEEEu) << "+28 is not set here";
        EXPECT_EQ(Word(Bar(i) + bf::kOwnerA), 0u);
        EXPECT_EQ(Word(Bar(i) + bf::kOwnerB), 0u);
    }
};

// Two racers: two rows, nodes 3 and 4 hidden, row 0 the save's item name,
// row 1 string 4650 + its name number, the last racer's picture from its
// item's byte; the group's other children hidden.
TEST_P(SetUpMode0, TwoRacersShowTwoRows) {
    Place(2, {9, 17}, {120, -30});
    // The last racer's name number, 17, selects the item record whose byte at +34 decides the
    // picture.
    image_.Write<uint8_t>(kItems + kItemBytes * 17 + 34, 42);  // below 48
    Run(&sub_82213F20, {kPanel});
    const auto message = Args3(fn::kShowMessage);
    ASSERT_EQ(message.size(), 1u);
    EXPECT_EQ(message[0][0], kPanel);
    EXPECT_EQ(message[0][1], 0xFFFFFFFFu) << "the message step with -1 hides movie 10's nodes";
    EXPECT_EQ(Word(kPanel + rm::panel::kRowCount), 2u);
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(Visible(60 + k), k == 0 ? 1u : 0u) << "child " << k;
    EXPECT_EQ(Word(Node(Movie10(), 60, 0) + nd::kPicture), 42u);
    EXPECT_EQ(Visible(3), 0u);
    EXPECT_EQ(Visible(4), 0u);
    EXPECT_EQ(Visible(1), 7u) << "the rows' own nodes are left";
    // Racer 0's name number 9 must not turn into a text: the only text expected is row 1's, 4650 +
    // 17 = 4667.
    const auto names = Args3(fn::kSetItemName);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], (std::array<uint32_t, 3>{Movie10(), 0xFFFFFFFFu, 25u}));
    EXPECT_EQ(static_cast<uint32_t>(CallsTo(fn::kSetItemName)[0].at_entry.r6), kSaveData + 8);
    const auto texts = CallsTo(callee::kSetText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(texts[0].at_entry.r3), Movie10());
    EXPECT_EQ(static_cast<uint32_t>(texts[0].at_entry.r4), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t>(texts[0].at_entry.r5), 33u) << "row 1's text field f + 5";
    EXPECT_EQ(static_cast<uint32_t>(texts[0].at_entry.r6), 4650u + 17u);
    ExpectBar(0, 120);
    ExpectBar(1, -30);
    EXPECT_EQ(Word(Bar(2)), 0xEEEEEEEEu) << "bars past the rows are left";
    // All four animations are stopped in order, though only two rows are in use.
    const auto stops = Args3(fn::kStop);
    ASSERT_EQ(stops.size(), 4u);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(stops[k], (std::array<uint32_t, 3>{Movie10(), 0xFFFFFFFFu, k}));
    EXPECT_EQ(Word(kPanel + p::kDrawMovie10), 0u);
}

// The last racer's picture by its item byte, a name number of -1 leaving a
// row's text, four rows keeping nodes 3 and 4, and a large name number
// reaching the text step as 4650 + it.
TEST_P(SetUpMode0, RowsByTheirRacers) {
    // The picture's field is 58 + the row count: 62 for four rows, 59 for one. The strings list
    // rows 1 and up, since row 0 takes the save's name.
    struct Case {
        uint32_t rows;
        std::vector<uint32_t> names;
        uint8_t byte;
        uint32_t picture_field, picture;  // 0: no picture set
        std::vector<uint32_t> strings;
        uint32_t hidden_from;  // first of the nodes 1..4 hidden
    };
    // A byte below 48 is the picture itself; from 48 on the picture is the name number - 262, so
    // 300 gives 38 and 6 wraps to 0u - 256u. The item record is found by the name's low byte (300
    // uses record 44, 100000 record 160), while the text uses the whole number, as in 4650 + 300 =
    // 4950.
    const Case cases[] = {
        {4, {1, 2, 3, 300}, 47, 62, 47, {4652, 4653, 4950}, 5},
        {4, {1, 2, 3, 300}, 48, 62, 300 - 262, {4652, 4653, 4950}, 5},
        {3, {5, 0xFFFFFFFFu, 6}, 200, 61, 0u - 256u, {4656}, 4},
        {3, {5, 6, 0xFFFFFFFFu}, 0, 0, 0, {4656}, 4},
        {2, {5, 100000}, 0, 60, 0, {4650 + 100000}, 3},
        {1, {5}, 3, 59, 3, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, byte " << int{c.byte});
        ClearCalls();
        nodes_.clear();
        // The bar values are not checked here; they only have to match the names in number for
        // Place.
        std::vector<int32_t> values(c.names.size(), 10);
        Place(c.rows, c.names, values);
        const uint32_t last = c.names.back();
        image_.Write<uint8_t>(kItems + kItemBytes * (last & 0xFFu) + 34, c.byte);
        // The marker matters most where the expected picture is 0: without it, a picture never
        // written could pass.
        if (c.picture_field != 0) SetWord(Node(Movie10(), static_cast<int32_t>(c.picture_field), 0) + nd::kPicture, 0xEE);
        Run(&sub_82213F20, {kPanel});
        if (c.picture_field != 0) {
            EXPECT_EQ(Word(Node(Movie10(), static_cast<int32_t>(c.picture_field), 0) + nd::kPicture), c.picture);
            EXPECT_EQ(Visible(c.picture_field), 1u);
        } else {
            EXPECT_TRUE(CallsTo(fn::kItem).empty()) << "no picture for a last racer without a name";
        }
        std::vector<uint32_t> strings;
        // Collected in call order, so the comparison covers the number and the order of the texts
        // as well as their values.
        for (const auto& t : CallsTo(callee::kSetText)) strings.push_back(static_cast<uint32_t>(t.at_entry.r6));
        EXPECT_EQ(strings, c.strings);
        EXPECT_EQ(CallsTo(fn::kSetItemName).size(), 1u) << "row 0 always shows the save's name";
        // With three rows nodes 1 and 2 keep 7, node 3 is set to 1 and node 4 to 0. With one row
        // nodes 2 to 4 are hidden, so hiding reaches below node 3.
        for (uint32_t f = 1; f <= 4; ++f)
            EXPECT_EQ(Visible(f), f >= c.hidden_from ? 0u : (f >= 3 ? 1u : 7u)) << "node " << f;
    }
}

// The racer bar step against its rules.
class RacerBar : public ModesWorld {
protected:
    // What one tick should leave behind. The arrays are indexed by part number 1 to 4, so entry 0
    // is not compared; position belongs to part 2.
    struct Expect {
        model::Bar bar;
        uint32_t visible[5];
        float fill[5];
        float position;
        bool draw, play, stop, asked, sound;
    };
    // Copies the guest record into the host's struct, both as the model's input before a tick and
    // as the result after it.
    model::Bar ReadBar(uint32_t i) const {
        model::Bar b{};
        b.level = Float(Bar(i) + bf::kLevel);
        b.level_step = Float(Bar(i) + bf::kLevelStep);
        b.trail = Float(Bar(i) + bf::kTrail);
        b.trail_step = Float(Bar(i) + bf::kTrailStep);
        b.lowest = Float(Bar(i) + bf::kLowest);
        b.highest = Float(Bar(i) + bf::kHighest);
        b.target = Float(Bar(i) + bf::kTarget);
        b.reached = Word(Bar(i) + bf::kReached);
        b.owner_a = Word(Bar(i) + bf::kOwnerA);
        b.owner_b = Word(Bar(i) + bf::kOwnerB);
        return b;
    }
    void WriteBar(uint32_t i, const model::Bar& b) const {
        SetFloat(Bar(i) + bf::kLevel, b.level);
        SetFloat(Bar(i) + bf::kLevelStep, b.level_step);
        SetFloat(Bar(i) + bf::kTrail, b.trail);
        SetFloat(Bar(i) + bf::kTrailStep, b.trail_step);
        SetFloat(Bar(i) + bf::kLowest, b.lowest);
        SetFloat(Bar(i) + bf::kHighest, b.highest);
        SetFloat(Bar(i) + bf::kTarget, b.target);
        SetWord(Bar(i) + bf::kReached, b.reached);
        SetWord(Bar(i) + bf::kOwnerA, b.owner_a);
        SetWord(Bar(i) + bf::kOwnerB, b.owner_b);
    }
    // The step's rules, from the bar before the tick.
    Expect Model(model::Bar b, uint32_t row, int32_t v, bool contact, float part1_fill_before, float part1_position) {
        // Contact comes first: the trail is set to the level as it stood before this tick's
        // approach. Once owner_b is nonzero, further contact leaves the trail alone.
        Expect e{};
        if (b.owner_b == 0 && contact) {
            b.owner_b = 1;
            b.trail = b.level;
        }
        // Everything below reads the bar as this call leaves it, so it has to precede the
        // visibility, fill and position rules.
        model::BarApproach(b, v);
        const float range = pf::Sub(b.highest, b.lowest);
        // The constant is a double, so the product and the comparison stay in double. Narrowing
        // them could move a target close to the limit into the other branch.
        const double share = static_cast<double>(b.highest) * D(rm::words::kShownShare);
        for (uint32_t& x : e.visible) x = 0xEEu;
        // The comparison is strict: a target exactly at the share belongs to the warning branch. A
        // target at or below the lowest value fails both tests and hides parts 1, 3 and 4.
        if (b.target > b.lowest && static_cast<double>(b.target) > share) {
            e.visible[1] = b.reached == 0 ? 1 : 0;
            e.visible[3] = 1;
            e.visible[4] = 0;
        } else if (b.target > b.lowest) {
            e.visible[1] = e.visible[3] = 0;
            e.visible[4] = 1;
            e.draw = true;
            // owner_a records that the animation was started. The lowest-value branch stops the
            // animation but leaves owner_a set, so a later return to the warning does not play it
            // again, and the stop repeats on each tick spent there.
            if (b.owner_a == 0) {
                b.owner_a = 1;
                e.play = true;
            }
            // Only the answer's low byte counts: 1 means playing and keeps the cue silent, while
            // 0x100 has a low byte of 0 and lets it sound.
            if (row == 0) {
                e.asked = true;
                e.sound = (cue_answer_ & 0xFFu) == 0;
            }
        } else {
            e.visible[1] = e.visible[3] = e.visible[4] = 0;
            e.stop = b.owner_a != 0;
        }
        e.visible[2] = b.owner_b == 1 ? 1 : 0;
        // With level 5, trail 20 and range 100, parts 1, 3 and 4 fill to 0.05 and part 2 covers
        // the gap between level and trail, 0.15. The range must not be 0, which Start ensures by
        // its positive highest value.
        const float f = pf::Div(b.level, range);
        e.fill[1] = e.fill[3] = e.fill[4] = f;
        e.fill[2] = pf::Div(pf::Sub(b.trail, b.level), range);
        (void)part1_fill_before;
        // Row 0 places part 2 from the far end by the trail, the other rows by the level. With
        // trail 20 and range 100, row 0 uses 1 - 0.2 = 0.8, which is scaled and added to part 1's
        // position.
        const float a = row == 0 ? pf::Sub(K(rm::words::kOne), pf::Div(b.trail, range)) : f;
        e.position = model::Fma(a, K(rm::words::kTrailScale), part1_position);
        e.bar = b;
        return e;
    }
    // The row selects the bar, the parts and the sound rule; the racer selects the value and the
    // contact. Passing them apart lets the steps cross the two.
    void Tick(uint32_t row, uint32_t racer, int32_t v, bool contact) {
        SCOPED_TRACE(testing::Message() << "row " << row << " racer " << racer << " value " << v
                                        << (contact ? " contact" : ""));
        const uint32_t first = 40 + 10 * row;
        MakeRow(row, first);
        SetWord(Racer(racer, rm::side::kBarValue), static_cast<uint32_t>(v));
        contact_.clear();
        if (contact) contact_.insert(racer);
        // A different start position for each row makes a mix-up between rows visible.
        const float position = 3.25f + static_cast<float>(row);
        SetFloat(Part(first, 1) + rm::rows::kPosition, position);
        // The model sets all four parts in each branch, so a marker still standing after the run
        // means a part was missed.
        for (uint32_t k = 1; k <= 4; ++k) SetWord(Part(first, k) + nd::kVisible, 0xEEu);
        SetWord(kPanel + p::kDrawMovie10, 0);
        // Must come before the run, which overwrites the very record the model starts from.
        const Expect e = Model(ReadBar(row), row, v, contact, 0, position);
        ClearCalls();
        asked_.clear();
        Run(&sub_82214790, {kPanel, row, racer});
        const model::Bar got = ReadBar(row);
        // The steps and the two bounds are not compared here; level, trail, target and the three
        // state words are.
        EXPECT_EQ(std::bit_cast<uint32_t>(got.level), std::bit_cast<uint32_t>(e.bar.level));
        EXPECT_EQ(std::bit_cast<uint32_t>(got.trail), std::bit_cast<uint32_t>(e.bar.trail));
        EXPECT_EQ(std::bit_cast<uint32_t>(got.target), std::bit_cast<uint32_t>(e.bar.target));
        EXPECT_EQ(got.reached, e.bar.reached);
        EXPECT_EQ(got.owner_a, e.bar.owner_a);
        EXPECT_EQ(got.owner_b, e.bar.owner_b);
        for (uint32_t k = 1; k <= 4; ++k) {
            EXPECT_EQ(Word(Part(first, k) + nd::kVisible), e.visible[k]) << "part " << k;
            EXPECT_EQ(Bits(Part(first, k) + nd::kFill), std::bit_cast<uint32_t>(e.fill[k])) << "part " << k;
        }
        EXPECT_EQ(Bits(Part(first, 2) + rm::rows::kPosition), std::bit_cast<uint32_t>(e.position));
        EXPECT_EQ(Word(kPanel + p::kDrawMovie10), e.draw ? 1u : 0u);
        const std::array<uint32_t, 3> animation{Movie10(), 0xFFFFFFFFu, row};
        using Calls = std::vector<std::array<uint32_t, 3>>;
        const Calls once{animation}, none;
        EXPECT_EQ(Args3(fn::kPlay), e.play ? once : none);
        EXPECT_EQ(Args3(fn::kLoop), e.play ? once : none);
        EXPECT_EQ(Args3(fn::kStop), e.stop ? once : none);
        // Asking and sounding are separate: a cue that is already playing is asked for but not
        // played.
        EXPECT_EQ(asked_.size(), e.asked ? 1u : 0u);
        if (e.asked) {
            EXPECT_EQ(asked_[0], (std::pair<uint32_t, uint32_t>{0, 7})) << "bank slot 0, cue 7";
        }
        const auto sounds = CallsTo(callee::kPlayUi);
        ASSERT_EQ(sounds.size(), e.sound ? 1u : 0u);
        if (e.sound) {
            EXPECT_EQ(static_cast<uint32_t>(sounds[0].at_entry.r3), 7u);
        }
        sound_ticks_ += e.sound ? 1 : 0;
    }
    // An empty bar with its lowest value at 0. For a highest value of 100 the level moves by about
    // 5 a tick and the trail by about 2.5.
    void Start(uint32_t row, float highest) {
        WriteBar(row, model::Bar{0, highest * 0.05f, 0, highest * 0.025f, 0, highest, 0, 0, 0, 0});
    }
    int sound_ticks_ = 0;
};

// A race of two rows: the values rise over the share, fall into the warning
// part, drop to the lowest value and rise again; a contact joins the trail.
// The warning's animation starts once per row; row 0 asks for cue 7 on each
// warning tick and plays it while it is not playing; row 1 never sounds.
TEST_P(RacerBar, TicksFollowTheRules) {
    Start(0, 100);
    Start(1, 80);
    struct Step {
        uint32_t row, racer;
        int32_t v;
        bool contact;
        uint32_t answer;
    };
    // Each step continues from the bar the one before left. The three answers 0, 1 and 0x100 in a
    // row try the cue's low-byte rule, and steps {1, 0} and {0, 1} give a row the other racer's
    // value.
    const Step steps[] = {
        {0, 0, 100, false, 0}, {1, 1, 80, false, 0},  {0, 0, 100, false, 0}, {0, 0, 10, false, 0},
        {0, 0, 10, false, 1},  {0, 0, 10, false, 0x100}, {1, 1, 5, false, 0}, {1, 1, 5, true, 0},
        {0, 0, 0, false, 0},   {0, 0, -50, false, 0}, {0, 0, 15, false, 0},  {0, 0, 15, true, 0},
        {0, 0, 90, false, 0},  {1, 0, 90, false, 0},  {1, 1, -5, false, 0},  {0, 1, 12, false, 0},
    };
    for (const Step& s : steps) {
        cue_answer_ = s.answer;
        Tick(s.row, s.racer, s.v, s.contact);
    }
    // Tick only checks agreement with the model, which would hold even if no step reached the
    // warning. This makes sure the sound path was really taken.
    EXPECT_GT(sound_ticks_, 1) << "the sequence sounds cue 7 on more than one tick";
}

// No sound object: the cue is not asked for and the player is called, which
// drops a call without an object.
TEST_P(RacerBar, WithoutASoundObjectTheCueIsNotAsked) {
    Start(0, 100);
    SetWord(rm::sound::kObject, 0);
    MakeRow(0, 40);
    SetWord(Racer(0, rm::side::kBarValue), 10u);
    // Run directly, because Tick's model expects the cue to be asked for on each warning tick of
    // row 0.
    Run(&sub_82214790, {kPanel, 0u, 0u});
    EXPECT_TRUE(asked_.empty());
    ASSERT_EQ(CallsTo(callee::kPlayUi).size(), 1u);
}

// The bar and set-up expectations read their factors through K and D instead of repeating them, so
// they hold under both constant sets, and a factor fixed in the translated code would show up
// under one of them.
INSTANTIATE_TEST_SUITE_P(BothSets, Modes, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, SetUpMode0, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, RacerBar, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test
