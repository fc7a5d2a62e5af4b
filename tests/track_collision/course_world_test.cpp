// Seven boxes on a built course for 300 ticks (course_world_fixture.h): track
// positions, wheel probes through the world's callback, and the world step
// with the course's wall and ground hooks. Run all-translated and with the
// course's, the route's, the collision layer's and car physics' switches
// each flipped at its own period, the runs leave the same guest words: a
// switch may change between any two calls of a race tick. A second test
// shows what the run covers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "course_world_fixture.h"
#include "support/text_count.h"
#include "track_collision/wall_query.h"

namespace course_world {
namespace {
namespace QEL_TEST_UNIT {

namespace hit = track_collision::collision_hit;

constexpr std::string_view kNotLoadedWarning = "are not both loaded";

Switches AllOff(uint32_t) { return {false, false, false, false}; }

// Switch k on while bit k of call / period[k] is set.
Schedule Periods(uint32_t world, uint32_t route, uint32_t collision, uint32_t physics) {
    return [=](uint32_t call) {
        return Switches{(call / world) % 2 == 1, (call / route) % 2 == 1, (call / collision) % 2 == 1,
                        (call / physics) % 2 == 1};
    };
}

struct RunCase {
    std::string name;
    Schedule schedule;
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

class CourseWorldRun : public CourseWorld, public testing::WithParamInterface<RunCase> {};

TEST_P(CourseWorldRun, LeavesTheWordsOfTheAllTranslatedRun) {
    const Schedule schedule = GetParam().schedule;
    const std::vector<uint32_t> objects = objects_;
    const auto outcome = test_support::RunTwoForms(
        image_, MakeContext(kEntryR1), [&](PPCContext&, uint8_t* base) { Run(base, objects, &AllOff); },
        [&](PPCContext&, uint8_t* base) { Run(base, objects, schedule); }, StackBelowEntry());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(test_support::Occurrences(log_.Text(), kNotLoadedWarning), 0u) << log_.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, CourseWorldRun,
    testing::Values(
        // Periods 1, 2, 4, 8: every combination of the four in each run of
        // 16 calls, and the course's switch flipped between every two.
        RunCase{"PowersOfTwo", Periods(1, 2, 4, 8)},
        // Coprime periods, so that no switch keeps step with a tick's calls.
        RunCase{"CoprimePeriods", Periods(3, 5, 7, 11)},
        // The program's own setting: every switch on throughout.
        RunCase{"AllNative", [](uint32_t) { return Switches{true, true, true, true}; }}),
    [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// What one hit of the wall hook says about where it came from: the corner
// stage pushes a current corner out along the wall's normal by the depth;
// the edge stage's points are an edge's ends, a crossing or a probe's.
bool FromCornerStage(const uint8_t* base, uint32_t record, uint32_t box) {
    const float depth = guest::load_be<float>(base, record + hit::kDepth);
    for (uint32_t k = 0; k < collision::kCornerCount; ++k) {
        bool same = true;
        for (uint32_t lane = 0; lane < 12; lane += 4) {
            const float q = guest::load_be<float>(base, collision::Corner(box, k) + lane);
            const float n = guest::load_be<float>(base, record + hit::kNormal + lane);
            const float p = guest::load_be<float>(base, record + hit::kPoint + lane);
            same = same && std::fabs(p - (q + n * depth)) < 1e-4f;
        }
        if (same) return true;
    }
    return false;
}

class CourseWorldMeaning : public CourseWorld {
protected:
    // The hooks bound in the lookup table as themselves with a record of
    // what they answered: the wall hook's hits by stage, the ground hook's
    // for the sinking box.
    void WatchHooks() {
        fakes_.Bind(kWallHitsAddress, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t buffer = static_cast<uint32_t>(ctx.r3);
            const uint32_t record = static_cast<uint32_t>(ctx.r4);
            sub_820FF1B0(ctx, base);
            const uint32_t n = static_cast<uint32_t>(ctx.r3);
            const uint32_t box = guest::load_be<uint32_t>(base, record + collision::kRecordCurrent);
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t r = buffer + k * hit::kSize;
                EXPECT_EQ(guest::load_be<uint32_t>(base, r + hit::kKind), hit::kWallKind);
                ++(FromCornerStage(base, r, box) ? corner_hits_ : edge_hits_);
            }
        });
        fakes_.Bind(kGroundHitsAddress, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t buffer = static_cast<uint32_t>(ctx.r3);
            const uint32_t box = static_cast<uint32_t>(ctx.r4);
            sub_820FEBD0(ctx, base);
            const uint32_t n = static_cast<uint32_t>(ctx.r3);
            if (box != guest::load_be<uint32_t>(base, objects_[kSinkingBox] + cs::kRecordCurrent)) return;
            if (n == 0) return;
            ++sinking_ground_hits_;
            sinking_kinds_.insert(guest::load_be<uint32_t>(base, buffer + hit::kKind));
        });
    }

    uint32_t corner_hits_ = 0, edge_hits_ = 0, sinking_ground_hits_ = 0;
    std::set<uint32_t> sinking_kinds_;
};

TEST_F(CourseWorldMeaning, WheelsCrossTheCourseBoxesMeetTheWallsAndTheSinkingBoxGetsNoGround) {
    WatchHooks();
    uint8_t* base = image_.base();
    const ph::Vec4 sinking_momentum = ph::ReadVec4(image_, Body(kSinkingBox) + rb::kMomentum);
    const float sinking_y = F(Body(kSinkingBox) + rb::kCenterOfMassPosition + 4);
    std::set<std::pair<int16_t, int16_t>> cells;
    std::set<int16_t> route_sections;
    uint32_t section_changes = 0, sinking_contacts = 0;
    int16_t last_section = image_.Read<int16_t>(Position(0, 1) + kCellSection);
    uint32_t call = 0;
    const Schedule schedule = Periods(1, 2, 4, 8);
    for (uint32_t tick = 0; tick < kTicks; ++tick) {
        Tick(base, objects_, tick, schedule, call);
        const uint32_t wheel = Position(0, 1);
        const int16_t section = image_.Read<int16_t>(wheel + kCellSection);
        cells.insert({section, image_.Read<int16_t>(wheel + kCellSlice)});
        route_sections.insert(image_.Read<int16_t>(Position(0, 0) + kRouteSection));
        if (section != last_section) ++section_changes;
        last_section = section;
        if (W(objects_[kSinkingBox] + cs::kFirstContact) != 0) ++sinking_contacts;
    }

    // Box 0's first wheel went through every section, slice by slice, and
    // its centre's route position went along.
    EXPECT_GE(section_changes, 2u);
    EXPECT_GE(cells.size(), 20u);
    EXPECT_EQ(route_sections, (std::set<int16_t>{0, 1, 2}));

    // The walls answered from both stages; box 1 came back off the right
    // wall.
    EXPECT_GT(corner_hits_, 0u);
    EXPECT_GT(edge_hits_, 0u);
    EXPECT_LT(F(Body(1) + rb::kMomentum), 0.0f);

    // The sinking box met the track's ground on most ticks, every hit of it
    // carrying the polygon's class (bits 24 to 26 clear), and the world
    // answered none of them: no contact, its momentum as it started, its
    // centre gone on down.
    EXPECT_GT(sinking_ground_hits_, kTicks / 2);
    for (uint32_t kind : sinking_kinds_) {
        EXPECT_LE(kind, 8u);
        EXPECT_EQ(kind & 0x07000000u, 0u);
    }
    EXPECT_EQ(sinking_contacts, 0u);
    const ph::Vec4 momentum = ph::ReadVec4(image_, Body(kSinkingBox) + rb::kMomentum);
    for (uint32_t lane = 0; lane < 3; ++lane)
        EXPECT_EQ(std::bit_cast<uint32_t>(momentum[lane]), std::bit_cast<uint32_t>(sinking_momentum[lane])) << lane;
    EXPECT_LT(F(Body(kSinkingBox) + rb::kCenterOfMassPosition + 4), sinking_y - 2.5f);

    // Box 6 drove back into section 1, its route position with it.
    EXPECT_EQ(image_.Read<int16_t>(Position(6, 0) + kCellSection), 1);
    EXPECT_EQ(image_.Read<int16_t>(Position(6, 0) + kRouteSection), 1);

    EXPECT_EQ(test_support::Occurrences(log_.Text(), kNotLoadedWarning), 0u) << log_.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace course_world
