// The race camera director (mode 5): the activation's reset, lens and near
// plane on both shared sets; every scene the driver numbers and fallback
// bytes choose, built from a participant table and compared shot by shot
// and event by event with a second transcription of the scene scripts kept
// here as text; the participants' order and their faults; the per-tick
// operation's finished bit without a scene; the step buttons and the steps' edge cases.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/director_world.h"
#include "records/race_cameras.h"
#include "records/viewport.h"
#include "support/race_image.h"
#include "support/title_constants.h"

PPC_FUNC(sub_82156CC0);  // RaceCameras::Direct
PPC_FUNC(sub_821561F8);  // CameraSequence::Tick
PPC_FUNC(sub_82156248);  // CameraSequence::StepInput
PPC_FUNC(sub_82155BF8);  // CameraSequence::StepForward
PPC_FUNC(sub_82155CC0);  // CameraSequence::StepBack

namespace {
namespace QEL_TEST_UNIT {

using namespace race_cameras_test;
using namespace race_cameras_test::director;
namespace rc = race_cameras;
namespace dr = race_cameras::director;

// Compares floats by bit pattern, so an expectation fails on a difference of one unit in the last
// place, which a tolerance would let through.
uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

// Address of the sequence's shot list. The readers, the reset test and the step tests all work
// from this one address.
constexpr uint32_t kShots = kSequence + rc::sequence::kShots;

// ---------------------------------------------------------------------------
// The second transcription: each scene's shots as "kind: start-end [F|w|Fw],
// ..." separated by ";", then "| screen" (a number, or "none").
const char* const kSceneText[30] = {
    "9: 0-29, 120-149 F | -1",
    "8: 0-39, 90-104 w, 105-119 w, 120-134 w, 210-249 F | none",
    "10: 0-39, 110-124 w, 125-139 w, 140-155 w, 240-269 F | 3",
    "11: 0-29, 50-64 w, 65-79 w, 80-125 w; 14: 30-44 w, 45-59 w, 60-75 w, 210-239 F | -1",
    "11: 0-29, 50-64 w, 65-79 w, 80-125 w; 12: 30-44 w, 45-59 w, 60-75 w; "
    "15: 30-44 w, 45-59 w, 60-75 w, 240-269 F | -1",
    "11: 0-29, 50-64 w, 65-79 w, 80-125 w; 12: 30-44 w, 45-59 w, 60-75 w; 13: 30-44 w, 45-59 w, 60-75 w; "
    "15: 30-44 w, 45-59 w, 60-75 w, 240-269 F | -1",
    "11: 0-29, 50-64 w, 65-79 w, 80-125 w; 14: 30-44 w, 45-59 w, 60-75 w, 210-239 F | 1",
    "11: 0-29, 50-64 w, 65-79 w, 80-125 w; 14: 30-44 w, 45-59 w, 60-75 w, 210-239 F | 2",
    "0: 0-39, 145-154 w, 155-164 w, 310-319 w, 320-329 w, 330-344 w, 450-509 F | 4",
    "0: 0-39, 145-154 w, 155-164 w, 310-319 w, 320-329 w, 330-344 w, 450-509 F | 5",
    "0: 0-39, 145-154 w, 155-164 w, 310-319 w, 320-329 w, 330-344 w, 450-509 F | 6",
    "1: 0-39, 330-344 w, 345-359 w, 360-374 w, 450-509 F | 7",
    "1: 0-39, 330-344 w, 345-359 w, 360-374 w, 450-509 F | 8",
    "1: 0-39, 330-344 w, 345-359 w, 360-374 w, 450-509 F | 9",
    "3: 0-39, 90-99 Fw, 100-109 w, 160-169 Fw, 170-179 w, 230-239 Fw, 240-249 w, 280-289 Fw, 290-299 w, "
    "330-339 Fw, 340-349 w, 450-509 F | 18",
    "3: 0-39, 90-99 Fw, 100-109 w, 160-169 Fw, 170-179 w, 230-239 Fw, 240-249 w, 280-289 Fw, 290-299 w, "
    "330-339 Fw, 340-349 w, 450-509 F | 19",
    "0: 0-39, 145-154 w, 155-164 w, 310-319 w, 320-329 w, 330-344 w, 450-509 F | 15",
    "0: 0-39, 145-154 w, 155-164 w, 310-319 w, 320-329 w, 330-344 w, 450-509 F | 16",
    "0: 0-39, 145-154 w, 155-164 w, 310-319 w, 320-329 w, 330-344 w, 450-509 F | 17",
    "11: 0-29, 50-64 w, 65-79 w, 80-125 w; 12: 30-44 w, 45-59 w, 60-75 w; "
    "15: 30-44 w, 45-59 w, 60-75 w, 240-269 F | 20",
    "5: 0-39, 145-154 w, 155-164 w, 310-319 w, 320-329 w, 330-354 w, 450-509 F | 10",
    "5: 0-39, 145-154 w, 155-164 w, 310-319 w, 320-329 w, 330-354 w, 450-509 F | 11",
    "5: 0-39, 145-154 w, 155-164 w, 310-319 w, 320-329 w, 330-354 w, 450-509 F | 12",
    "1: 0-39, 330-344 w, 345-359 w, 360-374 w, 450-509 F | 22",
    "1: 0-39, 330-344 w, 345-359 w, 360-374 w, 450-509 F | 23",
    "1: 0-39, 330-344 w, 345-359 w, 360-374 w, 450-509 F | 24",
    "2: 0-39, 110-119 Fw, 120-129 w, 230-239 Fw, 240-249 w, 280-289 Fw, 290-299 w, 330-339 Fw, 340-349 w, "
    "450-509 F | 13",
    "4: 0-39, 240-329 Fw, 330-349 w, 450-509 F | 21",
    "6: 0-39, 60-84 F, 100-149, 150-174 F, 190-209, 480-509 F | 14",
    "7: 0-39, 70-79 w, 80-89 w, 120-129 w, 130-139 w, 140-149 w, 180-189 w, 190-199 w, 210-219 w, 220-229 w, "
    "230-239 w, 240-249 w, 340-349 w, 355-364 w, 480-509 F | -1",
};

// The driver-number table, transcribed again: "driver:scene" pairs.
const char* const kDriverText =
    "65535:0 27:6 28:6 181:7 182:7 376:8 377:9 378:10 379:11 380:12 381:13 382:26 383:16 384:17 385:18 "
    "386:19 387:19 388:19 389:14 390:15 391:27 392:20 393:23 394:24 395:25 396:21 397:22 398:28 399:29";

// One fade event in comparable form. The argument is 0 or 255 and stands for three equal words of
// the built event, as ExpectScene spells out.
struct Event {
    uint32_t start, end, kind, argument;
    bool operator==(const Event&) const = default;
};
struct Shot {
    uint32_t kind;
    std::vector<Event> events;
    bool operator==(const Shot&) const = default;
};
// Both transcriptions are turned into this type, so the defaulted comparisons check kinds, frame
// ranges and order in one go.
struct Scene {
    std::vector<Shot> shots;
    std::optional<int32_t> screen;  // none: the screen is not touched
};

// Strips spaces only. The npos case has to be caught first, since substr with a start of npos
// would throw on an empty or all-space string.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    const size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// An empty input gives no parts and a separator at the very end adds none, but two separators in a
// row give an empty part between them. The texts therefore use single spaces between words and
// pairs.
std::vector<std::string> Split(const std::string& s, char c) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, c);) out.push_back(Trim(part));
    return out;
}

// Turns one line of text into a scene. "9: 0-29, 120-149 F | -1" becomes one shot of kind 9 with
// events {0, 29, 0, 0} and {120, 149, 1, 0}, and screen -1. Nothing checks the syntax: a missing
// colon, dash or "|" ends in an exception or an index past the parts.
Scene Parse(const char* text) {
    Scene scene;
    const auto halves = Split(text, '|');
    // "none" leaves the optional empty, while "-1" is a real value that is expected to reach the
    // screen request. The two must not be merged.
    if (halves[1] != "none") scene.screen = std::stoi(halves[1]);
    for (const std::string& shot_text : Split(halves[0], ';')) {
        Shot shot;
        const size_t colon = shot_text.find(':');
        shot.kind = static_cast<uint32_t>(std::stoul(shot_text.substr(0, colon)));
        // Relies on Split trimming each part: with the space after the comma left in place, the
        // split into words below would start with an empty word and the range would have no
        // numbers.
        for (const std::string& e : Split(shot_text.substr(colon + 1), ',')) {
            Event event{};
            const auto words = Split(e, ' ');
            const auto range = Split(words[0], '-');
            event.start = static_cast<uint32_t>(std::stoul(range[0]));
            event.end = static_cast<uint32_t>(std::stoul(range[1]));
            // The two letters are independent: "Fw" gives kind 1 with argument 255, "F" kind 1
            // with 0, "w" kind 0 with 255, and no mark gives 0 for both.
            const std::string mark = words.size() > 1 ? words[1] : "";
            event.kind = mark.find('F') != std::string::npos ? 1 : 0;
            event.argument = mark.find('w') != std::string::npos ? 255 : 0;
            shot.events.push_back(event);
        }
        scene.shots.push_back(shot);
    }
    return scene;
}

// Takes the first pair whose number matches, so 27 finds "27:6" and gives 6. A driver missing from
// the text gives an empty optional, which compares unequal to any scene and fails the table test
// instead of passing as scene 0.
std::optional<int32_t> SceneOfDriver(uint32_t driver) {
    for (const std::string& pair : Split(kDriverText, ' ')) {
        const auto p = Split(pair, ':');
        if (std::stoul(p[0]) == driver) return std::stoi(p[1]);
    }
    return std::nullopt;
}

// The records' data read back the same way.
Scene FromRecords(uint32_t s) {
    // Reads the script tables directly, without a guest image, and maps them to the values Parse
    // produces: kNoScreen becomes the empty optional, and the wide flag becomes 255 or 0.
    const dr::SceneScript& script = dr::kScenes[s];
    Scene scene;
    if (script.screen != dr::kNoScreen) scene.screen = script.screen;
    for (uint32_t k = 0; k < script.shot_count; ++k) {
        Shot shot{script.shots[k].kind, {}};
        for (uint32_t e = 0; e < script.shots[k].fade_count; ++e) {
            const dr::FadeScript& f = script.shots[k].fades[e];
            shot.events.push_back({f.start, f.end, f.kind, f.wide ? 255u : 0u});
        }
        scene.shots.push_back(shot);
    }
    return scene;
}

// Compares data with data and never runs Direct. It is the check here that reaches scenes 3, 4 and
// 5, which no driver pair or fallback case below leads to.
TEST(DirectorData, EverySceneScriptMatchesTheSecondTranscription) {
    for (uint32_t s = 0; s < rc::sequence::kSceneCount; ++s) {
        SCOPED_TRACE("scene " + std::to_string(s));
        const Scene want = Parse(kSceneText[s]);
        const Scene got = FromRecords(s);
        EXPECT_EQ(got.shots, want.shots);
        EXPECT_EQ(got.screen, want.screen);
    }
    // The counts the scene descriptions name.
    EXPECT_EQ(Parse(kSceneText[5]).shots.size(), 4u);
    // Literal counts hold the parser itself to known results: scene 5 has the four shots 11, 12,
    // 13 and 15, and scene 0 a single shot with two events.
    EXPECT_EQ(Parse(kSceneText[0]).shots.size(), 1u);
    EXPECT_EQ(Parse(kSceneText[0]).shots[0].events.size(), 2u);
}

TEST(DirectorData, TheDriverTableMatchesTheSecondTranscription) {
    const auto pairs = Split(kDriverText, ' ');
    // The loop only goes from the records to the text. Equal sizes cover the other direction,
    // since a pair present in the text alone would otherwise go unnoticed.
    ASSERT_EQ(pairs.size(), std::size(dr::kDriverScenes));
    for (const dr::DriverScene& row : dr::kDriverScenes) {
        EXPECT_EQ(SceneOfDriver(row.driver), std::optional<int32_t>(row.scene)) << "driver " << row.driver;
    }
}

// ---------------------------------------------------------------------------
// What Direct built, read back from the sequence.

struct BuiltShot {
    // These are the shot's words at +0, +4, +8, +600 and +604; the event list lies between them,
    // at +12.
    uint32_t kind, animation, vehicle, frame, flags;
    std::vector<std::vector<uint32_t>> events;  // the eight words of each
};

// Goes through both list levels by position, not by payload slot, so the result is in playing
// order even if the slots were filled in another order. Everything is copied out, so later writes
// to the image don't alter it.
std::vector<BuiltShot> ReadShots(const DirectorWorld& w) {
    std::vector<BuiltShot> out;
    for (uint32_t k = 0; k < lists::Count(w.image, kShots); ++k) {
        const uint32_t shot = lists::PayloadAt(w.image, kShots, k, rc::shot::kSize);
        BuiltShot b{w.Read<uint32_t>(shot), w.Read<uint32_t>(shot + 4), w.Read<uint32_t>(shot + 8),
                    w.Read<uint32_t>(shot + 600), w.Read<uint32_t>(shot + 604), {}};
        for (uint32_t e = 0; e < lists::Count(w.image, shot + 12); ++e) {
            // An event payload is 32 bytes, read as eight words, so that words expected to stay
            // zero are compared too.
            const uint32_t event = lists::PayloadAt(w.image, shot + 12, e, 32);
            std::vector<uint32_t> words;
            for (uint32_t i = 0; i < 8; ++i) words.push_back(w.Read<uint32_t>(event + 4 * i));
            b.events.push_back(words);
        }
        out.push_back(b);
    }
    return out;
}

// The shots, events, screen calls and the loads a scene must give with the
// participants' vehicles in order.
void ExpectScene(const DirectorWorld& w, int32_t scene, const std::vector<uint32_t>& vehicles) {
    // Reads both the built shots and the recorded calls, so it suits a world in which Direct has
    // run exactly once: a second run would add loads and screen calls and break the counts.
    EXPECT_EQ(w.Read<int32_t>(kSequence + rc::sequence::kScene), scene);
    const auto shots = ReadShots(w);
    const auto init = w.fakes.CallsTo(rc::sequence_fn::kMovieInit);
    const auto request = w.fakes.CallsTo(rc::sequence_fn::kMovieRequest);
    const auto loads = w.fakes.CallsTo(dr::fn::kAnimsLoad);
    // A negative scene means that none was chosen: no shots, no loads and no screen calls. The
    // return also keeps the negative number from indexing kSceneText.
    if (scene < 0) {
        EXPECT_TRUE(shots.empty());
        EXPECT_TRUE(init.empty());
        EXPECT_TRUE(request.empty());
        EXPECT_TRUE(loads.empty());
        return;
    }
    const Scene want = Parse(kSceneText[scene]);
    // A failed ASSERT leaves only this helper, not the calling test. Both sizes must hold before
    // the loop, because it indexes the loads and the wanted shots with the same k.
    ASSERT_EQ(shots.size(), want.shots.size());
    ASSERT_EQ(loads.size(), want.shots.size());
    for (size_t k = 0; k < shots.size(); ++k) {
        SCOPED_TRACE("shot " + std::to_string(k));
        EXPECT_EQ(shots[k].kind, want.shots[k].kind);
        // The animation number follows from the shot's kind: kind 9 gives 22833. The load recorded
        // at the same position must carry that number in r3, so the loads are also held to shot
        // order.
        EXPECT_EQ(shots[k].animation, 22824 + want.shots[k].kind);
        EXPECT_EQ(static_cast<uint32_t>(loads[k].at_entry.r3), 22824 + want.shots[k].kind);
        // Shot k belongs to participant k. A shot without a participant gets vehicle 0, and
        // participants beyond the shot count aren't compared: for two-shot scene 6, the third and
        // fourth vehicles go unread here.
        EXPECT_EQ(shots[k].vehicle, k < vehicles.size() ? vehicles[k] : 0u);
        EXPECT_EQ(shots[k].frame, 0u);
        EXPECT_EQ(shots[k].flags, 1u);
        ASSERT_EQ(shots[k].events.size(), want.shots[k].events.size());
        for (size_t e = 0; e < shots[k].events.size(); ++e) {
            const Event& x = want.shots[k].events[e];
            // The argument fills three words and the last two stay zero. Scene 1's "90-104 w" must
            // give 90, 104, 0, 255, 255, 255, 0, 0.
            const std::vector<uint32_t> words = {x.start, x.end, x.kind, x.argument, x.argument, x.argument, 0, 0};
            EXPECT_EQ(shots[k].events[e], words) << "event " << e;
        }
    }
    // Without a screen, neither the init nor the request may happen. A scene with screen -1
    // doesn't come this way: it needs one call of each, with -1 in r4.
    if (!want.screen) {
        EXPECT_TRUE(init.empty());
        EXPECT_TRUE(request.empty());
        return;
    }
    ASSERT_EQ(init.size(), 1u);
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(init[0].at_entry.r3), kSequence + rc::sequence::kScreen);
    EXPECT_EQ(static_cast<uint32_t>(request[0].at_entry.r3), kSequence + rc::sequence::kScreen);
    EXPECT_EQ(static_cast<int32_t>(request[0].at_entry.r4), *want.screen);
    EXPECT_EQ(static_cast<int32_t>(request[0].at_entry.r5), -1);
}

// A stage of four counted racers with vehicles 1 to 4, the first with the
// given driver number and fallback byte.
std::vector<Racer> FourRacers(int32_t driver, uint8_t fallback = 0x7E) {
    // Drivers 500 to 502 have no pair in the driver table, so a scene found through the table can
    // only come from the first racer. A case that fails with a scene of its own therefore points
    // to the first racer's lookup.
    return {{.id = 10, .driver = driver, .vehicle_index = 1, .fallback = fallback},
            {.id = 11, .driver = 500, .vehicle_index = 2},
            {.id = 12, .driver = 501, .vehicle_index = 3},
            {.id = 13, .driver = 502, .vehicle_index = 4}};
}
// The racers' own order, which holds for FourRacers because it marks none of them, so nobody is
// moved to the front.
const std::vector<uint32_t> kFourVehicles = {VehicleAt(1), VehicleAt(2), VehicleAt(3), VehicleAt(4)};

struct ChoiceCase {
    // A borrowed pointer, either to a literal or into the static strings of ChoiceCases, so those
    // strings have to outlive the registered tests.
    const char* name;
    int32_t driver;
    uint8_t fallback;
    int32_t scene;  // from the second transcription, or -1
};

std::vector<ChoiceCase> ChoiceCases() {
    // Static because the cases keep c_str() pointers into these strings after the function
    // returns.
    static std::vector<std::string> names;
    std::vector<ChoiceCase> cases;
    // Growing the vector would move the strings, and short ones hold their characters inside the
    // object, so earlier c_str() pointers would dangle. One call adds 28 names, the 29 pairs less
    // 65535, which fits in 64 without growth.
    names.reserve(64);
    for (const std::string& pair : Split(kDriverText, ' ')) {
        const auto p = Split(pair, ':');
        const int32_t driver = std::stoi(p[0]);
        // The table's 65535 entry isn't used as a driver number directly; the case with driver -1
        // at the end covers it.
        if (driver == 0xFFFF) continue;
        names.push_back("Driver" + p[0]);
        cases.push_back({names.back().c_str(), driver, 0x7E, std::stoi(p[1])});
    }
    cases.push_back({"OtherDriverFallback0", 12, 0, 0});
    // Fallback bytes aren't scene numbers: 1 leads to scene 2 and 2 to scene 1. Driver 12 has no
    // pair in the table, so in these cases the byte decides.
    cases.push_back({"OtherDriverFallback1", 12, 1, 2});
    cases.push_back({"OtherDriverFallback2", 12, 2, 1});
    cases.push_back({"OtherDriverFallback3", 12, 3, -1});
    // The fallback byte 3 gives no scene for driver 12 just above, so scene 0 here can only mean
    // that -1 was looked up as 65535 and found the pair 65535:0.
    cases.push_back({"NegativeDriverFallsBackToTheNoneNumber", -1, 3, 0});
    return cases;
}

class DirectorScenes : public ::testing::TestWithParam<ChoiceCase> {};

// Each case gets a fresh world, so the recorded calls belong to one activation. ExpectScene
// compares the result with the text, not with the tables that Direct itself may read.
TEST_P(DirectorScenes, BuildsTheChosenScenesShotsEventsAndScreen) {
    const ChoiceCase& c = GetParam();
    DirectorWorld w;
    w.SetStage(FourRacers(c.driver, c.fallback));
    w.Direct();
    ExpectScene(w, c.scene, kFourVehicles);
}

INSTANTIATE_TEST_SUITE_P(RaceCameras, DirectorScenes, ::testing::ValuesIn(ChoiceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Director, AStageWithoutCountedRacersGivesSceneZeroRelativeToNoCar) {
    DirectorWorld w;
    // Driver 27 would give scene 6 if this racer counted. Scene 0 with vehicle 0 in its single
    // shot shows that both the driver and the car were ignored.
    w.SetStage({{.id = 10, .driver = 27, .counted = false, .vehicle_index = 1}});
    w.Direct();
    ExpectScene(w, 0, {});
}

TEST(Director, SceneOneShowsNoScreenAndTwoShotScenesFollowTheFirstTwoParticipants) {
    DirectorWorld w;
    // Driver 12 has no pair, and fallback 2 leads to scene 1, whose text says "none": no screen
    // call may be recorded.
    w.SetStage(FourRacers(12, 2));
    w.Direct();
    ExpectScene(w, 1, kFourVehicles);

    // A second world keeps the call records apart. Scene 7 has the shots 11 and 14, which must
    // follow vehicles 1 and 2.
    DirectorWorld two;
    two.SetStage(FourRacers(181));
    two.Direct();
    ExpectScene(two, 7, kFourVehicles);
}

// ---------------------------------------------------------------------------
// The reset, the lens and the near plane, on both sets.

class DirectorReset : public ::testing::TestWithParam<ConstantSet> {};

// Runs with both constant sets. Where an expectation depends on a constant it is read from the
// image, so code with the plausible value built in would fail on the scrambled set.
TEST_P(DirectorReset, RewritesTheObjectSetsTheLensAndEmptiesTheLists) {
    DirectorWorld w(GetParam());
    w.fakes.BindBody(rc::fn::kTargetUpdate);
    // A sequence left from an earlier scene: payload bytes the reset keeps.
    const uint32_t payload = kShots + small_lists::list16::kPayloads + 15 * rc::shot::kSize + 100;  // a slot no shot takes
    w.Write<uint32_t>(payload, 0x12345678u);
    // Starts from a value other than 0, so that the zero expected after the activation proves a
    // write.
    w.Write<uint32_t>(kSequence + rc::sequence::kHold, 7);
    // Driver 28 leads to scene 6, which ExpectScene checks at the end.
    w.SetStage(FourRacers(28));
    const PPCContext ctx = w.Direct();
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kSequence);

    const uint32_t one = w.Read<uint32_t>(rc::k::kOne);
    EXPECT_EQ(w.Read<uint32_t>(kSequence), rc::class_table::kDirector);
    EXPECT_EQ(w.Read<uint32_t>(kSequence + 16), kVehicles[0]);
    EXPECT_EQ(w.Read<uint32_t>(kSequence + 20), kViewports[0]);
    // Visits 19 words, 16 bytes apart from +44 to +332, each expected to hold the constant read
    // into one. The word at +268 is the exception: it must equal 0xC0000000 xor its own offset
    // from kTask.
    for (uint32_t at = 44; at <= 332; at += 16)
        EXPECT_EQ(w.Read<uint32_t>(kSequence + at), at == 268 ? 0xC0000000u ^ (kSequence + at - kTask) : one) << at;
    const auto target = w.fakes.CallsTo(rc::fn::kTargetUpdate);
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(target[0].at_entry.r3), kSequence + 32);
    EXPECT_EQ(static_cast<uint32_t>(target[0].at_entry.r4), kVehicles[0]);
    // Six words, at +32 to +52 of the holder.
    for (uint32_t k = 32; k < 56; k += 4) EXPECT_EQ(w.Read<uint32_t>(kSequence + rc::sequence::kHolder + k), 0u) << k;
    EXPECT_EQ(w.Read<uint32_t>(kSequence + rc::sequence::kTicks), 0u);
    EXPECT_EQ(w.Read<uint32_t>(kSequence + rc::sequence::kPlaying), 0u);
    EXPECT_EQ(w.Read<uint32_t>(kSequence + rc::sequence::kHold), 0u);
    EXPECT_EQ(lists::Count(w.image, kSequence + rc::sequence::kSpareList), 0u);
    // An empty list has 0xFFFF as its used head, meaning no node, and its free head at node 0. The
    // count alone wouldn't show a list whose links are still those of an earlier scene.
    EXPECT_EQ(w.Read<uint16_t>(kSequence + rc::sequence::kSpareList + small_lists::list16::kUsedHead), 0xFFFFu);
    EXPECT_EQ(w.Read<uint16_t>(kSequence + rc::sequence::kSpareList + small_lists::list16::kFreeHead), 0u);
    EXPECT_EQ(w.Read<uint32_t>(payload), 0x12345678u);

    // Zoom from the lens function (its inputs: the views' angle and the
    // display record's size), near = (+1868 / +1864) x zoom in single precision.
    const auto lens = w.fakes.CallsTo(rc::fn::kZoomFromAngle);
    ASSERT_EQ(lens.size(), 1u);
    // The register holds a double; it is narrowed to single and compared by bits with the constant
    // in the image.
    EXPECT_EQ(F(static_cast<float>(lens[0].at_entry.f1)), w.Read<uint32_t>(rc::k::kViewAngle));
    EXPECT_EQ(static_cast<float>(lens[0].at_entry.f2), 1280.0f);
    EXPECT_EQ(F(w.Read<float>(kViewports[0] + viewport::Entry(0) + viewport::kEntryZoom)), F(kZoom));
    // The division gives exactly 3, so the near plane must be three times kZoom, rounded once in
    // single precision. The bit comparison below would show a product calculated in double and
    // rounded differently.
    const float near_plane = (3.75f / 1.25f) * kZoom;
    EXPECT_EQ(F(w.Read<float>(rc::global::kPassNear)), F(near_plane));

    // The animations released, then cleared, before the shots' loads.
    const auto log = w.fakes.Calls();
    // Reduces the log to three addresses but keeps the order of the calls. Scene 6 adds two loads,
    // so a full run gives four entries: release, clear, load, load.
    std::vector<uint32_t> order;
    for (const auto& call : log)
        if (call.address == rc::fn::kAnimsReleaseAll || call.address == rc::fn::kAnimsClear ||
            call.address == dr::fn::kAnimsLoad)
            order.push_back(call.address);
    // Guards the three indexed reads below; a run with a call missing would otherwise read past
    // the vector.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], rc::fn::kAnimsReleaseAll);
    EXPECT_EQ(order[1], rc::fn::kAnimsClear);
    EXPECT_EQ(order[2], dr::fn::kAnimsLoad);
    ExpectScene(w, 6, kFourVehicles);
}

INSTANTIATE_TEST_SUITE_P(RaceCameras, DirectorReset, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// ---------------------------------------------------------------------------
// The participants.

struct OrderCase {
    // The scene shows whose driver was taken as the first participant's, and the vehicles show the
    // order of the rest. A case needs both, since the right scene could still come with the cars
    // swapped.
    const char* name;
    std::vector<Racer> racers;
    int32_t scene;
    std::vector<uint32_t> vehicles;
};

class DirectorParticipants : public ::testing::TestWithParam<OrderCase> {};

// Driver 27 gives scene 6 and driver 181 scene 7, so the scene tells who came first. With two
// marked racers the later one lands ahead of the earlier: from 500, 181, 27 the order becomes 27,
// 181, 500. Being marked isn't enough, nor is the kind alone: marked kind 2 and unmarked kind 1
// both stay in place.
TEST_P(DirectorParticipants, MarkedRacersOfKindOneOrThreeGoFirst) {
    const OrderCase& c = GetParam();
    DirectorWorld w;
    w.SetStage(c.racers);
    w.Direct();
    ExpectScene(w, c.scene, c.vehicles);
}

INSTANTIATE_TEST_SUITE_P(
    RaceCameras, DirectorParticipants,
    ::testing::Values(
        OrderCase{"MarkedKindOneMovesToTheFront",
                  {{.id = 10, .driver = 181, .vehicle_index = 1},
                   {.id = 11, .driver = 27, .vehicle_index = 2, .marked = true, .kind = 1}},
                  6, {VehicleAt(2), VehicleAt(1)}},
        OrderCase{"MarkedKindThreeMovesToTheFront",
                  {{.id = 10, .driver = 181, .vehicle_index = 1},
                   {.id = 11, .driver = 27, .vehicle_index = 2, .marked = true, .kind = 3}},
                  6, {VehicleAt(2), VehicleAt(1)}},
        OrderCase{"MarkedKindTwoIsAppended",
                  {{.id = 10, .driver = 181, .vehicle_index = 1},
                   {.id = 11, .driver = 27, .vehicle_index = 2, .marked = true, .kind = 2}},
                  7, {VehicleAt(1), VehicleAt(2)}},
        OrderCase{"UnmarkedKindOneIsAppended",
                  {{.id = 10, .driver = 181, .vehicle_index = 1},
                   {.id = 11, .driver = 27, .vehicle_index = 2, .kind = 1}},
                  7, {VehicleAt(1), VehicleAt(2)}},
        OrderCase{"TheLastMarkedGoesFirstOfAll",
                  {{.id = 10, .driver = 500, .vehicle_index = 1},
                   {.id = 11, .driver = 181, .vehicle_index = 2, .marked = true, .kind = 1},
                   {.id = 12, .driver = 27, .vehicle_index = 3, .marked = true, .kind = 3}},
                  6, {VehicleAt(3), VehicleAt(2), VehicleAt(1)}},
        OrderCase{"ARacerWithoutARaceEntryHasNoVehicle",
                  {{.id = 10, .driver = 27}, {.id = 11, .driver = 500, .vehicle_index = 2}},
                  6, {0, VehicleAt(2)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Faults: each case would change the scene or a shot's car if the mended
// read were made.
TEST(DirectorFaults, AFifthRacerSlotIsNotWalked) {
    DirectorWorld w;
    // The stage's count 5: a fifth slot would be the count word itself,
    // racer id 5, whose car entry would go first and choose scene 6.
    auto racers = FourRacers(181);
    racers.push_back({.id = 5, .driver = 27, .vehicle_index = 5, .marked = true, .kind = 1});
    w.SetStage(racers, 5);
    // Checks the setup: the count word has to read as racer id 5, or the test would pass without
    // ever offering a fifth slot.
    ASSERT_EQ(w.Read<uint32_t>(test_support::race::Stage(3) + rc::stage::kRacerCount), 5u);
    w.Direct();
    ExpectScene(w, 7, kFourVehicles);
}

TEST(DirectorFaults, RacerIdsPastTheCarEntriesAreSkipped) {
    DirectorWorld w;
    // Racer ids 93 and 0xFFFFFFFF name no car entry; the racer after them is
    // the first participant. Read as car entries, both would count with
    // driver number 27 (scene 6): entry 93 lies past the 93 entries, entry
    // 0xFFFFFFFF wraps to 3,936 bytes before the first.
    using test_support::race::RaceField;
    for (const uint32_t car : {RaceField(rc::race::kCarEntries + rc::race::kCarEntrySize * 93),
                               RaceField(rc::race::kCarEntries - rc::race::kCarEntrySize)}) {
        // Makes both out-of-range places look like counted racers with driver 27, so that reading
        // either one changes the scene from 7 to 6.
        w.Write<uint32_t>(car + rc::race::kCarFlags, 2);
        w.Write<uint32_t>(car + rc::race::kDriverNumber, 27);
    }
    w.SetStage({{.id = 93, .driver = 27}, {.id = 0xFFFFFFFFu, .driver = 27}, {.id = 10, .driver = 181, .vehicle_index = 1}});
    w.Direct();
    // One participant for a two-shot scene: the second shot must have vehicle 0.
    ExpectScene(w, 7, {VehicleAt(1)});
}

TEST(DirectorFaults, EmptyRaceEntriesAreNotRead) {
    DirectorWorld w;
    // An entry of 0 read as a pointer gives guest 24 (racer 10's id) and 20
    // (vehicle index 6).
    w.Write<uint32_t>(24, 10);
    // Racer 10 has no vehicle of its own, so it would pick up index 6 from here if an empty entry
    // were followed.
    w.Write<uint32_t>(20, 6);
    w.SetStage({{.id = 10, .driver = 27}, {.id = 11, .driver = 181, .vehicle_index = 2}}, -1, 2);
    // The count must be above the single real entry, so that the walk has empty entries to pass
    // over.
    ASSERT_EQ(w.Read<uint32_t>(kRaceObject + 2364), 3u);
    w.Direct();
    ExpectScene(w, 6, {0, VehicleAt(2)});
}

TEST(DirectorFaults, NoMoreThanFourteenRaceEntriesAreWalked) {
    DirectorWorld w;
    w.SetStage({{.id = 10, .driver = 27}, {.id = 11, .driver = 181, .vehicle_index = 2}});
    // Entries 1 to 13 name another racer; a count of 20 would walk on to the
    // count word itself (20), read as an entry at guest 20: id at 44, vehicle
    // index at 40.
    const uint32_t other = RacerEntry(40);
    w.Write<uint32_t>(other + 24, 77);
    // The entries start at +2308 and take four bytes each, so the fourteen end at +2364, where the
    // count word lies. Id 77 matches neither racer, which means that entries 1 to 13 can't end the
    // search for racer 10 early.
    for (uint32_t i = 1; i < 14; ++i) w.Write<uint32_t>(kRaceObject + 2308 + 4 * i, other);
    w.Write<uint32_t>(kRaceObject + 2364, 20);
    w.Write<uint32_t>(44, 10);
    w.Write<uint32_t>(40, 6);
    w.Direct();
    // Racer 10 keeps vehicle 0. A walk past entry 13 would have matched it at guest 20 and given
    // its shot vehicle 6.
    ExpectScene(w, 6, {0, VehicleAt(2)});
}

TEST(DirectorFaults, ARacerWithoutAVehicleIsUnmarkedWithoutReadingGuestZero) {
    DirectorWorld w;
    // Guest word 0 with 0x400: read as the vehicle's first word it would mark
    // the second racer (kind 1) and move it to the front (scene 7).
    w.Write<uint32_t>(0, 0x00000400u);
    // The second racer has kind 1 but no vehicle, so only a mark is lacking for it to move ahead.
    // Its driver 181 would then turn scene 6 into scene 7.
    w.SetStage({{.id = 10, .driver = 27, .vehicle_index = 1}, {.id = 11, .driver = 181, .kind = 1}});
    w.Direct();
    ExpectScene(w, 6, {VehicleAt(1), 0});
}

// ---------------------------------------------------------------------------
// The per-tick operation.

TEST(DirectorTick, NoSceneFromTheActivationFinishesOnTheFirstTick) {
    DirectorWorld w;
    // Driver 12 with fallback 3 chooses no scene, which leaves an empty shot list.
    w.SetStage(FourRacers(12, 3));
    w.Direct();
    const uint32_t flags = test_support::race::RaceField(rc::race::kStageFlags);
    // Cleared after Direct, so that the 1 read below can only come from the tick.
    w.Write<uint32_t>(flags, 0);
    w.Call(&sub_821561F8, {kSequence});
    EXPECT_EQ(w.Read<uint32_t>(flags), 1u);
}

// ---------------------------------------------------------------------------
// The steps.

// A sequence with `count` shots (kinds 0, 1, ...) each with three fade
// events, the shot at `playing` the one stepped.
struct StepWorld {
    // Builds the shot list by hand, without Direct, so that flags, frame and position can take
    // values that no activation leaves behind.
    DirectorWorld w;
    StepWorld(uint32_t count, uint32_t playing, uint32_t flags, int32_t frame) {
        lists::Reset(w.image, kShots);
        const uint32_t scratch = test_support::kScratch;
        for (uint32_t k = 0; k < count; ++k) {
            // The same scratch block serves every shot, so each round clears it before filling it
            // in; Insert places its contents in the list.
            for (uint32_t b = 0; b < rc::shot::kSize; b += 4) w.Write<uint32_t>(scratch + b, 0);
            w.Write<uint32_t>(scratch + 604, flags);
            w.Write<int32_t>(scratch + 600, frame);
            // Needed after the zeroing: an empty list has 0xFFFF as its used head, so zeroed words
            // alone don't make one.
            lists::Reset(w.image, scratch + 12);
            for (uint32_t e = 0; e < 3; ++e) {
                const uint32_t event = scratch + 0x1000;
                for (uint32_t b = 0; b < 32; b += 4) w.Write<uint32_t>(event + b, 0);
                // Gives every event its own value: shot 1 holds 100, 110 and 120. A step applied
                // to the wrong shot or event then shows up as a wrong number.
                w.Write<uint32_t>(event + 24, 100 * k + 10 * e);
                lists::Insert(w.image, scratch + 12, event, static_cast<int16_t>(e), 32);
            }
            lists::Insert(w.image, kShots, scratch, static_cast<int16_t>(k), rc::shot::kSize);
        }
        w.Write<uint32_t>(kSequence + rc::sequence::kPlaying, playing);
    }
    uint32_t Shot(uint32_t k) const { return lists::PayloadAt(w.image, kShots, k, rc::shot::kSize); }
    // Signed, because one of the step cases starts below zero, at -3.
    int32_t Frame(uint32_t k) const { return w.Read<int32_t>(Shot(k) + 600); }
    uint32_t Current(uint32_t k, uint32_t e) const {
        return w.Read<uint32_t>(lists::PayloadAt(w.image, Shot(k) + 12, e, 32) + 24);
    }
};

struct StepCase {
    const char* name;
    bool forward;
    uint32_t flags;
    int32_t frame;
    // 1, -1, or 0 when the step must leave the shot alone. The frame and all three events share
    // the one value.
    int32_t delta;  // what the playing shot's frame and events move by
};

class DirectorStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(DirectorStep, MovesThePlayingShotAndItsEventsOneFrame) {
    const StepCase& c = GetParam();
    StepWorld s(3, 1, c.flags, c.frame);
    // Taken after the setup and just before the call, so the comparison below sees only what the
    // step wrote.
    const auto before = s.w.image.Clone();
    s.w.Call(c.forward ? &sub_82155BF8 : &sub_82155CC0, {kSequence});
    EXPECT_EQ(s.Frame(1), c.frame + c.delta);
    // The delta is added as unsigned, so -1 wraps round to the right result: 100 becomes 99.
    for (uint32_t e = 0; e < 3; ++e) EXPECT_EQ(s.Current(1, e), 100 + 10 * e + static_cast<uint32_t>(c.delta)) << e;
    EXPECT_EQ(s.Frame(0), c.frame);
    EXPECT_EQ(s.Frame(2), c.frame);
    // Four changes are the shot's frame and one word in each of its three events. The exact count
    // rules out writes elsewhere, for instance to the flags or the playing position.
    EXPECT_EQ(test_support::race::ChangedOffStack(before, s.w.image).size(), c.delta == 0 ? 0u : 4u);
}

// Bit 0x08 of the flags marks a sampled shot and decides whether a step acts: 0x08, 0x09 and 0x18
// have it, while 0x01 and 0x37 don't, although 0x37 sets five other bits. A step back also needs a
// frame above zero; a step forward works from frame 0.
INSTANTIATE_TEST_SUITE_P(RaceCameras, DirectorStep,
                         ::testing::Values(StepCase{"ForwardOnASampledShot", true, 0x08, 5, 1},
                                           StepCase{"ForwardFromFrameZero", true, 0x09, 0, 1},
                                           StepCase{"BackOnASampledShot", false, 0x18, 5, -1},
                                           StepCase{"BackAtFrameZeroDoesNothing", false, 0x08, 0, 0},
                                           StepCase{"BackBelowZeroDoesNothing", false, 0x08, -3, 0},
                                           StepCase{"ForwardBeforeTheFirstSampleDoesNothing", true, 0x01, 5, 0},
                                           StepCase{"BackBeforeTheFirstSampleDoesNothing", false, 0x37, 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stepping with the position at the count (after the last shot, or no scene
// with its empty list) writes nothing at all: the title walked to node
// 0xFFFF, 262 KB past the list. A word there shaped like a sampled shot
// shows the walk.
TEST(DirectorFaults, SteppingPastTheLastShotWritesNothing) {
    // The position equals the count in both rounds: 0 with an empty list, and 2 just after the
    // second shot.
    for (const uint32_t count : {0u, 2u}) {
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(std::to_string(count) + (forward ? " forward" : " back"));
            StepWorld s(count, count, 0x08, 5);
            if (count == 0) s.w.Write<uint16_t>(kShots + small_lists::list16::kUsedHead, 0xFFFF);
            // Node 0xFFFF at four bytes a node lies 262,140 bytes past the list's start. The word
            // there is zeroed before the snapshot, so the setup isn't counted as a change.
            const uint32_t far_node = kShots + 4u * 0xFFFF;
            s.w.Write<uint32_t>(far_node, 0);
            const auto before = s.w.image.Clone();
            s.w.Call(forward ? &sub_82155BF8 : &sub_82155CC0, {kSequence});
            EXPECT_TRUE(test_support::race::ChangedOffStack(before, s.w.image).empty());
        }
    }
}

TEST(DirectorFaults, SteppingAfterADirectedSceneEndsWritesNothing) {
    DirectorWorld w;
    w.SetStage(FourRacers(27));  // scene 6: two shots
    w.Direct();
    // Scene 6 has two shots, so position 2 is the first one past the end.
    w.Write<uint32_t>(kSequence + rc::sequence::kPlaying, 2);
    // Both shots sampled: the walk past the end, reading slot 0 from the
    // zero words at node 0xFFFF, would step the first shot.
    for (uint32_t k = 0; k < 2; ++k) w.Write<uint32_t>(lists::PayloadAt(w.image, kShots, k, rc::shot::kSize) + 604, 0x08);
    // The walk described above depends on this word being zero without the test writing it; if the
    // world's layout ever puts something there, this stops the test.
    ASSERT_EQ(w.Read<uint32_t>(kShots + 4u * 0xFFFF), 0u);
    for (PPCFunc* step : {&sub_82155BF8, &sub_82155CC0}) {
        // The first shot at frame 3, so that a step back would show too.
        w.Write<uint32_t>(lists::PayloadAt(w.image, kShots, 0, rc::shot::kSize) + 600, 3);
        // Taken again for each direction, after the frame is set back to 3, so neither that write
        // nor the first step's effect reaches the second comparison.
        const auto before = w.image.Clone();
        w.Call(step, {kSequence});
        EXPECT_TRUE(test_support::race::ChangedOffStack(before, w.image).empty());
    }
}

struct InputCase {
    const char* name;
    // Only 1 counts as inactive: state 2 steps just as state 0 does.
    uint32_t state;
    std::vector<uint32_t> actions;
    int32_t frame_after;
    uint32_t hold_after;
    // The action numbers in the order they must be asked for: 164, the forward one, before 163.
    std::vector<uint32_t> asked;
};

class DirectorStepInput : public ::testing::TestWithParam<InputCase> {};

// Covers three results together: the frame, the hold word and the questions put to the mapper. The
// frame alone isn't enough, since it stays at 5 both when nothing is pressed and when the two
// steps cancel out.
TEST_P(DirectorStepInput, StepsOnTheTwoActionsOfPlayerZerosPad) {
    const InputCase& c = GetParam();
    StepWorld s(1, 0, 0x08, 5);
    // The tests' class table holds StepInput in its slot 1; it is called directly.
    s.w.Write<uint32_t>(rc::class_table::kDirector + 4 * rc::sequence::kStepInputSlot, rc::sequence_fn::kStepInput);
    s.w.Write<uint32_t>(dr::step::kPads + dr::step::kPadSize * kPlayerPad + dr::step::kPadState, c.state);
    s.w.actions = {c.actions.begin(), c.actions.end()};
    // 9 is neither of the expected results, 0 after a step and 1 without one, so each case proves
    // that the word was written.
    s.w.Write<uint32_t>(kSequence + rc::sequence::kHold, 9);
    s.w.Call(&sub_82156248, {kSequence});
    EXPECT_EQ(s.Frame(0), c.frame_after);
    EXPECT_EQ(s.w.Read<uint32_t>(kSequence + rc::sequence::kHold), c.hold_after);
    const auto asks = s.w.fakes.CallsTo(kMapperSlotFake);
    // Kept in call order and compared whole, so an extra question, a missing one or a swapped pair
    // fails. For the inactive pad the list must be empty.
    std::vector<uint32_t> asked;
    for (const auto& a : asks) {
        EXPECT_EQ(static_cast<uint32_t>(a.at_entry.r3), kMapper);
        asked.push_back(static_cast<uint32_t>(a.at_entry.r4));
    }
    EXPECT_EQ(asked, c.asked);
}

// With both actions the frame goes from 5 to 6 and back to 5, and only the hold word, 0 instead of
// 1, tells this from no action. The inactive pad has both actions set as well, so ignoring its
// state would show in the hold word and in the questions asked.
INSTANTIATE_TEST_SUITE_P(
    RaceCameras, DirectorStepInput,
    ::testing::Values(InputCase{"InactivePadAsksNothingAndHolds", 1, {164, 163}, 5, 1, {}},
                      InputCase{"NoActionHolds", 0, {}, 5, 1, {164, 163}},
                      InputCase{"ForwardAction", 0, {164}, 6, 0, {164, 163}},
                      InputCase{"BackAction", 0, {163}, 4, 0, {164, 163}},
                      InputCase{"BothActionsStepForwardThenBack", 0, {164, 163}, 5, 0, {164, 163}},
                      InputCase{"OtherStatesAreActive", 2, {164}, 6, 0, {164, 163}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
