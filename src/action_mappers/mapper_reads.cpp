// The native action reads.
#include "action_mappers/mapper_reads.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace action_mappers {
namespace {

// Bit `index` of the bit array at the field (word index / 32, bit index % 32).
uint32_t BitOf(uint8_t* base, uint32_t mapper, uint32_t field, uint32_t index) {
    // Indexes 0 to 29 all fall in the first word; index 29 reads bit 29 of it.
    const uint32_t word = guest::load_be<uint32_t>(base, mapper + field + 4 * (index >> 5));
    return (word >> (index & 31)) & 1u;
}

}  // namespace

uint32_t IndexOf(uint32_t id) {
    QEL_LOG_ONCE("sub_8210B140 ActionMapper::IndexOf");
    // Unsigned wrap lets one comparison cover both ends: id 150 becomes 0xFFFFFFFF and fails, 151
    // gives 0, 180 gives 29 and 181 fails with 30.
    const uint32_t index = id - kFirstActionId;
    return index < kActionCount ? index : kNotMapped;
}

uint32_t Held(uint8_t* base, uint32_t mapper, uint32_t id) {
    QEL_LOG_ONCE("sub_8210BE70 ActionMapper::Held");
    const uint32_t index = IndexOf(id);
    return index == kNotMapped ? 0 : BitOf(base, mapper, kHeld, index);
}

uint32_t Pressed(uint8_t* base, uint32_t mapper, uint32_t id) {
    QEL_LOG_ONCE("sub_8210BF40 ActionMapper::Pressed");
    const uint32_t index = IndexOf(id);
    return index == kNotMapped ? 0 : BitOf(base, mapper, kPressed, index);
}

// Set for a new press as well as for a repeat, since the update starts the fired word from the
// pressed one.
uint32_t Fired(uint8_t* base, uint32_t mapper, uint32_t id) {
    QEL_LOG_ONCE("sub_8210C010 ActionMapper::Fired");
    const uint32_t index = IndexOf(id);
    return index == kNotMapped ? 0 : BitOf(base, mapper, kFired, index);
}

uint32_t AnalogRaw(uint8_t* base, uint32_t mapper, uint32_t id) {
    QEL_LOG_ONCE("sub_8210BA28 ActionMapper::AnalogRaw");
    const uint32_t index = IndexOf(id);
    // Zero-extended, so 0x7FFF reads as 32767; an unmapped id answers 0 without touching guest
    // memory.
    return index == kNotMapped ? 0 : guest::load_be<uint16_t>(base, mapper + kRawAnalog + 2 * index);
}

}  // namespace action_mappers
