// A watch over the bytes the native heap has not handed out. At its start it
// notes the heap's free ranges and their bytes, and which pages of physical
// memory were ever written; from then on it records, through the heap's own
// hook, every range the heap hands out (a block or pages placed, a block
// grown in place or moved, physical memory taken). Changes() then names
//  - every byte that was free in the heap's range at the start, lies in no
//    range handed out since, and differs from its noted value;
//  - every non-zero byte of physical memory on a page that was never written
//    before the start and that no physical memory handed out since holds
//    (physical memory taken before the start is not known to the watch: the
//    pages written by then are left alone; and the physical memory behind
//    the window's top from 0xFFD00000, which belongs to no heap and where
//    the test worlds place records of their own, is not watched);
// that is, a byte nobody was given that somebody wrote (a write through a
// stale or wild pointer, an overrun past a block's end). The heap keeps its
// books on the host and writes nothing into free ranges itself, so the check
// needs no pattern: the bytes are compared as they were. A write of the value
// a byte already held goes unseen. Bytes of the memory file never written
// (which read as zero) are neither read nor noted: the watch gives the
// heap's untouched range no memory.
//
// The heap must be serving `image` (a FreshHeap over it) with its range
// reserved; one watch at a time (the heap has one hook).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "support/guest_image.h"

namespace test_support {

class FreeBytesWatch {
public:
    explicit FreeBytesWatch(const GuestImage& image);
    ~FreeBytesWatch();  // the hook is taken away
    FreeBytesWatch(const FreeBytesWatch&) = delete;
    FreeBytesWatch& operator=(const FreeBytesWatch&) = delete;

    struct Change {
        uint32_t address;
        uint8_t was, now;
    };
    // The changed bytes, ascending, at most `most` of them.
    std::vector<Change> Changes(size_t most = 16) const;
    // The free bytes of the heap's range noted at the start.
    uint64_t Watched() const { return watched_; }
    // The ranges handed out since the start, {first, bytes}, in the order taken.
    std::vector<std::pair<uint32_t, uint32_t>> HandedOut() const;

private:
    static constexpr uint32_t kPage = 0x1000;
    const GuestImage& image_;
    std::vector<std::pair<uint32_t, uint32_t>> free_;
    uint64_t watched_ = 0;
    // The noted bytes of every 4 KiB page (by its address) that held a
    // non-zero free byte; a page not here held only zeros where it was free.
    std::map<uint32_t, std::vector<uint8_t>> pages_;
    // The physical memory's written pages at the start, {offset in the
    // memory file, bytes}.
    std::vector<std::pair<uint64_t, uint64_t>> physical_written_;
    mutable std::mutex mutex_;
    std::vector<std::pair<uint32_t, uint32_t>> handed_out_;
};

// Every change as one line: the address, the noted byte and the new one.
std::string Describe(const std::vector<FreeBytesWatch::Change>& changes);

}  // namespace test_support
