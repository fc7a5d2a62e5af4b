// The movie texts' guest records: a text node's text record (UiMovieText,
// 28 bytes from operator new, its 4 KB page from VirtualAlloc), the movie's
// text table (TextMap, 128 {id, record} pairs and the count at movie
// +0x9BCC), the text node's words the texts read, the item record that names
// an item by two (kind, number) pairs, the title's words, and the functions'
// addresses, frames and call sites. Big-endian guest records, offsets in
// bytes.
#pragma once

#include <cstdint>

#include "records/call_sites.h"
#include "records/strings_font.h"
#include "records/ui_movies.h"

namespace ui_movie_texts {

using call_sites::Inside;
using call_sites::Range;

// UiMovieText.
namespace record {
inline constexpr uint32_t kPage = 0;       // the 4 KB page, 2,048 units
inline constexpr uint32_t kScrolls = 4;    // non-zero: the text scrolls sideways
inline constexpr uint32_t kTicks = 8;      // i32: unheld draws since the last reset
inline constexpr uint32_t kDelay = 12;     // i32: ticks before the text moves
inline constexpr uint32_t kSpeed = 16;     // f32: distance per tick
inline constexpr uint32_t kPageIndex = 20; // i32: the page shown
inline constexpr uint32_t kFirstLine = 24; // i32: leading lines of the page left out
inline constexpr uint32_t kBytes = 28;
}  // namespace record

// TextMap, inside the movie record.
namespace map {
inline constexpr uint32_t kAt = ui_movies::movie::kTextTable;  // movie +0x9BCC
inline constexpr uint32_t kPairs = 128;
inline constexpr uint32_t kKey = 0;
inline constexpr uint32_t kValue = 4;
inline constexpr uint32_t kPairBytes = 8;
inline constexpr uint32_t kPairShift = 3;
inline constexpr uint32_t kCount = kPairs * kPairBytes;  // +1024
inline constexpr uint32_t kBytes = kCount + 4;
static_assert(kAt + kCount == ui_movies::movie::kTextCount);
}  // namespace map

// A "TXT" node's words the texts read and write.
namespace node {
inline constexpr uint32_t kPivotX = 20, kPivotY = 24;     // i32
inline constexpr uint32_t kScaleX = 28, kScaleY = 32;     // f32, written by the text pass
inline constexpr uint32_t kRotation = 36;                 // f32
inline constexpr uint32_t kClip = 40;                     // 4 x i32, written by the text pass
inline constexpr uint32_t kColour = 56;                   // 3 x i32: red, green, blue
inline constexpr uint32_t kAlpha = 68;                    // f32
inline constexpr uint32_t kLayer = 72;
inline constexpr uint32_t kFlags = 79;                    // u8: faces in bits 0 to 3, bit 4 the second scale
inline constexpr uint32_t kBoxWidth = 100, kBoxHeight = 104;  // f32
inline constexpr uint32_t kTextId = ui_movies::text::kTextId; // +108, 0 = no text yet
inline constexpr uint32_t kLetterSpacing = 116, kLineSpacing = 120;  // f32
inline constexpr uint32_t kAlign = 124, kVerticalAlign = 128;        // i32
inline constexpr uint32_t kFaceBits = 0x0F;
inline constexpr uint32_t kSecondScaleBit = 0x10;
inline constexpr uint32_t kNoFace = 2;  // the face without a face bit
}  // namespace node

// The item record SetNodeItemName reads.
namespace item_name {
inline constexpr uint32_t kKind = 4;           // u32: 0, 1, 4 or 5
inline constexpr uint32_t kNumber = 8;         // i16
inline constexpr uint32_t kVariant = 10;       // u8, kind 0's
inline constexpr uint32_t kSecondKind = 12;    // u32: 2 or 3
inline constexpr uint32_t kSecondNumber = 16;  // i16
inline constexpr uint32_t kSecondVariant = 18; // u8, second kind 2's
// The string ids: kind 5 alone, then the two of string 532's arguments.
inline constexpr uint32_t kAloneKind = 5, kAloneFirst = 5837, kAloneLast = 70;  // 0 <= n <= 70
inline constexpr uint32_t kPairString = 532;
inline constexpr uint32_t kKind0Count = 90, kKind0Variant = 5477, kKind0Plain = 5657;
inline constexpr uint32_t kKind1Count = 4, kKind1First = 5908;
inline constexpr uint32_t kKind4Count = 105, kKind4First = 5463;
inline constexpr uint32_t kKind2Count = 90, kKind2Variant = 5567, kKind2Plain = 5747;
inline constexpr uint32_t kKind3Last = 5, kKind3First = 5912;  // 0 <= m <= 5
}  // namespace item_name

// The strings the formatted setters write.
inline constexpr uint32_t kValueString = 9;  // v != 0, formatted with v
inline constexpr uint32_t kZeroString = 8;   // v = 0

// The page requests: commit, read-write.
inline constexpr uint32_t kCommit = 0x1000u;
inline constexpr uint32_t kReadWrite = 4;

// The delay and the speed word the scroll switch's setters give.
inline constexpr uint32_t kSwitchDelay = 45;

// The face of the text pass's style, its +64, its colour bytes.
inline constexpr uint32_t kStyleWord64 = 24;
inline constexpr uint32_t kSecondColourByte = 128;

// The title's words.
namespace data {
inline constexpr uint32_t kMissing = ui_movies::table::kMissingText;  // 0x826C5CD8, holds 0
inline constexpr uint32_t kEmptyText = 0x82008434u;  // a text without a record
inline constexpr uint32_t kZero = 0x82000A34u;       // Z: a new record's speed, the origin's x, y, z
inline constexpr uint32_t kOne = 0x82000A30u;        // ONE
inline constexpr uint32_t kSwitchSpeed = 0x820021F8u;
inline constexpr uint32_t kSecondOffset = 0x820021E8u;  // F21E8: the style's +96 and +100
inline constexpr uint32_t kColourScale = 0x82002200u;   // F2200
inline constexpr uint32_t kByteScale = 0x82000C44u;     // F0C44
inline constexpr uint32_t kSecondScale = 0x82002A04u;   // F2A04
inline constexpr uint32_t kScaleOffset = strings_font::data::kOneDouble;  // K, a double at 0x82002250
}  // namespace data

namespace fn {
inline constexpr uint32_t kFindNode = 0x8211A578u;
inline constexpr uint32_t kCopyItem = 0x8211AED0u;
inline constexpr uint32_t kClearItem = 0x8211A8C8u;
inline constexpr uint32_t kMapFind = 0x8211B310u;
inline constexpr uint32_t kMapSet = 0x8211B370u;
inline constexpr uint32_t kRecordFor = 0x8211B660u;
inline constexpr uint32_t kTextString = 0x8211B720u;
inline constexpr uint32_t kPageIndex = 0x8211B770u;
inline constexpr uint32_t kLineOffset = 0x8211B7B8u;
inline constexpr uint32_t kScrollX = 0x8211B800u;
inline constexpr uint32_t kAdvanceScroll = 0x8211B940u;
inline constexpr uint32_t kScrolls = 0x8211B9B8u;
inline constexpr uint32_t kSetText = 0x8211C1F8u;
inline constexpr uint32_t kSetTextShiftJis = 0x8211C2C8u;
inline constexpr uint32_t kSetTextWord24 = 0x8211C370u;
inline constexpr uint32_t kFirstLine = 0x8211C3F8u;
inline constexpr uint32_t kClearText = 0x8211C470u;
inline constexpr uint32_t kSetTextParams = 0x8211C4F0u;
inline constexpr uint32_t kSetTextParam45 = 0x8211C570u;
inline constexpr uint32_t kResetScroll = 0x8211C5F8u;
inline constexpr uint32_t kLineCount = 0x8211C680u;
inline constexpr uint32_t kSetTextFormatted = 0x8211C740u;
inline constexpr uint32_t kSetNodeText = 0x8211C7E8u;
inline constexpr uint32_t kSetNodeTextShiftJis = 0x8211C8A0u;
inline constexpr uint32_t kTextNextPage = 0x8211C930u;
inline constexpr uint32_t kTextHasNextPage = 0x8211C9C0u;
inline constexpr uint32_t kSetNodeTextFormatted = 0x8211CA18u;
inline constexpr uint32_t kSetNodeItemName = 0x8211CAA0u;
inline constexpr uint32_t kSetNodeTextOneArg = 0x8211CBD8u;
inline constexpr uint32_t kClearNodeText = 0x8211CC50u;
inline constexpr uint32_t kSetNodeParam45 = 0x8211CCC0u;
inline constexpr uint32_t kResetNodeScroll = 0x8211CD28u;
inline constexpr uint32_t kDrawTexts = 0x8211CD90u;
inline constexpr uint32_t kDrawTextsEnd = 0x8211D1B8u;  // UiMovie::DestroyNamedAnimations
inline constexpr uint32_t kNextPage = 0x8211D880u;
inline constexpr uint32_t kHasNextPage = 0x8211D8D8u;
inline constexpr uint32_t kSetItemName = 0x8211D930u;
inline constexpr uint32_t kSetItemNameEnd = 0x8211D978u;  // UiMovie::Play
// What they call.
inline constexpr uint32_t kOperatorNew = ui_movies::fn::kOperatorNew;
inline constexpr uint32_t kVirtualAlloc = ui_movies::fn::kVirtualAlloc;
inline constexpr uint32_t kMemset = 0x825A71D0u;  // (address, byte, count)
inline constexpr uint32_t kTransform = 0x820AB560u;  // Vec4::Transform (r3 out, r4 matrix, r5 in)
inline constexpr uint32_t kFormatV = 0x8210A990u;
inline constexpr uint32_t kFormat = 0x8210ABC0u;
inline constexpr uint32_t kWidenShiftJis = 0x82108A70u;
inline constexpr uint32_t kPageCount = strings_font::fn::kPageCount;
inline constexpr uint32_t kCopyPage = strings_font::fn::kCopyPage;
inline constexpr uint32_t kTextWidth = 0x82108B30u;
inline constexpr uint32_t kFontLineCount = 0x821087D8u;
inline constexpr uint32_t kTextDraw = strings_font::fn::kTextDraw;
}  // namespace fn

// The frames: size and the general registers saved from r31 down (and the
// float registers below them).
namespace frames {
inline constexpr uint32_t kRecordFor = 112, kRecordForSaved = 3;
inline constexpr uint32_t kSetter = 128, kSetterSaved = 4;  // every setter
inline constexpr uint32_t kRecordWord = 80;  // a setter's record word, handed to TextMap::Set
inline constexpr uint32_t kAdvance = 112, kAdvanceSaved = 1;
inline constexpr uint32_t kAdvanceId = 80, kAdvanceRecord = 84;  // AdvanceTextScroll's pair
inline constexpr uint32_t kSetTextHome = 48;      // r7's home slot in the caller's frame
inline constexpr uint32_t kSetNodeTextHome = 40;  // r6's home slot
inline constexpr uint32_t kQuery = 96, kQuerySaved = 1;  // the (item, field) queries around FindNode
inline constexpr uint32_t kLineCount = 4208, kLineCountSaved = 3;
inline constexpr uint32_t kLinePage = 80;  // the line count's 4 KB page
inline constexpr uint32_t kHasNext = 96, kHasNextSaved = 1;
inline constexpr uint32_t kItemName = 128, kItemNameSaved = 4;
inline constexpr uint32_t kScrollX = 144, kScrollXSaved = 2, kScrollXFloats = 3;
inline constexpr uint32_t kScrollXSlot = 80;  // the conversions' doubleword
inline constexpr uint32_t kDrawTexts = 4752, kDrawTextsSaved = 7;
inline constexpr uint32_t kDrawPage = 80;      // the 4 KB page
inline constexpr uint32_t kDrawItem = 4176;    // the item copy, 128 bytes
inline constexpr uint32_t kDrawStyle = 4304;   // FontParams, 124 bytes
inline constexpr uint32_t kDrawOrigin = 4432;  // the transform's answer, 16 bytes
inline constexpr uint32_t kDrawPoint = 4448;   // (Z, Z, Z, ONE)
inline constexpr uint32_t kDrawSlot = 4464;    // the conversions' doubleword
static_assert(kDrawSlot + 8 <= kDrawTexts - 8 - 8 * kDrawTextsSaved);
static_assert(kLinePage + strings_font::page::kBytes <= kLineCount - 8 - 8 * kLineCountSaved);
}  // namespace frames

// Return addresses the title's layout does not fix, each inside its caller.
namespace sites {
inline constexpr uint32_t kRecordForFind = fn::kRecordFor + 0x48;
inline constexpr uint32_t kRecordForNew = fn::kRecordFor + 0x68;
inline constexpr uint32_t kRecordForAlloc = fn::kRecordFor + 0x84;
inline constexpr uint32_t kRecordForClear = fn::kRecordFor + 0x94;
inline constexpr uint32_t kAdvanceSet = fn::kAdvanceScroll + 0x58;
// A setter's calls, at the same distances from its first word in each:
// FindNode, the record, the page cleared, the change's call, the pair
// entered; a node form, without FindNode, makes them kNodeShift earlier.
inline constexpr uint32_t kFindAt = 0x1C, kRecordAt = 0x2C, kClearAt = 0x3C, kChangeAt = 0x54, kEnterAt = 0x6C;
inline constexpr uint32_t kNodeShift = 0x10;
inline constexpr uint32_t kScrollXString = fn::kScrollX + 0x5C;
inline constexpr uint32_t kScrollXWidth = fn::kScrollX + 0x6C;
inline constexpr uint32_t kQueryFindAt = 0x1C, kQueryNextAt = 0x2C;
inline constexpr uint32_t kLineCountClear = fn::kLineCount + 0x38;
inline constexpr uint32_t kLineCountString = fn::kLineCount + 0x48;
inline constexpr uint32_t kLineCountPage = fn::kLineCount + 0x58;
inline constexpr uint32_t kLineCountCopy = fn::kLineCount + 0x78;
inline constexpr uint32_t kLineCountLines = fn::kLineCount + 0x8C;
inline constexpr uint32_t kHasNextCount = fn::kTextHasNextPage + 0x3C;
inline constexpr uint32_t kItemNameAlone = fn::kSetNodeItemName + 0x48;
inline constexpr uint32_t kItemNamePair = fn::kSetNodeItemName + 0x120;
inline constexpr uint32_t kDrawClear = fn::kDrawTexts + 0x40;
inline constexpr uint32_t kDrawCopy = fn::kDrawTexts + 0x64;
inline constexpr uint32_t kDrawTransform = fn::kDrawTexts + 0xA0;
inline constexpr uint32_t kDrawScrolls = fn::kDrawTexts + 0x2B0;
inline constexpr uint32_t kDrawScrollX = fn::kDrawTexts + 0x2C8;
inline constexpr uint32_t kDrawAdvance = fn::kDrawTexts + 0x2F0;
inline constexpr uint32_t kDrawString = fn::kDrawTexts + 0x30C;
inline constexpr uint32_t kDrawPageIndex = fn::kDrawTexts + 0x31C;
inline constexpr uint32_t kDrawLineOffset = fn::kDrawTexts + 0x32C;
inline constexpr uint32_t kDrawCopyPage = fn::kDrawTexts + 0x348;
inline constexpr uint32_t kDrawText = fn::kDrawTexts + 0x360;
inline constexpr uint32_t kDrawClearItem = fn::kDrawTexts + 0x36C;
}  // namespace sites

static_assert(Inside(sites::kRecordForClear, Range{fn::kRecordFor, fn::kTextString}));
static_assert(Inside(sites::kAdvanceSet, Range{fn::kAdvanceScroll, fn::kScrolls}));
static_assert(Inside(sites::kScrollXWidth, Range{fn::kScrollX, fn::kAdvanceScroll}));
static_assert(Inside(sites::kLineCountLines, Range{fn::kLineCount, fn::kSetTextFormatted}));
static_assert(Inside(sites::kHasNextCount, Range{fn::kTextHasNextPage, fn::kSetNodeTextFormatted}));
static_assert(Inside(sites::kItemNamePair, Range{fn::kSetNodeItemName, fn::kSetNodeTextOneArg}));
static_assert(Inside(sites::kDrawClearItem, Range{fn::kDrawTexts, fn::kDrawTextsEnd}));
// The shortest setter's span holds every setter's sites.
static_assert(fn::kSetNodeParam45 + sites::kEnterAt - sites::kNodeShift < fn::kResetNodeScroll);
static_assert(fn::kResetNodeScroll + sites::kEnterAt - sites::kNodeShift < fn::kDrawTexts);
static_assert(fn::kClearText + sites::kEnterAt < fn::kSetTextParams);

}  // namespace ui_movie_texts
