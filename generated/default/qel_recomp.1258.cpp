// Translated functions: the transition overlay's set-up, which loads its
// three movies (resources 22575, 22574 and 22576) into slots 0, 1 and 2 of
// its own table, one movie's load into the next slot, and the release of
// every movie of the table at the front end's release.
//
// Return addresses the title's layout does not fix are chosen in
// records/transition_overlay.h.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "movie_table_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/transition_overlay.h"

namespace to = transition_overlay;
namespace st = transition_overlay::statics;
namespace frames = transition_overlay::frames;
namespace sites = transition_overlay::sites;
namespace steps = movie_table_steps;

using namespace ppc_ops;

namespace {

static_assert(Built(st::kMovies) == st::kMovies && Built(st::kMovieCount) == st::kMovieCount);
static_assert(Built(st::kShown) == st::kShown);

constexpr steps::Table kTable{st::kMovies, st::kMovieCount, "Transition"};

}  // namespace

// sub_82247AA0 Transition::Load(r3 archive resource id): a movie made,
// its animation lists linked and its file requested, stored in the table's
// slot of the count, the count one more.
PPC_FUNC_IMPL(__imp__sub_82247AA0) {
    steps::LoadIntoTable(ctx, base, kTable, {frames::kLoad, frames::kLoadSaved},
                         {sites::kLoadNew, sites::kLoadConstruct, sites::kLoadLists, sites::kLoadFile});
}

// sub_82247B28 Transition::DestroyAll(): every movie of the table from the
// last slot to the first, null slots skipped; the count ends at 0.
PPC_FUNC_IMPL(__imp__sub_82247B28) {
    steps::DestroyTable(ctx, base, kTable, {frames::kDestroyAll, frames::kDestroyAllSaved},
                        {sites::kDestroyAllCancel, sites::kDestroyAllFreeBuffer, sites::kDestroyAllDestruct,
                         sites::kDestroyAllFree});
}

// sub_82247B98 Transition::SetUp(): the count 0 and the shown word 0, then
// the three movies loaded in the order of their indexes.
PPC_FUNC_IMPL(__imp__sub_82247B98) {
    guest_frames::Open(ctx, base, frames::kSetUp, frames::kSetUpSaved);
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = Lis(st::kMovieCount);                                           // lis r10,-32126
    ctx.r9 = Lis(st::kShown);                                                 // lis r9,-32126
    // qel-fix: a second set-up would clear the count under the movies of the
    // first and load three more, so that the first three (and reads still in
    // flight for them) are never released. Movies still in the table are
    // kept and none is loaded again.
    const uint32_t loaded = PPC_LOAD_U32(Join(ctx.r10, Low(st::kMovieCount)));
    if (loaded != 0) {
        base::Log(base::LogLevel::kWarning, "Transition: set up again with {} movies loaded; they are kept", loaded);
        PPC_STORE_U32(Join(ctx.r9, Low(st::kShown)), U32(ctx.r11));           // stw r11,24160(r9)
        guest_frames::Close(ctx, base, frames::kSetUp, frames::kSetUpSaved);
        return;
    }
    PPC_STORE_U32(Join(ctx.r10, Low(st::kMovieCount)), U32(ctx.r11));         // stw r11,24232(r10)
    PPC_STORE_U32(Join(ctx.r9, Low(st::kShown)), U32(ctx.r11));               // stw r11,24160(r9)
    const uint32_t load_sites[to::kTransitions] = {sites::kSetUpFirst, sites::kSetUpSecond, sites::kSetUpThird};
    for (uint32_t i = 0; i < to::kTransitions; ++i) {
        ctx.r3 = to::kResources[i];                                           // li r3,22575 / 22574 / 22576
        Call(ctx, base, &sub_82247AA0, load_sites[i]);                        // bl Transition::Load
    }
    guest_frames::Close(ctx, base, frames::kSetUp, frames::kSetUpSaved);
}
