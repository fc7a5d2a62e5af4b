// The race frame in state 38: Race::Draw's order and its gate, the screen
// objects' draws by the view kind, RaceScene::Update's followed racers, feed
// and latch-or-fire, the effects switch restored by a second call, and
// render-only passes that leave the update's words alone.
#include <gtest/gtest.h>

#include <string>

#include "command_list/list_record.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "records/screen_objects.h"
#include "scene_fixture.h"
#include "support/render_recording.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace scene_test {
namespace {
namespace QEL_TEST_UNIT {

namespace data = ::race_scene::data;
namespace so = ::race_scene::screen_object;

// A single view: origin 1 with screen object 0 alone. Its draw binds effects 1 and 2 to that
// object, and its update feeds effect 1, so tests that need the feed to vanish drop kind 1 from
// this list.
SceneOptions Single() { return {.side = Side::kFrame, .origin = 1, .screens = {0}, .kinds = {1, 2, 3}}; }
// A split screen: origin 4 with screen objects 1 and 2. Kinds 5 to 7 serve the first half and 9 to
// 11 the second; the draw binds 5 and 6 to object 1, 9 and 10 to object 2, and the update feeds 5
// and 9.
SceneOptions Split() {
    return {.side = Side::kFrame, .origin = 4, .screens = {1, 2}, .kinds = {5, 6, 7, 9, 10, 11}};
}

// Enters state 38, the one in which the race draws, then clears the trace. The order matters:
// calls traced while the state is being set would otherwise show up in the exact call lists the
// tests compare.
void Running(SceneWorld& scene) {
    scene.SetState(38);
    scene.race.ClearTrace();
}

// Works on its own copy of the list, so the caller's calls stay as they were, and drops all
// entries equal to the name while keeping the order of the rest.
std::vector<std::string> Without(std::vector<std::string> calls, const std::string& name) {
    std::erase(calls, name);
    return calls;
}

// Counts matches that do not overlap. The text is matched anywhere, not as a whole line, so a
// short piece such as "is missing" counts all messages that contain it. The text searched for must
// not be empty, or the search would not move forward.
size_t Occurrences(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
    return n;
}

// The f1 of each traced call of one fake, in order.
std::vector<double> F1sOf(const SceneWorld& scene, const std::string& name) {
    // Kept as double because the traced f1 is one; the tests compare these values exactly, without
    // a tolerance.
    std::vector<double> f1s;
    for (const auto& e : scene.race.Trace())
        if (e.name == name) f1s.push_back(e.f1);
    return f1s;
}

// Expected feed for the speed at offset 48 of a vehicle. The product is a float, so it is rounded
// to single here, before any further scaling; the exact comparisons depend on that.
float KmhOf(float speed) { return speed * test_support::physics::TitleK(0x820029E0u, ConstantSet::kScrambled); }
// Takes the result of KmhOf, not the raw vehicle speed. Rounding twice, once per product, gives
// the value the screen object must receive to the last bit.
float ScreenSpeedOf(float kmh) {
    return kmh * test_support::physics::TitleK(gw::kSpeedScale, ConstantSet::kScrambled);
}

// --- Race::Draw.

TEST(SceneDraw, RecordsTheRaceInItsOrder) {
    SceneWorld scene(Single());
    Running(scene);
    // Kind 0 is one of the kinds under which the screen objects are drawn; without it the last
    // part of the expected order could be absent.
    scene.image.Write<uint32_t>(kViewport + gw::kViewKind, 0);
    // Turn all passes on beforehand, so that the checks below can tell a draw that clears them
    // from one that merely finds them clear.
    for (uint32_t n = 0; n < gw::kCameraPassCount; ++n) scene.image.Write<uint32_t>(PassEnabled(n), 1);
    scene.Send(1);
    // The passes are enabled and their begins and ends recorded before anything is drawn. The two
    // effect lookups stand directly before the screen object's draw because they supply the two
    // effect words it is bound to.
    const std::vector<std::string> order = {"CameraPasses::EnableForView", "CameraPasses::RecordBegins",
                                            "CameraPasses::RecordEnds",   "Scene::Release",
                                            "Scene::Draw",                "Scenery::Draw",
                                            "PostEffects::Get",           "PostEffects::Get",
                                            "ScreenObject::Draw",         "PostEffects::RecordAll"};
    EXPECT_EQ(scene.Calls(), order);
    const auto gets = scene.CallsOf("PostEffects::Get");
    EXPECT_EQ(gets[0][0], 1u);
    EXPECT_EQ(gets[1][0], 2u);
    // Comparing with a list of one entry also checks that the enabling ran exactly once.
    EXPECT_EQ(scene.all_disabled_at_enable, std::vector<bool>{true}) << "all 21 passes disabled first";
    // Pass 0 is left out because it has to be on here: for origin 1 the gate tests that pass, and
    // this frame did draw. The others were preset to 1 and must have been cleared.
    for (uint32_t n = 1; n < gw::kCameraPassCount; ++n) EXPECT_EQ(scene.Word(PassEnabled(n)), 0u) << n;
    EXPECT_EQ(scene.CallsOf("Scene::Draw")[0][0], kSceneRecord);
    EXPECT_EQ(scene.CallsOf("Scene::Draw")[0][1], 0u);
    EXPECT_EQ(scene.CallsOf("Scenery::Draw")[0][0], kSceneryRecord);
    EXPECT_EQ(scene.CallsOf("ScreenObject::Draw")[0][0], HandScreen(0));
    EXPECT_EQ(scene.Word(HandScreen(0) + so::kFirstEffect), Effect(1));
    EXPECT_EQ(scene.Word(HandScreen(0) + so::kSecondEffect), Effect(2));
}

// The race's draw with the screen object's own draw: an idle object only
// loses its speed-updated mark; a running one (its meshes empty, its ring
// wave standing) records its 38-slot chunk into the game component's list
// and hands its first slot to the layer renderer under its layer.
TEST(SceneDraw, TheScreenObjectsOwnDrawRecordsAndSubmitsItsChunk) {
    namespace sob = ::screen_objects::object;
    namespace cl = ::command_list;
    constexpr uint32_t kComponent = 0x4D000000u, kComponentTable = 0x4D000100u;
    constexpr uint32_t kGraphics = 0x4D000200u, kGraphicsTable = 0x4D000300u;
    constexpr uint32_t kRenderer = 0x4D000400u, kRendererTable = 0x4D000500u;
    constexpr uint32_t kList = 0x4D001000u, kStorage = 0x4D100000u;
    // Each run builds a new world, so the list and trace of the idle run cannot leak into the
    // running one.
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "idle");
        SceneOptions options = Single();
        options.screen_draw = true;
        SceneWorld scene(options);
        Running(scene);
        scene.image.Write<uint32_t>(kViewport + gw::kViewKind, 0);
        const GuestImage& image = scene.image;
        const uint32_t object = HandScreen(0);
        image.Write<uint8_t>(object + sob::kRunning, running ? 1 : 0);
        image.Write<uint8_t>(object + sob::kHidden, 0);
        // A running object whose speed was not updated: its ring wave stays.
        image.Write<uint8_t>(object + sob::kSpeedUpdated, running ? 0 : 1);
        image.Write<uint8_t>(object + sob::kRingPhaseOver, 0);
        // With both counts at zero the object has no mesh parts to record, so the chunk holds what
        // the ring wave alone needs.
        image.Write<uint32_t>(object + sob::kRingCount, 0);
        image.Write<uint32_t>(object + sob::kFanCount, 0);
        image.Write<float>(object + sob::kRingFraction, -1.0e30f);  // below the blend-in and the fan step
        // An easily recognised layer number; it must come back as the third argument of the
        // submission.
        image.Write<uint32_t>(object + sob::kLayer, 599);
        image.Write<uint32_t>(object + sob::kPass, 0);
        // The game component's graphics object, its list and layer renderer.
        image.Write<uint32_t>(0x826BABA0u, kComponent);
        image.Write<uint32_t>(kComponent, kComponentTable);
        // Table entries are four bytes wide, so slot 8 lies at offset 32. The fake returns its
        // result in r3, as guest functions do.
        image.Write<uint32_t>(kComponentTable + 4 * 8, scene.race.NewFake("Component.slot8", [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = kGraphics;
        }));
        image.Write<uint32_t>(kGraphics, kGraphicsTable);
        image.Write<uint32_t>(kGraphicsTable + 4 * 1, scene.race.NewFake("Graphics.slot1", [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = kList;
        }));
        image.Write<uint32_t>(kGraphicsTable + 4 * 2, scene.race.NewFake("Graphics.slot2", [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = kRenderer;
        }));
        image.Write<uint32_t>(kRenderer, kRendererTable);
        image.Write<uint32_t>(kRendererTable + 4 * 4, scene.race.NewFake("Renderer.slot4"));
        test_support::WriteCommandList(image, kList, {.storage = kStorage, .capacity = 256});
        // Start with no chunk open, so that the count belongs to this draw alone.
        image.Write<uint32_t>(cl::kOpenChunkCount, 0);
        scene.Send(1);
        EXPECT_EQ(image.Read<uint8_t>(object + sob::kSpeedUpdated), 0);
        const auto submits = scene.CallsOf("Renderer.slot4");
        // An idle object must leave the list unused and submit nothing; the remaining checks apply
        // to a recorded chunk and are skipped.
        if (!running) {
            EXPECT_EQ(image.Read<uint32_t>(kList + cl::kUsed), 0u);
            EXPECT_TRUE(submits.empty());
            continue;
        }
        EXPECT_EQ(image.Read<uint32_t>(kList + cl::kUsed), 38u);
        // Stops the test when the count is wrong, since the lines below index the first
        // submission.
        ASSERT_EQ(submits.size(), 1u);
        EXPECT_EQ(submits[0][0], kRenderer);
        // The list was empty, so the chunk's first slot is the start of the storage.
        EXPECT_EQ(submits[0][1], kStorage);
        EXPECT_EQ(submits[0][2], 599u);
        // Slots are 16 bytes, so the last of 38 has index 37 and lies 592 bytes into the storage.
        EXPECT_EQ(image.Read<uint32_t>(kStorage + 16 * 37), 36u) << "the chunk's last slot";
        EXPECT_EQ(image.Read<uint8_t>(kList + cl::kOpenFlag), 0) << "closed";
    }
}

TEST(SceneDraw, BindsEachHalfToItsOwnEffectsAndDrawsBothInSlotOrder) {
    SceneWorld scene(Split());
    // The split gate needs both passes when the race flags are not negative, hence passes 1 and 2
    // together with flags of 0.
    scene.view_passes = {1, 2};
    scene.race.SetRaceFlags(0);
    Running(scene);
    scene.Send(1);
    const auto draws = scene.CallsOf("ScreenObject::Draw");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0][0], HandScreen(1));
    EXPECT_EQ(draws[1][0], HandScreen(2));
    EXPECT_EQ(scene.Word(HandScreen(1) + so::kFirstEffect), Effect(5));
    EXPECT_EQ(scene.Word(HandScreen(1) + so::kSecondEffect), Effect(6));
    EXPECT_EQ(scene.Word(HandScreen(2) + so::kFirstEffect), Effect(9));
    EXPECT_EQ(scene.Word(HandScreen(2) + so::kSecondEffect), Effect(10));
}

// One setting of the gate: the origin and the flags decide which passes it tests, and the list
// says which of them the view enables.
struct GateCase {
    const char* name;
    uint32_t origin;
    uint32_t flags;
    std::vector<uint32_t> passes;  // enabled by the view
    bool draws;
};

// GoogleTest finds this by its name and argument types and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class Gate : public testing::TestWithParam<GateCase> {};

// The gate stands after the recording: begins and ends are expected in each case, and a closed
// gate leaves out everything from the scene's release to the post effects.
TEST_P(Gate, DrawsOnlyWhenTheGatesPassIsEnabled) {
    const GateCase& c = GetParam();
    SceneOptions options = Split();
    // Only the origin changes. The world keeps the split screen's two objects even for origins 1
    // and 6, which is why an open gate always expects two screen object draws.
    options.origin = c.origin;
    SceneWorld scene(options);
    scene.view_passes = c.passes;
    scene.race.SetRaceFlags(c.flags);
    Running(scene);
    scene.Send(1);
    std::vector<std::string> order = {"CameraPasses::EnableForView", "CameraPasses::RecordBegins",
                                      "CameraPasses::RecordEnds"};
    if (c.draws)
        order.insert(order.end(), {"Scene::Release", "Scene::Draw", "Scenery::Draw", "ScreenObject::Draw",
                                   "ScreenObject::Draw", "PostEffects::RecordAll"});
    // The effect lookups are taken out so that the comparison is about the gate alone, not about
    // what each object binds.
    EXPECT_EQ(Without(scene.Calls(), "PostEffects::Get"), order);
}

// For origin 4 the flags are read as signed: 0 asks for passes 1 and 2 together, so {0, 2} draws
// nothing, while 0x80000000 is negative and asks for pass 0. Origins 1 and 6 ask for pass 0;
// 0x7FFFFFFF is the largest value that is not negative.
INSTANTIATE_TEST_SUITE_P(
    SceneDraw, Gate,
    testing::Values(GateCase{"SplitWithPasses1And2Draws", 4, 0, {1, 2}, true},
                    GateCase{"SplitWithoutPass1DrawsNothingThoughPass2IsOn", 4, 0, {0, 2}, false},
                    GateCase{"SplitWithoutPass2DrawsNothing", 4, 0, {0, 1}, false},
                    GateCase{"SplitWithNegativeFlagsTestsPass0", 4, 0x80000000u, {0}, true},
                    GateCase{"SplitWithNegativeFlagsAndNoPass0DrawsNothing", 4, 0x80000000u, {1, 2}, false},
                    GateCase{"SingleViewWithPass0Draws", 1, 0, {0}, true},
                    GateCase{"SingleViewWithoutPass0DrawsNothing", 1, 0, {1, 2}, false},
                    GateCase{"Origin6WithPass0Draws", 6, 0x7FFFFFFFu, {0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ViewKindCase {
    const char* name;
    uint32_t kind;
    bool draws_screen_objects;
};

void PrintTo(const ViewKindCase& c, std::ostream* os) { *os << c.name; }

class ViewKind : public testing::TestWithParam<ViewKindCase> {};

// The view kind holds back the screen objects alone; scene, scenery and post effects must each
// still be drawn once.
TEST_P(ViewKind, DrawsTheScreenObjectsOnlyForKinds0To2AndTheSceneAlways) {
    const ViewKindCase& c = GetParam();
    SceneWorld scene(Single());
    Running(scene);
    scene.image.Write<uint32_t>(kViewport + gw::kViewKind, c.kind);
    scene.Send(1);
    EXPECT_EQ(scene.Count("ScreenObject::Draw"), c.draws_screen_objects ? 1u : 0u);
    EXPECT_EQ(scene.Count("Scene::Draw"), 1u);
    EXPECT_EQ(scene.Count("Scenery::Draw"), 1u);
    EXPECT_EQ(scene.Count("PostEffects::RecordAll"), 1u);
}

// The last two kinds are -1 and the most negative number when read as signed. A test for "below 3"
// without a lower bound would wrongly let them draw.
INSTANTIATE_TEST_SUITE_P(SceneDraw, ViewKind,
                         testing::Values(ViewKindCase{"Kind0Draws", 0, true}, ViewKindCase{"Kind1Draws", 1, true},
                                         ViewKindCase{"Kind2Draws", 2, true},
                                         ViewKindCase{"Kind3DrawsNoScreenObject", 3, false},
                                         ViewKindCase{"MinusOneDrawsNoScreenObject", 0xFFFFFFFFu, false},
                                         ViewKindCase{"MostNegativeDrawsNoScreenObject", 0x80000000u, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The debugging aids' hidden list, set for one test and cleared after it
// (the aids read the list once and keep it until reset).
class HiddenDrawSteps {
public:
    // The member sets the flag's text before the body runs, so the reset makes the next read pick
    // up the new list.
    explicit HiddenDrawSteps(std::string_view list) : hide_(FLAGS_debug_hide_storage_(), list) {
        debug::ResetDrawStepsForTesting();
    }
    // The body runs before the member is destroyed. Both steps are needed: the reset drops the
    // list already read, and the member's end takes the test's text away before the next draw
    // reads it again.
    ~HiddenDrawSteps() { debug::ResetDrawStepsForTesting(); }

private:
    test_support::ScopedText hide_;
};

TEST(SceneDraw, AHiddenSceneDrawIsSkippedWhileTheSceneryAndThePostEffectsStillDraw) {
    SceneWorld scene(Single());
    Running(scene);
    scene.image.Write<uint32_t>(kViewport + gw::kViewKind, 0);
    {
        // The inner block bounds the object's life, so the second draw below runs with the hidden
        // list gone. This entry must remove Scene::Draw and no other call from the order.
        const HiddenDrawSteps hidden("820C5DE8");
        scene.Send(1);
        const std::vector<std::string> order = {"CameraPasses::EnableForView", "CameraPasses::RecordBegins",
                                                "CameraPasses::RecordEnds",   "Scene::Release",
                                                "Scenery::Draw",              "PostEffects::Get",
                                                "PostEffects::Get",           "ScreenObject::Draw",
                                                "PostEffects::RecordAll"};
        EXPECT_EQ(scene.Calls(), order);
    }
    // Without this the count below would also include calls of the hidden draw.
    scene.race.ClearTrace();
    scene.Send(1);
    EXPECT_EQ(scene.Count("Scene::Draw"), 1u) << "shown again once the aids are reset";
}

TEST(SceneDraw, DrawsOnlyInState38) {
    // A new world per state. The draw message must neither trace a call nor move the race to
    // another state; 37 is the direct neighbour of 38.
    for (uint32_t state : {1u, 2u, 32u, 37u, 35u}) {
        SceneWorld scene(Single());
        scene.SetState(state);
        scene.race.ClearTrace();
        scene.Send(1);
        EXPECT_TRUE(scene.Calls().empty()) << state;
        EXPECT_EQ(scene.State(), state);
    }
}

// --- RaceScene::Update.

TEST(SceneUpdate, StepsLightsSceneryAndCarsMarksTheEffectsAndFeedsTheSingleView) {
    SceneWorld scene(Single());
    Running(scene);
    scene.image.Write<float>(kVehicleA + 48, 20.0f);
    scene.Send(0);
    // The cars are placed before the vehicles are looked up. The first lookup is the one for the
    // racer the view follows, and the effect is fed before the screen object gets its speed.
    const std::vector<std::string> order = {
        "RaceLights::Update", "Scenery::Update", "RaceScene::PlaceCars", "Racers::Vehicle", "Racers::Vehicle",
        "PostEffects::Get",   "PostEffect.slot24", "ScreenObject::SetSpeed"};
    EXPECT_EQ(scene.Calls(), order);
    EXPECT_EQ(scene.CallsOf("RaceLights::Update")[0][0], kHandData + 30064);
    EXPECT_EQ(scene.CallsOf("Scenery::Update")[0][0], kSceneryRecord);
    EXPECT_EQ(scene.CallsOf("RaceScene::PlaceCars")[0][0], kHandData + 16);
    EXPECT_EQ(scene.CallsOf("Racers::Vehicle")[0][0], 0u);
    EXPECT_EQ(scene.CallsOf("Racers::Vehicle")[1][0], 1u);
    EXPECT_EQ(scene.CallsOf("PostEffects::Get")[0][0], 1u);
    for (uint32_t kind : {1u, 2u, 3u}) EXPECT_EQ(scene.Word(Effect(kind) + 48), 1u) << kind;
    EXPECT_EQ(scene.Word(Effect(4) + 48), 0u) << "no effect of kind 4";

    const float kmh = 20.0f * test_support::physics::TitleK(0x820029E0u, ConstantSet::kScrambled);
    const float scale = test_support::physics::TitleK(gw::kSpeedScale, ConstantSet::kScrambled);
    double feed = 0, speed = 0;
    for (const auto& e : scene.race.Trace()) {
        if (e.name == "PostEffect.slot24") {
            feed = e.f1;
            EXPECT_EQ(e.values[0], Effect(1));
        }
        if (e.name == "ScreenObject::SetSpeed") {
            speed = e.f1;
            EXPECT_EQ(e.values[0], HandScreen(0));
        }
    }
    EXPECT_EQ(feed, static_cast<double>(kmh));
    // The product is formed in float and widened afterwards. Widening the factors first would keep
    // more digits and miss the exact value.
    EXPECT_EQ(speed, static_cast<double>(kmh * scale)) << "rounded to single";
}

TEST(SceneUpdate, MarksEveryPresentEffectFromTableWord0ToWord14) {
    SceneOptions options = Single();
    // Covers both ends of the table and one kind in the middle. Kind 1 is also the effect that the
    // single view feeds, so it has to be present.
    options.kinds = {0, 1, 7, 14};
    SceneWorld scene(options);
    Running(scene);
    scene.Send(0);
    for (uint32_t kind : {0u, 1u, 7u, 14u}) EXPECT_EQ(scene.Word(Effect(kind) + 48), 1u) << kind;
    // Absent kinds must keep their 0: the marking may write only where the table holds an effect.
    for (uint32_t kind : {2u, 13u}) EXPECT_EQ(scene.Word(Effect(kind) + 48), 0u) << "absent kind " << kind;
}

TEST(SceneUpdate, AViewWithoutAScreenObjectIsNeitherFedNorSpedUp) {
    SceneOptions options = Single();
    // The effect belongs to the view's screen object, so without one not even the lookup takes
    // place.
    options.screens = {};
    SceneWorld scene(options);
    Running(scene);
    scene.Send(0);
    EXPECT_EQ(scene.Count("PostEffects::Get"), 0u);
    EXPECT_EQ(scene.Count("PostEffect.slot24"), 0u);
    EXPECT_EQ(scene.Count("ScreenObject::SetSpeed"), 0u);
    EXPECT_EQ(scene.Count("RaceScene::PlaceCars"), 1u) << "the rest of the update still runs";
}

TEST(SceneUpdate, SplitScreenFeedsRacerSlot0ToView1AndSlot1ToView2) {
    SceneWorld scene(Split());
    // The two speeds differ, so feeding a half from the wrong racer shows up in the values as well
    // as in the order.
    scene.image.Write<float>(kVehicleA + 48, 20.0f);
    scene.image.Write<float>(kVehicleB + 48, 35.0f);
    Running(scene);
    scene.Send(0);
    const auto gets = scene.CallsOf("PostEffects::Get");
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[0][0], 5u);
    EXPECT_EQ(gets[1][0], 9u);
    const auto feeds = scene.CallsOf("PostEffect.slot24");
    ASSERT_EQ(feeds.size(), 2u);
    EXPECT_EQ(feeds[0][0], Effect(5));
    EXPECT_EQ(feeds[1][0], Effect(9));
    const std::vector<double> fed = {KmhOf(20.0f), KmhOf(35.0f)};
    EXPECT_EQ(F1sOf(scene, "PostEffect.slot24"), fed);
    const auto speeds = scene.CallsOf("ScreenObject::SetSpeed");
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_EQ(speeds[0][0], HandScreen(1));
    EXPECT_EQ(speeds[1][0], HandScreen(2));
    const std::vector<double> set = {ScreenSpeedOf(KmhOf(20.0f)), ScreenSpeedOf(KmhOf(35.0f))};
    EXPECT_EQ(F1sOf(scene, "ScreenObject::SetSpeed"), set);
}

// The three inputs that choose the followed racer, and the slot expected from them.
struct FollowCase {
    const char* name;
    uint32_t origin, players, follow_word;
    uint32_t slot;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class Follow : public testing::TestWithParam<FollowCase> {};

TEST_P(Follow, PicksTheSingleViewsRacer) {
    const FollowCase& c = GetParam();
    SceneOptions options = Single();
    options.origin = c.origin;
    SceneWorld scene(options);
    scene.image.Write<uint32_t>(scene.RaceData(gw::kLocalPlayers), c.players);
    scene.image.Write<uint32_t>(gw::kFollowSecond, c.follow_word);
    Running(scene);
    scene.Send(0);
    // Only the first lookup tells which racer is followed; the update may look up further slots
    // after it.
    EXPECT_EQ(scene.CallsOf("Racers::Vehicle")[0][0], c.slot);
}

// Slot 1 takes all three conditions: origin 6, two players and a follow word of zero. Each of the
// other cases changes one of them and falls back to slot 0.
INSTANTIATE_TEST_SUITE_P(
    SceneUpdate, Follow,
    testing::Values(FollowCase{"OnlineRaceOfTwoPlayersFollowsSlot1", 6, 2, 0, 1},
                    FollowCase{"OnlineRaceWithTheWordSetFollowsSlot0", 6, 2, 1, 0},
                    FollowCase{"OnlineRaceOfOnePlayerFollowsSlot0", 6, 1, 0, 0},
                    FollowCase{"Origin5OfTwoPlayersFollowsSlot0", 5, 2, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneUpdate, WithoutAVehicleInSlot0TheViewGetsNoSpeedAndItsEffectIsNotFed) {
    SceneWorld scene(Single());
    // Slot 1 still has a vehicle, so the test also shows that the view does not turn to the other
    // racer when its own has none.
    scene.fakes.BindBody(0x820C9718u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = ctx.r3 == 1 ? kVehicleB : 0; });
    Running(scene);
    scene.Send(0);
    EXPECT_EQ(scene.Count("PostEffect.slot24"), 0u);
    EXPECT_EQ(scene.Count("ScreenObject::SetSpeed"), 0u);
    EXPECT_EQ(scene.Count("PostEffects::Get"), 0u);
}

// The vehicle's byte, the screen object's byte and the call expected from the pair.
struct LatchCase {
    const char* name;
    uint8_t vehicle_byte, screen_byte;
    const char* call;  // nullptr: neither
};

void PrintTo(const LatchCase& c, std::ostream* os) { *os << c.name; }

class LatchOrFire : public testing::TestWithParam<LatchCase> {};

TEST_P(LatchOrFire, FollowsTheVehiclesByteAgainstTheScreenObjects) {
    const LatchCase& c = GetParam();
    SceneWorld scene(Single());
    scene.image.Write<uint8_t>(kVehicleA + gw::kVehicleLatchByte, c.vehicle_byte);
    scene.image.Write<uint8_t>(HandScreen(0) + so::kFlagByte, c.screen_byte);
    Running(scene);
    scene.Send(0);
    // The null check has to come first, because a std::string must not be built from a null
    // pointer. The conditional applies to the whole "and", giving one call or none.
    EXPECT_EQ(scene.Count("ScreenObject::LatchFlag"), c.call && std::string(c.call) == "latch" ? 1u : 0u);
    EXPECT_EQ(scene.Count("ScreenObject::CallIfPassEnabled"), c.call && std::string(c.call) == "fire" ? 1u : 0u);
}

// The bytes count as zero or not zero: 0x80 is set just like 1, and 1 against 0xFF does nothing
// although the values differ.
INSTANTIATE_TEST_SUITE_P(SceneUpdate, LatchOrFire,
                         testing::Values(LatchCase{"ClearVehicleAndSetObjectLatches", 0, 1, "latch"},
                                         LatchCase{"SetVehicleAndClearObjectFires", 0x80, 0, "fire"},
                                         LatchCase{"BothClearDoNothing", 0, 0, nullptr},
                                         LatchCase{"BothSetDoNothing", 1, 0xFF, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// qel-fix: the title calls slot 24 through the vtable word at guest 0 when
// the view's post effect is missing.
TEST(SceneUpdate, AMissingPostEffectSkipsTheFeedWithAnErrorAndStillSetsTheSpeed) {
    SceneOptions options = Single();
    // Kind 1, the one the single view feeds, is left out.
    options.kinds = {2, 3};
    SceneWorld scene(options);
    Running(scene);
    test_support::LogFileCapture log;
    const std::string line = "post effect 1 of screen object 0x4C700000 is missing";
    scene.Send(0);
    EXPECT_EQ(scene.Count("PostEffect.slot24"), 0u);
    EXPECT_EQ(scene.Count("ScreenObject::SetSpeed"), 1u);
    EXPECT_EQ(Occurrences(log.Text(), line), 1u) << log.Text();
    // The message is not limited to its first occurrence; the captured text keeps growing, so the
    // second update brings the count to two.
    scene.Send(0);
    EXPECT_EQ(Occurrences(log.Text(), line), 2u) << "one line per update\n" << log.Text();
}

TEST(SceneUpdate, ASplitScreensMissingSecondHalfEffectIsSkippedAloneWithItsKindNamed) {
    SceneOptions options = Split();
    // Kind 9, the effect fed for the second half, is left out; all the others stay.
    options.kinds = {5, 6, 7, 10, 11};
    SceneWorld scene(options);
    Running(scene);
    test_support::LogFileCapture log;
    scene.Send(0);
    EXPECT_EQ(scene.Count("PostEffect.slot24"), 1u) << "view 1 is still fed";
    // The speed does not depend on the effect, so both halves receive theirs.
    EXPECT_EQ(scene.Count("ScreenObject::SetSpeed"), 2u);
    EXPECT_EQ(Occurrences(log.Text(), "post effect 9 of screen object 0x4C720000 is missing"), 1u) << log.Text();
    EXPECT_EQ(Occurrences(log.Text(), "is missing"), 1u) << "only the second half's effect\n" << log.Text();
}

// --- The effects switch.

TEST(SceneToggleEffects, TwoSwitchesRestoreAllFourStates) {
    SceneWorld scene(Split());
    // The switch flips bit 0x4000 only: 0x00014001 becomes 0x00010001 and then returns. The two
    // other set bits are there to show that they survive.
    scene.image.Write<uint32_t>(kSceneryRecord + gw::kSceneryFlags, 0x00014001u);
    // Any value other than 0 will do as "on". The switch does not remember it: 7 goes to 0 and
    // comes back as 1, so the state is restored but not the number.
    scene.image.Write<uint32_t>(kSceneRecord + gw::kSceneWord5048, 7);
    Running(scene);
    scene.Send(29);
    EXPECT_EQ(scene.Word(kSceneryRecord + gw::kSceneryFlags), 0x00010001u);
    EXPECT_EQ(scene.Word(kSceneRecord + gw::kSceneWord5048), 0u);
    EXPECT_EQ(scene.image.Read<uint8_t>(HandScreen(1) + kHiddenByte), 1u);
    EXPECT_EQ(scene.image.Read<uint8_t>(HandScreen(2) + kHiddenByte), 1u);
    EXPECT_TRUE(scene.no_history);
    // A different message from the first, 58 instead of 29, yet it works the same switch, so
    // either one can undo the other.
    scene.Send(58);
    EXPECT_EQ(scene.Word(kSceneryRecord + gw::kSceneryFlags), 0x00014001u);
    EXPECT_EQ(scene.Word(kSceneRecord + gw::kSceneWord5048), 1u) << "0 becomes 1";
    EXPECT_EQ(scene.image.Read<uint8_t>(HandScreen(1) + kHiddenByte), 0u);
    EXPECT_EQ(scene.image.Read<uint8_t>(HandScreen(2) + kHiddenByte), 0u);
    EXPECT_FALSE(scene.no_history);
    // Two screen objects times two switches.
    EXPECT_EQ(scene.Count("ScreenObject::ToggleHidden"), 4u);
    scene.Send(29);
    EXPECT_EQ(scene.Word(kSceneRecord + gw::kSceneWord5048), 0u);
}

// --- Render-only passes.

class RenderOnly : public testing::TestWithParam<uint32_t> {};

TEST_P(RenderOnly, PassesBetweenTwoTicksLeaveEveryWordTheUpdateWritesAlone) {
    const uint32_t k = GetParam();
    SceneWorld scene(Single());
    scene.race.Fake(0x82293460u, "Leaderboards::Tick");  // Race::Tick's
    Running(scene);
    scene.race.Tick(1);
    EXPECT_EQ(scene.Count("RaceScene::PlaceCars"), 1u);
    // A value the update does not write, since its mark is 1. Should a render-only pass run the
    // update, this would be overwritten.
    for (uint32_t kind : {1u, 2u, 3u}) scene.image.Write<uint32_t>(Effect(kind) + 48, 0x33u);
    scene.race.RenderOnly(k);
    for (uint32_t kind : {1u, 2u, 3u}) EXPECT_EQ(scene.Word(Effect(kind) + 48), 0x33u) << kind;
    EXPECT_EQ(scene.Count("ScreenObject::SetSpeed"), 1u);
    EXPECT_EQ(scene.Count("RaceScene::PlaceCars"), 1u);
    scene.race.Tick(1);
    EXPECT_EQ(scene.Count("RaceScene::PlaceCars"), 2u);
    EXPECT_EQ(scene.Count("RaceLights::Update"), 2u);
    EXPECT_EQ(scene.Count("ScreenObject::SetSpeed"), 2u);
    // Each of the two ticks draws once and each render-only pass once more, so three passes give
    // five.
    EXPECT_EQ(scene.Count("PostEffects::RecordAll"), k + 2) << "every tick and every pass draws";
    for (uint32_t kind : {1u, 2u, 3u}) EXPECT_EQ(scene.Word(Effect(kind) + 48), 1u) << "the next tick marks " << kind;
}

// Zero passes is the baseline: two ticks alone must give the same update counts as with passes
// between them.
INSTANTIATE_TEST_SUITE_P(SceneRenderOnly, RenderOnly, testing::Values(0u, 1u, 3u),
                         [](const auto& info) {
                             // GoogleTest requires unique names, and any value other than 0 and 1
                             // is named "ThreePasses" here, so a further parameter value needs a
                             // name of its own.
                             return std::string(info.param == 0 ? "NoPass" : info.param == 1 ? "OnePass" : "ThreePasses");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scene_test
