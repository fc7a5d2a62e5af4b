#include "ui_movies/game_texts.h"

#include "records/ui_movie_quads.h"
#include "records/ui_movie_texts.h"
#include "text_pages.h"
#include "ui_movies/guest_words.h"

namespace ui_movies {
namespace {

namespace q = quad;
namespace tx = ui_movie_texts;
namespace tmap = ui_movie_texts::map;
namespace rec = ui_movie_texts::record;

constexpr uint32_t kMatrixWords = 16;

// The value word's address of the first pair whose key is `key`, or the
// title's zero word.
uint32_t Scan(const uint8_t* base, uint32_t map, uint32_t key) {
    const uint32_t count = Word(base, map + tmap::kCount);
    for (uint32_t i = 0, pair = map; i < count; ++i, pair += tmap::kPairBytes)
        if (Word(base, pair + tmap::kKey) == key) return pair + tmap::kValue;
    return tx::data::kMissing;
}

// The id's record word (0 without a pair or with a pair of record 0).
uint32_t RecordOf(const uint8_t* base, uint32_t movie, uint32_t id) {
    return Word(base, Scan(base, movie + tmap::kAt, id));
}

// The pair {key, value} entered in the table: `at` (the scan's answer) takes
// the value, or the pair is appended at the count.
void Enter(uint8_t* base, uint32_t map, uint32_t key, uint32_t at, uint32_t value) {
    if (at != tx::data::kMissing) {
        SetWord(base, at, value);
        return;
    }
    const uint32_t count = Word(base, map + tmap::kCount);
    // qel-fix: a 129th pair would be written over the count and the movie's
    // loaded word; the full table refuses it, as the translated table does.
    if (count >= tmap::kPairs) {
        text_pages::ReportFullTextTable(map, key);
        return;
    }
    const uint32_t pair = map + (count << tmap::kPairShift);
    SetWord(base, pair + tmap::kKey, key);
    SetWord(base, pair + tmap::kValue, value);
    SetWord(base, map + tmap::kCount, count + 1);
}

}  // namespace

uint32_t MakeQuad(uint8_t* base, uint32_t quad) {
    for (uint32_t w = 0; w < kMatrixWords; ++w) SetWord(base, quad + q::kMatrix + 4 * w, w % 5 == 0 ? q::kOneBits : 0);
    SetWord(base, quad + q::kUnused, 0);
    SetWord(base, quad + q::kMode, 0);
    SetWord(base, quad + q::kKind, q::kConstructedKind);
    return quad;
}

uint32_t TextMapFind(uint8_t* base, uint32_t map, uint32_t key) { return Scan(base, map, Word(base, key)); }

void TextMapSet(uint8_t* base, uint32_t map, uint32_t key, uint32_t value) {
    const uint32_t k = Word(base, key);
    Enter(base, map, k, Scan(base, map, k), Word(base, value));
}

uint32_t TextString(uint8_t* base, uint32_t movie, uint32_t id) {
    const uint32_t record = RecordOf(base, movie, id);
    return record == 0 ? tx::data::kEmptyText : Word(base, record + rec::kPage);
}

uint32_t TextField(uint8_t* base, uint32_t movie, uint32_t id, uint32_t offset) {
    const uint32_t record = RecordOf(base, movie, id);
    return record == 0 ? 0 : Word(base, record + offset);
}

uint32_t AdvanceTextScroll(uint8_t* base, uint32_t movie, uint32_t id) {
    const uint32_t map = movie + tmap::kAt;
    const uint32_t record = RecordOf(base, movie, id);
    SetWord(base, record + rec::kTicks, Word(base, record + rec::kTicks) + 1);
    Enter(base, map, id, Scan(base, map, id), record);
    return map;
}

}  // namespace ui_movies

namespace ui_movies_game {
namespace {

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

// Quad::Quad(r3 quad); r3 as it came.
void AdaptMakeQuad(PPCContext& ctx, uint8_t* base) { ui_movies::MakeQuad(base, Low(ctx.r3)); }

// TextMap::Find(r3 table, r4 address of the key) -> r3 the value word's address.
void AdaptTextMapFind(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::TextMapFind(base, Low(ctx.r3), Low(ctx.r4));
}

// TextMap::Set(r3 table, r4 address of the key, r5 address of the value) ->
// r3 the table's low word.
void AdaptTextMapSet(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = Low(ctx.r3);
    ui_movies::TextMapSet(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

// UiMovie::TextString(r3 movie, r4 id) -> r3 the page, or the empty text.
void AdaptTextString(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::TextString(base, Low(ctx.r3), Low(ctx.r4));
}

// UiMovie::TextPageIndex / TextLineOffset / TextScrolls(r3 movie, r4 id) ->
// r3 the record's +20, +24 or +4, or 0.
void AdaptTextPageIndex(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::TextField(base, Low(ctx.r3), Low(ctx.r4), ui_movie_texts::record::kPageIndex);
}
void AdaptTextLineOffset(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::TextField(base, Low(ctx.r3), Low(ctx.r4), ui_movie_texts::record::kFirstLine);
}
void AdaptTextScrolls(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::TextField(base, Low(ctx.r3), Low(ctx.r4), ui_movie_texts::record::kScrolls);
}

// UiMovie::AdvanceTextScroll(r3 movie, r4 id) -> r3 the movie's text table.
void AdaptAdvanceTextScroll(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::AdvanceTextScroll(base, Low(ctx.r3), Low(ctx.r4));
}

}  // namespace ui_movies_game
