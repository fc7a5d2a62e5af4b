// The font's measuring and line layout, native: the style made current, a
// text's width, a line's start by the horizontal alignment and a block's by
// the vertical one. Each writes the same guest words and answers the same
// single (as a double) as the title's function; guest addresses are 32-bit
// and their sums wrap at 2^32.
#pragma once

#include <cstdint>

namespace strings_and_font {

// Font::SetParams: font +16 = params; the box origin (+56, +60) from the
// position, scale and pivot; the letter and line spacing (+16448, +16452).
void FontSetParams(uint8_t* base, uint32_t font, uint32_t params);

// Font::TextWidth: SetParams, the current part (+36) from params +60, then
// the widest line of the text's first page times scale x. A text whose
// face is not loaded measures 0.
double FontTextWidth(uint8_t* base, uint32_t font, uint32_t params, uint32_t text);

// Font::LineX with Font::LineWidth and Font::LineGlyphs: the start of the
// line at `text` by the current style's alignment (a justified line sets the
// letter spacing).
double FontLineX(uint8_t* base, uint32_t font, uint32_t text);

// Font::LineY: the top of line `index` of a block of `lines` lines by the
// current style's vertical alignment (spread layout sets the line spacing);
// `fallback` for an alignment above 3.
double FontLineY(uint8_t* base, uint32_t font, uint32_t lines, uint32_t index, double fallback);

}  // namespace strings_and_font
