// Translated function: list B's draw: one camera-facing grey quad per
// particle of every live entry, in ring order from the oldest, at most 500,
// into a sprite list in the draw's own frame, recorded for the pass's layer.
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
namespace lb = particle_lists::b;
namespace be = particle_lists::b::entry;
namespace pt = particle_lists::particle;
namespace wl = overlay_sprites::world_sprites::list;
namespace frames = particle_lists::frames;
namespace sites = particle_lists::sites;

using namespace ppc_ops;

namespace {

static_assert(pl::fn::kLayerForPass == 0x82126630u && pl::fn::kRecordListIfShown == 0x821292B0u &&
              pl::fn::kSpriteListReset == 0x821298C0u);
static_assert(frames::kDrawList + wl::kRecordSize + 16 + 8 * frames::kBDrawSaved <= frames::kBDraw);
// The axes' scratch vector in the frame, below the sprite list.
constexpr uint32_t kAxesScratch = 96;
static_assert(kAxesScratch + 16 <= frames::kDrawList);

}  // namespace

// sub_8212BB20 ParticlesB::Draw(r3 list, r4 pass index): the sprite list
// reset (SpriteList::Reset2000), its texture the word the list's texture
// entry holds, mode 1, no quads; then for each live entry from first (count
// and live read each time; after count - 1 comes 0) the entry's axes and one
// quad per particle, per-quad words the turn and frame words, stopping past
// 499 quads; the count stored and the list recorded with the pass record and
// the pass's layer. r31 the list, r30 the pass record, r29 the pass index,
// r28 the index, r27 the quads, r26 the entries visited.
PPC_FUNC_IMPL(__imp__sub_8212BB20) {
    guest_frames::Open(ctx, base, frames::kBDraw, frames::kBDrawSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r29 = ctx.r4;                                                         // mr r29,r4
    ctx.r30 = particle_list_steps::CameraPass(ctx, ctx.r29);                  // mulli; lis; addi; add r30
    const uint32_t list = particle_list_steps::OpenDrawList(ctx, base, lb::kTexture, 1, sites::kBDrawReset);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + lb::kFirst);                        // lwz r28,2768(r31)
    ctx.r26 = 0;                                                              // li r26,0
    const uint32_t scratch = U32(ctx.r1 + kAxesScratch);
    while (S32(ctx.r26) < S32(PPC_LOAD_U32(U32(ctx.r31) + lb::kLive))) {      // lwz r11,2776(r31); cmpw r26,r11; bge
        const uint32_t e = U32(Mulli(ctx.r28, lb::kEntrySize) + ctx.r31 + lb::kEntries);  // mulli; add; addi
        particle_list_steps::StoreAxes(ctx, base, U32(ctx.r30), e, be::kRight, be::kUp, be::kSize, scratch);
        bool full = false;
        for (uint32_t j = 0; S32(j) < S32(PPC_LOAD_U32(e + be::kParticles)); ++j) {  // lwz r11,116(rE); cmpw
            const uint32_t p = e + be::kParticle + pt::kSize * j;
            ctx.r27 = U32(ctx.r27 + 1);                                       // addi r27,r27,1
            particle_list_steps::StoreQuad(ctx, base, list, U32(ctx.r27 - 1), p + pt::kPosition, e + be::kRight,
                                           e + be::kUp, e + be::kRed, PPC_LOAD_U32(p + pt::kTurn),
                                           PPC_LOAD_U32(p + pt::kFrame));
            if (S32(ctx.r27) > static_cast<int32_t>(wl::kMostQuads - 1)) {    // cmpwi r27,499; bgt
                full = true;
                break;
            }
        }
        if (full || S32(ctx.r27) > static_cast<int32_t>(wl::kMostQuads - 1)) break;  // cmpwi r27,499; bgt
        ctx.r28 = U32(ctx.r28 + 1);                                           // addi r28,r28,1
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + lb::kCount);                    // lwz r11,104(r31)
        if (S32(ctx.r28) >= S32(ctx.r11)) ctx.r28 = 0;                        // cmpw r28,r11; blt; li r28,0
        ctx.r26 = U32(ctx.r26 + 1);                                           // addi r26,r26,1
    }
    particle_list_steps::RecordDrawList(ctx, base, list, sites::kBDrawLayer, sites::kBDrawRecord);
    guest_frames::Close(ctx, base, frames::kBDraw, frames::kBDrawSaved);
}
