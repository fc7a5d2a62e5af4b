#include "ui_movies/game_lists.h"

#include <atomic>
#include <cstring>

#include "c_runtime/mem_functions.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_list_checks.h"
#include "ui_movie_node_checks.h"
#include "ui_movies/accessors.h"
#include "debug/flags.h"
#include "ui_movies/flags.h"
#include "ui_movies/frame_words.h"
#include "ui_movies/guest_words.h"

namespace ui_movies {
namespace {

namespace al = animation_list;
namespace ae = animation_entry;
namespace checks = ui_movie_list_checks;
namespace um_scene = scene;

std::atomic<uint8_t> link_free_once{0};
std::atomic<uint8_t> move_once{0};
std::atomic<uint8_t> move_named_once{0};

// The frame a translated body opens from `caller`: its link register and
// `saved` registers from r31 down.
uint32_t OpenCallerFrame(uint8_t* base, const PPCContext& caller, uint32_t size, unsigned saved) {
    uint64_t words[32];
    for (unsigned k = 0; k < saved; ++k) words[k] = caller.gpr(31 - k);
    return OpenFrameWords(base, static_cast<uint32_t>(caller.r1), size, static_cast<uint32_t>(caller.lr), words,
                          saved);
}
// The frame AnimationList::Insert opens below `r1` when the list takes the
// entry: called from `site` with r31 the list's owner, r30 and r29 as given.
void OpenInsertFrame(uint8_t* base, uint32_t r1, uint32_t site, uint64_t r31, uint64_t r30, uint64_t r29) {
    static_assert(frames::kInsertSaved == 3);
    OpenFrame(base, r1, frames::kInsert, site, {r31, r30, r29});
}

int32_t Half(const uint8_t* base, uint32_t address) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, address));
}
void SetHalf(uint8_t* base, uint32_t address, int32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}
// The address of link `link` (-1 is the four bytes in front of the list).
uint32_t Link(uint32_t list, int32_t link) { return list + (static_cast<uint32_t>(link) << al::kLinkShift); }
uint32_t Entry(uint32_t list, int32_t slot) {
    return list + al::kEntries + static_cast<uint32_t>(slot) * ae::kBytes;
}

// The link reached by following next `steps` times from the used head (the
// head itself for steps <= 0).
uint32_t Walk(const uint8_t* base, uint32_t list, int32_t steps) {
    uint32_t link = list + al::kUsedHead;
    for (; steps > 0; --steps) link = Link(list, Half(base, link + al::kNext));
    return link;
}

void InitList(uint8_t* base, uint32_t list) {
    for (int32_t n = 0; n < static_cast<int32_t>(al::kLinks); ++n) {
        SetHalf(base, Link(list, n) + al::kNext, n + 1 < static_cast<int32_t>(al::kLinks) ? n + 1 : al::kNone);
        SetHalf(base, Link(list, n) + al::kSlot, n);
    }
    SetHalf(base, list + al::kFreeHead + al::kNext, 0);
    SetHalf(base, list + al::kFreeHead + al::kSlot, al::kNone);
    SetHalf(base, list + al::kUsedHead + al::kNext, al::kNone);
    SetHalf(base, list + al::kUsedHead + al::kSlot, al::kNone);
    SetHalf(base, list + al::kCount, 0);
}

// The first entry of the list, in list order, with `a` at +off_a (and `b` at
// +off_b when `both`), and its position; entry 0 for none.
struct Match {
    uint32_t entry;
    int32_t position;
};
Match FindEntry(const uint8_t* base, uint32_t list, uint32_t off_a, uint32_t a, bool both, uint32_t off_b,
                uint32_t b) {
    int32_t link = Half(base, list + al::kUsedHead + al::kNext);
    for (int32_t n = 0; n < checks::ListCount(base, list); ++n) {
        const uint32_t at = Link(list, link);
        const uint32_t entry = Entry(list, Half(base, at + al::kSlot));
        link = Half(base, at + al::kNext);
        if (Word(base, entry + off_a) == a && (!both || Word(base, entry + off_b) == b)) return {entry, n};
    }
    return {0, 0};
}

float Float(const uint8_t* base, uint32_t address) {
    const uint32_t bits = Word(base, address);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float TimeOf(const uint8_t* base, uint32_t movie, uint32_t off_a, uint32_t a, bool both, uint32_t off_b, uint32_t b) {
    uint32_t entry = FindEntry(base, movie + movie::kLoopList, off_a, a, both, off_b, b).entry;
    if (entry == 0) entry = FindEntry(base, movie + movie::kPlayList, off_a, a, both, off_b, b).entry;
    return Float(base, entry != 0 ? entry + ae::kTime : kNoTime);
}

// The move's body with the match given, leaving the translation's words
// below the caller's r1.
uint32_t Move(uint8_t* base, const PPCContext& caller, uint32_t movie, uint32_t to_loop, uint32_t site_insert,
              uint32_t off_a, uint32_t a, bool both, uint32_t off_b, uint32_t b) {
    const uint32_t play = movie + movie::kPlayList, loop = movie + movie::kLoopList;
    const uint32_t source = to_loop != 0 ? play : loop, destination = to_loop != 0 ? loop : play;
    const uint32_t frame = OpenCallerFrame(base, caller, frames::kMove, frames::kMoveSaved);
    if (checks::ListCount(base, source) == 0) return movie;
    const auto [entry, position] = FindEntry(base, source, off_a, a, both, off_b, b);
    if (entry == 0) return frame + frames::kStartEntry;
    // qel-fix: a full destination keeps the entry where it is (as the
    // translation does), reported.
    if (Half(base, destination + al::kFreeHead + al::kNext) == al::kNone) {
        checks::ReportFull(base, "MoveAnimation", movie);
        return 0;
    }
    uint32_t words[ae::kWords];
    for (uint32_t k = 0; k < ae::kWords; ++k) {
        words[k] = Word(base, entry + 4 * k);
        SetWord(base, frame + frames::kStartEntry + 4 * k, words[k]);
    }
    RemoveAt(base, source, static_cast<uint32_t>(position));
    OpenInsertFrame(base, frame, site_insert, movie, to_loop, source);
    const uint32_t moved = InsertLink(base, destination, static_cast<uint32_t>(checks::ListCount(base, destination)));
    for (uint32_t k = 0; k < ae::kWords; ++k) SetWord(base, moved + 4 * k, words[k]);
    return moved;
}

// The start's entry appended to the play list and kept as the last-started
// record; its address, or the record for a full list (reported). The
// entry is built in the start's frame at `frame` + 80 first, and the insert
// opens its frame below (called from `site`, r29 `r29`) when the list takes it.
uint32_t AppendStart(uint8_t* base, const PPCContext& caller, uint32_t frame, uint32_t site, uint64_t r29,
                     uint32_t movie, const char* what, uint32_t number, uint32_t item, uint32_t named, uint32_t scene,
                     uint32_t record, const StartOptions& o) {
    // The time goes through a double as the title's lfs/stfs pair takes it.
    const volatile double time = Float(base, o.backwards != 0 ? record + animation::kLength : kStartValue);
    const float single = static_cast<float>(time);
    uint32_t time_word;
    std::memcpy(&time_word, &single, sizeof time_word);
    const uint32_t words[ae::kWords] = {number,    item,        named,      scene,   record,
                                        time_word, o.with_next, o.backwards, o.leave, o.held};
    for (uint32_t k = 0; k < ae::kWords; ++k) SetWord(base, frame + frames::kStartEntry + 4 * k, words[k]);
    const uint32_t play = movie + movie::kPlayList;
    if (Half(base, play + al::kFreeHead + al::kNext) != al::kNone) {
        OpenInsertFrame(base, frame, site, movie, caller.r30, r29);
    }
    const uint32_t entry = InsertLink(base, play, static_cast<uint32_t>(checks::ListCount(base, play)));
    if (entry == 0) {
        checks::ReportFull(base, what, movie);
        return record;
    }
    for (uint32_t k = 0; k < ae::kWords; ++k) {
        SetWord(base, entry + 4 * k, words[k]);
        SetWord(base, movie + movie::kLastStarted + 4 * k, words[k]);
    }
    return movie + movie::kLastStarted;
}

}  // namespace

void InitAnimationLists(uint8_t* base, uint32_t movie) {
    for (uint32_t k = 0; k < 7; ++k) SetWord(base, movie + movie::kCopies + 4 * k, 0);
    SetWord(base, movie + movie::kLoaded, 0);
    InitList(base, movie + movie::kPlayList);
    InitList(base, movie + movie::kLoopList);
}

bool LinkFree(uint8_t* base, uint32_t list, uint32_t position) {
    guest::LogOnce(link_free_once, "sub_8211B230 LinkFree");
    const int32_t free = Half(base, list + al::kFreeHead + al::kNext);
    if (free == al::kNone) return false;  // a full list: as the translation, nothing is linked
    const uint32_t link = Link(list, free);
    SetHalf(base, list + al::kFreeHead + al::kNext, Half(base, link + al::kNext));
    const uint32_t before = Walk(base, list, static_cast<int16_t>(position));
    SetHalf(base, link + al::kNext, Half(base, before + al::kNext));
    SetHalf(base, before + al::kNext, free);
    SetHalf(base, list + al::kCount, checks::ListCount(base, list) + 1);
    return true;
}

uint32_t EntryAt(const uint8_t* base, uint32_t list, uint32_t position) {
    const uint32_t link = Walk(base, list, static_cast<int16_t>(position) + 1);
    return Entry(list, Half(base, link + al::kSlot));
}

uint32_t InsertLink(uint8_t* base, uint32_t list, uint32_t position) {
    // qel-fix: a full list refuses the entry (0, nothing written), as the
    // translation does; the starts and moves report it.
    if (!LinkFree(base, list, position)) return 0;
    return EntryAt(base, list, position);
}

void CopyEntry(uint8_t* base, uint32_t destination, uint32_t source) {
    if (c_runtime::Memcpy(base, destination, source, ae::kBytes)) return;
    for (uint32_t k = 0; k < ae::kWords; ++k) SetWord(base, destination + 4 * k, Word(base, source + 4 * k));
}

void RemoveAt(uint8_t* base, uint32_t list, uint32_t position) {
    // qel-fix: a position at or past the count removes nothing (the title
    // would walk into the link in front of the list).
    if (!checks::RemovalInList(base, list, position)) return;
    const uint32_t before = Walk(base, list, static_cast<int16_t>(position));
    const int32_t taken = Half(base, before + al::kNext);
    const uint32_t link = Link(list, taken);
    SetHalf(base, before + al::kNext, Half(base, link + al::kNext));
    SetHalf(base, link + al::kNext, Half(base, list + al::kFreeHead + al::kNext));
    SetHalf(base, list + al::kFreeHead + al::kNext, taken);
    SetHalf(base, list + al::kCount, checks::ListCount(base, list) - 1);
}

float AnimationTime(const uint8_t* base, uint32_t movie, uint32_t item, uint32_t animation) {
    return TimeOf(base, movie, ae::kItem, item, true, ae::kAnimation, animation);
}

float NamedAnimationTime(const uint8_t* base, uint32_t movie, uint32_t named) {
    // qel-fix: an id at or past the registered count answers the default.
    if (!checks::NamedIdKnown(base, movie, named, "NamedAnimationTime")) return Float(base, kNoTime);
    return TimeOf(base, movie, ae::kNamed, named, false, 0, 0);
}

uint32_t MoveAnimation(uint8_t* base, const PPCContext& caller, uint32_t movie, uint32_t item, uint32_t animation,
                       uint32_t to_loop) {
    guest::LogOnce(move_once, "sub_8211DBE0 UiMovie::MoveAnimation");
    return Move(base, caller, movie, to_loop, sites::kMoveInsert, ae::kItem, item, true, ae::kAnimation, animation);
}

uint32_t MoveNamedAnimation(uint8_t* base, const PPCContext& caller, uint32_t movie, uint32_t named,
                            uint32_t to_loop) {
    guest::LogOnce(move_named_once, "sub_8211DCE8 UiMovie::MoveNamedAnimation");
    // qel-fix: an id at or past the registered count moves nothing.
    if (!checks::NamedIdKnown(base, movie, named, "MoveNamedAnimation")) return movie;
    return Move(base, caller, movie, to_loop, sites::kMoveNamedInsert, ae::kNamed, named, false, 0, 0);
}

uint32_t LoopLast(uint8_t* base, const PPCContext& caller, uint32_t movie) {
    const uint32_t last = movie + movie::kLastStarted;
    const uint32_t named = Word(base, last + ae::kNamed);
    if (static_cast<int32_t>(named) != -1) return MoveNamedAnimation(base, caller, movie, named, 1);
    return MoveAnimation(base, caller, movie, Word(base, last + ae::kItem), Word(base, last + ae::kAnimation), 1);
}

uint32_t Play(uint8_t* base, const PPCContext& caller, uint32_t movie, uint32_t item, uint32_t animation,
              const StartOptions& options) {
    const uint32_t frame = OpenCallerFrame(base, caller, frames::kStart, frames::kStartSaved);
    uint32_t scene = Word(base, movie + movie::kScenes);
    // qel-fix: the item must be a sub-scene among the working scene's nodes
    // (as in the translation).
    if (static_cast<int32_t>(item) != -1) {
        const bool found = ui_movie_node_checks::NodeInScene(base, scene, item) &&
                           ui_movie_node_checks::IsScene(base, Child(base, scene, item));
        if (!found) {
            ui_movie_node_checks::ReportMissingNode(base, movie, static_cast<int32_t>(item),
                                                    static_cast<int32_t>(animation));
            return 0;
        }
        scene = Child(base, scene, item);
    }
    const uint32_t index = (Word(base, scene + um_scene::kFirstAnimation) + animation) << 3;
    const uint32_t record = Word(base, scene + index + um_scene::kTable);
    if (FindEntry(base, movie + movie::kLoopList, ae::kItem, item, true, ae::kAnimation, animation).entry != 0) {
        return record;
    }
    return AppendStart(base, caller, frame, sites::kPlayInsert, animation, movie, "Play", animation, item, 0xFFFFFFFFu,
                       scene, record, options);
}

std::optional<uint32_t> PlayNamed(uint8_t* base, const PPCContext& caller, uint32_t movie, uint32_t named,
                                  const StartOptions& options) {
    if (static_cast<int32_t>(named) < 0) return std::nullopt;
    // qel-fix: an id at or past the registered count starts nothing.
    if (!checks::NamedIdKnown(base, movie, named, "PlayNamed")) return std::nullopt;
    const uint32_t frame = OpenCallerFrame(base, caller, frames::kStart, frames::kStartSaved);
    const Match looping = FindEntry(base, movie + movie::kLoopList, ae::kNamed, named, false, 0, 0);
    if (looping.entry != 0) return static_cast<uint32_t>(looping.position);
    const uint32_t at = movie + movie::kNamed + named * named::kBytes;
    return AppendStart(base, caller, frame, sites::kPlayNamedInsert, ~0ull, movie, "PlayNamed", 0xFFFFFFFFu,
                       0xFFFFFFFFu, named, Word(base, at + named::kScene), Word(base, at + named::kAnimation), options);
}

}  // namespace ui_movies

namespace ui_movies_game_hooks {

void Insert(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_ui_movies_game_storage_().get()) {
        __imp__sub_8211B4D0(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    const uint32_t list = static_cast<uint32_t>(ctx.r3), source = static_cast<uint32_t>(ctx.r4);
    const uint32_t entry = ui_movies::InsertLink(base, list, static_cast<uint32_t>(ctx.r5));
    if (entry != 0) {
        // The translation's frame below r1: the back chain, the link register, r29 to r31.
        ui_movies::OpenCallerFrame(base, ctx, ui_movies::frames::kInsert, ui_movies::frames::kInsertSaved);
        ui_movies::CopyEntry(base, entry, source);
    }
    ctx.r3 = entry;
}

void RemoveAt(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_ui_movies_game_storage_().get()) {
        __imp__sub_8211B080(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    ui_movies::RemoveAt(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}

}  // namespace ui_movies_game_hooks

namespace ui_movies_game_hooks {
namespace {

bool MovesNative() { return FLAGS_native_ui_movies_game_storage_().get() && !FLAGS_log_pause_movie_storage_().get(); }
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

void Play(PPCContext& ctx, uint8_t* base) {
    if (!MovesNative()) {
        __imp__sub_8211D978(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    ctx.r3 = ui_movies::Play(base, ctx, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5),
                             {Low(ctx.r6), Low(ctx.r7), Low(ctx.r8), Low(ctx.r9)});
}

void PlayNamed(PPCContext& ctx, uint8_t* base) {
    if (!MovesNative()) {
        __imp__sub_8211DAC8(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    const auto answer = ui_movies::PlayNamed(base, ctx, Low(ctx.r3), Low(ctx.r4),
                                             {Low(ctx.r5), Low(ctx.r6), Low(ctx.r7), Low(ctx.r8)});
    if (answer) ctx.r3 = *answer;
}

void Loop(PPCContext& ctx, uint8_t* base) {
    if (!MovesNative()) {
        ctx.r6 = 1;  // as the title's body, before the move
        __imp__sub_8211DBE0(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    ctx.r3 = ui_movies::MoveAnimation(base, ctx, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                      static_cast<uint32_t>(ctx.r5), 1);
}

}  // namespace ui_movies_game_hooks
