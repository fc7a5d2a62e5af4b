// The font's lifetime after its constructor: the faces' load and their
// completion, the release of the faces and the shaders, and the font's
// destruction. The records themselves are in records/strings_font.h; this
// header adds the functions' addresses, frames and call sites.
#pragma once

#include <cstdint>

#include "records/call_sites.h"
#include "records/strings_font.h"

namespace font_lifetime {

namespace fn {
inline constexpr uint32_t kOwnedPtrReset = 0x82108860u;
inline constexpr uint32_t kReleaseShaders = 0x82108A08u;
inline constexpr uint32_t kReleaseShadersEnd = 0x82108A70u;  // Strings::WidenShiftJis follows
inline constexpr uint32_t kLoad = 0x82109498u;
inline constexpr uint32_t kAddGlyph = 0x82109560u;           // follows Font::Load
inline constexpr uint32_t kDestroy = 0x82109A40u;
inline constexpr uint32_t kDestroyEnd = 0x82109AA8u;         // Font::BuildVertices follows
// The faces' completion, which the archive calls through its address. No
// address of the title's is known for it; it answers at a word inside
// Font::Load's own code, where no other function can begin.
inline constexpr uint32_t kFaceLoaded = 0x82109528u;
// What they call.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kPackageConstruct = 0x82596E68u;
inline constexpr uint32_t kPackageLoad = 0x82596F68u;
inline constexpr uint32_t kResourceAt = 0x82597118u;
inline constexpr uint32_t kPackageDestroy = 0x82597148u;  // called by OwnedPtr::Reset
inline constexpr uint32_t kLevelDesc = 0x822A4F60u;
inline constexpr uint32_t kResourceRelease = 0x822A67B0u;
}  // namespace fn
static_assert(call_sites::Inside(fn::kFaceLoaded, call_sites::Range{fn::kLoad, fn::kAddGlyph}));

// The texture level's description: 32 bytes, the width at +24, the height at +28.
namespace level_desc {
inline constexpr uint32_t kWidth = 24;
inline constexpr uint32_t kHeight = 28;
inline constexpr uint32_t kBytes = 32;
}  // namespace level_desc

// A face's package holder (operator new) and the two entries of a face resource.
inline constexpr uint32_t kPackageBytes = 24;
inline constexpr uint32_t kGlyphTableEntry = 0;
inline constexpr uint32_t kTextureEntry = 1;
inline constexpr uint32_t kTextureResource = 1;  // the package's resource the font binds
// The glyph table: the cell size (u16 width, u16 height), then the glyph map,
// one entry for every code unit a text can hold.
inline constexpr uint32_t kGlyphMapUnits = 0x10000;
inline constexpr uint32_t kGlyphTableBytes = 4 + strings_font::glyph::kBytes * kGlyphMapUnits;
inline constexpr uint32_t kShaderWords = 6;      // the declaration, the vertex shader, four pixel shaders
static_assert(strings_font::font::kDeclaration + 4 * kShaderWords == strings_font::font::kBytes - 8);

// Frames: size and the general registers saved from r31 down.
namespace frames {
inline constexpr uint32_t kLoad = strings_font::frames::kFontLoad, kLoadSaved = strings_font::frames::kFontLoadSaved;
inline constexpr uint32_t kFaceLoaded = 144, kFaceLoadedSaved = 3;  // r31 face, r30 buffer, r29 size
inline constexpr uint32_t kDescription = 80;  // the level description, below the saved registers
static_assert(kDescription + level_desc::kBytes <= kFaceLoaded - 8 - 8 * kFaceLoadedSaved);
inline constexpr uint32_t kReleaseShaders = 96, kReleaseShadersSaved = 2;
inline constexpr uint32_t kDestroy = 112, kDestroySaved = 2;
}  // namespace frames

// Return addresses the title's layout does not fix, each inside its caller.
// Font::ReleaseResources has no address of its own: its calls return into
// Font::Destroy, which carries it.
namespace sites {
inline constexpr uint32_t kReleaseShadersRelease = fn::kReleaseShaders + 0x28;
inline constexpr uint32_t kLoadNew = fn::kLoad + 0x40;
inline constexpr uint32_t kLoadSize = fn::kLoad + 0x58;
inline constexpr uint32_t kLoadAlloc = fn::kLoad + 0x70;
inline constexpr uint32_t kLoadRequest = fn::kLoad + 0x88;
inline constexpr uint32_t kFaceHeader = fn::kFaceLoaded + 0x04;  // the completion's own calls, chosen
inline constexpr uint32_t kFaceNew = fn::kFaceLoaded + 0x08;     // in the words after its entry
inline constexpr uint32_t kFaceConstruct = fn::kFaceLoaded + 0x0C;
inline constexpr uint32_t kFaceTextureEntry = fn::kFaceLoaded + 0x10;
inline constexpr uint32_t kFacePackageLoad = fn::kFaceLoaded + 0x14;
inline constexpr uint32_t kFaceResource = fn::kFaceLoaded + 0x18;
inline constexpr uint32_t kFaceLevelDesc = fn::kFaceLoaded + 0x1C;
inline constexpr uint32_t kDestroyPackage = fn::kDestroy + 0x2C;
inline constexpr uint32_t kDestroyFaceFree = fn::kDestroy + 0x34;
inline constexpr uint32_t kDestroyBufferFree = fn::kDestroy + 0x48;
inline constexpr uint32_t kDestroyLock = fn::kDestroy + 0x50;
inline constexpr uint32_t kDestroyShaders = fn::kDestroy + 0x54;
inline constexpr uint32_t kDestroyUnlock = fn::kDestroy + 0x58;
inline constexpr uint32_t kDestroyFree = fn::kDestroy + 0x60;
}  // namespace sites

using call_sites::Range;
static_assert(Inside(sites::kReleaseShadersRelease, Range{fn::kReleaseShaders, fn::kReleaseShadersEnd}));
static_assert(Inside(sites::kLoadRequest, Range{fn::kLoad, fn::kFaceLoaded}));
static_assert(Inside(sites::kFaceHeader, Range{fn::kFaceLoaded, fn::kAddGlyph}));
static_assert(Inside(sites::kFaceLevelDesc, Range{fn::kFaceLoaded, fn::kAddGlyph}));
static_assert(Inside(sites::kDestroyFree, Range{fn::kDestroy, fn::kDestroyEnd}));

}  // namespace font_lifetime
