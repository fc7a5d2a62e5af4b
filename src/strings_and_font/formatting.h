// The string formatting's natives: the game's wide swprintf over the runtime
// library's native formatter, and the grouped numbers. Both decline (false)
// with nothing of the destination changed, and the translated function then
// formats the call.
#pragma once

#include <cstdint>

namespace strings_and_font {

// The title's swprintf: the format (16-bit units) with the 8-byte argument
// slots at `arguments` into `buffer`, the formatter's scratch at `scratch`;
// `count` the units written. False, the buffer untouched, for a call the
// native formatter declines (%n, %Z, floats other than %f, %f with a
// precision above 163 or '#' with precision 0, a 0xFFFF unit).
bool Swprintf(uint8_t* base, uint32_t buffer, uint32_t format, uint32_t arguments, uint32_t scratch, int& count);

// Strings::FormatGrouped: `value` with groups of three digits appended to
// `destination`, through the title's three grouped formats, one 640-byte
// guest frame per level from `frame` down (the scratch text at +96, the
// conversion doubleword at +80). Declines for a negative value whose
// destination holds more than 240 units or a 0xFFFF unit, and for a piece
// the formatter declines.
bool StringsFormatGrouped(uint8_t* base, int32_t value, uint32_t destination, uint32_t frame);

}  // namespace strings_and_font
