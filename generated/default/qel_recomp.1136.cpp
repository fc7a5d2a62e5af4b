// Translated functions: the car overlays object's release: every child
// destroyed through its slot 0 with flags 0, its pages given back and its
// word cleared, in the order every pass visits them, then the textures; and
// the deleting destructor around it.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays.h).
#include <cstdint>

#include "car_overlays_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_overlays.h"
#include "records/overlay_views.h"

namespace co = car_overlays;
namespace su = car_overlays::setup;
namespace frames = car_overlays::setup::frames;
namespace sites = car_overlays::setup::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(co::kClassTable) == co::kClassTable);
static_assert(Built(overlay_views::overlay::kBaseTable) == overlay_views::overlay::kBaseTable);
static_assert(co::fn::kReleaseChildren == 0x82125970u && co::fn::kReleaseTextures == 0x821258F8u);

}  // namespace

// sub_82125970 CarOverlays::ReleaseChildren(r3 this): trail i and smoke
// emitter i, light sprite i and particle set B i for i = 0 to 3, sparks,
// model sprites, the marker, particle sets C: each released (a 0 word
// skipped), then CarOverlays::ReleaseTextures.
PPC_FUNC_IMPL(__imp__sub_82125970) {
    guest_frames::Open(ctx, base, frames::kReleaseChildren, frames::kReleaseChildrenSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    for (const uint32_t word : co::kVisitOrder) {
        car_overlays_steps::ReleaseChild(ctx, base, U32(ctx.r31), word, sites::kReleaseDestroy,
                                         sites::kReleaseFree);
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_821258F8, sites::kReleaseTextures);                  // bl CarOverlays::ReleaseTextures
    guest_frames::Close(ctx, base, frames::kReleaseChildren, frames::kReleaseChildrenSaved);
}

// sub_821261C0 CarOverlays::~CarOverlays(r3 this, r4 flags; slot 0): the
// class table, the children and textures released, the Overlay base table,
// and with bit 0 of the flags the record to the title's free. r3 keeps
// this.
PPC_FUNC_IMPL(__imp__sub_821261C0) {
    guest_frames::Open(ctx, base, frames::kDestruct, frames::kDestructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r11 = Lis(co::kClassTable);                                           // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(co::kClassTable));                            // addi r11,r11,-31452
    PPC_STORE_U32(U32(ctx.r31) + co::kTable, U32(ctx.r11));                   // stw r11,0(r31)
    Call(ctx, base, &sub_82125970, sites::kDestructRelease);                  // bl CarOverlays::ReleaseChildren
    ctx.r11 = Lis(overlay_views::overlay::kBaseTable);                        // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(overlay_views::overlay::kBaseTable));         // addi r11,r11,-31272
    PPC_STORE_U32(U32(ctx.r31) + co::kTable, U32(ctx.r11));                   // stw r11,0(r31)
    ctx.r10 = Rlwinm(ctx.r30, 0, 31, 31);                                     // clrlwi. r10,r30,31
    if (U32(ctx.r10) != 0) {                                                  // beq
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kDestructFree);                 // bl free
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kDestruct, frames::kDestructSaved);
}
