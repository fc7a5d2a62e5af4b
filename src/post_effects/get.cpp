#include "post_effects/get.h"

#include "guest/byte_order.h"

namespace post_effects {

namespace {
constexpr uint32_t kTable = 0x826C5D80u;
}  // namespace

uint32_t Get(uint8_t* base, uint32_t n) {
    return guest::load_be<uint32_t>(base, static_cast<uint32_t>(kTable + 4u * n));
}

}  // namespace post_effects
