// The library camera natively: the angle reduction, the series, the
// projection, the field of view and the viewport size, the update of the
// camera's matrices and the constructor. Scalar steps run with the flush
// bits as the adapters leave them (off); the vector unit's steps (the
// series, the translation's dots, the rotations and the product) in flush
// zones of their own.
#include "cameras/library_camera.h"

#include <bit>

#include "guest/byte_order.h"
#include "guest/fused_steps.h"
#include "guest/once_log.h"
#include "guest/truncate_to_integer.h"
#include "interpolation/draw_state.h"
#include "matrix_math/angle_series.h"
#include "matrix_math/products.h"
#include "matrix_math/transforms.h"
#include "records/library_camera.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_dot.h"

namespace cameras {
namespace {

namespace lc = library_camera;
namespace words = library_camera::words;

// The camera's words and the series' own names for them are the same words.
static_assert(words::kOddSeries == matrix_math::angle_series::kOddSeries);
static_assert(words::kEvenSeries == matrix_math::angle_series::kEvenSeries);
static_assert(words::kOne == matrix_math::angle_series::kOne);
static_assert(words::kReductionScale == matrix_math::angle_series::kReductionScale);
static_assert(words::kReductionStep == matrix_math::angle_series::kReductionStep);
static_assert(lc::kPiBits == matrix_math::angle_series::kPiBits);

using vector_library::AddF;
using vector_library::DivF;
using vector_library::MulF;
using vector_library::NegF;

float LoadF(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
void StoreF(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }
uint32_t LoadW(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void StoreW(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// The matrices and vectors of a camera sit at its address rounded down to 16.
uint32_t Aligned(uint32_t address) { return address & ~15u; }

// The projection with the operands every caller passes: the camera's own
// field of view, aspect, far and near words.
void RebuildProjection(uint8_t* base, uint32_t camera) {
    BuildProjection(base, camera, camera + lc::kFieldOfView, camera + lc::kAspect, camera + lc::kFar,
                    camera + lc::kNear);
}

// The series of the camera's half angle: ReduceAngle(+368 * the half-angle
// factor).
SeriesValues HalfAngleSeries(const uint8_t* base, float field_of_view) {
    return SinCosSeries(base, ReduceAngle(base, MulF(field_of_view, LoadF(base, words::kHalf))));
}

}  // namespace

float ReduceAngle(const uint8_t* base, float angle) {
    const float s = AddF(angle, matrix_math::SignedPi(angle));
    const float k = MulF(LoadF(base, words::kReductionScale), s);
    const float m = static_cast<float>(guest::TruncateToInt32(k));
    // m * step - a, one rounding to double, by the processor's rule (a NaN
    // keeps its sign there, and the negation then flips it).
    const double t = guest::FusedMultiplySub(static_cast<double>(m), static_cast<double>(LoadF(base, words::kReductionStep)),
                                             static_cast<double>(angle));
    return vector_library::ToFloat(-t);
}

SeriesValues SinCosSeries(const uint8_t* base, float x) {
    const matrix_math::SineCosine series = matrix_math::SeriesOfReduced(base, x);
    return {series.cosine, series.sine};
}

void BuildProjection(uint8_t* base, uint32_t camera, uint32_t fov, uint32_t aspect, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_825932E8 Camera::BuildProjection");
    const SeriesValues series = HalfAngleSeries(base, LoadF(base, fov));
    const float y = DivF(series.cosine, series.sine);
    const float near_word = LoadF(base, b), far_word = LoadF(base, a);
    const float q = DivF(near_word, vector_library::SubF(near_word, far_word));
    const float x = DivF(y, LoadF(base, aspect));
    const float w = NegF(MulF(far_word, q));
    const uint32_t rows[16] = {
        std::bit_cast<uint32_t>(x), 0, 0, 0,                            //
        0, std::bit_cast<uint32_t>(y), 0, 0,                            //
        0, 0, std::bit_cast<uint32_t>(q), lc::kLiteralOne,              //
        0, 0, std::bit_cast<uint32_t>(w), 0,                            //
    };
    const uint32_t p = Aligned(camera) + lc::kProjection;
    for (uint32_t k = 0; k < 16; ++k) StoreW(base, p + 4 * k, rows[k]);
}

void SetFieldOfView(uint8_t* base, uint32_t camera, double angle) {
    QEL_LOG_ONCE("sub_82593278 Camera::SetFieldOfView");
    // fmuls f0,f1,f0: the argument first, so of two NaNs the argument's survives.
    const float product = vector_library::ScalarTimes(angle, LoadF(base, words::kFieldOfViewScale));
    StoreF(base, camera + lc::kFieldOfView, ReduceAngle(base, product));
}

void SetViewportSize(uint8_t* base, uint32_t camera, uint32_t width, uint32_t height) {
    QEL_LOG_ONCE("sub_82593500 Camera::SetViewportSize");
    StoreF(base, camera + lc::kViewportWidth, static_cast<float>(width));
    StoreF(base, camera + lc::kViewportHeight, static_cast<float>(height));
    StoreF(base, camera + lc::kAspect,
           DivF(LoadF(base, camera + lc::kViewportWidth), LoadF(base, camera + lc::kViewportHeight)));
    RebuildProjection(base, camera);
}

uint32_t Update(uint8_t* base, uint32_t camera, uint32_t frame) {
    QEL_LOG_ONCE("sub_82593568 Camera::Update");
    const uint32_t rotation = frame + lc::kUpdateRotation;
    const uint32_t angle_word = frame + lc::kUpdateAngleWord;
    const uint32_t scratch = frame - lc::kRotationScratchBelow;
    for (uint32_t k = 0; k < 16; ++k) StoreW(base, rotation + 4 * k, k % 5 == 0 ? lc::kLiteralOne : 0);

    // The rotations by the negated angles, y, x, then z.
    StoreW(base, angle_word, LoadW(base, camera + lc::kAngleY) ^ 0x80000000u);
    matrix_math::RotateY(base, rotation, rotation, angle_word, scratch);
    StoreW(base, angle_word, LoadW(base, camera + lc::kAngleX) ^ 0x80000000u);
    matrix_math::RotateX(base, rotation, rotation, angle_word, scratch);
    StoreW(base, angle_word, LoadW(base, camera + lc::kAngleZ) ^ 0x80000000u);
    matrix_math::RotateZ(base, rotation, rotation, angle_word, scratch);

    // The position through R's columns, in the vector unit's mode.
    float r[16], position[4], d[4];
    for (uint32_t k = 0; k < 16; ++k) r[k] = LoadF(base, rotation + 4 * k);
    for (uint32_t k = 0; k < 4; ++k) position[k] = LoadF(base, Aligned(camera) + lc::kPosition + 4 * k);
    {
        vector_library::FlushZone zone;
        for (float& lane : r) vector_library::Pin(lane);
        for (float& lane : position) vector_library::Pin(lane);
        for (uint32_t j = 0; j < 4; ++j) {
            const float column[4] = {r[j], r[4 + j], r[8 + j], r[12 + j]};
            d[j] = vector_library::VectorUnitDot4InZone(column, position);
        }
        for (float& lane : d) vector_library::Pin(lane);
    }
    const uint32_t translation = frame + lc::kUpdateTranslation;
    for (uint32_t j = 0; j < 4; ++j) StoreF(base, translation + 4 * j, d[j]);
    for (uint32_t j = 0; j < 3; ++j) StoreF(base, rotation + 48 + 4 * j, NegF(d[j]));

    matrix_math::Copy(base, camera + lc::kCameraMatrix, rotation);
    interpolation::DrawState::Get().OnCopy(base, camera + lc::kCameraMatrix, rotation, lc::kCopyCameraSite);
    matrix_math::Copy(base, camera + lc::kView, camera + lc::kCameraMatrix);
    interpolation::DrawState::Get().OnCopy(base, camera + lc::kView, camera + lc::kCameraMatrix, lc::kCopyViewSite);

    StoreF(base, camera + lc::kAspect,
           DivF(LoadF(base, camera + lc::kViewportWidth), LoadF(base, camera + lc::kViewportHeight)));
    RebuildProjection(base, camera);

    matrix_math::Multiply(base, camera + lc::kViewProjection, camera + lc::kView, camera + lc::kProjection);
    interpolation::DrawState::Get().OnMultiply(base, camera + lc::kViewProjection, camera + lc::kView,
                                               camera + lc::kProjection, lc::kMultiplySite);

    const SeriesValues series = HalfAngleSeries(base, LoadF(base, camera + lc::kFieldOfView));
    const float half_height = MulF(LoadF(base, camera + lc::kViewportHeight), LoadF(base, words::kHalf));
    StoreF(base, camera + lc::kFocalScale, MulF(DivF(half_height, series.sine), series.cosine));
    return camera + lc::kViewProjection;
}

uint32_t Construct(uint8_t* base, uint32_t camera, uint32_t frame) {
    QEL_LOG_ONCE("sub_82593908 Camera::Camera");
    StoreW(base, camera + lc::kVtableWord, lc::kVtable);
    const uint32_t one = LoadW(base, words::kOne), zero = LoadW(base, words::kZero);
    for (uint32_t w = lc::kFirstVectorW; w <= lc::kLastVectorW; w += 16) StoreW(base, camera + w, one);
    const uint32_t position[4] = {zero, LoadW(base, words::kDefaultY), LoadW(base, words::kDefaultZ), one};
    const uint32_t angles[4] = {zero, zero, zero, one};
    for (uint32_t k = 0; k < 4; ++k) {
        StoreW(base, camera + lc::kPosition + 4 * k, position[k]);
        StoreW(base, camera + lc::kAngles + 4 * k, angles[k]);
    }
    StoreW(base, camera + lc::kNear, LoadW(base, words::kDefaultNear));
    StoreW(base, camera + lc::kFar, LoadW(base, words::kDefaultFar));
    StoreW(base, camera + lc::kViewportWidth, LoadW(base, words::kDefaultWidth));
    StoreW(base, camera + lc::kViewportHeight, LoadW(base, words::kDefaultHeight));
    StoreW(base, camera + lc::kAspect, LoadW(base, words::kDefaultAspect));
    StoreF(base, camera + lc::kFieldOfView, ReduceAngle(base, LoadF(base, words::kDefaultFieldOfView)));
    RebuildProjection(base, camera);
    // The update's frame below this one, with its back chain as the title's
    // update stores it on entry.
    const uint32_t update_frame = frame - lc::kUpdateFrame;
    StoreW(base, update_frame, frame);
    Update(base, camera, update_frame);
    return camera;
}

}  // namespace cameras
