// The steps the menu framework's translated functions share: the pad entry
// of a record's player and one question to that pad's action mapper.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/menu_framework.h"

namespace menu_framework_steps {

using ppc_ops::U32;

// lwz r11,player(r31); lis r10; addi r10,r10,lo(player pads); slwi r11,r11,2;
// lwzx r11,r11,r10; lis r10; addi r10,r10,lo(entries); slwi r11,r11,3; add
// r11,r11,r10: the pad entry of the record at r31 whose player word is at
// `player_offset`, in r11.
inline uint32_t PadEntry(PPCContext& ctx, uint8_t* base, uint32_t player_offset) {
    namespace pads = menu_framework::pads;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + player_offset);
    ctx.r10 = U32(ppc_ops::Lis(pads::kPlayerPads) + ppc_ops::Low(pads::kPlayerPads));
    ctx.r11 = ppc_ops::Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));
    ctx.r10 = U32(ppc_ops::Lis(pads::kEntries) + ppc_ops::Low(pads::kEntries));
    ctx.r11 = ppc_ops::Rlwinm(ctx.r11, 3, 0, 28);
    ctx.r11 = U32(ctx.r11 + ctx.r10);
    return U32(ctx.r11);
}

// The question of the action in r4 to the pad entry at r11 through the
// mapper's virtual `slot`: lwz r10,4(r11); cmpwi cr6,r10,1; beq cr6 (input
// off: false, nothing asked); lwz r3,0(r11); the slot's bctrl; clrlwi
// r3,r3,24. Answers the low byte (r3 holds it too; 0 when input is off).
inline uint32_t AskPad(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t return_address) {
    namespace pads = menu_framework::pads;
    const uint32_t entry = U32(ctx.r11);
    ctx.r10 = PPC_LOAD_U32(entry + pads::kEntryState);
    if (U32(ctx.r10) == pads::kInputOff) {
        ctx.r3 = 0;
        return 0;
    }
    ctx.r3 = PPC_LOAD_U32(entry + pads::kEntryMapper);
    guest_frames::CallSlot(ctx, base, slot, return_address);
    ctx.r3 = ppc_ops::Rlwinm(ctx.r3, 0, 24, 31);
    return U32(ctx.r3);
}

// cmpw cr6,a,b; then li 1 (greater), li -1 (less) or li 0: the sign of a
// minus b as the register the branches leave.
inline uint64_t CompareSign(uint64_t a, uint64_t b) {
    if (ppc_ops::S32(a) > ppc_ops::S32(b)) return 1;
    if (ppc_ops::S32(a) < ppc_ops::S32(b)) return ~uint64_t{0};
    return 0;
}

}  // namespace menu_framework_steps
