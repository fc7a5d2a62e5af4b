// ReplayControl::ToggleFlag (sub_8258E5E0) with the menu-selection watch
// around it: the toggle is the translation's, the watch only reads.
#include "debug/menu_selection.h"
#include "qel_pch.h"

extern "C" void sub_8258E5E0(PPCContext& ctx, uint8_t* base) {
    debug::MenuSelectionScan_Before(base);
    __imp__sub_8258E5E0(ctx, base);
    debug::MenuSelectionScan_After(base, "call", 0x8258E5E0u);
}
