// The UI movie library's override layer: one override sub_<address> per row
// over the translated function __imp__sub_<address>, behind
// native_ui_movies. Each reads the switch's byte on every call; on, it clears
// the flush bits, runs the native with the low words of r3 (and r4), writes
// its answer into r3 and logs the row's label once. None declines: what the
// natives write the title's functions write.
//   X(address, "Name", native)
// IsXmd, IsMovieFile, FileAnimation, FixUpScene and FixUpAnimation have no
// override: their callers' natives call their natives.
#pragma once

#include <array>
#include <cstddef>

#include "guest/override.h"

#define UI_MOVIE_ROWS(X)                                              \
    X(8259D5C8, "FindChunk", FindChunk)                               \
    X(8259D600, "UiMovie::PrimitiveVertexOffset", PrimitiveVertexOffset) \
    X(8259D618, "UiMovie::PrimitiveTexture", PrimitiveTexture)        \
    X(8259D628, "UiMovie::PrimitiveVertex", PrimitiveVertex)          \
    X(8259D648, "UiMovie::PictureFrame", PictureFrame)                \
    X(8259D658, "UiMovie::Child", Child)                              \
    X(8259D670, "UiMovie::SceneAnimation", SceneAnimation)            \
    X(825A0CD0, "XmdEntry", XmdEntry)                                 \
    X(825A0CF8, "CheckXmd", CheckXmd)                                 \
    X(825A0EB0, "FileScene", FileScene)                               \
    X(825A0EF0, "UiMovie::FixUpFile", FixUpFile)                      \
    X(825A6508, "UiMovie::TargetTrackRef", TargetTrackRef)            \
    X(825A6518, "UiMovie::TrackKey", TrackKey)                        \
    X(825A6528, "UiMovie::AnimationTarget", AnimationTarget)          \
    X(825A6540, "UiMovie::AnimationTrack", AnimationTrack)            \
    X(825A6558, "UiMovie::AnimationClip", AnimationClip)

namespace ui_movies {

inline constexpr size_t kOverrideCount = 16;
// Every row, in guest-address order; each row's name is its once-log label.
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

// Clears every row's first-call flag, for the tests that start from no line
// logged.
void ForgetFirstCallsForTesting();

}  // namespace ui_movies

// The recorders' rows, overrides of their own (recorders.cpp) over the same
// switch: SetRenderer writes the two words inline and leaves r3 as it came;
// RecordResets runs natively only while log_overlay_uploads, log_slot_callers
// and log_recording_by_pass are clear (their diagnostics watch each slot
// request) and both chunks fit, else the translation. ResetAfterMovie's
// override belongs to the debugging aids and is no row here.
//   X(address, "Name", adapter)
#define UI_MOVIE_RECORDER_ROWS(X)                               \
    X(8259D798, "UiMovie::SetRenderer", AdaptSetRenderer)       \
    X(8259D7B0, "UiMovie::RecordResets", AdaptRecordResets)

// The key curves (key_curves.cpp), over the same switch: EaseInteger's native
// never declines; CubicFloat's and CubicInteger's decline, before anything is
// written, for a tangent angle the runtime's tangent leaves to the title's
// routine, and the translation runs. CubicFloat answers in f1.
//   X(address, "Name", native)
#define UI_MOVIE_KEY_CURVE_ROWS(X)          \
    X(8259FA20, "EaseInteger", EaseInteger) \
    X(8259FB30, "CubicFloat", CubicFloat)   \
    X(8259FC18, "CubicInteger", CubicInteger)

namespace ui_movies {

inline constexpr size_t kRecorderOverrideCount = 2;
extern const std::array<guest::OverrideRow, kRecorderOverrideCount> kRecorderOverrides;

// Clears the recorders' first-call flags (with ResetAfterMovie's).
void ForgetRecorderFirstCallsForTesting();

inline constexpr size_t kKeyCurveOverrideCount = 3;
// The key curves' rows, in guest-address order.
extern const std::array<guest::OverrideRow, kKeyCurveOverrideCount> kKeyCurveOverrides;

// Clears the key curves' first-call flags.
void ForgetKeyCurveFirstCallsForTesting();

}  // namespace ui_movies

// The draw walk's rows (walk.cpp), over the same switch: the context reset
// natively, r3 left as it came.
//   X(address, "Name", adapter)
#define UI_MOVIE_WALK_ROWS(X) X(8259D930, "DrawContext::Reset", AdaptResetDrawContext)

// The quads' rows (quads.cpp), over the same switch; none logs a line of its
// own. The recorders run the recorder entry, which declines into the
// translation (nothing written) while a slot diagnostic is on, with no
// renderer, with another list's chunk open or when the chunk does not fit.
// SubmitQuad calls the entry itself, the translated recorder when it
// declines, and RecordResets' override for a clipped quad. DrawPicture runs
// the translation for a picture without a texture record, DrawPrimitive for
// a primitive of more than 16 vertices; else each builds its quad natively
// and logs its label once.
//   X(address, "Name", adapter)
#define UI_MOVIE_QUAD_ROWS(X)                                           \
    X(8259DAD0, "UiMovie::RecordTexturedQuad", AdaptRecordTexturedQuad) \
    X(8259E098, "UiMovie::RecordUntexturedQuad", AdaptRecordUntexturedQuad) \
    X(8259EBE8, "UiMovie::SubmitQuad", AdaptSubmitQuad)               \
    X(8259ED40, "UiMovie::DrawPicture", AdaptDrawPicture)             \
    X(8259F348, "UiMovie::DrawPrimitive", AdaptDrawPrimitive)

namespace ui_movies {

inline constexpr size_t kWalkOverrideCount = 1;
extern const std::array<guest::OverrideRow, kWalkOverrideCount> kWalkOverrides;
inline constexpr size_t kQuadOverrideCount = 5;
extern const std::array<guest::OverrideRow, kQuadOverrideCount> kQuadOverrides;

}  // namespace ui_movies
