// The font's first draw pass, native: a text's glyphs counted per texture
// channel, the pass recorded into the font's command list (the head slot,
// the state block, one raw vertex block per channel with glyphs, the
// vertices laid out line by line and clipped, the draws, the closing
// block), the same guest words as the translated Font::DrawPass with
// Font::BuildVertices and the glyph helpers. A turned text, a list whose
// chunk cannot be opened and a pass that does not fit are declined before
// anything is written; the translation then draws.
#pragma once

#include <cstdint>

namespace strings_and_font {

// FontDrawPass's answer: the status in the low word, the head slot's address
// in the high word when drawn.
enum DrawStatus : uint32_t {
    kDrawDeclined = 0,
    kDrawNothing = 1,  // a null or empty text: nothing recorded, no hand-over
    kDrawn = 2,
};
inline uint32_t StatusOf(uint64_t answer) { return static_cast<uint32_t>(answer); }
inline uint32_t HeadOf(uint64_t answer) { return static_cast<uint32_t>(answer >> 32); }

// Font::DrawPass(font, text, 0) without the renderer's hand-over: the style
// is the font's current one (+16), the face its current part (+36).
uint64_t FontDrawPass(uint8_t* base, uint32_t font, uint32_t text);

// Font::Draw's set-up: SetParams, then the current part (+36) from params +60.
void FontDrawSetUp(uint8_t* base, uint32_t font, uint32_t params);

// Text::Draw's: FontDrawSetUp with the font at the word 0x826C5C00; answers
// that font.
uint32_t TextDrawSetUp(uint8_t* base, uint32_t params);

}  // namespace strings_and_font
