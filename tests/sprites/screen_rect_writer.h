// The screen rectangle's host writer, written from the title's rules: the
// command list and rectangle a recording starts from, and the 24 slots and
// list words a recording leaves.
#pragma once

#include <cstdint>

#include "support/guest_image.h"

namespace sprites_test {

using test_support::GuestImage;

inline constexpr uint32_t kList = 0x40200000u;
inline constexpr uint32_t kBuffer = 0x40400000u;
inline constexpr uint32_t kBufferSlots = 64;
inline constexpr uint32_t kUsedBefore = 5;  // slots handed out before the recording
inline constexpr uint32_t kTargets = 0x40210000u;
inline constexpr uint32_t kTargetsTable = 0x40210100u;
inline constexpr uint32_t kSubmitFake = 0x82F83000u;
inline constexpr uint32_t kRect = 0x40220000u;
inline constexpr uint32_t kPatternBase = 0xB0000000u;  // buffer word at offset o holds kPatternBase + o

// The rectangle's fields the recorder reads.
struct Rect {
    int32_t left, top, width, height;
    uint32_t u_left, v_top, u_right, v_bottom;  // words, copied as stored
    uint32_t texture, blend;
};
Rect PlainRect(uint32_t blend = 0);
void WriteRect(const GuestImage& image, uint32_t at, const Rect& rect, uint32_t hidden = 0);

// The command list anew at `list` with its buffer at `buffer` (filled with
// the pattern), `used` slots handed out and the write pointer after them, no
// chunk open, and room for `room` more slots before the capacity.
void ResetList(const GuestImage& image, uint32_t list, uint32_t buffer, uint32_t used, uint32_t room);

// The host writer: what a recording of the rectangle at `rect` into `list`
// leaves, written into `model` from the title's rules (the room check, the
// chunk rule, the 24 slots, the close).
void WriteRecordingModel(const GuestImage& model, uint32_t list, uint32_t rect);

}  // namespace sprites_test
