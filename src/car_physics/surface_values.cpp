// The surface values natively, with the height offset's override (the grip
// and drag factors have none: their natives are called by the native tyre
// grip and forces only). Words are moved unchanged; the result is the word
// read as a single.
#include "car_physics/surface_values.h"

#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/tire_wear.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace sv = surface_values;

using guest_singles::Word;

// The word at the source address copied into the wheel block's field.
double KeepCopy(uint8_t* base, uint32_t vehicle, uint32_t wheel, uint32_t source, uint32_t copy_field) {
    const uint32_t word = Word(base, source);
    guest::store_be<uint32_t>(base, vehicle + v::Wheel(wheel) + copy_field, word);
    return ppc_ops::SingleBitsToDouble(word);
}

}  // namespace

uint32_t SurfaceWordAddress(uint8_t* base, uint32_t vehicle, uint32_t wheel, uint32_t field, uint32_t default_word) {
    if (guest::load_be<uint8_t>(base, vehicle + v::kSurfacesReady) == 0) return default_word;
    uint32_t slot = 0;
    if (!SurfaceTableSlot(wheel, Word(base, vehicle + v::Wheel(wheel) + tire_wear::kSurfaceKind), &slot))
        return default_word;
    const uint32_t record = Word(base, vehicle + v::kSurfaceTable + 4 * slot);
    return record == 0 ? default_word : record + field;
}

double VehicleSurfaceValue(uint8_t* base, uint32_t vehicle, uint32_t wheel) {
    QEL_LOG_ONCE("sub_820B0508 Vehicle::SurfaceValue");
    return ppc_ops::SingleBitsToDouble(
        Word(base, SurfaceWordAddress(base, vehicle, wheel, sv::kHeightOffset, vehicle_constants::kZero)));
}

double VehicleSurfaceValue12(uint8_t* base, uint32_t vehicle, uint32_t wheel) {
    QEL_LOG_ONCE("sub_820B05B8 Vehicle::SurfaceValue12");
    return KeepCopy(base, vehicle, wheel, SurfaceWordAddress(base, vehicle, wheel, sv::kGripFactor, vehicle_constants::kOne),
                    sv::kSurfaceGrip);
}

double VehicleSurfaceValue20(uint8_t* base, uint32_t vehicle, uint32_t wheel) {
    QEL_LOG_ONCE("sub_820B0560 Vehicle::SurfaceValue20");
    return KeepCopy(base, vehicle, wheel, SurfaceWordAddress(base, vehicle, wheel, sv::kDragFactor, vehicle_constants::kZero),
                    sv::kSurfaceDrag);
}

namespace {

using guest::Low;

void AdaptSurfaceValue(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = VehicleSurfaceValue(base, Low(ctx.r3), Low(ctx.r4));
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B0508, native_car_physics, (&car_physics::AdaptSurfaceValue))
