#include "c_runtime/format_stream_output.h"

#include "c_runtime/guest_views.h"
#include "guest/byte_order.h"

namespace c_runtime {
namespace {

using guest::load_be;
using guest::store_be;

bool StringStreamWithoutBuffer(const uint8_t* base, uint32_t stream) {
    return (load_be<uint32_t>(base, stream + kStreamFlags) & kStreamIsString) != 0 &&
           load_be<uint32_t>(base, stream + kStreamBuffer) == 0;
}

void AddToCount(uint8_t* base, uint32_t count, uint32_t amount) {
    store_be<uint32_t>(base, count, load_be<uint32_t>(base, count) + amount);
}

// One byte into the buffer, in the title's order: the room, the byte, the
// next-write address, the count. The caller has checked the room.
void PutByte(uint8_t* base, uint8_t byte, uint32_t stream, uint32_t count, int32_t room) {
    store_be<int32_t>(base, stream + kStreamRoom, room);
    const uint32_t next = load_be<uint32_t>(base, stream + kStreamNext);
    store_be<uint8_t>(base, next, byte);
    store_be<uint32_t>(base, stream + kStreamNext, next + 1);
    AddToCount(base, count, 1);
}

}  // namespace

int WriteChar(uint8_t* base, uint32_t character, uint32_t stream, uint32_t count) {
    if (StringStreamWithoutBuffer(base, stream)) {
        AddToCount(base, count, 1);
        return kCharCounted;
    }
    const int32_t room = load_be<int32_t>(base, stream + kStreamRoom) - 1;
    if (room < 0) return kBufferFull;
    PutByte(base, static_cast<uint8_t>(character), stream, count, room);
    return kCharWritten;
}

bool WriteMultiChar(uint8_t* base, uint32_t source, int32_t number, uint32_t stream, uint32_t count, int& last) {
    last = -1;
    if (StringStreamWithoutBuffer(base, stream)) {
        AddToCount(base, count, static_cast<uint32_t>(number));
        return true;
    }
    if (number <= 0) return true;

    const uint32_t length = static_cast<uint32_t>(number);
    const uint32_t destination = load_be<uint32_t>(base, stream + kStreamNext);
    if (MayShare(stream, kStreamRecordSize, count, 4) ||
        MayShare(stream, kStreamRecordSize, destination, length) ||
        MayShare(count, 4, destination, length)) {
        return false;
    }
    int32_t room = load_be<int32_t>(base, stream + kStreamRoom);
    if (static_cast<uint32_t>(room < 0 ? 0 : room) < length) return false;
    if (0xFFFFFFFEu - load_be<uint32_t>(base, count) < length) return false;

    // Byte by byte: a source that overlaps the record or the count reads what
    // the bytes before it left there, as in the title's loop.
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t byte = load_be<uint8_t>(base, source + i);
        PutByte(base, byte, stream, count, --room);
        last = byte;
    }
    return true;
}

}  // namespace c_runtime
