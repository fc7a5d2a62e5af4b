// The font's overrides behind native_strings_and_font: each reads the switch
// on every call and runs the native or the translated function. An adapter
// with a float answer clears the flush bits first.
#include "guest/override.h"
#include "qel_pch.h"
#include "strings_and_font/flags.h"
#include "strings_and_font/font.h"

// Font::TextWidth(r3 font, r4 params, r5 text) -> f1.
QEL_OVERRIDE(sub_82108B30, native_strings_and_font, (guest::Adapt<&strings_and_font::FontTextWidth>))
