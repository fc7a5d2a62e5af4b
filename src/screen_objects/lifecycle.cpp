/*
 * Writes an object's clamped speed and its update mark into guest memory, or declines with false
 * so that the caller can run the translated function instead.
 */
#include "screen_objects/lifecycle.h"

#include <bit>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_float_ops.h"
#include "records/screen_objects.h"

namespace screen_objects {
namespace {

double LoadFloat(const uint8_t* base, uint32_t address) {
    return static_cast<double>(std::bit_cast<float>(guest::load_be<uint32_t>(base, address)));
}

}  // namespace

bool SetSpeed(uint8_t* base, uint32_t object, double speed) {
    QEL_LOG_ONCE("sub_8212FCC8 ScreenObject::SetSpeed");
    // Tested before either store, so the translated function starts from untouched memory.
    if (guest::load_be<uint8_t>(base, object + object::kRunning) != 0) return false;
    guest::store_be<uint8_t>(base, object + object::kSpeedUpdated, 1);
    const double one = LoadFloat(base, kOneWord);
    const double zero = LoadFloat(base, kZeroWord);
    // A NaN fails both comparisons and passes through.
    const double stored = speed > one ? one : (speed < zero ? zero : speed);
    // The guest's single store: a NaN keeps its payload bits as stfs keeps them.
    guest::store_be<uint32_t>(base, object + object::kSpeed, ppc_ops::DoubleToSingleBits(stored));
    return true;
}

}  // namespace screen_objects
