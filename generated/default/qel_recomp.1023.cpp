// Translated function: CourseLights::Nearest, the course lights nearest a
// point. It walks the light sets of the scenery entries filled this frame,
// tests each light against the largest squared distance and the cone in the
// vector unit (denormals flushed for those steps), merges it with the last
// kept light within the merge radius, keeps the nearest in a working list in
// its frame, and writes the list out as 32-byte result records.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_lights.h"
#include "records/course_scenery.h"
#include "scene_vector_steps.h"
#include "title_word_loads.h"

namespace cl = course_lights;
namespace frame = course_lights::nearest_frame;
namespace group = course_lights::group_table;
namespace rec = course_scenery::record;
namespace vs = scene_vector_steps;

using namespace ppc_ops;

namespace {

// r11 := the working list's slot `slot` (mulli r11,rS,48; add r11,r11,r1;
// addi r11,r11,144).
inline uint64_t SlotAt(PPCContext& ctx, uint64_t slot) {
    ctx.r11 = U32(slot * frame::kSlotSize);                                  // mulli r11,rS,48
    ctx.r11 = U32(ctx.r11 + ctx.r1);                                         // add r11,r11,r1
    ctx.r11 = U32(ctx.r11 + frame::kSlots);                                  // addi r11,r11,144
    return ctx.r11;
}

// The 36 bytes of a slot (the light's 32 and its d2) from `from` to `to`.
inline void CopySlot(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from) {
    guest_frames::CopyWords(ctx, base, to, from);
    guest_frames::CopyWords(ctx, base, to + 16, from + 16);
    ctx.r11 = PPC_LOAD_U32(from + frame::kSlotDistance);                     // lwz r11,32(rF)
    PPC_STORE_U32(to + frame::kSlotDistance, U32(ctx.r11));                  // stw r11,32(rT)
}

// The two slots' 36 bytes exchanged, a word at a time.
inline void SwapSlots(PPCContext& ctx, uint8_t* base, uint64_t a, uint64_t b) {
    for (uint32_t at = 0; at <= frame::kSlotDistance; at += 4) {
        ctx.r9 = PPC_LOAD_U32(a + at);                                       // lwz r9,at(rA)
        ctx.r8 = PPC_LOAD_U32(b + at);                                       // lwz r8,at(rB)
        PPC_STORE_U32(a + at, U32(ctx.r8));                                  // stw r8,at(rA)
        PPC_STORE_U32(b + at, U32(ctx.r9));                                  // stw r9,at(rB)
    }
}

// The light at r3 tested and, when it passes, merged into or inserted in
// the working list (r25 lights kept, r29 the most, f29 K, f30 D2, f31 R2).
void ExamineLight(PPCContext& ctx, uint8_t* base) {
    // d = light - P; d2 = d . d; dir = d y1 (the zero vector where d2 is 0);
    // the cone's cosine dir . N.
    EnterVector(ctx);
    LoadUnaligned(base, ctx.v[0], ctx.r3);                                   // lvlx v0,0,r3; lvrx v13,r3,r0; vor
    ctx.r9 = U32(ctx.r1 + frame::kPoint);                                    // addi r9,r1,96
    LoadUnaligned(base, ctx.v[1], ctx.r9);                                   // lvlx v1,0,r9; lvrx; vor
    Vsubfp(ctx.v[2], ctx.v[0], ctx.v[1]);                                    // vsubfp v2,v0,v1
    vs::Dot3(ctx.v[3], ctx.v[2], ctx.v[2]);                                  // vmulfp; vspltw x3; vaddfp x2
    Vspltisw(ctx.v[4], 0);                                                   // vspltisw v4,0
    Vcmpeqfp(ctx.v[5], ctx.v[3], ctx.v[4]);                                  // vcmpeqfp v5,v3,v4
    vs::RefinedRsqrt(ctx.v[6], ctx.v[3]);                                    // vrsqrtefp; vspltisw; vcfsx; vmulfp x3; vsubfp x2
    Vmulfp(ctx.v[7], ctx.v[2], ctx.v[6]);                                    // vmulfp v7,v2,v6
    Vsel(ctx.v[7], ctx.v[7], ctx.v[3], ctx.v[5]);                            // vsel v7,v7,v3,v5
    ctx.r9 = U32(ctx.r1 + frame::kDirection);                                // addi r9,r1,112
    LoadUnaligned(base, ctx.v[8], ctx.r9);                                   // lvlx v8,0,r9; lvrx; vor
    vs::Dot3(ctx.v[9], ctx.v[7], ctx.v[8]);                                  // vmulfp; vspltw x3; vaddfp x2
    ctx.r9 = U32(ctx.r1 + frame::kScratch);                                  // addi r9,r1,128
    Stvewx(base, ctx.r9, ctx.v[3]);                                          // stvewx v3,0,r9
    ctx.r8 = U32(ctx.r9 + 4);                                                // addi r8,r9,4
    Stvewx(base, ctx.r8, ctx.v[9]);                                          // stvewx v9,0,r8
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r9);                                              // lfs f0,0(r9)
    if (ctx.f0 > ctx.f30) return;                                            // fcmpu cr6,f0,f30; bgt next
    ctx.f13 = Lfs(base, ctx.r8);                                             // lfs f13,0(r8)
    if (ctx.f13 < ctx.f29) return;                                           // fcmpu cr6,f13,f29; blt next

    // The candidate into slot r25: the light's 32 bytes and d2.
    ctx.r7 = SlotAt(ctx, ctx.r25);                                           // mr r7,r11
    ctx.r6 = PPC_LOAD_U32(ctx.r9);                                           // lwz r6,0(r9)
    PPC_STORE_U32(ctx.r7 + frame::kSlotDistance, U32(ctx.r6));               // stw r6,32(r7)
    guest_frames::CopyWords(ctx, base, ctx.r7, ctx.r3);
    guest_frames::CopyWords(ctx, base, ctx.r7 + 16, ctx.r3 + 16);

    // Merge: the kept slots from the last down; the first within R ends
    // the light, taking it when it is nearer.
    for (ctx.r6 = U32(ctx.r25 - 1); S32(ctx.r6) >= 0; ctx.r6 = U32(ctx.r6 - 1)) {  // addi r6,r25,-1; cmpwi r6,0; blt insert
        ctx.r5 = SlotAt(ctx, ctx.r6);                                        // mr r5,r11
        EnterVector(ctx);
        LoadUnaligned(base, ctx.v[0], ctx.r5);                               // lvlx v0,0,r5; lvrx; vor
        LoadUnaligned(base, ctx.v[1], ctx.r7);                               // lvlx v1,0,r7; lvrx; vor
        Vsubfp(ctx.v[2], ctx.v[0], ctx.v[1]);                                // vsubfp v2,v0,v1
        vs::Dot3(ctx.v[3], ctx.v[2], ctx.v[2]);                              // vmulfp; vspltw x3; vaddfp x2
        ctx.r8 = U32(ctx.r1 + frame::kScratch + 8);                          // addi r8,r1,136
        Stvewx(base, ctx.r8, ctx.v[3]);                                      // stvewx v3,0,r8
        EnterScalar(ctx);
        ctx.f0 = Lfs(base, ctx.r8);                                          // lfs f0,0(r8)
        if (ctx.f0 > ctx.f31) continue;                                      // fcmpu cr6,f0,f31; bgt the slot before
        ctx.f13 = Lfs(base, ctx.r5 + frame::kSlotDistance);                  // lfs f13,32(r5)
        ctx.f12 = Lfs(base, ctx.r7 + frame::kSlotDistance);                  // lfs f12,32(r7)
        if (ctx.f13 > ctx.f12) CopySlot(ctx, base, ctx.r5, ctx.r7);          // fcmpu cr6,f13,f12; ble next
        return;                                                              // b next
    }

    // Insert: down past every slot with a greater d2, then one more kept
    // unless the list is full.
    for (ctx.r6 = ctx.r25; U32(ctx.r6) != 0; ctx.r6 = U32(ctx.r6 - 1)) {     // mr r6,r25; cmpwi r6,0; beq count
        ctx.r5 = SlotAt(ctx, ctx.r6);                                        // mr r5,r11
        ctx.r4 = U32(ctx.r5 - frame::kSlotSize);                             // addi r4,r5,-48
        ctx.f0 = Lfs(base, ctx.r4 + frame::kSlotDistance);                   // lfs f0,32(r4)
        ctx.f13 = Lfs(base, ctx.r5 + frame::kSlotDistance);                  // lfs f13,32(r5)
        if (!(ctx.f0 > ctx.f13)) break;                                      // fcmpu cr6,f0,f13; ble count
        SwapSlots(ctx, base, ctx.r4, ctx.r5);
    }
    if (U32(ctx.r25) < U32(ctx.r29)) ctx.r25 = U32(ctx.r25 + 1);             // cmplw cr6,r25,r29; bge; addi r25,r25,1
}

}  // namespace

// sub_820F4128 CourseLights::Nearest(r3 scenery, r4 output, r5 point, r6 max,
// r9 cone direction, f1 merge radius, f2 largest squared distance, f3
// smallest cosine) -> r3 the result records written.
PPC_FUNC_IMPL(__imp__sub_820F4128) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, frame::kSize, frame::kSavedGprs, frame::kSavedFprs);
    ctx.r31 = ctx.r3;                                                        // mr r31,r3
    ctx.r30 = ctx.r4;                                                        // mr r30,r4
    ctx.r29 = ctx.r6;                                                        // mr r29,r6
    ctx.r25 = 0;                                                             // li r25,0
    // qel-fix: front-end scenes without scenery pass 0 (the scenery at
    // 0x826C551C); the title read +216 of it. No scenery, no lights.
    if (U32(ctx.r31) == 0) goto done;                                        // cmplwi cr6,r31,0; beq done
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kFilled);                          // lwz r11,216(r31)
    if (U32(ctx.r11) == 0) goto done;                                        // cmplwi cr6,r11,0; beq done
    if (U32(ctx.r29) > cl::kMostLights) goto done;                           // cmplwi cr6,r29,32; bgt done
    ctx.f31 = Fmuls(ctx.f1, ctx.f1);                                         // fmuls f31,f1,f1
    ctx.f30 = ctx.f2;                                                        // fmr f30,f2
    ctx.f29 = ctx.f3;                                                        // fmr f29,f3
    // The point (x, y, z, 0) and the cone direction's aligned block into
    // the frame.
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + 0);                                      // lwz r11,0(r5)
    ctx.r10 = PPC_LOAD_U32(ctx.r5 + 4);                                      // lwz r10,4(r5)
    ctx.r8 = PPC_LOAD_U32(ctx.r5 + 8);                                       // lwz r8,8(r5)
    ctx.r7 = 0;                                                              // li r7,0
    PPC_STORE_U32(ctx.r1 + frame::kPoint + 0, U32(ctx.r11));                 // stw r11,96(r1)
    PPC_STORE_U32(ctx.r1 + frame::kPoint + 4, U32(ctx.r10));                 // stw r10,100(r1)
    PPC_STORE_U32(ctx.r1 + frame::kPoint + 8, U32(ctx.r8));                  // stw r8,104(r1)
    PPC_STORE_U32(ctx.r1 + frame::kPoint + 12, U32(ctx.r7));                 // stw r7,108(r1)
    ctx.r9 = Rlwinm(ctx.r9, 0, 0, 27);                                       // rlwinm r9,r9,0,0,27
    guest_frames::CopyWords(ctx, base, ctx.r1 + frame::kDirection, ctx.r9);

    // Every entry filled this frame (the bound re-read after each).
    for (ctx.r28 = 0; U32(ctx.r28) < PPC_LOAD_U32(ctx.r31 + rec::kFilled);   // lwz r11,216(r31); cmplw cr6,r28,r11; bge write
         ctx.r28 = U32(ctx.r28 + 1)) {                                       // addi r28,r28,1
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kEntries);                     // lwz r11,224(r31)
        ctx.r10 = U32(ctx.r28 * course_scenery::entry::kSize);               // mulli r10,r28,272
        ctx.r11 = U32(ctx.r11 + ctx.r10);                                    // add r11,r11,r10
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + cl::entry::kLightsObject);          // lwz r11,12(r11)
        ctx.r27 = PPC_LOAD_U32(ctx.r11 + cl::kObjectLights);                 // lwz r27,80(r11)
        if (U32(ctx.r27) == 0) continue;                                     // cmplwi cr6,r27,0; beq next entry
        // The set's group count, a little-endian word (lwbrx).
        for (ctx.r26 = 0; U32(ctx.r26) < __builtin_bswap32(PPC_LOAD_U32(ctx.r27));  // lwbrx r11,0,r27; cmplw cr6,r26,r11; bge next entry
             ctx.r26 = U32(ctx.r26 + 1)) {                                   // addi r26,r26,1
            ctx.r5 = 0;                                                      // li r5,0
            ctx.r4 = ctx.r26;                                                // mr r4,r26
            ctx.r3 = ctx.r27;                                                // mr r3,r27
            Call(ctx, base, &sub_82294730, cl::nearest_sites::kGroupEntry);  // bl PackedTable::Entry
            ctx.r23 = ctx.r3;                                                // mr r23,r3
            ctx.r24 = PPC_LOAD_U32(ctx.r23 + group::kPasses);                // lwz r24,0(r23)
            if (U32(ctx.r24) == 0) continue;                                 // cmplwi cr6,r24,0; beq next group
            ctx.r11 = PPC_LOAD_U32(ctx.r23 + group::kCount);                 // lwz r11,60(r23)
            if (U32(ctx.r11) == 0) continue;                                 // cmplwi cr6,r11,0; beq next group
            for (; U32(ctx.r24) != 0; ctx.r24 = U32(ctx.r24 - 1)) {          // addic. r24,r24,-1; bne pass
                for (ctx.r22 = 0; U32(ctx.r22) < PPC_LOAD_U32(ctx.r23 + group::kCount);  // lwz r11,60(r23); cmplw cr6,r22,r11; bge
                     ctx.r22 = U32(ctx.r22 + 1)) {                           // addi r22,r22,1
                    ctx.r3 = U32(ctx.r22 * cl::light::kSize);                // mulli r3,r22,48
                    ctx.r3 = U32(ctx.r3 + ctx.r23);                          // add r3,r3,r23
                    ctx.r3 = U32(ctx.r3 + group::kLights);                   // addi r3,r3,76
                    ExamineLight(ctx, base);
                }
            }
        }
    }

    // The kept slots in list order as result records: x, y, z, the float at
    // 0x82000A30, the colour words.
    for (ctx.r6 = 0; U32(ctx.r6) < U32(ctx.r25); ctx.r6 = U32(ctx.r6 + 1)) { // cmplw cr6,r6,r25; bge done; addi r6,r6,1
        ctx.r5 = SlotAt(ctx, ctx.r6);                                        // mr r5,r11
        ctx.r4 = U32(ctx.r6 * cl::result::kSize);                            // rlwinm r4,r6,5,0,26
        ctx.r4 = U32(ctx.r4 + ctx.r30);                                      // add r4,r4,r30
        ctx.r10 = PPC_LOAD_U32(ctx.r5 + 0);                                  // lwz r10,0(r5)
        ctx.r9 = PPC_LOAD_U32(ctx.r5 + 4);                                   // lwz r9,4(r5)
        ctx.r8 = PPC_LOAD_U32(ctx.r5 + 8);                                   // lwz r8,8(r5)
        ctx.r7 = title_word_loads::LoadWord(ctx, base, cl::result::kOneWord); // lis r11,-32256; lwz r7,2608(r11)
        PPC_STORE_U32(ctx.r4 + 0, U32(ctx.r10));                             // stw r10,0(r4)
        PPC_STORE_U32(ctx.r4 + 4, U32(ctx.r9));                              // stw r9,4(r4)
        PPC_STORE_U32(ctx.r4 + 8, U32(ctx.r8));                              // stw r8,8(r4)
        PPC_STORE_U32(ctx.r4 + cl::result::kW, U32(ctx.r7));                 // stw r7,12(r4)
        guest_frames::CopyWords(ctx, base, ctx.r4 + cl::result::kColour, ctx.r5 + cl::light::kColour);
    }

done:
    ctx.r3 = ctx.r25;                                                        // mr r3,r25
    guest_frames::Close(ctx, base, frame::kSize, frame::kSavedGprs, frame::kSavedFprs);
}
