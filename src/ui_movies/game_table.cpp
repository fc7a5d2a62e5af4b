#include "ui_movies/game_table.h"

#include "guest/byte_order.h"
#include "guest_publish.h"
#include "records/ui_movies.h"

namespace ui_movies {
namespace {

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// The first pair's value word of `table` whose key is `id`.
uint32_t FindId(const uint8_t* base, uint32_t pair_table, uint32_t id) {
    uint32_t pair = Word(base, pair_table + pairs::kArray);
    const uint32_t count = Word(base, pair_table + pairs::kCount);
    for (uint32_t i = 0; i < count; ++i, pair += pairs::kPairBytes) {
        if (Word(base, pair + pairs::kKey) == id) return pair + pairs::kValue;
    }
    return table::kMissing;
}

}  // namespace

uint32_t PairsFind(uint8_t* base, uint32_t pair_table, uint32_t id_address) {
    return FindId(base, pair_table, Word(base, id_address));
}

uint32_t IsLoaded(uint8_t* base, uint32_t id) {
    const uint32_t movie = Word(base, FindId(base, table::kAddress, id));
    // qel-fix: a slot without a movie is not loaded; the title would read
    // guest 0x9FD0 (as the translation, which is mended the same way).
    if (movie == 0) return 0;
    return guest_publish::ReadPublished(base, movie + movie::kLoaded) != 0 ? 1u : 0u;
}

void ClearScreenFlag(uint8_t* base) { Store(base, table::kScreenWord, 0); }

void ResetMovieTable(uint8_t* base, uint32_t first, uint32_t second) {
    Store(base, table::kRendererWord, first);
    Store(base, table::kListWord, second);
    const uint32_t count = Word(base, table::kAddress + pairs::kCount);
    uint32_t pair = Word(base, table::kAddress + pairs::kArray);
    for (uint32_t i = 0; i < count; ++i, pair += pairs::kPairBytes) {
        Store(base, pair + pairs::kKey, table::kNoId);
        Store(base, pair + pairs::kValue, 0);
    }
    for (const uint32_t word : table::kClearedWords) Store(base, word, 0);
}

}  // namespace ui_movies
