// Translated functions: the operations the race calls on every effect of
// the post-effects table at once (slots 0 to 14; word 15, the shared vertex
// declaration, is never visited) and the least form of the screen object's
// hidden toggle that Race::ToggleEffects calls.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace frames = post_effects::frames;

using namespace ppc_ops;

namespace {
static_assert(Built(pe::table::kAddress) == pe::table::kAddress);

// r11 := the table's first word (lis r11,-32148; addi r11,r11,23936).
void TableStart(PPCContext& ctx) {
    ctx.r11 = Lis(pe::table::kAddress);
    ctx.r11 = Join(ctx.r11, Low(pe::table::kAddress));
}
}  // namespace

// sub_82133A08 PostEffects::MarkUpdated(): every live effect's +48 = 1. A leaf.
PPC_FUNC_IMPL(__imp__sub_82133A08) {
    TableStart(ctx);                                                     // lis r11; addi r11,r11,23936
    ctx.r9 = 1;                                                          // li r9,1
    ctx.ctr = pe::table::kEffectSlots;                                   // li r10,15; mtctr r10
    do {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                            // lwz r10,0(r11)
        if (U32(ctx.r10) != 0) PPC_STORE_U32(U32(ctx.r10) + fx::kUpdated, U32(ctx.r9));  // cmplwi; beq; stw r9,48(r10)
        ctx.r11 = U32(ctx.r11 + 4);                                      // addi r11,r11,4
        ctx.ctr = U32(ctx.ctr - 1);                                      // bdnz
    } while (U32(ctx.ctr) != 0);
}

// sub_82133A38 PostEffects::ToggleNoHistory(): every live effect's +44 = 1
// when it was 0, else 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_82133A38) {
    TableStart(ctx);                                                     // lis r11; addi r11,r11,23936
    ctx.ctr = pe::table::kEffectSlots;                                   // li r10,15; mtctr r10
    do {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                            // lwz r10,0(r11)
        if (U32(ctx.r10) != 0) {                                         // cmplwi r10,0; beq
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + fx::kNoHistory);        // lwz r9,44(r10)
            ctx.r9 = Cntlzw(ctx.r9);                                     // cntlzw r9,r9
            ctx.r9 = U32(Rlwinm(ctx.r9, 27, 31, 31));                    // rlwinm r9,r9,27,31,31
            PPC_STORE_U32(U32(ctx.r10) + fx::kNoHistory, U32(ctx.r9));   // stw r9,44(r10)
        }
        ctx.r11 = U32(ctx.r11 + 4);                                      // addi r11,r11,4
        ctx.ctr = U32(ctx.ctr - 1);                                      // bdnz
    } while (U32(ctx.ctr) != 0);
}

// sub_82133A70 PostEffects::DestroyRace(): every live effect without the
// keep bit (the bit of value 4 of its flags word +32) destroyed through its
// slot 1 with flags 1, its slot cleared. r31 the table word, r30 the count.
PPC_FUNC_IMPL(__imp__sub_82133A70) {
    guest_frames::Open(ctx, base, frames::kDestroyRace, 2);
    TableStart(ctx);                                                     // lis r11; addi r11,r11,23936
    ctx.r31 = U32(ctx.r11);                                              // mr r31,r11
    ctx.r30 = pe::table::kEffectSlots;                                   // li r30,15
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                             // lwz r3,0(r31)
        if (U32(ctx.r3) != 0) {                                          // cmplwi r3,0; beq
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + fx::kFlags);            // lwz r11,32(r3)
            ctx.r11 = U32(Rlwinm(ctx.r11, 0, 29, 29));                   // rlwinm. r11,r11,0,29,29
            if (U32(ctx.r11) == 0) {                                     // bne (kept)
                ctx.r4 = fx::kDeleteFree;                                // li r4,1
                guest_frames::CallSlot(ctx, base, fx::kSlotDelete, frames::kDestroyReturn);  // lwz; lwz 4(r11); bctrl
                ctx.r11 = 0;                                             // li r11,0
                PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));               // stw r11,0(r31)
            }
        }
        ctx.r30 = U32(ctx.r30 - 1);                                      // addi r30,r30,-1
        ctx.r31 = U32(ctx.r31 + 4);                                      // addi r31,r31,4
    } while (U32(ctx.r30) != 0);                                         // cmplwi r30,0; bne
    guest_frames::Close(ctx, base, frames::kDestroyRace, 2);
}

static_assert(pe::descriptor::kKeepFlag == 4 && Rlwinm(4, 0, 29, 29) == 4 && Rlwinm(0x04000000u, 0, 29, 29) == 0);
static_assert(pe::frames::kDestroyReturn > pe::fn::kDestroyRace && pe::frames::kDestroyReturn < pe::fn::kGet);

// sub_8212EDE0 ScreenObject::ToggleHidden(r3 screen object): its byte +25
// becomes 1 when it was 0, else 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212EDE0) {
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r3) + pe::screen_object::kHidden);     // lbz r11,25(r3)
    ctx.r11 = Cntlzw(ctx.r11);                                           // cntlzw r11,r11
    ctx.r11 = U32(Rlwinm(ctx.r11, 27, 31, 31));                          // rlwinm r11,r11,27,31,31
    PPC_STORE_U8(U32(ctx.r3) + pe::screen_object::kHidden, static_cast<uint8_t>(ctx.r11));  // stb r11,25(r3)
}
