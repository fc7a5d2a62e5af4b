// Flags of the UI movie library and the game's side of it. They
// register in this order, after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

// On by default. A helper without an adapter has no switch of its own and follows whichever caller
// reaches it. The two flags overlap: the pose resets named in the second text need this one too,
// so turning it off returns them to the translated code even while native_ui_movies_game stays on.
// The starts in game_lists.cpp test native_ui_movies_game and log_pause_movie instead, and the
// native Play calls the inline Child of accessors.h directly. That accessor therefore still runs
// natively there with this flag off, and has to give the title's answers under either setting.
QEL_BOOL_FLAG(native_ui_movies, true,
    "Run the UI movie library's functions (the movies the HUD and the menus are made of: the "
    "accessors sub_825A6508, sub_825A6518, sub_825A6528, sub_825A6540, sub_825A6558, "
    "sub_8259D600, sub_8259D618, sub_8259D628, sub_8259D648, UiMovie::Child sub_8259D658 and "
    "sub_8259D670; the chunk and file helpers sub_8259D5C8, sub_825A0EB0 and sub_825A0CD0; "
    "UiMovie::SetRenderer sub_8259D798; the draw context reset sub_8259D930; the keys "
    "sub_8259FA20, sub_8259FB30 and sub_8259FC18; the recorders sub_8259DAD0, sub_8259E098 "
    "and sub_8259D7B0; the file fix-ups sub_825A0CF8 with sub_825A0C60, and "
    "UiMovie::FixUpFile sub_825A0EF0 with sub_825A0E40, sub_825A0ED8, sub_8259D688 and "
    "sub_825A6570, the helpers without adapters (the flag switches their callers); "
    "sub_8259EBE8 and sub_8259DAC0, which call the recorders; UiMovie::RestorePose "
    "sub_82119B80; UiMovie::DrawPicture sub_8259ED40 and UiMovie::DrawPrimitive sub_8259F348, "
    "which hand their quads to sub_8259EBE8; UiMovie::Draw sub_8259FA00 with the walk under "
    "it, which has no adapters (the flag switches Draw): UiMovie::DrawNode sub_8259F848, "
    "UiMovie::ApplyTransform sub_8259E6C8 with sub_8259D730, the draw context copy "
    "sub_8259D9F8, the queued texts' copy sub_8259E620, append sub_8259F700 (its grow the "
    "original's) and UiMovie::QueueText sub_8259F770) natively instead of through the "
    "translated code (same results; checked by --run_harnesses=ui_movies)")

QEL_BOOL_FLAG(native_ui_movies_game, true,
    "Run the game's side of the UI movies (the node lookups and setters, UiMovie::FindNode "
    "sub_8211A578 and the others; the pose resets UiMovie::ResetPose sub_8211ABA8 and "
    "UiMovie::ResetNode sub_8211A1E0, with --native_ui_movies and while --log_pause_movie is "
    "off; the quads and text items; the animation lists; the text maps and UiMovies::Find "
    "sub_8211B3F0; the screens' movie table reset; the layers, sub_8211BD10; the text "
    "accessors; the moves between animation lists; the starts UiMovie::Play sub_8211D978 and "
    "UiMovie::PlayNamed sub_8211DAC8, while --log_pause_movie is off) natively instead of "
    "through the translated code (same results; checked by --run_harnesses=ui_movies_game)")
