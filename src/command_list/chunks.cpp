/*
 * Opening sets the chunk's start, end, origin and write pointer to the write base; closing moves
 * the write base and chunk end up to the write pointer, so the next chunk follows directly. The
 * list's open flag and the program-wide count change together.
 */
#include "command_list/chunks.h"

#include <initializer_list>

#include "command_list/list_record.h"
#include "guest/byte_order.h"

namespace command_list {

OpenResult OpenChunk(uint8_t* base, uint32_t list) {
    // This list's flag is tested first: its open chunk also makes the count nonzero, which would
    // otherwise answer kOtherIsOpen.
    if (guest::load_be<uint8_t>(base, list + kOpenFlag) != 0) return kAlreadyOpen;
    if (guest::load_be<uint32_t>(base, kOpenChunkCount) != 0) return kOtherIsOpen;
    const uint32_t write_base = guest::load_be<uint32_t>(base, list + kWriteBase);
    for (uint32_t field : {kChunkStart, kChunkEnd, kWritePointer, kChunkOrigin}) {
        guest::store_be<uint32_t>(base, list + field, write_base);
    }
    guest::store_be<uint8_t>(base, list + kOpenFlag, 1);
    guest::store_be<uint32_t>(base, kOpenChunkCount, 1);
    return kOpened;
}

void CloseChunk(uint8_t* base, uint32_t list) {
    // A second close must stop here, or the shared count would be decremented twice.
    if (guest::load_be<uint8_t>(base, list + kOpenFlag) == 0) return;
    guest::store_be<uint8_t>(base, list + kOpenFlag, 0);
    const uint32_t write_pointer = guest::load_be<uint32_t>(base, list + kWritePointer);
    guest::store_be<uint32_t>(base, list + kWriteBase, write_pointer);
    guest::store_be<uint32_t>(base, list + kChunkEnd, write_pointer);
    guest::store_be<uint32_t>(base, kOpenChunkCount, guest::load_be<uint32_t>(base, kOpenChunkCount) - 1);
}

uint32_t ChunkSlots(uint8_t* base, uint32_t list) {
    const int32_t bytes = static_cast<int32_t>(guest::load_be<uint32_t>(base, list + kChunkEnd) -
                                               guest::load_be<uint32_t>(base, list + kChunkStart));
    // Start 0x1000 and end 0x1050 give 80 >> 4 = 5 slots.
    return static_cast<uint32_t>(bytes >> 4);
}

}  // namespace command_list
