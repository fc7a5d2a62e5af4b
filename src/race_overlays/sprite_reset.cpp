// The native style-2 sprite reset (sprite_reset.h). ONE is moved as a word:
// its bits stay as the title image holds them, a NaN's included.
#include "race_overlays/sprite_reset.h"

#include "guest/once_log.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "records/car_overlays_marker_steps.h"

namespace race_overlays {

namespace st = car_overlays::marker_steps::style2;

void SpriteResetStyle2(uint8_t* base, uint32_t sprite) {
    const uint32_t one = Word(base, car_overlays::marker_steps::words::kOne);
    for (uint32_t r = 0; r < 4; ++r) SetWord(base, sprite + 16 * r + 12, one);
    const uint32_t matrix = sprite & ~15u;
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 4; ++c) SetWord(base, matrix + 16 * r + 4 * c, r == c ? st::kOneBits : 0u);
    }
    SetWord(base, sprite + st::kHidden, 0);
    SetWord(base, sprite + st::kBlend, 0);
    SetWord(base, sprite + st::kCull, st::kCullValue);
    SetWord(base, sprite + st::kCorner0W, one);
    SetWord(base, sprite + st::kCorner1W, one);
    guest::LogRunning(once::kSpriteResetStyle2);
}

}  // namespace race_overlays
