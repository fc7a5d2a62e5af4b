// Translated functions: the course's light groups handed to the light
// billboards. Scenery::BeginLights writes the {camera pass, key} view the
// billboards face and record under; Scenery::DrawLights builds one light list
// per group of a light group table: the blend kind and depth mode from the
// group's flags, the texture of the group's key (or of the current frame of
// the animation whose key it is) from the package, the group's lights.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/course_objects.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_objects.h"
#include "records/course_scenery.h"

namespace co = course_objects;
namespace lg = course_objects::light_group;
namespace ll = course_objects::light_list;
namespace fr = course_objects::frames;
namespace sites = course_objects::sites;

using namespace ppc_ops;

// sub_82148650 Scenery::BeginLights(r3 view record, r4 camera pass, r5, r6
// key): view +0 = the pass, +4 = the key.
PPC_FUNC_IMPL(__imp__sub_82148650) {
    sub_8209BD40(ctx, base);                                            // b WordPair::Set
}

// sub_82148658 Scenery::DrawLights(r3 view record, r4 light group table, r5
// resource package or 0, r6 animation set or 0).
PPC_FUNC_IMPL(__imp__sub_82148658) {
    guest_frames::Open(ctx, base, fr::kLights, fr::kLightsSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r29 = U32(ctx.r5);                                              // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                              // mr r28,r6
    ctx.r27 = PPC_LOAD_U32(ctx.r4 + co::light_table::kCount);           // lwz r27,0(r4)
    ctx.r26 = U32(ctx.r4 + co::light_table::kFirstGroup);               // addi r26,r4,16
    const uint32_t list = U32(ctx.r1 + fr::kLightList);
    for (ctx.r25 = 0; S32(ctx.r25) < S32(ctx.r27); ctx.r25 = U32(ctx.r25 + 1)) {  // addi r25,r25,1; cmpw r25,r27
        // 1. A fresh light list.
        ctx.r11 = 0;                                                    // li r11,0
        for (uint32_t word = 0; word < ll::kSize; word += 4) PPC_STORE_U32(list + word, U32(ctx.r11));  // stw r11,80+w(r1)
        ctx.r10 = PPC_LOAD_U32(ctx.r26 + lg::kFlags);                   // lwz r10,0(r26)
        if ((U32(ctx.r10) & lg::kAdditive) != 0) {                      // rlwinm. r9,r10,0,22,22; beq
            ctx.r9 = lg::kAdditiveKind;                                 // li r9,1024
        } else if ((U32(ctx.r10) & lg::kBlended) != 0) {                // rlwinm. r9,r10,0,27,27; beq
            ctx.r9 = lg::kBlendedKind;                                  // li r9,64
        } else {
            ctx.r9 = lg::kPlainKind;                                    // li r9,32
        }
        PPC_STORE_U32(list + ll::kKind, U32(ctx.r9));                   // stw r9,80(r1)
        ctx.r9 = (U32(ctx.r10) & lg::kNoDepth) != 0 ? lg::kDepthOff : lg::kDepthTested;  // rlwinm. r9,r10,0,25,25; li r9,2 / 4
        PPC_STORE_U32(list + ll::kDepthMode, U32(ctx.r9));              // stw r9,84(r1)
        // 2. The texture.
        if (U32(ctx.r29) != 0) {                                        // cmplwi r29,0; beq the lights
            ctx.r30 = PPC_LOAD_U32(ctx.r26 + lg::kTextureKey);          // lwz r30,4(r26)
            if (U32(ctx.r28) != 0) {                                    // cmplwi r28,0; beq the entry
                ctx.r4 = ctx.r30;                                       // mr r4,r30
                ctx.r3 = ctx.r28;                                       // mr r3,r28
                Call(ctx, base, &sub_82146A38, sites::kLightsFind);     // bl AnimationSet::Find
                if (U32(ctx.r3) != course_scenery::animation_set::kNotFound) {  // cmpwi r3,-1; beq the entry
                    ctx.r4 = ctx.r3;                                    // mr r4,r3
                    ctx.r3 = ctx.r28;                                   // mr r3,r28
                    Call(ctx, base, &sub_82146B80, sites::kLightsFrame);  // bl AnimationSet::Frame
                    // qel-fix: an animation with no current frame keeps the
                    // group's own key; the title read the key at address 4.
                    if (U32(ctx.r3) != 0)
                        ctx.r30 = PPC_LOAD_U32(ctx.r3 + course_scenery::animation::kFrameKey);  // lwz r30,4(r3)
                }
            }
            ctx.r4 = ctx.r30;                                           // mr r4,r30
            ctx.r3 = ctx.r29;                                           // mr r3,r29
            Call(ctx, base, &sub_82597118, sites::kLightsEntry);        // bl ResourcePackage::EntryAddress
            PPC_STORE_U32(list + ll::kTexture, U32(ctx.r3));            // stw r3,92(r1)
        }
        // 3. The lights.
        ctx.r24 = PPC_LOAD_U32(ctx.r26 + lg::kLightCount);              // lwz r24,44(r26)
        if (U32(ctx.r24) != 0) {                                        // cmplwi r24,0; beq the draw
            PPC_STORE_U32(list + ll::kLightCount, U32(ctx.r24));        // stw r24,112(r1)
            ctx.r11 = U32(ctx.r26 + lg::kLights);                       // addi r11,r26,60
            PPC_STORE_U32(list + ll::kLights, U32(ctx.r11));            // stw r11,116(r1)
        }
        // 4. The draw; the next group follows the last light.
        ctx.r4 = list;                                                  // addi r4,r1,80
        ctx.r3 = ctx.r31;                                               // mr r3,r31
        Call(ctx, base, &sub_8209CDB0, sites::kLightsDraw);             // bl LightBillboards::DrawIfAny
        ctx.r11 = U32(Mulli(ctx.r24, lg::kLightSize));                  // mulli r11,r24,48
        ctx.r11 = U32(ctx.r11 + ctx.r26);                               // add r11,r11,r26
        ctx.r26 = U32(ctx.r11 + lg::kLights);                           // addi r26,r11,60
    }
    guest_frames::Close(ctx, base, fr::kLights, fr::kLightsSaved);
}
