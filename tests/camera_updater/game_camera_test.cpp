// The game camera: its construction values with the three copies taken
// after the goals, its reset, and the smoothing step with the follow law and
// the aiming, each against a model written from the camera's rules on the
// shared title words of both sets.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <utility>
#include <vector>

#include "c_runtime/trig_functions.h"
#include "camera_updater/updater_world.h"
#include "qel_pch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cu = camera_updater;
namespace gc = camera_updater::game_camera;
namespace gw = camera_updater::game_camera::words;
using namespace camera_updater_test;

constexpr uint32_t kCamera = 0x40300000u;
constexpr uint32_t kPattern = 0x5A5A5A5Au;
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }
uint32_t KW(uint32_t address, ConstantSet set) { return test_support::physics::TitleWordValue(address, set); }
float K(uint32_t address, ConstantSet set) { return test_support::physics::TitleK(address, set); }
uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

// The updater world on one of the shared title-word sets.
struct CameraWorld : UpdaterWorld {
    explicit CameraWorld(ConstantSet set) : UpdaterWorld(set) {}
};

void Fill(const GuestImage& image, uint32_t camera) {
    for (uint32_t at = 0; at < gc::kSize; at += 4) image.Write<uint32_t>(camera + at, kPattern ^ at);
}

struct Vec {
    float x, y, z, w;
};
Vec ReadVec(const GuestImage& image, uint32_t at) {
    return {image.Read<float>(at), image.Read<float>(at + 4), image.Read<float>(at + 8), image.Read<float>(at + 12)};
}
void WriteVec(const GuestImage& image, uint32_t at, Vec v) {
    image.Write<float>(at, v.x);
    image.Write<float>(at + 4, v.y);
    image.Write<float>(at + 8, v.z);
    image.Write<float>(at + 12, v.w);
}
void ExpectVecBits(const Vec& got, const Vec& want, const char* what) {
    EXPECT_EQ(F(got.x), F(want.x)) << what << ".x " << got.x << " vs " << want.x;
    EXPECT_EQ(F(got.y), F(want.y)) << what << ".y " << got.y << " vs " << want.y;
    EXPECT_EQ(F(got.z), F(want.z)) << what << ".z " << got.z << " vs " << want.z;
    EXPECT_EQ(F(got.w), F(want.w)) << what << ".w " << got.w << " vs " << want.w;
}

// The model's results as the processor gives them: the NaNs here all arise
// from an invalid operation (0 / 0 where the scrambled set's zero word is not
// zero), which the processor answers with its positive default NaN and the
// host with a negative one.
float Processor(float value) { return std::isnan(value) ? std::bit_cast<float>(0x7FC00000u) : value; }
Vec Processor(Vec v) { return {Processor(v.x), Processor(v.y), Processor(v.z), Processor(v.w)}; }

// The follow law on one point: D = goal - cur, A = (goal - prev) dt; m the
// length of D capped at the limit; a zero m keeps the point; otherwise the
// point moves along D by dt (r g + (c - m) k), r = (A . D) / m.
Vec FollowModel(Vec cur, Vec goal, Vec prev, float dt, float k, float c, float g, float limit, ConstantSet set) {
    const float zero = K(gw::kZero, set), one = K(gw::kOne, set);
    float dx = goal.x - cur.x, dy = goal.y - cur.y, dz = goal.z - cur.z;
    const float ax = (goal.x - prev.x) * dt, ay = (goal.y - prev.y) * dt, az = (goal.z - prev.z) * dt;
    const float len = std::sqrt(std::fmaf(dx, dx, std::fmaf(dz, dz, dy * dy)));
    const float m = len > limit ? limit : len;
    if (m == zero) return cur;
    const float s = (c - m) * k;
    const float r = std::fmaf(ax, dx, std::fmaf(az, dz, ay * dy)) / m;
    const float step = dt * std::fmaf(r, g, s);
    if (!(len == zero)) {
        const float inv = one / len;
        dx *= inv;
        dy *= inv;
        dz *= inv;
    }
    return Processor(Vec{dx * step + cur.x, dy * step + cur.y, dz * step + cur.z, one});
}

// The aiming: yaw from d's x and z, pitch from the normalised d's height
// against its run along the yaw (a NaN of the normalising made positive,
// then negated with n.y).
Vec AimModel(Vec from, Vec to, ConstantSet set) {
    const float zero = K(gw::kZero, set), one = K(gw::kOne, set);
    float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float len = std::sqrt(std::fmaf(dx, dx, std::fmaf(dz, dz, dy * dy)));
    const float yaw = static_cast<float>(c_runtime::Atan2(dx, dz));
    if (!(len == zero)) {
        const float inv = one / len;
        dx = Processor(dx * inv);
        dy = Processor(dy * inv);
        dz = Processor(dz * inv);
    }
    const float s = static_cast<float>(c_runtime::Sin(yaw));
    const float c = static_cast<float>(c_runtime::Cos(yaw));
    const float h = Processor(std::fmaf(c, dz, dx * s));
    const float pitch = static_cast<float>(c_runtime::Atan2(-dy, h));
    return {pitch, yaw, zero, one};  // atan2 passes a NaN on as it stands
}

// GameCamera::GameCamera: every value of the extension, the pattern kept
// where it sets nothing, and the three copies made from the values just set.
TEST(GameCameraConstruct, TableOfValuesWithTheCopiesTakenLast) {
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        CameraWorld world(set);
        Fill(world.image, kCamera);
        world.ctx.r3 = kCamera;
        world.Run(&sub_820A9E28);
        EXPECT_EQ(static_cast<uint32_t>(world.ctx.r3), kCamera);
        const GuestImage& im = world.image;
        EXPECT_EQ(im.Read<uint32_t>(kCamera), gc::kTable);

        std::vector<std::pair<uint32_t, uint32_t>> want;  // offset, word
        auto vec = [&](uint32_t at, uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
            for (uint32_t lane = 0; lane < 4; ++lane) want.push_back({at + 4 * lane, (lane == 0 ? x : lane == 1 ? y : lane == 2 ? z : w)});
        };
        const uint32_t z0 = KW(gw::kZero, set), one = KW(gw::kOne, set);
        vec(gc::kEyeGoal, z0, z0, z0, one);
        vec(gc::kLookGoal, z0, z0, KW(gw::kLookGoalZ, set), one);
        vec(gc::kPreviousLook, z0, z0, KW(gw::kLookGoalZ, set), one);
        vec(gc::kLook, z0, z0, KW(gw::kLookGoalZ, set), one);
        for (uint32_t at : {gc::kReset480, gc::kReset496, gc::kReset512}) want.push_back({at + 12, one});
        for (uint32_t v = 0; v < 4; ++v) want.push_back({gc::kBlock560 + 16 * v + 12, one});
        for (uint32_t at : {gc::kVec624, gc::kVec640, gc::kVec656}) vec(at, z0, z0, z0, one);
        want.push_back({gc::kBlock672 + 0, KW(gw::kParam672, set)});
        want.push_back({gc::kBlock672 + 4, KW(gw::kFollowDt, set)});
        want.push_back({gc::kBlock672 + 8, KW(gw::kFollowK, set)});
        want.push_back({gc::kBlock672 + 12, z0});
        want.push_back({gc::kBlock672 + 16, KW(gw::kFollowG, set)});
        want.push_back({gc::kBlock672 + 20, KW(gw::kFollowLimit, set)});
        want.push_back({gc::kFloat804, KW(gw::kParam804, set)});
        want.push_back({gc::kFloat808, KW(gw::kParam808, set)});
        want.push_back({gc::kFloat812, KW(gw::kParam812, set)});
        want.push_back({gc::kFloat816, KW(gw::kParam672, set)});
        // +432 is the eye as the engine camera left it.
        for (uint32_t lane = 0; lane < 16; lane += 4) want.push_back({gc::kPreviousEye + lane, im.Read<uint32_t>(kCamera + gc::kEye + lane)});

        for (const auto& [at, word] : want) EXPECT_EQ(im.Read<uint32_t>(kCamera + at), word) << "+" << at;
        // The words the constructor leaves alone.
        for (uint32_t at = 400; at < gc::kSize; at += 4) {
            bool set_here = false;
            for (const auto& [offset, word] : want) set_here = set_here || offset == at;
            if (!set_here) {
                EXPECT_EQ(im.Read<uint32_t>(kCamera + at), kPattern ^ at) << "+" << at;
            }
        }
        // The engine camera's eye is not the pattern: the copy is of a value
        // it wrote, not of what stood before.
        EXPECT_NE(im.Read<uint32_t>(kCamera + gc::kPreviousEye), kPattern ^ gc::kPreviousEye);
    }
}

// Reset: the reset fields only; goals, eye and look-at point stay.
TEST(GameCameraReset, PutsBackTheResetFieldsAndNothingElse) {
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        CameraWorld world(set);
        Fill(world.image, kCamera);
        world.ctx.r3 = kCamera;
        world.Run(&sub_820A9BD8);
        const uint32_t z0 = KW(gw::kZero, set), one = KW(gw::kOne, set);
        std::vector<std::pair<uint32_t, uint32_t>> want;
        auto vec = [&](uint32_t at, uint32_t zword) {
            want.push_back({at, z0});
            want.push_back({at + 4, z0});
            want.push_back({at + 8, zword});
            want.push_back({at + 12, one});
        };
        vec(gc::kReset480, z0);
        vec(gc::kReset496, z0);
        vec(gc::kReset512, KW(gw::kReset512Z, set));
        want.push_back({gc::kReset528, KW(gw::kParam672, set)});
        want.push_back({gc::kReset532, KW(gw::kLookGoalZ, set)});
        want.push_back({gc::kReset548, KW(gw::kLookGoalZ, set)});
        vec(gc::kVec624, KW(gw::kReset624Z, set));
        vec(gc::kVec640, KW(gw::kReset624Z, set));
        vec(gc::kVec656, z0);
        for (uint32_t at = 0; at < gc::kSize; at += 4) {
            uint32_t expected = kPattern ^ at;
            for (const auto& [offset, word] : want)
                if (offset == at) expected = word;
            EXPECT_EQ(world.image.Read<uint32_t>(kCamera + at), expected) << "+" << at;
        }
    }
}

// One smoothing step of the model on a camera's points.
struct Points {
    Vec eye, eye_goal, prev_eye, look, look_goal, prev_look;
};
void SmoothModel(Points& p, Vec& orientation, ConstantSet set) {
    const float dt = K(gw::kFollowDt, set), k = K(gw::kFollowK, set), c = K(gw::kZero, set);
    p.eye = FollowModel(p.eye, p.eye_goal, p.prev_eye, dt, k, c, K(gw::kFollowG, set), K(gw::kFollowLimit, set), set);
    p.look = FollowModel(p.look, p.look_goal, p.prev_look, dt, k, c, K(gw::kLookLimit, set), K(gw::kLookLimit, set), set);
    orientation = AimModel(p.eye, p.look, set);
    p.prev_eye = p.eye;
    p.prev_look = p.look;
}

void WritePoints(const GuestImage& im, uint32_t camera, const Points& p) {
    WriteVec(im, camera + gc::kEye, p.eye);
    WriteVec(im, camera + gc::kEyeGoal, p.eye_goal);
    WriteVec(im, camera + gc::kPreviousEye, p.prev_eye);
    WriteVec(im, camera + gc::kLook, p.look);
    WriteVec(im, camera + gc::kLookGoal, p.look_goal);
    WriteVec(im, camera + gc::kPreviousLook, p.prev_look);
}
void ExpectPoints(const GuestImage& im, uint32_t camera, const Points& p, const Vec& orientation) {
    ExpectVecBits(ReadVec(im, camera + gc::kEye), p.eye, "eye");
    ExpectVecBits(ReadVec(im, camera + gc::kLook), p.look, "look");
    ExpectVecBits(ReadVec(im, camera + gc::kPreviousEye), p.eye, "previous eye");
    ExpectVecBits(ReadVec(im, camera + gc::kPreviousLook), p.look, "previous look");
    ExpectVecBits(ReadVec(im, camera + gc::kOrientation), orientation, "orientation");
    ExpectVecBits(ReadVec(im, camera + gc::kEyeGoal), p.eye_goal, "eye goal");
    ExpectVecBits(ReadVec(im, camera + gc::kLookGoal), p.look_goal, "look goal");
}

// Smooth over twenty steps while both goals move (the eye's goal circles,
// the look-at goal slides), so that the velocity term and the cap both act.
void RunMovingGoals(uint32_t camera) {
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        CameraWorld world(set);
        const float one = K(gw::kOne, set);
        Points p{{0.0f, 2.0f, -6.0f, one}, {1.0f, 2.5f, -5.0f, one}, {0.0f, 2.0f, -6.0f, one},
                 {0.0f, 1.0f, 0.0f, one},  {0.5f, 1.0f, 3.0f, one},  {0.0f, 1.0f, 0.0f, one}};
        Fill(world.image, camera);
        WritePoints(world.image, camera, p);
        Vec orientation{};
        for (int step = 0; step < 20; ++step) {
            SCOPED_TRACE(fmt::format("step {}", step));
            const float a = 0.3f * static_cast<float>(step);
            p.eye_goal = {std::cos(a) * 8.0f, 2.5f + 0.1f * static_cast<float>(step), std::sin(a) * 8.0f, one};
            p.look_goal = {0.5f * static_cast<float>(step), 1.0f, 3.0f - 40.0f * static_cast<float>(step % 3), one};
            WriteVec(world.image, camera + gc::kEyeGoal, p.eye_goal);
            WriteVec(world.image, camera + gc::kLookGoal, p.look_goal);
            SmoothModel(p, orientation, set);
            world.ctx.r3 = camera;
            world.Run(&sub_820AA088);
            ExpectPoints(world.image, camera, p, orientation);
            if (testing::Test::HasFailure()) return;
        }
        // The fields the step does not own keep the pattern.
        for (uint32_t at = gc::kReset480; at < gc::kSize; at += 4)
            EXPECT_EQ(world.image.Read<uint32_t>(camera + at), kPattern ^ at) << "+" << at;
    }
}

TEST(GameCameraSmooth, TwentyStepsTowardsMovingGoals) { RunMovingGoals(kCamera); }

// A camera whose 832 bytes cross the top of the guest window: every word
// lands where the guest's 32-bit sums put it, below 0x00000400.
TEST(GameCameraSmooth, ACameraAcrossTheTopOfTheWindow) { RunMovingGoals(0xFFFFFE80u); }

TEST(GameCameraReset, ACameraAcrossTheTopOfTheWindow) {
    CameraWorld world(ConstantSet::kScrambled);
    constexpr uint32_t camera = 0xFFFFFE80u;
    world.ctx.r3 = camera;
    world.Run(&sub_820A9BD8);
    const ConstantSet set = ConstantSet::kScrambled;
    EXPECT_EQ(world.image.Read<uint32_t>(camera + gc::kVec656 + 12), KW(gw::kOne, set));
    EXPECT_EQ(world.image.Read<uint32_t>(static_cast<uint32_t>(camera + gc::kVec624 + 8)), KW(gw::kReset624Z, set));
    EXPECT_LT(static_cast<uint32_t>(camera + gc::kVec624), 0x400u);
}

// The edges: an eye at its goal stays (m is the zero word) while the
// orientation is still aimed; a distance beyond the limit moves by the
// limit's law; aiming at the eye itself or straight up.
TEST(GameCameraSmooth, EyeAtItsGoalStaysAndIsStillAimed) {
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        CameraWorld world(set);
        const float one = K(gw::kOne, set);
        // The eye at its goal gives m = 0, which is the zero word only in
        // the plausible set; in the scrambled set it moves by the law.
        Points p{{3.0f, 2.0f, -6.0f, one}, {3.0f, 2.0f, -6.0f, one}, {2.0f, 2.0f, -6.0f, one},
                 {0.0f, 1.0f, 0.0f, one},  {0.0f, 1.0f, 1.0f, one},  {0.0f, 1.0f, 0.0f, one}};
        Fill(world.image, kCamera);
        WritePoints(world.image, kCamera, p);
        Vec orientation{};
        const Vec eye_before = p.eye;
        SmoothModel(p, orientation, set);
        world.ctx.r3 = kCamera;
        world.Run(&sub_820AA088);
        ExpectPoints(world.image, kCamera, p, orientation);
        if (set == ConstantSet::kPlausible) ExpectVecBits(p.eye, eye_before, "model eye");
        EXPECT_NE(F(ReadVec(world.image, kCamera + gc::kOrientation).y), F(0.0f));
    }
}

struct FollowRow {
    const char* name;
    Vec cur, goal, prev;
    float limit;
};

TEST(CameraMathFollowPoint, CasesAgainstTheModel) {
    const FollowRow rows[] = {
        {"within the limit", {0, 0, 0, 1}, {1, 2, 2, 1}, {0.5f, 1, 1, 1}, 100.0f},
        {"beyond the limit", {0, 0, 0, 1}, {30, -40, 0, 1}, {20, -30, 0, 1}, 5.0f},
        {"goal behind prev", {1, 1, 1, 1}, {-2, 4, 9, 1}, {3, 3, 3, 1}, 7.5f},
        {"at the goal", {4, 5, 6, 7}, {4, 5, 6, 1}, {0, 0, 0, 1}, 100.0f},
        {"zero limit", {4, 5, 6, 7}, {8, 5, 6, 1}, {0, 0, 0, 1}, 0.0f},
    };
    constexpr uint32_t out = 0x40400000u, cur = 0x40400010u, goal = 0x40400020u, prev = 0x40400030u;
    for (ConstantSet set : kSets) {
        for (const FollowRow& row : rows) {
            SCOPED_TRACE(fmt::format("{} {}", SetName(set), row.name));
            CameraWorld world(set);
            for (uint32_t at = 0; at < 16; at += 4) world.image.Write<uint32_t>(out + at, kPattern);
            WriteVec(world.image, cur, row.cur);
            WriteVec(world.image, goal, row.goal);
            WriteVec(world.image, prev, row.prev);
            const float dt = 0.25f, k = 1.5f, c = 2.0f, g = 0.75f;
            world.ctx.r3 = out;
            world.ctx.r4 = cur;
            world.ctx.r5 = goal;
            world.ctx.r6 = prev;
            world.ctx.f1 = dt;
            world.ctx.f2 = k;
            world.ctx.f3 = c;
            world.ctx.f4 = g;
            world.ctx.f5 = row.limit;
            world.Run(&sub_820A6470);
            ExpectVecBits(ReadVec(world.image, out), FollowModel(row.cur, row.goal, row.prev, dt, k, c, g, row.limit, set), "out");
            ExpectVecBits(ReadVec(world.image, cur), row.cur, "cur");
        }
    }
    // A distance beyond the limit moves as a distance at the limit would:
    // the step depends on the capped m, not on the true length.
    const Vec far = FollowModel({0, 0, 0, 1}, {0, 0, 50, 1}, {0, 0, 50, 1}, 0.25f, 1.5f, 2.0f, 0.75f, 5.0f, ConstantSet::kPlausible);
    const Vec at_limit = FollowModel({0, 0, 0, 1}, {0, 0, 5, 1}, {0, 0, 5, 1}, 0.25f, 1.5f, 2.0f, 0.75f, 5.0f, ConstantSet::kPlausible);
    EXPECT_EQ(F(far.z), F(at_limit.z));
}

struct AimRow {
    const char* name;
    Vec from, to;
};

TEST(CameraMathAimAngles, StraightUpEqualPointsAndOrdinary) {
    const AimRow rows[] = {
        {"straight up", {1, 2, 3, 1}, {1, 7, 3, 1}},
        {"equal points", {1, 2, 3, 1}, {1, 2, 3, 1}},
        {"ahead and below", {0, 5, 0, 1}, {3, 1, -4, 1}},
        {"behind", {0, 0, 0, 1}, {-0.5f, 0.25f, -8, 1}},
    };
    constexpr uint32_t out = 0x40400000u, from = 0x40400010u, to = 0x40400020u;
    for (ConstantSet set : kSets) {
        for (const AimRow& row : rows) {
            SCOPED_TRACE(fmt::format("{} {}", SetName(set), row.name));
            CameraWorld world(set);
            WriteVec(world.image, from, row.from);
            WriteVec(world.image, to, row.to);
            world.ctx.r3 = out;
            world.ctx.r4 = from;
            world.ctx.r5 = to;
            world.Run(&sub_820A9CF8);
            EXPECT_EQ(static_cast<uint32_t>(world.ctx.r3), out);
            const Vec got = ReadVec(world.image, out);
            ExpectVecBits(got, AimModel(row.from, row.to, set), "out");
            EXPECT_EQ(world.image.Read<uint32_t>(out + 8), KW(gw::kZero, set));
            EXPECT_EQ(world.image.Read<uint32_t>(out + 12), KW(gw::kOne, set));
        }
    }
    // Straight up: yaw is atan2(0, 0) and pitch atan2(-1, 0), -pi/2.
    CameraWorld world(ConstantSet::kPlausible);
    WriteVec(world.image, from, {1, 2, 3, 1});
    WriteVec(world.image, to, {1, 7, 3, 1});
    world.ctx.r3 = out;
    world.ctx.r4 = from;
    world.ctx.r5 = to;
    world.Run(&sub_820A9CF8);
    EXPECT_EQ(F(world.image.Read<float>(out)), F(static_cast<float>(-M_PI / 2)));
    EXPECT_EQ(F(world.image.Read<float>(out + 4)), F(0.0f));
}

// AimAtGoal aims from the eye at the look-at goal (not the smoothed point).
TEST(GameCameraAimAtGoal, AimsFromTheEyeAtTheLookGoal) {
    CameraWorld world(ConstantSet::kScrambled);
    Fill(world.image, kCamera);
    const Vec eye{1, 2, 3, 1}, goal{-4, 0.5f, 9, 1}, look{7, 7, 7, 1};
    WriteVec(world.image, kCamera + gc::kEye, eye);
    WriteVec(world.image, kCamera + gc::kLookGoal, goal);
    WriteVec(world.image, kCamera + gc::kLook, look);
    world.ctx.r3 = kCamera;
    world.Run(&sub_820AA198);
    ExpectVecBits(ReadVec(world.image, kCamera + gc::kOrientation), AimModel(eye, goal, ConstantSet::kScrambled), "orientation");
}

// The goal setters and getters, the word at +800, Block560 and the
// parameter block's copies in both directions.
TEST(GameCameraAccessors, GoalsWordAndBlocks) {
    CameraWorld world(ConstantSet::kScrambled);
    const GuestImage& im = world.image;
    Fill(im, kCamera);
    constexpr uint32_t vec = 0x40400000u, out = 0x40400100u, block = 0x40400200u;
    WriteVec(im, vec, {1.5f, -2.5f, 3.5f, 4.5f});
    world.ctx.r3 = kCamera;
    world.ctx.r4 = vec;
    world.Run(&sub_820AA028);
    ExpectVecBits(ReadVec(im, kCamera + gc::kEyeGoal), {1.5f, -2.5f, 3.5f, 4.5f}, "eye goal");
    world.ctx.r3 = out;
    world.ctx.r4 = kCamera;
    world.Run(&sub_820AA040);
    ExpectVecBits(ReadVec(im, out), {1.5f, -2.5f, 3.5f, 4.5f}, "got eye goal");
    WriteVec(im, vec, {9, 8, 7, 6});
    world.ctx.r3 = kCamera;
    world.ctx.r4 = vec;
    world.Run(&sub_820AA058);
    ExpectVecBits(ReadVec(im, kCamera + gc::kLookGoal), {9, 8, 7, 6}, "look goal");
    world.ctx.r3 = out;
    world.ctx.r4 = kCamera;
    world.Run(&sub_820AA070);
    ExpectVecBits(ReadVec(im, out), {9, 8, 7, 6}, "got look goal");

    world.ctx.r3 = kCamera;
    world.ctx.r4 = 0xCAFEF00Du;
    world.Run(&sub_820AA018);
    EXPECT_EQ(im.Read<uint32_t>(kCamera + gc::kWord800), 0xCAFEF00Du);
    world.ctx.r3 = kCamera;
    world.Run(&sub_820AA020);
    EXPECT_EQ(static_cast<uint32_t>(world.ctx.r3), 0xCAFEF00Du);
    world.ctx.r3 = kCamera;
    world.Run(&sub_820AA010);
    EXPECT_EQ(static_cast<uint32_t>(world.ctx.r3), kCamera + gc::kBlock560);

    for (uint32_t at = 0; at < gc::kBlock672Size; at += 4) im.Write<uint32_t>(block + at, 0x11000000u + at);
    world.ctx.r3 = kCamera;
    world.ctx.r4 = block;
    world.Run(&sub_820A9960);
    for (uint32_t at = 0; at < gc::kBlock672Size; at += 4)
        EXPECT_EQ(im.Read<uint32_t>(kCamera + gc::kBlock672 + at), 0x11000000u + at) << at;
    EXPECT_EQ(im.Read<uint32_t>(kCamera + gc::kWord800), 0xCAFEF00Du);
    for (uint32_t at = 0; at < gc::kBlock672Size; at += 4) im.Write<uint32_t>(kCamera + gc::kBlock672 + at, 0x22000000u + at);
    world.ctx.r3 = kCamera;
    world.ctx.r4 = block;
    world.Run(&sub_820A9970);
    for (uint32_t at = 0; at < gc::kBlock672Size; at += 4) EXPECT_EQ(im.Read<uint32_t>(block + at), 0x22000000u + at) << at;
    EXPECT_EQ(im.Read<uint32_t>(block + gc::kBlock672Size), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
