#include "memory/range_map.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

#include "memory/native_heap.h"

namespace memory::detail {
namespace {

constexpr uint32_t kGroup = 16;
constexpr uint32_t kNone = 0xFFFFFFFFu;
// A mark: the first granule of a free range holds kBegins | its length in
// granules, the last one (when it is not also the first) kEnds | the first
// granule's index; the first granule of a block holds kBlock | kPages for a
// page allocation | the requested size; every other granule holds 0.
constexpr uint32_t kKind = 0xC0000000u;
constexpr uint32_t kBegins = 0x80000000u;
constexpr uint32_t kEnds = 0x40000000u;
constexpr uint32_t kBlock = 0xC0000000u;
constexpr uint32_t kPages = 0x20000000u;
constexpr uint32_t kValue = 0x3FFFFFFFu;
constexpr uint32_t kBlockSize = 0x1FFFFFFFu;
static_assert(kRangeSize <= kBlockSize, "a block that fits the range has a size that fits a mark");

constexpr uint32_t kRangeGranules = kRangeSize / kHeapGranule;
static_assert(kRangeGranules <= kValue, "a length in granules must fit a mark");
static_assert(uint64_t{kRangeGranules} <= (uint64_t{1} << (4 * 7)), "six levels must leave one group on top");

constexpr uint32_t Begins(uint32_t mark) { return (mark & kKind) == kBegins ? mark & kValue : 0; }
constexpr bool Ends(uint32_t mark) { return (mark & kKind) == kEnds; }

// Whole groups of 16 words, so that scans of a group never need a bound.
constexpr uint32_t PaddedWords(uint32_t words) { return (words + kGroup - 1) / kGroup * kGroup; }

#if defined(__SSE4_1__)
// Four marks as the lengths of the ranges that begin there (0 elsewhere).
inline __m128i BeginsOf(__m128i marks) {
    const __m128i kind = _mm_and_si128(marks, _mm_set1_epi32(static_cast<int>(kKind)));
    const __m128i begins = _mm_cmpeq_epi32(kind, _mm_set1_epi32(static_cast<int>(kBegins)));
    return _mm_and_si128(begins, _mm_and_si128(marks, _mm_set1_epi32(static_cast<int>(kValue))));
}
inline __m128i Load(const uint32_t* words) { return _mm_load_si128(reinterpret_cast<const __m128i*>(words)); }
// Bits 0-3 set for the words that are at least `least`.
inline uint32_t AtLeast4(__m128i words, __m128i least) {
    return static_cast<uint32_t>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_max_epu32(words, least), words))));
}
inline uint32_t Max4(__m128i words) {
    words = _mm_max_epu32(words, _mm_shuffle_epi32(words, _MM_SHUFFLE(1, 0, 3, 2)));
    words = _mm_max_epu32(words, _mm_shuffle_epi32(words, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(words));
}
#endif

// Bit i set when words[i] >= least, for the 16 words of a group (64-byte
// aligned, as every group is).
uint32_t AtLeast(const uint32_t* words, uint32_t least) {
#if defined(__SSE4_1__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(least));
    return AtLeast4(Load(words), wanted) | AtLeast4(Load(words + 4), wanted) << 4 |
           AtLeast4(Load(words + 8), wanted) << 8 | AtLeast4(Load(words + 12), wanted) << 12;
#else
    uint32_t mask = 0;
    for (uint32_t i = 0; i < kGroup; ++i) mask |= static_cast<uint32_t>(words[i] >= least) << i;
    return mask;
#endif
}
// The same for the lengths of the ranges that begin at 16 granules.
uint32_t BeginsAtLeast(const uint32_t* marks, uint32_t least) {
#if defined(__SSE4_1__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(least));
    return AtLeast4(BeginsOf(Load(marks)), wanted) | AtLeast4(BeginsOf(Load(marks + 4)), wanted) << 4 |
           AtLeast4(BeginsOf(Load(marks + 8)), wanted) << 8 | AtLeast4(BeginsOf(Load(marks + 12)), wanted) << 12;
#else
    uint32_t mask = 0;
    for (uint32_t i = 0; i < kGroup; ++i) mask |= static_cast<uint32_t>(Begins(marks[i]) >= least) << i;
    return mask;
#endif
}
uint32_t MaxOf(const uint32_t* words) {
#if defined(__SSE4_1__)
    return Max4(
        _mm_max_epu32(_mm_max_epu32(Load(words), Load(words + 4)), _mm_max_epu32(Load(words + 8), Load(words + 12))));
#else
    uint32_t most = 0;
    for (uint32_t i = 0; i < kGroup; ++i) most = std::max(most, words[i]);
    return most;
#endif
}
uint32_t MaxBeginsOf(const uint32_t* marks) {
#if defined(__SSE4_1__)
    return Max4(_mm_max_epu32(_mm_max_epu32(BeginsOf(Load(marks)), BeginsOf(Load(marks + 4))),
                              _mm_max_epu32(BeginsOf(Load(marks + 8)), BeginsOf(Load(marks + 12)))));
#else
    uint32_t most = 0;
    for (uint32_t i = 0; i < kGroup; ++i) most = std::max(most, Begins(marks[i]));
    return most;
#endif
}

}  // namespace

RangeMap::~RangeMap() {
    if (mapping_) munmap(mapping_, mapped_bytes_);
}

bool RangeMap::Start(uint32_t base, uint32_t size) {
    if (!mapping_) {
        uint32_t words = PaddedWords(kRangeGranules + 1);  // + the granule at the end
        uint32_t below = kRangeGranules;
        for (int k = 0; k < kLevels; ++k) {
            below = (below + kGroup - 1) / kGroup;
            level_size_[k] = PaddedWords(below);
            words += level_size_[k];
        }
        // Reserved, not committed: the kernel hands out zeroed pages where the
        // marks are first written.
        mapped_bytes_ = size_t{words} * sizeof(uint32_t);
        void* mapping =
            mmap(nullptr, mapped_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapping == MAP_FAILED) return false;
        mapping_ = mapping;
        marks_ = static_cast<uint32_t*>(mapping);
        uint32_t* next = marks_ + PaddedWords(kRangeGranules + 1);
        for (int k = 0; k < kLevels; ++k) {
            levels_[k] = next;
            next += level_size_[k];
        }
    }
    base_ = base;
    granules_ = std::min(size / kHeapGranule, kRangeGranules);
    top_ = 0;
    std::fill(std::begin(fit_), std::end(fit_), kNone);
    return true;
}

void RangeMap::Clear() {
    // Gives the pages back; they read as zero again.
    if (mapping_) madvise(mapping_, mapped_bytes_, MADV_DONTNEED);
    base_ = 0;
    granules_ = 0;
    top_ = 0;
}

uint32_t RangeMap::LengthAtGranule(uint32_t granule) const { return Begins(marks_[granule]); }

void RangeMap::Mark(uint32_t first, uint32_t granules) {
    marks_[first] = kBegins | granules;
    if (granules > 1) marks_[first + granules - 1] = kEnds | first;
}

void RangeMap::Unmark(uint32_t first, uint32_t granules) {
    marks_[first] = 0;
    if (granules > 1) marks_[first + granules - 1] = 0;
}

void RangeMap::Add(uint32_t first, uint32_t granules) {
    Mark(first, granules);
    Raised(first, granules);
}

void RangeMap::Raised(uint32_t granule, uint32_t granules) {
    uint32_t index = granule;
    for (int k = 0; k < kLevels; ++k) {
        index /= kGroup;
        if (levels_[k][index] >= granules) return;  // and so is every node above
        levels_[k][index] = granules;
    }
}

void RangeMap::Lowered(uint32_t granule, uint32_t granules) {
    // Longer ranges than the old one under a node, or others as long:
    // nothing changes from that node up. The lowest node's children are the
    // marks themselves.
    uint32_t index = granule / kGroup;
    if (levels_[0][index] != granules) return;
    uint32_t most = MaxBeginsOf(marks_ + index * kGroup);
    if (most == granules) return;
    levels_[0][index] = most;
    for (int k = 1; k < kLevels; ++k) {
        const uint32_t group = index;
        index /= kGroup;
        if (levels_[k][index] != granules) return;
        most = MaxOf(levels_[k - 1] + group / kGroup * kGroup);
        if (most == granules) return;
        levels_[k][index] = most;
    }
}

uint32_t RangeMap::Descend(int level, uint32_t index, uint32_t granules) const {
    for (int k = level; k > 0; --k) {
        const uint32_t mask = AtLeast(levels_[k - 1] + index * kGroup, granules);
        index = index * kGroup + static_cast<uint32_t>(std::countr_zero(mask));
    }
    const uint32_t mask = BeginsAtLeast(marks_ + index * kGroup, granules);
    return index * kGroup + static_cast<uint32_t>(std::countr_zero(mask));
}

uint32_t RangeMap::FindFrom(uint32_t from, uint32_t granules) const {
    if (from >= granules_) return kNone;
    // The rest of from's own group of granules.
    const uint32_t in_group = BeginsAtLeast(marks_ + from / kGroup * kGroup, granules) >> (from % kGroup);
    if (in_group != 0) return from + static_cast<uint32_t>(std::countr_zero(in_group));
    // Then, level by level, the later nodes under the same parent as the
    // node that holds from.
    for (int k = 0; k < kLevels; ++k) {
        const uint32_t next = (from >> (4 * (k + 1))) + 1;
        if (next % kGroup == 0) continue;  // that node was the last of its group
        const uint32_t mask = AtLeast(levels_[k] + next / kGroup * kGroup, granules) >> (next % kGroup);
        if (mask != 0) return Descend(k, next + static_cast<uint32_t>(std::countr_zero(mask)), granules);
    }
    return kNone;
}

bool RangeMap::Fits(uint32_t first, uint32_t granules, uint32_t length, uint32_t alignment, uint32_t& aligned) const {
    const uint32_t start = base_ + first * kHeapGranule;
    const uint64_t end = uint64_t{start} + uint64_t{granules} * kHeapGranule;
    aligned = (start + alignment - 1) & ~(alignment - 1);
    return aligned >= start && uint64_t{aligned} + length <= end;
}

uint32_t RangeMap::FindLowest(uint32_t granules) const {
    const uint32_t top = AtLeast(levels_[kLevels - 1], granules);
    return top == 0 ? kNone : Descend(kLevels - 1, static_cast<uint32_t>(std::countr_zero(top)), granules);
}

uint32_t RangeMap::LowestCandidate(uint32_t granules) {
    if (granules > kFitSizes) return FindLowest(granules);
    uint32_t& fit = fit_[granules - 1];
    if (fit == kNone || (fit < top_ && LengthAtGranule(fit) >= granules)) return fit;
    // Nothing that long begins below the kept granule: the search starts
    // there, and what it finds is kept.
    fit = FindFrom(fit + 1, granules);
    return fit;
}

// The kept bounds are changed four at a time, up to the four that hold the
// last length changed; past that length a bound is changed only where that
// leaves it true.
void RangeMap::FitAdded(uint32_t first, uint32_t granules) {
    const uint32_t sizes = std::min(granules, kFitSizes);
#if defined(__SSE4_1__)
    const __m128i bound = _mm_set1_epi32(static_cast<int>(first));
    const __m128i count = _mm_set1_epi32(static_cast<int>(sizes));
    __m128i length = _mm_setr_epi32(1, 2, 3, 4);  // lengths of the four, in granules
    for (uint32_t i = 0; i < sizes; i += 4) {
        __m128i* const four = reinterpret_cast<__m128i*>(fit_ + i);
        // The lengths past `sizes` keep theirs: a range that short does not
        // hold them.
        const __m128i beyond = _mm_cmpgt_epi32(length, count);
        const __m128i lowered = _mm_min_epu32(_mm_load_si128(four), bound);
        _mm_store_si128(four, _mm_blendv_epi8(lowered, _mm_load_si128(four), beyond));
        length = _mm_add_epi32(length, _mm_set1_epi32(4));
    }
#else
    for (uint32_t i = 0; i < sizes; ++i) fit_[i] = std::min(fit_[i], first);
#endif
}

void RangeMap::FitCut(uint32_t granule, uint32_t granules, uint32_t gap, uint32_t rest) {
    // What was found at granule for a length the gap cannot hold lies at the
    // rest or above it; so does what was found there for any length past the
    // range's (moving those bounds up is true, whichever of them it reaches).
    const uint32_t rest_first = granule + granules - rest;
    const uint32_t sizes = std::min(granules, kFitSizes);
#if defined(__SSE4_1__)
    const __m128i at = _mm_set1_epi32(static_cast<int>(granule));
    const __m128i moved = _mm_set1_epi32(static_cast<int>(rest_first));
    const __m128i kept = _mm_set1_epi32(static_cast<int>(gap));
    __m128i length = _mm_setr_epi32(1, 2, 3, 4);
    for (uint32_t i = 0; i < sizes; i += 4) {
        __m128i* const four = reinterpret_cast<__m128i*>(fit_ + i);
        const __m128i words = _mm_load_si128(four);
        const __m128i cut = _mm_and_si128(_mm_cmpeq_epi32(words, at), _mm_cmpgt_epi32(length, kept));
        _mm_store_si128(four, _mm_blendv_epi8(words, moved, cut));
        length = _mm_add_epi32(length, _mm_set1_epi32(4));
    }
#else
    for (uint32_t i = gap; i < sizes; ++i) {
        if (fit_[i] == granule) fit_[i] = rest_first;
    }
#endif
}

void RangeMap::FitGone(uint32_t granule, uint32_t granules) {
    // Below the top, nothing lies above the range that joined it.
    const uint32_t sizes = std::min(granules, kFitSizes);
    for (uint32_t i = 0; i < sizes; ++i) {
        if (fit_[i] == granule) fit_[i] = kNone;
    }
}

uint32_t RangeMap::Take(uint32_t length, uint32_t alignment) {
    if (granules_ == 0 || length == 0) return 0;
    const uint32_t wanted = length / kHeapGranule;
    uint32_t aligned = 0;
    // A range shorter than the length never fits, whatever its alignment gap;
    // so only ranges that long are looked at, lowest first.
    uint32_t granule = LowestCandidate(wanted);
    while (granule != kNone) {
        const uint32_t granules = LengthAtGranule(granule);
        if (Fits(granule, granules, length, alignment, aligned)) {
            const uint32_t gap = (aligned - base_) / kHeapGranule - granule;
            const uint32_t rest = granules - gap - wanted;
            Unmark(granule, granules);
            if (gap > 0) Add(granule, gap);
            if (rest > 0) Add(granule + gap + wanted, rest);
            Lowered(granule, granules);
            FitCut(granule, granules, gap, rest);
            return aligned;
        }
        granule = FindFrom(granule + 1, wanted);
    }
    // The last candidate: the free space up to the end of the range.
    if (!Fits(top_, granules_ - top_, length, alignment, aligned)) return 0;
    const uint32_t first = (aligned - base_) / kHeapGranule;
    if (first > top_) {
        Add(top_, first - top_);
        FitAdded(top_, first - top_);
    }
    top_ = first + wanted;
    return aligned;
}

void RangeMap::Give(uint32_t address, uint32_t length) {
    uint32_t first = (address - base_) / kHeapGranule;
    uint32_t granules = length / kHeapGranule;
    const uint32_t after = first + granules;
    const bool joins_top = after == top_;
    uint32_t after_granules = 0, before = kNone, before_granules = 0;
    if (!joins_top && after < granules_) {
        after_granules = LengthAtGranule(after);
        if (after_granules != 0) {
            Unmark(after, after_granules);
            granules += after_granules;
        }
    }
    if (first > 0) {
        const uint32_t mark = marks_[first - 1];
        if (Ends(mark)) before = mark & kValue;
        if (Begins(mark) == 1) before = first - 1;
        if (before != kNone) {
            before_granules = first - before;
            Unmark(before, before_granules);
            granules += before_granules;
            first = before;
        }
    }
    // The merged range first, so that the summaries above a neighbour that
    // merged into it stay as they are.
    if (joins_top) {
        top_ = first;
        if (before != kNone) FitGone(before, before_granules);
    } else {
        Add(first, granules);
        FitAdded(first, granules);
    }
    if (after_granules != 0) Lowered(after, after_granules);
    if (before != kNone) Lowered(before, before_granules);
}

uint32_t RangeMap::LengthAt(uint32_t address) const {
    const uint32_t granule = (address - base_) / kHeapGranule;
    if (granules_ == 0 || granule >= granules_) return 0;
    if (granule == top_) return (granules_ - top_) * kHeapGranule;
    return LengthAtGranule(granule) * kHeapGranule;
}

void RangeMap::TakeFront(uint32_t address, uint32_t length) {
    const uint32_t granule = (address - base_) / kHeapGranule;
    const uint32_t wanted = length / kHeapGranule;
    if (granule == top_) {
        top_ += wanted;
        return;
    }
    const uint32_t granules = LengthAtGranule(granule);
    Unmark(granule, granules);
    if (granules > wanted) Add(granule + wanted, granules - wanted);
    Lowered(granule, granules);
    FitCut(granule, granules, 0, granules - wanted);
}

bool RangeMap::FindBlock(uint32_t address, Block& block) const {
    if (granules_ == 0 || address % kHeapGranule != 0) return false;
    const uint32_t granule = (address - base_) / kHeapGranule;
    if (granule >= granules_) return false;
    const uint32_t mark = marks_[granule];
    if ((mark & kKind) != kBlock) return false;
    const uint32_t size = mark & kBlockSize;
    const bool pages = (mark & kPages) != 0;
    const uint32_t rounded = pages ? (size + kPageGranule - 1) & ~(kPageGranule - 1)
                                   : (size == 0 ? kHeapGranule : (size + kHeapGranule - 1) & ~(kHeapGranule - 1));
    block = Block{size, rounded, static_cast<uint8_t>(pages ? 1 : 0)};
    return true;
}

bool RangeMap::FindBlockHolding(uint32_t address, uint32_t& start, Block& block) const {
    if (granules_ == 0 || address < base_) return false;
    uint32_t granule = (address - base_) / kHeapGranule;
    if (granule >= top_) return false;  // the top is free, and past it lies no range
    // Inside a block every granule but its first holds 0, as does the inside
    // of a free range; the first mark met going down tells which it is.
    while (marks_[granule] == 0) {
        if (granule == 0) return false;
        --granule;
    }
    if ((marks_[granule] & kKind) != kBlock) return false;
    start = base_ + granule * kHeapGranule;
    return FindBlock(start, block) && address - start < block.size;
}

void RangeMap::MarkBlock(uint32_t address, uint32_t size, bool pages) {
    marks_[(address - base_) / kHeapGranule] = kBlock | (pages ? kPages : 0) | size;
}

void RangeMap::UnmarkBlock(uint32_t address) { marks_[(address - base_) / kHeapGranule] = 0; }

uint32_t RangeMap::TakeBlock(uint32_t length, uint32_t alignment, uint32_t size, bool pages) {
    const uint32_t address = Take(length, alignment);
    if (address != 0) MarkBlock(address, size, pages);
    return address;
}

bool RangeMap::GiveBlock(uint32_t address, bool pages) {
    Block block{};
    if (!FindBlock(address, block) || (block.pages != 0) != pages) return false;
    UnmarkBlock(address);
    Give(address, block.rounded);
    return true;
}

std::vector<std::pair<uint32_t, uint32_t>> RangeMap::List() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    if (granules_ == 0) return out;
    for (uint32_t granule = FindFrom(0, 1); granule != kNone;) {
        const uint32_t granules = LengthAtGranule(granule);
        out.emplace_back(base_ + granule * kHeapGranule, granules * kHeapGranule);
        granule = FindFrom(granule + granules, 1);
    }
    if (top_ < granules_) out.emplace_back(base_ + top_ * kHeapGranule, (granules_ - top_) * kHeapGranule);
    return out;
}

}  // namespace memory::detail
