// Translated functions: the post effects' screen rectangle in the effect's
// own vertex store, and the resolve with its 80-byte parameter block.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "blink_phase.h"
#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace fx = post_effects::effect;
namespace rec = post_effects::recording;
namespace rv = post_effects::recording::vertex;
namespace rb = post_effects::recording::resolve;
namespace rs = post_effects::recording::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {
// clrldi r; std r,-16(r1); lfd; fcfid; frsp: an unsigned word as a single.
double UnsignedToSingle(PPCContext& ctx, uint8_t* base, uint64_t reg) {
    const uint32_t slot = U32(ctx.r1) + static_cast<uint32_t>(rec::kQuadConversion);
    return blink_phase::DoublewordToSingle(base, slot, static_cast<uint64_t>(U32(reg)));
}

// One vertex at r3 + 40 k: (x, y, ONE, ONE, value x 3, ONE, u, v), with ONE
// in f0, the value in f1, ZERO's word in r10; u and v ONE or ZERO.
void Vertex(PPCContext& ctx, uint8_t* base, uint32_t k, double x, double y, bool u_one, bool v_one) {
    const uint32_t at = U32(ctx.r3) + k * fx::kVertexSize;
    Stfs(base, at + rv::kX, x);                                         // stfs x,0(r3)
    Stfs(base, at + rv::kY, y);                                         // stfs y,4(r3)
    Stfs(base, at + rv::kZ, ctx.f0);                                    // stfs f0,8(r3)
    Stfs(base, at + rv::kW, ctx.f0);                                    // stfs f0,12(r3)
    Stfs(base, at + rv::kRed, ctx.f1);                                  // stfs f1,16(r3)
    Stfs(base, at + rv::kGreen, ctx.f1);                                // stfs f1,20(r3)
    Stfs(base, at + rv::kBlue, ctx.f1);                                 // stfs f1,24(r3)
    Stfs(base, at + rv::kAlpha, ctx.f0);                                // stfs f0,28(r3)
    if (u_one) Stfs(base, at + rv::kU, ctx.f0);                         // stfs f0,32(r3)
    else PPC_STORE_U32(at + rv::kU, U32(ctx.r10));                      // stw r10,32(r3)
    if (v_one) Stfs(base, at + rv::kV, ctx.f0);                         // stfs f0,36(r3)
    else PPC_STORE_U32(at + rv::kV, U32(ctx.r10));                      // stw r10,36(r3)
}
}  // namespace

// sub_82133E30 PostEffect::AddQuad(r3 effect, r4 width, r5 height, r6 not
// read, r7 use-origin, f1 colour value) -> r3 the quad's first vertex:
// three vertices of one screen rectangle at index +8056 of bank +8060,
// +8056 advanced by 3. No frame: the conversions go through -16(r1).
PPC_FUNC_IMPL(__imp__sub_82133E30) {
    EnterScalar(ctx);
    const uint32_t effect = U32(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(effect + fx::kVerticesUsed);                 // lwz r11,8056(r3)
    // qel-fix: the store is two banks of 100 vertices and nothing bounds
    // the count: past the bank a quad ran into the other bank, then over
    // +8056, +8060 and the effect's own fields. A quad that would not fit
    // is written over the bank's last three vertices instead, with a line.
    if (U32(ctx.r11) > rec::kLastQuadStart) {
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true, std::memory_order_relaxed))
            base::Log(base::LogLevel::kError, rec::kQuadPastBankLine, effect, U32(ctx.r11), rec::kLastQuadStart);
        ctx.r11 = rec::kLastQuadStart;
    }
    ctx.r10 = PPC_LOAD_U32(effect + fx::kBank);                         // lwz r10,8060(r3)
    ctx.r9 = U32(ctx.r11) + rec::kQuadVertices;                         // addi r9,r11,3
    PPC_STORE_U32(effect + fx::kVerticesUsed, U32(ctx.r9));             // stw r9,8056(r3)
    ctx.r10 = U32(ctx.r10) * fx::kBankVertices;                         // mulli r10,r10,100
    ctx.r11 = U32(ctx.r11) + U32(ctx.r10);                              // add r11,r11,r10
    ctx.r11 = U32(ctx.r11) * fx::kVertexSize;                           // mulli r11,r11,40
    ctx.r11 = U32(ctx.r11) + effect;                                    // add r11,r11,r3
    ctx.r8 = 0;                                                         // li r8,0
    ctx.r9 = 0;                                                         // li r9,0
    if ((U32(ctx.r7) & 0xFFu) != 0) {                                   // clrlwi. r7,r7,24; beq
        ctx.r8 = PPC_LOAD_U32(effect + fx::kX);                         // lwz r8,24(r3)
        ctx.r9 = PPC_LOAD_U32(effect + fx::kY);                         // lwz r9,28(r3)
    }
    ctx.f13 = UnsignedToSingle(ctx, base, ctx.r8);                      // x0
    ctx.f12 = UnsignedToSingle(ctx, base, ctx.r9);                      // y0
    ctx.f11 = UnsignedToSingle(ctx, base, ctx.r4);                      // width
    ctx.f10 = UnsignedToSingle(ctx, base, ctx.r5);                      // height
    ctx.f11 = Fadds(ctx.f13, ctx.f11);                                  // fadds f11,f13,f11 (x1)
    ctx.f10 = Fadds(ctx.f12, ctx.f10);                                  // fadds f10,f12,f10 (y1)
    ctx.r3 = U32(ctx.r11) + fx::kVertices;                              // addi r3,r11,56
    ctx.f0 = LoadK(ctx, base, rec::kOne);                               // lis r11,-32256; lfs f0,-30676(r11)
    ctx.r10 = LoadWord(ctx, base, rec::kZero);                          // lis r11,-32256; lwz r10,2612(r11)
    Vertex(ctx, base, 0, ctx.f13, ctx.f12, false, false);
    Vertex(ctx, base, 1, ctx.f11, ctx.f12, true, false);
    Vertex(ctx, base, 2, ctx.f13, ctx.f10, false, true);
}

// sub_82133F58 PostEffect::RecordResolve(r3 effect, r4 list, r5 texture, r6
// flags, r7 exponent, r8 use-area) -> r3 the parameter block: {25, 1, 0},
// then the 80-byte block taken at once (AllocateResolve, no header). r31
// list, r30 effect, r29 texture, r28 flags, r27 exponent, r26 use-area.
PPC_FUNC_IMPL(__imp__sub_82133F58) {
    guest_frames::Open(ctx, base, rec::kResolveFrame, rec::kResolveGprs);
    ctx.r31 = U32(ctx.r4);                                              // mr r31,r4
    ctx.r30 = U32(ctx.r3);                                              // mr r30,r3
    ctx.r29 = U32(ctx.r5);                                              // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                              // mr r28,r6
    ctx.r27 = U32(ctx.r7);                                              // mr r27,r7
    ctx.r26 = U32(ctx.r8) & 0xFFu;                                      // clrlwi r26,r8,24
    ctx.r3 = command_list::ReserveSlots(ctx, base, U32(ctx.r31), 1, rs::At(rs::kResolveFirst, 0));
    if (U32(ctx.r3) != 0) {                                             // beq (refused)
        const uint32_t head = U32(ctx.r3);
        ctx.r11 = rec::kResolve;                                        // li r11,25
        PPC_STORE_U32(head + rec::kW0, U32(ctx.r11));                   // stw r11,0(r3)
        ctx.r10 = 1;                                                    // li r10,1
        PPC_STORE_U32(head + rec::kW1, U32(ctx.r10));                   // stw r10,4(r3)
        ctx.r9 = 0;                                                     // li r9,0
        PPC_STORE_U32(head + rec::kW2, U32(ctx.r9));                    // stw r9,8(r3)
    }
    ctx.r3 = command_list::ReserveResolve(ctx, base, U32(ctx.r31), false, rs::At(rs::kResolveFirst, 1));
    const uint32_t block = U32(ctx.r3);
    if (block != 0) {                                                   // beq (refused)
        const uint32_t effect = U32(ctx.r30);
        ctx.r11 = U32(ctx.r26) != 0 ? rb::kAreaSource : rb::kWholeSource;  // li r11,2; beq; li r11,3
        PPC_STORE_U32(block + rb::kSource, U32(ctx.r11));               // stw r11,0(r3)
        ctx.r11 = U32(ctx.r27) << rb::kExponentShift;                   // slwi r11,r27,26
        ctx.r11 = U32(ctx.r11) | U32(ctx.r28);                          // or r11,r11,r28
        PPC_STORE_U32(block + rb::kFlags, U32(ctx.r11));                // stw r11,4(r3)
        if (U32(ctx.r26) != 0) {                                        // beq
            ctx.r11 = PPC_LOAD_U32(effect + fx::kX);                    // lwz r11,24(r30)
            PPC_STORE_U32(block + rb::kLeft, U32(ctx.r11));             // stw r11,8(r3)
            ctx.r10 = PPC_LOAD_U32(effect + fx::kY);                    // lwz r10,28(r30)
            PPC_STORE_U32(block + rb::kTop, U32(ctx.r10));              // stw r10,12(r3)
            ctx.r9 = PPC_LOAD_U32(effect + fx::kWidth);                 // lwz r9,16(r30)
            ctx.r9 = U32(ctx.r9) + U32(ctx.r11);                        // add r9,r9,r11
            PPC_STORE_U32(block + rb::kRight, U32(ctx.r9));             // stw r9,16(r3)
            ctx.r8 = PPC_LOAD_U32(effect + fx::kHeight);                // lwz r8,20(r30)
            ctx.r8 = U32(ctx.r8) + U32(ctx.r10);                        // add r8,r8,r10
            PPC_STORE_U32(block + rb::kBottom, U32(ctx.r8));            // stw r8,20(r3)
        }
        PPC_STORE_U32(block + rb::kTexture, U32(ctx.r29));              // stw r29,24(r3)
        ctx.r11 = 0;                                                    // li r11,0
        PPC_STORE_U32(block + rb::kWord36, U32(ctx.r11));               // stw r11,36(r3)
        PPC_STORE_U32(block + rb::kWord40, U32(ctx.r11));               // stw r11,40(r3)
        ctx.r10 = rb::kColourValue;                                     // li r10,255
        PPC_STORE_U32(block + rb::kColour, U32(ctx.r10));               // stw r10,44(r3)
        PPC_STORE_U32(block + rb::kWord52, U32(ctx.r11));               // stw r11,52(r3)
        ctx.r10 = LoadWord(ctx, base, rec::kZero);                      // lis r11,-32256; lwz r10,2612(r11)
        PPC_STORE_U32(block + rb::kDepth, U32(ctx.r10));                // stw r10,48(r3)
        ctx.r10 = rb::kWord56Value;                                     // lis r10,6184; ori r10,r10,390
        PPC_STORE_U32(block + rb::kWord56, U32(ctx.r10));               // stw r10,56(r3)
        PPC_STORE_U32(block + rb::kExponent, U32(ctx.r27));             // stw r27,60(r3)
        ctx.r10 = rb::kWord64Value;                                     // lis r10,6690; ori r10,r10,407
        PPC_STORE_U32(block + rb::kWord64, U32(ctx.r10));               // stw r10,64(r3)
    }
    guest_frames::Close(ctx, base, rec::kResolveFrame, rec::kResolveGprs);
}
