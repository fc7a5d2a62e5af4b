/*
 * Sets up, clears and copies text item records in guest memory, and zeroes the text ids along a
 * movie's chunk chain. Construction and clearing share one helper for the node and matrix; only
 * construction goes on to the colour. No state is held here between calls.
 */
#include "ui_movies/game_text_items.h"

#include <cstring>

#include "c_runtime/guest_views.h"
#include "guest/byte_order.h"
#include "records/ui_movies.h"

namespace ui_movies {
namespace {

namespace ti = text_item;

constexpr uint32_t kOne = 0x3F800000u;  // 1.0f
constexpr uint32_t kMatrixWords = 16;
constexpr uint32_t kColourWords = 4;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

void NodeAndIdentity(uint8_t* base, uint32_t item) {
    Store(base, item + ti::kNode, 0);
    // Words 0, 5, 10 and 15 are the diagonal of the 4x4 matrix, hence the test on w % 5.
    for (uint32_t w = 0; w < kMatrixWords; ++w) Store(base, item + ti::kMatrix + 4 * w, w % 5 == 0 ? kOne : 0);
}

}  // namespace

uint32_t MakeTextItem(uint8_t* base, uint32_t item) {
    NodeAndIdentity(base, item);
    const uint32_t start = Word(base, ti::kStartValue);
    Store(base, item + ti::kDepth, start);
    for (uint32_t w = 0; w < kColourWords; ++w) Store(base, item + ti::kColour + 4 * w, start);
    return item;
}

uint32_t ClearTextItem(uint8_t* base, uint32_t item) {
    NodeAndIdentity(base, item);
    Store(base, item + ti::kDepth, Word(base, ti::kStartValue));
    return item + ti::kMatrix;
}

bool CopyTextItem(uint8_t* base, uint32_t to, uint32_t from) {
    if (c_runtime::MayShare(to, ti::kCopyEnd, from, ti::kCopyEnd)) return false;
    std::memcpy(base + to + ti::kNode, base + from + ti::kNode, 4);
    // Raw bytes suffice because both records are already in guest byte order; the 100 bytes from
    // +16 leave the target's +4 to +15 as they were.
    std::memcpy(base + to + ti::kMatrix, base + from + ti::kMatrix, ti::kCopyEnd - ti::kMatrix);
    return true;
}

void ClearTextIds(uint8_t* base, uint32_t m) {
    uint32_t at = Word(base, m + movie::kScenes);
    uint32_t kind = 0;
    do {
        const uint32_t size = Word(base, at + chunk::kSize);
        // qel-fix: a size word of 0 would hold the walk on one chunk for
        // ever; the walk stops (as the translation's).
        if (size == 0) return;
        // Sizes count from a chunk's own start, and stepping before the tag is read leaves the
        // first chunk untested.
        at += size;
        kind = Word(base, at + chunk::kTag);
        if (kind == tag::kText) Store(base, at + text::kTextId, 0);
    } while (kind != tag::kEnd);
}

}  // namespace ui_movies
