// The steps the race results' translated functions share: the one error
// line of a missing record, the flow record's pointer, a flow list's switch
// and a call of a function reached by address.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_results.h"

PPC_FUNC(sub_8220BA68);  // MenuList::SwitchScreen

namespace race_results_steps {

using ppc_ops::U32;

// One error line for the whole program when a results step finds no record.
inline void NoRecord(const char* step) {
    static constinit std::atomic<uint8_t> once{0};
    if (once.exchange(1, std::memory_order_relaxed) != 0) return;
    base::Log(base::LogLevel::kError, "race results: no results flow record (allocation failed); {} does nothing",
              step);
}

// qel-fix: a step that finds no record (a failed allocation) reports it and
// answers 0 (r3), instead of writing the record's words at the bottom of
// guest memory.
inline bool Missing(PPCContext& ctx, uint32_t record, const char* step) {
    if (record != 0) return false;
    NoRecord(step);
    ctx.r3 = 0;
    return true;
}

// lis r11,hi; lwz rN,lo(r11): the flow record's pointer.
inline uint32_t FlowPointer(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = ppc_ops::Lis(race_results::statics::kFlow);
    return PPC_LOAD_U32(U32(ctx.r11 + ppc_ops::Low(race_results::statics::kFlow)));
}

// addi r3,list; li r4,screen; li r5,transition; li r6,next; bl
// MenuList::SwitchScreen.
inline void SwitchScreen(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t screen, uint32_t transition,
                         uint32_t next, uint32_t site) {
    ctx.r3 = list;
    ctx.r4 = ppc_ops::SignWord(screen);
    ctx.r5 = ppc_ops::SignWord(transition);
    ctx.r6 = ppc_ops::SignWord(next);
    ppc_ops::Call(ctx, base, &sub_8220BA68, site);
}

// A screen of the flow's lists (r29 to r31 saved): with no flow record
// nothing runs (false, 0 in r3); otherwise the frame, r31 the flow and,
// with `request`, r30 the leaderboard request record. LeaveScreen answers 0
// and closes the frame.
inline constexpr uint32_t kScreenFrame = 112, kScreenSaved = 3;
inline bool EnterScreen(PPCContext& ctx, uint8_t* base, const char* step, bool request) {
    if (Missing(ctx, FlowPointer(ctx, base), step)) return false;
    guest_frames::Open(ctx, base, kScreenFrame, kScreenSaved);
    ctx.r31 = FlowPointer(ctx, base);                                       // lis r11; lwz r31,lo(r11)
    if (request) {
        ctx.r11 = ppc_ops::Lis(race_results::statics::kLeaderboardRequest);  // lis r11,hi
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r11 + ppc_ops::Low(race_results::statics::kLeaderboardRequest)));
    }
    return true;
}
inline void LeaveScreen(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kScreenFrame, kScreenSaved);
}

// bl target, for a callee reached by its guest address (a fake or the
// lookup table's function; an unresolved call fails loudly).
inline void CallAddress(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t site) {
    ctx.lr = site;
    PPC_CALL_UNBUILT(site - 4, target);
}

// li r3,cue; bl Sounds::PlayUi.
inline void PlayUi(PPCContext& ctx, uint8_t* base, uint32_t cue, uint32_t site) {
    ctx.r3 = cue;
    CallAddress(ctx, base, race_results::callee2::kPlayUi, site);
}

// The movies' steps, reached by address.
namespace ui {
inline constexpr uint32_t kFindNode = 0x8211A578u, kHideNode = 0x8211AC48u, kResetPose = 0x8211ABA8u;
inline constexpr uint32_t kFindMovie = 0x8211B3F0u, kSetText = 0x8211C1F8u, kClearText = 0x8211C470u;
inline constexpr uint32_t kSetNodeText = 0x8211C7E8u, kPlayNamed = 0x8211DAC8u, kLoopLast = 0x8211DDE8u;
inline constexpr uint32_t kStopNamed = 0x8211DF20u, kUpdate = 0x8211E1B8u;
inline constexpr uint32_t kMovieTable = 0x826C5CCCu;
inline constexpr uint32_t kVisible = 80, kPicture = 108;
inline constexpr uint32_t kTopLevel = 0xFFFFFFFFu;
}  // namespace ui

// mr r3,movie; li r4,id; li r5..r8,0; bl UiMovie::PlayNamed.
inline void PlayNamed(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t id, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = id;
    ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = 0;
    CallAddress(ctx, base, ui::kPlayNamed, site);
}

// mr r3,movie; li r4,id; bl UiMovie::StopNamed.
inline void StopNamed(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t id, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = id;
    CallAddress(ctx, base, ui::kStopNamed, site);
}

// mr r3,movie; bl UiMovie::LoopLast.
inline void LoopLast(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t site) {
    ctx.r3 = U32(movie);
    CallAddress(ctx, base, ui::kLoopLast, site);
}

// mr r3,movie; li r4,0; bl UiMovie::Update: non-zero while it plays.
inline uint32_t UpdateMovie(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = 0;
    CallAddress(ctx, base, ui::kUpdate, site);
    return U32(ctx.r3);
}

// mr r3,movie; li r4,item; li r5,field; bl `function` (FindNode, HideNode,
// ClearText): r3 its answer.
inline uint32_t NodeStep(PPCContext& ctx, uint8_t* base, uint32_t function, uint64_t movie, uint32_t item,
                         uint32_t field, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = ppc_ops::SignWord(item);
    ctx.r5 = ppc_ops::SignWord(field);
    CallAddress(ctx, base, function, site);
    return U32(ctx.r3);
}

// mr r3,movie; li r4,item; li r5,field; li r6,id; r7 on the arguments; bl
// UiMovie::SetText.
inline void SetText(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t item, uint32_t field, uint32_t id,
                    std::initializer_list<uint32_t> arguments, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = ppc_ops::SignWord(item);
    ctx.r5 = ppc_ops::SignWord(field);
    ctx.r6 = id;
    int r = 7;
    for (uint32_t a : arguments) ctx.gpr(r++) = a;
    CallAddress(ctx, base, ui::kSetText, site);
}

// A stored descriptor's word that picks one of a table's `count` strings:
// the text `first + word`, or, for a word past the table, the field cleared.
// qel-fix: the title made the string id from the word with no bound, so a
// word from the save data past its table asked for strings beyond it; such
// a field is now cleared, as an empty row clears it.
inline void TableText(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t item, uint32_t field, uint32_t first,
                      uint32_t word, uint32_t count, uint32_t site) {
    if (word >= count) {
        NodeStep(ctx, base, ui::kClearText, movie, item, field, site);
        return;
    }
    SetText(ctx, base, movie, item, field, U32(word + first), {}, site);   // addi r6,rN,first
}

// A transition's first call: its started flag 0 is set to 1 (stw r11,0(r31)).
inline bool FirstCall(PPCContext& ctx, uint8_t* base, uint64_t flag) {
    if (PPC_LOAD_U32(U32(flag)) != 0) return false;
    ctx.r11 = 1;
    PPC_STORE_U32(U32(flag), U32(ctx.r11));
    return true;
}

// The menu pads: the pad slot index of player p at 0x826BABA4 + 4p picks
// the 8-byte entry {pad, state} at 0x826BAB80; a state of 1 skips the pad.
// The button is asked through slot 10 (+40) of the pad's function table;
// a non-zero low byte means pressed.
namespace pads {
inline constexpr uint32_t kPlayerSlots = 0x826BABA4u, kEntries = 0x826BAB80u, kEntryBytes = 8;
inline constexpr uint32_t kSkipped = 1, kQuerySlot = 10;
}  // namespace pads
inline bool PadPressed(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t button, uint32_t site) {
    ctx.r11 = PPC_LOAD_U32(pads::kPlayerSlots + 4 * player);                // lwz r11,slot(r10)
    ctx.r10 = U32(pads::kEntries + pads::kEntryBytes * U32(ctx.r11));       // rlwinm; add
    if (PPC_LOAD_U32(U32(ctx.r10) + 4) == pads::kSkipped) return false;     // lwz r9,4(r10); cmpwi r9,1; beq
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r10));                                    // lwz r3,0(r10)
    ctx.r4 = button;                                                        // li r4,button
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));                                    // lwz r11,0(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + 4 * pads::kQuerySlot);            // lwz r11,40(r11)
    ctx.ctr = ctx.r11;                                                      // mtctr r11
    ctx.lr = site;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);                                        // bctrl
    return (U32(ctx.r3) & 0xFFu) != 0;                                      // clrlwi r11,r3,24; cmplwi
}

// The stored record's kind and value by the race mode (the race data's
// word +670448): 1 kind 0 with the racer record's place word +980, 2 kind 1
// and 6 kind 3 with its car word +3892, 4 kind 2 with 0, any other kind 0
// with 0 (the mode's compares and the two loads, r9 and r10).
inline void KindAndValue(PPCContext& ctx, uint8_t* base, uint32_t mode, uint32_t racer) {
    ctx.r9 = 0;                                                             // li r9,0
    ctx.r10 = 0;                                                            // li r10,0
    switch (mode) {
        case 1: ctx.r10 = PPC_LOAD_U32(racer + race_results::stored::kRacerPlaceWord); break;  // lwz r10,980
        case 2: ctx.r9 = 1; ctx.r10 = PPC_LOAD_U32(racer + race_results::stored::kRacerValueWord); break;
        case 4: ctx.r9 = 2; break;                                          // li r9,2
        case 6: ctx.r9 = 3; ctx.r10 = PPC_LOAD_U32(racer + race_results::stored::kRacerValueWord); break;
        default: break;
    }
}

// How a transition reports done.
enum class Done { kAtOnce, kWhenIdle };

// The skeleton every transition of the results, the banner and the summary
// shares (r27 to r31 saved): r30 the started flag, r31 the block whose
// pointer is at `pointer`, r29 its movie at +`movie`; `first` runs on the
// first call, the movie is updated on every call, and `idle` once the
// update reports it idle (its answer the transition's). With no block
// nothing runs (0).
inline constexpr uint32_t kTransitionFrame = 128, kTransitionSaved = 5;
template <typename First, typename Idle>
void Transition(PPCContext& ctx, uint8_t* base, uint32_t pointer, uint32_t movie, Done done, uint32_t function,
                const char* step, First first, Idle idle) {
    ctx.r11 = ppc_ops::Lis(pointer);                                        // lis r11,hi
    if (Missing(ctx, PPC_LOAD_U32(U32(ctx.r11 + ppc_ops::Low(pointer))), step)) return;
    guest_frames::Open(ctx, base, kTransitionFrame, kTransitionSaved);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    ctx.r11 = ppc_ops::Lis(pointer);                                        // lis r11,hi
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11 + ppc_ops::Low(pointer)));           // lwz r31,lo(r11)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + movie);                           // lwz r29,movie(r31)
    if (FirstCall(ctx, base, ctx.r30)) first();
    const uint32_t busy = UpdateMovie(ctx, base, ctx.r29, function + 0x100);
    if (done == Done::kAtOnce) {
        ctx.r3 = 1;                                                         // li r3,1
    } else if (busy != 0) {
        ctx.r3 = 0;                                                         // li r3,0
    } else {
        ctx.r3 = idle() ? 1 : 0;
    }
    guest_frames::Close(ctx, base, kTransitionFrame, kTransitionSaved);
}
inline constexpr auto kNothing = [] {};
inline constexpr auto kDone = [] { return true; };

}  // namespace race_results_steps
