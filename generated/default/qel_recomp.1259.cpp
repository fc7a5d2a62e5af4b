// Translated functions: the system prompt's set-up, which loads its three
// movies (the resource ids in the title's data) into slots 0, 1 and 2 of its
// own table, clears the nine modes' layers-set flags, the state and an
// unread word, and hands the movie library the renderer pair of the title's
// graphics object; one movie's load into the next slot; and the release of
// every movie of the table.
//
// Return addresses the title's layout does not fix are chosen in
// records/system_prompt.h.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "movie_table_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/system_prompt.h"

namespace sp = system_prompt;
namespace st = system_prompt::statics;
namespace rd = system_prompt::renderer;
namespace frames = system_prompt::frames;
namespace sites = system_prompt::sites;
namespace steps = movie_table_steps;

using namespace ppc_ops;

namespace {

static_assert(Built(st::kTable) == st::kTable && Built(st::kMovieCount) == st::kMovieCount);
static_assert(Built(st::kResourceIds) == st::kResourceIds && Built(st::kLayersSet) == st::kLayersSet);
static_assert(Built(st::kState) == st::kState && Built(st::kUnread) == st::kUnread);
static_assert(Built(rd::kGraphics) == rd::kGraphics);

constexpr steps::Table kTable{st::kTable, st::kMovieCount, "SystemPrompt"};

}  // namespace

// sub_822912A0 SystemPrompt::LoadMovie(r3 archive resource id): a movie
// made, its animation lists linked and its file requested, stored in the
// table's slot of the count, the count one more.
PPC_FUNC_IMPL(__imp__sub_822912A0) {
    steps::LoadIntoTable(ctx, base, kTable, {frames::kLoadMovie, frames::kLoadMovieSaved},
                         {sites::kLoadMovieNew, sites::kLoadMovieConstruct, sites::kLoadMovieLists,
                          sites::kLoadMovieFile});
}

// sub_82291328 SystemPrompt::Init(): the three resource ids in order through
// LoadMovie; the nine layers-set flags, the state and the unread word 0;
// then UiMovie::SetRenderer(slot 2, slot 1 of the graphics object's slot-8
// context) as a tail call. r31 the resource word and then slot 1's answer,
// r30 the loads left.
PPC_FUNC_IMPL(__imp__sub_82291328) {
    guest_frames::Open(ctx, base, frames::kInit, frames::kInitSaved);
    // qel-fix: the title loads three more movies behind any still in the
    // table, so a second set-up would leave slots 0 to 2 to the old movies
    // and three movies more to release. Movies still in the table are kept
    // and none is loaded again; the words below are cleared as before.
    const uint32_t loaded = PPC_LOAD_U32(Join(Lis(st::kMovieCount), Low(st::kMovieCount)));
    if (loaded != 0) {
        base::Log(base::LogLevel::kWarning, "SystemPrompt: set up again with {} movies loaded; they are kept",
                  loaded);
    } else {
        ctx.r11 = Lis(st::kResourceIds);                                      // lis r11,-32156
        ctx.r31 = Join(ctx.r11, Low(st::kResourceIds));                       // addi r31,r11,-32460
        for (ctx.r30 = sp::kMovies; U32(ctx.r30) != 0; ctx.r30 = U32(ctx.r30 - 1)) {  // li r30,3 ... addic. r30,r30,-1
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                              // lwz r3,0(r31)
            Call(ctx, base, &sub_822912A0, sites::kInitLoad);                 // bl SystemPrompt::LoadMovie
            ctx.r31 = U32(ctx.r31 + 4);                                       // addi r31,r31,4
        }
    }
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = Lis(st::kLayersSet);                                            // lis r10,-32126
    ctx.r10 = Join(ctx.r10, Low(st::kLayersSet));                             // addi r10,r10,26064
    for (uint32_t mode = 0; mode < sp::kModes; ++mode) {
        PPC_STORE_U32(U32(ctx.r10 + 4 * mode), U32(ctx.r11));                 // stw r11,4*mode(r10)
    }
    ctx.r9 = Lis(st::kState);                                                 // lis r9,-32126
    PPC_STORE_U32(Join(ctx.r9, Low(st::kState)), U32(ctx.r11));               // stw r11,26112(r9)
    ctx.r8 = Lis(st::kUnread);                                                // lis r8,-32156
    PPC_STORE_U32(Join(ctx.r8, Low(st::kUnread)), U32(ctx.r11));              // stw r11,-32464(r8)
    ctx.r11 = Lis(rd::kGraphics);                                             // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(rd::kGraphics)));                 // lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, rd::kContextSlot, sites::kInitContextFirst);  // slot 8
    guest_frames::CallSlot(ctx, base, rd::kListSlot, sites::kInitList);       // slot 1
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Lis(rd::kGraphics);                                             // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(rd::kGraphics)));                 // lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, rd::kContextSlot, sites::kInitContextSecond);  // slot 8
    guest_frames::CallSlot(ctx, base, rd::kRendererSlot, sites::kInitRenderer);     // slot 2
    ctx.r4 = U32(ctx.r31);                                                    // mr r4,r31
    guest_frames::Close(ctx, base, frames::kInit, frames::kInitSaved);
    sub_8259D798(ctx, base);                                                  // b UiMovie::SetRenderer
}

// sub_82291408 SystemPrompt::Destroy(): every movie of the table from the
// last slot to the first, null slots skipped; the count ends at 0.
PPC_FUNC_IMPL(__imp__sub_82291408) {
    steps::DestroyTable(ctx, base, kTable, {frames::kDestroy, frames::kDestroySaved},
                        {sites::kDestroyCancel, sites::kDestroyFreeBuffer, sites::kDestroyDestruct,
                         sites::kDestroyFree});
}
