// Guest-to-guest copies: the checked host copy and move other natives use, and
// the title's second copy routine.
#include <cstring>

#include "c_runtime/guest_views.h"
#include "c_runtime/mem_functions.h"
#include "c_runtime/mem_guest_access.h"

namespace c_runtime {

bool Memcpy(uint8_t* base, uint32_t destination, uint32_t source, uint32_t length) {
    if (length == 0) return true;
    if (MayShare(destination, length, source, length)) return false;  // also false when either leaves its view
    std::memcpy(base + destination, base + source, length);
    return true;
}

bool MemmoveDown(uint8_t* base, uint32_t destination, uint32_t source, uint32_t length) {
    if (length == 0) return true;
    if (!InOneView(destination, length) || !InOneView(source, length)) return false;
    if (!MayShare(destination, length, source, length)) {
        std::memcpy(base + destination, base + source, length);
        return true;
    }
    // Sharing through two views: the host addresses are two mappings of one
    // memory, so a host move could not tell which way to go.
    if (ViewOf(destination) != ViewOf(source)) return false;
    std::memmove(base + destination, base + source, length);
    return true;
}

namespace {

// Exactly the title's order: leading bytes, words read then written, trailing bytes.
void CopyForwardInOrder(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count) {
    while (count > 0 && (destination & 3u) != 0) {
        StoreByte(base, destination++, LoadByte(base, source++));
        --count;
    }
    for (uint32_t words = count / 4; words > 0; --words) {
        StoreRawWord(base, destination, LoadRawWord(base, source));
        destination += 4;
        source += 4;
    }
    for (uint32_t rest = count % 4; rest > 0; --rest) StoreByte(base, destination++, LoadByte(base, source++));
}

}  // namespace

void CopyForward(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count) {
    if (count == 0) return;
    if (InOneView(destination, count) && InOneView(source, count)) {
        if (!MayShare(destination, count, source, count)) {
            std::memcpy(base + destination, base + source, count);
            return;
        }
        // Within one view with the destination at or below the source, every
        // source byte is read before the ascending copy overwrites it: a move.
        if (ViewOf(destination) == ViewOf(source) && destination <= source) {
            std::memmove(base + destination, base + source, count);
            return;
        }
    }
    CopyForwardInOrder(base, destination, source, count);
}

}  // namespace c_runtime
