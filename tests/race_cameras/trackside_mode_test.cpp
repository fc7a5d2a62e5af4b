// The trackside mode: its activation (the object's words, the lens, each
// zone's route range with its two ends and branch sections), its per-tick
// update (the zone kept while it holds the car, the file's loads, the stretch
// and t, the phase, the viewport, the look-ahead to the next shot or zone)
// and its preload, on the trackside world with the route ranges, the shot
// evaluation and the slots' loads scripted. Numbers are compared bit for bit
// with a model of the mode's arithmetic on both shared title-word sets.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/trackside_mode_world.h"
#include "records/race_cameras.h"
#include "records/trackside_cameras.h"
#include "support/log_file_capture.h"
#include "support/route_files.h"
#include "support/route_load.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace rc = race_cameras;
namespace tc = trackside_cameras;
using namespace race_cameras_test;
namespace course = test_support::course;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

uint32_t B(float v) { return std::bit_cast<uint32_t>(v); }
uint32_t U32(uint64_t reg) { return static_cast<uint32_t>(reg); }
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kViewport = kViewports[0];

// ---- the model ----

// t of a progress p in the stretch {start, end}, f the car's fraction of a
// point: (p - lo) / length + f / length, each quotient a single, clamped to
// [K34, K30].
float ModelT(const TracksideModeWorld& w, uint32_t p, Stretch s, float f) {
    const uint32_t lo = std::min(s.start, s.end), hi = std::max(s.start, s.end);
    const float length = static_cast<float>(hi - lo);
    const float a = static_cast<float>(p - lo) / length;
    const float b = f / length;
    float t = a + b;
    if (t < w.K(rc::k::kZero)) t = w.K(rc::k::kZero);
    if (t > w.K(rc::k::kOne)) t = w.K(rc::k::kOne);
    return t;
}

float ModelNear(const TracksideModeWorld& w, float zoom) {
    const float ratio = w.Read<float>(kViewport + rc::view::kNearNumerator) / w.Read<float>(kViewport + rc::view::kNearDenominator);
    return ratio * zoom;
}

std::vector<float> FloatsOf(const std::vector<test_support::RecordedCall>& calls) {
    std::vector<float> out;
    for (const auto& c : calls) out.push_back(static_cast<float>(c.at_entry.f1));
    return out;
}

std::vector<uint32_t> Words(const TracksideModeWorld& w, uint32_t at, uint32_t count) {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < count; ++k) out.push_back(w.Read<uint32_t>(at + 4 * k));
    return out;
}

// ---- activation ----

// The branch sections of the zones that hold a fork, as the course has them.
const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> kCourseBranches = {
    {8, {247, 253, 258, 261, 269, 272, 277, 278, 285, 288, 280}},
    {9, {181, 188, 194, 195, 205, 207, 210, 213, 217, 220, 221}},
    {13, {103}},
    {14, {91}},
    {16, {9, 11, 12, 15, 17}},
    {17, {26}},
    {19, {2}},
    {20, {152}},
    {21, {139, 142, 143}},
    {22, {113, 116}},
    {25, {31, 35, 37, 44, 42}},
    {28, {57, 69, 71, 73}},
};

// Thirty zones on the large route: zone k from section 2 + 9k to 3 + 9k, so
// that zone 3 ends on section 30 (684 points) and the others on 2-point
// sections.
std::vector<ZoneEnds> CourseZones() {
    std::vector<ZoneEnds> zones;
    for (uint16_t k = 0; k < 30; ++k) zones.push_back({static_cast<uint16_t>(2 + 9 * k), static_cast<uint16_t>(3 + 9 * k)});
    return zones;
}

struct RangeCall {
    uint32_t address, range;
    std::vector<uint16_t> ends;  // Init: the four halves at r4; AddBranch: the section
};

// Init and AddBranch recorded in one sequence, Init's 8 bytes read at entry.
void RecordRangeSetUp(TracksideModeWorld& w, std::vector<RangeCall>& calls) {
    w.fakes.BindBody(kRangeInit, [&calls](PPCContext& ctx, uint8_t* base) {
        std::vector<uint16_t> ends;
        for (uint32_t k = 0; k < 4; ++k) ends.push_back(guest::load_be<uint16_t>(base, U32(ctx.r4) + 2 * k));
        calls.push_back({kRangeInit, U32(ctx.r3), ends});
    });
    w.fakes.BindBody(kAddBranch, [&calls](PPCContext& ctx, uint8_t*) {
        calls.push_back({kAddBranch, U32(ctx.r3), {static_cast<uint16_t>(ctx.r4)}});
    });
}

TEST(TracksideModeActivate, SetsUpEveryZoneWithItsEndsAndBranchesInOrder) {
    TracksideModeWorld w;
    course::LoadRoute(w.image, course::LargeRoute().Build(), course::Form::kTranslated);
    w.SetZones(CourseZones());
    std::vector<RangeCall> calls;
    RecordRangeSetUp(w, calls);
    w.Activate();

    std::vector<RangeCall> expected;
    for (uint32_t k = 0; k < 30; ++k) {
        const uint16_t end = static_cast<uint16_t>(3 + 9 * k);
        const uint16_t last_point = end == 30 ? 683 : 1;
        expected.push_back({kRangeInit, w.Zone(k), {static_cast<uint16_t>(2 + 9 * k), 0, end, last_point}});
        for (const auto& [zone, sections] : kCourseBranches)
            if (zone == k)
                for (const uint32_t s : sections) expected.push_back({kAddBranch, w.Zone(k), {static_cast<uint16_t>(s)}});
    }
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].address, expected[i].address) << i;
        EXPECT_EQ(calls[i].range, expected[i].range) << i;
        EXPECT_EQ(calls[i].ends, expected[i].ends) << i;
    }
}

TEST(TracksideModeActivate, ResetsTheObjectSetsTheLensAndActivatesTheFollowCamera) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        TracksideModeWorld w(set);
        course::LoadRoute(w.image, course::StraightChain(4, 3).Build(), course::Form::kTranslated);
        w.SetZones({{0, 1}, {1, 3}});
        w.fakes.BindBody(rc::fn::kChaseActivate);
        w.fakes.BindBody(rc::fn::kTargetUpdate);  // so that the reset's w words show
        w.Write<uint32_t>(w.Object(tc::kPhase), 2);
        const PPCContext ctx = w.Activate();

        EXPECT_EQ(U32(ctx.r3), kTrackside);
        const uint32_t one = w.Read<uint32_t>(rc::k::kOne);
        for (uint32_t at = tc::kTargetWFirst; at <= tc::kTargetWLast; at += 16) {
            if (at != tc::kTargetWSkipped) {
                EXPECT_EQ(w.Read<uint32_t>(w.Object(at)), one) << at;
            }
        }
        for (const uint32_t at : {396u, 412u, 428u}) EXPECT_EQ(w.Read<uint32_t>(w.Object(at)), one) << at;
        EXPECT_EQ(w.Read<uint32_t>(w.Object(0)), 0x820093BCu);
        EXPECT_EQ(w.Read<uint32_t>(w.Object(16)), kVehicles[0]);
        EXPECT_EQ(w.Read<uint32_t>(w.Object(20)), kViewport);
        EXPECT_EQ(w.Read<uint32_t>(w.Object(43136)), 0x82006B24u);
        EXPECT_EQ(w.Read<uint32_t>(w.Object(43152)), 0u);
        EXPECT_EQ(w.Read<uint32_t>(w.Object(43156)), 0u);
        EXPECT_EQ(w.Read<uint32_t>(w.Object(448)), 0u);
        EXPECT_EQ(w.Read<uint32_t>(w.Object(43508)), 2u);
        EXPECT_EQ(w.Read<uint32_t>(w.Object(43520)), 0u);

        // The slots: each given its class table and reset, in order.
        const auto resets = w.fakes.CallsTo(tc::fn::kSlotReset);
        ASSERT_EQ(resets.size(), 4u);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(U32(resets[k].at_entry.r3), w.Slot(k));
            EXPECT_EQ(w.Read<uint32_t>(w.Slot(k)), 0x82009390u);
            EXPECT_EQ(Words(w, w.Slot(k, 12), 4), (std::vector<uint32_t>{kNone, kNone, 0, 0}));
        }

        // The lens: the near plane is the viewport's ratio times the zoom.
        const auto zooms = FloatsOf(w.fakes.CallsTo(rc::fn::kViewportSetZoom));
        const auto nears = FloatsOf(w.fakes.CallsTo(rc::fn::kSetNear));
        ASSERT_EQ(zooms.size(), 1u);
        ASSERT_EQ(nears.size(), 1u);
        EXPECT_EQ(U32(w.fakes.CallsTo(rc::fn::kViewportSetZoom)[0].at_entry.r3), kViewport);
        EXPECT_EQ(B(nears[0]), B(ModelNear(w, zooms[0])));

        const auto target = w.fakes.CallsTo(rc::fn::kTargetUpdate);
        ASSERT_EQ(target.size(), 1u);
        EXPECT_EQ(U32(target[0].at_entry.r3), w.Object(tc::kTarget));
        EXPECT_EQ(U32(target[0].at_entry.r4), kVehicles[0]);
        const auto follow = w.fakes.CallsTo(rc::fn::kChaseActivate);
        ASSERT_EQ(follow.size(), 1u);
        EXPECT_EQ(U32(follow[0].at_entry.r3), w.Object(43136));
        EXPECT_EQ(U32(follow[0].at_entry.r4), kViewport);
        EXPECT_EQ(U32(follow[0].at_entry.r5), kVehicles[0]);
    }
}

// A zone ending on a section the route does not have: one error line, its
// range ends at point -1 of that section, and the other zones are set up.
TEST(TracksideModeActivate, ZoneEndingOffTheRouteIsLoggedAndSetUp) {
    TracksideModeWorld w;
    course::LoadRoute(w.image, course::StraightChain(4, 3).Build(), course::Form::kTranslated);
    w.SetZones({{0, 1}, {2, 9}, {2, 3}});
    std::vector<RangeCall> calls;
    RecordRangeSetUp(w, calls);
    test_support::LogFileCapture log;
    w.Activate();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].ends, (std::vector<uint16_t>{0, 0, 1, 2}));
    EXPECT_EQ(calls[1].ends, (std::vector<uint16_t>{2, 0, 9, 0xFFFF}));
    EXPECT_EQ(calls[2].ends, (std::vector<uint16_t>{2, 0, 3, 2}));
    const std::string text = log.Text();
    const std::string line = "TracksideCameras::Activate: zone 1 ends on section 9, which the route does not have";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line), text.rfind(line));
}

// ---- the update ----

// A world on the three-way fork (the car on the trunk, section 0, whose
// successor links lead to sections 1, 2 and 3) with three zones and no file
// loaded.
struct ModeWorld : TracksideModeWorld {
    explicit ModeWorld(ConstantSet set = ConstantSet::kScrambled) : TracksideModeWorld(set) {
        course::LoadRoute(image, course::ThreeWayFork().Build(), course::Form::kTranslated);
        SetZones({{0, 1}, {0, 4}, {4, 4}});
        SetCarRoutePosition(0, 2);
    }
};

TEST(TracksideModeUpdate, KeepsTheCurrentZoneWhileItHoldsTheCar) {
    struct Case {
        std::set<uint32_t> hits;
        uint32_t current, chosen;
    };
    const Case cases[] = {
        {{1, 2}, kNone, 1},  // none yet: the first listed
        {{1, 2}, 2, 2},      // kept while it holds the car
        {{0, 2}, 1, 0},      // left: the lowest-numbered zone still holding it
        {{2}, 0, 2},
    };
    for (const Case& c : cases) {
        ModeWorld w;
        w.hits = c.hits;
        w.Write<uint32_t>(w.Object(tc::kCurrentZone), c.current);
        w.Tick();
        EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kCurrentZone)), c.chosen);
        EXPECT_EQ(w.UpdatedZones(), (std::vector<uint32_t>{0, 1, 2}));
        const auto progress = w.fakes.CallsTo(kRangeProgress);
        ASSERT_EQ(progress.size(), 1u);
        EXPECT_EQ(U32(progress[0].at_entry.r3), w.Zone(c.chosen));
        EXPECT_EQ(U32(progress[0].at_entry.r4), w.Object(tc::kCarRoutePosition));
    }
}

// Words of the viewport and the object a frozen tick must leave alone.
std::vector<uint32_t> Frozen(const TracksideModeWorld& w) {
    std::vector<uint32_t> out = Words(w, kViewport + 1600, 64 / 4);
    for (const uint32_t at : Words(w, kViewport + tc::kViewportNextEye, 4)) out.push_back(at);
    for (const uint32_t at : Words(w, w.Object(tc::kView), tc::view::kSize / 4)) out.push_back(at);
    out.push_back(w.Read<uint32_t>(w.Object(tc::kPhase)));
    out.push_back(w.Read<uint32_t>(w.Object(tc::kPreviousProgress)));
    out.push_back(w.Read<uint32_t>(w.Object(tc::kLookAhead)));
    return out;
}

TEST(TracksideModeUpdate, NoZoneHoldsTheCar) {
    ModeWorld w;
    w.Write<uint32_t>(w.Object(tc::kCurrentZone), 1);
    const auto before = Frozen(w);
    w.Tick();
    EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kCurrentZone)), 1u);
    EXPECT_EQ(Frozen(w), before);
    EXPECT_TRUE(w.fakes.CallsTo(kRangeProgress).empty());
    EXPECT_TRUE(w.Loads().empty());
}

// The zone's file in no slot: every idle slot not holding the zone starts
// loading it, one file up to four times; loading slots are left alone.
TEST(TracksideModeUpdate, MissingFileIsLoadedIntoEveryIdleSlot) {
    struct Case {
        uint32_t states[4];
        uint32_t zones[4];
        std::vector<std::pair<uint32_t, uint32_t>> loads;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {kNone, kNone, kNone, kNone}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {{3, 1, 2, 0}, {0, 2, 3, kNone}, {{0, 1}, {3, 1}}},
        {{1, 2, 1, 2}, {0, 2, 0, 2}, {}},
    };
    for (const Case& c : cases) {
        ModeWorld w;
        w.hits = {1};
        for (uint32_t k = 0; k < 4; ++k) w.SetSlot(k, c.zones[k], c.states[k]);
        const auto before = Frozen(w);
        w.Tick();
        EXPECT_EQ(w.Loads(), c.loads);
        EXPECT_EQ(Frozen(w), before);
        EXPECT_TRUE(w.ShotCalls().empty());
    }
}

TEST(TracksideModeUpdate, FileStillLoadingFreezesTheCamera) {
    for (const uint32_t state : {tc::slot::state::kEmpty, tc::slot::state::kAllocating, tc::slot::state::kRequested}) {
        ModeWorld w;
        w.hits = {1};
        w.LoadFile(2, 1, {{0, 10}});
        w.SetSlot(2, 1, state);
        const auto before = Frozen(w);
        w.Tick();
        EXPECT_EQ(Frozen(w), before) << state;
        EXPECT_TRUE(w.ShotCalls().empty());
        EXPECT_TRUE(w.Loads().empty());
    }
}

// A loaded file of no sets (its last set 20 bytes before its first) holds
// no stretch: the camera holds its view.
TEST(TracksideModeUpdate, FileOfNoSetsHoldsTheView) {
    ModeWorld w;
    w.hits = {1};
    w.progress = 0;
    w.LoadFile(2, 1, {});
    ASSERT_EQ(w.Read<uint32_t>(w.Slot(2, tc::slot::kLastSet)) + 20, w.Read<uint32_t>(w.Slot(2, tc::slot::kFirstSet)));
    const auto before = Frozen(w);
    w.Tick();
    EXPECT_TRUE(w.ShotCalls().empty());
    EXPECT_EQ(Frozen(w), before);
}

// Sets that run over the top of the window are searched in order across it,
// the set at guest 0 included, and the look-ahead's later set (past 2^32)
// counts as later.
TEST(TracksideModeUpdate, SetsAcrossTheTopOfTheWindow) {
    ModeWorld w;
    w.hits = {1};
    w.progress = 25;
    w.Write<uint32_t>(w.Object(tc::kPreviousProgress), 26);
    const uint32_t first = 0u - 2 * tc::set::kSize;  // two sets below 2^32, the third at 0
    const Stretch stretches[3] = {{0, 10}, {10, 20}, {20, 30}};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t set = first + tc::set::kSize * i;
        w.Write<uint32_t>(set + tc::set::kStart, stretches[i].start);
        w.Write<uint32_t>(set + tc::set::kEnd, stretches[i].end);
        w.Write<uint32_t>(set + tc::set::kFirstShot, kShots + tc::shot::kSize * (7 + i));
    }
    w.Write<uint32_t>(w.Slot(0, tc::slot::kFirstSet), first);
    w.Write<uint32_t>(w.Slot(0, tc::slot::kLastSet), first + 2 * tc::set::kSize);
    w.SetSlot(0, 1, tc::slot::state::kLoaded);
    w.Tick();
    const auto shots = w.ShotCalls();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].shot, 9u);
    EXPECT_EQ(shots[1].shot, 8u);  // back: lo - 1 = 19, the earlier set
    EXPECT_EQ(B(shots[1].t), B(w.K(rc::k::kOne)));

    // Forward from the second set to the one at guest 0: a later set.
    w.fakes.BindBody(tc::fn::kShotUpdate);  // the calls from here on
    w.progress = 15;
    w.Write<uint32_t>(w.Object(tc::kPreviousProgress), 14);
    w.Tick();
    const auto calls = w.fakes.CallsTo(tc::fn::kShotUpdate);
    ASSERT_GE(calls.size(), 2u);
    const auto& ahead = calls[calls.size() - 1];
    EXPECT_EQ(w.ShotNumber(U32(ahead.at_entry.r3)), 9u);
    EXPECT_EQ(B(static_cast<float>(ahead.at_entry.f1)), B(w.K(rc::k::kZero)));
}

// The stretch that holds p, its t, and the shot it evaluates.
TEST(TracksideModeUpdate, StretchAndTMatchTheModel) {
    struct Case {
        const char* name;
        int32_t p;
        float f;
        int stretch;  // -1: none holds p
    };
    const std::vector<Stretch> file = {{0, 10}, {10, 16}, {40, 20}, {40, 50}};
    const Case cases[] = {
        {"first point", 0, 0.0f, 0},
        {"inside", 7, 0.375f, 0},
        {"next stretch at its start", 10, 0.25f, 1},
        {"reversed stretch covers end < p <= start", 40, 0.0f, 2},
        {"reversed stretch, measured from its smaller bound", 21, 0.5f, 2},
        {"not at a reversed stretch's end", 20, 0.0f, -1},
        {"between stretches", 17, 0.0f, -1},
        {"the fraction pushes t over the top", 15, 3.0f, 1},
        {"a negative fraction pushes it under", 10, -2.0f, 1},
        {"a progress of -1 (outside the zone)", -1, 0.0f, -1},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(SetName(set)) + ": " + c.name);
            ModeWorld w(set);
            w.hits = {1};
            w.progress = c.p;
            w.fraction = c.f;
            w.LoadFile(2, 1, file, 5);
            const auto before = Frozen(w);
            w.Tick();
            const auto shots = w.ShotCalls();
            if (c.stretch < 0) {
                EXPECT_TRUE(shots.empty());
                EXPECT_EQ(Frozen(w), before);
                continue;
            }
            ASSERT_GE(shots.size(), 1u);
            EXPECT_EQ(shots[0].shot, 5u + c.stretch);
            EXPECT_EQ(shots[0].view, w.Object(tc::kView));
            EXPECT_EQ(shots[0].zone, 1u);
            EXPECT_EQ(B(shots[0].t), B(ModelT(w, static_cast<uint32_t>(c.p), file[c.stretch], c.f)));
            // The frame handed over: the car's position and orientation.
            EXPECT_EQ(Words(w, shots[0].frame, 4), Words(w, w.Object(tc::kCarPosition), 4));
            EXPECT_EQ(Words(w, shots[0].frame + 16, 16), Words(w, w.Object(tc::kCarMatrix), 16));
        }
    }
}

// The viewport takes the view: zoom, the near plane, roll, eye, target, up
// from its +1712 and the car's position.
TEST(TracksideModeUpdate, HandsTheViewToTheViewport) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        ModeWorld w(set);
        w.hits = {1};
        w.progress = 3;
        w.fraction = 0.5f;
        w.LoadFile(0, 1, {{0, 8}}, 2);
        w.Tick();
        const float t = ModelT(w, 3, {0, 8}, 0.5f);
        const FakeView v = FakeViewOf(2, t);
        const auto zoom = w.fakes.CallsTo(rc::fn::kViewportSetZoom);
        const auto roll = w.fakes.CallsTo(rc::fn::kViewportSetRoll);
        const auto nears = FloatsOf(w.fakes.CallsTo(rc::fn::kSetNear));
        ASSERT_EQ(zoom.size(), 1u);
        ASSERT_EQ(roll.size(), 1u);
        ASSERT_EQ(nears.size(), 1u);
        EXPECT_EQ(U32(zoom[0].at_entry.r3), kViewport);
        EXPECT_EQ(B(static_cast<float>(zoom[0].at_entry.f1)), B(v.zoom));
        EXPECT_EQ(U32(roll[0].at_entry.r3), kViewport);
        EXPECT_EQ(B(static_cast<float>(roll[0].at_entry.f1)), B(v.roll));
        EXPECT_EQ(B(nears[0]), B(ModelNear(w, v.zoom)));
        EXPECT_EQ(Words(w, kViewport + 1600, 4), Words(w, w.Object(384), 4));
        EXPECT_EQ(Words(w, kViewport + 1600, 3), (std::vector<uint32_t>{B(v.eye[0]), B(v.eye[1]), B(v.eye[2])}));
        EXPECT_EQ(Words(w, kViewport + 1616, 3), (std::vector<uint32_t>{B(v.target[0]), B(v.target[1]), B(v.target[2])}));
        EXPECT_EQ(Words(w, kViewport + 1616, 4), Words(w, w.Object(400), 4));
        EXPECT_EQ(Words(w, kViewport + 1632, 4), Words(w, kViewport + 1712, 4));
        EXPECT_EQ(Words(w, kViewport + 1648, 4), Words(w, w.Object(tc::kCarPosition), 4));
    }
}

// A car driving through two stretches and back: the phase goes 0 -> 1 on
// the first tick, to 2 within the stretch's last point, and back to 0 at a
// stretch's lower bound.
TEST(TracksideModeUpdate, PhaseOverTwoStretchesAndBack) {
    ModeWorld w;
    w.hits = {1};
    w.LoadFile(1, 1, {{0, 10}, {10, 20}});
    struct Step {
        int32_t p;
        uint32_t phase;
    };
    const Step drive[] = {
        {0, 1},  {4, 1},  {8, 1},   {9, 2},  // 9 >= 10 - 1
        {12, 2}, {10, 0},                    // 10 is the second stretch's lower bound
        {11, 1}, {18, 1}, {19, 2}, {25, 2},  // 25 outside every stretch: kept
        {15, 2}, {9, 2},  {3, 2},  {0, 0},   // back to the first stretch's start
        {0, 1},
    };
    for (const Step& s : drive) {
        w.progress = s.p;
        w.Tick();
        EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kPhase)), s.phase) << "p " << s.p;
    }
    // Any other value is kept.
    w.Write<uint32_t>(w.Object(tc::kPhase), 7);
    w.progress = 5;
    w.Tick();
    EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kPhase)), 7u);
}

// The look-ahead: beyond the stretch in the direction the progress moved,
// the next set's first shot at t = K34 (a later set in the file) or K30 (an
// earlier one), its eye (w from the local view's K30) to viewport +1840.
TEST(TracksideModeUpdate, LookAheadFindsTheNextShot) {
    struct Case {
        const char* name;
        int32_t previous, p;
        uint32_t look_ahead;
        uint32_t shot;
        bool later;
    };
    // Sets in file order: [0, 10) shot 0, [10, 20) shot 1, [20, 30) shot 2.
    const Case cases[] = {
        {"forward to a later set", 4, 5, 11, 1, true},
        {"back to an earlier set", 16, 15, 9, 0, false},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(SetName(set)) + ": " + c.name);
            ModeWorld w(set);
            w.hits = {1};
            w.LoadFile(3, 1, {{0, 10}, {10, 20}, {20, 30}});
            w.Write<uint32_t>(w.Object(tc::kPreviousProgress), static_cast<uint32_t>(c.previous));
            w.progress = c.p;
            w.Tick();
            EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kLookAhead)), c.look_ahead);
            EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kPreviousProgress)), static_cast<uint32_t>(c.p));
            const auto shots = w.ShotCalls();
            ASSERT_EQ(shots.size(), 2u);
            EXPECT_EQ(shots[1].shot, c.shot);
            EXPECT_EQ(shots[1].zone, 1u);
            EXPECT_EQ(shots[1].frame, shots[0].frame);
            EXPECT_NE(shots[1].view, w.Object(tc::kView));
            EXPECT_EQ(B(shots[1].t), B(c.later ? w.K(rc::k::kZero) : w.K(rc::k::kOne)));
            const FakeView v = FakeViewOf(c.shot, shots[1].t);
            EXPECT_EQ(Words(w, kViewport + tc::kViewportNextEye, 4),
                      (std::vector<uint32_t>{B(v.eye[0]), B(v.eye[1]), B(v.eye[2]), w.Read<uint32_t>(rc::k::kOne)}));
            EXPECT_TRUE(w.fakes.CallsTo(kRangeTest).empty());
        }
    }
}

TEST(TracksideModeUpdate, UnchangedProgressDoesNotLookAhead) {
    ModeWorld w;
    w.hits = {1};
    w.LoadFile(3, 1, {{0, 10}, {10, 20}});
    w.Write<uint32_t>(w.Object(tc::kPreviousProgress), 6);
    w.Write<uint32_t>(w.Object(tc::kLookAhead), 0xABCD0123u);
    w.progress = 6;
    const auto next_eye = Words(w, kViewport + tc::kViewportNextEye, 4);
    w.Tick();
    EXPECT_EQ(w.ShotCalls().size(), 1u);
    EXPECT_EQ(Words(w, kViewport + tc::kViewportNextEye, 4), next_eye);
    EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kLookAhead)), 0xABCD0123u);
    EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kPreviousProgress)), 6u);
    EXPECT_TRUE(w.fakes.CallsTo(kRangeTest).empty());
}

// No set holds the look-ahead progress: the zones are tested at each of the
// car's section's successor links (the fork's three branches), the first
// zone answering 2 is loaded into the first idle slot unless a slot holds
// it, and +1840 takes the current eye.
TEST(TracksideModeUpdate, LookAheadPastTheFileLoadsTheNextZone) {
    const uint32_t branch[3] = {0x00010000u, 0x00020000u, 0x00030000u};  // slice 0 of sections 1, 2 and 3
    struct Case {
        const char* name;
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> tests;
        std::vector<uint32_t> held;  // zones slots 1.. hold (loaded)
        std::vector<std::pair<uint32_t, uint32_t>> loads;
    };
    const Case cases[] = {
        {"zone 2 on the first branch", {{{2, branch[0]}, 2}}, {}, {{0, 2}}},
        {"zone 0 answers 1, zone 2 answers 2", {{{0, branch[1]}, 1}, {{2, branch[1]}, 2}}, {}, {{0, 2}}},
        {"the first zone answering 2 wins", {{{0, branch[2]}, 2}, {{2, branch[2]}, 2}}, {}, {{0, 0}}},
        {"a held zone is not loaded again", {{{2, branch[0]}, 2}}, {2}, {}},
        {"no zone answers 2", {{{2, branch[0]}, 1}, {{0, branch[1]}, 0}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModeWorld w;
        w.hits = {1};
        w.tests = c.tests;
        w.LoadFile(3, 1, {{0, 10}});
        for (uint32_t i = 0; i < c.held.size(); ++i) w.LoadFile(1 + i, c.held[i], {{0, 1}});
        w.Write<uint32_t>(w.Object(tc::kPreviousProgress), 2);
        w.progress = 8;
        w.Tick();
        EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kLookAhead)), 11u);
        EXPECT_EQ(w.Loads(), c.loads);
        // Every zone tested at each branch in index order (a hit ends the branch's walk).
        const auto& asked = w.tested;
        std::vector<std::pair<uint32_t, uint32_t>> expected;
        for (const uint32_t link : branch)
            for (uint32_t z = 0; z < 3; ++z) {
                expected.emplace_back(z, link);
                const auto it = c.tests.find({z, link});
                if (it != c.tests.end() && it->second == 2) break;
            }
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(Words(w, kViewport + tc::kViewportNextEye, 4), Words(w, w.Object(384), 4));
        EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kPreviousProgress)), 8u);
    }
}

// A car whose track position is lost (section -1) or on a section past the
// route's: the look-ahead reads no section record, tests no zone, and +1840
// takes the current eye.
TEST(TracksideModeUpdate, CarOffTheRouteSkipsTheZoneSearch) {
    for (const int16_t section : {int16_t{-1}, int16_t{5}, int16_t{0x7FFF}}) {
        SCOPED_TRACE(section);
        ModeWorld w;
        w.SetCarRoutePosition(section, 0);
        w.hits = {1};
        w.LoadFile(0, 1, {{0, 10}});
        w.Write<uint32_t>(w.Object(tc::kPreviousProgress), 2);
        w.progress = 8;
        w.Tick();
        EXPECT_EQ(w.ShotCalls().size(), 1u);
        EXPECT_TRUE(w.fakes.CallsTo(kRangeTest).empty());
        EXPECT_TRUE(w.Loads().empty());
        EXPECT_EQ(Words(w, kViewport + tc::kViewportNextEye, 4), Words(w, w.Object(384), 4));
        EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kPreviousProgress)), 8u);
    }
}

// More zones hold the car than the list takes: the list keeps the twenty
// lowest-numbered, so a current zone past them is not kept.
TEST(TracksideModeUpdate, HitListStopsAtTwentyZones) {
    ModeWorld w;
    std::vector<ZoneEnds> zones(30, ZoneEnds{0, 4});
    w.SetZones(zones);
    for (uint32_t z = 0; z < 30; ++z) w.hits.insert(z);
    struct Case {
        uint32_t current, chosen;
    };
    for (const Case c : {Case{19, 19}, Case{20, 0}, Case{29, 0}}) {
        w.Write<uint32_t>(w.Object(tc::kCurrentZone), c.current);
        w.Tick();
        EXPECT_EQ(w.Read<uint32_t>(w.Object(tc::kCurrentZone)), c.chosen) << c.current;
    }
    // Every zone is still tested.
    EXPECT_EQ(w.UpdatedZones().size(), 90u);
}

// A zone count past the forty ranges that fit before the slots walks forty.
TEST(TracksideModeUpdate, ZoneCountPastTheRangesWalksForty) {
    ModeWorld w;
    w.SetZones(std::vector<ZoneEnds>(40, ZoneEnds{0, 4}));
    w.SetZoneCount(45);
    w.Tick();
    const auto zones = w.UpdatedZones();
    ASSERT_EQ(zones.size(), 40u);
    EXPECT_EQ(zones.back(), 39u);
}

// ---- the preload ----

TEST(TracksideModePreload, GivesEachListedZoneOneIdleSlot) {
    struct Case {
        const char* name;
        std::set<uint32_t> hits;
        uint32_t states[4];
        uint32_t zones[4];
        std::vector<std::pair<uint32_t, uint32_t>> loads;
    };
    const Case cases[] = {
        {"two zones, all slots empty", {0, 2}, {0, 0, 0, 0}, {kNone, kNone, kNone, kNone}, {{0, 0}, {1, 2}}},
        // A loaded slot is idle too: zone 2 takes the slot that holds zone 0.
        {"a held zone is skipped", {0, 2}, {3, 0, 0, 0}, {0, kNone, kNone, kNone}, {{0, 2}}},
        {"the held zone's slot is later", {0, 2}, {0, 3, 0, 0}, {kNone, 0, kNone, kNone}, {{0, 2}}},
        {"a loading slot is not idle", {1}, {1, 2, 3, 0}, {3, 4, 5, kNone}, {{2, 1}}},
        {"no idle slot", {1}, {1, 2, 1, 2}, {3, 4, 5, 6}, {}},
        {"no zone", {}, {0, 0, 0, 0}, {kNone, kNone, kNone, kNone}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModeWorld w;
        w.SetZones(std::vector<ZoneEnds>(7, ZoneEnds{0, 4}));
        w.hits = c.hits;
        for (uint32_t k = 0; k < 4; ++k) w.SetSlot(k, c.zones[k], c.states[k]);
        const uint32_t position = w.Object(tc::kCarRoutePosition);
        w.Preload(position);
        EXPECT_EQ(w.Loads(), c.loads);
        for (const auto& call : w.fakes.CallsTo(kRangeUpdate)) EXPECT_EQ(U32(call.at_entry.r4), position);
        EXPECT_EQ(w.UpdatedZones().size(), 7u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
