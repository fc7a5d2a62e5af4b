// Seven boxes on a scripted course for 300 logic ticks: each tick every rigid
// body is integrated and the collision world stepped, the boxes sliding into
// each other, onto the ground and against a wall. Run all-translated, all-
// native and with the collision, car physics and course switches flipped on
// seeded schedules, the runs leave the same guest words: what lets a switch
// change between any two calls of a race.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "collision/pair_solve.h"
#include "world_run.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cs = car_physics::step;

constexpr uint32_t kBoxCount = 7;
constexpr uint32_t kTicks = 300;
constexpr float kTick = 1.0f / 30.0f;
constexpr float kHalfHeight = 0.5f;
constexpr float kWallX = 4.75f;
constexpr uint32_t kWallQuery = 0x82FF0100u;
constexpr uint32_t kGroundQuery = 0x82FF0110u;
constexpr uint32_t kBodies = kScratch + 0x10000u;
constexpr uint32_t kBodyStride = 0x400u;

uint32_t Body(uint32_t i) { return kBodies + i * kBodyStride; }

using Schedule = std::function<Switches(uint32_t call)>;

struct RunCase {
    std::string name;
    Schedule schedule;
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

Switches AllOff(uint32_t) { return {false, false, false}; }

class BoxRun : public WorldRun, public testing::WithParamInterface<RunCase> {
protected:
    BoxRun() {
        WriteRunWords(kWrap);
        Create(image_.base(), kBoxCount + 1, 32, 48);
        image_.Write<uint32_t>(cw::kWallQueryGlobal, kWallQuery);
        image_.Write<uint32_t>(cw::kGroundQueryGlobal, kGroundQuery);
        BuildBox(kSource, {-0.75f, -kHalfHeight, -0.5f, 0.0f}, {0.75f, kHalfHeight, 0.5f, 0.0f});
        // Seven boxes on a ring of radius 4 just above the ground, sliding
        // towards its centre at different speeds, a few of them turned; the
        // first slides out into the wall.
        for (uint32_t i = 0; i < kBoxCount; ++i) {
            const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kBoxCount;
            ph::BodyValues values;
            values.mass = 900.0f + 150.0f * static_cast<float>(i);
            values.inertia = {400.0f, 600.0f, 300.0f, 0.0f};
            values.quaternion = i % 3 == 0 ? Vec4{0.0f, 0.0f, 0.0f, 1.0f} : Vec4{0.0f, 0.19509032f, 0.0f, 0.98078528f};
            values.center_of_mass = {4.0f * std::cos(angle), kHalfHeight + 0.05f * static_cast<float>(i), 4.0f * std::sin(angle), 0.0f};
            values.center_of_mass_offset = {0.0f, 0.0f, 0.0f, 0.0f};
            const float speed = (6.0f + 0.5f * static_cast<float>(i)) * values.mass;
            const float inward = i == 0 ? -1.0f : 1.0f;
            values.momentum = {-inward * speed * std::cos(angle), 0.0f, -inward * speed * std::sin(angle), 0.0f};
            values.angular_momentum = {0.0f, 40.0f * static_cast<float>(i % 2), 0.0f, 0.0f};
            values.max_speed = 60.0f;
            values.max_angular_speed = 8.0f;
            ph::WriteBody(image_, Body(i), values);
            const uint32_t object = AddRunObject(Body(i));
            EXPECT_NE(object, 0u);
            objects_.push_back(object);
        }
        // The clock starts just before its wrap, so the run crosses it.
        image_.Write<float>(cs::kClockGlobal, kWrap - 1.0f);
        BindCourse();
    }

    static constexpr float kWrap = 8.0f;

    // The object whose placed copy (or shape record) the course is asked about.
    uint32_t ObjectOf(uint32_t copy_or_record, uint8_t* base) const {
        for (uint32_t i = 0; i < objects_.size(); ++i) {
            const uint32_t o = objects_[i];
            if (copy_or_record == o + cw::kObjectShapeRecord ||
                copy_or_record == guest::load_be<uint32_t>(base, o + cs::kRecordCurrent))
                return i;
        }
        ADD_FAILURE() << "the course was asked about " << copy_or_record;
        return 0;
    }

    // The scripted course: flat ground at y = 0 and a wall at x = kWallX,
    // each a hit (two for a box deep in the ground, merged by their key)
    // where the box's centre lies closer than its half height. At most the
    // world's hit-record count is written, as the course's queries do.
    void BindCourse() {
        auto hits = [this](bool wall) {
            return [this, wall](PPCContext& ctx, uint8_t* base) {
                const uint32_t buffer = static_cast<uint32_t>(ctx.r3);
                const uint32_t body = Body(ObjectOf(static_cast<uint32_t>(ctx.r4), base));
                const uint32_t limit = guest::load_be<uint32_t>(base, WorldOf(base) + cw::kHitRecords);
                const float x = guest::load_be<float>(base, body + 16), y = guest::load_be<float>(base, body + 20),
                            z = guest::load_be<float>(base, body + 24);
                const float depth = wall ? x + kHalfHeight - kWallX : kHalfHeight - y;
                uint32_t n = 0;
                if (depth > 0.0f && std::isfinite(depth)) {
                    const uint32_t records = depth > 0.125f ? 2 : 1;
                    for (; n < records && n < limit; ++n) {
                        const uint32_t r = buffer + n * cw::kRecordSize;
                        const float dz = 0.25f * static_cast<float>(n);
                        const Vec4 point = wall ? Vec4{kWallX, y, z + dz, 1.0f} : Vec4{x, 0.0f, z + dz, 1.0f};
                        const Vec4 normal = wall ? Vec4{-1.0f, 0.0f, 0.0f, 0.0f} : Vec4{0.0f, 1.0f, 0.0f, 0.0f};
                        WriteCourseHit(base, r, point, normal, depth, wall);
                    }
                }
                ctx.r3 = n;
            };
        };
        fakes_.Bind(kWallQuery, hits(true));
        fakes_.Bind(kGroundQuery, hits(false));
    }

    // One tick: the bodies integrated one by one, then the world stepped.
    static void Tick(uint8_t* base, const Schedule& schedule, uint32_t& call) {
        for (uint32_t i = 0; i < kBoxCount; ++i) {
            With(schedule(call++), [&] {
                PPCContext ctx = MakeContext(kEntryR1);
                ctx.r3 = Body(i);
                ctx.f1 = kTick;
                sub_820B7658(ctx, base);
            });
        }
        With(schedule(call++), [&] {
            PPCContext ctx = MakeContext(kEntryR1);
            ctx.f1 = kTick;
            sub_820B92C8(ctx, base);
        });
    }
    static void Run(uint8_t* base, const Schedule& schedule) {
        uint32_t call = 0;
        for (uint32_t tick = 0; tick < kTicks; ++tick) Tick(base, schedule, call);
    }

    std::vector<uint32_t> objects_;
};

TEST_P(BoxRun, LeavesTheWordsOfTheAllTranslatedRun) {
    const Schedule schedule = GetParam().schedule;
    auto outcome = test_support::RunTwoForms(
        image_, MakeContext(kEntryR1), [](PPCContext&, uint8_t* base) { Run(base, &AllOff); },
        [schedule](PPCContext&, uint8_t* base) { Run(base, schedule); }, StackBelowEntry());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

Switches Seeded(uint32_t seed, uint32_t call) {
    std::mt19937 engine(seed * 7919u + call);
    const uint32_t bits = engine();
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, BoxRun,
    testing::Values(RunCase{"AllNative", [](uint32_t) { return Switches{true, true, true}; }},
                    RunCase{"CollisionAlone", [](uint32_t) { return Switches{true, false, false}; }},
                    RunCase{"CarPhysicsAlone", [](uint32_t) { return Switches{false, true, false}; }},
                    RunCase{"CourseAlone", [](uint32_t) { return Switches{false, false, true}; }},
                    RunCase{"EachSwitchOnAlternateCalls",
                            [](uint32_t call) { return Switches{call % 2 == 0, call % 3 == 0, call % 5 == 0}; }},
                    RunCase{"SeededA", [](uint32_t call) { return Seeded(1, call); }},
                    RunCase{"SeededB", [](uint32_t call) { return Seeded(2, call); }}),
    [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// What the run does: the boxes meet (pairs solved, box contacts made), stay
// on the ground and off the wall, and every body word stays finite.
class BoxRunMeaning : public BoxRun {};

TEST_F(BoxRunMeaning, TheBoxesMeetAndStayOnTheGroundAndFinite) {
    const float clock_before = F(cs::kClockGlobal);
    uint32_t call = 0, ticks_with_contacts = 0, ground_contacts = 0, wall_contacts = 0, box_contacts = 0;
    for (uint32_t tick = 0; tick < kTicks; ++tick) {
        Tick(image_.base(), [](uint32_t) { return Switches{true, true, true}; }, call);
        if (Field(cw::kContactCount) != 0) ++ticks_with_contacts;
        for (uint32_t o : objects_) {
            for (uint32_t c = W(o + cs::kFirstContact); c != 0; c = W(c + 68)) {
                const uint32_t groups = W(c + 4) & cs::kGroupBits;
                if (groups == (kGroundKind & cs::kGroupBits)) ++ground_contacts;
                if (groups == (kWallKind & cs::kGroupBits)) ++wall_contacts;
                if (groups == 0) ++box_contacts;  // another box's group word
            }
        }
    }
    EXPECT_GT(ticks_with_contacts, kTicks / 2);
    EXPECT_GT(ground_contacts, 0u);
    EXPECT_GT(wall_contacts, 0u);
    EXPECT_GT(box_contacts, 0u) << "no two boxes met";
    EXPECT_LT(F(cs::kClockGlobal), clock_before) << "the clock wrapped";
    for (uint32_t i = 0; i < kBoxCount; ++i) {
        const float x = F(Body(i) + 16), y = F(Body(i) + 20), z = F(Body(i) + 24);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) << i;
        EXPECT_GT(y, -kHalfHeight) << "box " << i << " sank through the ground";
        EXPECT_LT(x, kWallX + kHalfHeight) << "box " << i << " went through the wall";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
