/*
 * Reserves room in a guest command list: each public allocator turns its request into payload
 * slots and header words, and one shared helper checks the space, then advances the used count and
 * write pointer together.
 */
#include "command_list/allocation.h"

#include "command_list/list_record.h"
#include "guest/byte_order.h"

namespace command_list {
namespace {

uint32_t AllocatePayload(uint8_t* base, uint32_t list, uint32_t payload, bool with_header, uint32_t command,
                         uint32_t header_word) {
    // One check covers header and payload, since TakeSlots checks nothing and a later refusal
    // would strand a written header. With capacity 10 and 4 used, 5 payload slots fit alone (9 <
    // 10) but not with a header (10).
    if (!Fits(base, list, payload + (with_header ? 1u : 0u))) return 0;
    if (with_header) {
        const uint32_t header = TakeSlots(base, list, 1);
        guest::store_be<uint32_t>(base, header, command);
        guest::store_be<uint32_t>(base, header + 4, header_word);
    }
    return TakeSlots(base, list, payload);
}

}  // namespace

bool Fits(uint8_t* base, uint32_t list, uint32_t slots) {
    const uint32_t used = guest::load_be<uint32_t>(base, list + kUsed);
    return used + slots < guest::load_be<uint32_t>(base, list + kCapacity);
}

uint32_t TakeSlots(uint8_t* base, uint32_t list, uint32_t slots) {
    guest::store_be<uint32_t>(base, list + kUsed, guest::load_be<uint32_t>(base, list + kUsed) + slots);
    const uint32_t at = guest::load_be<uint32_t>(base, list + kWritePointer);
    guest::store_be<uint32_t>(base, list + kWritePointer, at + slots * kSlotSize);
    return at;
}

uint32_t AllocateVertices(uint8_t* base, uint32_t list, uint32_t count, bool with_header) {
    // The header keeps the vertex count, not the slots: 3 vertices take 72 bytes, so 5 slots,
    // under a header word of 3.
    return AllocatePayload(base, list, SlotsForVertices(count), with_header, kVerticesCommand, count);
}

uint32_t AllocateBytes(uint8_t* base, uint32_t list, uint32_t bytes, bool with_header) {
    const uint32_t payload = SlotsForBytes(bytes);
    return AllocatePayload(base, list, payload, with_header, kBytesCommand, payload);
}

uint32_t AllocateResolve(uint8_t* base, uint32_t list, bool with_header) {
    return AllocatePayload(base, list, kResolveSlots, with_header, kResolveCommand, kResolveSlots);
}

}  // namespace command_list
