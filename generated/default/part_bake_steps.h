// The one-time mesh bake of the part groups' preparation (draw mode A): a
// part's skinned vertices, driven by a list of bones and bone values, blended
// once into two page blocks and copied into the model's own vertex blocks,
// then the pages freed. The type-A groups bake part 0 with five bones, the
// B, C and D groups their even parts with one bone each.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "qel_pch.h"

namespace part_bake_steps {

// Where a bake's locals lie in its caller's frame: the two page words and
// the skinning job record the bake only reserves.
struct Frame {
    uint32_t buffer1;
    uint32_t buffer2;
    uint32_t job;
};

// The return addresses of a bake's twelve calls, in call order.
struct Sites {
    uint32_t size1, size2, alloc1, alloc2, prepare, run, target1, copy1, target2, copy2, free1, free2;
};
// A bake whose calls follow each other 8 bytes apart from `first`.
constexpr Sites SitesFrom(uint32_t first) {
    return {first,      first + 8,  first + 16, first + 24, first + 32, first + 40,
            first + 48, first + 56, first + 64, first + 72, first + 80, first + 88};
}
inline constexpr uint32_t kSitesSpan = 96;

// With r30 the model M and r27 the node index j of the part baked, r6 the
// address of the bone list, r7 that of the bone values and r8 their count
// (kept in r24..r26 across the calls: the caller saves r24..r31): s1 =
// Model::PartWord268(M, j) in r25, s2 = Model::PartWord284(M, j) in r26; the
// page words cleared and the pages committed; Model::PrepareSkinJob(M, job,
// j, bones, values, count); Skinning::RunPart(M, job, page 1, page 2); the
// pages copied into Model::PartWord388(M, j) and PartWord392(M, j); both
// freed, the first before the second.
inline void Bake(PPCContext& ctx, uint8_t* base, const Frame& frame, const Sites& at) {
    using ppc_ops::Call;
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r24 = static_cast<uint32_t>(ctx.r6);                       // mr r24,r6
    ctx.r28 = static_cast<uint32_t>(ctx.r7);                       // mr r28,r7
    ctx.r29 = static_cast<uint32_t>(ctx.r8);                       // mr r29,r8
    ctx.r4 = ctx.r27;                                              // mr r4,r27
    ctx.r3 = ctx.r30;                                              // mr r3,r30
    Call(ctx, base, &sub_82594A78, at.size1);                      // Model::PartWord268
    ctx.r25 = static_cast<uint32_t>(ctx.r3);                       // mr r25,r3
    ctx.r4 = ctx.r27;                                              // mr r4,r27
    ctx.r3 = ctx.r30;                                              // mr r3,r30
    Call(ctx, base, &sub_82594AA8, at.size2);                      // Model::PartWord284
    ctx.r26 = static_cast<uint32_t>(ctx.r3);                       // mr r26,r3
    ctx.r11 = 0;                                                   // li r11,0
    PPC_STORE_U32(r1 + frame.buffer1, static_cast<uint32_t>(ctx.r11));  // stw r11,buf1(r1)
    PPC_STORE_U32(r1 + frame.buffer2, static_cast<uint32_t>(ctx.r11));  // stw r11,buf2(r1)
    ctx.r4 = ctx.r25;                                              // mr r4,r25
    ctx.r3 = r1 + frame.buffer1;                                   // addi r3,r1,buf1
    Call(ctx, base, &sub_820D0960, at.alloc1);                     // ModelDraw::AllocPages
    ctx.r4 = ctx.r26;                                              // mr r4,r26
    ctx.r3 = r1 + frame.buffer2;                                   // addi r3,r1,buf2
    Call(ctx, base, &sub_820D0960, at.alloc2);                     // ModelDraw::AllocPages
    ctx.r8 = ctx.r29;                                              // mr r8,r29
    ctx.r7 = ctx.r28;                                              // mr r7,r28
    ctx.r6 = ctx.r24;                                              // mr r6,r24
    ctx.r5 = ctx.r27;                                              // mr r5,r27
    ctx.r4 = r1 + frame.job;                                       // addi r4,r1,job
    ctx.r3 = ctx.r30;                                              // mr r3,r30
    Call(ctx, base, &sub_82594C18, at.prepare);                    // Model::PrepareSkinJob
    ctx.r6 = PPC_LOAD_U32(r1 + frame.buffer2);                     // lwz r6,buf2(r1)
    ctx.r5 = PPC_LOAD_U32(r1 + frame.buffer1);                     // lwz r5,buf1(r1)
    ctx.r4 = r1 + frame.job;                                       // addi r4,r1,job
    ctx.r3 = ctx.r30;                                              // mr r3,r30
    Call(ctx, base, &sub_82594D10, at.run);                        // Skinning::RunPart
    ctx.r4 = ctx.r27;                                              // mr r4,r27
    ctx.r3 = ctx.r30;                                              // mr r3,r30
    Call(ctx, base, &sub_82594A60, at.target1);                    // Model::PartWord388
    ctx.r5 = ctx.r25;                                              // mr r5,r25
    ctx.r4 = PPC_LOAD_U32(r1 + frame.buffer1);                     // lwz r4,buf1(r1)
    Call(ctx, base, &sub_825A7410, at.copy1);                      // memcpy
    ctx.r4 = ctx.r27;                                              // mr r4,r27
    ctx.r3 = ctx.r30;                                              // mr r3,r30
    Call(ctx, base, &sub_82594A90, at.target2);                    // Model::PartWord392
    ctx.r5 = ctx.r26;                                              // mr r5,r26
    ctx.r4 = PPC_LOAD_U32(r1 + frame.buffer2);                     // lwz r4,buf2(r1)
    Call(ctx, base, &sub_825A7410, at.copy2);                      // memcpy
    ctx.r3 = r1 + frame.buffer1;                                   // addi r3,r1,buf1
    Call(ctx, base, &sub_820D09A0, at.free1);                      // ModelDraw::FreePages
    ctx.r3 = r1 + frame.buffer2;                                   // addi r3,r1,buf2
    Call(ctx, base, &sub_820D09A0, at.free2);                      // ModelDraw::FreePages
}

}  // namespace part_bake_steps
