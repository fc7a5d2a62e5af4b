// The vehicle's state from its rigid body, natively, with its override.
// Words the title only moves are copied raw; the wheels' y offsets and the
// track widths are single operations as the title's scalar code does them
// (the first track width under the flush mode the draw matrix's products
// leave); vectors and matrices go through the shared math natives.
#include "car_physics/vehicle_sync.h"

#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/matrix_copies.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "interpolation/draw_state.h"
#include "matrix_math/products.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/constants.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_routines.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;

constexpr uint32_t kHalfFactor = 0x82001BE4u;
constexpr uint32_t kAxisTemporary = 80;
constexpr uint32_t kLocalPoints = 96;
constexpr uint32_t kWorldPoints = 160;
constexpr uint32_t kPosition = 224;
constexpr uint32_t kNegatedPosition = 240;
constexpr uint32_t kAxleSums = 256;

// The car data's wheel geometry, wheel w at +880 + 96w.
constexpr uint32_t WheelContactPoint(uint32_t w) { return 896 + 96 * w; }
constexpr uint32_t HalfTrack(uint32_t w) { return 912 + 96 * w; }

// Fields of a wheel block.
constexpr uint32_t kMountZ = 24;
constexpr uint32_t kMountPosition = 64;
constexpr uint32_t kHubPosition = 80;
// Fields of an axle block and of the rigid body.
constexpr uint32_t kAxleTrackWidth = 104;
constexpr uint32_t kBodyDrawMatrixAddress = 12;
constexpr uint32_t kBodySpeed = 160;
constexpr uint32_t kBodyAngularVelocity = 96;
constexpr uint32_t kBodyPosition = 208;
constexpr uint32_t kBodyMatrix = 288;

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::MoveVector;
// Local wheel points (raised by the suspension travel when `travel`), their
// world images, then copied into the wheels' `field`, after all four.
void WheelPass(uint8_t* base, uint32_t vehicle, uint32_t data, uint32_t scratch, bool travel, uint32_t field) {
    for (uint32_t w = 0; w < v::kWheelCount; ++w) {
        const uint32_t point = scratch + kLocalPoints + 16 * w;
        const uint32_t wheel = vehicle + v::Wheel(w);
        MoveVector(base, point, data + WheelContactPoint(w));
        if (travel)
            ppc_ops::Stfs(base, point + 4,
                          ppc_ops::Fadds(ppc_ops::Lfs(base, point + 4),
                                         ppc_ops::Lfs(base, wheel + v::wheel::kSuspensionTravel)));
        const uint32_t half_track = Word(base, data + HalfTrack(w));
        PutWord(base, wheel + kMountZ, half_track);
        PutWord(base, point + 8, half_track);
    }
    for (uint32_t w = 0; w < v::kWheelCount; ++w)
        vector_library::MatrixTransformPoint(base, scratch + kWorldPoints + 16 * w, vehicle + v::kBodyMatrix,
                                             scratch + kLocalPoints + 16 * w);
    for (uint32_t w = 0; w < v::kWheelCount; ++w)
        MoveVector(base, vehicle + v::Wheel(w) + field, scratch + kWorldPoints + 16 * w);
}

// mount_z of the axle's first wheel less its second's; under the flush mode
// when `flushed` (its operands and result pinned inside the zone).
double TrackWidth(uint8_t* base, uint32_t vehicle, uint32_t first_wheel, bool flushed) {
    double first = ppc_ops::Lfs(base, vehicle + v::Wheel(first_wheel) + kMountZ);
    double second = ppc_ops::Lfs(base, vehicle + v::Wheel(first_wheel + 1) + kMountZ);
    if (!flushed) return ppc_ops::Fsubs(first, second);
    vector_library::FlushZone zone;
    vector_library::Pin(first);
    vector_library::Pin(second);
    double width = ppc_ops::Fsubs(first, second);
    vector_library::Pin(width);
    return width;
}

void AxleCentre(uint8_t* base, uint32_t vehicle, uint32_t axle, uint32_t first_wheel, uint32_t sum) {
    vector_library::Vec3Sum(base, sum, vehicle + v::Wheel(first_wheel) + kMountPosition,
                            vehicle + v::Wheel(first_wheel + 1) + kMountPosition);
    vector_library::Vec4Scaled(base, vehicle + v::Axle(axle), sum, ppc_ops::Lfs(base, kHalfFactor));
}

}  // namespace

double VehicleSyncFromBody(uint8_t* base, uint32_t vehicle, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B13C8 Vehicle::SyncFromBody");
    const uint32_t body = Word(base, vehicle + v::kBody);
    const uint32_t data = Word(base, vehicle + v::kCarData);

    const uint32_t axis = scratch + kAxisTemporary;
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t lane = 0; lane < 12; lane += 4)
            PutWord(base, axis + lane, Word(base, body + kBodyMatrix + 16 * row + lane));
        PutWord(base, axis + 12, Word(base, vector_library::kZeroWord));
        MoveVector(base, vehicle + v::kBodyAxisX + 16 * row, axis);
    }
    PutWord(base, vehicle + v::kSpeed, Word(base, body + kBodySpeed));
    MoveVector(base, vehicle + v::kAngularVelocity, body + kBodyAngularVelocity);
    MatrixCopyRows(base, vehicle + v::kBodyMatrix, body + kBodyMatrix);

    WheelPass(base, vehicle, data, scratch, true, kHubPosition);
    WheelPass(base, vehicle, data, scratch, false, kMountPosition);

    const uint32_t position = scratch + kPosition, negated = scratch + kNegatedPosition;
    MoveVector(base, position, body + kBodyPosition);
    for (uint32_t lane = 0; lane < 16; lane += 4)
        PutWord(base, negated + lane, Word(base, position + lane) ^ 0x80000000u);
    const uint32_t draw = vehicle + v::kDrawMatrix;
    MatrixMultiplyTranslation(base, draw, vehicle + v::kBodyMatrix, negated, scratch - kMultiplyTranslationFrame);
    matrix_math::Multiply(base, draw, draw, vehicle + v::kOffsetMatrix);
    interpolation::DrawState::Get().OnMultiply(base, draw, draw, vehicle + v::kOffsetMatrix,
                                               kSyncFromBodyMultiplySite);
    MatrixMultiplyTranslation(base, draw, draw, position, scratch - kMultiplyTranslationFrame);
    PutWord(base, body + kBodyDrawMatrixAddress, draw);

    // The products leave the flush mode set for the first track width; the
    // vector sum after it clears it again for the second.
    ppc_ops::Stfs(base, vehicle + v::Axle(0) + kAxleTrackWidth, TrackWidth(base, vehicle, 0, true));
    AxleCentre(base, vehicle, 0, 0, scratch + kAxleSums);
    ppc_ops::Stfs(base, vehicle + v::Axle(1) + kAxleTrackWidth, TrackWidth(base, vehicle, 2, false));
    AxleCentre(base, vehicle, 1, 2, scratch + kAxleSums + 16);
    return ppc_ops::Lfs(base, kHalfFactor);
}

namespace {

using guest::Low;

void AdaptSyncFromBody(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t vehicle = Low(ctx.r3);
    ctx.f1 = VehicleSyncFromBody(base, vehicle, Low(ctx.r1) - kSyncFromBodyFrame);
    ctx.r3 = static_cast<uint32_t>(vehicle + vehicle_record::Axle(1));
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B13C8, native_car_physics, (&car_physics::AdaptSyncFromBody))
