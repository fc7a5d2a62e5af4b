// The native forms of the particle lists' construction, resets, list B's
// destructors and the texture setter (particle_lists.h). The float words are
// moved as words: ONE and ZERO as the image holds them.
#include "race_overlays/particle_lists.h"

#include "guest/truncate_to_integer.h"
#include "memory/native_heap.h"
#include "memory/crt_allocators.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/particle_construct.h"
#include "race_overlays/views.h"
#include "records/particle_lists.h"
#include "ring_remainders.h"
#include "vector_library/float_rules.h"

namespace race_overlays {
namespace {

namespace pl = particle_lists;
namespace lb = particle_lists::b;
namespace lc = particle_lists::c;

// Makes the vector (0, 0, 0, 1) from words the caller has already loaded. kW is both the end of
// the loop and the offset of the fourth word, so the two writes meet without gap or overlap.
void SetResetVector(uint8_t* base, uint32_t at, uint32_t zero, uint32_t one) {
    for (uint32_t k = 0; k < pl::kW; k += 4) SetWord(base, at + k, zero);
    SetWord(base, at + pl::kW, one);
}

// Driven by a table: each row gives an offset and a kind letter, and both constants are loaded
// once before the first write. A letter without a case of its own falls to the default and is
// written as 0.
void ResetEntryWords(uint8_t* base, uint32_t entry) {
    const uint32_t zero = Word(base, pl::kZeroWord);
    const uint32_t one = Word(base, pl::kOneWord);
    for (const lb::ResetRow& row : lb::kResetRows) {
        const uint32_t at = entry + row.offset;
        switch (row.kind) {
            case 'v': SetResetVector(base, at, zero, one); break;
            case 'z': SetWord(base, at, zero); break;
            // This is the integer 1, not the float word ONE that closes a vector; the two have
            // different bits.
            case '1': SetWord(base, at, 1); break;
            default: SetWord(base, at, 0); break;
        }
    }
}

}  // namespace

// This body fills only the w words and the class table. Indices and the other components get their
// values from ParticlesBReset, which loops up to kCount, a word this body does not write, while
// the loop here runs over the fixed kEntryCount.
void ParticlesBConstruct(uint8_t* base, uint32_t list) {
    OverlayConstruct(base, list);
    SetWord(base, list, lb::kClassTable);
    for (uint32_t k = 0; k < lb::kEntryCount; ++k) {
        const uint32_t entry = list + lb::Entry(k);
        const uint32_t one = Word(base, pl::kOneWord);
        for (const uint32_t v : lb::entry::kVectors) SetWord(base, entry + v + pl::kW, one);
        ParticleConstruct(base, entry + lb::entry::kParticle);
    }
    const uint32_t one = Word(base, pl::kOneWord);
    SetWord(base, list + lb::kLast + pl::kW, one);
    SetWord(base, list + lb::kMotion + pl::kW, one);
    guest::LogRunning(once::kParticlesBConstruct);
}

void ParticlesBResetEntry(uint8_t* base, uint32_t entry) { ResetEntryWords(base, entry); }

void ParticlesBReset(uint8_t* base, uint32_t list) {
    // First is the oldest live entry, next the slot to fill, and next equals first plus live,
    // wrapped at the count. With count 4, first 3 and live 2, slots 3 and 0 are live and next is
    // 1. Three zeros make an empty ring.
    SetWord(base, list + lb::kFirst, 0);
    SetWord(base, list + lb::kNext, 0);
    SetWord(base, list + lb::kLive, 0);
    const uint32_t zero = Word(base, pl::kZeroWord);
    const uint32_t one = Word(base, pl::kOneWord);
    SetResetVector(base, list + lb::kLast, zero, one);
    SetResetVector(base, list + lb::kMotion, zero, one);
    // The count is loaded again on each pass because an entry beyond the array can overlay the
    // list's own words, the count among them. A count of 0 clears no entry.
    for (uint32_t i = 0; i < Word(base, list + lb::kCount); ++i) {
        ParticlesBResetEntry(base, list + lb::kEntries + lb::kEntrySize * i);
    }
    guest::LogRunning(once::kParticlesBReset);
}

// Both stores hit the same word, so their order decides what stays behind: the base table.
void ParticlesBDestruct(uint8_t* base, uint32_t list) {
    SetWord(base, list, lb::kClassTable);
    SetWord(base, list, pl::fn::kOverlayBaseTable);
}

bool ParticlesBDeletingDestructor(uint8_t* base, uint32_t list, uint32_t flags) {
    // The test comes before any write, so a false result leaves the block untouched for the caller
    // to handle another way.
    if (!memory::IsHeapBlock(list)) return false;
    ParticlesBDestruct(base, list);
    // The block is freed last because the destructor still writes to it. Flags of 3 free it, flags
    // of 2 only destroy it; both return true.
    if ((flags & 1) != 0) memory::crt::Free(list);
    guest::LogRunning(once::kParticlesBDeletingDestructor);
    return true;
}

void ParticlesCConstruct(uint8_t* base, uint32_t list) {
    OverlayConstruct(base, list);
    SetWord(base, list, lc::kClassTable);
    const uint32_t one = Word(base, pl::kOneWord);
    for (uint32_t k = 0; k < lc::kEntryCount; ++k) {
        for (const uint32_t v : lc::entry::kVectors) SetWord(base, list + lc::Entry(k) + v + pl::kW, one);
    }
    SetWord(base, list + lc::kPosition + pl::kW, one);
    guest::LogRunning(once::kParticlesCConstruct);
}

// Speed, size and alpha take the float ZERO from the image, while indices, colours, life and flags
// take integer 0. The fields must keep these kinds, since the tick reads life as an integer and
// alpha as a float.
void ParticlesCReset(uint8_t* base, uint32_t list) {
    const uint32_t zero = Word(base, pl::kZeroWord);
    const uint32_t one = Word(base, pl::kOneWord);
    SetWord(base, list + lc::kSpeed, zero);
    SetWord(base, list + lc::kFirst, 0);
    SetWord(base, list + lc::kNext, 0);
    SetWord(base, list + lc::kLive, 0);
    SetResetVector(base, list + lc::kPosition, zero, one);
    namespace ce = lc::entry;
    for (uint32_t i = 0; i < Word(base, list + lc::kCount); ++i) {
        const uint32_t e = list + lc::kEntries + lc::kEntrySize * i;
        for (const uint32_t v : {ce::kPoint, ce::kListAt, ce::kOffset, ce::kRight, ce::kUp}) {
            SetResetVector(base, e + v, zero, one);
        }
        SetWord(base, e + ce::kRed, 0);
        SetWord(base, e + ce::kGreen, 0);
        SetWord(base, e + ce::kBlue, 0);
        SetWord(base, e + ce::kAlphaWord, 1);
        SetWord(base, e + ce::kSize, zero);
        SetWord(base, e + ce::kAlpha, zero);
        SetWord(base, e + ce::kLife, 0);
        SetWord(base, e + ce::kLiveFlag, 0);
        SetWord(base, e + ce::kZeroWord112, 0);
    }
    guest::LogRunning(once::kParticlesCReset);
}

// Call this after the emission for the same point: ParticlesBEmit takes the motion as the new
// point less kLast. With kLast x at 10 and a new x of 12 the motion is 2; storing the position
// first would make it 0.
void ParticlesBSetPosition(uint8_t* base, uint32_t list, uint32_t position) {
    for (uint32_t k = 0; k < pl::kVecSize; k += 4) SetWord(base, list + lb::kLast + k, Word(base, position + k));
}

void ParticlesCSetPosition(uint8_t* base, uint32_t list, uint32_t position, double speed) {
    for (uint32_t k = 0; k < pl::kVecSize; k += 4) SetWord(base, list + lc::kPosition + k, Word(base, position + k));
    // The tick uses this speed twice, to scale the alpha of the entries and to set the length of
    // the links between them.
    guest::store_be<float>(base, list + lc::kSpeed, static_cast<float>(speed));
}

void ParticlesCEmit(uint8_t* base, uint32_t list, uint32_t position) {
    namespace ce = lc::entry;
    namespace pp = pl::params;
    const uint32_t count = Word(base, list + lc::kCount);
    // A full ring drops the new point rather than overwriting the oldest entry. A count of 0 also
    // ends here, since 0 is never above the live number.
    if (count <= Word(base, list + lc::kLive)) return;
    const uint32_t e = list + lc::kEntries + lc::kEntrySize * Word(base, list + lc::kNext);
    const uint32_t prm = Word(base, list + lc::kParams);
    const uint32_t at = list + lc::kPosition;
    for (uint32_t k = 0; k < pl::kVecSize; k += 4) {
        SetWord(base, e + ce::kPoint + k, Word(base, position + k));
        SetWord(base, e + ce::kListAt + k, Word(base, at + k));
    }
    for (uint32_t k = 0; k < pl::kW; k += 4) {
        // The offset runs from the list's stored position to the new point, so it spans one step
        // only while ParticlesCSetPosition is called after the emission.
        const float d = vector_library::SubF(guest::load_be<float>(base, position + k), guest::load_be<float>(base, at + k));
        guest::store_be<float>(base, e + ce::kOffset + k, d);
    }
    SetWord(base, e + ce::kOffset + pl::kW, Word(base, pl::kOneWord));
    SetWord(base, e + ce::kLife, Word(base, prm + pp::kLife));
    SetWord(base, e + ce::kSize, Word(base, prm + pp::kSize));
    SetWord(base, e + ce::kZeroWord112, 0);
    SetWord(base, e + ce::kAlpha, Word(base, prm + pp::kAlpha));
    // The alpha is kept twice, as a float for the fade and as an integer cut toward zero: 127.9 is
    // stored as 127.
    SetWord(base, e + ce::kAlphaWord,
            static_cast<uint32_t>(guest::TruncateToInt32(guest::load_be<float>(base, prm + pp::kAlpha))));
    SetWord(base, e + ce::kLiveFlag, 1);
    SetWord(base, e + ce::kRed, lc::kRed);
    SetWord(base, e + ce::kGreen, 0);
    SetWord(base, e + ce::kBlue, 0);
    // The count read afresh (an entry index past the ring may have written
    // it); a count of 0 leaves the value itself, as the translation's
    // remainder does.
    SetWord(base, list + lc::kNext,
            ring_remainders::UnsignedRemainder(Word(base, list + lc::kNext) + 1, Word(base, list + lc::kCount)));
    // Live grows together with next, so next again equals first plus live, wrapped at the count.
    // With count 8, next goes from 7 to 0.
    SetWord(base, list + lc::kLive, Word(base, list + lc::kLive) + 1);
}

void SetTextures104(uint8_t* base, uint32_t object, uint32_t value) {
    SetWord(base, object + 104, value);
    guest::LogRunning(once::kSetTextures104);
}

}  // namespace race_overlays
