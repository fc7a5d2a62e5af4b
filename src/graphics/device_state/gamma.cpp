#include "graphics/device_state/gamma.h"

#include "display/gamma.h"
#include "display/guest_ramps.h"
#include "graphics/device_state/guest_address.h"
#include "graphics/device_state/register_shadow.h"
#include "guest/once_log.h"

namespace graphics::device_state {

static_assert(kGammaRampBytes == display::kGuestRampBytes);

bool SetGammaRamp(uint8_t* base, uint32_t device, uint32_t ramp) {
    QEL_LOG_ONCE("sub_822A3A20 Device::SetGammaRamp");
    const uint32_t stored = device + kGammaRamp;
    if (!Plain(stored, kGammaRampBytes).plain) return false;
    // The ramp is converted from sRGB for the fixed display gamma.
    const display::GammaCurve& curve = display::DisplayGammaCurve();
    // The source is the caller's and may lie anywhere: it is read wrapping.
    const display::GammaRamp out = display::ApplyGammaCurve(curve, display::LoadGammaRamp(base, ramp));
    if (display::LoadGammaRamp(base, stored) == out) return true;
    display::StoreGammaRamp(base, stored, out);
    return true;
}

}  // namespace graphics::device_state
