// Translated functions: the byte-order swaps of the data tables' entries.
#include "data_tables/table_checks.h"
#include "qel_pch.h"
#include "records/data_tables.h"

namespace {

// Swaps `words` words from the entry on through SwapWord; r3 is left at the
// last word's address, as SwapWord answers it.
void SwapWords(PPCContext& __restrict ctx, uint8_t* base, uint32_t entry, uint32_t words, uint32_t site) {
    const uint64_t caller_lr = ctx.lr;
    for (uint32_t w = 0; w < words; ++w) {
        ctx.r3 = entry + 4 * w;
        ctx.lr = site + 4 * w + 4;
        sub_820C97D8(ctx, base);
    }
    ctx.lr = caller_lr;
}

}  // namespace

// SwapWord (0x820C97D8): r3 = a word's address; its bytes reversed in place.
PPC_FUNC_IMPL(__imp__sub_820C97D8) {
    const uint32_t address = static_cast<uint32_t>(ctx.r3);
    // qel-fix: a word that crosses the top of guest memory is refused with an
    // error line instead of being read and written beyond the window.
    if (!data_tables::WordInWindow(address)) {
        data_tables::ReportWordOutsideWindow(address);
        return;
    }
    PPC_STORE_U32(address, __builtin_bswap32(PPC_LOAD_U32(address)));
}

// Entry20::Swap (0x82111AE0): r3 = entry; five words.
PPC_FUNC_IMPL(__imp__sub_82111AE0) {
    SwapWords(ctx, base, static_cast<uint32_t>(ctx.r3), data_tables::kEntry20Size / 4, 0x82111AF0);
}

// Entry56::Swap (0x82111B30): r3 = entry; six words, three pairs, two words.
PPC_FUNC_IMPL(__imp__sub_82111B30) {
    SwapWords(ctx, base, static_cast<uint32_t>(ctx.r3), data_tables::kEntry56Size / 4, 0x82111B40);
}

// Entry40::Swap (0x821128E0): r3 = entry; four words, three pairs.
PPC_FUNC_IMPL(__imp__sub_821128E0) {
    SwapWords(ctx, base, static_cast<uint32_t>(ctx.r3), data_tables::kEntry40Size / 4, 0x821128F0);
}
