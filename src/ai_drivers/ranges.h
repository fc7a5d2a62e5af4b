// A path entry's two lateral intervals: the limits (what the car may use at
// all, set when the entry is appended and narrowed towards its neighbours)
// and the bounds (what it may use this tick, widened from the limits by the
// car's body and side bias and kept off one side from each corner on).
//
// These run inside the native path update; none has an override. Each native
// writes the words its translated twin writes, the scratch words of its guest
// frame included (the frame address is the guest stack pointer of the
// translated function after its prologue), and answers the r3 the translated
// function leaves.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kSetRangesLabel, "AiPath::SetRanges")
QEL_AI_LABEL(kWidenLabel, "AiPathEntry::Widen")
QEL_AI_LABEL(kKeepToCornerSideLabel, "AiPath::KeepToCornerSide")
QEL_AI_LABEL(kNarrowToOtherLabel, "AiPathEntry::NarrowToOther")
QEL_AI_LABEL(kNarrowBehindLabel, "AiPath::NarrowBehind")
QEL_AI_LABEL(kNarrowToOtherExLabel, "AiPathEntry::NarrowToOtherEx")

// The translated frames. SetRanges and NarrowBehind open one each; Widen,
// KeepToCornerSide and both narrowing steps are leaves without a frame. The
// `...Saved` bytes are the register saves just below the LR word.
namespace range_frames {
inline constexpr uint32_t kSetRanges = 128;  // r28 to r31; +80 side bias, +84 body margin
inline constexpr uint32_t kSetRangesSaved = 32;
inline constexpr uint32_t kSideBias = 80;
inline constexpr uint32_t kBodyMargin = 84;
inline constexpr uint32_t kNarrowBehind = 160;  // r26 to r31; +80 high and +84 low margin, +88 the shift
inline constexpr uint32_t kNarrowBehindSaved = 48;
inline constexpr uint32_t kAccumulatedHigh = 80;
inline constexpr uint32_t kAccumulatedLow = 84;
inline constexpr uint32_t kShift = 88;
// Where the extension keeps the margin and its cap, whose addresses it hands
// to NarrowToOther and NarrowBehind.
inline constexpr uint32_t kExtendMargin = 92;
inline constexpr uint32_t kExtendMarginCap = 96;
}  // namespace range_frames

// The fields the ranges read beyond the shared record layout.
namespace range_fields {
inline constexpr uint32_t kCornerStartIndex = 10;  // AiCorner s16: its first entry counted from the head
inline constexpr uint32_t kSliceLowest = 24;       // RouteSlice f32: the lowest allowed lateral offset
inline constexpr uint32_t kSliceHighest = 28;      // RouteSlice f32: the highest
}  // namespace range_fields

// Entry i's guest address: ring slot (headIndex + i) mod 80 (the remainder of
// a signed division, as the title takes it) of the path's ring.
uint32_t PathEntry(uint8_t* base, uint32_t path, int32_t i);

// AiPath::SetRanges(path, count): the bounds of entries 1 .. *count - 1 from
// their limits, then each corner's side. `frame` = the caller's r1 - 128.
// Answers r3: the last entry widened when no corner ran and one was widened,
// else `path`.
uint32_t SetRanges(uint8_t* base, uint32_t path, uint32_t count, uint32_t frame);

// AiPathEntry::Widen(entry, bodyMargin, sideBias), both by address of an f32.
// r3 stays `entry`.
void Widen(uint8_t* base, uint32_t entry, uint32_t body_margin, uint32_t side_bias);

// AiPath::KeepToCornerSide(path, corner, count, reach, sideBias): moves one
// bound of entries startIndex (at least 1) .. *count - 1 off the corner's
// side. r3 stays `path`.
void KeepToCornerSide(uint8_t* base, uint32_t path, uint32_t corner, uint32_t count, uint32_t reach,
                      uint32_t side_bias);

// AiPathEntry::NarrowToOther(entry, prev, margin, shift): the new entry's
// limits within `margin` of prev's (carried onto its slice by the f32 at
// `shift`). Nothing without prev or prev's slice. r3 stays `entry`.
void NarrowToOther(uint8_t* base, uint32_t entry, uint32_t prev, uint32_t margin, uint32_t shift);

// AiPath::NarrowBehind(path, entry, prev, margin, marginCap): the new entry's
// limits carried back towards the head until an entry keeps its limits.
// `frame` = the caller's r1 - 160. Answers r3: the last NarrowToOtherEx's
// result (0 when it stopped at an entry that kept its limits, 1 at the head).
uint32_t NarrowBehind(uint8_t* base, uint32_t path, uint32_t entry, uint32_t prev, uint32_t margin,
                      uint32_t margin_cap, uint32_t frame);

// AiPathEntry::NarrowToOtherEx(earlier, later, margin, shift, accLow, accHigh,
// marginCap): 1 when one of earlier's limits changed, else 0; all but the
// entries are addresses of f32.
uint32_t NarrowToOtherEx(uint8_t* base, uint32_t earlier, uint32_t later, uint32_t margin, uint32_t shift,
                         uint32_t acc_low, uint32_t acc_high, uint32_t margin_cap);

}  // namespace ai_drivers
