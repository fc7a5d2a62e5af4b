/*
 * Reads one big-endian word from guest memory and stores it unconverted at offset 0xC of four
 * consecutive 16-byte rows.
 */
#include "matrix_math/set_ws_to_one.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace matrix_math {

void SetWsToOne(uint8_t* base, uint32_t element) {
    const uint32_t one = guest::load_be<uint32_t>(base, kOneConstant);
    for (uint32_t row = 0; row < 4; ++row) guest::store_be<uint32_t>(base, element + 16 * row + 0xC, one);
    QEL_LOG_ONCE("sub_8209B038 SetWsToOne");
}

}  // namespace matrix_math
