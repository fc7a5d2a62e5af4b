// The engine's on-screen debug text: its one state record, the title image's
// constants it lays glyphs out with, the vertex it writes, and the two small
// base classes whose functions stand beside it.
#pragma once

#include <cstdint>

namespace debug_text {

// The state record (72 bytes, big-endian).
inline constexpr uint32_t kState = 0x8296BCE0u;
inline constexpr uint32_t kCursorX = 0;    // i32, pixels
inline constexpr uint32_t kCursorY = 4;    // i32
inline constexpr uint32_t kLineStartX = 8;  // i32: where a newline puts the cursor
inline constexpr uint32_t kLineStartY = 12;  // i32
inline constexpr uint32_t kRed = 16;       // u8 each
inline constexpr uint32_t kGreen = 17;
inline constexpr uint32_t kBlue = 18;
inline constexpr uint32_t kAlpha = 19;
inline constexpr uint32_t kPackage = 20;        // the font's resource package holder, 0 for none
inline constexpr uint32_t kNode = 24;           // the node being recorded, 0 between texts
inline constexpr uint32_t kVertexPointer = 28;  // into the chunk's vertices, 0 between texts
inline constexpr uint32_t kAtlasWidth = 32;     // f32
inline constexpr uint32_t kAtlasHeight = 36;    // f32
inline constexpr uint32_t kBucket = 40;         // u32
inline constexpr uint32_t kSection = 44;        // the critical section printing holds
inline constexpr uint32_t kSectionSize = 28;
inline constexpr uint32_t kStateSize = 72;
static_assert(kSection + kSectionSize == kStateSize);
static_assert(kState + kSection == 0x8296BD0Cu, "the lock the static initialisers set up");

// Printing does nothing while this byte is 0; Init sets it.
inline constexpr uint32_t kEnabled = 0x8265ED40u;

// Where Init puts the cursor and the line start.
inline constexpr int32_t kInitialX = 32;
inline constexpr int32_t kInitialY = 0;

// Float constants of the title's image.
inline constexpr uint32_t kGlyphWidth = 0x82000C34u;   // gw
inline constexpr uint32_t kGlyphHeight = 0x820021ECu;  // gh
inline constexpr uint32_t kAtlasSize = 0x82001FACu;    // the atlas's width and height at Init
inline constexpr uint32_t kOne = 0x82000A30u;          // the texture-space scale k, and z
inline constexpr uint32_t kDepth = 0x82000A34u;        // the depth the text is submitted at
// The glyph texture's name in the font package (text of the title's image).
inline constexpr uint32_t kTextureName = 0x8206BFF0u;

// The text grammar.
inline constexpr uint8_t kNewline = 10;
inline constexpr uint8_t kSpace = 32;
inline constexpr uint8_t kTilde = 126;
inline constexpr uint8_t kColourUpper = 67;  // 'C'
inline constexpr uint8_t kColourLower = 99;  // 'c'
inline constexpr uint8_t kColourDigitEnd = 56;  // '8': codes below it scale by 32, the rest give 255
inline constexpr int32_t kAdvance = 8;       // pixels a character or a space moves the cursor
inline constexpr int32_t kLineHeight = 16;   // pixels a newline moves it down

// Glyphs: code c is atlas cell (c & 15, (c >> 4) & 15).
inline constexpr uint32_t kAtlasColumns = 16;

// A vertex (24 bytes): x, y, z, colour (alpha, red, green, blue from the top
// byte down), u, v.
inline constexpr uint32_t kVertexX = 0;
inline constexpr uint32_t kVertexY = 4;
inline constexpr uint32_t kVertexZ = 8;
inline constexpr uint32_t kVertexColour = 12;
inline constexpr uint32_t kVertexU = 16;
inline constexpr uint32_t kVertexV = 20;
inline constexpr uint32_t kVertexSize = 24;
inline constexpr uint32_t kVerticesPerGlyph = 6;  // two triangles
inline constexpr uint32_t kGlyphBytes = kVertexSize * kVerticesPerGlyph;
static_assert(kVertexV + 4 == kVertexSize && kGlyphBytes == 144);

// Print's frame: the back-chain word at +0, the 2,048-byte text buffer at
// +80, r27 to r31 at the caller's r1 - 48 .. - 16 and the return address at
// the caller's r1 - 8. r6 to r10 go to the caller's parameter area from its
// r1 + 48 (the slot of r6): that is the argument list.
inline constexpr uint32_t kPrintFrameSize = 2224;
inline constexpr uint32_t kPrintBuffer = 80;
inline constexpr uint32_t kPrintBufferSize = 2048;
inline constexpr uint32_t kPrintSavedRegisters = 48;  // below the caller's r1
inline constexpr uint32_t kPrintArgumentHome = 48;    // above the caller's r1
inline constexpr uint32_t kPrintArgumentCount = 5;
static_assert(kPrintBuffer + kPrintBufferSize <= kPrintFrameSize - kPrintSavedRegisters);

// The two base classes: a table word at +0 and nothing else.
inline constexpr uint32_t kPlayerBaseTable = 0x8206BFF8u;
inline constexpr uint32_t kInputObjectBaseTable = 0x8206CBE4u;

}  // namespace debug_text
