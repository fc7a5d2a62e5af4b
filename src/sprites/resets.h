// The sprite records' reset, natively: the single sprite (4 corners) and the
// 500-quad sprite list (2000 corners) share it.
#pragma once

#include <cstdint>

namespace sprites {

// sub_8211EB60 SpriteList::Reset(r3 record) with count 4, sub_821298C0
// SpriteList::Reset2000(r3 record) with count 2000: ONE (the word at
// 0x82000A30) into +12, +28, +44 and +60, 0 into +64, +68 and +72, the
// identity as the literals 1.0 and 0.0 over the 64 bytes at the record's
// address with its low four bits cleared, then ONE into the w of each of
// the `count` corners from +80. Nothing else is written.
void ResetSprites(uint8_t* base, uint32_t record, uint32_t count);

}  // namespace sprites
