// The race cameras task's message handlers: the set-up, the race start's
// view from the save data's preference, the view requests, the restore from
// a temporary view and the race end's preference.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "race_cameras/task_world.h"

PPC_FUNC(sub_82152338);  // RaceCameras::OnSetUp
PPC_FUNC(sub_821596B0);  // RaceCameras::OnRaceStart
PPC_FUNC(sub_82152400);  // RaceCameras::RequestTrackside
PPC_FUNC(sub_821524B8);  // RaceCameras::RequestDirector
PPC_FUNC(sub_821524D8);  // RaceCameras::RequestStageView
PPC_FUNC(sub_82153160);  // RaceCameras::RequestStageViewIfAllowed
PPC_FUNC(sub_821597F0);  // RaceCameras::RestoreMode
PPC_FUNC(sub_82153098);  // RaceCameras::OnRaceEnd

namespace race_cameras_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rc = race_cameras;
using test_support::physics::TitleWordValue;

// A marker outside the values the handlers store. A word that still holds it after a run was not
// written.
constexpr uint32_t kUntouched = 0x77777777u;

// The recorded floating-point arguments are the bits of doubles, so a single has to be widened
// before it is compared. The word 0x3F800000, which is 1.0f, becomes 0x3FF0000000000000.
uint64_t FloatBits(uint32_t word) { return std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(word))); }

TEST(RaceCamerasSetUp, CreatesTheViewportsAndGivesEachItsNearZoomAndFar) {
    // Running with both constant sets shows that the arguments come from the title's words. A
    // number built into the code could match one set but not the other.
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        TaskWorld world(set);
        world.SetWord(rc::kFollowedRacer, kUntouched);
        world.SetWord(rc::kChasePitchPreset, kUntouched);
        world.SetWord(rc::kPlayerSlot, kUntouched);
        world.Run(&sub_82152338);
        EXPECT_EQ(world.Names(),
                  (std::vector<std::string>{"Viewports::Create", "UpdateEntries", "SetNear", "SetZoom", "UpdateEntries",
                                            "SetNear", "SetZoom", "CameraAnims::Clear"}));
        const std::vector<Seen> calls = world.Calls();
        for (uint32_t v = 0; v < 2; ++v) {
            // Call 0 creates the viewports and each viewport then takes three calls, so viewport
            // 1's are calls 4, 5 and 6.
            EXPECT_EQ(calls[1 + 3 * v].r3, kViewports[v]);
            EXPECT_EQ(calls[2 + 3 * v].f1, FloatBits(TitleWordValue(rc::k::kSetUpNear, set)));
            EXPECT_EQ(calls[3 + 3 * v].r3, kViewports[v]);
            EXPECT_EQ(calls[3 + 3 * v].f1, FloatBits(TitleWordValue(rc::k::kOne, set)));
            // The far distance has no call of its own in the list above, so it is checked in the
            // viewport's memory.
            EXPECT_EQ(world.Read<uint32_t>(world.Viewport(v, rc::view::kEntry0Far)),
                      TitleWordValue(rc::k::kSetUpFar, set));
        }
        EXPECT_EQ(world.Word(rc::kFollowedRacer), 0u);
        EXPECT_EQ(world.Word(rc::kChasePitchPreset), 2u);
        EXPECT_EQ(world.Word(rc::kPlayerSlot), 0u);
    }
}

// One start of a race: the words before it and the view expected after it. Outside split screen,
// preferences 0, 1 and 2 select modes 2, 1 and 0, and the other values tested select mode 0.
struct StartCase {
    const char* name;
    uint32_t race_mode;
    uint32_t split;       // the split-screen word before
    uint32_t preference;  // save slot 0's
    uint32_t mode;        // the preferred mode, applied
    uint32_t split_after;
    uint32_t request1;    // viewport 1's request after the start
};
// The test framework finds this by argument lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// The last two rows use preferences that would give modes 1 and 0 on their own, so the expected
// mode 2 shows that split screen overrides the preference.
const StartCase kStartCases[] = {
    {"Preference0StartsTheCarSizedView", 1, 0, 0, 2, 0, 2},
    {"Preference1StartsTheFixedView", 1, 0, 1, 1, 0, 1},
    {"Preference2StartsTheChaseView", 1, 0, 2, 0, 0, 0},
    {"Preference3StartsTheChaseView", 2, 0, 3, 0, 0, 0},
    {"AnyOtherPreferenceStartsTheChaseView", 3, 0, 0xFFFFFFFFu, 0, 0, 0},
    {"RaceMode4IsSplitScreenInTheCarSizedView", 4, 0, 1, 2, 1, 2},
    {"ASplitScreenWordAlreadySetStartsTheCarSizedView", 1, 1, 2, 2, 1, 2},
};

class RaceStart : public testing::TestWithParam<StartCase> {};

TEST_P(RaceStart, TakesTheViewFromThePreferenceOrSplitScreen) {
    const StartCase& c = GetParam();
    TaskWorld world;
    world.SetRaceMode(c.race_mode);
    world.SetSplitWord(c.split);
    world.SetPreference(c.preference);
    // No view has mode 9, so a request or current mode that the start fails to write stands out.
    world.SetRequest(0, 9);
    world.SetRequest(1, 9);
    world.SetWord(rc::kCurrentMode, 9);
    world.Run(&sub_821596B0);
    EXPECT_EQ(world.Word(rc::kPreferredMode), c.mode);
    EXPECT_EQ(world.Word(rc::kRememberedMode), c.mode);
    EXPECT_EQ(world.Word(rc::kCurrentMode), c.mode) << "applied";
    EXPECT_EQ(world.Request(0), c.mode);
    EXPECT_EQ(world.Request(1), c.request1) << "the application writes both";
    EXPECT_EQ(world.SplitWord(), c.split_after);
    EXPECT_EQ(world.Preference(), c.preference) << "the start only reads it";
    const size_t views = world.CallsTo("CarSizedView::Activate").size();
    // The car-sized view is activated once for each viewport in use, so mode 2 gives two calls in
    // split screen and one otherwise. The other modes give none.
    EXPECT_EQ(views, c.mode == 2 ? (c.split_after ? 2u : 1u) : 0u);
    EXPECT_TRUE(world.CallsTo("Stages::Copy").empty()) << "only race mode 6 copies the stage";
}

INSTANTIATE_TEST_SUITE_P(RaceCameras, RaceStart, testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Race mode 6: the current stage's type and the peer switch choose the
// followed racer and the player slot.
TEST(RaceCamerasRaceStart, RaceMode6FollowsRacerOneOnThePeerSwitchsConsole) {
    struct Case {
        uint32_t stage_type, peer_switch, slots;
    };
    // With stage types 0 and 3 a zero peer switch selects slot 1, and with type 0 a non-zero
    // switch selects slot 0. Stage type 1 leaves both words alone whatever the switch holds, which
    // the marker shows.
    for (const Case& c : {Case{0, 0, 1}, Case{3, 0, 1}, Case{0, 5, 0}, Case{1, 0, kUntouched}, Case{1, 5, kUntouched}}) {
        TaskWorld world;
        world.SetRaceMode(6);
        world.stage_type = c.stage_type;
        world.SetPeerSwitch(c.peer_switch);
        // Preference 2 starts the chase view, whose activation is needed below to see which
        // vehicle was followed.
        world.SetPreference(2);
        world.SetWord(rc::kFollowedRacer, kUntouched);
        world.SetWord(rc::kPlayerSlot, kUntouched);
        world.Run(&sub_821596B0);
        const std::vector<Seen> copies = world.CallsTo("Stages::Copy");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].r4, test_support::race::RaceField(rc::race::kStages));
        EXPECT_EQ(copies[0].r5, 0xFFFFFFFFu) << "the current stage";
        EXPECT_EQ(world.Word(rc::kFollowedRacer), c.slots) << c.stage_type << " " << c.peer_switch;
        EXPECT_EQ(world.Word(rc::kPlayerSlot), c.slots) << c.stage_type << " " << c.peer_switch;
        if (c.slots == 1) {
            const std::vector<Seen> chase = world.CallsTo("ChaseView::Activate");
            ASSERT_EQ(chase.size(), 1u);
            // Checks that the chosen slot is already in use when the view is activated. Choosing
            // it after the activation would pass vehicle 0 here.
            EXPECT_EQ(chase[0].r5, kVehicles[1]) << "the view follows racer 1";
        }
    }
}

// One race end: the mode words before it, and the saved preference and preferred mode expected
// after it.
struct EndCase {
    const char* name;
    uint32_t race_mode, current, remembered;
    uint32_t preference;  // after (written before as kUntouched)
    uint32_t preferred;   // the task's +9624 after (kUntouched before)
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// Modes 0, 1 and 2 are saved as preferences 2, 1 and 0, the reverse of the mapping at the race
// start. In modes 4 and 5 the remembered mode is used instead. Leaving in mode 4 with 1
// remembered, for instance, saves 1. Mode 3 or 5 as the outcome still reaches the preferred word
// but not the save. Race modes 0, 4 and 6 write neither.
const EndCase kEndCases[] = {
    {"TheChaseViewIsStoredAs2", 1, 0, 1, 2, 0},
    {"TheFixedViewIsStoredAs1", 2, 1, 0, 1, 1},
    {"TheCarSizedViewIsStoredAs0", 3, 2, 0, 0, 2},
    {"TheStageViewIsNeverStored", 1, 3, 0, kUntouched, 3},
    {"LeavingInTheTracksideViewStoresTheRememberedMode", 1, 4, 1, 1, 1},
    {"LeavingInTheDirectorsViewStoresTheRememberedMode", 1, 5, 2, 0, 2},
    {"ARememberedStageViewIsNotStored", 1, 4, 3, kUntouched, 3},
    {"ARememberedDirectorsViewIsNotStored", 2, 5, 5, kUntouched, 5},
    {"SplitScreenStoresNothing", 4, 2, 0, kUntouched, kUntouched},
    {"RaceMode6StoresNothing", 6, 0, 0, kUntouched, kUntouched},
    {"RaceMode0StoresNothing", 0, 1, 0, kUntouched, kUntouched},
};

class RaceEnd : public testing::TestWithParam<EndCase> {};

TEST_P(RaceEnd, StoresThePlayersViewAsThePreference) {
    const EndCase& c = GetParam();
    TaskWorld world;
    world.SetRaceMode(c.race_mode);
    world.SetWord(rc::kCurrentMode, c.current);
    world.SetWord(rc::kRememberedMode, c.remembered);
    world.SetWord(rc::kPreferredMode, kUntouched);
    world.SetPreference(kUntouched);
    world.Run(&sub_82153098);
    EXPECT_EQ(world.Preference(), c.preference);
    EXPECT_EQ(world.Word(rc::kPreferredMode), c.preferred);
    EXPECT_EQ(world.Word(rc::kCurrentMode), c.current);
    const std::vector<std::string> names = world.Names();
    // The release calls are expected in all the cases, also where nothing is stored. The size is
    // asserted first because front and back need a list that is not empty.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.front(), "CameraAnims::ReleaseAll");
    EXPECT_EQ(names.back(), "Viewports::Release");
}

INSTANTIATE_TEST_SUITE_P(RaceCameras, RaceEnd, testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A trackside request in split screen ends split screen and follows racer 1
// when the last racer record's +3924 is 2.
TEST(RaceCamerasRequests, TracksideInSplitScreenEndsItAndChoosesTheFollowedRacer) {
    struct Case {
        uint32_t split, word3924, followed, player_slot, split_after;
    };
    // The row with 7 shows that any non-zero split word counts as split screen. In the last row
    // split screen is off, so the view is still requested but the followed racer and player slot
    // keep their markers.
    const Case cases[] = {
        {1, 2, 1, 0, 0}, {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 3, 0, 0, 0}, {7, 2, 1, 0, 0},
        {0, 2, kUntouched, kUntouched, 0},
    };
    for (const Case& c : cases) {
        TaskWorld world;
        world.SetSplitWord(c.split);
        world.SetLastRecordWord(c.word3924);
        world.SetWord(rc::kFollowedRacer, kUntouched);
        world.SetWord(rc::kPlayerSlot, kUntouched);
        world.SetWord(rc::kCurrentMode, 2);
        world.SetWord(rc::kRememberedMode, kUntouched);
        world.Run(&sub_82152400);
        EXPECT_EQ(world.Request(0), rc::mode::kTrackside);
        EXPECT_EQ(world.Request(1), 0u);
        EXPECT_EQ(world.SplitWord(), c.split_after) << c.split;
        EXPECT_EQ(world.Word(rc::kFollowedRacer), c.followed) << c.split << " " << c.word3924;
        EXPECT_EQ(world.Word(rc::kPlayerSlot), c.player_slot) << c.split << " " << c.word3924;
        // The current mode is saved before the temporary view takes over, which gives the restore
        // message a mode to return to.
        EXPECT_EQ(world.Word(rc::kRememberedMode), 2u);
        const std::vector<Seen> records = world.CallsTo("RacerRecords::At");
        // The racer record is looked up only when split screen was on. The assertion also guards
        // the access to the first element below.
        ASSERT_EQ(records.size(), c.split ? 1u : 0u);
        if (c.split) {
            EXPECT_EQ(records[0].r3, test_support::race::RaceField(rc::race::kRacerRecords));
            EXPECT_EQ(records[0].r4, 0xFFFFFFFFu) << "the last record";
        }
    }
}

TEST(RaceCamerasRequests, TheDirectorAndTheStageViewAreRequestedOnViewportZero) {
    TaskWorld world;
    world.SetWord(rc::kCurrentMode, 1);
    world.SetWord(rc::kRememberedMode, kUntouched);
    world.Run(&sub_821524B8);
    EXPECT_EQ(world.Request(0), rc::mode::kDirector);
    EXPECT_EQ(world.Word(rc::kRememberedMode), 1u);
    // The marker is put back because the director's request has just written this word. Without
    // it, a value left from that message could not be told from a new write.
    world.SetWord(rc::kRememberedMode, kUntouched);
    world.Run(&sub_821524D8);
    EXPECT_EQ(world.Request(0), rc::mode::kStageView);
    EXPECT_EQ(world.Word(rc::kRememberedMode), kUntouched) << "message 11 remembers nothing";
    EXPECT_EQ(world.Word(rc::kCurrentMode), 1u) << "requests apply on the next tick";
    EXPECT_TRUE(world.Calls().empty());
}

TEST(RaceCamerasRequests, TheStageViewIfAllowedOnlyInRaceMode1WithoutSetUps8To10) {
    struct Case {
        uint32_t race_mode, setup, current;
        bool requested, remembered;
    };
    // Set-ups 7 and 11 lie just outside the refused range of 8 to 10. In the row where the stage
    // view is already current the request is made but nothing is remembered, since remembering
    // mode 3 would lose the player's earlier view.
    const Case cases[] = {
        {1, 0, 2, true, true},   {1, 7, 0, true, true},    {1, 11, 1, true, true}, {1, 3, 3, true, false},
        {1, 8, 2, false, false}, {1, 9, 2, false, false},  {1, 10, 2, false, false}, {2, 0, 2, false, false},
        {4, 0, 2, false, false}, {6, 0, 2, false, false},
    };
    for (const Case& c : cases) {
        TaskWorld world;
        world.SetRaceMode(c.race_mode);
        world.SetSetupWord(c.setup);
        world.SetWord(rc::kCurrentMode, c.current);
        world.SetWord(rc::kRememberedMode, kUntouched);
        world.SetRequest(0, 9);
        world.Run(&sub_82153160);
        // The request was seeded with 9, so a refused message must leave exactly that value.
        EXPECT_EQ(world.Request(0), c.requested ? rc::mode::kStageView : 9u) << c.race_mode << " " << c.setup;
        EXPECT_EQ(world.Word(rc::kRememberedMode), c.remembered ? c.current : kUntouched)
            << c.race_mode << " " << c.setup << " " << c.current;
    }
}

class Restore : public testing::TestWithParam<ConstantSet> {};

// The mode is only requested and waits for the tick, while the followed racer, the player slot and
// the effect are reset within the message itself.
TEST_P(Restore, RequestsTheRememberedModeAndResetsTheEffectsLooks) {
    TaskWorld world(GetParam());
    world.SetWord(rc::kRememberedMode, 1);
    world.SetWord(rc::kCurrentMode, 4);
    world.SetWord(rc::kFollowedRacer, kUntouched);
    world.SetWord(rc::kPlayerSlot, kUntouched);
    world.Run(&sub_821597F0);
    EXPECT_EQ(world.Request(0), 1u);
    EXPECT_EQ(world.Word(rc::kCurrentMode), 4u) << "applied on the next tick";
    EXPECT_EQ(world.Word(rc::kFollowedRacer), 0u);
    EXPECT_EQ(world.Word(rc::kPlayerSlot), 0u);
    EXPECT_EQ(world.Names(),
              (std::vector<std::string>{"PostEffects::Get", "Effect.slot6", "Effect.slot4", "Effect.slot7"}));
    const std::vector<Seen> calls = world.Calls();
    EXPECT_EQ(calls[0].r3, 2u);
    // The expected arguments are looked up for the same constant set the world was built with, so
    // they change along with the title's words.
    const uint64_t zero = FloatBits(TitleWordValue(rc::k::kZero, GetParam()));
    const uint64_t one = FloatBits(TitleWordValue(rc::k::kOne, GetParam()));
    EXPECT_EQ(calls[1].r3, kPostEffect);
    EXPECT_EQ(calls[1].f1, zero);
    EXPECT_EQ(calls[2].r3, kPostEffect);
    EXPECT_EQ(calls[2].f1, one);
    EXPECT_EQ(calls[2].f2, one);
    EXPECT_EQ(calls[2].f3, one);
    EXPECT_EQ(calls[3].r3, kPostEffect);
    EXPECT_EQ(calls[3].f1, zero);
}

INSTANTIATE_TEST_SUITE_P(RaceCameras, Restore, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

TEST(RaceCamerasRestore, SplitScreenComesBackInTheCarSizedViewAtOnce) {
    TaskWorld world;
    world.SetRaceMode(4);
    world.SetSplitWord(0);
    // The remembered mode is 4, yet mode 2 is expected, so split screen ignores what was
    // remembered. The split word starts at 0 to show that race mode 4 alone turns it on.
    world.SetWord(rc::kRememberedMode, 4);
    world.SetWord(rc::kCurrentMode, 4);
    world.Run(&sub_821597F0);
    EXPECT_EQ(world.SplitWord(), 1u);
    EXPECT_EQ(world.Request(0), 2u);
    // Both viewports get the request, and the current mode below has already changed, unlike the
    // restore outside split screen, which leaves it to the next tick.
    EXPECT_EQ(world.Request(1), 2u);
    EXPECT_EQ(world.Word(rc::kCurrentMode), 2u);
    const std::vector<Seen> views = world.CallsTo("CarSizedView::Activate");
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].r5, kVehicles[0]);
    EXPECT_EQ(views[1].r4, kViewports[1]);
    EXPECT_EQ(views[1].r5, kVehicles[1]);
    // The effect is still reset in split screen, and that remains the last thing the message does.
    EXPECT_EQ(world.Names().back(), "Effect.slot7");
}

TEST(RaceCamerasRestore, RaceMode6ChoosesTheSlotsAndAMissingEffectIsSkipped) {
    struct Case {
        uint32_t stage_type, peer_switch, slots;
    };
    // Stage type 1 ends with both words at 0 here, whereas the race start leaves them as they
    // were.
    for (const Case& c : {Case{0, 0, 1}, Case{2, 0, 1}, Case{0, 1, 0}, Case{1, 0, 0}}) {
        TaskWorld world;
        world.SetRaceMode(6);
        world.stage_type = c.stage_type;
        world.SetPeerSwitch(c.peer_switch);
        world.SetWord(rc::kFollowedRacer, kUntouched);
        world.SetWord(rc::kPlayerSlot, kUntouched);
        world.Write<uint32_t>(kPostEffect, 0);
        // The getter returns no effect and the effect's first word is zeroed. The expected names
        // end at the getter, so the three effect calls must be skipped and not made on a null
        // object.
        world.fakes.BindBody(rc::fn::kPostEffectsGet, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        world.Run(&sub_821597F0);
        EXPECT_EQ(world.Word(rc::kFollowedRacer), c.slots) << c.stage_type << " " << c.peer_switch;
        EXPECT_EQ(world.Word(rc::kPlayerSlot), c.slots) << c.stage_type << " " << c.peer_switch;
        const std::vector<std::string> names = world.Names();
        EXPECT_EQ(names, (std::vector<std::string>{"Stages::Copy", "PostEffects::Get"}));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_cameras_test
