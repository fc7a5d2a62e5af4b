#include "hooks/vehicle_speed.h"

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "qel_pch.h"

namespace debug {
// Replaced by the debugging aids' own definition when they are linked.
__attribute__((weak)) void StateCapture_OnVehicleSeen(uint32_t) {}
}  // namespace debug

namespace hooks {

float Vehicle_GetSpeedKmh(uint8_t* base, uint32_t vehicle) {
    QEL_LOG_ONCE("sub_820C0128 Vehicle::GetSpeedKmh");
    // qel-fix: the factor is the title's word, not a copy of its usual value,
    // so an image that holds another factor is followed bit for bit.
    const float factor = guest::load_be<float>(base, kKmhPerMetrePerSecondWord);
    return guest::load_be<float>(base, vehicle + kVehicleSpeed) * factor;
}

}  // namespace hooks

extern "C" void sub_820C0128(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t vehicle = static_cast<uint32_t>(ctx.r3);
    debug::StateCapture_OnVehicleSeen(vehicle);
    ctx.f1 = static_cast<double>(hooks::Vehicle_GetSpeedKmh(base, vehicle));
}
