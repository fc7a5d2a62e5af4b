// The steps the UI movies' quad draws share: a position transformed in place
// by the context's matrix as a draw step, a channel's conversion through the
// frame's doubleword, the clip copied from the context into the quad, and
// the rate-limited line for the vertices past the quad's arrays.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <utility>

#include "base/log.h"
#include "command_list/reports.h"
#include "debug/draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_quads.h"

PPC_FUNC(sub_820AB560);  // Vec4::Transform
PPC_FUNC(sub_8211A948);  // Quad::Quad

namespace ui_movie_quad_steps {

using ppc_ops::S32;
using ppc_ops::U32;

// The position at `at` := Vec4::Transform(itself, the matrix at `matrix`),
// left as it is when the debugging aids hide the step.
inline void TransformInPlace(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t matrix, uint32_t site) {
    debug::RunDrawStep(base, ui_movies::fn::kVec4Transform, [&] {
        ctx.r5 = at;                                                          // mr r5,rP
        ctx.r4 = matrix;                                                      // mr r4,rM
        ctx.r3 = at;                                                          // mr r3,rP
        ppc_ops::Call(ctx, base, &sub_820AB560, site);                        // bl Vec4::Transform
    });
}

// A draw's start (r3 context, r5 node, r6 depth sum): r30 the context, r29
// the node, r28 the sum; Quad::Quad on the frame's quad, then
// UiMovie::ApplyTransform(context, node).
inline void BeginDraw(PPCContext& ctx, uint8_t* base, uint32_t quad_offset, uint32_t quad_site,
                      uint32_t transform_site) {
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = ctx.r6;                                                         // mr r28,r6
    ctx.r3 = U32(ctx.r1 + quad_offset);                                       // addi r3,r1,quad
    ppc_ops::Call(ctx, base, &sub_8211A948, quad_site);                       // bl Quad::Quad
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    ppc_ops::Call(ctx, base, &sub_8259E6C8, transform_site);                  // bl UiMovie::ApplyTransform
}

// fctidz f0,f0; stfd f0,80(r1); lwz rN,84(r1): the low word of the value
// truncated toward zero to 64 bits (a NaN gives 0, 2^63 and above
// 0xFFFFFFFF).
inline uint32_t ToLowWord(PPCContext& ctx, uint8_t* base, double value) {
    ctx.f0 = ppc_ops::Fctidz(value);
    PPC_STORE_U64(ppc_ops::U32(ctx.r1 + ui_movies::frames::kConvert), std::bit_cast<uint64_t>(ctx.f0));
    return PPC_LOAD_U32(ppc_ops::U32(ctx.r1 + ui_movies::frames::kConvert + 4));
}

// extsw (or clrldi); std to the frame's doubleword; lfd; fcfid: the low
// word as a signed (or unsigned) integer, exact in the double, so that the
// single-precision divide or multiply after it rounds once.
inline double SignedThrough(PPCContext& ctx, uint8_t* base, uint64_t reg) {
    const uint32_t at = U32(ctx.r1 + ui_movies::frames::kConvert);
    PPC_STORE_U64(at, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(reg))));
    return ppc_ops::Fcfid(ppc_ops::Lfd(base, at));
}
inline double UnsignedThrough(PPCContext& ctx, uint8_t* base, uint64_t reg) {
    const uint32_t at = U32(ctx.r1 + ui_movies::frames::kConvert);
    PPC_STORE_U64(at, static_cast<uint64_t>(U32(reg)));
    return ppc_ops::Fcfid(ppc_ops::Lfd(base, at));
}

// The context's clip (r30 + 64) into the quad at `quad`: no clip when its
// words +64, +68 and +76 are all 0 (+72 is not tested); otherwise the low
// halves of the four words, each pair in increasing order as signed halves.
inline void StoreClip(PPCContext& ctx, uint8_t* base, uint32_t quad, uint32_t context) {
    namespace q = ui_movies::quad;
    namespace dc = ui_movies::draw_context;
    ctx.r11 = PPC_LOAD_U32(context + dc::kClip + 0);                           // lwz r11,64(r30)
    ctx.r10 = PPC_LOAD_U32(context + dc::kClip + 4);                           // lwz r10,68(r30)
    ctx.r9 = PPC_LOAD_U32(context + dc::kClip + 12);                           // lwz r9,76(r30)
    ctx.r8 = U32(ctx.r11) | U32(ctx.r10) | U32(ctx.r9);                        // or r8,r11,r10; or. r8,r8,r9
    if (U32(ctx.r8) == 0) {
        ctx.r7 = 0;                                                            // li r7,0
        PPC_STORE_U32(quad + q::kClipped, U32(ctx.r7));                        // stw r7,100(rQ)
        PPC_STORE_U16(quad + q::kClipX0, static_cast<uint16_t>(ctx.r7));       // sth r7,104(rQ)
        PPC_STORE_U16(quad + q::kClipY0, static_cast<uint16_t>(ctx.r7));       // sth r7,106(rQ)
        PPC_STORE_U16(quad + q::kClipX1, static_cast<uint16_t>(ctx.r7));       // sth r7,108(rQ)
        PPC_STORE_U16(quad + q::kClipY1, static_cast<uint16_t>(ctx.r7));       // sth r7,110(rQ)
        return;
    }
    ctx.r7 = 1;                                                                // li r7,1
    PPC_STORE_U32(quad + q::kClipped, U32(ctx.r7));                            // stw r7,100(rQ)
    ctx.r8 = PPC_LOAD_U32(context + dc::kClip + 8);                            // lwz r8,72(r30)
    ctx.r11 = static_cast<int16_t>(ctx.r11);                                   // extsh r11,r11
    ctx.r8 = static_cast<int16_t>(ctx.r8);                                     // extsh r8,r8
    if (S32(ctx.r8) < S32(ctx.r11)) std::swap(ctx.r8, ctx.r11);                // cmpw r8,r11; bge; (exchange)
    PPC_STORE_U16(quad + q::kClipX0, static_cast<uint16_t>(ctx.r11));          // sth r11,104(rQ)
    PPC_STORE_U16(quad + q::kClipX1, static_cast<uint16_t>(ctx.r8));           // sth r8,108(rQ)
    ctx.r10 = static_cast<int16_t>(ctx.r10);                                   // extsh r10,r10
    ctx.r9 = static_cast<int16_t>(ctx.r9);                                     // extsh r9,r9
    if (S32(ctx.r9) < S32(ctx.r10)) std::swap(ctx.r9, ctx.r10);                // cmpw r9,r10; bge; (exchange)
    PPC_STORE_U16(quad + q::kClipY0, static_cast<uint16_t>(ctx.r10));          // sth r10,106(rQ)
    PPC_STORE_U16(quad + q::kClipY1, static_cast<uint16_t>(ctx.r9));           // sth r9,110(rQ)
}

// r31 := the texture record of the node's current image: the slot named by
// word +0 of image record `current` (at node + `images` + 16 x current) in
// the context's slot array, 0 when the node has no images (`count` 0).
// qel-fix: nothing checks the image against the image count nor the slot
// against the slot array's count, so the title reads past the node's images
// or past the array; either gives 0 here, and the quad is drawn untextured.
inline void ImageRecord(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t context, uint32_t count,
                        uint32_t current, uint32_t images) {
    ctx.r31 = 0;                                                              // li r31,0
    ctx.r11 = PPC_LOAD_U32(node + count);                                     // lwz r11,count(r29)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi cr6,r11,0; beq cr6
    ctx.r10 = PPC_LOAD_U32(node + current);                                   // lwz r10,current(r29)
    if (U32(ctx.r10) >= U32(ctx.r11)) return;
    ctx.r10 = U32(ctx.r10 << 4);                                              // rlwinm r10,r10,4,0,27
    ctx.r9 = PPC_LOAD_U32(U32(node + ctx.r10) + images);                      // add r10,r10,r29; lwz r9,images(r10)
    ctx.r8 = PPC_LOAD_U32(context + ui_movies::draw_context::kSlots);         // lwz r8,96(r30)
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r8) + ui_movies::slot_array::kCount);       // lwz r7,8(r8)
    if (U32(ctx.r9) >= U32(ctx.r7)) return;
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r8) + ui_movies::slot_array::kArray);       // lwz r8,0(r8)
    ctx.r9 = U32(ctx.r9 << 2);                                                // rlwinm r9,r9,2,0,29
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r8 + ctx.r9));                             // lwzx r31,r8,r9
}

// The quad's texture word: the record's +0, or 0 without a record.
inline void StoreTexture(PPCContext& ctx, uint8_t* base, uint32_t quad) {
    ctx.r11 = 0;                                                              // li r11,0
    if (U32(ctx.r31) != 0) ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ui_movies::texture_record::kTexture);  // lwz r11,0(r31)
    PPC_STORE_U32(quad + ui_movies::quad::kTexture, U32(ctx.r11));            // stw r11,84(rQ)
}

// The vertex count a draw takes of `count`: all of them up to the arrays'
// 16; above that the first 16, with a rate-limited line.
inline uint32_t VerticesDrawn(std::atomic<uint32_t>& reports, const char* who, uint32_t node, uint32_t count) {
    if (count <= ui_movies::quad::kEntries) return count;
    if (command_list::AdmitReport(reports, who)) {
        base::Log(base::LogLevel::kWarning,
                  "{}: the primitive at 0x{:08X} has {} vertices; the first {} are drawn", who, node, count,
                  ui_movies::quad::kEntries);
    }
    return ui_movies::quad::kEntries;
}

}  // namespace ui_movie_quad_steps
