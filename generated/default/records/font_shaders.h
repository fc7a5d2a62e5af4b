// What the font's shader set-up compiles and creates from: its four pixel
// shader entries (12-byte records {text address, length, 0} that a static
// initialiser writes), the vertex shader's entry and the vertex declaration's
// element array, and where the compiles' arguments and out-words sit in its
// frame. The function name and the two profiles are the strings every shader
// set-up of the title passes (records/primitive_drawer.h).
#pragma once

#include <cstdint>

namespace font_shaders {

// The title's image.
inline constexpr uint32_t kPixelEntries = 0x826C5C04u;
inline constexpr uint32_t kPixelShaders = 4;
// The font's vertex shader entry (a record of the pixel entries' shape) and
// its element array (12-byte elements ended by one whose first halfword is
// 0xFF) are the title's data at addresses not known here: these are marks
// the test worlds write; the program finds zeros there (a text at 0 of
// length 0).
inline constexpr uint32_t kVertexEntry = 0x83F001C0u;
inline constexpr uint32_t kElementArray = 0x83F001D0u;

// The frame: r28 to r31 saved; the compiler's ninth and tenth arguments at
// r1 + 0x54 and r1 + 0x5C, its two out-words (code, errors) at r1 + 0x60
// and r1 + 0x64.
inline constexpr uint32_t kFrame = 144;
inline constexpr unsigned kSaved = 4;
inline constexpr uint32_t kNinthArgument = 0x54;
inline constexpr uint32_t kTenthArgument = 0x5C;
inline constexpr uint32_t kCodeWord = 0x60;
inline constexpr uint32_t kErrorWord = 0x64;
static_assert(kErrorWord + 4 <= kFrame - 8 - 8 * kSaved, "the out-words below the saved registers");

// Guest functions called.
inline constexpr uint32_t kCompileShaders = 0x821088B8u;
inline constexpr uint32_t kCompile = 0x822B8F10u;
inline constexpr uint32_t kCreateDeclaration = 0x822A8980u;
inline constexpr uint32_t kCreateVertexShader = 0x822AA018u;
inline constexpr uint32_t kCreatePixelShader = 0x822A9EE8u;

}  // namespace font_shaders
