// Two runs of a race compared by their guest memory: the hash of every
// 64 KiB block of the memory file either run has written, with the ranges a
// world names left out, and the bytes every race leaves that no one reads
// and the native and translated forms leave unalike.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/guest_image.h"

namespace test_support {

// A guest range left out of the comparison: [address, address + bytes).
struct GuestRange {
    uint32_t address, bytes;
};

// The hash of every 64 KiB block of the memory file that has been written,
// by its offset in the file, in order (blocks whose bytes are all zero left
// out, so a block one run never wrote compares as zeros), each range of
// `masked` made zero before hashing (at the lowest view that maps it, an
// alias view's range too; a range past 2^32 goes on at guest 0).
std::vector<std::pair<uint64_t, uint64_t>> WrittenBlockHashes(const GuestImage& image,
                                                              const std::vector<GuestRange>& masked);

// The bytes a race leaves from its stack that no one reads, at the
// addresses the title uses:
// - bytes +18 and +19 of each of the seven car inputs (the pointers at
//   race_data::kCarInputTable): the race flow clears a car input in a record
//   on its stack (+0 to +17) and copies all 20 bytes into the racer's slot,
//   so those two carry whatever the stack held there; the title's clears
//   never write them and nothing reads them but those copies;
// - ZoneRangeStaleBytes (below).
std::vector<GuestRange> RaceStaleStackBytes(const GuestImage& image);

// RaceStaleStackBytes through a run that goes on past the race's release:
// once the car inputs or the zones' block are released (their words 0), the
// freed records keep their stale bytes, so the last ones seen stay left out
// (in worlds whose heap hands no released block out again).
class RaceStaleStackBytesOfARun {
public:
    std::vector<GuestRange> Now(const GuestImage& image);

private:
    std::vector<GuestRange> inputs_, zones_;
};

// In each zone's route ranges in use (the zones' block at its title word),
// the pad and the items that no entry names of both the branch and the
// excluded list: a zone's set-up builds each range in a record on its
// stack, resets the lists (chains, heads and count, not the pad or the
// items) and copies all 1,064 bytes into the zone, so those carry what the
// stack held there (a return address a translated callee saved where its
// native form writes nothing, say); nothing reads an item no entry names.
// {address, bytes}; none while the zones' block word is 0.
std::vector<std::pair<uint32_t, uint32_t>> ZoneRangeStaleBytes(const GuestImage& image);

// The guest addresses of the blocks whose hashes differ between two
// WrittenBlockHashes results (at most eight), each with a leading space.
std::string DifferingBlocks(const std::vector<std::pair<uint64_t, uint64_t>>& a,
                            const std::vector<std::pair<uint64_t, uint64_t>>& b);

}  // namespace test_support
