// The steps the pause menus' sub-screens and the movie-5 pause menu share:
// the blocks through their statics, the UI movie calls with their argument
// registers, the menu list's calls, a frame's integer-to-float conversion
// and the bounded level and adjustment handed to a setter or a node helper.
// Every callee outside this area is reached by its guest address.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/pause_menu_two.h"
#include "records/race_dialog.h"

namespace pause_menu_two_steps {

using ppc_ops::U32;
namespace cl = ::pause_menu_two::callee;
namespace wd = ::pause_menu_two::words;

// The conversion doubleword of every frame here: 80(r1).
inline constexpr uint32_t kConversion = 80;

// A refused block of a pause menu's creation ends the program with the
// menu's line (what, bytes) before anything is written through it.
[[gnu::noinline, gnu::cold]] [[noreturn]] inline void RefusedBlock(const char* line, const char* what,
                                                                   uint32_t bytes) {
    base::EndTitle(1, fmt::format(fmt::runtime(line), what, bytes));
}

// li r3,0; li r4,size; li r5,4096; li r6,4; bl VirtualAlloc (returning to
// `site`); mr r31,r3; a refused block ends the program; lis r11,hi;
// stw r31,lo(r11).
inline void TakeBlock(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t at, const char* line,
                      const char* what, uint32_t site);

// bl target (by address).
inline void Call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t site) {
    race_results_steps::CallAddress(ctx, base, target, site);
}

inline void TakeBlock(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t at, const char* line,
                      const char* what, uint32_t site) {
    ctx.r3 = 0;                                                               // li r3,0
    ctx.r4 = size;                                                            // li r4,size
    ctx.r5 = cl::kCommit;                                                     // li r5,4096
    ctx.r6 = cl::kReadWrite;                                                  // li r6,4
    Call(ctx, base, cl::kVirtualAlloc, site);                                 // bl VirtualAlloc
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (U32(ctx.r31) == 0) RefusedBlock(line, what, size);
    ctx.r11 = ppc_ops::Lis(at);                                               // lis r11,hi
    PPC_STORE_U32(U32(ctx.r11 + ppc_ops::Low(at)), U32(ctx.r31));             // stw r31,lo(r11)
}

// lis r11,hi; lwz rN,lo(r11): a static's block.
inline uint32_t Static(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r11 = ppc_ops::Lis(at);
    return PPC_LOAD_U32(U32(ctx.r11 + ppc_ops::Low(at)));
}
// The movie whose cell the static at `cell` names: lwz r11,lo(r11); lwz r3,0(r11).
inline uint32_t MovieOf(PPCContext& ctx, uint8_t* base, uint32_t cell) {
    ctx.r11 = Static(ctx, base, cell);
    return PPC_LOAD_U32(U32(ctx.r11));
}

// mr r3,movie; li r4,item; li r5,field; bl UiMovie::FindNode: r3 the node.
inline uint32_t FindNode(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t item, uint32_t field,
                         uint32_t site) {
    return race_results_steps::NodeStep(ctx, base, cl::kFindNode, movie, item, field, site);
}
// mr r3,node; li r4,k; bl UiMovie::Child: r3 the child.
inline uint32_t Child(PPCContext& ctx, uint8_t* base, uint64_t node, uint32_t k, uint32_t site) {
    ctx.r3 = U32(node);
    ctx.r4 = k;
    Call(ctx, base, cl::kChild, site);
    return U32(ctx.r3);
}

// mr r3,movie; li r4,item; li r5,animation; li r6,c; li r7..r9,0; bl UiMovie::Play.
inline void Play(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t item, uint64_t animation, uint32_t c,
                 uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = ppc_ops::SignWord(item);
    ctx.r5 = ppc_ops::SignWord(animation);
    ctx.r6 = c;
    ctx.r7 = ctx.r8 = ctx.r9 = 0;
    Call(ctx, base, cl::kPlay, site);
}
// mr r3,movie; li r4,item; li r5,animation; bl `function` (Stop or Loop).
inline void ItemStep(PPCContext& ctx, uint8_t* base, uint32_t function, uint64_t movie, uint32_t item,
                     uint64_t animation, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = ppc_ops::SignWord(item);
    ctx.r5 = ppc_ops::SignWord(animation);
    Call(ctx, base, function, site);
}
inline void Stop(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t item, uint64_t animation, uint32_t site) {
    ItemStep(ctx, base, cl::kStop, movie, item, animation, site);
}
inline void Loop(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t item, uint64_t animation, uint32_t site) {
    ItemStep(ctx, base, cl::kLoop, movie, item, animation, site);
}
// Play then LoopLast: an item animation started and moved to the loop list.
inline void PlayLooped(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t item, uint64_t animation,
                       uint32_t site) {
    Play(ctx, base, movie, item, animation, 0, site);
    race_results_steps::LoopLast(ctx, base, movie, site + 8);
}
// mr r3,movie; li r4,id; bl UiMovie::LoopNamed.
inline void LoopNamed(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t id, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = id;
    Call(ctx, base, cl::kLoopNamed, site);
}
using race_results_steps::FirstCall;
using race_results_steps::LoopLast;
using race_results_steps::PlayNamed;
using race_results_steps::StopNamed;
using race_results_steps::UpdateMovie;

// mr r3,movie; mr r4,node; li r5,id; r6.. the arguments; bl UiMovie::SetNodeText.
inline void SetNodeText(PPCContext& ctx, uint8_t* base, uint64_t movie, uint64_t node, uint32_t id,
                        std::initializer_list<uint64_t> arguments, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = U32(node);
    ctx.r5 = id;
    int r = 6;
    for (uint64_t a : arguments) ctx.gpr(r++) = a;
    Call(ctx, base, cl::kSetNodeText, site);
}

// li r3,cue; bl Sounds::PlayUi.
inline void PlayUi(PPCContext& ctx, uint8_t* base, uint32_t cue, uint32_t site) {
    ctx.r3 = cue;
    Call(ctx, base, cl::kPlayUi, site);
}

// mr r3,record; li r4..r6; bl MenuList::SwitchScreen.
inline void SwitchScreen(PPCContext& ctx, uint8_t* base, uint64_t record, uint32_t screen, uint32_t step,
                         uint32_t queued, uint32_t site) {
    ctx.r3 = U32(record);
    ctx.r4 = ppc_ops::SignWord(screen);
    ctx.r5 = ppc_ops::SignWord(step);
    ctx.r6 = ppc_ops::SignWord(queued);
    Call(ctx, base, cl::kSwitchScreen, site);
}
// mr r3,list; bl `function` (a list question or operation): r3 its answer.
inline uint32_t OnList(PPCContext& ctx, uint8_t* base, uint32_t function, uint64_t list, uint32_t site) {
    ctx.r3 = U32(list);
    Call(ctx, base, function, site);
    return U32(ctx.r3);
}
// mr r3,list; li r4,row; bl MenuList::SetSelection.
inline void SetSelection(PPCContext& ctx, uint8_t* base, uint64_t list, uint32_t row, uint32_t site) {
    ctx.r4 = row;
    OnList(ctx, base, cl::kSetSelection, list, site);
}
// mr r3,list; li r4,count; li r5,count; li r6,1; li r7..r10 154, 153, 155,
// 156; the two action ids on the stack; bl MenuList::Init.
inline void InitList(PPCContext& ctx, uint8_t* base, uint64_t list, uint64_t count, uint32_t site) {
    namespace ac = ::pause_menu_two::actions;
    ctx.r11 = ac::kSelect;                                                  // li r11,159
    PPC_STORE_U32(U32(ctx.r1) + 84, U32(ctx.r11));                          // stw r11,84(r1)
    ctx.r11 = ac::kBack;                                                    // li r11,158
    PPC_STORE_U32(U32(ctx.r1) + 92, U32(ctx.r11));                          // stw r11,92(r1)
    ctx.r3 = U32(list);
    ctx.r4 = U32(count);
    ctx.r5 = U32(count);
    ctx.r6 = 1;
    ctx.r7 = ac::kNext;
    ctx.r8 = ac::kPrevious;
    ctx.r9 = ac::kLeft;
    ctx.r10 = ac::kRight;
    Call(ctx, base, cl::kInit, site);
}

// extsw; std at 80(r1); lfd; fcfid; frsp; stfs at +at of the node: an
// integer written as a float into a node word.
inline void StoreAsFloat(PPCContext& ctx, uint8_t* base, uint64_t node, uint32_t at, uint64_t value) {
    ctx.f0 = ppc_ops::WordToSingleThrough(base, U32(ctx.r1) + kConversion, value);
    ppc_ops::Stfs(base, U32(node) + at, ctx.f0);
}

// A level as the sound setters take it (its low byte sign-extended, extsb),
// a level word as the level bar takes it and an adjustment word as the mark
// helper takes it, each bounded.
// qel-fix: a loaded save can hold any byte; what reaches a setter, a level
// bar or a mark is held to 0..15 (levels) or -10..10 (adjustments), the
// stored word left as it is.
inline uint64_t UsedLevel(uint64_t word) {
    const int32_t level = static_cast<int8_t>(static_cast<uint8_t>(word));
    return ppc_ops::SignWord(static_cast<uint32_t>(race_dialog::bounds::Level(level)));
}
inline uint64_t UsedLevelWord(uint64_t word) {
    return ppc_ops::SignWord(static_cast<uint32_t>(race_dialog::bounds::Level(ppc_ops::S32(word))));
}
inline uint64_t UsedAdjustment(uint64_t word) {
    return ppc_ops::SignWord(static_cast<uint32_t>(race_dialog::bounds::Adjustment(ppc_ops::S32(word))));
}

// The two category setters: lwz r3,a(r31); extsb r3,r3; bl SetCategoryLevelA;
// lwz r3,b(r31); extsb r3,r3; bl SetCategoryLevelB, r31 the block.
inline void SetCategories(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b, uint32_t site) {
    ctx.r3 = UsedLevel(PPC_LOAD_U32(U32(ctx.r31) + a));
    Call(ctx, base, cl::kSetCategoryLevelA, site);
    ctx.r3 = UsedLevel(PPC_LOAD_U32(U32(ctx.r31) + b));
    Call(ctx, base, cl::kSetCategoryLevelB, site + 12);
}

// A mark's position for a value v: addi r11,v,10; extsw; std; lfd; fcfid;
// frsp; lfs K; fmuls; fctiwz; stfd; lwz; subfic r11,r11,16; extsw; std; lfd;
// fcfid; frsp: 16 - trunc(float(v + 10) x K) as a single, through the
// frame's conversion doubleword.
inline double MarkPosition(PPCContext& ctx, uint8_t* base, uint64_t value) {
    namespace ln = ::pause_menu_two::level_nodes;
    const uint32_t slot = U32(ctx.r1) + kConversion;
    ctx.r11 = U32(value + ln::kAdjustBias);                                 // addi r11,r4,10
    ctx.f0 = ppc_ops::WordToSingleThrough(base, slot, ctx.r11);
    ctx.r11 = ppc_ops::Lis(ln::kPositionFactor);                            // lis r11,hi
    ctx.f13 = ppc_ops::Lfs(base, U32(ctx.r11 + ppc_ops::Low(ln::kPositionFactor)));  // lfs f13,lo(r11)
    ctx.f0 = ppc_ops::Fmuls(ctx.f0, ctx.f13);                               // fmuls f0,f0,f13
    ctx.f0 = ppc_ops::Fctiwz(ctx.f0);                                       // fctiwz f0,f0
    PPC_STORE_U64(slot, std::bit_cast<uint64_t>(ctx.f0));                   // stfd f0,80(r1)
    ctx.r11 = PPC_LOAD_U32(slot + 4);                                       // lwz r11,84(r1)
    ctx.r11 = U32(static_cast<uint32_t>(ln::kPositionOrigin) - U32(ctx.r11));  // subfic r11,r11,16
    ctx.f0 = ppc_ops::WordToSingleThrough(base, slot, ctx.r11);
    return ctx.f0;
}

// A row's level marks: child 2 the number (string 8 with the level), then
// children 4 to 18 shown only for k + 3 = level + 3 (r30 the movie, r29 the
// row node).
inline void LevelMarks(PPCContext& ctx, uint8_t* base, uint64_t movie, uint64_t node, uint64_t level,
                       uint32_t site) {
    namespace ln = ::pause_menu_two::level_nodes;
    ctx.r29 = U32(node);
    ctx.r28 = U32(level);
    const uint32_t number = Child(ctx, base, ctx.r29, ln::kNumberChild, site);
    SetNodeText(ctx, base, movie, number, ::pause_menu_two::pause::kNumber, {ppc_ops::SignWord(U32(ctx.r28))},
                site + 8);
    for (ctx.r27 = 1; U32(ctx.r27) <= ln::kLevels; ctx.r27 = U32(ctx.r27 + 1)) {
        const uint32_t mark = Child(ctx, base, ctx.r29, U32(ctx.r27) + ln::kFirstMark - 1, site + 16);
        ctx.r11 = U32(ctx.r27) == U32(ctx.r28) ? 1u : 0u;                     // subf; cntlzw; rlwinm
        PPC_STORE_U32(mark + wd::kVisible, U32(ctx.r11));                     // stw r11,80(r3)
    }
}

// The frame every function here opens: 160 bytes, r31 down to r27 saved
// at its top (+104 to +151), below them the conversion doubleword at +80 and
// the stack arguments of MenuList::Init at +84 and +92.
inline constexpr uint32_t kFrame = 160, kSaved = 5;

// A step's entry: r31 the step word, r30 the movie of the cell static
// `cell`; answers whether this is the first call (the word then set to 1).
inline bool EnterStep(PPCContext& ctx, uint8_t* base, uint32_t cell) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = MovieOf(ctx, base, cell);                                     // lwz r30,0(r11)
    return FirstCall(ctx, base, ctx.r31);
}
// The movie's update every step ends with; r3 = 1 (`done` false: the
// update's answer 0 as done, r3 = 1 when it returned 0).
inline void LeaveStep(PPCContext& ctx, uint8_t* base, uint32_t site, bool at_once = true) {
    const uint32_t busy = UpdateMovie(ctx, base, ctx.r30, site);
    ctx.r3 = at_once ? 1u : (busy == 0 ? 1u : 0u);                          // li r3,1 / cntlzw; rlwinm
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// The row table's set for a state's row-set word: lwz r11,76(state); mulli
// r11,r11,24; lis r10; addi r10,lo(table); add.
// qel-fix: the table holds two sets; a row-set word other than 0 and 1 read
// past it. Any non-zero word is taken as set 1.
inline uint32_t RowSet(PPCContext& ctx, uint8_t* base, uint32_t state) {
    namespace m5 = ::pause_menu_two::movie5;
    ctx.r11 = PPC_LOAD_U32(state + m5::kRowSet);
    ctx.r11 = U32(ctx.r11) != 0 ? 1u : 0u;
    ctx.r11 = U32(ppc_ops::Mulli(ctx.r11, m5::kSetBytes));
    ctx.r10 = ppc_ops::Join(ppc_ops::Lis(m5::kRowTable), ppc_ops::Low(m5::kRowTable));
    return U32(ctx.r10 + ctx.r11);
}

// The choice row's sideways step: -1 takes the second choice back to the
// first, +1 the first to the second (r3 = 1); anything else leaves it.
inline void ToggleChoice(PPCContext& ctx, uint8_t* base, uint32_t at, int32_t s) {
    ctx.r11 = PPC_LOAD_U32(at);                                           // lwz r11,choice(r31)
    if ((s == -1 && U32(ctx.r11) == 1) || (s == 1 && U32(ctx.r11) == 0)) {
        PPC_STORE_U32(at, s == 1 ? 1u : 0u);
        ctx.r3 = 1;
    }
}

// A screen's entry: the frame, r31 the block, r30 the list, r29 the switch
// record of the statics given; its exit answers 0.
inline void EnterScreen(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t list, uint32_t record) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Static(ctx, base, block);
    ctx.r30 = Static(ctx, base, list);
    ctx.r29 = Static(ctx, base, record);
}
inline void LeaveScreen(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = 0;                                                           // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// A step that on its first call starts the animation (item, 1) and loops it;
// done at once.
inline void FirstRowHighlight(PPCContext& ctx, uint8_t* base, uint32_t cell, uint32_t item, uint32_t f) {
    if (EnterStep(ctx, base, cell)) PlayLooped(ctx, base, ctx.r30, item, 1, f + 0x40);
    LeaveStep(ctx, base, f + 0x60);
}

// The two audio sub-screens (the pause menu's of movie 4 and the movie-5
// menu's) are one design over other blocks, items and steps.
struct AudioShape {
    uint32_t cell, block, list, record;        // the statics
    uint32_t item;                             // the sub-screen's item
    uint32_t level_b, level_a;                 // in force
    uint32_t edit_b, edit_a;                   // edited
    uint32_t default_b, default_a, choice;
    uint32_t screen, move_step, value_step, leave_step;
    uint32_t grow, shrink;                     // named animations of a move between the level rows
    PPCFunc* step_level;                       // the sideways step
    PPCFunc* show_marks;                       // both rows' marks from the edited levels
    PPCFunc* show_bars;                        // both rows' bars from the edited levels
    PPCFunc* set_offset;                       // the highlight's offset
    uint32_t store_edited;                     // the store of the edited levels at each change, or 0
    bool sound_first;                          // a move plays its sound before the switch
};

// The sideways step on the rows: s = list +28, r = list +16; rows 0 and 1
// step their level within 0..15 (1 when it changed), row 2 the choice
// between 0 and 1.
inline void StepLevel(PPCContext& ctx, uint8_t* base, const AudioShape& a) {
    ctx.r31 = Static(ctx, base, a.block);
    ctx.r30 = Static(ctx, base, a.list);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + wd::kListSideways);             // lwz r10,28(r30)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + wd::kListRow);                   // lwz r9,16(r30)
    const int32_t s = ppc_ops::S32(ctx.r10);
    const uint32_t r = U32(ctx.r9);
    ctx.r3 = 0;                                                           // li r3,0
    if (r <= 1) {
        const uint32_t at = U32(ctx.r31) + (r == 0 ? a.edit_b : a.edit_a);
        ctx.r11 = PPC_LOAD_U32(at);                                       // lwz r11,edit(r31)
        if (s == -1) {
            ctx.r11 = U32(ctx.r11 - 1);                                   // addi r11,r11,-1
            const bool kept = ppc_ops::S32(ctx.r11) >= 0;                 // cmpwi r11,0; blt
            PPC_STORE_U32(at, kept ? U32(ctx.r11) : 0u);
            ctx.r3 = kept ? 1u : 0u;
        } else if (s == 1) {
            ctx.r11 = U32(ctx.r11 + 1);                                   // addi r11,r11,1
            const bool kept = ppc_ops::S32(ctx.r11) < 16;                 // cmpwi r11,16; bge
            PPC_STORE_U32(at, kept ? U32(ctx.r11) : 15u);
            ctx.r3 = kept ? 1u : 0u;
        }
    } else if (r == 2) {
        ToggleChoice(ctx, base, U32(ctx.r31) + a.choice, s);
    }
}

// The choice row's highlight: animation 4 while the second choice is set,
// else 3 (lwz r11,choice(block); cmpwi r11,1).
inline uint32_t ChoiceAnimation(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t choice) {
    ctx.r11 = PPC_LOAD_U32(block + choice);
    return U32(ctx.r11) == 1 ? 4u : 3u;
}

// (item, row) found, `helper` (row node, the block's word at `at`) called
// for the B row then the A row; r31 the block, r30 the movie.
inline void OnLevelRow(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t row, uint32_t at, PPCFunc* helper,
                       bool bounded, uint32_t site) {
    const uint32_t node = FindNode(ctx, base, ctx.r30, item, row, site);
    ctx.r3 = node;
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + at);
    if (bounded) ctx.r4 = UsedLevelWord(ctx.r4);
    ppc_ops::Call(ctx, base, helper, site + 12);
}
inline void BothLevelRows(PPCContext& ctx, uint8_t* base, const AudioShape& a, PPCFunc* helper, bool bounded,
                          uint32_t function) {
    namespace ps = ::pause_menu_two::pause;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Static(ctx, base, a.block);
    ctx.r30 = MovieOf(ctx, base, a.cell);
    OnLevelRow(ctx, base, a.item, ps::kLevelRowB, a.edit_b, helper, bounded, function + 0x20);
    OnLevelRow(ctx, base, a.item, ps::kLevelRowA, a.edit_a, helper, bounded, function + 0x40);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// The offset of a sub-screen's highlight: the node `depth` first children
// below node (item, 0), its +16 = float(r3).
inline void SetOffset(PPCContext& ctx, uint8_t* base, uint32_t cell, uint32_t item, unsigned depth,
                      uint32_t function) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
    ctx.r30 = MovieOf(ctx, base, cell);
    uint32_t node = FindNode(ctx, base, ctx.r30, item, 0, function + 0x28);
    for (unsigned d = 0; d < depth; ++d) node = Child(ctx, base, node, 0, function + 0x34 + 0xC * d);
    StoreAsFloat(ctx, base, node, wd::kNodeY, ctx.r31);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// A level row's number and marks: (r3 the row node, r4 the level) through
// the movie of `cell`.
inline void LevelMarker(PPCContext& ctx, uint8_t* base, uint32_t cell, uint32_t function) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    const uint64_t node = U32(ctx.r3), level = ctx.r4;
    ctx.r30 = MovieOf(ctx, base, cell);
    LevelMarks(ctx, base, ctx.r30, node, level, function + 0x30);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// lwz r11,from(r31); stw r11,to(r31) for `count` words.
inline void CopyWords(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + from + 4 * k);
        PPC_STORE_U32(U32(ctx.r31) + to + 4 * k, U32(ctx.r11));
    }
}

// The audio sub-screen's screen: a move, a level step (applied and, for the
// pause menu, stored at once), accept, defaults, moving to the choice row,
// back. r31 the block, r30 the list, r29 the switch record. Answers 0.
inline void AudioScreen(PPCContext& ctx, uint8_t* base, const AudioShape& a, uint32_t f) {
    namespace sd = ::pause_menu_two::sounds;
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    EnterScreen(ctx, base, a.block, a.list, a.record);
    OnList(ctx, base, cl::kListUpdate, ctx.r30, f + 0x30);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + wd::kListMoved);                // lwz r11,24(r30)
    if (U32(ctx.r11) != 0) {
        if (a.sound_first) PlayUi(ctx, base, sd::kMove, f + 0x40);
        SwitchScreen(ctx, base, ctx.r29, a.screen, a.move_step, kNone, f + 0x50);
        if (!a.sound_first) PlayUi(ctx, base, sd::kMove, f + 0x58);
    } else if ((ppc_ops::Call(ctx, base, a.step_level, f + 0x60), U32(ctx.r3) == 1)) {
        SwitchScreen(ctx, base, ctx.r29, a.screen, a.value_step, kNone, f + 0x68);
        if (a.store_edited != 0) Call(ctx, base, a.store_edited, f + 0x70);
        SetCategories(ctx, base, a.edit_a, a.edit_b, f + 0x80);
        PlayUi(ctx, base, sd::kMove, f + 0x98);
    } else if (OnList(ctx, base, cl::kFirstAction, ctx.r30, f + 0xA0) != 0) {
        const uint32_t row = OnList(ctx, base, cl::kGetSelection, ctx.r30, f + 0xA8);
        if (row == 2) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + a.choice);              // lwz r11,choice(r31)
            if (U32(ctx.r11) == 0) {
                CopyWords(ctx, base, a.level_b, a.edit_b, 1);
                CopyWords(ctx, base, a.level_a, a.edit_a, 1);
                ppc_ops::Call(ctx, base, a.show_bars, f + 0xC0);
                SwitchScreen(ctx, base, ctx.r29, kNone, 0, a.leave_step, f + 0xD0);
                SetCategories(ctx, base, a.level_a, a.level_b, f + 0xE0);
            } else {
                CopyWords(ctx, base, a.edit_b, a.default_b, 1);
                CopyWords(ctx, base, a.edit_a, a.default_a, 1);
                ppc_ops::Call(ctx, base, a.show_marks, f + 0x100);
                SetCategories(ctx, base, a.edit_a, a.edit_b, f + 0x110);
            }
            PlayUi(ctx, base, sd::kSelect, f + 0x128);
        } else if (row < 2) {
            SetSelection(ctx, base, ctx.r30, 2, f + 0x130);
            PPC_STORE_U32(U32(ctx.r31) + a.choice, 0u);                   // stw r11,choice(r31)
            SwitchScreen(ctx, base, ctx.r29, a.screen, a.move_step, kNone, f + 0x140);
            PlayUi(ctx, base, sd::kSelect, f + 0x148);
        }
    } else if (OnList(ctx, base, cl::kSecondAction, ctx.r30, f + 0x150) != 0) {
        CopyWords(ctx, base, a.edit_b, a.level_b, 1);
        CopyWords(ctx, base, a.edit_a, a.level_a, 1);
        ppc_ops::Call(ctx, base, a.show_marks, f + 0x168);
        SwitchScreen(ctx, base, ctx.r29, kNone, 0, a.leave_step, f + 0x178);
        SetCategories(ctx, base, a.level_a, a.level_b, f + 0x188);
        PlayUi(ctx, base, sd::kBack, f + 0x1A0);
    }
    LeaveScreen(ctx, base);
}

// The audio sub-screen's move step's first call: the previous row's
// highlight stopped (leaving the choice row also places the offset for the
// new row, 0 or 40, and resets the choice), the new row's started and
// looped, the rows' grow and shrink animations stopped and, between the
// level rows, the one of the move's direction played. r30 the movie.
inline void AudioMove(PPCContext& ctx, uint8_t* base, const AudioShape& a, uint32_t f) {
    namespace ps = ::pause_menu_two::pause;
    ctx.r29 = Static(ctx, base, a.block);
    ctx.r28 = Static(ctx, base, a.list);
    ctx.r27 = OnList(ctx, base, cl::kGetPrevious, ctx.r28, f + 0x40);
    const uint32_t r = OnList(ctx, base, cl::kGetSelection, ctx.r28, f + 0x48);
    const uint32_t p = U32(ctx.r27);
    if (p <= 1) {
        Stop(ctx, base, ctx.r30, a.item, p + 1, f + 0x60);
    } else if (p == 2) {
        Stop(ctx, base, ctx.r30, a.item, ChoiceAnimation(ctx, base, U32(ctx.r29), a.choice), f + 0x70);
        if (r <= 1) {
            ctx.r3 = r == 0 ? 0u : ps::kAudioOffsetRow1;                  // li r3,0 / li r3,40
            ppc_ops::Call(ctx, base, a.set_offset, f + 0x80);
        }
        PPC_STORE_U32(U32(ctx.r29) + a.choice, 0u);                       // stw r11,choice(r29)
    }
    if (r <= 1) {
        PlayLooped(ctx, base, ctx.r30, a.item, r + 1, f + 0xA0);
    } else if (r == 2) {
        PlayLooped(ctx, base, ctx.r30, a.item, ChoiceAnimation(ctx, base, U32(ctx.r29), a.choice), f + 0xB0);
    }
    StopNamed(ctx, base, ctx.r30, a.shrink, f + 0xC0);
    StopNamed(ctx, base, ctx.r30, a.grow, f + 0xC8);
    if (p != 2 && r != 2) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + wd::kListMoved);           // lwz r11,24(r28)
        if (ppc_ops::S32(ctx.r11) == 1) PlayNamed(ctx, base, ctx.r30, a.grow, f + 0xD8);
        else if (ppc_ops::S32(ctx.r11) == -1) PlayNamed(ctx, base, ctx.r30, a.shrink, f + 0xE0);
    }
}

// The choice row's highlights exchanged after a change: with a = 4 while
// the second choice is set, else 3, animation 7 - a stopped and a started
// and looped. r30 the movie.
inline void SwapChoice(PPCContext& ctx, uint8_t* base, const AudioShape& a, uint32_t f) {
    ctx.r29 = Static(ctx, base, a.block);
    const uint32_t on = ChoiceAnimation(ctx, base, U32(ctx.r29), a.choice);
    Stop(ctx, base, ctx.r30, a.item, 7 - on, f);
    PlayLooped(ctx, base, ctx.r30, a.item, on, f + 0x10);
}

// The highlight of the selected row stopped as a leaving step does: row 0
// (item, 1), row 1 (item, 2), row 2 (item, 4) with the second choice set,
// else (item, 3). r29 the block, r30 the movie.
inline void StopAudioRow(PPCContext& ctx, uint8_t* base, const AudioShape& a, uint32_t row, uint32_t site) {
    if (row <= 1) Stop(ctx, base, ctx.r30, a.item, row + 1, site);
    else if (row == 2) Stop(ctx, base, ctx.r30, a.item, ChoiceAnimation(ctx, base, U32(ctx.r29), a.choice), site + 8);
}

// An entry step: on the first call +saved = the main list's row, its
// highlight (main item, row + 1) stopped, `setup`, item -1's animation
// `open` played; done once the movie is idle.
inline void EnterSubScreen(PPCContext& ctx, uint8_t* base, uint32_t cell, uint32_t block, uint32_t list,
                           uint32_t main_item, uint32_t saved, PPCFunc* setup, uint32_t open, uint32_t function) {
    if (EnterStep(ctx, base, cell)) {
        ctx.r29 = Static(ctx, base, block);
        ctx.r28 = Static(ctx, base, list);
        const uint32_t row = OnList(ctx, base, cl::kGetSelection, ctx.r28, function + 0x40);
        PPC_STORE_U32(U32(ctx.r29) + saved, row);                         // stw r3,saved(r29)
        Stop(ctx, base, ctx.r30, main_item, U32(row + 1), function + 0x50);
        ppc_ops::Call(ctx, base, setup, function + 0x58);
        Play(ctx, base, ctx.r30, 0xFFFFFFFFu, open, 0, function + 0x70);
    }
    LeaveStep(ctx, base, function + 0x90, false);
}

// A leaving step: on the first call `stop` (row), item -1's animation
// `close` and the main list's set-up (by address); each call updates the
// movie and, once it is idle, switches to step 3 and screen 0 with the step
// word 0. Always answers 0. r29 the block while `stop` runs.
template <typename StopHighlight>
void LeaveSubScreen(PPCContext& ctx, uint8_t* base, uint32_t cell, uint32_t block, uint32_t list, uint32_t record,
                    uint32_t close, uint32_t main_list, uint32_t function, StopHighlight stop) {
    if (EnterStep(ctx, base, cell)) {
        ctx.r29 = Static(ctx, base, block);
        ctx.r28 = Static(ctx, base, list);
        const uint32_t row = OnList(ctx, base, cl::kGetSelection, ctx.r28, function + 0x40);
        stop(row, function + 0x50);
        Play(ctx, base, ctx.r30, 0xFFFFFFFFu, close, 0, function + 0x70);
        Call(ctx, base, main_list, function + 0x78);
    }
    const uint32_t busy = UpdateMovie(ctx, base, ctx.r30, function + 0x90);
    if (busy == 0) {
        ctx.r27 = Static(ctx, base, record);
        SwitchScreen(ctx, base, ctx.r27, 0, 3, 0xFFFFFFFFu, function + 0xA8);
        PPC_STORE_U32(U32(ctx.r27) + wd::kSwitchStart, 0u);               // stw r11,24(r27)
    }
    ctx.r3 = 0;                                                           // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// Captions and labels: SetNodeText (movie r28, child k of `node`, id) with
// no arguments, for each (k, id).
inline void Captions(PPCContext& ctx, uint8_t* base, uint64_t node,
                     std::initializer_list<std::pair<uint32_t, uint32_t>> texts, uint32_t site) {
    ctx.r27 = U32(node);
    for (const auto& [k, id] : texts) {
        const uint32_t child = Child(ctx, base, ctx.r27, k, site);
        SetNodeText(ctx, base, ctx.r28, child, id, {}, site + 8);
        site += 0x10;
    }
}

// The audio sub-screen's list set-up: three rows, the edit copies from the
// levels in force, the first choice, the node (-1, pose field) back to its
// saved pose (`restore` with r3 = -1, r4 = field), captions 2004 and 2005,
// labels 4 and 7, then the marks and the bars.
inline void SetUpAudio(PPCContext& ctx, uint8_t* base, const AudioShape& a, uint32_t pose_field, uint32_t restore,
                       uint32_t f) {
    namespace ps = ::pause_menu_two::pause;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Static(ctx, base, a.block);
    ctx.r30 = Static(ctx, base, a.list);
    ctx.r28 = MovieOf(ctx, base, a.cell);
    InitList(ctx, base, ctx.r30, 3, f + 0x40);
    CopyWords(ctx, base, a.edit_b, a.level_b, 1);
    CopyWords(ctx, base, a.edit_a, a.level_a, 1);
    PPC_STORE_U32(U32(ctx.r31) + a.choice, 0u);                           // stw r11,choice(r31)
    ctx.r3 = ppc_ops::SignWord(0xFFFFFFFFu);                              // li r3,-1
    ctx.r4 = pose_field;
    Call(ctx, base, restore, f + 0x60);
    const uint32_t captions = FindNode(ctx, base, ctx.r28, a.item, 0, f + 0x70);
    Captions(ctx, base, captions, {{5, ps::kAudioCaptionB}, {6, ps::kAudioCaptionA}}, f + 0x80);
    const uint32_t labels = FindNode(ctx, base, ctx.r28, a.item, 1, f + 0xA8);
    Captions(ctx, base, labels, {{3, ps::kFirstLabel}, {4, ps::kSecondLabel}}, f + 0xB8);
    ppc_ops::Call(ctx, base, a.show_marks, f + 0xE0);
    ppc_ops::Call(ctx, base, a.show_bars, f + 0xE8);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// The pause menu's audio sub-screen (movie 4, item 9, the settings block)
// and the movie-5 menu's (item 6, its state block).
inline constexpr AudioShape kPauseAudio{
    ::pause_menu_two::pause::kCell, ::pause_menu_two::pause::kSettings, ::pause_menu_two::pause::kList,
    ::pause_menu_two::pause::kSwitch, ::pause_menu_two::pause::kAudioItem,
    ::pause_menu_two::pause::kLevelB, ::pause_menu_two::pause::kLevelA,
    ::pause_menu_two::pause::kEditLevelB, ::pause_menu_two::pause::kEditLevelA,
    ::pause_menu_two::pause::kDefaultLevelB, ::pause_menu_two::pause::kDefaultLevelA, ::pause_menu_two::pause::kChoice,
    ::pause_menu_two::pause::kAudioScreen, ::pause_menu_two::pause::kAudioMove, ::pause_menu_two::pause::kAudioValue,
    ::pause_menu_two::pause::kLeaveAudio, ::pause_menu_two::pause::kAudioGrow, ::pause_menu_two::pause::kAudioShrink,
    sub_8220CED0, sub_8220D0B8, sub_8220E810, sub_8220CE68, cl::kStoreEditedAudioLevels, true};
inline constexpr AudioShape kMovie5Audio{
    ::pause_menu_two::movie5::kCell, ::pause_menu_two::movie5::kState, ::pause_menu_two::movie5::kList,
    ::pause_menu_two::movie5::kSwitch, ::pause_menu_two::movie5::kAudioItem,
    ::pause_menu_two::movie5::kLevelB, ::pause_menu_two::movie5::kLevelA,
    ::pause_menu_two::movie5::kEditLevelB, ::pause_menu_two::movie5::kEditLevelA,
    ::pause_menu_two::movie5::kDefaultLevelB, ::pause_menu_two::movie5::kDefaultLevelA,
    ::pause_menu_two::movie5::kChoice, ::pause_menu_two::movie5::kAudioScreen, ::pause_menu_two::movie5::kAudioMove,
    ::pause_menu_two::movie5::kAudioValue, ::pause_menu_two::movie5::kLeaveAudio, ::pause_menu_two::movie5::kGrow,
    ::pause_menu_two::movie5::kShrink, sub_82210488, sub_82210670, sub_82210DE0, sub_82210420, 0, false};

}  // namespace pause_menu_two_steps

// The short names every translated file of the area uses.
namespace pause_menu_two_names {
namespace ps = ::pause_menu_two::pause;
namespace m5 = ::pause_menu_two::movie5;
namespace fn = ::pause_menu_two::fn;
namespace wd = ::pause_menu_two::words;
namespace cl = ::pause_menu_two::callee;
namespace sd = ::pause_menu_two::sounds;
namespace ln = ::pause_menu_two::level_nodes;
namespace op = ::race_dialog::options;
namespace steps = ::pause_menu_two_steps;
using steps::kFrame;
using steps::kSaved;
}  // namespace pause_menu_two_names
