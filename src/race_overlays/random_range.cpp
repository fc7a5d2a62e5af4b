/*
 * Takes one draw from the shared random state and maps it linearly between two bounds, rounding to
 * single at each step.
 */
#include "race_overlays/random_range.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_float_ops.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/views.h"
#include "records/overlay_sprites.h"

namespace race_overlays {

float RandomRange(uint8_t* base, double lo, double hi, uint32_t /*scratch*/) {
    const int32_t draw = static_cast<int32_t>(Rand(base));
    const double span = ppc_ops::Fsubs(hi, lo);
    const double scaled = ppc_ops::Fmuls(span, static_cast<double>(draw));  // a 15-bit draw is exact
    const double scale = static_cast<double>(guest::load_be<float>(base, overlay_sprites::random::kScale));
    // The product stays unrounded until lo is added, so a separate multiply and add could differ
    // in the last bit.
    const float result = static_cast<float>(ppc_ops::Fmadds(scaled, scale, lo));  // already single
    guest::LogRunning(once::kRandomRange);
    return result;
}

}  // namespace race_overlays
