#include "command_list/allocation.h"

#include "command_list/list_record.h"
#include "guest/byte_order.h"

namespace command_list {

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

uint32_t AllocateBytes(uint8_t* base, uint32_t list, uint32_t bytes, bool with_header) {
    const uint32_t payload = SlotsForBytes(bytes);
    if (!Fits(base, list, payload + (with_header ? 1u : 0u))) return 0;
    if (with_header) {
        const uint32_t header = TakeSlots(base, list, 1);
        guest::store_be<uint32_t>(base, header, kBytesCommand);
        guest::store_be<uint32_t>(base, header + 4, payload);
    }
    return TakeSlots(base, list, payload);
}

}  // namespace command_list
