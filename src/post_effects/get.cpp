/*
 * Loads effect n's big-endian table word and returns it unchanged, zero included, logging the
 * first call.
 */
#include "post_effects/get.h"

#include "guest/byte_order.h"
#include "post_effects/once_lines.h"
#include "records/post_effects.h"

namespace post_effects {

uint32_t Get(uint8_t* base, uint32_t n) {
    const uint32_t effect = guest::load_be<uint32_t>(base, table::Slot(n));
    guest::LogRunning(once::kGet);
    return effect;
}

}  // namespace post_effects
