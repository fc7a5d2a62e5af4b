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
