// The strings object on the native heap's pages: Strings::Init's 4,304
// bytes from memory::AllocPages, and Strings::Release's frees through
// memory::FreePages. Their overrides run them only while the native
// heap serves this thread (native_heap on, the thread not keeping the
// title's own heap); otherwise the translations ask the title's VirtualAlloc
// and VirtualFree.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace strings_and_font {

// The new object's address, stored at 0x826C5C34 with its bank words, use
// counts and held mask cleared; 0, with nothing written, when the word
// already holds an object.
uint32_t StringsInit(uint8_t* base);

// Strings::Release by mask on the native heap's pages: false, with nothing
// changed, when a buffer its last use would free is not a page block of the
// native heap (the translation then frees it through the title's
// VirtualFree). A bank whose read is pending goes through the archive's
// request slots first (ctx for those calls); r3 is left as the title's
// function leaves it: the last page free's answer.
bool StringsRelease(PPCContext& ctx, uint8_t* base, uint32_t strings, uint32_t mask);

}  // namespace strings_and_font
