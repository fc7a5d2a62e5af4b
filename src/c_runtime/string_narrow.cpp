// The narrow string copy, compare and search functions.
#include "c_runtime/mem_guest_access.h"
#include "c_runtime/string_functions.h"
#include "guest/once_log.h"

namespace c_runtime {
namespace {

// Only 'A' to 'Z' fold, whatever the locale.
int FoldAscii(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

// Copies up to and including the zero byte, then pads. "ab" with count 5 writes both letters and
// three zeros; "abc" with count 2 writes "ab" and no terminator.
void Strncpy(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count) {
    uint32_t written = 0;
    while (written < count) {
        const uint8_t c = LoadByte(base, source + written);
        StoreByte(base, destination + written, c);
        ++written;
        if (c == 0) break;
    }
    for (; written < count; ++written) StoreByte(base, destination + written, 0);
}

int Strncmp(uint8_t* base, uint32_t a, uint32_t b, int count) {
    for (int i = 0; i < count; ++i) {
        const uint8_t ca = LoadByte(base, a + static_cast<uint32_t>(i));
        const uint8_t cb = LoadByte(base, b + static_cast<uint32_t>(i));
        // Equal zero bytes end both strings, so the difference returned is then 0 and nothing
        // beyond them is read.
        if (ca != cb || ca == 0) return ca - cb;
    }
    return 0;
}

int Stricmp(uint8_t* base, uint32_t a, uint32_t b) {
    for (uint32_t i = 0;; ++i) {
        const uint8_t ca = LoadByte(base, a + i);
        const uint8_t cb = LoadByte(base, b + i);
        if (cb == 0) return ca;  // unfolded, and 0 when a ends here too
        // Both bytes are nonzero here. If only a has ended, the folded difference below is
        // negative and stops the loop.
        if (ca == cb) continue;
        const int difference = FoldAscii(ca) - FoldAscii(cb);
        if (difference != 0) return difference;
    }
}

int AsciiStrnicmp(uint8_t* base, uint32_t a, uint32_t b, uint32_t count) {
    QEL_LOG_ONCE("sub_825AC6B0 __ascii_strnicmp");
    // The loop increments i before comparing it with count, so a count of 0 would miss the stop at
    // its first test.
    if (count == 0) return 0;
    for (uint32_t i = 0;;) {
        const int fa = FoldAscii(LoadByte(base, a + i));
        const int fb = FoldAscii(LoadByte(base, b + i));
        ++i;
        // At the last counted byte the difference is returned even when it is 0: "ABCx" and "abcy"
        // with count 3 give 0.
        if (i == count || fa == 0 || fa != fb) return fa - fb;
    }
}

// Tries each start in turn and compares the pattern from its beginning. For "aab" in "aaab", start
// 0 fails at the third byte and start 1 matches, giving 1.
int64_t Strstr(uint8_t* base, uint32_t text, uint32_t pattern) {
    if (LoadByte(base, pattern) == 0) return 0;
    for (uint32_t start = 0; LoadByte(base, text + start) != 0; ++start) {
        for (uint32_t j = 0;; ++j) {
            const uint8_t p = LoadByte(base, pattern + j);
            // Checked before the text byte is loaded, so a match ending exactly at the text's end
            // is found.
            if (p == 0) return start;
            if (LoadByte(base, text + start + j) != p) break;  // the text's end differs too
        }
    }
    return -1;
}

}  // namespace c_runtime
