// The panel's movie operations against the rules they follow: the warning's
// two states over sequences of the car's word, the display switches from the
// save, and which movie each update advances.
#include "panel_world.h"

namespace race_hud_test {
namespace {

namespace f = race_hud_panel::fn;
namespace pn = race_hud_panel::panel;
using test_support::physics::SetName;

PPC_FUNC(__imp__sub_822122A0);
PPC_FUNC(__imp__sub_82212AE0);
PPC_FUNC(__imp__sub_82212AE8);
PPC_FUNC(__imp__sub_82212AF8);
PPC_FUNC(__imp__sub_82212B08);
PPC_FUNC(__imp__sub_82212888);
PPC_FUNC(__imp__sub_82211D00);
PPC_FUNC(__imp__sub_822128A8);
PPC_FUNC(__imp__sub_82212A48);
PPC_FUNC(__imp__sub_82212C50);
PPC_FUNC(__imp__sub_82212768);

// Neither 0 nor 1, so a visibility word that was never written cannot pass for on or off.
constexpr uint32_t kUntouched = 0xA5A5A5A5u;
// Tests compare the complete list of these calls in order, so an extra stop, play or sound fails
// as surely as an absent one.
const std::initializer_list<uint32_t> kMovieCalls = {f::kStop, f::kPlay, f::kLoop, f::kUpdate, f::kPlayUi,
                                                     f::kDrawTarget, kIsPlaying};

using MovieOps = PanelWorld;

// The warning over a sequence of ticks, each the car's word +6168 then the
// speed state's SyncRacerAnimation and the draw state's UpdateWithSound.
struct WarningCase {
    // Shown in the trace together with the sound state, to tell which sequence failed.
    const char* name;
    uint32_t flag;                 // +468 before the first tick
    std::vector<uint32_t> words;   // the car's word on each tick
};

// The expected calls come from a small model that keeps its own flag beside the panel's. Stop,
// play and loop belong to the change from clear to set and a lone stop to the change back; sound
// and advance belong to each tick with the flag set.
TEST_P(MovieOps, TheWarningFollowsTheCarsWordAndKeepsSoundTenGoing) {
    const WarningCase cases[] = {
        {"starts once and keeps looping", 0, {1, 1, 1}},
        {"stops when the word clears", 0, {1, 0, 0}},
        {"a set flag with the word set is left looping", 1, {5}},
        {"a set flag with the word clear stops", 1, {0}},
        {"on, off, on, off", 0, {1, 0, 1, 0}},
        {"any non-zero word", 0, {0xFFFFFFFFu, 2, 0x80000000u}},
        {"never set", 0, {0, 0}},
    };
    const uint32_t m3 = Movie(3);
    for (const bool playing : {false, true}) {
        for (const WarningCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (playing ? ", sound playing" : ", sound idle"));
            playing_ = playing;
            SetWord(P(pn::kWarning), c.flag);
            // The model's copy of the panel's flag, carried from tick to tick. For the words 1, 0,
            // 1, 0 it goes 1, 0, 1, 0, so the movie is started twice and stopped alone twice.
            uint32_t flag = c.flag;
            for (const uint32_t word : c.words) {
                SetWord(kVehicle + hp::vehicle::kWarning, word);
                Mark();
                asked_.clear();
                // This step changes the flag and the next one reads it. In this order a warning is
                // advanced and heard on the tick it starts, and is silent on the tick it ends.
                Run(&__imp__sub_82212C50, {kPanel});
                Run(&__imp__sub_82212A48, {kPanel});
                std::vector<Call> want;
                if (word != 0 && flag == 0) {
                    // The movie is stopped before it is played, and looping is set last.
                    want.push_back({f::kStop, {m3, 0xFFFFFFFFu, 0}});
                    want.push_back({f::kPlay, {m3, 0xFFFFFFFFu, 0, 0, 0, 0, 0}});
                    want.push_back({f::kLoop, {m3, 0xFFFFFFFFu, 0}});
                    flag = 1;
                } else if (word == 0 && flag != 0) {
                    want.push_back({f::kStop, {m3, 0xFFFFFFFFu, 0}});
                    flag = 0;
                }
                // Whether the sound is playing is asked on each tick with the flag set, and it is
                // started again only when idle. The movie advances either way.
                if (flag != 0) {
                    want.push_back({kIsPlaying, {kSoundObject3}});
                    if (!playing) want.push_back({f::kPlayUi, {10}});
                    want.push_back({f::kUpdate, {m3, 0}});
                }
                EXPECT_EQ(Calls(kMovieCalls), want);
                EXPECT_EQ(Word(P(pn::kWarning)), flag);
                // The question is recorded only while the flag is set; asked_ was emptied before
                // the two runs, so exactly one entry is expected.
                if (flag != 0) {
                    ASSERT_EQ(asked_.size(), 1u);
                    EXPECT_EQ(asked_[0], std::make_pair(0u, 10u)) << "a word 0 and the sound id 10";
                }
            }
        }
    }
}

TEST_P(MovieOps, ClearingTheWarningStopsNothing) {
    SetWord(P(pn::kWarning), 1);
    Mark();
    Run(&__imp__sub_822122A0, {kPanel});
    EXPECT_EQ(Word(P(pn::kWarning)), 0u);
    EXPECT_TRUE(Calls(kMovieCalls).empty());
    // There is no new Mark before this run, so the empty list below covers both functions
    // together.
    Run(&__imp__sub_82212A48, {kPanel});
    EXPECT_TRUE(Calls(kMovieCalls).empty()) << "with the flag clear movie 3 is not advanced, no sound";
}

// The display switches: each row the four save words, +472 and +476.
TEST_P(MovieOps, TheDisplaySwitchesComeFromTheSaveAsOnOrOff) {
    // 2 and 0xFFFFFFFF stand for values other than 0 and 1 that must still be stored as 1. The
    // mixed rows show that each switch follows its own save word.
    const std::array<uint32_t, 4> rows[] = {
        {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {1, 0, 2, 0}, {0, 2, 0, 0xFFFFFFFFu},
    };
    const uint32_t m0 = Movie(0);
    for (const auto& save : rows) {
        for (const uint32_t picture : {0u, 1u}) {
            for (const uint32_t indicator : {0u, 1u}) {
                SCOPED_TRACE(testing::Message() << "switches " << save[0] << " " << save[1] << " " << save[2] << " "
                                                << save[3] << ", picture " << picture << ", indicator " << indicator);
                for (uint32_t k = 0; k < 4; ++k) SetWord(kSave + hp::save::kSwitches + 4 * k, save[k]);
                SetWord(P(rh::panel::kPictureShown), picture);
                SetWord(P(pn::kIndicator), indicator);
                // With the picture word at 0, node 4 must not be touched at all, which is
                // different from being hidden; the marker tells the two apart.
                SetWord(Node(m0, -1, 4) + rh::node::kVisible, kUntouched);
                Mark();
                Run(&__imp__sub_82212768, {kPanel});
                uint32_t on[4];
                for (uint32_t k = 0; k < 4; ++k) {
                    on[k] = save[k] != 0 ? 1u : 0u;
                    EXPECT_EQ(Word(P(4 * k)), on[k]) << "switch " << k;
                }
                EXPECT_EQ(Visible(m0, -1, 4), picture ? on[3] : kUntouched);
                EXPECT_EQ(Visible(m0, -1, 3), on[0]);
                EXPECT_EQ(Visible(m0, 0, 3), on[2]);
                EXPECT_EQ(Visible(m0, 0, 4), on[2]);
                // The switch is reduced to 0 or 1 before it is combined with the indicator. A save
                // word of 2 gives 1 & 1 = 1, where the raw word would give 2 & 1 = 0.
                EXPECT_EQ(Visible(m0, 0, 1), on[2] & indicator) << "a switch of 2 shows the indicator too";
                EXPECT_EQ(Visible(m0, -1, 1), on[1]);
                std::vector<Call> want;
                // The lookup of node 4 comes first, and is left out altogether when the picture
                // word is 0.
                if (picture) want.push_back({callee::kFindNode, {m0, 0xFFFFFFFFu, 4}});
                for (const auto& [item, field] : {std::pair{0xFFFFFFFFu, 3u}, {0u, 3u}, {0u, 4u}, {0u, 1u},
                                                  {0xFFFFFFFFu, 1u}})
                    want.push_back({callee::kFindNode, {m0, item, field}});
                EXPECT_EQ(Calls({callee::kFindNode}), want) << "the nodes in the order they are set";
                // Ends the test here if there was no call, because back() on an empty list is
                // undefined.
                ASSERT_EQ(CallsTo(f::kSaveData).empty(), false);
                EXPECT_EQ(static_cast<uint32_t>(CallsTo(f::kSaveData).back().at_entry.r3), 0u) << "save slot 0";
            }
        }
    }
}

// Which movie each update advances, and what else it does.
TEST_P(MovieOps, EachUpdateAdvancesItsMovieOnly) {
    struct Row {
        const char* name;
        PPCFunc* function;
        uint32_t message, picture, switch3;
        std::vector<Call> want;
    };
    // The draw call is expected to get the address of this node, not the movie or the node's
    // number.
    const uint32_t m0 = Movie(0), target = Node(m0, -1, 19);
    // Only 0xFFFFFFFF means no message; 0 is a message and still advances movie 10. The picture is
    // drawn when both its word and switch 3 are non-zero, so 2 and 2 work like 1 and 1.
    const Row rows[] = {
        {"the first loop movie", &__imp__sub_82212AE8, 0, 0, 0, {{f::kUpdate, {Movie(2), 0}}}},
        {"the overlay movie", &__imp__sub_82212AF8, 0, 0, 0, {{f::kUpdate, {Movie(1), 0}}}},
        {"movie 10 with a message", &__imp__sub_82212B08, 7, 0, 0, {{f::kUpdate, {Movie(10), 0}}}},
        {"movie 10 with message 0", &__imp__sub_82212B08, 0, 0, 0, {{f::kUpdate, {Movie(10), 0}}}},
        {"movie 10 without a message", &__imp__sub_82212B08, 0xFFFFFFFFu, 0, 0, {}},
        {"movie 0 and its picture", &__imp__sub_822128A8, 0, 1, 1,
         {{f::kUpdate, {m0, 0}}, {f::kDrawTarget, {target}}}},
        {"movie 0, picture off", &__imp__sub_822128A8, 0, 0, 1, {{f::kUpdate, {m0, 0}}}},
        {"movie 0, switch 3 off", &__imp__sub_822128A8, 0, 1, 0, {{f::kUpdate, {m0, 0}}}},
        {"movie 0, picture word 2 and switch 2", &__imp__sub_822128A8, 0, 2, 2,
         {{f::kUpdate, {m0, 0}}, {f::kDrawTarget, {target}}}},
        {"the empty step", &__imp__sub_82212AE0, 0, 1, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All three words are written for each row, so nothing is left over from the row before.
        SetWord(P(rh::panel::kMessage), row.message);
        SetWord(P(rh::panel::kPictureShown), row.picture);
        SetWord(P(pn::kSwitch3), row.switch3);
        Mark();
        Run(row.function, {kPanel});
        EXPECT_EQ(Calls(kMovieCalls), row.want);
    }
}

TEST_P(MovieOps, StoppingTheAnimationStopsMovie11AndClearsItsWord) {
    // The second function is given kUi and not the panel, yet must clear the same panel's word and
    // stop the same movie.
    for (const auto& [function, arg] : {std::pair{&__imp__sub_82212888, kPanel}, {&__imp__sub_82211D00, kUi}}) {
        // Any non-zero number would do: it is set again for each function, so the second cannot
        // pass on the first one's result.
        SetWord(P(rh::panel::kCountdown), 77);
        Mark();
        Run(function, {arg});
        EXPECT_EQ(Word(P(rh::panel::kCountdown)), 0u);
        EXPECT_EQ(Calls(kMovieCalls), (std::vector<Call>{{f::kStop, {Movie(11), 0xFFFFFFFFu, 0}}}));
    }
}

// None of the expected calls or flags above may change with the constants, so both sets must give
// the same results.
INSTANTIATE_TEST_SUITE_P(BothSets, MovieOps, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace race_hud_test
