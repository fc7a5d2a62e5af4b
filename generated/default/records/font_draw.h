// The font's draw pass: the glyph vertex written straight into the command
// list, the draw state the passes share at fixed title words, the commands
// of one pass, the title's words the pass reads, and the functions'
// addresses, frames and call sites. Big-endian guest records, offsets in
// bytes.
#pragma once

#include <cstdint>

#include "records/call_sites.h"
#include "records/strings_font.h"

namespace font_draw {

// A glyph vertex (24 bytes): x, y, z in pixels, the colour word (alpha in
// bits 31 to 24, then red, green, blue), u, v. A glyph is six of them:
// top-left, top-right, bottom-left, bottom-left, top-right, bottom-right.
namespace vertex {
inline constexpr uint32_t kX = 0;
inline constexpr uint32_t kY = 4;
inline constexpr uint32_t kZ = 8;
inline constexpr uint32_t kColour = 12;
inline constexpr uint32_t kU = 16;
inline constexpr uint32_t kV = 20;
inline constexpr uint32_t kBytes = 24;
inline constexpr uint32_t kPerGlyph = 6;
inline constexpr uint32_t kGlyphBytes = kBytes * kPerGlyph;  // 144: nine slots
inline constexpr uint32_t kGlyphSlots = kGlyphBytes / 16;
static_assert(kGlyphSlots * 16 == kGlyphBytes);
}  // namespace vertex

// The draw state of the pass being recorded.
namespace state {
inline constexpr uint32_t kCounts = 0x826C5BCCu;   // u32 x 4: glyphs per texture channel
inline constexpr uint32_t kCursors = 0x826C5BDCu;  // u32 x 4: each channel's write cursor
inline constexpr uint32_t kStarts = 0x826C5BECu;   // u32 x 4: each channel's vertices, 0 without glyphs
inline constexpr uint32_t kHead = 0x826C5BFCu;     // the pass's head slot while it records, else 0
inline constexpr uint32_t kChannels = 4;
static_assert(kCursors == kCounts + 16 && kStarts == kCursors + 16 && kHead == kStarts + 16);
}  // namespace state

// The title's words the pass reads.
namespace data {
inline constexpr uint32_t kOne = strings_font::data::kOne;          // a vertex's w for the turn
inline constexpr uint32_t kZero = strings_font::data::kZero;        // z; the first pass's hand-over float
inline constexpr uint32_t kColourScale = strings_font::data::kColourScale;  // opacity to alpha
inline constexpr uint32_t kAngleScale = 0x82002948u;    // the style's rotation to the turn's angle
inline constexpr uint32_t kSecondDepth = 0x82006808u;   // the second pass's hand-over float
inline constexpr uint32_t kRotationTest = 0x82007C78u;  // a double: rotation x it whole means not turned
}  // namespace data

// The commands of one pass (word slots {a, b, c} at +0, +4, +8).
namespace command {
inline constexpr uint32_t kHeadKind = 2;        // halfword of the head slot: 5
inline constexpr uint32_t kHeadKindValue = 5;
inline constexpr uint32_t kHeadLink = 4;        // word of the head slot: 0
inline constexpr uint32_t kRenderStates = 1;
inline constexpr uint32_t kSamplerStates = 2;
inline constexpr uint32_t kTexture = 4;
inline constexpr uint32_t kVertexShader = 8;
inline constexpr uint32_t kPixelShader = 9;
inline constexpr uint32_t kDeclaration = 10;
inline constexpr uint32_t kDraw = 19;
inline constexpr uint32_t kRawBytes = 21;
inline constexpr uint32_t kScissor = 31;
inline constexpr uint32_t kClose = 36;
inline constexpr uint32_t kTriangleList = 4;
// The five render states of the state block {setter offset, value}.
inline constexpr uint32_t kStates[5][2] = {{60, 1}, {72, 6}, {76, 7}, {304, 0}, {56, 0}};
// Without clipping: the scissor test off.
inline constexpr uint32_t kScissorOff[2] = {200, 0};
// The three sampler states {sampler, setter offset, value}.
inline constexpr uint32_t kSamplers[3][3] = {{0, 24, 2}, {0, 20, 1}, {0, 16, 1}};
// The closing block's state: setter 304 back to 1.
inline constexpr uint32_t kRestore[2] = {304, 1};
// Slots of a pass: the fixed blocks, and per channel with glyphs its
// command-21 header and the four draw slots besides nine a glyph.
inline constexpr uint32_t kFixedSlots = 22;
inline constexpr uint32_t kChannelSlots = 5;
}  // namespace command

// The first pass's pen records at font +64: one {x, y} per unit index.
inline constexpr uint32_t kPenCount = 2048;
static_assert(strings_font::font::kPens + 8 * kPenCount == strings_font::font::kLetterSpacing);

// The renderer's hand-over: slot 4 (+16) of the renderer's table.
inline constexpr uint32_t kRendererSlot = 4;

namespace fn {
inline constexpr uint32_t kAddGlyph = 0x82109560u;
inline constexpr uint32_t kBuildVertices = 0x82109AA8u;
inline constexpr uint32_t kBuildSecond = 0x82109D80u;
inline constexpr uint32_t kDrawPass = strings_font::fn::kDrawPass;
inline constexpr uint32_t kDrawPassEnd = strings_font::fn::kFontDraw;
inline constexpr uint32_t kAddGlyphEnd = strings_font::fn::kFontCreate;
inline constexpr uint32_t kLineCount = strings_font::fn::kLineCount;
inline constexpr uint32_t kOpenChunk = 0x8258C9D0u;
inline constexpr uint32_t kCloseChunk = 0x8258CA50u;
inline constexpr uint32_t kMultiply = 0x8209BD50u;
inline constexpr uint32_t kRotateZ = 0x820A2D30u;
inline constexpr uint32_t kTransform = 0x820AB560u;  // Vec4::Transform, a draw step of the debugging aids
static_assert(kBuildVertices > strings_font::fn::kFontDestroy && kBuildSecond > kBuildVertices);
}  // namespace fn

// Frames: size, the general registers saved from r31 down, the floating
// ones below them, and the buffers inside.
namespace frames {
inline constexpr uint32_t kDrawPass = 192, kDrawPassSaved = 7;  // the renderer's hand-over runs on it
inline constexpr uint32_t kBuild = 192, kBuildSaved = 9, kBuildFloats = 2;
inline constexpr uint32_t kSecond = 176, kSecondSaved = 7, kSecondFloats = 2;
inline constexpr uint32_t kAddGlyph = 208, kAddGlyphSaved = 6, kAddGlyphFloats = 4;
inline constexpr uint32_t kConversion = 80;   // the conversion doubleword
inline constexpr uint32_t kTurnPoint = 96;    // AddGlyph: the vertex being turned (16 bytes)
inline constexpr uint32_t kTurn = 320, kTurnSaved = 1;
inline constexpr uint32_t kTurnAngle = 88;    // the turn's angle (a single)
inline constexpr uint32_t kToOrigin = 96;     // 64 bytes each, 16-byte aligned
inline constexpr uint32_t kTurned = 160;
inline constexpr uint32_t kBack = 224;
static_assert(kTurnPoint + 16 <= kAddGlyph - 8 - 8 * (kAddGlyphSaved + kAddGlyphFloats));
static_assert(kBack + 64 <= kTurn - 8 - 8 * kTurnSaved);
static_assert(kConversion + 8 <= kBuild - 8 - 8 * (kBuildSaved + kBuildFloats));
static_assert(kConversion + 8 <= kSecond - 8 - 8 * (kSecondSaved + kSecondFloats));
static_assert(kConversion + 8 <= kAddGlyph - 8 - 8 * (kAddGlyphSaved + kAddGlyphFloats));
}  // namespace frames

// Return addresses the title's layout does not fix, each inside its caller;
// the renderer's hand-over returns to 0x8210A3F0.
namespace sites {
inline constexpr uint32_t kPassCount = fn::kDrawPass + 0x40;
inline constexpr uint32_t kPassOpen = fn::kDrawPass + 0x90;
// One slot request after another from here, 4 bytes apart.
inline constexpr uint32_t kPassSlots = fn::kDrawPass + 0xA0;
inline constexpr uint32_t kPassBytes = fn::kDrawPass + 0x3A0;
inline constexpr uint32_t kPassBuild = fn::kDrawPass + 0x3C0;
inline constexpr uint32_t kPassClose = fn::kDrawPass + 0x4C0;
inline constexpr uint32_t kPassHandOver = 0x8210A3F0u;
inline constexpr uint32_t kBuildCount = fn::kBuildVertices + 0x38;
inline constexpr uint32_t kBuildLineX = fn::kBuildVertices + 0x70;
inline constexpr uint32_t kBuildLineY = fn::kBuildVertices + 0x88;
inline constexpr uint32_t kBuildTurn = fn::kBuildVertices + 0xB8;
inline constexpr uint32_t kBuildNextLineX = fn::kBuildVertices + 0x150;
inline constexpr uint32_t kBuildNextLineY = fn::kBuildVertices + 0x168;
inline constexpr uint32_t kBuildGlyph = fn::kBuildVertices + 0x1E0;
inline constexpr uint32_t kSecondCount = fn::kBuildSecond + 0x34;
inline constexpr uint32_t kSecondLineX = fn::kBuildSecond + 0x40;
inline constexpr uint32_t kSecondLineY = fn::kBuildSecond + 0x58;
inline constexpr uint32_t kSecondTurn = fn::kBuildSecond + 0x88;
inline constexpr uint32_t kSecondGlyph = fn::kBuildSecond + 0x128;
inline constexpr uint32_t kTurnRotate = fn::kBuildVertices + 0x250;  // inside the turn's set-up, inline
inline constexpr uint32_t kTurnMultiply = fn::kBuildVertices + 0x280;
inline constexpr uint32_t kSecondTurnRotate = fn::kBuildSecond + 0x140;
inline constexpr uint32_t kSecondTurnMultiply = fn::kBuildSecond + 0x150;
inline constexpr uint32_t kGlyphTransform = fn::kAddGlyph + 0x2C0;
inline constexpr uint32_t kGlyphClip = fn::kAddGlyph + 0x400;
}  // namespace sites

using call_sites::Range;
static_assert(Inside(sites::kPassClose, Range{fn::kDrawPass, sites::kPassHandOver}));
static_assert(Inside(sites::kPassHandOver, Range{fn::kDrawPass, fn::kDrawPassEnd}));
static_assert(Inside(sites::kTurnMultiply, Range{fn::kBuildVertices, fn::kBuildSecond}));
static_assert(Inside(sites::kSecondTurnMultiply, Range{fn::kBuildSecond, fn::kDrawPass}));
static_assert(Inside(sites::kGlyphClip, Range{fn::kAddGlyph, fn::kAddGlyphEnd}));

}  // namespace font_draw
