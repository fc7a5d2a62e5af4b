// Translated function: list C's draw: one camera-facing red quad per live
// chain point in ring order from the oldest, a point whose life has ended
// skipped but counted, at most 500, into a sprite list in the draw's own
// frame, recorded for the pass's layer.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/particle_lists.h).
#include <cstdint>

#include "guest_frames.h"
#include "particle_list_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"

namespace pl = particle_lists;
namespace lc = particle_lists::c;
namespace ce = particle_lists::c::entry;
namespace wl = overlay_sprites::world_sprites::list;
namespace frames = particle_lists::frames;
namespace sites = particle_lists::sites;

using namespace ppc_ops;

namespace {

static_assert(frames::kDrawList + wl::kRecordSize + 16 + 8 * frames::kCDrawSaved <= frames::kCDraw);
constexpr uint32_t kAxesScratch = 96;
constexpr uint32_t kMode = 2;

}  // namespace

// sub_8212C6D0 ParticlesC::Draw(r3 list, r4 pass index): as list B's draw,
// with mode 2, the entries with live flag 0 skipped (still counted among the
// live entries visited), one quad per entry around its chain point and the
// per-quad words 4 and 0. r31 the list, r30 the pass record, r29 the pass
// index, r28 the index, r27 the quads, r26 the entries visited.
PPC_FUNC_IMPL(__imp__sub_8212C6D0) {
    guest_frames::Open(ctx, base, frames::kCDraw, frames::kCDrawSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r29 = ctx.r4;                                                         // mr r29,r4
    ctx.r30 = particle_list_steps::CameraPass(ctx, ctx.r29);                  // mulli; lis; addi; add r30
    const uint32_t list = particle_list_steps::OpenDrawList(ctx, base, lc::kTexture, kMode, sites::kCDrawReset);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + lc::kFirst);                        // lwz r28,2688(r31)
    ctx.r26 = 0;                                                              // li r26,0
    const uint32_t scratch = U32(ctx.r1 + kAxesScratch);
    while (U32(ctx.r26) < PPC_LOAD_U32(U32(ctx.r31) + lc::kLive)) {           // lwz r11,2696(r31); cmplw r26,r11; bge
        const uint32_t e = U32(Mulli(ctx.r28, lc::kEntrySize) + ctx.r31 + lc::kEntries);  // mulli; add; addi
        if (PPC_LOAD_U32(e + ce::kLiveFlag) != 0) {                           // lwz r11,96(rE); cmpwi; beq
            particle_list_steps::StoreAxes(ctx, base, U32(ctx.r30), e, ce::kRight, ce::kUp, ce::kSize, scratch);
            ctx.r27 = U32(ctx.r27 + 1);                                       // addi r27,r27,1
            particle_list_steps::StoreQuad(ctx, base, list, U32(ctx.r27 - 1), e + ce::kPoint, e + ce::kRight,
                                           e + ce::kUp, e + ce::kRed, lc::kQuadWordA, lc::kQuadWordB);
            if (S32(ctx.r27) > static_cast<int32_t>(wl::kMostQuads - 1)) break;  // cmpwi r27,499; bgt
        }
        ctx.r28 = U32(ctx.r28 + 1);                                           // addi r28,r28,1
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + lc::kCount);                    // lwz r11,2700(r31)
        if (U32(ctx.r28) >= U32(ctx.r11)) ctx.r28 = 0;                        // cmplw r28,r11; blt; li r28,0
        ctx.r26 = U32(ctx.r26 + 1);                                           // addi r26,r26,1
    }
    particle_list_steps::RecordDrawList(ctx, base, list, sites::kCDrawLayer, sites::kCDrawRecord);
    guest_frames::Close(ctx, base, frames::kCDraw, frames::kCDrawSaved);
}
