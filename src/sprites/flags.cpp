// Flags of the sprite helpers and the light glows' billboards. They
// register in this order, after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_sprites, true,
    "Run the race overlays' sprite helpers (the sprite lists' reset, sub_821298C0 and "
    "sub_8211EB60; the layer for a camera pass, sub_82126630; Vec4::Equal, sub_82123300; "
    "Trail::TurnSide, sub_82129940; ScreenRect::Record and Draw, sub_82128E70 and "
    "sub_82129280) natively instead of through the translated code (same results; checked by "
    "--run_harnesses=sprites)")

QEL_BOOL_FLAG(native_billboards, true,
    "Run the light glows' billboard functions (the material's set-up, sub_8209F5A0 and "
    "sub_8209F5C8; the vertices, sub_8209C6E0) natively instead of through the translated "
    "code (same results; checked by --run_harnesses=billboards)")
