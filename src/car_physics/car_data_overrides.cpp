// The car data's overrides. Each reads native_car_physics on every call; with
// it on, the adapter clears the flush bits (this is scalar code), takes the
// record and its arguments from the low halves of r3 to r5 and calls the
// native. The defaults have no override of their own: the native constructor
// runs them, and with the switch off the translated constructor calls the
// translated defaults.
#include <array>

#include "car_physics/car_data.h"
#include "car_physics/car_data_overrides.h"
#include "car_physics/flags.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "guest/override.h"
#include "qel_pch.h"

namespace car_physics {
namespace {

using guest::Low;

// The defaults' scratch is the frame the translated constructor opens.
void AdaptConstruct(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    CarDataConstruct(base, Low(ctx.r3), Low(ctx.r1) - kCarDataConstructFrame);
}

void AdaptFillAxle(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    CarDataFillAxle(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

void AdaptConvertUnits(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = CarDataConvertUnits(base, Low(ctx.r3));
}

}  // namespace
}  // namespace car_physics

// One line per override: guest address, the title's name, the adapter.
#define QEL_CAR_DATA_OVERRIDES(X)                                      \
    X(820AEF80, "CarData::CarData", (&car_physics::AdaptConstruct))    \
    X(820AEE98, "CarData::FillAxle", (&car_physics::AdaptFillAxle))    \
    X(820AF018, "CarData::ConvertUnits", (&car_physics::AdaptConvertUnits))

#define QEL_CAR_DATA_OVERRIDE(address, name, adapter) QEL_OVERRIDE(sub_##address, native_car_physics, adapter)
QEL_CAR_DATA_OVERRIDES(QEL_CAR_DATA_OVERRIDE)
#undef QEL_CAR_DATA_OVERRIDE

namespace car_physics {

#define QEL_CAR_DATA_ROW(address, name, adapter) \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, adapter, \
                       &FLAGS_native_car_physics_storage_},
constexpr std::array<guest::OverrideRow, kCarDataOverrideCount> kRows = {QEL_CAR_DATA_OVERRIDES(QEL_CAR_DATA_ROW)};
#undef QEL_CAR_DATA_ROW
static_assert(guest::AddressesUnique(kRows));

const std::array<guest::OverrideRow, kCarDataOverrideCount> kCarDataOverrides = kRows;

}  // namespace car_physics
