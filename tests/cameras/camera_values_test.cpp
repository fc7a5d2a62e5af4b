// What the library camera's functions leave, on both forms: the viewport's
// words, the projection's fixed words and its depth mapping, the update's
// matrices, focal scale, result and interpolation notes with their sites,
// the constructor's defaults (and the words it leaves alone), and the
// adapters' stack condition.
#include <array>
#include <bit>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <fmt/format.h>

#include "cameras/camera_fixture.h"
#include "cameras/flags.h"
#include "cameras/library_camera.h"
#include "matrix_math/transforms.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace camera_tests;
using test_support::MakeContext;
using test_support::MatrixHookCalls;
using test_support::ScopedSwitch;
using test_support::camera::MakeCameraImage;
using test_support::camera::PassWordPattern;
namespace words = library_camera::words;

uint32_t W(float x) { return std::bit_cast<uint32_t>(x); }

// Both forms through the override, the switch set for the call.
enum class Form { kTranslated, kNative };
std::string FormName(Form form) { return form == Form::kNative ? "Native" : "Translated"; }

void Call(PPCFunc* function, Form form, PPCContext& ctx, const GuestImage& image) {
    ScopedSwitch flag(FLAGS_native_cameras_storage_(), form == Form::kNative);
    function(ctx, image.base());
}

class CameraValues : public testing::TestWithParam<Form> {};

struct ViewportCase {
    const char* name;
    uint32_t width, height;
    uint32_t width_word, height_word, aspect_word;
};
constexpr ViewportCase kViewportCases[] = {
    {"Size1280By720", 1280, 720, 0x44A00000u, 0x44340000u, 0x3FE38E39u},  // 1.7777778
    {"WidthTopBitIsUnsigned", 0x80000000u, 1, 0x4F000000u, 0x3F800000u, 0x4F000000u},
    {"WidthRoundsToNearestEven", 16777217u, 2, 0x4B800000u, 0x40000000u, 0x4B000000u},
    {"HeightZeroGivesInfinity", 640, 0, 0x44200000u, 0x00000000u, 0x7F800000u},
};

TEST_P(CameraValues, SetViewportSizeStoresBothSizesAndTheirQuotient) {
    for (const ViewportCase& c : kViewportCases) {
        SCOPED_TRACE(c.name);
        const GuestImage image = MakeCameraImage();
        WriteInputs(image, kCamera, CameraInputs{});
        PPCContext ctx = MakeContext();
        ctx.r3 = kCamera, ctx.r4 = c.width, ctx.r5 = c.height;
        Call(&sub_82593500, GetParam(), ctx, image);
        EXPECT_EQ(image.Read<uint32_t>(kCamera + lc::kViewportWidth), c.width_word);
        EXPECT_EQ(image.Read<uint32_t>(kCamera + lc::kViewportHeight), c.height_word);
        EXPECT_EQ(image.Read<uint32_t>(kCamera + lc::kAspect), c.aspect_word);
        EXPECT_EQ(ctx.r3, kCamera);
    }
}

// Whatever the operands (NaNs, zeros, near = far), eleven words of the
// projection are 0 and P[2][3] at +124 is 1.0; over the image's pattern.
TEST_P(CameraValues, BuildProjectionLeavesElevenZerosAndOneWhateverItsInputs) {
    const float odd[] = {NAN, 0.0f, -0.0f, INFINITY, 1.0e-40f, 3.0f};
    for (const float fov : odd)
        for (const float plane : odd) {
            const GuestImage image = MakeCameraImage();
            CameraInputs camera;
            camera.field_of_view = fov;
            camera.near_plane = plane;
            camera.far_plane = plane;
            WriteInputs(image, kCamera, camera);
            PPCContext ctx = MakeContext();
            ctx.r3 = kCamera, ctx.r4 = 1280, ctx.r5 = 720;
            Call(&sub_82593500, GetParam(), ctx, image);
            for (const uint32_t zero : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15})
                EXPECT_EQ(image.Read<uint32_t>(kCamera + lc::kProjection + 4 * zero), 0u) << "element " << zero;
            EXPECT_EQ(image.Read<uint32_t>(kCamera + 124), lc::kLiteralOne);
        }
}

// With the callers' operands the near plane maps to depth 1, the far plane to
// 0, and P[1][1] / P[0][0] is the aspect.
TEST_P(CameraValues, BuildProjectionMapsTheNearPlaneToOneAndTheFarPlaneToZero) {
    const GuestImage image = MakeCameraImage({.constants = ConstantSet::kPlausible});
    WriteInputs(image, kCamera, CameraInputs{});
    PPCContext ctx = MakeContext();
    ctx.r3 = kCamera, ctx.r4 = 1280, ctx.r5 = 720;
    Call(&sub_82593500, GetParam(), ctx, image);
    auto p = [&](int i, int j) { return image.Read<float>(kCamera + lc::kProjection + 16 * i + 4 * j); };
    const CameraInputs in;
    auto depth = [&](float z) { return (z * p(2, 2) + p(3, 2)) / (z * p(2, 3)); };
    EXPECT_NEAR(depth(in.near_plane), 1.0f, 1e-5);
    EXPECT_NEAR(depth(in.far_plane), 0.0f, 1e-5);
    EXPECT_NEAR(p(1, 1) / p(0, 0), 1280.0f / 720.0f, 1e-5);
    EXPECT_NEAR(p(1, 1), 1.0 / std::tan(in.field_of_view * 0.5), 1e-4);
}

// The update moves the position to the origin, copies the camera matrix
// into the view matrix, multiplies view by projection, sets the focal scale
// and answers camera + 144.
TEST_P(CameraValues, UpdateBuildsItsMatricesAndAnswersTheViewProjection) {
    const GuestImage image = MakeCameraImage({.constants = ConstantSet::kPlausible});
    const CameraInputs in;
    WriteInputs(image, kCamera, in);
    PPCContext ctx = MakeContext();
    ctx.r3 = kCamera;
    Call(&sub_82593568, GetParam(), ctx, image);
    EXPECT_EQ(ctx.r3, kCamera + lc::kViewProjection);
    auto m = [&](uint32_t at, int i, int j) { return image.Read<float>(kCamera + at + 16 * i + 4 * j); };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(W(m(lc::kView, i, j)), W(m(lc::kCameraMatrix, i, j)));
            double product = 0;
            for (int k = 0; k < 4; ++k) product += double(m(lc::kView, i, k)) * m(lc::kProjection, k, j);
            EXPECT_NEAR(m(lc::kViewProjection, i, j), product, 1e-3 * (1 + std::fabs(product)));
        }
    for (int j = 0; j < 3; ++j) {
        double moved = m(lc::kCameraMatrix, 3, j);
        for (int k = 0; k < 3; ++k) moved += double(in.position[k]) * m(lc::kCameraMatrix, k, j);
        EXPECT_NEAR(moved, 0.0, 1e-4) << "the position's coordinate " << j;
    }
    EXPECT_EQ(image.Read<uint32_t>(kCamera + lc::kAspect), W(in.width / in.height));
    EXPECT_NEAR(image.Read<float>(kCamera + lc::kFocalScale), in.height * 0.5 / std::tan(in.field_of_view * 0.5),
                1e-2);
}

// The notes: the three rotations' products with their tags and the frame's
// R and F - 80, the two copies and the product with the update's sites.
TEST_P(CameraValues, UpdateNotesItsRotationsCopiesAndProductWithTheirSites) {
    const GuestImage image = MakeCameraImage();
    WriteInputs(image, kCamera, CameraInputs{});
    MatrixHookCalls hooks;
    PPCContext ctx = MakeContext();
    ctx.r3 = kCamera;
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - lc::kUpdateFrame;
    Call(&sub_82593568, GetParam(), ctx, image);
    const Notes notes = TakeNotes(hooks);
    const uint32_t rotation = frame + lc::kUpdateRotation, scratch = frame - lc::kRotationScratchBelow;
    ASSERT_EQ(notes.products.size(), 4u);
    const uint32_t tags[] = {matrix_math::kRotateYTag, matrix_math::kRotateXTag, matrix_math::kRotateZTag};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(notes.products[k].caller, tags[k]);
        EXPECT_EQ(notes.products[k].out, rotation);
        EXPECT_EQ(notes.products[k].a, rotation);
        EXPECT_EQ(notes.products[k].b, scratch);
    }
    EXPECT_EQ(notes.products[3].caller, lc::kMultiplySite);
    EXPECT_EQ(notes.products[3].out, kCamera + lc::kViewProjection);
    EXPECT_EQ(notes.products[3].a, kCamera + lc::kView);
    EXPECT_EQ(notes.products[3].b, kCamera + lc::kProjection);
    ASSERT_EQ(notes.copies.size(), 2u);
    EXPECT_EQ(notes.copies[0].caller, lc::kCopyCameraSite);
    EXPECT_EQ(notes.copies[0].out, kCamera + lc::kCameraMatrix);
    EXPECT_EQ(notes.copies[0].b, rotation);
    EXPECT_EQ(notes.copies[1].caller, lc::kCopyViewSite);
    EXPECT_EQ(notes.copies[1].out, kCamera + lc::kView);
    EXPECT_EQ(notes.copies[1].b, kCamera + lc::kCameraMatrix);
}

// The constructor's words on both constant sets; the aspect it stores is
// replaced by the update's width / height, the matrices' w words by the
// matrices; the record's unused words keep what they held.
TEST_P(CameraValues, CameraConstructsItsDefaultsAndLeavesTheUnusedWords) {
    for (const ConstantSet constants : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(constants == ConstantSet::kPlausible ? "plausible" : "scrambled");
        const GuestImage image = MakeCameraImage({.constants = constants});
        PPCContext ctx = MakeContext();
        ctx.r3 = kCamera;
        Call(&sub_82593908, GetParam(), ctx, image);
        EXPECT_EQ(ctx.r3, kCamera);
        auto word = [&](uint32_t address) { return image.Read<uint32_t>(address); };
        EXPECT_EQ(word(kCamera), lc::kVtable);
        // The w words the matrices do not cover afterwards: the four spare vectors'.
        for (uint32_t w = lc::kSpareVectors + 12; w <= lc::kLastVectorW; w += 16)
            EXPECT_EQ(word(kCamera + w), word(words::kOne)) << "+" << w;
        const uint32_t position[] = {word(words::kZero), word(words::kDefaultY), word(words::kDefaultZ), word(words::kOne)};
        const uint32_t angles[] = {word(words::kZero), word(words::kZero), word(words::kZero), word(words::kOne)};
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(word(kCamera + lc::kPosition + 4 * k), position[k]);
            EXPECT_EQ(word(kCamera + lc::kAngles + 4 * k), angles[k]);
        }
        EXPECT_EQ(word(kCamera + lc::kNear), word(words::kDefaultNear));
        EXPECT_EQ(word(kCamera + lc::kFar), word(words::kDefaultFar));
        EXPECT_EQ(word(kCamera + lc::kViewportWidth), word(words::kDefaultWidth));
        EXPECT_EQ(word(kCamera + lc::kViewportHeight), word(words::kDefaultHeight));
        EXPECT_EQ(word(kCamera + lc::kFieldOfView),
                  W(cameras::ReduceAngle(image.base(), image.Read<float>(words::kDefaultFieldOfView))));
        EXPECT_EQ(word(kCamera + lc::kAspect),
                  W(image.Read<float>(words::kDefaultWidth) / image.Read<float>(words::kDefaultHeight)));
        for (uint32_t unused : {4u, 8u, 12u, 396u, 304u, 308u, 312u, 352u, 356u, 360u})
            EXPECT_EQ(word(kCamera + unused), PassWordPattern(kCamera + unused)) << "+" << unused;
        EXPECT_EQ(word(kCamera + lc::kSize), PassWordPattern(kCamera + lc::kSize)) << "the next record's first word";
    }
}

// Of two NaNs the argument's survives the product (fmuls f0,f1,f0): the
// reduction carries it through to +368 with its sign flipped, whichever form
// runs, however the factor's NaN reads.
TEST_P(CameraValues, SetFieldOfViewKeepsTheArgumentsNaNOverTheFactors) {
    struct NaNCase {
        const char* name;
        uint64_t argument_bits;
        uint32_t factor_bits;
        uint32_t stored;
    };
    const NaNCase cases[] = {
        {"QuietArgumentOverQuietFactor", 0x7FF8A00000000000ull, 0x7FC12300u, 0xFFC50000u},
        {"NegativeArgumentOverQuietFactor", 0xFFF8A00000000000ull, 0x7FC12300u, 0x7FC50000u},
        {"QuietArgumentOverNegativeFactor", 0x7FFC000000000000ull, 0xFFD00000u, 0xFFE00000u},
    };
    for (const NaNCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GuestImage image = MakeCameraImage({.constants = ConstantSet::kPlausible});
        image.Write<uint32_t>(words::kFieldOfViewScale, c.factor_bits);
        PPCContext ctx = MakeContext();
        ctx.r3 = kCamera;
        ctx.f1 = std::bit_cast<double>(c.argument_bits);
        Call(&sub_82593278, GetParam(), ctx, image);
        EXPECT_EQ(image.Read<uint32_t>(kCamera + lc::kFieldOfView), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, CameraValues, testing::Values(Form::kTranslated, Form::kNative),
                         [](const auto& info) { return FormName(info.param); });

// The frames hold vectors: with r1 off a 16-byte boundary the overrides
// that need one run the translated function even with the switch on. The
// translated prologue saves r31 at the caller's r1 - 16, which the native
// forms never write.
struct ConditionCase {
    const char* name;
    PPCFunc* function;
};
class CameraAdapterConditions : public testing::TestWithParam<ConditionCase> {};

TEST_P(CameraAdapterConditions, AnUnalignedStackRunsTheTranslatedFunction) {
    for (const uint32_t offset : {0u, 8u, 4u}) {
        SCOPED_TRACE(fmt::format("r1 at 16n + {}", (16 - offset) % 16));
        const GuestImage image = MakeCameraImage();
        WriteInputs(image, kCamera, CameraInputs{});
        PPCContext ctx = MakeContext(test_support::kStackTop - 0x100 - offset);
        ctx.r3 = kCamera, ctx.r4 = 1280, ctx.r5 = 720;
        ctx.r31 = 0x5157A7ED31ull;
        const uint32_t slot = static_cast<uint32_t>(ctx.r1) - 16;
        image.Write<uint64_t>(slot, 0);
        Call(GetParam().function, Form::kNative, ctx, image);
        EXPECT_EQ(image.Read<uint64_t>(slot), offset == 0 ? 0u : 0x5157A7ED31ull);
        EXPECT_EQ(ctx.r31, 0x5157A7ED31ull);
    }
}

INSTANTIATE_TEST_SUITE_P(Overrides, CameraAdapterConditions,
                         testing::Values(ConditionCase{"SetViewportSize", &sub_82593500},
                                         ConditionCase{"Update", &sub_82593568}, ConditionCase{"Camera", &sub_82593908}),
                         [](const auto& info) { return std::string(info.param.name); });

// SetFieldOfView needs no frame: it runs natively on any stack (the
// translated form would leave its reduction's steps in r9 to r11 and f11 to
// f13), and stores the reduction of the double in f1 times the factor,
// rounded once.
TEST(CameraSetFieldOfView, RunsNativelyOnAnyStackAndReducesTheScaledArgument) {
    const GuestImage image = MakeCameraImage({.constants = ConstantSet::kPlausible});
    PPCContext ctx = MakeContext(test_support::kStackTop - 0x104);
    ctx.r3 = kCamera;
    ctx.f1 = 60.0;
    ctx.r9 = 0x9999u, ctx.r10 = 0x1010u, ctx.r11 = 0x1111u;
    ctx.f11 = 11.0, ctx.f12 = 12.0, ctx.f13 = 13.0;
    image.Write<uint64_t>(static_cast<uint32_t>(ctx.r1) - 16, 0);
    Call(&sub_82593278, Form::kNative, ctx, image);
    EXPECT_EQ((std::array{ctx.r9, ctx.r10, ctx.r11}), (std::array<uint64_t, 3>{0x9999u, 0x1010u, 0x1111u}));
    EXPECT_EQ((std::array{ctx.f11, ctx.f12, ctx.f13}), (std::array{11.0, 12.0, 13.0}));
    const float product = static_cast<float>(60.0 * double(image.Read<float>(words::kFieldOfViewScale)));
    EXPECT_EQ(image.Read<uint32_t>(kCamera + lc::kFieldOfView), W(cameras::ReduceAngle(image.base(), product)));
    EXPECT_NEAR(image.Read<float>(kCamera + lc::kFieldOfView), M_PI / 3, 1e-6);
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(60.0));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
