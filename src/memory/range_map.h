// What every 16-byte granule of the native heap's guest range is: the start
// of a block, part of a free range, or neither; and first fit over the free
// ranges in logarithmic time.
//
// The free space from the last block up to the end of the range (the "top")
// is kept apart: it is always the highest-addressed free range, so the last
// candidate of first fit, and taking from it or giving back next to it costs
// no search. Everything else is told by one host word per granule (the
// "marks"): the first granule of a free range holds its length in granules,
// its last granule holds its first granule's index, and the first granule of a
// block holds the block's requested size and kind. Above the marks, a tree of
// fixed shape with sixteen children per node keeps, for every run of granules
// it covers, the longest free range that begins in it. The lowest-addressed
// range of at least a given length is then one descent through six levels of
// sixteen words each, changing a range touches one path, and finding a block
// is one read. For the lengths most calls ask for (up to 64 granules) a bound
// on that lowest range is kept per length, brought down when a range begins
// or grows and moved up when the range it names is cut: most calls check the
// range at the bound and need no descent. The marks are reserved as host address space once and filled
// in only where the heap has been used; no call allocates host memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace memory::detail {

struct Block {
    uint32_t size;     // bytes the caller asked for
    uint32_t rounded;  // bytes taken from the range
    uint8_t pages;     // 0 for a heap block, 1 for a page allocation
};

class RangeMap {
public:
    RangeMap() = default;
    RangeMap(const RangeMap&) = delete;
    RangeMap& operator=(const RangeMap&) = delete;
    ~RangeMap();

    // Starts over with one free range: the whole of [base, base + size).
    // size is a multiple of 16 and at most the size of the native range.
    // False when the host has no address space left for the marks.
    bool Start(uint32_t base, uint32_t size);
    // Forgets every range (Start must be called again before use).
    void Clear();

    // First fit: the lowest-addressed free range that can hold `length` bytes
    // at `alignment` (a power of two, 16 or more) is cut; a gap before the
    // aligned start stays free. Answers the aligned start, or 0.
    uint32_t Take(uint32_t length, uint32_t alignment);
    // Makes [address, address + length) free, merged with the free ranges
    // that end at address and begin at address + length.
    void Give(uint32_t address, uint32_t length);

    // The length of the free range that begins at address, or 0 when none
    // does (address may be the end of the range).
    uint32_t LengthAt(uint32_t address) const;
    // Cuts `length` bytes off the front of the free range that begins at
    // address; it must be at least that long.
    void TakeFront(uint32_t address, uint32_t length);

    // The block that begins at address: false for any other address (one
    // outside the range, inside a block or free) and before Start.
    bool FindBlock(uint32_t address, Block& block) const;
    // The block that holds address within the bytes it was asked with: its
    // start in `start`. False for an address in no block, in a block's
    // rounding past its size, or free. Walks the marks back from address to
    // the block's first granule, one word per 16 bytes.
    bool FindBlockHolding(uint32_t address, uint32_t& start, Block& block) const;
    // Records a block that begins at address (taken from the free ranges just
    // now, or resized in place); its rounded size follows from size and kind.
    void MarkBlock(uint32_t address, uint32_t size, bool pages);
    // Forgets the block at address; to be done before its bytes are given back.
    void UnmarkBlock(uint32_t address);
    // Take followed by MarkBlock at the answer (when not 0), in one call.
    uint32_t TakeBlock(uint32_t length, uint32_t alignment, uint32_t size, bool pages);
    // When a block of that kind (pages or not) begins at address: forgets it
    // and gives its bytes back. False, with nothing changed, otherwise.
    bool GiveBlock(uint32_t address, bool pages);

    // Every free range as {start, length}, ascending.
    std::vector<std::pair<uint32_t, uint32_t>> List() const;

private:
    static constexpr int kLevels = 6;  // summary levels above the marks

    uint32_t LengthAtGranule(uint32_t granule) const;
    // Whether `length` bytes at `alignment` fit in the granules from `first`
    // on; `aligned` gets the aligned start.
    bool Fits(uint32_t first, uint32_t granules, uint32_t length, uint32_t alignment, uint32_t& aligned) const;
    // The marks of a range, set or cleared; the summaries are not touched.
    void Mark(uint32_t first, uint32_t granules);
    void Unmark(uint32_t first, uint32_t granules);
    // Marks a new range and raises the summaries above it.
    void Add(uint32_t first, uint32_t granules);
    // The summaries after a range of `granules` begins at `granule`.
    void Raised(uint32_t granule, uint32_t granules);
    // The summaries after a range of `granules` that began at `granule` was
    // unmarked (or marked shorter); any range marked meanwhile must have been
    // raised first.
    void Lowered(uint32_t granule, uint32_t granules);
    // The lowest granule at or after `from` where a free range of at least
    // `granules` granules begins, or kNone.
    uint32_t FindFrom(uint32_t from, uint32_t granules) const;
    // The lowest granule where a free range (the top aside) of at least
    // `granules` begins, or kNone: for small lengths from the kept bound
    // (checked there, else searched on from it), else one descent.
    uint32_t LowestCandidate(uint32_t granules);
    uint32_t FindLowest(uint32_t granules) const;
    // The kept bounds after a free range (the top aside) began at `first` or
    // grew to `granules` there (they must then come down to it); and, to
    // keep them close, after the range of `granules` at `granule` was cut
    // into a `gap` at its start and a `rest` at its end (either may be 0),
    // and after the range at `granule` became part of the top.
    void FitAdded(uint32_t first, uint32_t granules);
    void FitCut(uint32_t granule, uint32_t granules, uint32_t gap, uint32_t rest);
    void FitGone(uint32_t granule, uint32_t granules);
    uint32_t Descend(int level, uint32_t index, uint32_t granules) const;

    uint32_t base_ = 0;
    uint32_t granules_ = 0;  // in the range
    uint32_t top_ = 0;       // the top's first granule; granules_ when it is empty
    uint32_t* marks_ = nullptr;
    // fit_[n - 1], for the lengths of 1 to kFitSizes granules: at most the
    // first granule of the lowest free range (the top aside) of at least n
    // granules, or kNone when there is none. A range that shrinks or
    // goes leaves the bounds true; one that begins or grows brings them down.
    static constexpr uint32_t kFitSizes = 64;
    alignas(64) uint32_t fit_[kFitSizes] = {};
    // levels_[k][i]: the longest range beginning in the 16^(k+1) granules from
    // i * 16^(k+1) on; each level padded with zeros to whole groups of 16.
    uint32_t* levels_[kLevels] = {};
    uint32_t level_size_[kLevels] = {};
    size_t mapped_bytes_ = 0;
    void* mapping_ = nullptr;
};

}  // namespace memory::detail
