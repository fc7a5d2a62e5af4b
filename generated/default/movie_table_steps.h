// The two steps the transition overlay and the system prompt share over a
// table of movies of their own (16 pointers with the used count right behind
// them, outside the loaded movies' table): a movie's load into the next slot
// and the release of every slot from the last to the first. The title carries
// the same instructions in each; only the statics and the return addresses
// differ.
#pragma once

#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_pending_load.h"

namespace movie_table_steps {

// The statics of one table: its first slot and its count word.
struct Table {
    uint32_t slots;
    uint32_t count;
    const char* owner;  // for the error line
};
struct Frame {
    uint32_t size;
    unsigned saved;
};
// The load's return addresses: operator new, UiMovie::UiMovie,
// UiMovie::InitAnimationLists, UiMovie::LoadFile.
struct LoadSites {
    uint32_t make, construct, lists, file;
};
// The release's: the archive's cancel and VirtualFree of a pending read,
// UiMovie::~UiMovie, free.
struct DestroySites {
    uint32_t cancel, free_buffer, destruct, free;
};

// r3 = the archive resource id: a 40,976-byte record from operator new, a
// movie constructed in it, its animation lists linked, its file requested,
// and its pointer stored in the slot of the count, the count then one more.
// The movie is not entered in the loaded movies' table. r31 the movie, r30
// the resource.
inline void LoadIntoTable(PPCContext& ctx, uint8_t* base, const Table& table, const Frame& frame,
                          const LoadSites& sites) {
    using namespace ppc_ops;
    guest_frames::Open(ctx, base, frame.size, frame.saved);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r3 = ui_movies::movie::kBytes;                                        // lis r3,1; addi r3,r3,-24560
    Call(ctx, base, &sub_825A6880, sites.make);                               // bl operator new
    // qel-fix: the title constructs the movie in whatever operator new gives,
    // and a refused allocation would have it build and load a movie at guest
    // 0. The slot then stays empty (0, which the release and the users skip),
    // so that the other movies keep their slots, and one line names it.
    if (U32(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError, "{}: no memory for the movie of resource {}; its slot stays empty",
                  table.owner, U32(ctx.r30));
        ctx.r31 = 0;
    } else {
        Call(ctx, base, &sub_8211E1C0, sites.construct);                      // bl UiMovie::UiMovie
        ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
        Call(ctx, base, &sub_8211A9E8, sites.lists);                          // bl UiMovie::InitAnimationLists
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_8211E798, sites.file);                           // bl UiMovie::LoadFile
    }
    ctx.r11 = Lis(table.count);                                               // lis r11,count@ha
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(table.count)));                  // lwz r10,count@l(r11)
    ctx.r9 = Lis(table.slots);                                                // lis r9,slots@ha
    ctx.r9 = Join(ctx.r9, Low(table.slots));                                  // addi r9,r9,slots@l
    ctx.r8 = Rlwinm(ctx.r10, 2, 0, 29);                                       // rlwinm r8,r10,2,0,29
    PPC_STORE_U32(U32(ctx.r8 + ctx.r9), U32(ctx.r31));                        // stwx r31,r8,r9
    ctx.r10 = U32(ctx.r10 + 1);                                               // addi r10,r10,1
    PPC_STORE_U32(Join(ctx.r11, Low(table.count)), U32(ctx.r10));             // stw r10,count@l(r11)
    guest_frames::Close(ctx, base, frame.size, frame.saved);
}

// While the count is above 0 (signed): the count one less and stored, the
// movie of the slot of the new count, when not 0, destroyed (UiMovie::
// ~UiMovie) and its record freed, the count read again. The count ends at 0;
// the slots keep their stale pointers. r31 the movie, r30 the count's address.
inline void DestroyTable(PPCContext& ctx, uint8_t* base, const Table& table, const Frame& frame,
                         const DestroySites& sites) {
    using namespace ppc_ops;
    guest_frames::Open(ctx, base, frame.size, frame.saved);
    ctx.r11 = Lis(table.count);                                               // lis r11,count@ha
    ctx.r30 = Join(ctx.r11, Low(table.count));                                // addi r30,r11,count@l
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                     // lwz r11,0(r30)
    while (S32(ctx.r11) > 0) {                                                // cmpwi cr6,r11,0; ble cr6
        ctx.r11 = U32(ctx.r11 - 1);                                           // addi r11,r11,-1
        PPC_STORE_U32(U32(ctx.r30), U32(ctx.r11));                            // stw r11,0(r30)
        ctx.r10 = Lis(table.slots);                                           // lis r10,slots@ha
        ctx.r10 = Join(ctx.r10, Low(table.slots));                            // addi r10,r10,slots@l
        ctx.r9 = Rlwinm(ctx.r11, 2, 0, 29);                                   // rlwinm r9,r11,2,0,29
        ctx.r31 = PPC_LOAD_U32(U32(ctx.r9 + ctx.r10));                        // lwzx r31,r9,r10
        if (U32(ctx.r31) != 0) {                                              // cmplwi cr6,r31,0; beq cr6
            // qel-fix: the title frees a movie whose file read may still be
            // to come (a release soon after the set-up); the read is given
            // up first, so that its completion never writes into the freed
            // record.
            ui_movie_pending_load::GiveUp(ctx, base, sites.cancel, sites.free_buffer);
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_8211E160, sites.destruct);                   // bl UiMovie::~UiMovie
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_825A9B58, sites.free);                       // bl free
        }
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                 // lwz r11,0(r30)
    }
    guest_frames::Close(ctx, base, frame.size, frame.saved);
}

}  // namespace movie_table_steps
