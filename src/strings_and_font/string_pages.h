// The strings object on the native heap's pages: Strings::Init's 4,304
// bytes from memory::AllocPages. Its override runs it only while the native
// heap serves this thread (native_heap on, the thread not keeping the
// title's own heap); otherwise the translation asks the title's VirtualAlloc.
#pragma once

#include <cstdint>

namespace strings_and_font {

// The new object's address, stored at 0x826C5C34 with its bank words, use
// counts and held mask cleared; 0, with nothing written, when the word
// already holds an object.
uint32_t StringsInit(uint8_t* base);

}  // namespace strings_and_font
