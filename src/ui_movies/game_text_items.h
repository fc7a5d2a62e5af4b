// A movie's text items natively (the constructor, destructor and copy the
// title carries inline in its text functions) and the clearing of its text
// nodes' ids. Guest memory only.
#pragma once

#include <cstdint>

namespace ui_movies {

// Node 0, the identity matrix, the title's start value (the word at
// 0x82000A34) in the depth and the four colour words; +4 to +15 and +100 to
// +127 stay. Answers the item.
uint32_t MakeTextItem(uint8_t* base, uint32_t item);

// Node 0, the identity matrix, the start value in the depth; the colour and
// the clip stay. Answers item + 16.
uint32_t ClearTextItem(uint8_t* base, uint32_t item);

// +0 and the words +16 to +112 of `from` into `to`. Declines (false, nothing
// written) when either 116-byte record leaves the guest view it starts in or
// the two share storage, through an aliased view too.
bool CopyTextItem(uint8_t* base, uint32_t to, uint32_t from);

// Every "TXT" chunk after the working scene's, up to the "TRM" chunk: its
// text id 0. A chunk size of 0 ends the walk.
void ClearTextIds(uint8_t* base, uint32_t movie);

}  // namespace ui_movies
