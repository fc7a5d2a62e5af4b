// The steps the race end screens' translated functions share: taking a
// screen's block from VirtualAlloc, and running a switch record's step from
// its table.
#pragma once

#include <cstdint>

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest/indirect_call.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/race_end_screen_records.h"
#include "records/race_results.h"

PPC_FUNC(sub_82295398);  // VirtualAlloc

namespace race_end_steps {

using ppc_ops::U32;

// li r6,4; li r5,4096; li r4,bytes; li r3,0; bl VirtualAlloc; the block's
// pointer stored at `pointer`; r3 the block.
// qel-fix: the title stored whatever VirtualAlloc answered and every later
// step wrote the screen's words through it, at the bottom of guest memory
// when the block was refused. The race's UI cannot run without it: the title
// ends with one line.
inline uint32_t TakeBlock(PPCContext& ctx, uint8_t* base, uint32_t bytes, uint32_t pointer, const char* what,
                          uint32_t site) {
    ctx.r6 = race_results::kReadWrite;                                      // li r6,4
    ctx.r5 = race_results::kMemCommit;                                      // li r5,4096
    ctx.r4 = bytes;                                                         // li r4,bytes
    ctx.r3 = 0;                                                             // li r3,0
    ppc_ops::Call(ctx, base, &sub_82295398, site);                          // bl VirtualAlloc
    ctx.r11 = ppc_ops::Lis(pointer);                                        // lis r11,hi
    PPC_STORE_U32(U32(ctx.r11 + ppc_ops::Low(pointer)), U32(ctx.r3));       // stw r3,lo(r11)
    if (U32(ctx.r3) == 0)
        base::EndTitle(1, fmt::format("race end screens: VirtualAlloc refused the {} ({} bytes); ending the title",
                                      what, bytes));
    return U32(ctx.r3);
}

// slwi r11,step,2; lwzx r11,table; mtctr r11; addi r3,r31,record+24; bctrl;
// mr r4,r3; addi r3,r31,record; bl MenuList::ClearSelection: the step of the
// switch record at r31 + `record` run with its start word, its answer
// handed on. A step past the table goes to the resolver as the unknown
// target 0, which fails loudly, as the results' screens do.
inline void RunStep(PPCContext& ctx, uint8_t* base, const uint32_t* table, uint32_t count, uint32_t step,
                    uint32_t record, uint32_t site) {
    const uint32_t target = step < count ? table[step] : 0u;
    ctx.r11 = target;
    ctx.ctr = target;
    ctx.r3 = U32(ctx.r31 + record + race_results::list::kLock);             // addi r3,r31,start
    ctx.lr = site;
    guest::CallIndirect(ctx, base, target);                                 // bctrl
    ctx.r4 = U32(ctx.r3);                                                   // mr r4,r3
    ctx.r3 = U32(ctx.r31 + record);                                         // addi r3,r31,record
    race_results_steps::CallAddress(ctx, base, race_end_ui::callee::kClearSelection, site + 0x10);
}

// lwz r11,step(r31); cmpwi r11,0; bge: with no step running the movie at
// +`movie` is drawn, otherwise the step runs (RunStep).
inline void StepOrDraw(PPCContext& ctx, uint8_t* base, const uint32_t* table, uint32_t count, uint32_t record,
                       uint32_t movie, uint32_t site) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + record + race_results::list::kTransition);
    if (ppc_ops::S32(ctx.r11) < 0) {
        race_results_steps::UpdateMovie(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + movie), site);
    } else {
        RunStep(ctx, base, table, count, U32(ctx.r11), record, site + 0x20);
    }
}

// lwz; stw r11,lo(r10) for the movie of id `id` (UiMovies::Find through the
// id word at r1 + `id_word`): the movie pointer in r3.
inline uint32_t FindMovie(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t id_word, uint32_t site) {
    namespace ui = race_results_steps::ui;
    ctx.r11 = id;                                                           // li r11,id
    PPC_STORE_U32(U32(ctx.r1) + id_word, U32(ctx.r11));                     // stw r11,80(r1)
    ctx.r4 = U32(ctx.r1) + id_word;                                         // addi r4,r1,80
    ctx.r3 = U32(ppc_ops::Lis(ui::kMovieTable) + ppc_ops::Low(ui::kMovieTable));  // lis r3; addi r3,r3,lo
    race_results_steps::CallAddress(ctx, base, ui::kFindMovie, site);       // bl UiMovies::Find
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3));                                     // lwz r3,0(r3)
    return U32(ctx.r3);
}

// A page filler's entry: the frame opened, r31 the results record (through
// 0x82814E10), r30 its movie 17.
inline void EnterPage(PPCContext& ctx, uint8_t* base, uint32_t frame, unsigned saved) {
    guest_frames::Open(ctx, base, frame, saved);
    ctx.r31 = race_results_steps::FlowPointer(ctx, base);                   // lis r11; lwz r31,lo(r11)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + race_results::flow::kMovie17);    // lwz r30,24(r31)
}

}  // namespace race_end_steps
