#include "command_list/lifecycle.h"

#include <initializer_list>

#include "command_list/list_record.h"
#include "guest/byte_order.h"

namespace command_list {

void Construct(uint8_t* base, uint32_t list) {
    guest::store_be<uint32_t>(base, list + kVtable, kClassTable);
    for (uint32_t field : {kBufferIndex, kCapacity, kUsed, kStorage, kBuffer0Base, kBuffer1Base, kWriteBase}) {
        guest::store_be<uint32_t>(base, list + field, 0);
    }
    guest::store_be<uint8_t>(base, list + kOpenFlag, 0);
}

void Flip(uint8_t* base, uint32_t list) {
    guest::store_be<uint32_t>(base, list + kBufferIndex, guest::load_be<uint32_t>(base, list + kBufferIndex) ^ 1u);
}

void BeginTick(uint8_t* base, uint32_t list) {
    // The index is 0 or 1; any other word is read as the translated code
    // reads it, as a word offset from buffer 0's base.
    const uint32_t index = guest::load_be<uint32_t>(base, list + kBufferIndex);
    guest::store_be<uint32_t>(base, list + kWriteBase, guest::load_be<uint32_t>(base, list + BufferBaseField(index)));
    guest::store_be<uint32_t>(base, list + kPreviousUsed, guest::load_be<uint32_t>(base, list + kUsed));
    guest::store_be<uint32_t>(base, list + kUsed, 0);
}

}  // namespace command_list
