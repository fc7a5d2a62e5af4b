/*
 * Writes the camera passes' commands into a command list in guest memory, every field big-endian.
 * RecordingFits is asked once for the total of slots, then come OpenRecording, the Put functions
 * and CloseRecording; the steps after the first make no room check here. A unit is a header slot,
 * its commands and an end command, and the header's address stands for the whole unit.
 */
#include "cameras/recording.h"

#include <bit>

#include "command_list/allocation.h"
#include "command_list/chunks.h"
#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "ppc_double_ops.h"
#include "records/camera_recording.h"

namespace cameras {

namespace cl = command_list;
namespace rec = camera_recording;

using guest::load_be;
using guest::store_be;

bool RecordingFits(uint8_t* base, uint32_t list, uint32_t slots) {
    const bool open_here = load_be<uint8_t>(base, list + cl::kOpenFlag) != 0;
    // The count sits at a fixed guest address, not in the list, so non-zero with this list's flag
    // clear means another list's chunk is open.
    if (!open_here && load_be<uint32_t>(base, cl::kOpenChunkCount) != 0) return false;
    const uint32_t used = load_be<uint32_t>(base, list + cl::kUsed);
    // For example, used 0xFFFFFFF0 and 0x20 slots give 0x10, less than used.
    if (used + slots < used) return false;  // the sum overflows 32 bits
    return cl::Fits(base, list, slots);
}

void OpenRecording(uint8_t* base, uint32_t list) {
    if (load_be<uint8_t>(base, list + cl::kOpenFlag) == 0) cl::OpenChunk(base, list);
}

void CloseRecording(uint8_t* base, uint32_t list) { cl::CloseChunk(base, list); }

uint32_t TakeSlot(uint8_t* base, uint32_t list) { return cl::TakeSlots(base, list, 1); }

uint32_t TakeBlock(uint8_t* base, uint32_t list, uint32_t slots) { return cl::TakeSlots(base, list, slots); }

uint32_t PutCommand(uint8_t* base, uint32_t list, uint32_t id, uint32_t w1, uint32_t w2) {
    const uint32_t slot = TakeSlot(base, list);
    store_be<uint32_t>(base, slot + 0, id);
    store_be<uint32_t>(base, slot + 4, w1);
    store_be<uint32_t>(base, slot + 8, w2);
    return slot;
}

uint32_t PutUnitHeader(uint8_t* base, uint32_t list) {
    const uint32_t slot = TakeSlot(base, list);
    store_be<uint16_t>(base, slot + rec::kHeaderKind, rec::kUnitKind);
    store_be<uint32_t>(base, slot + rec::kHeaderLink, 0);
    return slot;
}

void PutUnitEnd(uint8_t* base, uint32_t list) { PutCommand(base, list, rec::kEndCommand, 0, 0); }

// Takes four slots, one by one; kConstantsChunkSlots must change with them, or a room check made
// with it falls short.
uint32_t ConstantsChunk(uint8_t* base, uint32_t list, uint32_t value) {
    const uint32_t header = PutUnitHeader(base, list);
    PutCommand(base, list, rec::kConstantsCommand, 1, rec::kConstantsRegister);
    store_be<uint32_t>(base, TakeSlot(base, list), value);
    PutUnitEnd(base, list);
    return header;
}

void PutClear(uint8_t* base, uint32_t list, uint32_t flags, uint32_t colour, uint32_t depth_bits) {
    PutCommand(base, list, rec::kClearCommand, 1, 0);
    // Only six words of the block are written; the others keep what the memory held.
    const uint32_t block = TakeBlock(base, list, rec::kClearBlockSlots);
    store_be<uint32_t>(base, block + rec::kClearRectCount, 0);
    store_be<uint32_t>(base, block + rec::kClearRectList, 0);
    store_be<uint32_t>(base, block + rec::kClearFlags, flags);
    store_be<uint32_t>(base, block + rec::kClearColour, colour);
    store_be<uint32_t>(base, block + rec::kClearDepthValue, depth_bits);
    store_be<uint32_t>(base, block + rec::kClearStencil, 0);
}

uint32_t DepthFromInteger(uint32_t depth) {
    // Depth 1 becomes 1.0f and so 0x3F800000, the word PutClear takes.
    return std::bit_cast<uint32_t>(static_cast<float>(ppc_ops::UnsignedWordToSingle(depth)));
}

}  // namespace cameras
