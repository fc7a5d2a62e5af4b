// Camera numbers: cameras told apart by the shape of their projection,
// whatever their pose; the byte-keyed cache; the new-number lines.
#include <cmath>
#include <cstdint>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interpolation/camera_numbers.h"
#include "interpolation/flags.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace interpolation;
using test_support::ScopedSwitch;

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Divides by the axis's length, so the axis needn't be a unit vector but must not be zero.
Quaternion AxisAngle(Vec3 axis, float angle) {
    const float n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const float s = std::sin(angle / 2) / n;
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2)};
}

struct Shape {
    float aspect;  // x / y
    float depthScale;
    float depthOffset;
    float w = 1.0f;
};

// y stays 1.5 and x follows from it, so a negative aspect mirrors the camera by its x term alone:
// 16/9 gives x = 2.667, -16/9 gives -2.667.
Matrix CameraMatrix(const Shape& shape, Transform view = {{0, 0, 0, 1}, {0, 0, 0}}) {
    const float y = 1.5f;
    return ViewProjectionFromCamera({view, shape.aspect * y, y, shape.w, shape.depthScale, shape.depthOffset});
}

const Transform kElsewhere{AxisAngle({0.2f, 1, 0.1f}, 2.2f), {1500, -20, 3200}};
const Shape kWide{16.0f / 9.0f, 1.0005f, -0.5f};

// --- Which matrices share a number ----------------------------------------

struct PairCase {
    // Becomes the last part of the test's name in gtest, so it must be unique in its table and
    // hold only letters, digits and underscores.
    std::string name;
    Shape first, second;
    Transform secondView;
    bool ignoreDepthOffset;
    bool sameNumber;
};
// gtest finds this by argument-dependent lookup and names a failing case with it; without it the
// struct would be printed as raw bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

Shape Scaled(Shape s, float aspect, float depthOffset = 1.0f) {
    s.aspect *= aspect;
    s.depthOffset *= depthOffset;
    return s;
}

// From an aspect of 1.7778, 0.5% more is 1.7867 and 3% more is 1.8311, so the pairs bracket the
// tolerance from both sides without fixing where it lies.
const PairCase kPairCases[] = {
    {"TheSameShapeAnywhereElseIsTheSameCamera", kWide, kWide, kElsewhere, true, true},
    {"AspectsHalfAPercentApartShareANumber", kWide, Scaled(kWide, 1.005f), kElsewhere, true, true},
    {"AspectsThreePercentApartDoNot", kWide, Scaled(kWide, 1.03f), kElsewhere, true, false},
    {"AMirroredCameraIsNotItsTwin", kWide, Scaled(kWide, -1.0f), {}, true, false},
    {"ADepthOffsetTwoPercentOffIsIgnoredByDefault", kWide, Scaled(kWide, 1.0f, 1.02f), {}, true, true},
    {"ADepthOffsetTwoPercentOffIsANewCameraWhenCounted", kWide, Scaled(kWide, 1.0f, 1.02f), {}, false, false},
    {"ADepthScaleThreePercentOffIsANewCamera", kWide, {kWide.aspect, 1.03f, -0.5f}, {}, true, false},
};

class CameraPairs : public testing::TestWithParam<PairCase> {};

TEST_P(CameraPairs, ShareANumberOnlyWhenTheirShapesMatch) {
    const PairCase& c = GetParam();
    ScopedSwitch ignore(FLAGS_camera_ids_ignore_depth_offset_storage_(), c.ignoreDepthOffset);
    // A new CameraIds for each cache setting starts its numbers at 1 again, so both settings must
    // give the same answers.
    for (const bool cached : {false, true}) {
        ScopedSwitch cache(FLAGS_cache_camera_ids_storage_(), cached);
        CameraIds ids;
        Signature s1, s2;
        const uint64_t first = ids.Of(CameraMatrix(c.first), &s1);
        const uint64_t second = ids.Of(CameraMatrix(c.second, c.secondView), &s2);
        EXPECT_EQ(first, 1u);
        EXPECT_EQ(second == first, c.sameNumber) << second;
        EXPECT_EQ(ids.LastCameraNumber(), c.sameNumber ? 1u : 2u);
        EXPECT_NEAR(s1[0], c.first.aspect, 1e-4f);
        // Holds for the second camera from its other pose too: the aspect is recovered from the
        // combined matrix.
        EXPECT_NEAR(s2[0], c.second.aspect, 1e-4f);
        // An ignored depth offset is written as 0 in the signature, not as the camera's own -0.5.
        if (c.ignoreDepthOffset) {
            EXPECT_EQ(s1[2], 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CameraPairs, testing::ValuesIn(kPairCases),
                         [](const auto& info) { return info.param.name; });

struct NotCameraCase {
    std::string name;
    Matrix m;
};
void PrintTo(const NotCameraCase& c, std::ostream* os) { *os << c.name; }

// 1e35 / 1e-5 is 1e40, past the largest float of about 3.4e38.
Matrix Huge() {
    // Finite terms whose quotient (depth scale / w) overflows a float.
    return CameraMatrix({1.25f, 1e35f, -0.5f, 1e-5f});
}

const NotCameraCase kNotCameraCases[] = {
    {"TheIdentity", kIdentity},
    {"AProjectionWithoutDepthOffset", CameraMatrix({1.5f, 1.0f, 0.0f})},
    {"AZeroMatrix", Matrix{}},
    {"AProjectionWhoseDepthTermOverflows", Huge()},
};

class NotCameras : public testing::TestWithParam<NotCameraCase> {};

TEST_P(NotCameras, HaveNumberZeroAndNoSignature) {
    for (const bool cached : {false, true}) {
        ScopedSwitch cache(FLAGS_cache_camera_ids_storage_(), cached);
        CameraIds ids;
        // Filled with sevens so that the zeros below prove that Of wrote them.
        Signature s{7, 7, 7};
        EXPECT_EQ(ids.Of(GetParam().m, &s), 0u);
        EXPECT_EQ(s, (Signature{0, 0, 0}));
        EXPECT_EQ(ids.LastCameraNumber(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Matrices, NotCameras, testing::ValuesIn(kNotCameraCases),
                         [](const auto& info) { return info.param.name; });

// --- The cache --------------------------------------------------------------

// A run of cameras as a race draws them: a dozen shapes, each drifting a
// little, seen from everywhere, with matrices repeated at once and later.
std::vector<Matrix> CameraSweep(std::size_t count) {
    // The fixed seed repeats the sweep from run to run. Each uniform() call advances the one
    // generator, so adding or moving a draw changes the matrices after it.
    std::mt19937 random(31);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<Shape> shapes;
    // Shapes 4 and 9 are mirrored, and 0, 3, 6 and 9 keep w at 1. Draws inside braces run left to
    // right, so their order is fixed.
    for (int i = 0; i < 12; ++i) {
        shapes.push_back({uniform(0.5f, 2.5f) * (i % 5 == 4 ? -1.0f : 1.0f), uniform(1.0f, 1.2f),
                          uniform(-3.0f, -0.1f), i % 3 == 0 ? 1.0f : uniform(0.5f, 2.0f)});
    }
    std::vector<Matrix> sweep;
    while (sweep.size() < count) {
        // The draw gives 20% repeats of the last matrix, 25% repeats of an earlier one, 5% world
        // matrices and 50% new cameras. Until more than ten matrices exist, the second share also
        // falls through to world matrices.
        const float pick = uniform(0, 1);
        if (pick < 0.2f && !sweep.empty()) {
            sweep.push_back(sweep.back());
        } else if (pick < 0.45f && sweep.size() > 10) {
            // The product is at most size - 1 and the cast rounds down, so the index stays in
            // range.
            sweep.push_back(sweep[static_cast<std::size_t>(uniform(0, 1) * static_cast<float>(sweep.size() - 1))]);
        } else if (pick < 0.5f) {
            Matrix other = kIdentity;
            other[12] = uniform(-10, 10);  // a world matrix: not a camera
            sweep.push_back(other);
        } else {
            // Stopping at 11.99 keeps the truncated index within 0 to 11. The copy starts from the
            // base shape each time, so the drift of 0.3% doesn't add up.
            Shape s = shapes[static_cast<std::size_t>(uniform(0, 11.99f))];
            s.aspect *= uniform(0.997f, 1.003f);
            s.depthScale *= uniform(0.997f, 1.003f);
            // The z part of the axis is at least 0.1, which keeps AxisAngle from dividing by zero.
            const Transform view{AxisAngle({uniform(-1, 1), uniform(-1, 1), uniform(0.1f, 1)}, uniform(0, 6)),
                                 {uniform(-5000, 5000), uniform(-50, 50), uniform(-5000, 5000)}};
            sweep.push_back(CameraMatrix(s, view));
        }
    }
    return sweep;
}

TEST(CameraIdCache, GivesTheSameNumbersAndSignaturesAsComputingEachOne) {
    const std::vector<Matrix> sweep = CameraSweep(10000);
    std::vector<uint64_t> numbers[2];
    std::vector<Signature> signatures[2];
    uint64_t last[2] = {};
    for (const bool cached : {false, true}) {
        ScopedSwitch cache(FLAGS_cache_camera_ids_storage_(), cached);
        CameraIds ids;
        for (const Matrix& m : sweep) {
            Signature s;
            numbers[cached].push_back(ids.Of(m, &s));
            signatures[cached].push_back(s);
        }
        last[cached] = ids.LastCameraNumber();
    }
    ASSERT_EQ(numbers[0], numbers[1]);
    ASSERT_EQ(signatures[0], signatures[1]);
    EXPECT_EQ(last[0], last[1]);
    // The sweep is worth something: cameras of every shape and non-cameras.
    EXPECT_GE(last[1], 12u);
    // Drift may split a shape into several numbers, so the bound is loose; a number per matrix
    // would run to thousands.
    EXPECT_LT(last[1], 40u);
    // Five new matrices in 55 are world matrices and repeats copy both kinds, so about 900 zeros
    // are expected.
    EXPECT_GT(std::count(numbers[1].begin(), numbers[1].end(), 0u), 200);
}

TEST(CameraIdCache, ANullSignaturePointerStillNumbers) {
    CameraIds ids;
    EXPECT_EQ(ids.Of(CameraMatrix(kWide), nullptr), 1u);
    EXPECT_EQ(ids.Of(CameraMatrix(kWide), nullptr), 1u);
    Signature s;
    // No signature was asked for so far; it must still come out right when the same shape returns
    // in another pose.
    EXPECT_EQ(ids.Of(CameraMatrix(kWide, kElsewhere), &s), 1u);
    EXPECT_NEAR(s[0], kWide.aspect, 1e-4f);
}

// --- The new-number lines ---------------------------------------------------

uint64_t g_now = 0;
uint64_t TestNow() { return g_now; }

TEST(CameraIdLines, AtMostTenNewNumbersASecondAreLoggedAndAllAreNumbered) {
    test_support::LogFileCapture log;
    ScopedSwitch copies(FLAGS_log_camera_copies_storage_(), true);
    CameraIds ids;
    ids.SetClockForTesting(&TestNow);
    g_now = 5'000'000'000;
    // Eleven shapes 5% apart within 0.1 s: the eleventh gets its number but no line.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(ids.Of(CameraMatrix({1.0f * std::pow(1.05f, static_cast<float>(i)), 1.0f, -0.5f}), nullptr),
                  static_cast<uint64_t>(i + 1));
        g_now += 10'000'000;
    }
    EXPECT_EQ(test_support::Occurrences(log.Text(), "camera ids: new "), 10u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "camera ids: new 11:"), 0u);
    // Exactly 1 s after the first line, a new one may be written again.
    g_now = 6'000'000'000;
    EXPECT_EQ(ids.Of(CameraMatrix({3.0f, 1.0f, -0.5f}), nullptr), 12u);
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "camera ids: new 12:"), 1u);
    EXPECT_EQ(test_support::Occurrences(
                  text, "camera ids: new 1: signature 1 1 0 (x 1.5 y 1.5 w 1 depth scale 1 offset -0.5), eye -0.0 "
                        "-0.0 -0.0; nearest 0 at 0.0000: 0 0 0"),
              1u)
        << text;
    // The second is nearest the first: aspects 5% apart.
    EXPECT_EQ(test_support::Occurrences(text, "camera ids: new 2: signature 1.05 1 0"), 1u) << text;
    // 0.0476 is 0.05 / 1.05: the gap is measured against the larger aspect, not the smaller.
    EXPECT_EQ(test_support::Occurrences(text, "nearest 1 at 0.0476: 1 1 0"), 1u) << text;
}

TEST(CameraIdLines, NothingIsLoggedWithoutTheFlag) {
    test_support::LogFileCapture log;
    ScopedSwitch copies(FLAGS_log_camera_copies_storage_(), false);
    CameraIds ids;
    EXPECT_EQ(ids.Of(CameraMatrix(kWide), nullptr), 1u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "camera ids"), 0u);
}

// --- Bounded shapes ----------------------------------------------------------

// A projection whose depth term changes every frame adds a shape per frame:
// the shapes stay bounded, and the cameras in use, answered from the cache or
// computed, keep their numbers.
class CameraShapes : public testing::TestWithParam<bool> {};

TEST_P(CameraShapes, StayBoundedAndTheShapesInUseKeepTheirNumbers) {
    ScopedSwitch cache(FLAGS_cache_camera_ids_storage_(), GetParam());
    CameraIds ids;
    const uint64_t live = ids.Of(CameraMatrix(kWide), nullptr);
    // Sixty aspects run from 0.5 to about 1.61, below kWide's 1.78, so no drifting shape can take
    // the live camera's number; the depth scale moves on every 60 frames.
    for (int frame = 0; frame < 3000; ++frame) {
        // 3,000 shapes 2% apart in aspect or depth scale.
        const Shape drifting{0.5f * std::pow(1.02f, static_cast<float>(frame % 60)),
                             1.0005f * std::pow(1.02f, static_cast<float>(frame / 60)), -0.5f};
        ids.Of(CameraMatrix(drifting), nullptr);
        // Asking every frame is what keeps the wide camera in use while other shapes come and go.
        ASSERT_EQ(ids.Of(CameraMatrix(kWide), nullptr), live) << frame;
        EXPECT_LE(ids.ShapesForTesting(), CameraIds::kMostShapes) << frame;
    }
    // The new pose has other bytes, so the cache can't answer and the shape itself must still be
    // held.
    EXPECT_EQ(ids.Of(CameraMatrix(kWide, kElsewhere), nullptr), live) << "computed afresh from another pose";
}

INSTANTIATE_TEST_SUITE_P(Forms, CameraShapes, testing::Bool(),
                         [](const auto& info) { return info.param ? "Cached" : "Computed"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
