// The UI movies' draw walk: the functions, frames and return addresses of
// UiMovie::Draw, the node walk, the node transform with its clip merge, the
// draw context copy, and the text queueing with the text list's append, its
// growth and the queued item copy. The records themselves (the draw context,
// the nodes, the text items) are records/ui_movies.h's.
#pragma once

#include <cstdint>

#include "records/call_sites.h"
#include "records/ui_movies.h"

namespace ui_movies::walk {

namespace fn {
inline constexpr uint32_t kMergeClip = 0x8259D730u;
inline constexpr uint32_t kResetContext = 0x8259D930u;
inline constexpr uint32_t kCopyContext = 0x8259D9F8u;
inline constexpr uint32_t kResetAfterMovie = 0x8259DAC0u;  // the function after the copy
inline constexpr uint32_t kCopyQueued = 0x8259E620u;
inline constexpr uint32_t kApplyTransform = 0x8259E6C8u;
inline constexpr uint32_t kSubmitQuad = 0x8259EBE8u;        // the function after ApplyTransform
inline constexpr uint32_t kReserve = 0x8259EC58u;
inline constexpr uint32_t kDrawPicture = 0x8259ED40u;
inline constexpr uint32_t kDrawPrimitive = 0x8259F348u;
inline constexpr uint32_t kAppend = 0x8259F700u;
inline constexpr uint32_t kQueueText = 0x8259F770u;
inline constexpr uint32_t kDrawNode = 0x8259F848u;
inline constexpr uint32_t kDraw = 0x8259FA00u;
inline constexpr uint32_t kEaseInteger = 0x8259FA20u;       // the function after Draw
// What they call.
inline constexpr uint32_t kChild = 0x8259D658u;
inline constexpr uint32_t kMultiply = 0x8209BD50u;
inline constexpr uint32_t kCopyMatrix = 0x820A0AC0u;
inline constexpr uint32_t kRotateZ = 0x820A2D30u;
}  // namespace fn

// The node words the walk reads beyond records/ui_movies.h's head.
namespace node {
inline constexpr uint32_t kTag = 0;
inline constexpr uint32_t kOffsetX = 12, kOffsetY = 16;
inline constexpr uint32_t kPivotX = 20, kPivotY = 24;
inline constexpr uint32_t kScaleX = 28, kScaleY = 32;
inline constexpr uint32_t kRotation = 36;
inline constexpr uint32_t kClip = 40;    // left, top, right, bottom
inline constexpr uint32_t kColour = 56;  // red, green, blue (i32)
inline constexpr uint32_t kAlpha = 68;
inline constexpr uint32_t kLayer = 72;
inline constexpr uint32_t kVisible = 80;
inline constexpr uint32_t kFirstChild = 100, kChildCount = 104;
}  // namespace node

// The matrix elements the node transform sets in an identity: the
// translation row's x, y, z and the two scales.
namespace element {
inline constexpr uint32_t kTranslateX = 48, kTranslateY = 52, kTranslateZ = 56;
inline constexpr uint32_t kScaleX = 0, kScaleY = 20;
inline constexpr uint32_t kRowW[4] = {12, 28, 44, 60};  // each row's fourth float
inline constexpr uint32_t kThirdRowX = 32, kThirdRowY = 36;  // the clip's offset
}  // namespace element

// The title's words the walk reads at each use.
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kEps = 0x82002A44u;
inline constexpr uint32_t kColourFactor = 0x82002200u;
inline constexpr uint32_t kRotationFactor = 0x82002948u;
inline constexpr uint32_t kDepthScale = 0x82071520u;
}  // namespace words

inline constexpr uint32_t kOneBits = 0x3F800000u;    // 1.0, lis rN,16256
inline constexpr uint32_t kClipWords = 4;
inline constexpr uint32_t kContextWords = 12;        // +64 to +108, after the matrix
inline constexpr uint32_t kCopiedItemWords = 9;      // a queued item's +80 to +112
inline constexpr uint32_t kOversizedItems = 0x2000000u;  // Reserve asks 0xFFFFFFFF from here
inline constexpr uint32_t kDeleteFlags = 3;          // TextItem::DeleteArray: the array, freed

// The frames: size, general registers saved from r31 down, and the
// temporaries the later native forms keep at the same places.
namespace frames {
// DrawNode: r26 to r31 (context, container, sum, first, index, child); the
// children's context copy at +80.
inline constexpr uint32_t kDrawNode = 272, kDrawNodeSaved = 6, kChildContext = 80;
// ApplyTransform: r30, r31 (node, context); the angle at +80, the
// conversions' doubleword at +88, the node's clip moved by the context at
// +96, the offset and scale matrices at +176, the rotation and pivot-back
// matrices at +240.
inline constexpr uint32_t kApplyTransform = 352, kApplyTransformSaved = 2;
inline constexpr uint32_t kAngle = 80, kConversion = 88, kMovedClip = 96;
inline constexpr uint32_t kFirstMatrix = 176, kSecondMatrix = 240;
// DrawContext::Copy: r30, r31 (source, destination).
inline constexpr uint32_t kCopyContext = 112, kCopyContextSaved = 2;
// QueueText: r29 to r31 (sum, node, context); the sum's doubleword at +80,
// the temporary item at +96.
inline constexpr uint32_t kQueueText = 272, kQueueTextSaved = 3, kSumWord = 80, kTemporaryItem = 96;
// Append: r30, r31 (item, list).
inline constexpr uint32_t kAppend = 112, kAppendSaved = 2;
// Reserve: r26 to r31 (the copies' source and destination, the items left,
// the new items, the capacity, the list).
inline constexpr uint32_t kReserve = 144, kReserveSaved = 6;
// CopyQueued: r30, r31 (source, destination).
inline constexpr uint32_t kCopyQueued = 112, kCopyQueuedSaved = 2;
}  // namespace frames

// Return addresses: the interpolation's keys and the native walk's calls
// back into the quad builders and the text queueing are the title's; the
// others are chosen inside their callers.
namespace sites {
inline constexpr uint32_t kCopyContextMatrix = 0x8259DA30u;     // OnCopy key
inline constexpr uint32_t kCopyQueuedMatrix = 0x8259E650u;      // OnCopy key
inline constexpr uint32_t kTransformOffset = 0x8259E940u;       // OnMultiply keys
inline constexpr uint32_t kTransformRotation = 0x8259EA08u;
inline constexpr uint32_t kTransformScale = 0x8259EAD8u;
inline constexpr uint32_t kTransformPivot = 0x8259EBC4u;
inline constexpr uint32_t kQueueTextMatrix = 0x8259F7B4u;       // OnCopy key
inline constexpr uint32_t kDrawNodeText = 0x8259F980u;
inline constexpr uint32_t kDrawNodePrimitive = 0x8259F9A4u;
inline constexpr uint32_t kDrawNodePicture = 0x8259F9C0u;
inline constexpr uint32_t kTransformMergeClip = fn::kApplyTransform + 0xD8;
inline constexpr uint32_t kTransformRotateZ = fn::kApplyTransform + 0x330;
inline constexpr uint32_t kReserveNew = fn::kReserve + 0x48;
inline constexpr uint32_t kReserveCopy = fn::kReserve + 0xA8;
inline constexpr uint32_t kReserveDelete = fn::kReserve + 0xC8;
inline constexpr uint32_t kAppendReserve = fn::kAppend + 0x34;
inline constexpr uint32_t kAppendCopy = fn::kAppend + 0x54;
inline constexpr uint32_t kQueueTextTransform = fn::kQueueText + 0x28;
inline constexpr uint32_t kQueueTextAppend = fn::kQueueText + 0xBC;
inline constexpr uint32_t kDrawNodeTransform = fn::kDrawNode + 0x2C;
inline constexpr uint32_t kDrawNodeChild = fn::kDrawNode + 0x64;
inline constexpr uint32_t kDrawNodeCopy = fn::kDrawNode + 0xC4;
inline constexpr uint32_t kDrawNodeGroup = fn::kDrawNode + 0x100;
inline constexpr uint32_t kDrawNodeScene = fn::kDrawNode + 0x118;
}  // namespace sites

using call_sites::Inside;
using call_sites::Range;
static_assert(Inside(sites::kCopyContextMatrix, Range{fn::kCopyContext, fn::kResetAfterMovie}));
static_assert(Inside(sites::kCopyQueuedMatrix, Range{fn::kCopyQueued, fn::kApplyTransform}));
static_assert(Inside(sites::kTransformMergeClip, Range{fn::kApplyTransform, sites::kTransformOffset}));
static_assert(Inside(sites::kTransformRotateZ, Range{sites::kTransformOffset, sites::kTransformRotation}));
static_assert(Inside(sites::kTransformPivot, Range{fn::kApplyTransform, fn::kSubmitQuad}));
static_assert(Inside(sites::kReserveDelete, Range{fn::kReserve, fn::kDrawPicture}));
static_assert(Inside(sites::kAppendCopy, Range{fn::kAppend, fn::kQueueText}));
static_assert(Inside(sites::kQueueTextTransform, Range{fn::kQueueText, sites::kQueueTextMatrix}));
static_assert(Inside(sites::kQueueTextAppend, Range{sites::kQueueTextMatrix, fn::kDrawNode}));
static_assert(Inside(sites::kDrawNodeScene, Range{fn::kDrawNode, sites::kDrawNodeText}));
static_assert(Inside(sites::kDrawNodePicture, Range{fn::kDrawNode, fn::kDraw}));
static_assert(frames::kChildContext + draw_context::kBytes <= frames::kDrawNode - 8 * frames::kDrawNodeSaved - 8);
static_assert(frames::kSecondMatrix + 64 <= frames::kApplyTransform - 8 * frames::kApplyTransformSaved - 8);
static_assert(frames::kTemporaryItem + text_item::kBytes <= frames::kQueueText - 8 * frames::kQueueTextSaved - 8);

}  // namespace ui_movies::walk
