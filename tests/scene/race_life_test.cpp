// The scene's whole life as the race drives it, through the race's own built
// calls: the cars' set-up creates the scene and sets it up (p0 = 1, seven of
// everything), each race draw runs one release pass, and the race's release
// resets the scene and releases it fifty times. The calls the scene makes
// into the other areas (car models' release step, pool A, the course
// resources, the light block, the colour table, the record's pages) are
// compared with the sequence the scene's life gives, call by call, with the
// return address of each.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/race_data.h"
#include "records/viewport.h"
#include "scene/scene_world.h"
#include "support/call_script.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
using test_support::ExpectedCall;
using test_support::LoggedCall;
namespace sc = scene_core;
namespace rec = scene_core::record;
namespace fn = scene_core::fn;
namespace calls = scene_core::scene_calls;
namespace sites = scene_core::scene_sites;

constexpr uint32_t kSetUpCars = 0x8215C248u, kRaceDraw = 0x8215B4F8u, kRaceRelease = 0x8215B720u;
constexpr uint32_t kSlotSet = 0x4A000000u, kRace = 0x4A100000u, kRaceData = 0x4A200000u;
constexpr uint32_t kViewportTable = 0x4A300000u, kViewport = 0x4A310000u, kRaceScene = 0x4A400000u;
constexpr uint32_t kRaceObject = 0x826D82F4u;  // the race: +2364 the racer count
constexpr uint32_t kFrames = 3;
// What the race frame's draw and release call besides the scene.
constexpr uint32_t kRaceCallees[] = {0x820A0958u, 0x820AA1A8u, 0x8209F8A0u, 0x8209F900u, 0x820C5DE8u,
                                     0x820F6068u, 0x82133AE8u, 0x82133960u, 0x82133A70u, 0x8215AA88u};

class RaceLife : public ::testing::TestWithParam<ConstantSet> {
protected:
    RaceLife() {
        for (uint32_t callee : kRaceCallees) w.s.Fake(callee);
        w.s.Put(kRaceObject, kRace);
        w.s.Put(kRace + 2364, 0);
        w.s.Put(race_data::kPointer, kRaceData);
        w.s.Put(kRaceData + race_data::kSetupOrigin, 1);
        w.s.Put(camera_pass::kPasses + camera_pass::kEnabled, 1);
        w.s.Put(viewport::kTableWord, kViewportTable);
        w.s.Put(kViewportTable, kViewport);
        w.s.Put(kViewport + viewport::kViewKind, 3);
    }
    void Call(uint32_t function, uint32_t r3) { w.s.Run(function, r3); }

    test_support::LogFileCapture capture;
    SceneWorld w{GetParam()};
};

// The scene's calls into the other areas, as its life gives them.
std::vector<ExpectedCall> Expected(uint32_t scene, uint32_t pool_a, const std::vector<uint32_t>& claimed) {
    std::vector<ExpectedCall> e;
    auto add = [&](const char* step, uint32_t callee, std::optional<uint32_t> r3, std::optional<uint32_t> lr) {
        ExpectedCall c{.step = step, .callee = callee};
        c.r[0] = r3;
        c.lr = lr;
        e.push_back(c);
    };
    add("create: lights", fn::kLightsInit, scene + rec::kLights, sites::kCreateAfterLights);
    add("create: colours", fn::kBuildColourTable, std::nullopt, sites::kCreateAfterColours);
    add("create: course", calls::kCourseCreate, std::nullopt, sites::kCreateAfterCourse);
    add("create: course get", calls::kCourseGet, std::nullopt, sites::kCreateAfterCourseGet);
    add("create: course colour", calls::kCourseSetValue, kCourseRecord, sites::kCreateAfterSetValue);
    add("set-up: colours", fn::kBuildColourTable, std::nullopt, sites::kSetUpAfterColours);
    add("set-up: pool A", fn::kPoolASetUp, pool_a, sites::kSetUpAfterPoolA);
    for (uint32_t f = 0; f < kFrames; ++f) {
        for (uint32_t car : claimed) add("pass: car model", kCarModelRelease, car, std::nullopt);
        add("pass: pool A", fn::kPoolARelease, std::nullopt, sites::kReleaseAfterPoolA);
    }
    add("reset: course get", calls::kCourseGet, std::nullopt, std::nullopt);
    add("reset: course release", kCourseReleaseAll, kCourseRecord, std::nullopt);
    for (uint32_t n = 1; n <= 50; ++n) {
        if (n == 3) add("last holder: the record", fn::kVirtualFree, scene, sites::kReleaseAfterFree);
        add("release: pool A", fn::kPoolARelease, std::nullopt, sites::kReleaseAfterPoolA);
        if (n >= 3) add("release: course get", calls::kCourseGet, std::nullopt, sites::kReleaseAfterCourseGet);
        if (n == 3) add("release: course destroyed", calls::kCourseDestroy, std::nullopt, sites::kReleaseAfterCourseDestroy);
    }
    return e;
}

TEST_P(RaceLife, CreatedSetUpPassedResetAndReleasedFiftyTimesThroughTheRacesCalls) {
    Call(kSetUpCars, kSlotSet);
    const uint32_t scene = w.Scene();
    ASSERT_NE(scene, 0u);
    const uint32_t pool_a = w.s.Word(sc::global::kPoolA);
    EXPECT_EQ(w.s.Word(scene + rec::kMode), 1u);
    const uint32_t want_counts[] = {7, 7, 7, 21, 7, 21, 7, 14};
    for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind)
        EXPECT_EQ(w.s.ListObjects(w.List(kind)).size(), want_counts[kind]) << kind;
    const auto cars = w.s.ListObjects(w.List(rec::kCarModelKind));
    const std::vector<uint32_t> claimed{cars[0], cars[5], cars[13]};
    for (uint32_t car : claimed) w.s.Put(car + sc::pool_object::kState, sc::pool_object::kClaimed);

    for (uint32_t f = 0; f < kFrames; ++f) {
        w.s.Put(sc::global::kCountdown, 0);
        Call(kRaceDraw, kRaceScene);
        EXPECT_EQ(w.s.Word(sc::global::kCountdown), 3u) << "frame " << f;
        EXPECT_EQ(w.Scene(), scene);
    }
    Call(kRaceRelease, kRaceScene);
    EXPECT_EQ(w.Scene(), 0u);
    EXPECT_EQ(w.course, 0u);

    const std::vector<uint32_t> watched{fn::kLightsInit,     fn::kBuildColourTable, calls::kCourseCreate,
                                        calls::kCourseGet,   calls::kCourseSetValue, fn::kPoolASetUp,
                                        kCarModelRelease,    fn::kPoolARelease,    kCourseReleaseAll,
                                        calls::kCourseDestroy, fn::kVirtualFree};
    std::vector<LoggedCall> got;
    for (const LoggedCall& c : w.s.log.Calls()) {
        if (std::find(watched.begin(), watched.end(), c.callee) == watched.end()) continue;
        if (c.callee == fn::kVirtualFree && c.r[0] != scene) continue;  // the objects' and blocks' pages
        got.push_back(c);
    }
    EXPECT_EQ(test_support::FirstDifferingCall(got, Expected(scene, pool_a, claimed)), "");
}

INSTANTIATE_TEST_SUITE_P(BothSets, RaceLife, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
