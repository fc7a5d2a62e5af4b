// The camera target and lens helpers against the host model of
// camera_model.h on both title-word sets: the zoom from a view angle over a
// seeded sweep, the quaternion's matrix and rotation (and their agreement
// for a unit quaternion), the target's refresh from a car, the view reset,
// the two axis shifts with their clamped amounts, and the roll reset of both
// viewports.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "race_cameras/camera_model.h"
#include "race_cameras/race_cameras_world.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace race_cameras_test;
namespace rc = race_cameras;
using model::Matrix;
using model::Vec4;

// Tests that loop over both sets take their expected values from the same image the guest code
// runs on, so an expectation holds whichever constants that image carries.
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

// Comparing words instead of floats separates +0 from -0 and lets a NaN equal a NaN with the same
// payload, which a float comparison never does.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
// A single in a floating-point register as lfs leaves it (a signalling NaN
// stays signalling).
double Register(float f) { return ppc_ops::SingleBitsToDouble(Bits(f)); }
// Packs two floats into one 64-bit register value, the first in the upper word: Pair(1.0f, 2.0f)
// is 0x3F80000040000000.
uint64_t Pair(float a, float b) { return static_cast<uint64_t>(Bits(a)) << 32 | Bits(b); }

// Overrides one constant in this world's image. The model reads its constants from that image too,
// so the override has to come before both the model's call and the guest's.
void WriteK(const RaceCamerasWorld& world, uint32_t address, float value) { world.Write<uint32_t>(address, Bits(value)); }
void WriteVec4(const RaceCamerasWorld& world, uint32_t address, const Vec4& v) {
    for (uint32_t k = 0; k < 4; ++k) world.Write<uint32_t>(address + 4 * k, Bits(v[k]));
}
Vec4 ReadVec4(const RaceCamerasWorld& world, uint32_t address) { return model::ReadVec4(world.image, address); }

// The count is in words, not bytes: a 64-byte matrix takes 16. The result has the same form as the
// array overload below, so memory and model values compare directly.
std::vector<uint32_t> Words(const RaceCamerasWorld& world, uint32_t address, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < count; ++k) words.push_back(world.Read<uint32_t>(address + 4 * k));
    return words;
}
template <size_t N>
std::vector<uint32_t> Words(const std::array<float, N>& values) {
    std::vector<uint32_t> words;
    for (const float v : values) words.push_back(Bits(v));
    return words;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The exponent is all ones and the top mantissa bit is clear, which makes this NaN signalling. The
// next one has the sign and the quiet bit set and a payload of 0x123, so a lost sign or payload
// shows in a bit comparison.
const float kSignallingNaN = std::bit_cast<float>(0x7FA00001u);
const float kNegativeNaN = std::bit_cast<float>(0xFFC00123u);
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();
constexpr float kLargeDenormal = 1.1754942e-38f;  // the largest below the normals

// ---------------------------------------------------------------------------
// ZoomFromAngle.

float Zoom(const RaceCamerasWorld& world, float a, float n) {
    // The angle goes in f1 and the size in f2, and the result comes back in f1. Narrowing it to
    // float suits the tests that compare singles or use a tolerance; ZoomBits is the strict form.
    const PPCContext ctx = world.CallWithFloats(&sub_82152548, {}, {Register(a), Register(n)});
    return static_cast<float>(ctx.f1);
}
// Keeps all 64 bits of f1, so a result left with more precision than a single would differ from
// the model even where both narrow to the same float.
uint64_t ZoomBits(const RaceCamerasWorld& world, float a, float n) {
    return std::bit_cast<uint64_t>(world.CallWithFloats(&sub_82152548, {}, {Register(a), Register(n)}).f1);
}

// Each set runs 244 angles (17 fixed, 27 around the wrap multiples, 200 random) against 7 sizes,
// 1708 calls in all. The fixed ones cover both zeros, NaNs, infinities, denormals and magnitudes
// far beyond one turn.
TEST(ZoomFromAngle, MatchesTheModelOverASeededSweepOnBothSets) {
    for (const ConstantSet set : kSets) {
        RaceCamerasWorld world(set);
        // Angles (degrees in the plausible set) that give u at whole
        // multiples of the wrap period: 2 m P / (h r).
        const float h = model::K(world.image, rc::k::kHalf), r = model::K(world.image, rc::k::kToRadians);
        const float period = model::K(world.image, rc::k::kWrapPeriod);
        std::vector<float> angles = {0.0f, -0.0f, kNaN, kSignallingNaN, kNegativeNaN, kInf, -kInf, kDenormal,
                                     -kDenormal, kLargeDenormal, -kLargeDenormal, 60.0f, -60.0f, 179.9f, 1e30f,
                                     -1e30f, std::numeric_limits<float>::max()};
        // Nine multiples, each with its two neighbouring floats, so the wrap is tried just below,
        // at and just above the point where rounding may pick another turn. For m = 0 the
        // neighbours are the smallest denormals of either sign.
        for (int m = -4; m <= 4; ++m) {
            const float a = static_cast<float>(m) * period / (h * r);
            angles.insert(angles.end(), {a, std::nextafter(a, kInf), std::nextafter(a, -kInf)});
        }
        // The fixed seed repeats the same angles on each run, so a failing angle can be
        // reproduced.
        std::mt19937 seeded(106);
        std::uniform_real_distribution<float> wide(-4000.0f, 4000.0f);
        for (int i = 0; i < 200; ++i) angles.push_back(wide(seeded));
        const float sizes[] = {1280.0f, 720.0f, 0.0f, -0.0f, 1.0f, kDenormal, kNaN};
        for (const float a : angles)
            for (const float n : sizes) {
                // Stays a double so the whole register can be compared. The NaN inputs also need
                // the comparison by bits, since EXPECT_EQ on two NaN doubles fails.
                const double expected = model::ZoomFromAngle(world.image, a, n);
                EXPECT_EQ(ZoomBits(world, a, n), std::bit_cast<uint64_t>(expected))
                    << SetName(set) << " angle " << a << " (" << std::hex << Bits(a) << ") size " << n;
            }
    }
}

TEST(ZoomFromAngle, PlusZeroTakesThePlusPiBranchAndMinusZeroTheMinusPiBranch) {
    // With K(1FA4) = 1/2, pi K(1FA4) > 1: +0 counts one turn up (u' = -P),
    // -0 one turn down (u' = +P); with the true 1/(2 pi) both would count
    // none and the branch could not show.
    for (const ConstantSet set : kSets) {
        RaceCamerasWorld world(set);
        // Must come before the model calls below as well as the guest's: both take the wrap scale
        // from the image, and with the set's own value the two zeros need not part.
        WriteK(world, rc::k::kWrapScale, 0.5f);
        const float period = model::K(world.image, rc::k::kWrapPeriod);
        // Pins the model itself first: +0 has to wrap to exactly -P and -0 to +P. Only then does
        // it serve as the reference for the guest's two results.
        EXPECT_EQ(Bits(model::WrappedHalfAngle(world.image, 0.0f)), Bits(-period)) << SetName(set);
        EXPECT_EQ(Bits(model::WrappedHalfAngle(world.image, -0.0f)), Bits(period)) << SetName(set);
        const float plus = Zoom(world, 0.0f, 720.0f), minus = Zoom(world, -0.0f, 720.0f);
        EXPECT_EQ(Bits(plus), Bits(model::ZoomFromAngle(world.image, 0.0f, 720.0f))) << SetName(set);
        EXPECT_EQ(Bits(minus), Bits(model::ZoomFromAngle(world.image, -0.0f, 720.0f))) << SetName(set);
        EXPECT_NE(std::signbit(plus), std::signbit(minus)) << SetName(set) << ": tan(-P) and tan(P) differ in sign";
    }
}

TEST(ZoomFromAngle, AnAngleAWholeTurnOnGivesTheSameLens) {
    // u is half the angle: 720 degrees more is one turn of u.
    RaceCamerasWorld world(ConstantSet::kPlausible);
    for (const float a : {30.0f, 60.0f, 90.0f}) {
        const float base_zoom = Zoom(world, a, 720.0f);
        EXPECT_NEAR(Zoom(world, a + 720.0f, 720.0f), base_zoom, 1e-3f * std::fabs(base_zoom)) << a;
        // Two turns of u in the other direction: for a = 30, u is 15 degrees and the shifted angle
        // gives -705, which is 15 - 720. The tolerance is relative, one part in a thousand of the
        // lens, because the larger angle loses low bits before it is wrapped.
        EXPECT_NEAR(Zoom(world, a - 1440.0f, 720.0f), base_zoom, 1e-3f * std::fabs(base_zoom)) << a;
    }
    // The lens of 90 degrees over 720 is tan(45 degrees) 720 / 2.
    EXPECT_NEAR(Zoom(world, 90.0f, 720.0f), 360.0f, 1e-3f);
}

// ---------------------------------------------------------------------------
// QuatToMatrix and QuatRotate.

constexpr uint32_t kOut = 0x40000000u;   // a 64-byte matrix or a vec4
// The three buffers lie 0x100 bytes apart, so the 64-byte matrix written at kOut cannot reach the
// inputs.
constexpr uint32_t kIn = 0x40000100u;    // a vec4
constexpr uint32_t kQuat = 0x40000200u;  // a vec4

Matrix RunQuatToMatrix(const RaceCamerasWorld& world, const Vec4& q) {
    // Marks each output word with its own pattern, so a word the routine fails to write shows up
    // as a mismatch and not as a leftover from the previous quaternion.
    for (uint32_t k = 0; k < 16; ++k) world.Write<uint32_t>(kOut + 4 * k, 0xDEAD0000u + k);
    // The quaternion travels by value in two registers, x and y in the first and z and w in the
    // second, unlike QuatRotate, which takes the addresses of its operands.
    world.Call(&sub_82152698, {kOut, Pair(q[0], q[1]), Pair(q[2], q[3])});
    Matrix m;
    for (uint32_t k = 0; k < 16; ++k) m[k] = model::K(world.image, kOut + 4 * k);
    return m;
}

// Built once on first use and shared by the matrix and rotation tests. Many entries are
// deliberately not of unit length, including the 40 random ones, so the scaling by the
// quaternion's own length is exercised. The 1e20 lanes square to 1e40, beyond a single's range,
// and the denormal lane squares to zero.
const std::vector<Vec4>& Quaternions() {
    static const std::vector<Vec4> quaternions = [] {
        std::vector<Vec4> q = {
            {0.0f, 0.0f, 0.0f, 1.0f},          {1.0f, 0.0f, 0.0f, 0.0f},        {0.5f, 0.5f, 0.5f, 0.5f},
            {0.1f, 0.3f, -0.05f, 0.94736477f}, {-0.0f, 0.6f, -0.0f, 0.8f},       {2.0f, -1.0f, 0.5f, 3.0f},
            {1e-3f, 2e-3f, -3e-3f, 4e-3f},     {kDenormal, 0.0f, 0.0f, 1.0f},    {1e20f, 1e20f, 0.0f, 0.0f},
            {kNaN, 0.0f, 0.0f, 1.0f},          {0.0f, 0.0f, 0.0f, kInf},
        };
        std::mt19937 seeded(107);
        std::uniform_real_distribution<float> lane(-1.0f, 1.0f);
        for (int i = 0; i < 40; ++i) q.push_back({lane(seeded), lane(seeded), lane(seeded), lane(seeded)});
        return q;
    }();
    return quaternions;
}

TEST(QuatToMatrix, MatchesTheModelOnBothSets) {
    for (const ConstantSet set : kSets) {
        RaceCamerasWorld world(set);
        // Comparing words makes the overflowing, infinite and NaN quaternions count too: the guest
        // must give the model's exact bits there, not merely some NaN.
        for (const Vec4& q : Quaternions())
            EXPECT_EQ(Words(RunQuatToMatrix(world, q)), Words(model::QuatToMatrix(world.image, q)))
                << SetName(set) << " q (" << q[0] << ", " << q[1] << ", " << q[2] << ", " << q[3] << ")";
    }
}

TEST(QuatToMatrix, AZeroQuaternionGivesTheIdentityRows) {
    // The title divided K(21E8) by the zero dot: an infinite scale and a
    // NaN matrix.
    for (const ConstantSet set : kSets) {
        RaceCamerasWorld world(set);
        // The identity is built from the image's own one and zero, so the expected rows are right
        // on the scrambled set as well.
        const uint32_t one = world.Read<uint32_t>(rc::k::kOne), zero = world.Read<uint32_t>(rc::k::kZero);
        const std::vector<uint32_t> identity = {one,  zero, zero, zero, zero, one,  zero, zero,
                                                zero, zero, one,  zero, zero, zero, zero, one};
        // Negative zeros square to +0 and so also give a zero dot. The smallest denormal is about
        // 1.4e-45; its square lies far below the smallest single, so this quaternion must take the
        // zero path although one lane is not zero.
        for (const Vec4& q : {Vec4{0.0f, 0.0f, 0.0f, 0.0f}, Vec4{-0.0f, -0.0f, -0.0f, -0.0f},
                              Vec4{kDenormal, 0.0f, 0.0f, 0.0f}})  // a dot that rounds to zero
            EXPECT_EQ(Words(RunQuatToMatrix(world, q)), identity) << SetName(set) << " " << q[0];
    }
}

TEST(QuatRotate, MatchesTheModelOnBothSetsAndMayWriteOverItsInput) {
    const std::vector<Vec4> vectors = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.25f, -3.0f, 7.5f, 0.0f}, {-0.0f, 0.0f, -0.0f, 9.0f},
                                       {1e-30f, 1e30f, -2.0f, 1.0f}, {kNaN, 1.0f, 2.0f, 1.0f}};
    for (const ConstantSet set : kSets) {
        RaceCamerasWorld world(set);
        for (const Vec4& q : Quaternions())
            for (const Vec4& v : vectors) {
                // Both operands are written again for each vector, because the in-place call
                // further down leaves the rotated result in kIn.
                WriteVec4(world, kQuat, q);
                WriteVec4(world, kIn, v);
                world.Call(&sub_821525F8, {kOut, kQuat, kIn});
                const std::vector<uint32_t> expected = Words(model::QuatRotate(world.image, q, v));
                EXPECT_EQ(Words(world, kOut, 4), expected) << SetName(set) << " q " << q[0] << " v " << v[0];
                // The output overlaps the input exactly here. An implementation that stored the
                // first lane before reading all three would use the new x while computing y and z,
                // and would miss the expected words.
                world.Call(&sub_821525F8, {kIn, kQuat, kIn});  // out = in
                EXPECT_EQ(Words(world, kIn, 4), expected) << SetName(set) << " in place, q " << q[0];
            }
    }
}

TEST(QuatRotateAndQuatToMatrix, AgreeForAUnitQuaternion) {
    // The meaning of both: with K(21E8) = 2, rotating v by a unit q is v
    // times q's matrix. Exactly for quaternions whose products are exact,
    // to a few units in the last place otherwise.
    RaceCamerasWorld world(ConstantSet::kPlausible);
    // The two formulas agree only with a factor of exactly 2, so the test fixes it instead of
    // relying on the set's value.
    WriteK(world, rc::k::kTwo, 2.0f);
    // The flag marks quaternions whose lanes are 0, 1 or plus or minus 0.5: their products are 0,
    // 0.25 or 1 in magnitude, which binary floats hold exactly. 0.6 and 0.8 have no exact float,
    // so that case gets the tolerance.
    std::vector<std::pair<Vec4, bool>> cases = {
        {{0.0f, 0.0f, 0.0f, 1.0f}, true},  {{1.0f, 0.0f, 0.0f, 0.0f}, true},   {{0.0f, 1.0f, 0.0f, 0.0f}, true},
        {{0.0f, 0.0f, 1.0f, 0.0f}, true},  {{0.5f, 0.5f, 0.5f, 0.5f}, true},   {{0.5f, -0.5f, 0.5f, -0.5f}, true},
        {{0.0f, 0.6f, 0.0f, 0.8f}, false}, {{0.1f, 0.3f, -0.05f, 0.94736477f}, false},
    };
    std::mt19937 seeded(108);
    // Four normally distributed lanes divided by their length give directions spread evenly over
    // the unit sphere, which uniform lanes would not.
    std::normal_distribution<float> lane(0.0f, 1.0f);
    for (int i = 0; i < 30; ++i) {
        Vec4 q = {lane(seeded), lane(seeded), lane(seeded), lane(seeded)};
        // The length is taken in double, so the only rounding to single that these unit
        // quaternions see is the final cast of each lane.
        const double n = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
        for (float& c : q) c = static_cast<float>(c / n);
        cases.push_back({q, false});
    }
    const Vec4 vectors[] = {{1.0f, 2.0f, 3.0f, 1.0f}, {-4.0f, 0.5f, 0.25f, 1.0f}, {0.0f, 0.0f, 8.0f, 1.0f}};
    for (const auto& [q, exact] : cases) {
        const Matrix m = RunQuatToMatrix(world, q);
        for (const Vec4& v : vectors) {
            WriteVec4(world, kQuat, q);
            WriteVec4(world, kIn, v);
            world.Call(&sub_821525F8, {kOut, kQuat, kIn});
            const Vec4 rotated = ReadVec4(world, kOut);
            for (int j = 0; j < 3; ++j) {
                // The vector is a row on the left, so lane j gathers column j of the first three
                // rows; the fourth row is left out. With q = (0, 0, 1, 0) the diagonal is -1, -1,
                // 1, and v = (1, 2, 3) gives (-1, -2, 3).
                const double by_matrix = double(v[0]) * m[j] + double(v[1]) * m[4 + j] + double(v[2]) * m[8 + j];
                // Exact cases must match to the last bit, apart from the sign of a zero, which
                // EXPECT_EQ on floats ignores. The others may differ by 3.2e-5: 4e-6 scaled by 8,
                // the largest lane among the vectors.
                if (exact)
                    EXPECT_EQ(rotated[j], static_cast<float>(by_matrix)) << "q " << q[0] << " lane " << j;
                else
                    EXPECT_NEAR(rotated[j], by_matrix, 4e-6 * 8.0) << "q " << q[0] << " lane " << j;
            }
        }
    }
}

// The first word at which two runs of words differ, for a failure's message.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // Walks the common length and reports the byte offset, so index 3 reads as word +12, with both
    // words in decimal. An empty string means the runs are equal in content and length, which is
    // what the tests compare against.
    for (size_t k = 0; k < std::min(a.size(), b.size()); ++k)
        if (a[k] != b[k]) return "word +" + std::to_string(4 * k) + ": " + std::to_string(a[k]) + " != " + std::to_string(b[k]);
    return a.size() == b.size() ? "" : "lengths differ";
}

// ---------------------------------------------------------------------------
// CameraTarget::Update.

constexpr uint32_t kTargetRecord = 0x40001000u;  // a 308-byte CameraTarget

void FillTarget(const RaceCamerasWorld& world) {
    // Each word gets a value made from its own byte offset: +0x10 holds 0x3F000100. No two words
    // match, so a word copied to the wrong place tells where it came from.
    for (uint32_t k = 0; k < rc::target::kSize; k += 4) world.Write<uint32_t>(kTargetRecord + k, 0x3F000000u + 0x10u * k);
}

// The record the refresh should leave, from the record before it and the car.
std::vector<uint32_t> ExpectedTarget(const RaceCamerasWorld& world, uint32_t vehicle_index) {
    namespace tg = rc::target;
    // Reads the record as it is now, so this must run before the guest refresh it predicts. Called
    // afterwards, it would take the new values for the previous ones.
    std::vector<uint32_t> before = Words(world, kTargetRecord, tg::kSize / 4);
    // Starts from the old record, so a word that no put below replaces is expected to stay as it
    // was. That is how a write to the untouched bytes would be caught.
    std::vector<uint32_t> after = before;
    const auto put = [&](uint32_t offset, const std::vector<uint32_t>& words) {
        for (size_t k = 0; k < words.size(); ++k) after[offset / 4 + k] = words[k];
    };
    // Takes its words from the untouched snapshot and not from the record being built, so the
    // previous values come out right whatever the order of the puts.
    const auto old = [&](uint32_t offset, uint32_t n) {
        return std::vector<uint32_t>(before.begin() + offset / 4, before.begin() + offset / 4 + n);
    };
    put(tg::kPreviousPosition, old(tg::kPosition, 4));
    put(tg::kPreviousMidPoint, old(tg::kMidPoint, 4));
    put(tg::kPreviousMatrix, old(tg::kMatrix, 16));
    put(tg::kPreviousQuaternion, old(tg::kQuaternion, 4));
    const uint32_t one = world.Read<uint32_t>(rc::k::kOne);
    const uint32_t body = kBodies[vehicle_index], vehicle = kVehicles[vehicle_index];
    // The position is the fourth row of the body's matrix, 48 bytes in, copied as raw words. Its
    // fourth lane comes from the image's one, not from the body.
    put(tg::kPosition, {world.Read<uint32_t>(body + 288 + 48), world.Read<uint32_t>(body + 288 + 52),
                        world.Read<uint32_t>(body + 288 + 56), one});
    const float zero = model::K(world.image, rc::k::kZero), half = model::K(world.image, rc::k::kHalf);
    const Vec4 a = ReadVec4(world, vehicle + rc::vehicle::kWheelPointA), b = ReadVec4(world, vehicle + rc::vehicle::kWheelPointB);
    // The order of the additions is part of the expectation, because single rounding depends on
    // it, and the sum starts from the image's zero, whose value also counts. With zero 0 and half
    // 0.5, lanes 1 and 3 give 2.
    put(tg::kMidPoint, {Bits(((zero + a[0]) + b[0]) * half), Bits(((zero + a[1]) + b[1]) * half),
                        Bits(((zero + a[2]) + b[2]) * half), one});
    const Vec4 q = ReadVec4(world, body + rc::vehicle::kBodyQuaternion);
    put(tg::kQuaternion, Words(q));
    put(tg::kMatrix, Words(model::QuatToMatrix(world.image, q)));
    // TrackPosition::Copy: +0 to +7 and +16 to +83 (its +8 to +15 stay).
    const std::vector<uint32_t> track = Words(world, vehicle + rc::vehicle::kOwnRecord, tg::kTrackPositionSize / 4);
    put(tg::kTrackPosition, {track[0], track[1]});
    // Word 4 of the track record is byte 16, so words 2 and 3 are skipped at both ends and the
    // record keeps its old values there.
    put(tg::kTrackPosition + 16, std::vector<uint32_t>(track.begin() + 4, track.end()));
    return after;
}

TEST(CameraTargetUpdate, MirrorsTheCarAndKeepsThePreviousValuesOnBothSets) {
    for (const ConstantSet set : kSets) {
        for (uint32_t v = 0; v < 2; ++v) {
            RaceCamerasWorld world(set);
            FillTarget(world);
            const std::vector<uint32_t> expected = ExpectedTarget(world, v);
            world.Call(&sub_82153290, {kTargetRecord, kVehicles[v]});
            EXPECT_EQ(FirstDifference(Words(world, kTargetRecord, rc::target::kSize / 4), expected), "")
                << SetName(set) << " vehicle " << v;
            // A second refresh moves this one into the previous values.
            const std::vector<uint32_t> second = ExpectedTarget(world, v);
            // The car has not moved, so after this call the previous values must equal the current
            // ones, and the first fill's pattern is gone from the previous slots.
            world.Call(&sub_82153290, {kTargetRecord, kVehicles[v]});
            EXPECT_EQ(FirstDifference(Words(world, kTargetRecord, rc::target::kSize / 4), second), "")
                << SetName(set) << " second, vehicle " << v;
        }
    }
}

TEST(CameraTargetUpdate, WithoutAVehicleWritesNothing) {
    RaceCamerasWorld world;
    FillTarget(world);
    // Cloned after the record is filled, so the fill does not count as a change and only the
    // call's own writes can appear in the list.
    const GuestImage before = world.image.Clone();
    // Vehicle 0 means none. Even the shift of current values into the previous slots must not
    // happen, which the empty list of changed bytes proves.
    world.Call(&sub_82153290, {kTargetRecord, 0});
    EXPECT_EQ(test_support::race::ChangedOffStack(before, world.image), std::vector<uint32_t>{});
}

TEST(CameraTargetUpdate, ACarWithAZeroQuaternionGetsTheIdentityOrientation) {
    // Canary: the zero quaternion's NaN matrix would reach every view.
    for (const ConstantSet set : kSets) {
        RaceCamerasWorld world(set);
        VehicleState state = DefaultVehicle(0);
        for (float& c : state.quaternion) c = 0.0f;
        // The default car is written back with only its quaternion zeroed, and before the refresh,
        // which reads it from the car's body.
        world.WriteVehicle(0, state);
        FillTarget(world);
        world.Call(&sub_82153290, {kTargetRecord, kVehicles[0]});
        const uint32_t one = world.Read<uint32_t>(rc::k::kOne), zero = world.Read<uint32_t>(rc::k::kZero);
        // Rows are 16 bytes and columns 4: row 2, column 1 is at +36. Words are compared, so a -0
        // off the diagonal would fail wherever the image holds +0.
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                EXPECT_EQ(world.Read<uint32_t>(kTargetRecord + rc::target::kMatrix + 16 * r + 4 * c), r == c ? one : zero)
                    << SetName(set) << " row " << r << " column " << c;
    }
}

// ---------------------------------------------------------------------------
// ResetView.

constexpr uint32_t kVectors = 0x40002000u;  // V1..V4, 16 bytes apart
// All sixteen lanes differ, so a vector that lands in the wrong slot or is shifted by a lane
// cannot pass unnoticed.
const Vec4 kV[4] = {{1.0f, 2.0f, 3.0f, 4.0f}, {5.0f, 6.0f, 7.0f, 8.0f}, {9.0f, 10.0f, 11.0f, 12.0f}, {13.0f, 14.0f, 15.0f, 16.0f}};

// The chase view's object with its vehicle (or none) and viewport.
uint32_t PrepareView(const RaceCamerasWorld& world, uint32_t vehicle, uint32_t viewport) {
    // Points the view's object at the given vehicle, where 0 means none, and at the viewport, then
    // places the four vectors in guest memory. It has to run before a test clones the image, or
    // these writes would count as changes.
    const uint32_t object = world.Task(rc::kChaseView);
    world.Write<uint32_t>(object + rc::object::kVehicle, vehicle);
    world.Write<uint32_t>(object + rc::object::kViewport, viewport);
    for (uint32_t i = 0; i < 4; ++i) WriteVec4(world, kVectors + 16 * i, kV[i]);
    return object;
}
void RunResetView(const RaceCamerasWorld& world, uint32_t object) {
    world.Call(&sub_82153478, {object, kVectors, kVectors + 16, kVectors + 32, kVectors + 48});
}

TEST(ResetView, WithAVehicleStartsFromAUnitQuaternionWithoutHistoryAndReplacesTheTargetOffset) {
    namespace view = rc::view;
    for (const ConstantSet set : kSets) {
        RaceCamerasWorld world(set);
        VehicleState state = DefaultVehicle(0);
        // A length other than one makes the normalisation visible: the squares sum to 9 and each
        // lane is divided by 3. With a unit quaternion, a reset that skipped the division could
        // pass.
        for (float& c : state.quaternion) c *= 3.0f;  // a body quaternion of length 3
        world.WriteVehicle(0, state);
        const uint32_t p = kViewports[0];
        const uint32_t object = PrepareView(world, kVehicles[0], p);
        const uint32_t target = object + rc::object::kTarget;
        const Vec4 q = {state.quaternion[0], state.quaternion[1], state.quaternion[2], state.quaternion[3]};
        // The two halfwords at +4 and +6 of the car's own record are read before the reset, and
        // the object's route fields must hold them afterwards.
        const uint16_t section = world.Read<uint16_t>(kVehicles[0] + rc::vehicle::kOwnRecord + 4);
        const uint16_t offset = world.Read<uint16_t>(kVehicles[0] + rc::vehicle::kOwnRecord + 6);
        RunResetView(world, object);

        EXPECT_EQ(Words(world, p + view::kVector1680, 4), Words(kV[0])) << SetName(set);
        EXPECT_EQ(Words(world, p + view::kVector1712, 4), Words(kV[2])) << SetName(set);
        EXPECT_EQ(Words(world, p + view::kVector1744, 4), Words(kV[3])) << SetName(set);
        EXPECT_EQ(Words(world, p + view::kVector1664, 4), Words(kV[3])) << SetName(set);
        const float zero = model::K(world.image, rc::k::kZero), one = model::K(world.image, rc::k::kOne);
        const float lift = model::K(world.image, rc::k::kTargetLift);
        // The second vector is not expected here: with a vehicle, the reset loads it and then
        // replaces it with the image's zero, zero plus the lift, zero and one.
        EXPECT_EQ(Words(world, p + view::kVector1696, 4), Words(Vec4{zero, zero + lift, zero, one})) << SetName(set);
        EXPECT_EQ(world.Read<uint32_t>(object + rc::object::kFloat368), Bits(zero)) << SetName(set);

        const std::vector<uint32_t> unit = Words(model::Normalise4(q));
        EXPECT_EQ(Words(world, target + rc::target::kQuaternion, 4), unit) << SetName(set);
        // The refresh has just moved the object's old quaternion into the previous slot, so the
        // reset must overwrite it with the new unit one. Otherwise the first frame would see a
        // turn that never happened.
        EXPECT_EQ(Words(world, target + rc::target::kPreviousQuaternion, 4), unit) << SetName(set);
        const Vec4 stored = ReadVec4(world, target + rc::target::kQuaternion);
        EXPECT_NEAR(stored[0] * stored[0] + stored[1] * stored[1] + stored[2] * stored[2] + stored[3] * stored[3], 1.0f, 1e-6f);
        // The matrix is the un-normalised quaternion's, as the refresh made it.
        EXPECT_EQ(Words(world, target + rc::target::kMatrix, 16), Words(model::QuatToMatrix(world.image, q))) << SetName(set);
        EXPECT_EQ(world.Read<uint16_t>(object + rc::object::kRouteSection), section) << SetName(set);
        EXPECT_EQ(world.Read<uint16_t>(object + rc::object::kRouteOffset), offset) << SetName(set);
    }
}

TEST(ResetView, WithoutAVehicleLoadsTheVectorsOnly) {
    RaceCamerasWorld world;
    const uint32_t p = kViewports[0];
    const uint32_t object = PrepareView(world, 0, p);
    const GuestImage before = world.image.Clone();
    RunResetView(world, object);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Words(world, p + std::array{1680u, 1696u, 1712u, 1744u}[i], 4), Words(kV[i])) << i;
    EXPECT_EQ(Words(world, p + rc::view::kVector1664, 4), Words(kV[3]));
    // Only the five vectors and +368 change (ChangedOffStack names bytes).
    const auto allowed = [&](uint32_t a) {
        // One unsigned comparison checks both ends of a range. For the byte just below a vector, a
        // - (p + v) wraps to 0xFFFFFFFF and fails, just as an offset of 16 or more does.
        for (const uint32_t v : {1664u, 1680u, 1696u, 1712u, 1744u})
            if (a - (p + v) < 16) return true;
        return a - (object + rc::object::kFloat368) < 4;
    };
    for (const uint32_t a : test_support::race::ChangedOffStack(before, world.image))
        EXPECT_TRUE(allowed(a)) << std::hex << a;
}

TEST(ResetView, KeepsAZeroQuaternionZero) {
    for (const ConstantSet set : kSets) {
        RaceCamerasWorld world(set);
        VehicleState state = DefaultVehicle(0);
        // A negative zero in one lane shows whether the lanes are left alone: the sum of squares
        // is still zero, and the sign bit must come through to both the current and the previous
        // quaternion.
        state.quaternion[0] = -0.0f;
        state.quaternion[1] = state.quaternion[2] = state.quaternion[3] = 0.0f;
        world.WriteVehicle(0, state);
        const uint32_t object = PrepareView(world, kVehicles[0], kViewports[0]);
        RunResetView(world, object);
        const std::vector<uint32_t> zero = {0x80000000u, 0, 0, 0};
        EXPECT_EQ(Words(world, object + rc::object::kTarget + rc::target::kQuaternion, 4), zero) << SetName(set);
        EXPECT_EQ(Words(world, object + rc::object::kTarget + rc::target::kPreviousQuaternion, 4), zero) << SetName(set);
    }
}

// ---------------------------------------------------------------------------
// OffsetEye and OffsetTarget.

constexpr uint32_t kOffsets = 0x40003000u;

struct OffsetCase {
    const char* name;
    Vec4 eye, target, offsets;
    float amount;
};
// The amounts lie inside, at and on both sides of the zero-to-one range. Two views are degenerate:
// one points straight up, so it has no horizontal direction, and one has eye and target at the
// same point, so its view vector is zero.
const OffsetCase kOffsetCases[] = {
    {"level view, half amount", {0.0f, 1.0f, 0.0f, 1.0f}, {10.0f, 1.5f, -3.0f, 1.0f}, {0.5f, -0.25f, 2.0f, 1.0f}, 0.5f},
    {"amount one", {5.0f, 2.0f, 5.0f, 1.0f}, {-3.0f, 0.0f, 12.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f},
    {"amount above one", {5.0f, 2.0f, 5.0f, 1.0f}, {-3.0f, 0.0f, 12.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 7.0f},
    {"negative amount", {5.0f, 2.0f, 5.0f, 1.0f}, {-3.0f, 0.0f, 12.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, -0.5f},
    {"looking straight up", {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 4.0f, 0.0f, 1.0f}, {3.0f, 2.0f, 1.0f, 1.0f}, 0.75f},
    {"eye on the target", {1.0f, 2.0f, 3.0f, 1.0f}, {1.0f, 2.0f, 3.0f, 1.0f}, {3.0f, 2.0f, 1.0f, 1.0f}, 0.75f},
    {"far and tiny", {1e6f, -2e5f, 3e6f, 1.0f}, {1e6f + 0.01f, -2e5f, 3e6f - 0.02f, 1.0f}, {1e-3f, 0.0f, -5.0f, 1.0f}, 0.25f},
};

void RunOffset(const RaceCamerasWorld& world, bool target, uint32_t p, const OffsetCase& c) {
    // The points are written on each run because the routine moves one of them in place; a second
    // run without this would start from an already shifted point.
    WriteVec4(world, p + rc::view::kEye, c.eye);
    WriteVec4(world, p + rc::view::kTarget, c.target);
    WriteVec4(world, kOffsets, c.offsets);
    world.CallWithFloats(target ? &sub_821529B0 : &sub_82152788, {p, 0, kOffsets}, {Register(c.amount)});
}

TEST(OffsetEyeAndTarget, MatchTheModelAndMoveOnlyTheirPointOnBothSets) {
    for (const ConstantSet set : kSets)
        for (const bool target : {false, true})
            for (const OffsetCase& c : kOffsetCases) {
                RaceCamerasWorld world(set);
                const uint32_t p = kViewports[0];
                // The inputs are in place before the clone, so when RunOffset writes them again no
                // byte changes and the difference holds only the guest's writes.
                WriteVec4(world, p + rc::view::kEye, c.eye);
                WriteVec4(world, p + rc::view::kTarget, c.target);
                WriteVec4(world, kOffsets, c.offsets);
                const GuestImage before = world.image.Clone();
                RunOffset(world, target, p, c);
                const uint32_t moved = p + (target ? rc::view::kTarget : rc::view::kEye);
                const Vec4 expected = model::Offset(world.image, c.eye, c.target, c.offsets, c.amount, target);
                const std::string name = std::string(SetName(set)) + (target ? " target, " : " eye, ") + c.name;
                EXPECT_EQ(FirstDifference(Words(world, moved, 4), Words(expected)), "") << name;
                // Only the first 12 bytes of the moved point may change. Its fourth lane and the
                // whole of the other point must keep their bytes, even when the shift is large.
                for (const uint32_t a : test_support::race::ChangedOffStack(before, world.image))
                    EXPECT_TRUE(a >= moved && a < moved + 12) << name << ": wrote " << std::hex << a;
            }
}

TEST(OffsetEyeAndTarget, ClampTheirAmountToZeroAndOne) {
    // The rule's edge: above K30 as K30, negative as K34 (the plausible
    // set's one and zero).
    for (const bool target : {false, true}) {
        // Each call builds a fresh world and copies the first case, so two amounts are compared
        // from the same starting points and nothing carries over between them.
        const auto moved = [&](float amount) {
            RaceCamerasWorld world(ConstantSet::kPlausible);
            OffsetCase c = kOffsetCases[0];
            c.amount = amount;
            RunOffset(world, target, kViewports[0], c);
            return Words(world, kViewports[0] + (target ? rc::view::kTarget : rc::view::kEye), 4);
        };
        EXPECT_EQ(moved(1.5f), moved(1.0f)) << target;
        EXPECT_EQ(moved(1e30f), moved(1.0f)) << target;
        EXPECT_EQ(moved(-0.25f), moved(0.0f)) << target;
        // Guards the equalities above: if the amount had no effect at all, they would hold
        // trivially.
        EXPECT_NE(moved(0.5f), moved(1.0f)) << target;
        const OffsetCase& c = kOffsetCases[0];
        // A negative amount clamps to zero, so the point must come back with the very bits it
        // started with, its fourth lane included.
        EXPECT_EQ(moved(-0.25f), Words(target ? c.target : c.eye)) << target << ": a zero amount moves nothing";
    }
}

// ---------------------------------------------------------------------------
// ClearRolls.

TEST(ClearRolls, SetsBothViewportsRollToZero) {
    for (const ConstantSet set : kSets) {
        RaceCamerasWorld world(set);
        // Bound without a body of its own, so the test looks only at the recorded calls and the
        // registers each had on entry.
        world.fakes.BindBody(rc::fn::kViewportSetRoll);
        world.Call(&sub_821524F0, {});
        const std::vector<test_support::RecordedCall> calls = world.fakes.CallsTo(rc::fn::kViewportSetRoll);
        // An assertion and not an expectation, because the loop below indexes two calls and must
        // not run when fewer were recorded.
        ASSERT_EQ(calls.size(), 2u) << SetName(set);
        // The image's zero widened as a load into a register would leave it. Comparing all 64 bits
        // means a zero of the wrong sign fails too.
        const uint64_t zero = std::bit_cast<uint64_t>(Register(model::K(world.image, rc::k::kZero)));
        for (uint32_t i = 0; i < 2; ++i) {
            // Also fixes the order: the first viewport is cleared before the second. Only the low
            // 32 bits of r3 are compared, as they hold the guest address.
            EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r3), kViewports[i]) << SetName(set);
            EXPECT_EQ(std::bit_cast<uint64_t>(calls[i].at_entry.f1), zero) << SetName(set);
        }
    }
}

// ---------------------------------------------------------------------------
// A viewport whose record ends at the top of the 4 GiB window.

TEST(LensHelpers, AViewportEndingAtTheTopOfTheWindowIsWrittenWhereTheGuestPutsIt) {
    // Unsigned subtraction wraps, so 0u - n is 2^32 - n and the record fills the last n bytes of
    // the address space. Any field address that were carried past 32 bits, or computed with a
    // sign, would land elsewhere.
    constexpr uint32_t kTop = 0u - viewport::kRecordSize;  // its last byte is 0xFFFFFFFF
    RaceCamerasWorld world(ConstantSet::kPlausible);
    const OffsetCase& c = kOffsetCases[0];
    RunOffset(world, true, kTop, c);
    EXPECT_EQ(Words(world, kTop + rc::view::kTarget, 4),
              Words(model::Offset(world.image, c.eye, c.target, c.offsets, c.amount, true)));
    // The same viewport now goes through the object's pointer field, so the reset reaches the top
    // of the window through an address loaded from guest memory instead of one passed in a
    // register.
    const uint32_t object = PrepareView(world, kVehicles[0], kTop);
    RunResetView(world, object);
    EXPECT_EQ(Words(world, kTop + rc::view::kVector1744, 4), Words(kV[3]));
    EXPECT_EQ(world.Read<uint32_t>(kTop + rc::view::kVector1744 + 12), Bits(kV[3][3]));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
