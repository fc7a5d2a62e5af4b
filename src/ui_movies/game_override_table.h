// The game's side of the UI movies: its override layer behind
// native_ui_movies_game. Each row is an override sub_<address> over the
// translated __imp__sub_<address>; the override reads the switch on every
// call and either runs the translated function or the row's adapter, which
// clears the flush bits, reads the guest arguments as 32-bit words, calls
// the native and writes its result (r3 zero-extended, or r3 as it came). An
// adapter whose native declines runs the translated function from the same
// registers.
//   X(address, "Title::Name", Adapter)
#pragma once

#include <cstdint>
#include <span>

#include "kivo/ppc_context.h"

namespace ui_movies_game {

struct OverrideRow {
    uint32_t address;
    const char* label;  // "sub_8211B3F0 UiMovies::Find"
    PPCFunc* override_fn;
    PPCFunc* translated;
};

// Every row, in guest-address order.
std::span<const OverrideRow> OverrideRows();
// The row of a guest address, or nullptr.
const OverrideRow* FindOverrideRow(uint32_t address);

}  // namespace ui_movies_game

#define UI_MOVIES_GAME_ROWS(X)                                   \
    X(8211A6C0, "UiMovie::ClearTextIds", AdaptClearTextIds)      \
    X(8211A818, "TextItem::TextItem", AdaptMakeTextItem)         \
    X(8211A8C8, "TextItem::~TextItem", AdaptClearTextItem)       \
    X(8211AD00, "UiMovies::Reset", AdaptReset)                   \
    X(8211AED0, "TextItem::Copy", AdaptCopyTextItem)             \
    X(8211B3F0, "UiMovies::Find", AdaptFind)                     \
    X(8211BD10, "UiMovie::AssignLayers", AdaptAssignLayers)      \
    X(8211BE98, "UiMovies::IsLoaded", AdaptIsLoaded)

// The node look-ups and setters, and the pose resets; a row's condition is
// checked before anything is changed, and the translation runs from the
// registers as they came when it fails:
//   X(address, "Title::Name", Adapter, Condition)
// NodeSwitch: native_ui_movies_game. PoseSwitch: that, native_ui_movies, and
// log_pause_movie clear (the pose restores they make are then native too).
#define UI_MOVIES_GAME_NODE_ROWS(X)                                          \
    X(8211A130, "UiMovie::RestoreNode", AdaptRestoreNode, NodeSwitch)        \
    X(8211A1E0, "UiMovie::ResetNode", AdaptResetNode, PoseSwitch)            \
    X(8211A578, "UiMovie::FindNode", AdaptFindNode, NodeSwitch)              \
    X(8211A5B8, "UiMovie::SetNodeColor", AdaptSetNodeColor, NodeSwitch)      \
    X(8211A630, "UiMovie::SetNodePointerColor", AdaptSetColor, NodeSwitch)   \
    X(8211A708, "UiMovie::SetNodeTexture", AdaptSetNodeTexture, NodeSwitch)  \
    X(8211AAA8, "UiMovie::SetPictureTexture", AdaptSetPictureTexture, NodeSwitch) \
    X(8211AB28, "UiMovie::GetPictureTexture", AdaptGetPictureTexture, NodeSwitch) \
    X(8211AB90, "UiMovie::SwapTexture", AdaptSwapTexture, NodeSwitch)        \
    X(8211ABA8, "UiMovie::ResetPose", AdaptResetPose, PoseSwitch)            \
    X(8211AC00, "UiMovie::ShowNode", AdaptShowNode, NodeSwitch)              \
    X(8211AC48, "UiMovie::HideNode", AdaptHideNode, NodeSwitch)

// The quad's construction, the text table and the text accessors by id
// (game_texts.h); condition NodeSwitch:
//   X(address, "Title::Name", Adapter)
#define UI_MOVIES_GAME_TEXT_ROWS(X)                                       \
    X(8211A948, "Quad::Quad", AdaptMakeQuad)                              \
    X(8211B310, "TextMap::Find", AdaptTextMapFind)                        \
    X(8211B370, "TextMap::Set", AdaptTextMapSet)                          \
    X(8211B720, "UiMovie::TextString", AdaptTextString)                   \
    X(8211B770, "UiMovie::TextPageIndex", AdaptTextPageIndex)             \
    X(8211B7B8, "UiMovie::TextLineOffset", AdaptTextLineOffset)           \
    X(8211B940, "UiMovie::AdvanceTextScroll", AdaptAdvanceTextScroll)     \
    X(8211B9B8, "UiMovie::TextScrolls", AdaptTextScrolls)
// The animation lists and the time queries, on the switch alone. The list
// primitives' overrides (H) run ui_movies_game_hooks::Insert and RemoveAt,
// which read the switch themselves (the pause-movie log takes none of their
// calls); the others (X) are overrides as above:
//   X(address, "Title::Name", Adapter) / H(address, "Title::Name", Hook)
#define UI_MOVIES_GAME_LIST_ROWS(X, H)                                  \
    X(8211A9E8, "UiMovie::InitAnimationLists", AdaptInitAnimationLists) \
    H(8211B080, "AnimationList::RemoveAt", RemoveAt)                    \
    H(8211B4D0, "AnimationList::Insert", Insert)                        \
    X(8211BA00, "UiMovie::AnimationTime", AdaptAnimationTime)           \
    X(8211BB18, "UiMovie::NamedAnimationTime", AdaptNamedAnimationTime)

// The starts, moves and loops, on the switch with log_pause_movie clear; the
// overrides of Play, PlayNamed and Loop (H) run their hooks, which read both
// themselves (the pause-movie log overrides none of them).
#define UI_MOVIES_GAME_MOVE_ROWS(X, H)                                     \
    H(8211D978, "UiMovie::Play", Play)                                     \
    H(8211DAC8, "UiMovie::PlayNamed", PlayNamed)                           \
    X(8211DBE0, "UiMovie::MoveAnimation", AdaptMoveAnimation)              \
    X(8211DCE8, "UiMovie::MoveNamedAnimation", AdaptMoveNamedAnimation)    \
    H(8211DDD8, "UiMovie::Loop", Loop)                                     \
    X(8211DDE0, "UiMovie::LoopNamed", AdaptLoopNamed)                      \
    X(8211DDE8, "UiMovie::LoopLast", AdaptLoopLast)
