/*
 * Lays out logical and physical pads in big-endian guest memory and gives the address of each
 * one's values block. The constructors put a table address in word 0, through which the input
 * update finds a source's values function.
 */
#include "input/pads.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace input {

void LogicalPadConstruct(uint8_t* base, uint32_t pad) {
    QEL_LOG_ONCE("sub_82591B38 LogicalPad::LogicalPad");
    guest::store_be<uint32_t>(base, pad, kLogicalPadTable);
    // Clears offsets 4 to 35, the four 8-byte source slots; the values block from 36 on is not
    // written.
    for (uint32_t offset = 4; offset < kLogicalPadValues; offset += 4) guest::store_be<uint32_t>(base, pad + offset, 0);
}

void PhysicalPadConstruct(uint8_t* base, uint32_t pad) {
    QEL_LOG_ONCE("sub_82591B68 PhysicalPad::PhysicalPad");
    guest::store_be<uint32_t>(base, pad, kPhysicalPadTable);
    guest::store_be<uint32_t>(base, pad + kPhysicalPadFlags, 0);
    // The two motor records as ClearValues::Init leaves them: {constant, 0, 0}.
    const uint32_t start = guest::load_be<uint32_t>(base, kZeroConstant);
    for (uint32_t channel : {kPhysicalPadRumble, kPhysicalPadRumble + 12}) {
        guest::store_be<uint32_t>(base, pad + channel, start);
        guest::store_be<uint32_t>(base, pad + channel + 4, 0);
        guest::store_be<uint32_t>(base, pad + channel + 8, 0);
    }
}

// Slot 2 has its enabled byte at offset 20 and its source at 24. The slot must be 0 to 3, as slot
// 4 would begin at the values block.
void LogicalPadBind(uint8_t* base, uint32_t pad, uint32_t slot, uint32_t source) {
    QEL_LOG_ONCE("sub_825918F0 LogicalPad::Bind");
    guest::store_be<uint8_t>(base, pad + 4 + 8 * slot, 1);
    guest::store_be<uint32_t>(base, pad + 8 + 8 * slot, source);
}

uint32_t LogicalPadValues(uint8_t*, uint32_t pad) {
    QEL_LOG_ONCE("sub_82591B30 LogicalPad::Values");
    return pad + kLogicalPadValues;
}

uint32_t PhysicalPadValues(uint8_t*, uint32_t pad) {
    QEL_LOG_ONCE("sub_820988B8 PhysicalPad::Values");
    return pad + kPhysicalPadValues;
}

}  // namespace input
