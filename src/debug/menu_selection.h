// The menu-selection watch: guest words that hold a menu's selection, read
// before and after a call of the title that may change them, with a line for
// every word the call changed. The words are those --menu_watch lists (hex,
// comma-separated); --find_menu_selection's own search for such words is not
// built, so with that flag alone nothing is watched.
#pragma once

#include <cstdint>
#include <string_view>

namespace debug {

// Before the call: keeps the watched words' values (per host thread).
void MenuSelectionScan_Before(uint8_t* base);

// After it: for each watched word whose value differs from the one kept,
// "menu selection: pass <pass number> <logic|render-only> <what> <function>
// changed <word>: <before> -> <after>" at info level.
void MenuSelectionScan_After(uint8_t* base, std::string_view what, uint32_t function);

}  // namespace debug
