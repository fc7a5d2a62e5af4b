// The adapter of Car::Refresh's override (the override row in
// override_table.cpp runs it only while native_car_specs is set).
#include "car_specs/adapters.h"
#include "car_specs/car_refresh.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "qel_pch.h"

namespace car_specs {

// Car::Refresh (sub_820C4998; r3 = car entry). Scalar code: the inch-up and
// the tire changes are float steps, so the flush bits are cleared first, as
// the translated function clears them. When the native declines it has
// written nothing and changed no register, and the translated function does
// the whole refresh from the same context.
void AdaptCarRefresh(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    unsigned int result = 0;
    if (CarRefresh(base, guest::Low(ctx.r3), &result)) {
        ctx.r3 = result;
        return;
    }
    __imp__sub_820C4998(ctx, base);
}

}  // namespace car_specs
