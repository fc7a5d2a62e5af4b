// The search and the marking over the EDRAM map's bitmap. Bits are read from
// the most significant end of each word, so unit u is bit (31 - u % 32). Whole
// words are skipped while they are all taken or all free, and the search never
// reads past the bitmap's last word: the end marker stops it by position.
#include <bit>

#include "graphics/edram/edram_map.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace graphics::edram {
namespace {

constexpr uint32_t kFull = 0xFFFFFFFFu;

uint32_t Word(const uint8_t* base, uint32_t map, uint32_t index) {
    return guest::load_be<uint32_t>(base, map + map::kBitmap + 4 * index);
}

void SetWord(uint8_t* base, uint32_t map, uint32_t index, uint32_t value) {
    guest::store_be<uint32_t>(base, map + map::kBitmap + 4 * index, value);
}

// The units of a word from bit position `from` on (most significant first).
uint32_t FromPosition(uint32_t word, uint32_t from) { return word & (kFull >> from); }

}  // namespace

uint32_t NextRun(uint8_t* base, uint32_t map, uint32_t& position) {
    QEL_LOG_ONCE("sub_822B5C90 Edram::NextRun");
    if (position >= kUnitCount) return 0;

    // The first free unit at or after position.
    uint32_t index = position / 32;
    uint32_t word = Word(base, map, index);
    uint32_t free_bits = FromPosition(~word, position % 32);
    if (free_bits == 0) {
        do {
            ++index;
            if (index == map::kBitmapWords) return 0;
            word = Word(base, map, index);
        } while (word == kFull);
        free_bits = ~word;
    }
    const uint32_t start = 32 * index + static_cast<uint32_t>(std::countl_zero(free_bits));

    // The first taken unit after it.
    uint32_t end;
    const uint32_t taken_bits = FromPosition(word, start % 32);
    if (taken_bits != 0) {
        end = 32 * index + static_cast<uint32_t>(std::countl_zero(taken_bits));
    } else {
        do {
            ++index;
            if (index == map::kBitmapWords) break;
            word = Word(base, map, index);
        } while (word == 0);
        end = index == map::kBitmapWords ? kUnitCount
                                         : 32 * index + static_cast<uint32_t>(std::countl_zero(word));
    }
    position = start;
    return end - start;
}

void Mark(uint8_t* base, uint32_t map, uint32_t start, uint32_t end, bool taken) {
    QEL_LOG_ONCE("sub_822B5D70 Edram::Mark");
    const uint32_t first = start / 32, last = end / 32;
    const uint32_t s = start % 32, e = end % 32;
    auto apply = [&](uint32_t index, uint32_t mask) {
        const uint32_t word = Word(base, map, index);
        SetWord(base, map, index, taken ? (word | mask) : (word & ~mask));
    };
    if (first == last) {
        apply(first, ((~(kFull >> e)) << s) >> s);
        return;
    }
    apply(first, kFull >> s);
    for (uint32_t index = first + 1; index < last; ++index) SetWord(base, map, index, taken ? kFull : 0);
    if (e != 0) apply(last, ~(kFull >> e));
}

}  // namespace graphics::edram
