// One glyph of a text written into the font's draw pass: the draw state the
// passes share (the title's data words), the rotation test's constant, and
// Font::AddGlyph's frame and call sites. The font's records are in
// records/strings_font.h.
#pragma once

#include <cstdint>

#include "records/call_sites.h"
#include "records/font_lifetime.h"
#include "records/strings_font.h"

namespace font_glyph {

// The draw state of the pass being recorded, four words per texture channel.
namespace state {
inline constexpr uint32_t kCounts = 0x826C5BCCu;   // glyphs per channel
inline constexpr uint32_t kCursors = 0x826C5BDCu;  // where the channel's next glyph goes
inline constexpr uint32_t kStarts = 0x826C5BECu;   // the channel's first glyph
inline constexpr uint32_t kHeadSlot = 0x826C5BFCu;
}  // namespace state

// The title's data: the rotation's whole-number test scales the rotation by
// this double; a vertex is rotated with w = the one.
inline constexpr uint32_t kRotationScale = 0x82007C78u;
inline constexpr uint32_t kOne = strings_font::data::kOne;

// A glyph: six 24-byte vertices {x, y, z, colour, u, v}.
namespace vertex {
inline constexpr uint32_t kX = 0, kY = 4, kZ = 8, kColour = 12, kU = 16, kV = 20;
inline constexpr uint32_t kBytes = 24;
inline constexpr uint32_t kPerGlyph = 6;
inline constexpr uint32_t kGlyphBytes = kBytes * kPerGlyph;
}  // namespace vertex

namespace fn {
inline constexpr uint32_t kAddGlyph = font_lifetime::fn::kAddGlyph;
inline constexpr uint32_t kAddGlyphEnd = 0x82109A00u;  // Font::Create follows
inline constexpr uint32_t kVec4Transform = 0x820AB560u;
}  // namespace fn

namespace frames {
inline constexpr uint32_t kAddGlyph = 160, kAddGlyphSaved = 5;
inline constexpr uint32_t kConversion = 80;  // the conversions' doubleword
inline constexpr uint32_t kPosition = 96;    // the vertex's position {x, y, z, w} for the rotation
static_assert(kPosition % 16 == 0 && kPosition + 16 <= kAddGlyph - 8 - 8 * kAddGlyphSaved);
}  // namespace frames

// Return addresses the title's layout does not fix, inside Font::AddGlyph.
namespace sites {
inline constexpr uint32_t kRotate = fn::kAddGlyph + 0x2F0;
inline constexpr uint32_t kClip = fn::kAddGlyph + 0x328;
}  // namespace sites
static_assert(call_sites::Inside(sites::kClip, call_sites::Range{fn::kAddGlyph, fn::kAddGlyphEnd}));

}  // namespace font_glyph
