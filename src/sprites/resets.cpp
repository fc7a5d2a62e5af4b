/*
 * Resets a sprite record in guest memory with big-endian word stores, one body serving both record
 * sizes; the corner count passed in sets the length of the last loop and picks which first-call
 * line is logged.
 */
#include "sprites/resets.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/overlay_sprites.h"
#include "sprites/once_lines.h"

namespace sprites {
namespace {

namespace os = overlay_sprites;
namespace wl = overlay_sprites::world_sprites::list;

inline constexpr uint32_t kOneBits = 0x3F800000u;  // the literal 1.0

void StoreWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

}  // namespace

void ResetSprites(uint8_t* base, uint32_t record, uint32_t count) {
    const uint32_t one = guest::load_be<uint32_t>(base, os::kOneWord);
    for (uint32_t r = 0; r < 4; ++r) StoreWord(base, record + os::kVecSize * r + os::kW, one);
    StoreWord(base, record + wl::kHidden, 0);
    StoreWord(base, record + wl::kBlend, 0);
    StoreWord(base, record + wl::kCull, 0);
    // A record at 0x1008 gets its matrix at 0x1000, over some of the words just stored, so the
    // identity must come after them. The corners below count from the unrounded address again.
    const uint32_t rows = record & ~15u;
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 4; ++c) StoreWord(base, rows + os::kVecSize * r + 4 * c, r == c ? kOneBits : 0);
    }
    uint32_t w = record + wl::kCorners + os::kW;
    for (uint32_t i = 0; i < count; ++i, w += os::kVecSize) StoreWord(base, w, one);
    if (count == wl::kCornerCount) guest::LogRunning(once::kReset2000);
    if (count == os::sprite_list::kCornerCount) guest::LogRunning(once::kReset);
}

}  // namespace sprites
