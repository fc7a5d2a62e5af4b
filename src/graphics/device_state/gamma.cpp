#include "graphics/device_state/gamma.h"

#include <array>

#include "display/gamma.h"
#include "graphics/device_state/guest_address.h"
#include "graphics/device_state/register_shadow.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/window_access.h"

namespace graphics::device_state {

bool SetGammaRamp(uint8_t* base, uint32_t device, uint32_t ramp) {
    QEL_LOG_ONCE("sub_822A3A20 Device::SetGammaRamp");
    const uint32_t stored = device + kGammaRamp;
    if (!Plain(stored, kGammaRampBytes).plain) return false;
    static const display::GammaCurve curve = display::MakeGammaCurve(display::Gamma{2, 2.2222223f}, false);
    std::array<uint16_t, kGammaRampEntries> out;
    bool same = true;
    for (uint32_t i = 0; i < kGammaRampEntries; ++i) {
        // The source is the caller's and may lie anywhere: read it wrapping.
        const uint16_t entry = guest::LoadWrapped<uint16_t>(base, ramp + 2 * i);
        out[i] = static_cast<uint16_t>(curve[entry >> 6] << 6);
        same = same && guest::load_be<uint16_t>(base, stored + 2 * i) == out[i];
    }
    if (same) return true;
    for (uint32_t i = 0; i < kGammaRampEntries; ++i) guest::store_be<uint16_t>(base, stored + 2 * i, out[i]);
    return true;
}

}  // namespace graphics::device_state
