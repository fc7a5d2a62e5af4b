#include "data_tables/swaps.h"

#include "data_tables/table_checks.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace data_tables {
namespace {

uint32_t SwapWordsOf(uint8_t* base, uint32_t entry, uint32_t words) {
    uint32_t last = entry;
    for (uint32_t w = 0; w < words; ++w) last = SwapWord(base, entry + 4 * w);
    return last;
}

}  // namespace

uint32_t SwapWord(uint8_t* base, uint32_t address) {
    QEL_LOG_ONCE("sub_820C97D8 SwapWord");
    // qel-fix: a word that crosses the top of guest memory is refused with an
    // error line instead of being read and written beyond the window.
    if (!WordInWindow(address)) {
        ReportWordOutsideWindow(address);
        return address;
    }
    guest::store_be<uint32_t>(base, address, __builtin_bswap32(guest::load_be<uint32_t>(base, address)));
    return address;
}

uint32_t SwapEntry20(uint8_t* base, uint32_t entry) {
    QEL_LOG_ONCE("sub_82111AE0 Entry20::Swap");
    return SwapWordsOf(base, entry, kEntry20Size / 4);
}

uint32_t SwapEntry56(uint8_t* base, uint32_t entry) {
    QEL_LOG_ONCE("sub_82111B30 Entry56::Swap");
    return SwapWordsOf(base, entry, kEntry56Size / 4);
}

uint32_t SwapEntry40(uint8_t* base, uint32_t entry) {
    QEL_LOG_ONCE("sub_821128E0 Entry40::Swap");
    return SwapWordsOf(base, entry, kEntry40Size / 4);
}

}  // namespace data_tables
