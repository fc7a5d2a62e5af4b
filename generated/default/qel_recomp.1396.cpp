// Translated functions: the standard library's case changes and character
// classes. The case changes touch only the 26 ASCII letters, whatever the
// locale; the classes read the title's 16-bit big-endian class entries, the
// entry for c at table + 2c (32-bit wrap: -1 reads the entry before entry 0).
#include <cstdint>

#include "guest/window_access.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

// The pointer to the class table, and the locale record whose information
// holds the locale's own table at +0xC8.
inline constexpr uint32_t kClassTablePointer = 0x8266BC10;
inline constexpr uint32_t kLocaleRecord = 0x8266BC28;
inline constexpr uint32_t kLocaleClassTable = 0xC8;
inline constexpr uint32_t kLeadByte = 0x8000;

// lis r11; lwz r11,(r11); rlwinm r10,r3,1,0,30; lhzx r3,r10,r11; andi. r3,r3,mask
void ClassEntryAnd(PPCContext& ctx, uint8_t* base, uint32_t mask) {
    ctx.r11 = PPC_LOAD_U32(Join(Lis(kClassTablePointer), Low(kClassTablePointer)));
    ctx.r10 = U32(ctx.r3) << 1;
    ctx.r3 = guest::LoadWrapped<uint16_t>(base, U32(ctx.r11) + U32(ctx.r10)) & mask;
}

}  // namespace

// sub_825A8600 toupper(r3 c): r3 less 32 when c - 'a' (unsigned) is below 26.
PPC_FUNC_IMPL(__imp__sub_825A8600) {
    ctx.r11 = U32(ctx.r3) - 'a';                                              // addi r11,r3,-97
    if (U32(ctx.r11) < 26) ctx.r3 = ctx.r3 - 32;                              // cmplwi cr6,r11,25; bgtlr; addi r3,r3,-32
}

// sub_825A8618 tolower(r3 c): r3 plus 32 when c - 'A' (unsigned) is below 26.
PPC_FUNC_IMPL(__imp__sub_825A8618) {
    ctx.r11 = U32(ctx.r3) - 'A';                                              // addi r11,r3,-65
    if (U32(ctx.r11) < 26) ctx.r3 = ctx.r3 + 32;                              // cmplwi cr6,r11,25; bgtlr; addi r3,r3,32
}

// sub_825AB020 isalpha(r3 c): the entry AND 0x0103 (upper, lower, alphabetic).
PPC_FUNC_IMPL(__imp__sub_825AB020) { ClassEntryAnd(ctx, base, 0x0103); }

// sub_825AB040 isdigit(r3 c): the entry AND 0x0004.
PPC_FUNC_IMPL(__imp__sub_825AB040) { ClassEntryAnd(ctx, base, 0x0004); }

// sub_825AB0A0 isalnum(r3 c): the entry AND 0x0107.
PPC_FUNC_IMPL(__imp__sub_825AB0A0) { ClassEntryAnd(ctx, base, 0x0107); }

// sub_825B6898 isleadbyte(r3 c): the locale's own entry for the low byte of c,
// AND 0x8000.
PPC_FUNC_IMPL(__imp__sub_825B6898) {
    ctx.r11 = PPC_LOAD_U32(Join(Lis(kLocaleRecord), Low(kLocaleRecord)));    // lis r11; lwz r11,-17368(r11)
    ctx.r11 = guest::LoadWrapped<uint32_t>(base, U32(ctx.r11) + kLocaleClassTable);  // lwz r11,200(r11)
    ctx.r10 = (U32(ctx.r3) & 0xFFu) << 1;                                     // rlwinm r10,r3,1,23,30
    ctx.r3 = guest::LoadWrapped<uint16_t>(base, U32(ctx.r11) + U32(ctx.r10)) & kLeadByte;  // lhzx; andi.
}
