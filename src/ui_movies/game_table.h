// The game's table of loaded movies natively: the look-up by id, the loaded
// test and the mode-start reset's stores. Guest memory only; the reset's
// calls into the graphics object are the override's (game_overrides.cpp).
#pragma once

#include <cstdint>

namespace ui_movies {

// The address of the value word of the first pair of `pair_table` whose key is
// the word at `id_address`, or 0x826C5CDC (a word holding 0) without one.
uint32_t PairsFind(uint8_t* base, uint32_t pair_table, uint32_t id_address);

// 1 when the movie the table at 0x826C5CCC holds for `id` has its loaded
// word set (read with acquire order), else 0; 0 without reading for an id
// whose slot holds no movie.
uint32_t IsLoaded(uint8_t* base, uint32_t id);

// The screen word at 0x826C5CB0 := 0.
void ClearScreenFlag(uint8_t* base);

// The reset after the graphics object's calls: `first` (D) and `second` (B)
// into the library's renderer words, every pair {0xFFFFFFFF, 0} with the
// count and the array kept, then the seven screen words 0 in the title's
// order.
void ResetMovieTable(uint8_t* base, uint32_t first, uint32_t second);

}  // namespace ui_movies
