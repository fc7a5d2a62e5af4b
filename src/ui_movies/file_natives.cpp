#include "ui_movies/file_natives.h"

#include "records/ui_movies.h"
#include "ui_movies/guest_words.h"

namespace ui_movies {
namespace {

// The eight bytes at `at` against `magic`, one by one, the zero bytes too.
uint32_t MatchesMagic(const uint8_t* base, uint32_t at, const uint32_t (&magic)[8]) {
    for (uint32_t k = 0; k < 8; ++k) {
        if (base[static_cast<uint32_t>(at + k)] != magic[k]) return 0;
    }
    return 1;
}

// The first word of each of `count`'s 8-byte entries at record + table,
// plus the record; the count is read once, before the first entry.
void RelocateTable(uint8_t* base, uint32_t record, uint32_t table, uint32_t count) {
    const uint32_t entries = Word(base, record + count);
    uint32_t at = record + table;
    for (uint32_t k = 0; k < entries; ++k, at += entry::kBytes) SetWord(base, at, Word(base, at) + record);
}

}  // namespace

uint32_t IsXmd(const uint8_t* base, uint32_t container) {
    return MatchesMagic(base, container + container::kMagic, container::kMagicBytes);
}

uint32_t CheckXmd(const uint8_t* base, uint32_t container) {
    if ((container & container::kAlignMask) != 0) return 0;
    return IsXmd(base, container);
}

uint32_t XmdEntry(const uint8_t* base, uint32_t container, uint32_t i) {
    if (i >= Word(base, container + container::kCount)) return 0;
    return container + Word(base, container + container::kOffsets + (i << 2));
}

uint32_t IsMovieFile(const uint8_t* base, uint32_t file) {
    return MatchesMagic(base, file + file::kMagic, file::kMagicBytes);
}

uint32_t FileScene(const uint8_t* base, uint32_t chunk) {
    const uint32_t next = chunk + Word(base, chunk + chunk::kSize);
    return Word(base, next + chunk::kTag) == tag::kScene ? next : 0u;
}

uint32_t FindChunk(const uint8_t* base, uint32_t chunk, uint32_t wanted) {
    for (;;) {
        const uint32_t size = Word(base, chunk + chunk::kSize);
        // qel-fix: a size word of 0 keeps the walk on one chunk for ever; such
        // a chain has no later chunk, so the walk answers 0.
        if (size == 0) return 0;
        chunk += size;
        const uint32_t found = Word(base, chunk + chunk::kTag);
        if (found == tag::kEnd) return wanted == tag::kEnd ? chunk : 0u;
        if (found == wanted) return chunk;
    }
}

uint32_t FileAnimation(const uint8_t* base, uint32_t file, uint32_t a) {
    return TableReference(base, file, file::kFirstAnimation, file::kTable, a);
}

uint32_t FixUpFile(uint8_t* base, uint32_t f) {
    if ((f & file::kAlignMask) != 0 || IsMovieFile(base, f) == 0) return 0;
    RelocateTable(base, f, file::kTable, file::kEntryCount);
    const uint32_t root = f + Word(base, f + file::kSceneOffset);
    if (Word(base, root + chunk::kTag) == tag::kScene) FixUpScene(base, root, f);
    // The count is read again after each animation, as the title does.
    for (uint32_t a = 0; a < Word(base, f + file::kAnimationCount); ++a) {
        FixUpAnimation(base, FileAnimation(base, f, a), f);
    }
    return 1;
}

uint32_t FixUpScene(uint8_t* base, uint32_t s, uint32_t f) {
    if (Word(base, s + scene::kEntryCount) == 0) return 1;
    uint32_t at = s + scene::kTable;
    uint32_t k = 0;
    do {
        // The range and the entry are read afresh for every entry: a sub-
        // scene fixed before this one may share the words.
        const uint32_t first = Word(base, s + scene::kFirstAnimation);
        const uint32_t value = Word(base, at);
        const bool animation = k >= first && k < Word(base, s + scene::kAnimationCount) + first;
        const uint32_t named = animation ? FileAnimation(base, f, value) : value + s;
        SetWord(base, at, named);
        if (Word(base, named + chunk::kTag) == tag::kScene) FixUpScene(base, named, f);
        ++k;
        at += entry::kBytes;
    } while (k < Word(base, s + scene::kEntryCount));
    return 1;
}

uint32_t FixUpAnimation(uint8_t* base, uint32_t r, uint32_t f) {
    RelocateTable(base, r, animation::kTable, animation::kEntryCount);
    for (uint32_t i = 0; i < Word(base, r + animation::kClipCount); ++i) {
        const uint32_t record = TableReference(base, r, animation::kFirstClip, animation::kTable, i);
        const uint32_t number = Word(base, record + clip::kAnimation);
        SetWord(base, record + clip::kAnimation, FileAnimation(base, f, number));
    }
    return 1;
}

}  // namespace ui_movies
