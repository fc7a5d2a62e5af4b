// The string table's and the font's guest records: the strings object at the
// word 0x826C5C34 with its 17 banks, a bank's packed table, the text page,
// the font object at the word 0x826C5C00, a font part (face) record, a glyph
// map entry and the text style record a caller hands the font. Big-endian
// guest records, offsets in bytes. The functions' addresses, frames and call
// sites follow the records.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace strings_font {

// The title's words that hold the two objects.
inline constexpr uint32_t kStringsWord = 0x826C5C34u;
inline constexpr uint32_t kFontWord = 0x826C5C00u;

// Text units (16-bit, big-endian).
namespace unit {
inline constexpr uint32_t kEnd = 0x0000;
inline constexpr uint32_t kLineFeed = 0x000A;
inline constexpr uint32_t kSpace = 0x0020;
inline constexpr uint32_t kPageBreak = 0xFFD1;
inline constexpr uint32_t kShiftJis = 0xFFD2;      // an address of a byte string (FormatV only)
inline constexpr uint32_t kGrouped = 0xFFD3;       // an integer with its digits grouped
inline constexpr uint32_t kColourReset = 0xFFD6;   // no width
inline constexpr uint32_t kNested = 0xFFD7;        // a string id
inline constexpr uint32_t kIntegerC = 0xFFD8;      // to 0xFFE1: the template at 0x82007EC4
inline constexpr uint32_t kIntegerCLast = 0xFFE1;
inline constexpr uint32_t kFloat = 0xFFE2;         // to 0xFFEB: the template at 0x82007EB4
inline constexpr uint32_t kFloatLast = 0xFFEB;
inline constexpr uint32_t kIntegerA = 0xFFEC;      // to 0xFFF5: the template at 0x82007EA8
inline constexpr uint32_t kIntegerALast = 0xFFF5;
inline constexpr uint32_t kFirstColour = 0xFFF6;   // to 0xFFFF: colour codes, no width
}  // namespace unit

// A text page: 4,096 bytes, 2,048 units with the terminator.
namespace page {
inline constexpr uint32_t kBytes = 4096;
inline constexpr uint32_t kUnits = 2048;
inline constexpr uint32_t kMostUnits = kUnits - 1;  // before the terminator
}  // namespace page

// The strings object (4,304 bytes of pages).
namespace strings {
inline constexpr uint32_t kBanks = 17;
inline constexpr uint32_t kBankData = 0;      // u32 x 17: each bank's buffer, 0 while not held
inline constexpr uint32_t kBankLoaded = 68;   // u32 x 17: 1 once the archive delivered the bank
inline constexpr uint32_t kHeldMask = 136;    // bit i from the first request of bank i until it is freed
inline constexpr uint32_t kRequestPage = 140; // 4,096 bytes the title's string table does not use
inline constexpr uint32_t kUseCounts = 4236;  // i32 x 17
inline constexpr uint32_t kBytes = 4304;
inline constexpr uint32_t kBankBits = 0x1FFFFu;  // bits 0 to 16
// The request page's first 17 words keep each held bank's resource size,
// stored by LoadBanks, so that a look-up can bound its entry by the bank.
inline constexpr uint32_t kBankSizes = kRequestPage;
static_assert(kUseCounts == kRequestPage + 4096 && kUseCounts + 4 * kBanks == kBytes);
}  // namespace strings

// The title's data the string table reads.
namespace data {
inline constexpr uint32_t kBankResources = 0x82007DD0u;  // 17 u32: each bank's resource id
inline constexpr uint32_t kBankBounds = 0x82007E18u;     // 18 u32: each bank's first id, then the end
inline constexpr uint32_t kLastBound = 0x82007E5Cu;      // the end of bank 16
inline constexpr uint32_t kEmptyString = 0x82007E60u;    // the title's empty string
inline constexpr uint32_t kNegativeFormat = 0x82007E8Cu; // the grouped number's negative form
inline constexpr uint32_t kLeadingGroup = 0x82007E94u;   // the grouped number's leading group
inline constexpr uint32_t kFurtherGroup = 0x82007E9Cu;   // each further group of three digits
inline constexpr uint32_t kTemplateA = 0x82007EA8u;      // codes 0xFFEC to 0xFFF5
inline constexpr uint32_t kTemplateFloat = 0x82007EB4u;  // codes 0xFFE2 to 0xFFEB
inline constexpr uint32_t kTemplateC = 0x82007EC4u;      // codes 0xFFD8 to 0xFFE1
inline constexpr uint32_t kGroupScale = 0x820029D8u;     // F1: the magnitude times it, against F0
inline constexpr uint32_t kOne = 0x82000A30u;            // F0
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kFontResources = 0x82007C5Cu;  // 4 u32: each font part's resource id
inline constexpr uint32_t kHalf = 0x82001BE4u;           // the centring factor
inline constexpr uint32_t kOneDouble = 0x82002250u;      // K: the origin's scale offset (a double)
inline constexpr uint32_t kColourScale = 0x82000C44u;    // the opacity's factor
static_assert(kBankBounds + 4 * strings::kBanks == kLastBound);
}  // namespace data

// A bank: a packed table whose count and offsets are little-endian.
namespace bank {
inline constexpr uint32_t kCount = 0;
inline constexpr uint32_t kOffsets = 4;
}  // namespace bank

// The font object (16,592 bytes of pages).
namespace font {
inline constexpr uint32_t kVideoOutput = 0;
inline constexpr uint32_t kCommandList = 4;
inline constexpr uint32_t kRenderer = 8;
inline constexpr uint32_t kPartBits = 12;      // bit i: part i wanted
inline constexpr uint32_t kParams = 16;        // the current style record
inline constexpr uint32_t kParts = 20;         // u32 x 4: the part records
inline constexpr uint32_t kCurrentPart = 36;
inline constexpr uint32_t kBuffers = 40;       // u32 x 4: the parts' resource buffers
inline constexpr uint32_t kOriginX = 56;       // f32
inline constexpr uint32_t kOriginY = 60;       // f32
inline constexpr uint32_t kPens = 64;          // 2,048 {f32 x, f32 y}: the first pass's pen positions
inline constexpr uint32_t kLetterSpacing = 16448;
inline constexpr uint32_t kLineSpacing = 16452;
inline constexpr uint32_t kRotation = 16464;   // 16 f32
inline constexpr uint32_t kColours = 16528;    // 10 x {r, g, b}
inline constexpr uint32_t kDeclaration = 16560;
inline constexpr uint32_t kVertexShader = 16564;
inline constexpr uint32_t kPixelShaders = 16568;  // u32 x 4
inline constexpr uint32_t kBytes = 16592;
inline constexpr uint32_t kPartCount = 4;
inline constexpr uint32_t kAllParts = 15;
inline constexpr uint32_t kColourCount = 10;
// The constructor's colour table: {r, g, b} of entries 0 to 5; 6 to 9 are black.
inline constexpr uint8_t kFirstColours[6][3] = {{255, 234, 0}, {44, 242, 242}, {82, 240, 105},
                                                {198, 66, 14}, {0, 255, 0},    {127, 127, 127}};
// Where the constructor finds its three objects: the component word's slot 7,
// then slot 3 of its answer, is the video output; the graphics object's slot
// 8, then slot 1 (or slot 2) of its answer, is the command list (or the
// renderer).
inline constexpr uint32_t kComponentWord = 0x8266D088u;
inline constexpr uint32_t kComponentSlot = 7;
inline constexpr uint32_t kVideoOutputSlot = 3;
inline constexpr uint32_t kGraphicsWord = 0x826BABA0u;
inline constexpr uint32_t kGraphicsSlot = 8;
inline constexpr uint32_t kListSlot = 1;
inline constexpr uint32_t kRendererSlot = 2;
}  // namespace font

// A font part (face) record (28 bytes, operator new).
namespace part {
inline constexpr uint32_t kHeader = 0;    // the cell size: u16 width, u16 height
inline constexpr uint32_t kGlyphs = 4;    // the glyph map (header + 4)
inline constexpr uint32_t kPackage = 8;
inline constexpr uint32_t kTexture = 12;
inline constexpr uint32_t kWidth = 16;    // texels
inline constexpr uint32_t kHeight = 20;
inline constexpr uint32_t kLoaded = 24;   // published last by the completion
inline constexpr uint32_t kBytes = 28;
}  // namespace part

// A glyph map entry (4 bytes, indexed by the code unit).
namespace glyph {
inline constexpr uint32_t kCell = 0;      // u16
inline constexpr uint32_t kPacked = 2;    // u16: bits 15 to 2 the advance, 1 to 0 the texture channel
inline constexpr uint32_t kBytes = 4;
inline constexpr uint32_t kAdvanceShift = 2;
inline constexpr uint32_t kChannelMask = 3;
}  // namespace glyph

// The text style record the caller builds.
namespace style {
inline constexpr uint32_t kX = 0;
inline constexpr uint32_t kY = 4;
inline constexpr uint32_t kPivotX = 8;
inline constexpr uint32_t kPivotY = 12;
inline constexpr uint32_t kRotation = 16;
inline constexpr uint32_t kColour = 20;      // r, g, b
inline constexpr uint32_t kOpacity = 24;
inline constexpr uint32_t kScaleX = 28;
inline constexpr uint32_t kScaleY = 32;
inline constexpr uint32_t kGlyphScaleX = 36;
inline constexpr uint32_t kGlyphScaleY = 40;
inline constexpr uint32_t kClipX = 44;
inline constexpr uint32_t kClipY = 48;
inline constexpr uint32_t kClipWidth = 52;
inline constexpr uint32_t kClipHeight = 56;
inline constexpr uint32_t kPart = 60;
inline constexpr uint32_t kBoxWidth = 68;
inline constexpr uint32_t kBoxHeight = 72;
inline constexpr uint32_t kAlign = 76;       // 0 left, 1 centre, 2 right, 3 justify
inline constexpr uint32_t kVerticalAlign = 80;
inline constexpr uint32_t kLetterSpacing = 84;
inline constexpr uint32_t kLineSpacing = 88;
inline constexpr uint32_t kSecondColour = 92;
inline constexpr uint32_t kSecondOffsetX = 96;
inline constexpr uint32_t kSecondOffsetY = 100;
inline constexpr uint32_t kSecondOpacity = 104;
inline constexpr uint32_t kSecondPart = 108;
inline constexpr uint32_t kSecondPass = 112;
inline constexpr uint32_t kLayer = 116;
inline constexpr uint32_t kTextId = 120;
inline constexpr uint32_t kJustify = 3;
}  // namespace style

namespace fn {
// The string table.
inline constexpr uint32_t kSwprintf = 0x8210A490u;
inline constexpr uint32_t kDestroy = 0x8210A4D8u;  // Text::Free
inline constexpr uint32_t kRelease = 0x8210A538u;
inline constexpr uint32_t kPageCount = 0x8210A5C0u;
inline constexpr uint32_t kCopyPage = 0x8210A5E8u;
inline constexpr uint32_t kFormatGrouped = 0x8210A680u;
inline constexpr uint32_t kTextDraw = 0x8210A758u;
inline constexpr uint32_t kIsLoaded = 0x8210A768u;
inline constexpr uint32_t kLookup = 0x8210A800u;
inline constexpr uint32_t kOnLoaded = 0x8210A850u;
inline constexpr uint32_t kInit = 0x8210A860u;
inline constexpr uint32_t kLoadBanks = 0x8210A8D0u;
inline constexpr uint32_t kFormatV = 0x8210A990u;
inline constexpr uint32_t kFormat = 0x8210ABC0u;
inline constexpr uint32_t kTextInit = 0x8210ADD0u;
inline constexpr uint32_t kTextLoad = 0x8210ADF8u;
inline constexpr uint32_t kTextShutdown = 0x8210AE38u;
inline constexpr uint32_t kTextShutdownEnd = 0x8210AE58u;
inline constexpr uint32_t kTextIsLoaded = 0x82211C90u;
inline constexpr uint32_t kTextIsLoadedEnd = 0x82211CF0u;
inline constexpr uint32_t kWidenShiftJis = 0x82108A70u;
inline constexpr uint32_t kTextWidth = 0x82108B30u;
// The font.
inline constexpr uint32_t kFontIsLoaded = 0x821081A0u;
inline constexpr uint32_t kOutCode = 0x821082A0u;
inline constexpr uint32_t kSetParams = 0x82108368u;
inline constexpr uint32_t kLineWidth = 0x82108458u;
inline constexpr uint32_t kLineY = 0x82108568u;
inline constexpr uint32_t kLineCount = 0x821087D8u;
inline constexpr uint32_t kLineGlyphs = 0x82108810u;
inline constexpr uint32_t kCompileShaders = 0x821088B8u;
inline constexpr uint32_t kClipGlyph = 0x82108C90u;
inline constexpr uint32_t kLineX = 0x82108FE0u;
inline constexpr uint32_t kFontConstruct = 0x82109228u;
inline constexpr uint32_t kLockDevice = 0x8258D8C8u;
inline constexpr uint32_t kUnlockDevice = 0x8258D908u;
inline constexpr uint32_t kFontCountGlyphs = 0x82108210u;
inline constexpr uint32_t kFontCreate = 0x82109A00u;
inline constexpr uint32_t kFontDraw = 0x8210A400u;
inline constexpr uint32_t kDrawPass = 0x82109EF0u;
inline constexpr uint32_t kFontLoad = 0x82109498u;
inline constexpr uint32_t kFontDestroy = 0x82109A40u;
// What they call.
inline constexpr uint32_t kResourceSize = 0x820A0678u;
inline constexpr uint32_t kResourceById = 0x8209DE48u;
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;
inline constexpr uint32_t kPackedEntry = 0x82294730u;
inline constexpr uint32_t kCodeToUtf16 = 0x8259C6C0u;
inline constexpr uint32_t kVswprintf = 0x825A9980u;
}  // namespace fn

// The page requests: commit, read-write; release.
inline constexpr uint32_t kCommit = 0x1000u;
inline constexpr uint32_t kReadWrite = 4;
inline constexpr uint32_t kRelease = 0x8000u;
// Text::Load's requests: the four font parts, banks 0 and 15.
inline constexpr uint32_t kStartBanks = 0x8001u;

// The frames: size and the general registers saved from r31 down; the
// buffers inside them.
namespace frames {
inline constexpr uint32_t kSwprintf = 96, kSwprintfSaved = 0;
inline constexpr uint32_t kSwprintfHome = 32;      // r5 to r10 at the caller's r1 + 32 to + 72
inline constexpr uint32_t kSwprintfScratch = 2576; // the formatter's scratch below the caller's r1
inline constexpr uint32_t kDestroy = 96, kDestroySaved = 0;
inline constexpr uint32_t kRelease = 128, kReleaseSaved = 5;
inline constexpr uint32_t kCopyPage = 0;           // a leaf
inline constexpr uint32_t kFormatGrouped = 640, kFormatGroupedSaved = 4;
inline constexpr uint32_t kGroupedConversion = 80; // the magnitude's conversion doubleword
inline constexpr uint32_t kGroupedScratch = 96;    // the scratch text
inline constexpr uint32_t kIsLoaded = 96, kIsLoadedSaved = 0;
inline constexpr uint32_t kLookup = 96, kLookupSaved = 0;
inline constexpr uint32_t kInit = 96, kInitSaved = 0;
inline constexpr uint32_t kLoadBanks = 144, kLoadBanksSaved = 7;
inline constexpr uint32_t kFormatV = 4800, kFormatVSaved = 8;
inline constexpr uint32_t kFormat = 4784, kFormatSaved = 8;
inline constexpr uint32_t kFormatHome = 40;        // Format's r6 to r10 at the caller's r1 + 40 to + 72
inline constexpr uint32_t kPiece = 96;             // the 4 KB piece page
inline constexpr uint32_t kArgumentFormat = kPiece + 4096;  // the built format of a number code, 64 units
inline constexpr uint32_t kCharacter = kArgumentFormat + 128;  // one unit and a 0 unit
inline constexpr uint32_t kTextInit = 96, kTextInitSaved = 0;
inline constexpr uint32_t kTextLoad = 96, kTextLoadSaved = 0;
inline constexpr uint32_t kTextShutdown = 96, kTextShutdownSaved = 0;
inline constexpr uint32_t kTextIsLoaded = 96, kTextIsLoadedSaved = 0;
inline constexpr uint32_t kWidenShiftJis = 128, kWidenShiftJisSaved = 4;
inline constexpr uint32_t kFontLoad = 128, kFontLoadSaved = 5;
inline constexpr uint32_t kFontCreate = 96, kFontCreateSaved = 0;
inline constexpr uint32_t kFontConstruct = 96, kFontConstructSaved = 1;
inline constexpr uint32_t kFontDraw = 112, kFontDrawSaved = 3;
inline constexpr uint32_t kConversion = 80;        // the font functions' conversion doubleword
inline constexpr uint32_t kTextWidth = 144, kTextWidthSaved = 3, kTextWidthFloats = 2;
inline constexpr uint32_t kLineX = 144, kLineXSaved = 3, kLineXFloats = 2;
inline constexpr uint32_t kCountGlyphs = 128, kCountGlyphsSaved = 5;
inline constexpr uint32_t kClipGlyph = 160, kClipGlyphSaved = 4, kClipGlyphFloats = 4;
// The conversion doubleword lies below each frame's saved registers.
static_assert(kConversion + 8 <= kTextWidth - 8 - 8 * (kTextWidthSaved + kTextWidthFloats));
static_assert(kConversion + 8 <= kLineX - 8 - 8 * (kLineXSaved + kLineXFloats));
static_assert(kConversion + 8 <= kClipGlyph - 8 - 8 * (kClipGlyphSaved + kClipGlyphFloats));
static_assert(kCharacter + 4 + 8 * kFormatVSaved + 8 <= kFormat);
}  // namespace frames

// Return addresses the title's layout does not fix, each inside its caller.
namespace sites {
inline constexpr uint32_t kSwprintfFormat = fn::kSwprintf + 0x34;
inline constexpr uint32_t kDestroyFont = fn::kDestroy + 0x14;
inline constexpr uint32_t kDestroyFree = fn::kDestroy + 0x3C;
inline constexpr uint32_t kReleaseFree = fn::kRelease + 0x5C;
inline constexpr uint32_t kGroupedRecurse = fn::kFormatGrouped + 0x58;
inline constexpr uint32_t kGroupedLeading = fn::kFormatGrouped + 0x78;
inline constexpr uint32_t kGroupedFurther = fn::kFormatGrouped + 0x90;
inline constexpr uint32_t kGroupedNegative = fn::kFormatGrouped + 0xB8;
inline constexpr uint32_t kIsLoadedFont = fn::kIsLoaded + 0x80;
inline constexpr uint32_t kLookupEntry = fn::kLookup + 0x44;
inline constexpr uint32_t kInitAlloc = fn::kInit + 0x30;
inline constexpr uint32_t kLoadBanksSize = fn::kLoadBanks + 0x60;
inline constexpr uint32_t kLoadBanksAlloc = fn::kLoadBanks + 0x78;
inline constexpr uint32_t kLoadBanksRequest = fn::kLoadBanks + 0x9C;
inline constexpr uint32_t kFormatVLookup = fn::kFormatV + 0x34;
inline constexpr uint32_t kFormatVNested = fn::kFormatV + 0xC4;
inline constexpr uint32_t kFormatVBuild = fn::kFormatV + 0x11C;
inline constexpr uint32_t kFormatVPrint = fn::kFormatV + 0x134;
inline constexpr uint32_t kFormatVGrouped = fn::kFormatV + 0x180;
inline constexpr uint32_t kFormatVWiden = fn::kFormatV + 0x1AC;
inline constexpr uint32_t kFormatLookup = fn::kFormat + 0x44;
inline constexpr uint32_t kFormatNested = fn::kFormat + 0xD4;
inline constexpr uint32_t kFormatBuild = fn::kFormat + 0x12C;
inline constexpr uint32_t kFormatPrint = fn::kFormat + 0x144;
inline constexpr uint32_t kFormatGrouped = fn::kFormat + 0x190;
inline constexpr uint32_t kTextInitFont = fn::kTextInit + 0x10;
inline constexpr uint32_t kTextInitStrings = fn::kTextInit + 0x14;
inline constexpr uint32_t kTextLoadFont = fn::kTextLoad + 0x20;
inline constexpr uint32_t kTextLoadBanks = fn::kTextLoad + 0x30;
inline constexpr uint32_t kTextShutdownFont = fn::kTextShutdown + 0x10;
inline constexpr uint32_t kTextShutdownStrings = fn::kTextShutdown + 0x14;
inline constexpr uint32_t kTextIsLoadedStrings = fn::kTextIsLoaded + 0x1C;
inline constexpr uint32_t kTextIsLoadedFont = fn::kTextIsLoaded + 0x38;
inline constexpr uint32_t kWidenConvert = fn::kWidenShiftJis + 0x88;
inline constexpr uint32_t kTextWidthSetParams = fn::kTextWidth + 0x2C;
inline constexpr uint32_t kLineXWidth = fn::kLineX + 0x24;
inline constexpr uint32_t kLineXGlyphs = fn::kLineX + 0x110;
inline constexpr uint32_t kClipGlyphOutCode = fn::kClipGlyph + 0xEC;
inline constexpr uint32_t kDrawSetParams = fn::kFontDraw + 0x20;
inline constexpr uint32_t kDrawFirstPass = fn::kFontDraw + 0x44;
inline constexpr uint32_t kDrawSecondPass = fn::kFontDraw + 0x6C;
inline constexpr uint32_t kFontCreateAlloc = fn::kFontCreate + 0x20;
inline constexpr uint32_t kFontCreateConstruct = fn::kFontCreate + 0x2C;
inline constexpr uint32_t kConstructComponent = fn::kFontConstruct + 0x28;
inline constexpr uint32_t kConstructOutput = fn::kFontConstruct + 0x38;
inline constexpr uint32_t kConstructGraphicsList = fn::kFontConstruct + 0x54;
inline constexpr uint32_t kConstructList = fn::kFontConstruct + 0x64;
inline constexpr uint32_t kConstructGraphicsRenderer = fn::kFontConstruct + 0x80;
inline constexpr uint32_t kConstructRenderer = fn::kFontConstruct + 0x90;
inline constexpr uint32_t kConstructLock = fn::kFontConstruct + 0xA0;
inline constexpr uint32_t kConstructShaders = fn::kFontConstruct + 0xA8;
inline constexpr uint32_t kConstructUnlock = fn::kFontConstruct + 0xB4;
}  // namespace sites

using call_sites::Range;
static_assert(Inside(sites::kSwprintfFormat, Range{fn::kSwprintf, fn::kDestroy}));
static_assert(Inside(sites::kDestroyFree, Range{fn::kDestroy, fn::kRelease}));
static_assert(Inside(sites::kReleaseFree, Range{fn::kRelease, fn::kPageCount}));
static_assert(Inside(sites::kGroupedNegative, Range{fn::kFormatGrouped, fn::kTextDraw}));
static_assert(Inside(sites::kIsLoadedFont, Range{fn::kIsLoaded, fn::kLookup}));
static_assert(Inside(sites::kLookupEntry, Range{fn::kLookup, fn::kOnLoaded}));
static_assert(Inside(sites::kInitAlloc, Range{fn::kInit, fn::kLoadBanks}));
static_assert(Inside(sites::kLoadBanksRequest, Range{fn::kLoadBanks, fn::kFormatV}));
static_assert(Inside(sites::kFormatVWiden, Range{fn::kFormatV, fn::kFormat}));
static_assert(Inside(sites::kFormatGrouped, Range{fn::kFormat, fn::kTextInit}));
static_assert(Inside(sites::kTextInitStrings, Range{fn::kTextInit, fn::kTextLoad}));
static_assert(Inside(sites::kTextLoadBanks, Range{fn::kTextLoad, fn::kTextShutdown}));
static_assert(Inside(sites::kTextShutdownStrings, Range{fn::kTextShutdown, fn::kTextShutdownEnd}));
static_assert(Inside(sites::kTextIsLoadedFont, Range{fn::kTextIsLoaded, fn::kTextIsLoadedEnd}));
static_assert(Inside(sites::kTextWidthSetParams, Range{fn::kTextWidth, fn::kClipGlyph}));
static_assert(Inside(sites::kClipGlyphOutCode, Range{fn::kClipGlyph, fn::kLineX}));
static_assert(Inside(sites::kLineXGlyphs, Range{fn::kLineX, fn::kFontConstruct}));
static_assert(Inside(sites::kDrawSecondPass, Range{fn::kFontDraw, fn::kSwprintf}));
static_assert(Inside(sites::kConstructUnlock, Range{fn::kFontConstruct, fn::kFontLoad}));
static_assert(Inside(sites::kFontCreateConstruct, Range{fn::kFontCreate, fn::kFontDestroy}));
static_assert(Inside(sites::kWidenConvert, Range{fn::kWidenShiftJis, fn::kTextWidth}));

}  // namespace strings_font
