// The host writer of the font's draw, written from the title's rules over
// the same guest image: the slots one text's passes record into a command
// list (the head slot, the state block, one raw vertex block per texture
// channel, the draws, the closing block), the glyphs' vertices laid out
// line by line for left-aligned, top-aligned texts, their colours and
// colour codes, clipping, the second pass at the first pass's pen records,
// and the renderer hand-overs. A turned text's vertices are transformed by
// the matrix the caller hands in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/guest_image.h"

namespace strings_font_test::draw_model {

struct HandOver {
    uint32_t head;
    int64_t layer;
    float depth;
};

struct Drawn {
    std::vector<uint8_t> slots;  // the list's bytes from its write base, as the passes leave them
    uint32_t used_slots = 0;     // slots the passes took
    std::vector<HandOver> hand_overs;
    std::array<uint32_t, 4> counts{};  // the last pass's counts after clipping
};

// Font::Draw of `text` with the style at font +16 (already set by the test)
// into the list whose write base is `write_base`; `before` holds the list's
// bytes from there as they were. `turn` is the matrix at font +16464 for a
// turned text.
Drawn Draw(const test_support::GuestImage& image, uint32_t font, uint32_t style, uint32_t text,
           uint32_t write_base, std::vector<uint8_t> before, const std::optional<std::array<float, 16>>& turn = {});

}  // namespace strings_font_test::draw_model
