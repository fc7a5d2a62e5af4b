// The panel's set-up steps (its racer's vehicle, the moving nodes, the frame
// nodes by the view word, the camera picture in movie 0's texture table, the
// racer side rows) and the two-player readouts' movie-15 steps (the nodes,
// a player's speed entry, the bars and the state animations), translated,
// against the rules on both title-word sets.
#include <bit>
#include <cstdint>
#include <vector>

#include "hud_world.h"

// Runs the panel's set-up steps and the two-player readouts' movie-15 steps singly on guest memory
// and checks the words each one leaves. The fixture places the panel's movies and loads the
// readout movie; a test then writes the records a step reads, binds fakes for its callees, calls
// it through Run, and reads back nodes, panel words and recorded calls. Words that a step must
// leave alone are first set to kUnset, which separates "left as it was" from "written as 0". Two
// closing tests place the records at the top of the address range and take away movie 0 or its
// texture table.
PPC_FUNC(sub_82212690);  // HudPanel::Vehicle
PPC_FUNC(sub_822121C0);  // HudPanel::ResetNodes
PPC_FUNC(sub_82212B68);  // HudPanel::SetUp
PPC_FUNC(sub_822135B0);  // HudPanel::ShowViewPicture
PPC_FUNC(sub_82213AE0);  // HudPanel::ShowRacerSides
PPC_FUNC(sub_82215870);  // RaceHud::Reset
PPC_FUNC(sub_82215C68);  // RaceHud::HideNode1
PPC_FUNC(sub_822157E8);  // RaceHud::InitBar
PPC_FUNC(sub_82215A50);  // RaceHud::SetUpMode0
PPC_FUNC(sub_82215B48);  // RaceHud::SetUpMode1

namespace race_hud_test {
namespace {

namespace p = rh::panel;
namespace h = rh::hud;
namespace b = rh::bar;
namespace nd = rh::node;
namespace su = rh::setup;
namespace w = rh::words;
namespace pf = test_support::processor_floats;

inline constexpr uint32_t kVehicleGet = 0x820C0468u, kRenderTarget = 0x8209F7A8u;
inline constexpr uint32_t kLevelDesc = 0x822A4F60u, kRacerAt = 0x820FFE58u, kMoveNamed = 0x8211DCE8u;
inline constexpr uint32_t kUnset = 0xDEADBEEFu;  // a word no step writes

class SetUpSteps : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        PlacePanelMovies();
        LoadMovies({h::kReadoutMovie});
        // An empty body is enough here: the mode-one step's moves are checked from the recorded
        // calls alone.
        fakes_.BindBody(kMoveNamed);
    }
    // Takes the offset of a movie word in the panel, not a movie id; MovieOf is the lookup by id.
    uint32_t Movie(uint32_t at) const { return Word(kPanel + at); }
    uint32_t Visible(uint32_t movie, int32_t item, uint32_t field) {
        return Word(Node(movie, item, field) + nd::kVisible);
    }
    // The calls of a fake as (r3, r4, r5) triples.
    std::vector<std::vector<uint32_t>> Args(uint32_t address, size_t from = 0) const {
        // Calls pile up over a test, so a caller that loops over cases passes the count it saw
        // before its run as from and gets the new ones alone.
        std::vector<std::vector<uint32_t>> out;
        const auto calls = CallsTo(address);
        for (size_t i = from; i < calls.size(); ++i) {
            const auto& c = calls[i];
            out.push_back({static_cast<uint32_t>(c.at_entry.r3), static_cast<uint32_t>(c.at_entry.r4),
                           static_cast<uint32_t>(c.at_entry.r5)});
        }
        return out;
    }
    // The race-side record R of the two-player readouts.
    static constexpr uint32_t kRaceSide = test_support::kScratch + 0x300000;
};

TEST_P(SetUpSteps, TheVehicleStepBindsTheRacerAndAnswersItsVehicle) {
    // Gives each racer its own address, for example 0x50004980 for racer 3, so a wrong racer
    // number shows up in the result. Racer 5 has no vehicle, and the 0 must be stored and returned
    // like an address.
    fakes_.BindBody(kVehicleGet, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = static_cast<uint32_t>(ctx.r3) == 5 ? 0u : 0x50000000u + 0x1880u * static_cast<uint32_t>(ctx.r3);
    });
    for (uint32_t racer : {0u, 3u, 5u}) {
        Run(&sub_82212690, {kPanel, racer});
        const uint32_t vehicle = racer == 5 ? 0u : 0x50000000u + 0x1880u * racer;
        EXPECT_EQ(Word(kPanel + p::kRacer), racer);
        EXPECT_EQ(Word(kPanel + p::kVehicle), vehicle) << racer;
        EXPECT_EQ(static_cast<uint32_t>(result_.r3), vehicle) << "the vehicle is returned";
        // Earlier racers' calls are still recorded, so the last one belongs to this pass.
        EXPECT_EQ(static_cast<uint32_t>(CallsTo(kVehicleGet).back().at_entry.r3), racer);
    }
}

TEST_P(SetUpSteps, ResetNodesZeroesTheGroupsChildrenAndNodeFive) {
    const uint32_t movie = Movie(p::kMovie0);
    struct Case {
        uint32_t first;
        int32_t count;
    };
    // Each case is a group's first child and its child count. With {20, 3} nodes 20 to 22 are
    // reset and 23 keeps its mark. Counts of 0 and -1 reset no child, so the count is taken as
    // signed. The child ranges stay clear of nodes 5 and 19, which are checked by themselves.
    for (const Case& c : {Case{20, 3}, Case{7, 0}, Case{30, -1}}) {
        MakeGroup(movie, -1, 1, c.first, static_cast<uint32_t>(c.count));
        for (uint32_t i = 0; i < 4; ++i) SetWord(Node(movie, -1, c.first + i) + nd::kFloat68, kUnset);
        SetWord(Node(movie, -1, 5) + nd::kFloat68, kUnset);
        SetWord(Node(movie, -1, 19) + nd::kVisible, 1);
        SetWord(kPanel + p::kCleared, kUnset);
        SetWord(kPanel + p::kMessage, 3);
        // Enters with 777.0 in f1, so the zero found there afterwards must have been loaded by the
        // step.
        Run(&sub_822121C0, {kPanel}, 777.0);
        // The expected bits come from the title's zero word, not from a literal 0.0f, because the
        // step loads that word and the constant sets may differ in it.
        const uint32_t zero = std::bit_cast<uint32_t>(K(w::kZero));
        for (uint32_t i = 0; i < 4; ++i) {
            const bool reset = static_cast<int32_t>(i) < c.count;
            EXPECT_EQ(Word(Node(movie, -1, c.first + i) + nd::kFloat68), reset ? zero : kUnset) << c.count << " " << i;
        }
        EXPECT_EQ(Word(Node(movie, -1, 5) + nd::kFloat68), zero);
        EXPECT_EQ(Word(kPanel + p::kCleared), 0u);
        EXPECT_EQ(Word(kPanel + p::kMessage), 0xFFFFFFFFu);
        EXPECT_EQ(Visible(movie, -1, 19), 0u);
        EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(result_.f1)), zero)
            << "the zero is left in f1 for the gauges' set-up";
    }
}

TEST_P(SetUpSteps, TheFrameNodesFollowTheViewWordAndTheOption) {
    const uint32_t movie = Movie(p::kMovie0);
    const uint32_t viewports = test_support::kScratch + 0x310000, record = viewports + 0x100;
    // The view word is reached through two pointers: the word at kViewports leads to a table,
    // whose first word leads to the record.
    SetWord(su::kViewports, viewports);
    SetWord(viewports, record);
    struct Case {
        uint32_t option, view;
        uint32_t a, b, shown;  // kUnset: left as it was
    };
    // Columns are option, view, node 0, node 4 and the picture word. With the option on, views 0,
    // 1 and 2 set the three together and views 3 and 9 leave them alone. With the option off, node
    // 4 and the picture word become 0 for each view listed, while node 0 still follows views 0 to
    // 2.
    const Case cases[] = {
        {1, 0, 1, 0, 0}, {1, 1, 0, 1, 1}, {1, 2, 1, 1, 1}, {1, 3, kUnset, kUnset, kUnset}, {1, 9, kUnset, kUnset, kUnset},
        {0, 0, 1, 0, 0}, {0, 1, 0, 0, 0}, {0, 2, 1, 0, 0}, {0, 3, kUnset, 0, 0},           {0, 0xFFFFFFFF, kUnset, 0, 0},
    };
    for (const Case& c : cases) {
        SetWord(record + su::kViewWord, c.view);
        SetWord(kPanel + p::kOptionPicture, c.option);
        SetWord(Node(movie, -1, 0) + nd::kVisible, kUnset);
        SetWord(Node(movie, -1, 4) + nd::kVisible, kUnset);
        SetWord(kPanel + p::kPictureShown, kUnset);
        Run(&sub_82212B68, {kPanel});
        // The view word is copied to the panel even when it is outside 0 to 2 and the nodes are
        // left alone.
        EXPECT_EQ(Word(kPanel + p::kView), c.view);
        EXPECT_EQ(Visible(movie, -1, 0), c.a) << c.option << " " << c.view;
        EXPECT_EQ(Visible(movie, -1, 4), c.b) << c.option << " " << c.view;
        EXPECT_EQ(Word(kPanel + p::kPictureShown), c.shown) << c.option << " " << c.view;
    }
}

TEST_P(SetUpSteps, TheViewPictureTakesEntry56AndRunningItTwiceKeepsTheMoviesOwnEntry) {
    const uint32_t movie = Movie(p::kMovie0);
    const uint32_t table = test_support::kScratch + 0x320000, target = 0x4A000000u;
    SetWord(movie + su::kTextureTable, table);
    SetWord(table + su::kPictureEntry, 0x1234ABCDu);
    // Marks the entries on both sides of entry 56, so a write at a neighbouring index is caught
    // after the runs.
    SetWord(table + su::kPictureEntry - 4, kUnset);
    SetWord(table + su::kPictureEntry + 4, kUnset);
    // 0 here means that no entry has been saved yet, which lets the first run keep the movie's own
    // one.
    SetWord(kPanel + p::kSavedTexture, 0);
    fakes_.BindBody(kRenderTarget, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x4A000000u; });
    // Fills eight words of the description with 0x100 to 0x107 before setting width and height, so
    // a size read from a wrong word gives such a number instead of 1280 or 720.
    fakes_.BindBody(kLevelDesc, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t desc = static_cast<uint32_t>(ctx.r5);
        for (uint32_t k = 0; k < 8; ++k) SetWord(desc + 4 * k, 0x100 + k);
        SetWord(desc + su::kDescWidth, 1280);
        SetWord(desc + su::kDescHeight, 720);
    });
    // On the second run the table already holds the panel's own address. Saving the entry again
    // would replace 0x1234ABCD with that address, and the movie's texture could no longer be put
    // back.
    for (int run = 0; run < 2; ++run) {
        Run(&sub_822135B0, {kPanel});
        EXPECT_EQ(Word(kPanel + p::kTarget), target);
        EXPECT_EQ(Word(kPanel + p::kTargetWidth), 1280u);
        EXPECT_EQ(Word(kPanel + p::kTargetHeight), 720u);
        EXPECT_EQ(Word(kPanel + p::kSavedTexture), 0x1234ABCDu) << "run " << run << ": the movie's own entry";
        // The entry receives the address of the panel's target word, not the target itself, so the
        // panel has to stay in place while the movie uses the table.
        EXPECT_EQ(Word(table + su::kPictureEntry), kPanel + p::kTarget);
    }
    EXPECT_EQ(Word(table + su::kPictureEntry - 4), kUnset);
    EXPECT_EQ(Word(table + su::kPictureEntry + 4), kUnset);
    for (const auto& c : Args(kRenderTarget)) EXPECT_EQ(c[0], su::kPictureCameraPass);
    for (const auto& c : Args(kLevelDesc)) {
        EXPECT_EQ(c[0], target);
        EXPECT_EQ(c[1], 0u) << "level 0";
    }
    EXPECT_EQ(CallsTo(kLevelDesc).size(), 2u);
}

TEST_P(SetUpSteps, TheRacerSidesShowTheCountsOfEachSideSwappedForTheSecondRacer) {
    const uint32_t race_data = test_support::kScratch + 0x400000;
    const uint32_t records = race_data + su::kRacerRecords;
    constexpr uint32_t kRecordBytes = 3936;
    SetWord(su::kRaceData, race_data);
    // Answers with the record's address, 4 bytes past the base plus 3936 per racer, the same place
    // where the loop below writes the side words.
    fakes_.BindBody(kRacerAt, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = static_cast<uint32_t>(ctx.r3) + 4 + kRecordBytes * static_cast<uint32_t>(ctx.r4);
    });
    const uint32_t movie = Movie(p::kMovie19);
    MakeGroup(movie, -1, 0, 10, 4);
    MakeGroup(movie, -1, 1, 20, 4);
    struct Case {
        std::vector<uint32_t> sides;
        uint32_t racer;
        uint32_t a, b;  // the rows' shown counts
    };
    // In the first case side 1 occurs three times and side 2 twice, and the 0 counts for neither,
    // so racer 0 sees 3 and 2 and racer 1 sees 2 and 3. Five racers on side 2 fill the row's four
    // nodes and no more. Racer 7 swaps the rows as racer 1 does, and sides 3 and 0xFFFFFFFF are
    // not counted.
    const Case cases[] = {
        {{1, 2, 1, 0, 2, 1}, 0, 3, 2}, {{1, 2, 1, 0, 2, 1}, 1, 2, 3}, {{}, 0, 0, 0},
        {{2, 2, 2, 2, 2}, 0, 0, 4},    {{3, 0xFFFFFFFF, 1}, 7, 0, 1},
    };
    for (const Case& c : cases) {
        SetWord(race_data + su::kRacerCount, static_cast<uint32_t>(c.sides.size()));
        for (uint32_t i = 0; i < c.sides.size(); ++i) SetWord(records + 4 + kRecordBytes * i + su::kSideWord, c.sides[i]);
        SetWord(kPanel + p::kRacer, c.racer);
        Run(&sub_82213AE0, {kPanel});
        // The nodes are not cleared between cases, so the step has to hide as well as show: from
        // the first case to the second, the first row's third node goes from 1 to 0.
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Visible(movie, -1, 10 + i), i < c.a ? 1u : 0u) << c.sides.size() << " " << i;
            EXPECT_EQ(Visible(movie, -1, 20 + i), i < c.b ? 1u : 0u) << c.sides.size() << " " << i;
        }
    }
}

TEST_P(SetUpSteps, TheReadoutsResetAndHideMovie15sNodes) {
    const uint32_t movie = MovieOf(h::kReadoutMovie);
    for (uint32_t field : {0u, 1u}) SetWord(Node(movie, -1, field) + nd::kVisible, 1);
    // HideNode1 runs first, while node 0 is still visible, to show that it leaves node 0 alone;
    // the reset then hides that one too.
    Run(&sub_82215C68, {kHud});
    EXPECT_EQ(Visible(movie, -1, 0), 1u);
    EXPECT_EQ(Visible(movie, -1, 1), 0u);
    Run(&sub_82215870, {kHud});
    EXPECT_EQ(Visible(movie, -1, 0), 0u);
    EXPECT_EQ(Visible(movie, -1, 1), 0u);
    // Each movie lookup recorded in this test must have asked for the readout movie.
    for (uint32_t id : found_ids_) EXPECT_EQ(id, h::kReadoutMovie);
}

TEST_P(SetUpSteps, InitBarSetsThePlayersEntryFromTheWholeValue) {
    for (uint32_t player : {0u, 1u}) {
        // 16777217 is 2^24 + 1, which a float cannot hold; it becomes 16777216, so the
        // conversion's rounding is covered along with negative numbers and the lowest integer.
        for (int32_t n : {0, 5, -3, 16777217, INT32_MIN}) {
            // Marks both players' entries in full, so a write to the other player's entry or to
            // this entry's first word is seen.
            for (uint32_t k = 0; k < 2 * h::kEntryBytes / 4; ++k) SetWord(kHud + 4 * k, kUnset);
            // The value is sign-extended to 64 bits, the form in which a negative 32-bit number
            // sits in a 64-bit register.
            Run(&sub_822157E8, {kHud, player, static_cast<uint64_t>(static_cast<int64_t>(n))});
            const uint32_t entry = kHud + player * h::kEntryBytes, other = kHud + (1 - player) * h::kEntryBytes;
            const uint32_t value = std::bit_cast<uint32_t>(static_cast<float>(n));
            EXPECT_EQ(Word(entry + h::kEntryValue), value) << n;
            EXPECT_EQ(Word(entry + h::kEntryFull), value) << n;
            EXPECT_EQ(Word(entry + h::kEntryEmpty), std::bit_cast<uint32_t>(K(w::kZero)));
            EXPECT_EQ(Word(entry + 0), kUnset);
            EXPECT_EQ(Word(other + h::kEntryValue), kUnset) << "the other player's entry is left";
        }
    }
}

TEST_P(SetUpSteps, ModeZeroSetsBothBarsToFillFromEmptyToTheRacersValue) {
    const uint32_t movie = MovieOf(h::kReadoutMovie);
    SetWord(kHud + h::kRaceSide, kRaceSide);
    // A positive and a negative value: -7 must reach the trail, kHighest and kTarget as it is,
    // without being clamped or swapped with kLowest.
    const int32_t values[2] = {100, -7};
    for (uint32_t t = 0; t < 2; ++t) {
        SetWord(kRaceSide + t * su::kRacerStride + su::kRacerBarValue, static_cast<uint32_t>(values[t]));
        for (uint32_t k = 0; k < b::kBytes / 4; ++k) SetWord(kHud + h::kBars + t * b::kBytes + 4 * k, kUnset);
    }
    SetWord(Node(movie, -1, 1) + nd::kVisible, 0);
    Run(&sub_82215A50, {kHud});
    EXPECT_EQ(Visible(movie, -1, 1), 1u);
    for (uint32_t t = 0; t < 2; ++t) {
        const uint32_t bar = kHud + h::kBars + t * b::kBytes;
        const float v = static_cast<float>(values[t]);
        auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
        EXPECT_EQ(Word(bar + b::kLevel), bits(K(w::kZero))) << t;
        // Each step is the racer's value times a title word, so it scales with the value. The
        // expected products go through pf::Mul and are compared bit for bit.
        EXPECT_EQ(Word(bar + b::kLevelStep), bits(pf::Mul(v, K(w::kBarLevelStep)))) << t;
        EXPECT_EQ(Word(bar + b::kTrail), bits(v)) << t;
        EXPECT_EQ(Word(bar + b::kTrailStep), bits(pf::Mul(v, K(w::kBarTrailStep)))) << t;
        EXPECT_EQ(Word(bar + b::kLowest), bits(K(w::kZero))) << t;
        EXPECT_EQ(Word(bar + b::kHighest), bits(v)) << t;
        EXPECT_EQ(Word(bar + b::kTarget), bits(v)) << t;
        EXPECT_EQ(Word(bar + b::kReached), kUnset) << "the reached flag is left";
        EXPECT_EQ(Word(bar + b::kOwnerA), 0u);
        EXPECT_EQ(Word(bar + b::kOwnerB), 0u);
    }
    // Exactly two stops are expected, animation 0 and then 1, both on the readout movie.
    const auto stops = Args(callee::kStopNamed);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0][0], movie);
    EXPECT_EQ(stops[0][1], 0u);
    EXPECT_EQ(stops[1][1], 1u);
}

TEST_P(SetUpSteps, ModeOneStartsEachPlayersStateAnimationOrHidesANegativeOne) {
    const uint32_t movie = MovieOf(h::kReadoutMovie);
    SetWord(kHud + h::kRaceSide, kRaceSide);
    struct Case {
        int32_t s0, s1;
    };
    // The cases have both states playing, the first player's negative, and the second player's
    // negative, so hiding one player must not hold up the other.
    for (const Case& c : {Case{0, 2}, Case{-1, 1}, Case{3, -5}}) {
        // Notes how many calls exist before the run, so the comparisons below cover this case
        // alone.
        const size_t stop_mark = CallsTo(callee::kStopNamed).size(), play_mark = CallsTo(callee::kPlayNamed).size();
        const size_t move_mark = CallsTo(kMoveNamed).size();
        const int32_t s[2] = {c.s0, c.s1};
        for (uint32_t t = 0; t < 2; ++t) {
            SetWord(kRaceSide + t * su::kRacerStride + su::kRacerState, static_cast<uint32_t>(s[t]));
            SetWord(Node(movie, -1, su::kStateField[t]) + nd::kVisible, kUnset);
        }
        SetWord(Node(movie, -1, 0) + nd::kVisible, 0);
        Run(&sub_82215B48, {kHud});
        EXPECT_EQ(Visible(movie, -1, 0), 1u);
        std::vector<std::vector<uint32_t>> stops, plays, moves;
        for (uint32_t t = 0; t < 2; ++t) {
            EXPECT_EQ(Word(kHud + h::kStates + 4 * t), static_cast<uint32_t>(s[t])) << "kept even when negative";
            EXPECT_EQ(Visible(movie, -1, su::kStateField[t]), s[t] < 0 ? 0u : 1u) << t;
            // A negative state makes no stop, play or move call; its node is hidden and that is
            // all.
            if (s[t] < 0) continue;
            const uint32_t a = su::kStateAnimation[t];
            // Both of the player's animations a and a + 1 are stopped before a + state is played
            // and moved. State 2 therefore plays a + 2, which is not one of the two stopped.
            stops.push_back({movie, a, 0});
            stops.push_back({movie, a + 1, 0});
            plays.push_back({movie, a + static_cast<uint32_t>(s[t]), 0});
            moves.push_back({movie, a + static_cast<uint32_t>(s[t]), 1});
        }
        // Sets the third argument to 0 on a copy, because the stop and play lists are compared by
        // movie and animation alone. The moves are compared in full, as their third argument must
        // be 1.
        auto first_two = [](std::vector<std::vector<uint32_t>> calls) {
            for (auto& c : calls) c[2] = 0;
            return calls;
        };
        EXPECT_EQ(first_two(Args(callee::kStopNamed, stop_mark)), stops);
        EXPECT_EQ(first_two(Args(callee::kPlayNamed, play_mark)), plays);
        EXPECT_EQ(Args(kMoveNamed, move_mark), moves);
        const auto play_calls = CallsTo(callee::kPlayNamed);
        for (size_t i = play_mark; i < play_calls.size(); ++i) {
            const PPCContext& at = play_calls[i].at_entry;
            // The or of the four registers is 0 only when each of them is 0 in its low 32 bits.
            EXPECT_EQ(static_cast<uint32_t>(at.r5 | at.r6 | at.r7 | at.r8), 0u) << "the four further arguments are 0";
        }
    }
}

// The panel and the two-player readouts placed so their last words end at
// 2^32, movie 0's texture table likewise: every step writes its words there.
TEST_P(SetUpSteps, TheStepsWorkOnRecordsEndingAtTheTopOfTheWindow) {
    // Unsigned subtraction from 0 wraps: a record of 0x100 bytes would start at 0xFFFFFF00 and end
    // with the last byte of the range. An end address computed as start plus size becomes 0 there,
    // so a bounds check written that way would go wrong.
    constexpr uint32_t kTopPanel = 0u - p::kBytes, kTopHud = 0u - h::kBytes;
    constexpr uint32_t kTopTable = 0u - (su::kPictureEntry + 4);
    // SetUp filled the movie words of kPanel, so this second panel needs its own before a step can
    // find its nodes.
    for (uint32_t k = 0; k < 9; ++k) SetWord(kTopPanel + p::kMovie10 + 4 * k, MovieOf(p::kMovieIds[k]));
    const uint32_t movie = MovieOf(0);
    fakes_.BindBody(kVehicleGet, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x51000000u; });
    fakes_.BindBody(kRenderTarget, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x4B000000u; });
    fakes_.BindBody(kLevelDesc);
    MakeGroup(movie, -1, 1, 40, 2);
    Run(&sub_82212690, {kTopPanel, 2});
    Run(&sub_822121C0, {kTopPanel});
    EXPECT_EQ(Word(kTopPanel + p::kVehicle), 0x51000000u);
    EXPECT_EQ(Word(kTopPanel + p::kMessage), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kTopPanel + p::kMovie19), MovieOf(19)) << "the last word is left";
    // The texture table's entry 56 is the window's last word: the picture
    // step runs on a panel just below the table.
    constexpr uint32_t kLowerPanel = kTopTable - p::kBytes;
    SetWord(kLowerPanel + p::kMovie0, movie);
    SetWord(kLowerPanel + p::kSavedTexture, 0);
    SetWord(movie + su::kTextureTable, kTopTable);
    // This is the word at 0xFFFFFFFC, which is also the last word of the top panel and of the top
    // readouts. The panel's checks therefore come before this write, and the table's come before
    // the readouts are placed.
    SetWord(kTopTable + su::kPictureEntry, 0x0BADF00Du);
    Run(&sub_822135B0, {kLowerPanel});
    EXPECT_EQ(Word(kLowerPanel + p::kSavedTexture), 0x0BADF00Du);
    EXPECT_EQ(Word(kTopTable + su::kPictureEntry), kLowerPanel + p::kTarget);

    SetWord(kTopHud + h::kRaceSide, kRaceSide);
    // Player 1 is used because its records lie further up than player 0's. Player 0 gets a
    // negative state, so both branches of the mode-one step run at this address.
    SetWord(kRaceSide + su::kRacerStride + su::kRacerBarValue, 9);
    SetWord(kRaceSide + su::kRacerStride + su::kRacerState, 1);
    SetWord(kRaceSide + su::kRacerState, 0xFFFFFFFFu);
    Run(&sub_822157E8, {kTopHud, 1, 4});
    Run(&sub_82215A50, {kTopHud});
    Run(&sub_82215B48, {kTopHud});
    // Checked after the two mode steps have run as well, so it also shows that they leave the
    // entry's value alone.
    EXPECT_EQ(Word(kTopHud + h::kEntryBytes + h::kEntryValue), std::bit_cast<uint32_t>(4.0f));
    EXPECT_EQ(Word(kTopHud + h::kBars + b::kBytes + b::kTarget), std::bit_cast<uint32_t>(9.0f));
    EXPECT_EQ(Word(kTopHud + h::kStates), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kTopHud + h::kStates + 4), 1u);
    EXPECT_EQ(Word(kTopHud + h::kRaceSide), kRaceSide) << "the last word is left";
}

// A movie 0 that is not loaded (the default slot's word 0) or has no texture
// table: the picture step sets the target words and writes nothing through
// the 0 word, guest page 0 untouched.
TEST_P(SetUpSteps, TheViewPictureWithoutMovieZerosTableWritesNothingThroughZero) {
    fakes_.BindBody(kRenderTarget, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x4A000000u; });
    fakes_.BindBody(kLevelDesc, [this](PPCContext& ctx, uint8_t*) {
        SetWord(static_cast<uint32_t>(ctx.r5) + su::kDescWidth, 640);
        SetWord(static_cast<uint32_t>(ctx.r5) + su::kDescHeight, 360);
    });
    const uint32_t movie = Movie(p::kMovie0);
    for (bool no_movie : {true, false}) {
        // Clears the first 0x400 bytes so that they can be compared with 0 afterwards. With a
        // table address of 0, a write to entry 56 would land at byte 224, inside this range.
        for (uint32_t at = 0; at < 0x400; at += 4) SetWord(at, 0u);
        if (no_movie) {
            SetWord(kPanel + p::kMovie0, 0);
        } else {
            // Puts back the movie word the first pass cleared, so the second pass fails at the
            // missing texture table and not at the movie.
            SetWord(kPanel + p::kMovie0, movie);
            SetWord(movie + su::kTextureTable, 0);
        }
        // A marker in place of a saved entry: with no table to read from, the step must neither
        // save a new one nor clear this one, yet it still fills in the target and its size.
        SetWord(kPanel + p::kSavedTexture, 0x0BADF00Du);
        Run(&sub_822135B0, {kPanel});
        EXPECT_EQ(Word(kPanel + p::kTarget), 0x4A000000u) << no_movie;
        EXPECT_EQ(Word(kPanel + p::kTargetWidth), 640u);
        EXPECT_EQ(Word(kPanel + p::kTargetHeight), 360u);
        EXPECT_EQ(Word(kPanel + p::kSavedTexture), 0x0BADF00Du) << "no entry kept";
        for (uint32_t at = 0; at < 0x400; at += 4) EXPECT_EQ(Word(at), 0u) << no_movie << " at " << at;
    }
}

// Runs each test once per constant set; expected floats that depend on a title word are read
// through K, so they follow the set in use.
INSTANTIATE_TEST_SUITE_P(BothSets, SetUpSteps, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test
