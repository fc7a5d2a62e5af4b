// A movie's quad record and its text table natively: the quad's
// construction, the table's look-up and entry, the text accessors by id and
// the scroll tick. Guest memory only; every address wraps at 2^32.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace ui_movies {

// The identity matrix, +64 = 0, +68 = 0, +72 = 2. Answers the quad.
uint32_t MakeQuad(uint8_t* base, uint32_t quad);

// The address of the value word of the first of the table's pairs whose key
// is the word at `key`, or the title's zero word 0x826C5CD8.
uint32_t TextMapFind(uint8_t* base, uint32_t map, uint32_t key);

// The pair of the key word at `key` takes the word at `value`; without one
// the pair is written at the count and the count grows by one. A full table
// (128 pairs) takes no new pair: one rate-limited error line.
void TextMapSet(uint8_t* base, uint32_t map, uint32_t key, uint32_t value);

// The page of the id's record, or the empty text 0x82008434 without one.
uint32_t TextString(uint8_t* base, uint32_t movie, uint32_t id);

// The word at `offset` of the id's record, or 0 without one.
uint32_t TextField(uint8_t* base, uint32_t movie, uint32_t id, uint32_t offset);

// The id's record's tick counter + 1, then the pair {id, record} entered.
// Answers the movie's text table. The title calls it only for a text with a
// record; without one it counts the word at guest 8, as the title's does.
uint32_t AdvanceTextScroll(uint8_t* base, uint32_t movie, uint32_t id);

}  // namespace ui_movies

namespace ui_movies_game {

// The rows' adapters (UI_MOVIES_GAME_TEXT_ROWS, game_override_table.h).
void AdaptMakeQuad(PPCContext& ctx, uint8_t* base);
void AdaptTextMapFind(PPCContext& ctx, uint8_t* base);
void AdaptTextMapSet(PPCContext& ctx, uint8_t* base);
void AdaptTextString(PPCContext& ctx, uint8_t* base);
void AdaptTextPageIndex(PPCContext& ctx, uint8_t* base);
void AdaptTextLineOffset(PPCContext& ctx, uint8_t* base);
void AdaptTextScrolls(PPCContext& ctx, uint8_t* base);
void AdaptAdvanceTextScroll(PPCContext& ctx, uint8_t* base);

}  // namespace ui_movies_game
