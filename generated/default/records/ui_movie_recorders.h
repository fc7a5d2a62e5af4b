// The UI movie library's render-state recorders: the two guest words naming
// the movie renderer and the command list the library records into, the two
// four-slot reset chunks (the scissor back to the whole screen, render state
// 200 back to 0) handed to the renderer after every clipped quad and after
// every drawn movie, and the functions' addresses, frame and call sites.
#pragma once

#include <cstdint>

#include "records/ui_movies.h"

namespace ui_movies::recorders {

// Written by UiMovie::SetRenderer and by the screens' movie table reset.
inline constexpr uint32_t kRendererWord = table::kRendererWord;  // the renderer (word 0: its operation table)
inline constexpr uint32_t kListWord = table::kListWord;          // the CommandList
static_assert(kRendererWord == 0x82970C18u && kListWord == 0x82970C1Cu);

// The renderer's hand-over operation: the word at table + 16, called with
// (renderer, head slot, key) and the depth in f1.
inline constexpr uint32_t kHandOverSlot = 4;

// The depths the two chunks are handed over with (title floats).
inline constexpr uint32_t kClipResetDepth = 0x82001C00u;
inline constexpr uint32_t kStateResetDepth = 0x82001BFCu;

// The keys the movie update and the still draw pass after a movie.
inline constexpr uint32_t kAfterMovieKeys[2] = {678, 148};

inline constexpr uint32_t kChunkSlots = 4;

// Slot 0 of both chunks: the node kind at +2 and the link at +4; the first
// halfword and +8 to +15 are the renderer's.
namespace head {
inline constexpr uint32_t kKind = 2;  // u16
inline constexpr uint32_t kLink = 4;
inline constexpr uint16_t kInlineLast = 5;
}  // namespace head

// The commands' words: id at +0, count at +4, +8 zero; the end {36, 0, 0}.
namespace command {
inline constexpr uint32_t kId = 0;
inline constexpr uint32_t kCount = 4;
inline constexpr uint32_t kThird = 8;
inline constexpr uint32_t kScissors = 31;
inline constexpr uint32_t kRenderStates = 1;
inline constexpr uint32_t kEnd = 36;
}  // namespace command

// The clip reset's one rectangle: four u16 at +0, +2, +4, +6.
namespace rectangle {
inline constexpr uint32_t kLeft = 0, kTop = 2, kRight = 4, kBottom = 6;
inline constexpr uint16_t kScreenWidth = 1280;
inline constexpr uint16_t kScreenHeight = 720;
}  // namespace rectangle

// The state reset's one item: {setter offset, value}.
namespace state_item {
inline constexpr uint32_t kSetter = 0;
inline constexpr uint32_t kValue = 4;
inline constexpr uint32_t kResetSetter = 200;
}  // namespace state_item

namespace fn {
inline constexpr uint32_t kSetRenderer = 0x8259D798u;
inline constexpr uint32_t kRecordResets = 0x8259D7B0u;
inline constexpr uint32_t kResetAfterMovie = 0x8259DAC0u;
inline constexpr uint32_t kRecordTexturedQuad = 0x8259DAD0u;  // the function after ResetAfterMovie
}  // namespace fn

// RecordResets' frame: r31 the key, r30 the list, r29 the chunk's head slot,
// r28 the renderer; LR at -8, r31 to r28 below it, the back chain at r1.
namespace frame {
inline constexpr uint32_t kSize = 128;
inline constexpr unsigned kSaved = 4;
}  // namespace frame

// Return addresses of RecordResets' calls: the open, the four slot requests
// and the close of each chunk, then its hand-over.
namespace sites {
inline constexpr uint32_t kClipOpen = 0x8259D7D8u;
inline constexpr uint32_t kClipSlot[4] = {0x8259D7F0u, 0x8259D808u, 0x8259D820u, 0x8259D838u};
inline constexpr uint32_t kClipClose = 0x8259D850u;
inline constexpr uint32_t kClipHandOver = 0x8259D868u;
inline constexpr uint32_t kStateOpen = 0x8259D880u;
inline constexpr uint32_t kStateSlot[4] = {0x8259D898u, 0x8259D8B0u, 0x8259D8C8u, 0x8259D8E0u};
inline constexpr uint32_t kStateClose = 0x8259D8F8u;
inline constexpr uint32_t kStateHandOver = 0x8259D910u;
// DrawContext::Reset begins at 0x8259D930: every call returns inside
// RecordResets.
static_assert(kClipOpen > fn::kRecordResets && kStateHandOver < 0x8259D930u);
}  // namespace sites

}  // namespace ui_movies::recorders
