// Flags of the string table and the font. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_strings_and_font, true,
    "Run the string table and the font (docs/functions/strings-and-font.md: Strings::Init "
    "sub_8210A860, OnLoaded and Release, Init and Release with --native_heap; the loaded "
    "tests; the game's swprintf, sub_8210A490, with its formatting helpers, whose conversions "
    "%n and %Z, floats other than %f and the unit 0xFFFF stay translated; "
    "Strings::FormatGrouped, PageCount and CopyPage; the font's pixel shader entries; "
    "Font::TextWidth; Font::DrawPass with its glyph helpers, whose rotated text and second "
    "pass stay translated; Font::Draw and Text::Draw) natively instead of through the "
    "translated code (same results; checked by --run_harnesses=strings_and_font)")
