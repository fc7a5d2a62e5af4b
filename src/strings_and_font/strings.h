// The string table's natives: the loaded tests (the banks' loaded words and
// the font's parts read with acquire order, as the streaming thread's
// completion stores them with release order), the completion itself, and the
// page helpers. Each takes the guest memory base first, writes the words the
// translated function writes and logs its label once. Guest addresses wrap at
// 2^32.
#pragma once

#include <cstdint>

namespace strings_and_font {

// 1 when a part bit 0 to 3 of the font is set and every wanted part's loaded
// word is not 0; else 0.
uint32_t FontIsLoaded(uint8_t* base, uint32_t font);
// 1 when a bank 0 to 16 is held, every held bank is loaded and the font (the
// word at 0x826C5C00) is loaded; else 0.
uint32_t StringsIsLoaded(uint8_t* base, uint32_t strings);
// StringsIsLoaded of the object at 0x826C5C34 and then, only when that is 1,
// FontIsLoaded once more.
uint32_t TextIsLoaded(uint8_t* base);
// The archive's completion: 1 stored at `loaded` with release order.
void StringsOnLoaded(uint8_t* base, uint32_t loaded);
// The number of 0xFFD1 units before the text's 0 unit.
uint32_t StringsPageCount(uint8_t* base, uint32_t text);
// The page `page` of `source` without its first `skip` lines appended to
// `destination`, held to the text page's 2,047 units; the destination.
uint32_t StringsCopyPage(uint8_t* base, uint32_t destination, uint32_t source, int32_t page, int32_t skip);

}  // namespace strings_and_font
