// Translated functions: the per-frame recording loop over the post-effects
// table. Each live effect whose camera pass (named by its descriptor in the
// title image, not by the effect's own copy) is enabled and whose +52 is 0
// records through its slot 0; then its vertex count and updated mark are
// cleared and its vertex bank flipped.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/post_effects.h"

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace frames = post_effects::frames;

using namespace ppc_ops;

// sub_82133960 PostEffects::RecordAll(): r31 the table word, r30 the
// descriptor's camera-pass word, r29 the count, r28 the effect across its
// record call.
PPC_FUNC_IMPL(__imp__sub_82133960) {
    guest_frames::Open(ctx, base, frames::kRecordAll, frames::kRecordAllSaved);
    ctx.r11 = Lis(pe::table::kAddress);                                  // lis r11,-32148
    ctx.r31 = Join(ctx.r11, Low(pe::table::kAddress));                   // addi r31,r11,23936
    ctx.r11 = Lis(pe::descriptor::kTable);                               // lis r11,-32159
    ctx.r11 = Join(ctx.r11, Low(pe::descriptor::kTable));                // addi r11,r11,29864
    ctx.r30 = U32(ctx.r11 + pe::descriptor::kCameraPass);                // addi r30,r11,32
    ctx.r29 = pe::table::kEffectSlots;                                   // li r29,15
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                             // lwz r3,0(r31)
        if (U32(ctx.r3) != 0) {                                          // cmplwi r3,0; beq
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                        // lwz r11,0(r30)
            ctx.r11 = U32(Mulli(ctx.r11, camera_pass::kRecordSize));     // mulli r11,r11,592
            ctx.r10 = Lis(camera_pass::kPasses);                         // lis r10,-32149
            ctx.r10 = Join(ctx.r10, Low(camera_pass::kPasses));          // addi r10,r10,-21504
            ctx.r11 = U32(ctx.r11 + ctx.r10);                            // add r11,r11,r10
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + camera_pass::kEnabled));  // lwz r11,588(r11)
            if (U32(ctx.r11) != 0) {                                     // cmplwi r11,0; beq
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + fx::kOff);          // lwz r11,52(r3)
                if (U32(ctx.r11) == 0) {                                 // cmplwi r11,0; bne
                    ctx.r28 = U32(ctx.r3);                               // mr r28,r3
                    guest_frames::CallSlot(ctx, base, fx::kSlotRecord, frames::kRecordAllReturn);  // lwz; lwz 0(r11); bctrl
                    ctx.r11 = 0;                                         // li r11,0
                    PPC_STORE_U32(U32(ctx.r28 + fx::kVerticesUsed), U32(ctx.r11));  // stw r11,8056(r28)
                    PPC_STORE_U32(U32(ctx.r28 + fx::kUpdated), U32(ctx.r11));       // stw r11,48(r28)
                    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28 + fx::kBank));    // lwz r11,8060(r28)
                    ctx.r11 = U32(ctx.r11 ^ 1u);                         // xori r11,r11,1
                    PPC_STORE_U32(U32(ctx.r28 + fx::kBank), U32(ctx.r11));  // stw r11,8060(r28)
                }
            }
        }
        ctx.r29 = U32(ctx.r29 - 1);                                      // addi r29,r29,-1
        ctx.r31 = U32(ctx.r31 + 4);                                      // addi r31,r31,4
        ctx.r30 = U32(ctx.r30 + pe::descriptor::kSize);                  // addi r30,r30,36
    } while (U32(ctx.r29) != 0);                                         // cmplwi r29,0; bne
    guest_frames::Close(ctx, base, frames::kRecordAll, frames::kRecordAllSaved);
}

static_assert(Built(pe::descriptor::kTable) == pe::descriptor::kTable);
static_assert(Built(camera_pass::kPasses) == camera_pass::kPasses);
static_assert(pe::frames::kRecordAllReturn > pe::fn::kRecordAll && pe::frames::kRecordAllReturn < pe::fn::kMarkUpdated);
