/*
 * Writes the colour filter's first colour and its factors into guest memory as big-endian singles.
 * Both setters pass their double arguments through StoreSingle and log a first-call line only
 * after the words are stored.
 */
#include "post_effects/color_filter.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_float_ops.h"
#include "records/post_effects.h"

namespace post_effects {
namespace {

namespace cf = color_filter;

// One label for each guest setter; the last three share ColorFilterSet, which picks the label by
// offset.
QEL_ONCE_LABEL(kSetColor0Line, "sub_821350F8 ColorFilter::SetColor0")
QEL_ONCE_LABEL(kSet8112Line, "sub_82135138 ColorFilter::Set8112")
QEL_ONCE_LABEL(kSet8116Line, "sub_82135140 ColorFilter::Set8116")
QEL_ONCE_LABEL(kSet8120Line, "sub_82135148 ColorFilter::Set8120")

// stfs: a NaN or an infinity by its bits, any other value rounded to single.
void StoreSingle(uint8_t* base, uint32_t address, double value) {
    guest::store_be<uint32_t>(base, address, ppc_ops::DoubleToSingleBits(value));
}

}  // namespace

void ColorFilterSetColor0(uint8_t* base, uint32_t filter, double r, double g, double b) {
    StoreSingle(base, filter + cf::kColor0, r);
    StoreSingle(base, filter + cf::kColor0 + 4, g);
    StoreSingle(base, filter + cf::kColor0 + 8, b);
    // Copied as raw bits, so unlike r, g and b this word goes through no rounding.
    guest::store_be<uint32_t>(base, filter + cf::kColor0W, guest::load_be<uint32_t>(base, cf::kZeroWord));
    guest::LogRunning(kSetColor0Line);
}

void ColorFilterSet(uint8_t* base, uint32_t filter, uint32_t offset, double value) {
    StoreSingle(base, filter + offset, value);
    switch (offset) {
        case cf::kFactor: guest::LogRunning(kSet8112Line); break;
        case cf::kFactorZ: guest::LogRunning(kSet8116Line); break;
        case cf::kFactorX: guest::LogRunning(kSet8120Line); break;
        default: break;
    }
}

}  // namespace post_effects
