// Translated functions: one Shift-JIS character to a UTF-16 code unit, through
// the title's 94 x 94 table of JIS rows and cells.
#include "qel_pch.h"

namespace {
// The unit of JIS row r, cell c (both 0x21..0x7E) is the u16 at this base + 2 (94 r + c).
constexpr uint32_t kJisTableBias = 0x8206B5FA;
}  // namespace

// ShiftJis::PairToUtf16 (0x8259C550): r3 = lead byte (0: single byte), r4 = second byte.
PPC_FUNC_IMPL(__imp__sub_8259C550) {
    const uint32_t lead = static_cast<uint32_t>(ctx.r3) & 0xFF;
    const uint32_t second = static_cast<uint32_t>(ctx.r4) & 0xFF;
    if (lead == 0) {
        if (second <= 0x7F) {
            ctx.r3 = second == 0x5C ? 0x00A5 : second == 0x7E ? 0x203E : second;
        } else if (second >= 0xA1 && second <= 0xDF) {
            ctx.r3 = second + 0xFEC0;
        } else {
            ctx.r3 = 0;
        }
        return;
    }
    const bool lead_ok = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (!lead_ok || second < 0x40 || second > 0xFC || second == 0x7F || lead >= 0xF0) {
        ctx.r3 = 0;
        return;
    }
    const uint32_t a = lead < 0xA0 ? 2 * lead - 0xE1 : 2 * lead - 0x161;
    uint32_t row, cell;
    if (second <= 0x9E) {
        row = a;
        cell = second < 0x80 ? second - 0x1F : second - 0x20;
    } else {
        row = a + 1;
        cell = second - 0x7E;
    }
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) {
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = PPC_LOAD_U16(kJisTableBias + 2 * (94 * row + cell));
}

// ShiftJis::CodeToUtf16 (0x8259C6C0): r3 = lead x 256 + second byte.
PPC_FUNC_IMPL(__imp__sub_8259C6C0) {
    const uint32_t code = static_cast<uint32_t>(ctx.r3);
    ctx.r3 = (code >> 8) & 0xFF;
    ctx.r4 = code & 0xFF;
    sub_8259C550(ctx, base);
}
