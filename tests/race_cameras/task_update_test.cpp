// The race cameras task's tick and the application of a view mode: which
// camera object each mode activates with which viewport and vehicle, the
// camera button's cycles, the trackside preload, the look-back and the fixed
// view's turn angle, the active objects' updates and the viewports' derived
// entries.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "race_cameras/task_world.h"

// Runs the task's tick and its view switch against a TaskWorld whose camera calls are fakes, then
// compares the recorded calls and the words left in guest memory. A tick takes the controlling
// player's buttons, may move viewport 0's requested mode, and applies the views when that request
// differs from the current mode. Applying writes the current mode, both viewports' requests and
// the two active-object words, and those words choose which objects a tick updates before it
// refreshes the viewports. Tests that want no switch therefore set the request and the current
// mode to the same value first.
PPC_FUNC(sub_821591F0);  // RaceCameras::UpdateViews
PPC_FUNC(sub_821594B8);  // RaceCameras::Update (frame pacing's override)
// The tick tests call this name, which goes past the override, so they need none of the pass facts
// set up beforehand.
PPC_FUNC(__imp__sub_821594B8);

namespace race_cameras_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rc = race_cameras;
using test_support::physics::TitleK;

// Marks words before a run. It is neither 0 nor a mode nor a task address, so a word that was
// wrongly skipped or wrongly written shows up in the comparison.
constexpr uint32_t kGarbage = 0xDDDD0000u;

// One activation as the fakes see it.
struct Activation {
    std::string name;
    // The object is an offset into the task, while viewport and vehicle are indices into
    // kViewports and kVehicles. The test turns all three into the guest addresses expected in r3,
    // r4 and r5.
    uint32_t object, viewport, vehicle;
};

// One call of UpdateViews: the mode passed in, the split-screen word and followed racer it finds,
// and the activations it must make, in call order. In the single-view cases the vehicle is the
// followed racer's; in split screen mode 2 gives viewport n the vehicle of racer n whatever the
// followed racer is.
struct ViewsCase {
    const char* name;
    uint32_t mode;
    uint32_t split;
    uint32_t followed;
    std::vector<Activation> activations;
    uint32_t active0, active1;  // task offsets of the objects made active (0: none)
};
// GoogleTest picks this overload up by the parameter's type; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const ViewsCase& c, std::ostream* os) { *os << c.name; }

// The last rows hold the range check. 0xFFFFFFFF would pass a signed "at most 5" test, and
// 0x80000002 scaled by 4 wraps to 8 in 32 bits, the same offset as mode 2, so the whole word has
// to be compared unsigned before it selects anything.
const ViewsCase kViewsCases[] = {
    {"Mode0TheChaseView", 0, 0, 0, {{"ChaseView::Activate", rc::kChaseView, 0, 0}}, rc::kChaseView, 0},
    {"Mode1TheFixedView", 1, 0, 0, {{"FixedView::Activate", rc::kFixedView, 0, 0}}, rc::kFixedView, 0},
    {"Mode2TheCarSizedView", 2, 0, 0, {{"CarSizedView::Activate", rc::kCarSizedView0, 0, 0}}, rc::kCarSizedView0, 0},
    {"Mode2InSplitScreenOnePerViewport", 2, 1, 0,
     {{"CarSizedView::Activate", rc::kCarSizedView0, 0, 0}, {"CarSizedView::Activate", rc::kCarSizedView1, 1, 1}},
     rc::kCarSizedView0, rc::kCarSizedView1},
    {"Mode2InSplitScreenIgnoresTheFollowedRacer", 2, 1, 1,
     {{"CarSizedView::Activate", rc::kCarSizedView0, 0, 0}, {"CarSizedView::Activate", rc::kCarSizedView1, 1, 1}},
     rc::kCarSizedView0, rc::kCarSizedView1},
    {"Mode3TheStageView", 3, 0, 0, {{"ActivateStageView", rc::kStageView, 0, 0}}, rc::kStageView, 0},
    {"Mode4TheTracksideCameras", 4, 0, 0, {{"TracksideCameras::Activate", rc::kTrackside, 0, 0}}, rc::kTrackside, 0},
    {"Mode5TheDirector", 5, 0, 0, {{"Direct", rc::kDirector, 0, 0}}, rc::kDirector, 0},
    {"Mode0FollowingRacer1", 0, 0, 1, {{"ChaseView::Activate", rc::kChaseView, 0, 1}}, rc::kChaseView, 0},
    {"Mode4InSplitScreenOnViewport0Only", 4, 1, 1, {{"TracksideCameras::Activate", rc::kTrackside, 0, 1}},
     rc::kTrackside, 0},
    {"Mode6ActivatesNothing", 6, 0, 0, {}, 0, 0},
    {"Mode6InSplitScreenActivatesNothing", 6, 1, 0, {}, 0, 0},
    {"AModeOfMinusOneActivatesNothing", 0xFFFFFFFFu, 0, 0, {}, 0, 0},
    {"AModeOf0x80000002ActivatesNothing", 0x80000002u, 0, 0, {}, 0, 0},
};

class UpdateViews : public testing::TestWithParam<ViewsCase> {};

// The mode goes in as the argument, not through a request, so this covers the switch without the
// tick's decision to make it.
TEST_P(UpdateViews, ActivatesTheModesObjectWithItsViewportAndVehicle) {
    const ViewsCase& c = GetParam();
    TaskWorld world;
    world.SetSplitWord(c.split);
    world.SetWord(rc::kFollowedRacer, c.followed);
    // Both active words start stale, so the rows that expect 0 prove that the switch clears them,
    // including when the mode activates nothing.
    world.SetWord(rc::kActive0, kGarbage);
    world.SetWord(rc::kActive1, kGarbage + 4);
    // 9 is none of the table's modes, so finding c.mode in both requests afterwards shows that
    // each was written, outside split screen as well.
    world.SetRequest(0, 9);
    world.SetRequest(1, 9);
    world.Run(&sub_821591F0, c.mode);

    const std::vector<Seen> calls = world.Calls();
    // The exact count rules out extra activations. Every mode first makes three calls: a vehicle
    // lookup for racer 0, one for racer 1, then ClearRolls. Mode 2 in split screen adds two,
    // making five; mode 6 adds none.
    ASSERT_EQ(calls.size(), 3 + c.activations.size());
    EXPECT_EQ(calls[0].name, "Racers::Vehicle");
    EXPECT_EQ(calls[0].r3, 0u);
    EXPECT_EQ(calls[1].name, "Racers::Vehicle");
    EXPECT_EQ(calls[1].r3, 1u);
    EXPECT_EQ(calls[2].name, "ClearRolls");
    for (size_t i = 0; i < c.activations.size(); ++i) {
        const Activation& a = c.activations[i];
        const Seen& s = calls[3 + i];
        EXPECT_EQ(s.name, a.name) << i;
        EXPECT_EQ(s.r3, kTask + a.object) << i;
        EXPECT_EQ(s.r4, kViewports[a.viewport]) << i;
        EXPECT_EQ(s.r5, kVehicles[a.vehicle]) << i;
    }
    // Even a mode that activates nothing is stored as the current mode and copied to both
    // requests, so the next tick sees no difference and does not apply it again.
    EXPECT_EQ(world.Word(rc::kCurrentMode), c.mode);
    EXPECT_EQ(world.Request(0), c.mode);
    EXPECT_EQ(world.Request(1), c.mode);
    // Offset 0 stands for "no object" in the table, so it must map to a plain 0 and not to kTask +
    // 0.
    EXPECT_EQ(world.Word(rc::kActive0), c.active0 ? kTask + c.active0 : 0u);
    EXPECT_EQ(world.Word(rc::kActive1), c.active1 ? kTask + c.active1 : 0u);
    EXPECT_EQ(world.SplitWord(), c.split);
}

// The generator makes each row's name part of the test's name, so a new row needs a unique name
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(RaceCameras, UpdateViews, testing::ValuesIn(kViewsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The activation's answer is what becomes active, not the object handed in.
TEST(RaceCamerasUpdateViews, StoresTheActivationsAnswer) {
    // An answer of 0 must leave no active object although an activation was called, and 0x4A000000
    // cannot be mistaken for the address of the object handed in.
    TaskWorld world;
    world.activation_answer = 0;
    world.Run(&sub_821591F0, rc::mode::kChase);
    EXPECT_EQ(world.Word(rc::kActive0), 0u);
    world.activation_answer = 0x4A000000u;
    world.SetSplitWord(1);
    world.Run(&sub_821591F0, rc::mode::kCarSized);
    EXPECT_EQ(world.Word(rc::kActive0), 0x4A000000u);
    EXPECT_EQ(world.Word(rc::kActive1), 0x4A000000u);
}

// A racer slot without a vehicle hands the activation 0.
TEST(RaceCamerasUpdateViews, ARacerWithoutAVehicleHandsOverZero) {
    // The followed racer is 1, whose vehicle is 0. The activation must still be made, with 0 in
    // r5, not skipped.
    TaskWorld world;
    world.vehicles[1] = 0;
    world.SetWord(rc::kFollowedRacer, 1);
    world.Run(&sub_821591F0, rc::mode::kFixed);
    const std::vector<Seen> activations = world.CallsTo("FixedView::Activate");
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].r5, 0u);
}

// The tick, run as the title's body (no pass rules).
class Tick : public testing::Test {
protected:
    // Memory carries over between calls, so several runs in one test behave as successive ticks.
    void Run() { world_.Run(&__imp__sub_821594B8); }
    TaskWorld world_;
};

// One camera-button press: the request before and after it. Modes outside the cycle stay as they
// are, and the trackside bit places mode 4 between 0 and 1.
struct CycleCase {
    const char* name;
    bool trackside_in_cycle;
    uint32_t split;
    uint32_t before;
    uint32_t after;
};
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

// With the trackside bit clear, the button does nothing unless the whole split-screen word is 0:
// 0x100 blocks it although its low byte is 0. With the bit set, the step from 2 to 0 is taken even
// in split screen.
const CycleCase kCycleCases[] = {
    {"Plain0To1", false, 0, 0, 1},
    {"Plain1To2", false, 0, 1, 2},
    {"Plain2To0", false, 0, 2, 0},
    {"Plain3Stays", false, 0, 3, 3},
    {"Plain4Stays", false, 0, 4, 4},
    {"Plain5Stays", false, 0, 5, 5},
    {"Plain7Stays", false, 0, 7, 7},
    {"Trackside0To4", true, 0, 0, 4},
    {"Trackside4To1", true, 0, 4, 1},
    {"Trackside1To2", true, 0, 1, 2},
    {"Trackside2To0", true, 0, 2, 0},
    {"Trackside3Stays", true, 0, 3, 3},
    {"Trackside5Stays", true, 0, 5, 5},
    {"SplitScreen0Stays", false, 1, 0, 0},
    {"SplitScreen2Stays", false, 1, 2, 2},
    {"SplitScreenWordOtherThanOne2Stays", false, 0x100, 2, 2},
    {"SplitScreenWithTheTracksideBit2To0", true, 1, 2, 0},
};

class CameraButton : public testing::TestWithParam<CycleCase> {};

TEST_P(CameraButton, AdvancesViewportZerosRequestAndAppliesAChange) {
    const CycleCase& c = GetParam();
    TaskWorld world;
    // 0x81 and 0x7F share bit 0, and 0x80 is the one bit set in the first and clear in the second,
    // so that bit alone must decide the cycle.
    world.SetStageFlags(c.trackside_in_cycle ? 0x81u : 0x7Fu);
    world.SetSplitWord(c.split);
    world.SetInput(0, rc::car_input::kCameraButton);
    world.SetRequest(0, c.before);
    // Request and current mode start equal, so any switch seen below comes from the button.
    world.SetWord(rc::kCurrentMode, c.before);
    world.SetWord(rc::kActive0, 0);
    world.Run(&__imp__sub_821594B8);
    EXPECT_EQ(world.Request(0), c.after);
    EXPECT_EQ(world.Word(rc::kCurrentMode), c.after);
    const bool applied = !world.CallsTo("ClearRolls").empty();
    EXPECT_EQ(applied, c.after != c.before) << "the views are applied only for a changed request";
}

INSTANTIATE_TEST_SUITE_P(RaceCameras, CameraButton, testing::ValuesIn(kCycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The input word stays set from run to run and every tick still advances one step, so the tick
// itself does not wait for a release. The second loop carries on from mode 1, where the first
// ended, hence 2, 0, 4, 1, 2.
TEST_F(Tick, PressingTheButtonFourTimesGoesRoundEachCycle) {
    world_.SetWord(rc::kActive0, 0);
    world_.SetInput(0, rc::car_input::kCameraButton);
    std::vector<uint32_t> plain, trackside;
    for (int i = 0; i < 4; ++i) {
        Run();
        plain.push_back(world_.Word(rc::kCurrentMode));
    }
    world_.SetStageFlags(rc::race::kTracksideInCycle);
    for (int i = 0; i < 5; ++i) {
        Run();
        trackside.push_back(world_.Word(rc::kCurrentMode));
    }
    EXPECT_EQ(plain, (std::vector<uint32_t>{1, 2, 0, 1}));
    EXPECT_EQ(trackside, (std::vector<uint32_t>{2, 0, 4, 1, 2}));
}

TEST_F(Tick, AnUnchangedRequestIsNotActivatedAgain) {
    world_.SetWord(rc::kCurrentMode, rc::mode::kFixed);
    world_.SetRequest(0, rc::mode::kFixed);
    world_.SetWord(rc::kActive0, kTask + rc::kFixedView);
    Run();
    // The full list matters: a repeated switch would add the vehicle lookups, ClearRolls and an
    // activation ahead of the update.
    EXPECT_EQ(world_.Names(), (std::vector<std::string>{"FixedView::Update", "UpdateEntries"}));
}

TEST_F(Tick, TheControllingPlayersInputIsTheSlotWordsLowByte) {
    world_.SetWord(rc::kActive0, 0);
    // The upper bytes must be dropped: 0xFFFFFF01 selects slot 1, and 0x00000100 below selects
    // slot 0. Slot 1's button stays pressed for the second run, so picking the wrong slot would
    // move the request on from 1 to 2.
    world_.SetWord(rc::kPlayerSlot, 0xFFFFFF01u);
    world_.SetInput(0, 0);
    world_.SetInput(1, rc::car_input::kCameraButton);
    Run();
    EXPECT_EQ(world_.Request(0), 1u) << "player slot 1's button";
    world_.SetWord(rc::kPlayerSlot, 0x00000100u);
    Run();
    EXPECT_EQ(world_.Request(0), 1u) << "slot 0: no button";
}

// The second active object counts only in split screen, so the first case leaves car1 alone
// although its word is set. A zero word skips just that object's update; the viewports are
// refreshed all the same, and only after both updates.
TEST_F(Tick, CallsTheActiveObjectsUpdatesThenRefreshesTheViewports) {
    struct Case {
        uint32_t split, active0, active1;
        std::vector<std::string> names;
        std::vector<uint32_t> r3;
    };
    const uint32_t chase = kTask + rc::kChaseView, car1 = kTask + rc::kCarSizedView1;
    const Case cases[] = {
        {0, chase, car1, {"ChaseView::Update", "UpdateEntries"}, {chase, kViewports[0]}},
        {1, chase, car1,
         {"ChaseView::Update", "CarSizedView::Update", "UpdateEntries", "UpdateEntries"},
         {chase, car1, kViewports[0], kViewports[1]}},
        {1, 0, car1, {"CarSizedView::Update", "UpdateEntries", "UpdateEntries"}, {car1, kViewports[0], kViewports[1]}},
        {1, chase, 0, {"ChaseView::Update", "UpdateEntries", "UpdateEntries"}, {chase, kViewports[0], kViewports[1]}},
        {0, 0, 0, {"UpdateEntries"}, {kViewports[0]}},
    };
    for (const Case& c : cases) {
        // Drops the previous case's calls, since the names and r3 values are compared as whole
        // lists.
        world_.Forget();
        world_.SetSplitWord(c.split);
        world_.SetWord(rc::kActive0, c.active0);
        world_.SetWord(rc::kActive1, c.active1);
        Run();
        EXPECT_EQ(world_.Names(), c.names) << c.split << " " << c.active0 << " " << c.active1;
        std::vector<uint32_t> r3;
        for (const Seen& s : world_.Calls()) r3.push_back(s.r3);
        EXPECT_EQ(r3, c.r3);
    }
}

TEST_F(Tick, PreloadsTheTracksideDataWhileItIsInTheCycleAndNotRequested) {
    const uint32_t active = kTask + rc::kChaseView;
    world_.SetWord(rc::kActive0, active);
    world_.SetStageFlags(rc::race::kTracksideInCycle);
    Run();
    const std::vector<Seen> preloads = world_.CallsTo("Preload");
    ASSERT_EQ(preloads.size(), 1u);
    EXPECT_EQ(preloads[0].r3, kTask + rc::kTrackside);
    EXPECT_EQ(preloads[0].r4, active + 260) << "the active object's route position";
    EXPECT_EQ(world_.Names().front(), "Preload") << "before the object's update";

    world_.Forget();
    world_.SetRequest(0, rc::mode::kTrackside);
    // Setting the current mode along with the request keeps this tick from switching views, so the
    // call list reflects the preload rule alone.
    world_.SetWord(rc::kCurrentMode, rc::mode::kTrackside);
    world_.SetWord(rc::kActive0, kTask + rc::kTrackside);
    Run();
    EXPECT_TRUE(world_.CallsTo("Preload").empty()) << "the trackside view is requested";

    world_.Forget();
    world_.SetRequest(0, rc::mode::kChase);
    world_.SetWord(rc::kCurrentMode, rc::mode::kChase);
    // Sets every flag except the trackside one, so no other bit may start the preload. The active
    // word is still non-zero from the step before, so the missing preload is due to the flag and
    // not to a missing object.
    world_.SetStageFlags(~rc::race::kTracksideInCycle);
    Run();
    EXPECT_TRUE(world_.CallsTo("Preload").empty()) << "the trackside view is not in the cycle";
}

// With no active object the preload would take its route position from
// guest 260; it is skipped.
TEST_F(Tick, NoActiveObjectSkipsThePreload) {
    world_.SetWord(rc::kActive0, 0);
    world_.SetStageFlags(rc::race::kTracksideInCycle);
    Run();
    EXPECT_TRUE(world_.CallsTo("Preload").empty());
    EXPECT_EQ(world_.Names(), (std::vector<std::string>{"UpdateEntries"}));
}

TEST_F(Tick, TheSecondButtonLooksBackInTheChaseViewOnly) {
    for (const uint32_t mode : {rc::mode::kChase, rc::mode::kFixed, rc::mode::kCarSized, rc::mode::kTrackside}) {
        world_.SetWord(rc::kChaseLookBack, kGarbage);
        world_.SetWord(rc::kCurrentMode, mode);
        world_.SetRequest(0, mode);
        world_.SetWord(rc::kActive0, 0);
        world_.SetInput(0, rc::car_input::kLookBackButton);
        Run();
        // In the chase view the button stores 1; in the other modes the marker must survive, as
        // the word belongs to the chase view.
        EXPECT_EQ(world_.Word(rc::kChaseLookBack), mode == rc::mode::kChase ? 1u : kGarbage) << mode;
        world_.SetWord(rc::kChaseLookBack, kGarbage);
        // Presses everything but the two known buttons. The camera button is left out because it
        // would change the mode under test. The marker surviving in the chase view too shows that
        // the tick only sets this word and never clears it.
        world_.SetInput(0, ~rc::car_input::kLookBackButton & ~rc::car_input::kCameraButton);
        Run();
        EXPECT_EQ(world_.Word(rc::kChaseLookBack), kGarbage) << "no button, mode " << mode;
    }
}

// The fixed view's turn angle: K(0x820093CC) x (K(0x82002BD4) x the look
// axis), each product rounded to single precision, on both sets.
class TurnAngle : public testing::TestWithParam<ConstantSet> {};

// World and expectation use the same constant set, so the scales have to be read from the title's
// data; values built into the code could not match both sets.
TEST_P(TurnAngle, IsTheLookAxisScaledTwice) {
    TaskWorld world(GetParam());
    const float outer = TitleK(rc::k::kTurnScale, GetParam()), inner = TitleK(rc::k::kAxisScale, GetParam());
    for (const int16_t look : {int16_t{0}, int16_t{1}, int16_t{-1}, int16_t{12345}, int16_t{-20000}, int16_t{32767},
                               int16_t{-32768}}) {
        world.SetWord(rc::kCurrentMode, rc::mode::kFixed);
        world.SetRequest(0, rc::mode::kFixed);
        world.SetWord(rc::kActive0, 0);
        world.SetInput(0, 0, look);
        world.Run(&__imp__sub_821594B8);
        // The grouping is part of the result: multiplying the two scales first could round
        // differently in the last bit, and the comparison below is of bits, so even the sign of a
        // zero counts.
        const float expected = outer * (inner * static_cast<float>(look));
        EXPECT_EQ(world.Word(rc::kFixedTurn), std::bit_cast<uint32_t>(expected)) << look;
    }
    // Another mode leaves the angle alone.
    world.SetWord(rc::kFixedTurn, kGarbage);
    // The input still holds the last look value, -32768, so an angle written in the chase view
    // would replace the marker.
    world.SetWord(rc::kCurrentMode, rc::mode::kChase);
    world.SetRequest(0, rc::mode::kChase);
    world.Run(&__imp__sub_821594B8);
    EXPECT_EQ(world.Word(rc::kFixedTurn), kGarbage);
}

INSTANTIATE_TEST_SUITE_P(RaceCameras, TurnAngle, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// Viewport 1 ending at the top of the 4 GiB window: every word the task
// writes into it, and every address it hands over, where the guest's 32-bit
// arithmetic puts them.
TEST(RaceCamerasTopOfTheWindow, ViewportOneEndingAtTheTopIsWrittenInPlace) {
    TaskWorld world;
    // The record is 1872 bytes, so it starts at 0xFFFFF8B0 and its last byte is 0xFFFFFFFF. The
    // requested mode lies at 0xFFFFFFF4, and the word at 0xFFFFFFFC is the record's last. The sum
    // is done in 64 bits because 0x100000000 does not fit in 32.
    const uint32_t top = static_cast<uint32_t>(0x100000000ull - 1872);
    // The task finds its viewports through this table, so replacing the entry is enough to move
    // viewport 1.
    world.Write<uint32_t>(kViewportTable + rc::viewport_table::kViewport1, top);
    world.Write<uint32_t>(top + rc::view::kRequestedMode, 9);
    world.Write<uint32_t>(0xFFFFFFFCu, 0x7777u);
    world.SetSplitWord(1);
    world.SetWord(rc::kCurrentMode, 0);
    // Mode 2 in split screen is the switch that hands viewport 1 to an activation, and the request
    // differing from current mode 0 makes the tick perform it.
    world.SetRequest(0, rc::mode::kCarSized);
    world.Run(&__imp__sub_821594B8);

    EXPECT_EQ(world.Read<uint32_t>(top + rc::view::kRequestedMode), rc::mode::kCarSized);
    EXPECT_EQ(top + rc::view::kRequestedMode, 0xFFFFFFF4u);
    EXPECT_EQ(world.Read<uint32_t>(0xFFFFFFFCu), 0x7777u) << "the record's last word is not the task's";
    const std::vector<Seen> activations = world.CallsTo("CarSizedView::Activate");
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[1].r4, top);
    const std::vector<Seen> entries = world.CallsTo("UpdateEntries");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].r3, top);
    EXPECT_EQ(world.Word(rc::kActive1), kTask + rc::kCarSizedView1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_cameras_test
