// The movie's two animation lists natively, and the time queries over them.
// A list is 32 links {i16 next, i16 slot} at +4n, the free head (link 32)
// and the used head (link 33), an i16 count and 32 entries of 40 bytes; a
// position p is the link reached by following next p + 1 times from the used
// head. Guest sums wrap at 2^32 as the title's do. A full list takes nothing
// (the insert answers 0); a removal at or past the count removes nothing;
// both refusals are the same in the translations.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo/ppc_context.h"

namespace ui_movies {

// UiMovie::InitAnimationLists: the copies' words, the package's holder, the
// three scenes and the loaded word 0; both lists empty (their entries kept).
void InitAnimationLists(uint8_t* base, uint32_t movie);
// The link step: the first free link leaves the free chain and follows the
// position's predecessor in the used chain; the count + 1. False, nothing
// written, for a full list. Logs its label once.
bool LinkFree(uint8_t* base, uint32_t list, uint32_t position);
// The address of the entry at `position` (its low half, as the title takes it).
uint32_t EntryAt(const uint8_t* base, uint32_t list, uint32_t position);
// AnimationList::Insert without its copy: the link step at the position; the
// new entry's address, or 0 for a full list.
uint32_t InsertLink(uint8_t* base, uint32_t list, uint32_t position);
// The ten words of an entry from `source` to `destination`, in order (one
// host copy when both ranges are plain and apart).
void CopyEntry(uint8_t* base, uint32_t destination, uint32_t source);
// AnimationList::RemoveAt: the position's link becomes the first free one;
// the count - 1; the entry's bytes stay. Nothing (and a line) for a position
// at or past the count.
void RemoveAt(uint8_t* base, uint32_t list, uint32_t position);

// UiMovie::AnimationTime: the time of the first loop-list entry of (item,
// animation), else of the first play-list one, else the title's default word.
float AnimationTime(const uint8_t* base, uint32_t movie, uint32_t item, uint32_t animation);
// UiMovie::NamedAnimationTime: the same for a named id; an id at or past the
// registered count answers the default (with a line).
float NamedAnimationTime(const uint8_t* base, uint32_t movie, uint32_t named);

// The moves between the lists. The source is the play list when `to_loop` is
// non-zero, else the loop list; its first entry with (item, animation) (or
// the named id) is removed and appended to the other. r3 by the move rule:
// the new entry's address; the source empty, the movie; no match, the
// caller's r1 - 96 (where the frame keeps its copy of the entry); a full
// destination (reported, nothing moved) 0. A named id at or past the
// registered count changes nothing (the movie, with a line). The words below
// the caller's r1 are left as the translated move leaves them: its frame
// (the back chain, the link register and r27 to r31 of `caller`), the entry
// copy, and the insert's frame when an entry moves. Each logs its label once.
uint32_t MoveAnimation(uint8_t* base, const PPCContext& caller, uint32_t movie, uint32_t item, uint32_t animation,
                       uint32_t to_loop);
uint32_t MoveNamedAnimation(uint8_t* base, const PPCContext& caller, uint32_t movie, uint32_t named,
                            uint32_t to_loop);
// UiMovie::LoopLast: the last-started entry's animation moved to the loop
// list, by its named id unless that is -1, else by (item, animation).
uint32_t LoopLast(uint8_t* base, const PPCContext& caller, uint32_t movie);

// The option words of a start: with-next, backwards, leave-when-done, time
// held.
struct StartOptions {
    uint32_t with_next, backwards, leave, held;
};
// UiMovie::Play: item (or -1) animation's entry appended to the play list and
// copied to the last-started record, whose address answers. Refused: an item
// that is not a sub-scene of the working scene (0, with the node line); the
// loop list holding (item, animation) (the animation record); a full play
// list (the record, reported). The words below the caller's r1 are left as
// the translated start leaves them: its frame (r21 to r31 and the link
// register of `caller`), the entry it builds, and the insert's frame.
uint32_t Play(uint8_t* base, const PPCContext& caller, uint32_t movie, uint32_t item, uint32_t animation,
              const StartOptions& options);
// UiMovie::PlayNamed: nullopt (r3 as it came) for a negative id or one at or
// past the registered count (with a line); the loop list's position of an
// entry with the id; else as Play with the named entry's scene and record.
std::optional<uint32_t> PlayNamed(uint8_t* base, const PPCContext& caller, uint32_t movie, uint32_t named,
                                  const StartOptions& options);

}  // namespace ui_movies

namespace ui_movies_game_hooks {

// The pause-movie log takes no call of the list primitives, so their
// overrides run these directly: with native_ui_movies_game the native,
// else the translation, from the registers as they came.
// AnimationList::Insert(r3 list, r4 source, r5 position) -> r3 the new
// entry, or 0 for a full list.
void Insert(PPCContext& ctx, uint8_t* base);
// AnimationList::RemoveAt(r3 list, r4 position); r3 as it came.
void RemoveAt(PPCContext& ctx, uint8_t* base);
// UiMovie::Loop(r3 movie, r4 item, r5 animation) -> r3 by the move rule;
// with native_ui_movies_game and log_pause_movie clear the native move, else
// r6 := 1 and the translated move.
void Loop(PPCContext& ctx, uint8_t* base);
// UiMovie::Play(r3 movie, r4 item, r5 animation, r6 to r9 the options) and
// UiMovie::PlayNamed(r3 movie, r4 id, r5 to r8 the options) -> r3; on the
// same condition as Loop, else the translation.
void Play(PPCContext& ctx, uint8_t* base);
void PlayNamed(PPCContext& ctx, uint8_t* base);

}  // namespace ui_movies_game_hooks
