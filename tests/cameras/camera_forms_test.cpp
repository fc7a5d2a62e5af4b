// The library camera's five functions, translated against native through
// their overrides (BuildProjection, which has none, through its native
// called directly): every word either form writes, r3 to r7, f1, the flush
// bits, the kept registers, the frame words the update leaves (the negated angle
// at F + 80, the dots at F + 96, R at F + 112, the last rotation's matrix at
// F - 80) and the interpolation notes with their sites, over edge values and
// seeded sweeps on both constant sets, entered in scalar and in vector mode.
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cameras/camera_fixture.h"
#include "cameras/flags.h"
#include "cameras/library_camera.h"
#include "guest/fp_mode.h"
#include "matrix_math/flags.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace camera_tests;
using test_support::DifferentialOutcome;
using test_support::MakeContext;
using test_support::MatrixHookCalls;
using test_support::ScopedSwitch;

// One run of a function: how its registers and inputs are set.
struct Input {
    std::string label;
    std::function<void(const GuestImage&, PPCContext&)> set_up;
};

// A float from anywhere: mostly moderate values, often the edge floats,
// sometimes any bit pattern at all (huge values, denormals, NaNs).
float SweepFloat(std::mt19937& random, float moderate_scale) {
    const uint32_t pick = random() % 8;
    if (pick == 0) return test_support::kEdgeFloats[random() % std::size(test_support::kEdgeFloats)].value();
    if (pick == 1) return std::bit_cast<float>(static_cast<uint32_t>(random()));
    std::uniform_real_distribution<float> moderate(-moderate_scale, moderate_scale);
    return moderate(random);
}

// Near plus or minus pi, where the reduction changes its multiple.
float NearPi(std::mt19937& random) {
    const uint32_t pi = 0x40490FDBu + static_cast<uint32_t>(random() % 9) - 4u;
    return std::bit_cast<float>(pi | (random() % 2 ? 0x80000000u : 0u));
}

uint32_t EntryMode(size_t index) {
    return test_support::kDefaultFpControl | (index % 2 == 1 ? guest::kFlushBits : 0u);
}

struct FunctionCase {
    const char* name;
    PPCFunc* function;
    ScratchMask (*mask)(uint32_t r1);
    std::vector<Input> (*inputs)();
};

ScratchMask NoScratch(uint32_t) { return {}; }

// A caller's address built with lis has the upper word set: the forms leave
// r3 to r7 as the same 64-bit sums on it.
constexpr uint64_t kSignExtendedCamera = 0xFFFFFFFF00000000ull | kCamera;

std::vector<Input> FieldOfViewInputs() {
    std::vector<Input> inputs;
    auto add = [&](std::string label, double angle) {
        inputs.push_back({std::move(label), [angle](const GuestImage&, PPCContext& ctx) {
                              ctx.r3 = kCamera;
                              ctx.f1 = angle;
                          }});
    };
    for (const auto& edge : test_support::kEdgeDoubles) add(std::string(edge.name), edge.value());
    for (const auto& edge : test_support::kEdgeFloats) add("Float" + std::string(edge.name), edge.value());
    for (double degrees : {60.0, 90.0, 179.99, -720.0, 1.0e6, 3.0e9, -3.0e9}) add(fmt::format("{}Degrees", degrees), degrees);
    inputs.push_back({"CameraSignExtended", [](const GuestImage&, PPCContext& ctx) {
                          ctx.r3 = kSignExtendedCamera;
                          ctx.f1 = 45.0;
                      }});
    std::mt19937 random(1121);
    for (int k = 0; k < 40; ++k) add(fmt::format("Sweep{}", k), SweepFloat(random, 400.0f));
    return inputs;
}

std::vector<Input> ViewportInputs() {
    std::vector<Input> inputs;
    auto add = [&](std::string label, uint32_t width, uint32_t height, CameraInputs camera) {
        inputs.push_back({std::move(label), [=](const GuestImage& image, PPCContext& ctx) {
                              WriteInputs(image, kCamera, camera);
                              ctx.r3 = kCamera, ctx.r4 = width, ctx.r5 = height;
                          }});
    };
    const CameraInputs usual;
    add("Size1280By720", 1280, 720, usual);
    add("HeightZero", 640, 0, usual);
    add("BothZero", 0, 0, usual);
    add("WidthTopBit", 0x80000000u, 720, usual);
    add("AllOnes", 0xFFFFFFFFu, 0xFFFFFFFFu, usual);
    add("WidthNotASingle", 16777217u, 3, usual);
    CameraInputs equal_planes;
    equal_planes.far_plane = equal_planes.near_plane;
    add("NearEqualsFar", 1280, 720, equal_planes);
    inputs.push_back({"CameraSignExtended", [usual](const GuestImage& image, PPCContext& ctx) {
                          WriteInputs(image, kCamera, usual);
                          ctx.r3 = kSignExtendedCamera, ctx.r4 = 0xFFFFFFFF00000500ull, ctx.r5 = 720;
                      }});
    std::mt19937 random(2207);
    for (int k = 0; k < 40; ++k) {
        CameraInputs camera;
        camera.field_of_view = SweepFloat(random, 3.5f);
        camera.near_plane = SweepFloat(random, 10.0f);
        camera.far_plane = SweepFloat(random, 5000.0f);
        add(fmt::format("Sweep{}", k), static_cast<uint32_t>(random()) >> (random() % 32),
            static_cast<uint32_t>(random()) >> (random() % 32), camera);
    }
    return inputs;
}

std::vector<Input> UpdateInputs() {
    std::vector<Input> inputs;
    auto add = [&](std::string label, CameraInputs camera) {
        inputs.push_back({std::move(label), [=](const GuestImage& image, PPCContext& ctx) {
                              WriteInputs(image, kCamera, camera);
                              ctx.r3 = kCamera;
                          }});
    };
    add("Usual", CameraInputs{});
    for (const auto& edge : test_support::kEdgeFloats) {
        for (int axis = 0; axis < 3; ++axis) {
            CameraInputs camera;
            camera.angles[axis] = edge.value();
            add(fmt::format("Angle{}{}", "XYZ"[axis], edge.name), camera);
        }
        CameraInputs camera;
        camera.position[static_cast<int>(edge.bits % 4)] = edge.value();
        add(fmt::format("Position{}", edge.name), camera);
        camera = CameraInputs{};
        camera.field_of_view = edge.value();
        add(fmt::format("FieldOfView{}", edge.name), camera);
    }
    CameraInputs nan_angles;
    for (float& angle : nan_angles.angles) angle = Bits(0x7FC12345u);
    add("AllAnglesNaN", nan_angles);
    CameraInputs equal_planes;
    equal_planes.far_plane = equal_planes.near_plane;
    add("NearEqualsFar", equal_planes);
    inputs.push_back({"CameraSignExtended", [](const GuestImage& image, PPCContext& ctx) {
                          WriteInputs(image, kCamera, CameraInputs{});
                          ctx.r3 = kSignExtendedCamera;
                      }});
    std::mt19937 random(3301);
    for (int k = 0; k < 48; ++k) {
        CameraInputs camera;
        for (float& angle : camera.angles) angle = k % 3 == 0 ? NearPi(random) : SweepFloat(random, 20.0f);
        for (float& coordinate : camera.position) coordinate = SweepFloat(random, 1000.0f);
        camera.field_of_view = SweepFloat(random, 3.5f);
        camera.width = SweepFloat(random, 2000.0f);
        camera.height = SweepFloat(random, 2000.0f);
        camera.near_plane = SweepFloat(random, 10.0f);
        camera.far_plane = SweepFloat(random, 5000.0f);
        add(fmt::format("Sweep{}", k), camera);
    }
    return inputs;
}

std::vector<Input> ConstructInputs() {
    std::vector<Input> inputs;
    for (int k = 0; k < 2; ++k)
        inputs.push_back({fmt::format("OverThePattern{}", k), [](const GuestImage&, PPCContext& ctx) { ctx.r3 = kCamera; }});
    inputs.push_back({"CameraSignExtended", [](const GuestImage&, PPCContext& ctx) { ctx.r3 = kSignExtendedCamera; }});
    return inputs;
}

const FunctionCase kFunctions[] = {
    {"SetFieldOfView", &sub_82593278, &NoScratch, &FieldOfViewInputs},
    {"SetViewportSize", &sub_82593500, &ViewportSizeScratch, &ViewportInputs},
    {"Update", &sub_82593568, &UpdateScratch, &UpdateInputs},
    {"Camera", &sub_82593908, &ConstructScratch, &ConstructInputs},
};

struct FormsRun {
    DifferentialOutcome outcome;
    Notes translated, native;
};

FormsRun RunForms(const GuestImage& image, const PPCContext& ctx, PPCFunc* function, const ScratchMask& mask) {
    MatrixHookCalls hooks;
    FormsRun run;
    run.outcome = test_support::RunTwoForms(
        image, ctx,
        [&](PPCContext& c, uint8_t* base) {
            ScopedSwitch off(FLAGS_native_cameras_storage_(), false);
            function(c, base);
            run.translated = TakeNotes(hooks);
        },
        [&](PPCContext& c, uint8_t* base) {
            ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
            function(c, base);
            run.native = TakeNotes(hooks);
        },
        mask);
    return run;
}

class CameraForms : public testing::TestWithParam<std::tuple<FunctionCase, ConstantSet>> {};

TEST_P(CameraForms, WriteTheSameWordsRegistersAndNotes) {
    const auto& [function, constants] = GetParam();
    const GuestImage image = test_support::camera::MakeCameraImage({.constants = constants});
    const std::vector<Input> inputs = function.inputs();
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputs[i].label + (EntryMode(i) & guest::kFlushBits ? " entered in vector mode" : ""));
        const GuestImage case_image = image.Clone();
        PPCContext ctx = MakeContext();
        ctx.fp_control = EntryMode(i);
        ctx.r31 = 0x31313131u;
        ctx.lr = 0x82F0CA11u;  // the caller's return address
        inputs[i].set_up(case_image, ctx);
        const FormsRun run = RunForms(case_image, ctx, function.function, function.mask(static_cast<uint32_t>(ctx.r1)));
        for (const auto& difference : run.outcome.differences) ADD_FAILURE() << difference;
        // The argument registers too: a caller's next guest call passes them on.
        const PPCContext& t = run.outcome.translated;
        const PPCContext& n = run.outcome.native;
        EXPECT_EQ((std::array{t.r4, t.r5, t.r6, t.r7}), (std::array{n.r4, n.r5, n.r6, n.r7})) << "r4 to r7";
        EXPECT_EQ(t.lr, n.lr) << "LR after the return";
        EXPECT_EQ(t.lr, ctx.lr) << "LR as the caller set it";
        EXPECT_EQ(NoteDifference(run.translated.products, run.native.products), "") << "products";
        EXPECT_EQ(NoteDifference(run.translated.copies, run.native.copies), "") << "copies";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Functions, CameraForms,
    testing::Combine(testing::ValuesIn(kFunctions), testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == ConstantSet::kPlausible ? "OnPlausibleWords" : "OnScrambledWords");
    });

// BuildProjection has no override: its native against its translated form,
// with operands anywhere (the callers' are the camera's own words).
class ProjectionForms : public testing::TestWithParam<ConstantSet> {};

// One projection in both forms from the four operands, written in the
// scratch area: every difference reported.
void ExpectSameProjection(const GuestImage& image, float fov, float aspect, float a, float b, uint32_t entry_mode) {
    constexpr uint32_t kOperands = test_support::kScratch;
    SCOPED_TRACE(fmt::format("fov {:08X} aspect {:08X} a {:08X} b {:08X}", std::bit_cast<uint32_t>(fov),
                             std::bit_cast<uint32_t>(aspect), std::bit_cast<uint32_t>(a), std::bit_cast<uint32_t>(b)));
    const GuestImage case_image = image.Clone();
    case_image.Write<float>(kOperands + 0, fov);
    case_image.Write<float>(kOperands + 4, aspect);
    case_image.Write<float>(kOperands + 8, a);
    case_image.Write<float>(kOperands + 12, b);
    PPCContext ctx = MakeContext();
    ctx.fp_control = entry_mode;
    ctx.r3 = kCamera, ctx.r4 = kOperands, ctx.r5 = kOperands + 4, ctx.r6 = kOperands + 8, ctx.r7 = kOperands + 12;
    const auto outcome = test_support::RunTwoForms(case_image, ctx, &sub_825932E8, [](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        cameras::BuildProjection(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                 static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6), static_cast<uint32_t>(c.r7));
    });
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

TEST_P(ProjectionForms, WriteTheSameMatrixFromAnyOperands) {
    const GuestImage image = test_support::camera::MakeCameraImage({.constants = GetParam()});
    std::mt19937 random(4409);
    for (int k = 0; k < 80; ++k) {
        const float fov = k < 16 ? test_support::kEdgeFloats[k].value() : SweepFloat(random, 3.5f);
        const float aspect = SweepFloat(random, 3.0f), a = SweepFloat(random, 5000.0f);
        const float b = k % 5 == 0 ? a : SweepFloat(random, 10.0f);  // near = far every fifth case
        ExpectSameProjection(image, fov, aspect, a, b, EntryMode(static_cast<size_t>(k)));
    }
}

// On the plausible words the half angle's multiple of the period changes at
// fov = 2 pi (half = pi) and 6 pi (half = 3 pi): a few ulps either side of
// each, both signs, the half angle reducing to either end of the period.
TEST(ProjectionFormsAtTheReductionsEdge, WriteTheSameMatrixWhereTheMultipleChanges) {
    const GuestImage image = test_support::camera::MakeCameraImage({.constants = ConstantSet::kPlausible});
    const float half = image.Read<float>(library_camera::words::kHalf);
    for (const double edge : {2 * M_PI, 6 * M_PI})
        for (const float sign : {1.0f, -1.0f}) {
            const uint32_t at = std::bit_cast<uint32_t>(static_cast<float>(edge));
            bool reduced_up = false, reduced_down = false;
            for (int32_t ulps = -4; ulps <= 4; ++ulps) {
                const float fov = sign * std::bit_cast<float>(at + static_cast<uint32_t>(ulps));
                const float reduced = cameras::ReduceAngle(image.base(), fov * half);
                (reduced > 0 ? reduced_up : reduced_down) = true;
                ExpectSameProjection(image, fov, 1.7777778f, 2000.0f, 0.5f, EntryMode(static_cast<size_t>(ulps + 4)));
            }
            EXPECT_TRUE(reduced_up && reduced_down) << "the cases straddle the change of multiple at " << edge * sign;
        }
}

INSTANTIATE_TEST_SUITE_P(ConstantSets, ProjectionForms, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "OnPlausibleWords"
                                                                                      : "OnScrambledWords");
                         });

// With native_matrix_math off the translated rotations and product run, and
// the translated product stages its operands in the 128 bytes below the
// update's frame, over the last rotation's matrix: the words the camera's
// product leaves there are the math library's scratch, masked here.
TEST(CameraFormsWithTheTranslatedMathLibrary, WriteTheSameWordsOutsideTheProductsStaging) {
    for (const ConstantSet constants : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const GuestImage image = test_support::camera::MakeCameraImage({.constants = constants});
        WriteInputs(image, kCamera, CameraInputs{});
        ScopedSwitch translated_math(FLAGS_native_matrix_math_storage_(), false);
        PPCContext ctx = MakeContext();
        ctx.r3 = kCamera;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        ScratchMask mask = TranslatedMathUpdateScratch(r1);
        mask.ranges.push_back({r1 - lc::kUpdateFrame - 128, 128});
        const FormsRun run = RunForms(image, ctx, &sub_82593568, mask);
        for (const auto& difference : run.outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(NoteDifference(run.translated.products, run.native.products), "");
        EXPECT_EQ(NoteDifference(run.translated.copies, run.native.copies), "");
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
