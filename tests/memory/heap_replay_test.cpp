// A long seeded sequence of heap calls on one thread gives the results that
// were recorded from the heap as first written: every address handed out
// (heap blocks and pages), every failure answer, every size reported, and the
// bytes of every block that comes back zeroed or resized. Placement is first
// fit by lowest address, so these results are fixed by the calls alone; a
// faster structure for the free ranges must give them unchanged.
//
// The recorded table keeps the first results one by one and then every
// thousandth, with a digest of the whole sequence, so that a change shows
// where it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "guest/byte_order.h"
#include "heap_fixture.h"
#include "memory/native_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::HeapTest;

constexpr int kCalls = 40000;
constexpr uint32_t kNoAddress = 0xFFFFFFFFu;  // recorded for a result of 0

// splitmix64: the same numbers on every host and library.
class Numbers {
public:
    explicit Numbers(uint64_t seed) : state_(seed) {}
    uint32_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
    uint32_t Below(uint32_t bound) { return Next() % bound; }

private:
    uint64_t state_;
};

uint64_t Fnv(uint64_t hash, uint32_t word) {
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((word >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
    return hash;
}

struct Live {
    uint32_t address;
    uint32_t size;
    bool pages;
    uint8_t tag;
};

class HeapReplayTest : public HeapTest {
protected:
    // Sizes from 1 B to 64 KiB, most of them small.
    uint32_t BlockSize() {
        const uint32_t pick = numbers_.Below(100);
        if (pick < 55) return 1 + numbers_.Below(256);
        if (pick < 80) return 257 + numbers_.Below(1792);
        if (pick < 95) return 2049 + numbers_.Below(14336);
        return 16385 + numbers_.Below(49152);
    }

    uint32_t Offset(uint32_t address) const { return address == 0 ? kNoAddress : address - range(); }

    void Stamp(const Live& block) {
        for (uint32_t i = 0; i < block.size; ++i) base()[block.address + i] = static_cast<uint8_t>(block.tag + i);
    }
    bool Intact(const Live& block, uint32_t length) const {
        for (uint32_t i = 0; i < length; ++i)
            if (base()[block.address + i] != static_cast<uint8_t>(block.tag + i)) return false;
        return true;
    }
    // The bytes of a heap block's whole granule: the zeroed or copied part
    // and what the rest of the granule kept.
    uint32_t GranuleDigest(uint32_t address, uint32_t size) const {
        const uint32_t granule = size == 0 ? 16 : (size + 15) & ~15u;
        uint64_t hash = 0xCBF29CE484222325ull;
        for (uint32_t i = 0; i < granule; i += 4) hash = Fnv(hash, guest::load_be<uint32_t>(base(), address + i));
        return static_cast<uint32_t>(hash ^ (hash >> 32));
    }

    size_t PickHeapBlock() {
        for (int tries = 0; tries < 8; ++tries) {
            const size_t index = numbers_.Below(static_cast<uint32_t>(live_.size()));
            if (!live_[index].pages) return index;
        }
        return live_.size();
    }
    bool IsLive(uint32_t address) const {
        return std::any_of(live_.begin(), live_.end(), [&](const Live& block) { return block.address == address; });
    }
    void Forget(size_t index) {
        live_[index] = live_.back();
        live_.pop_back();
    }

    // One call chosen from the numbers; its results go to `results_`.
    void OneCall(int call) {
        // The number of live blocks swings between a few hundred and thousands.
        const size_t target = (call / 5000) % 2 == 0 ? 4000 : 600;
        const uint32_t pick = numbers_.Below(100);
        const bool grow = live_.size() < target;
        const uint8_t tag = static_cast<uint8_t>(numbers_.Next());
        if (live_.empty() || (grow && pick < 55) || (!grow && pick < 20)) {
            const bool zeroed = numbers_.Below(6) == 0;
            const uint32_t size = BlockSize();
            const Live block{memory::Alloc(size, zeroed ? memory::kHeapZeroMemory : 0), size, false, tag};
            results_.push_back(Offset(block.address));
            if (zeroed) results_.push_back(GranuleDigest(block.address, size));
            Stamp(block);
            live_.push_back(block);
        } else if (pick < 62) {
            static constexpr uint32_t kAlignments[] = {0, 0x1000, 0x2000, 0x10000};
            const uint32_t size = 1 + numbers_.Below(0x6000);
            const uint32_t address = memory::AllocPages(size, kAlignments[numbers_.Below(4)]);
            results_.push_back(Offset(address));
            const uint32_t rounded = (size + 0xFFF) & ~0xFFFu;
            for (uint32_t i = 0; i < rounded; ++i) faults_ += base()[address + i] != 0;
            const Live block{address, size, true, tag};
            Stamp(block);
            live_.push_back(block);
        } else if (pick < 85) {
            const size_t index = numbers_.Below(static_cast<uint32_t>(live_.size()));
            const Live block = live_[index];
            faults_ += !Intact(block, block.size);
            const bool freed = block.pages ? memory::FreePages(block.address) : memory::Free(block.address);
            results_.push_back(freed ? 1 : 0);
            Forget(index);
            freed_.push_back(block);
        } else if (pick < 95) {
            const size_t index = PickHeapBlock();
            if (index == live_.size()) return;
            const Live block = live_[index];
            const bool zeroed = numbers_.Below(4) == 0;
            const uint32_t size = numbers_.Below(3) == 0 ? 1 + numbers_.Below(block.size + 16) : BlockSize();
            const uint32_t moved = memory::Realloc(block.address, size, zeroed ? memory::kHeapZeroMemory : 0);
            results_.push_back(Offset(moved));
            if (moved == 0) return;
            results_.push_back(GranuleDigest(moved, size));
            const Live kept{moved, std::min(size, block.size), false, block.tag};
            faults_ += !Intact(kept, kept.size);
            live_[index] = Live{moved, size, false, tag};
            Stamp(live_[index]);
        } else if (pick < 97) {
            const Live& block = live_[numbers_.Below(static_cast<uint32_t>(live_.size()))];
            results_.push_back(memory::Size(block.address));
        } else {
            // Calls that must fail: addresses given back, interiors, the
            // wrong kind of allocation.
            const Live& block = live_[numbers_.Below(static_cast<uint32_t>(live_.size()))];
            if (freed_.empty()) return;
            const uint32_t stale = freed_[numbers_.Below(static_cast<uint32_t>(freed_.size()))].address;
            if (IsLive(stale)) return;  // handed out again: no longer stale
            switch (numbers_.Below(5)) {
                case 0:
                    results_.push_back(memory::Free(stale) ? 1 : 0);
                    break;
                case 1:
                    results_.push_back(Offset(memory::Realloc(stale, 64, 0)));
                    break;
                case 2:
                    results_.push_back(memory::Size(block.address + 16));
                    break;
                case 3:
                    results_.push_back(block.pages ? memory::Free(block.address) : memory::FreePages(block.address));
                    break;
                default:
                    results_.push_back(Offset(memory::Realloc(block.address, 0x80000000u, 0)));
                    break;
            }
        }
    }

    // Runs the whole sequence; ends with the free ranges as they are then,
    // and checks that freeing everything leaves the range whole.
    std::vector<uint32_t> Replay() {
        for (int call = 0; call < kCalls; ++call) OneCall(call);
        for (const auto& [start, length] : memory::testing::FreeRanges()) {
            results_.push_back(start - range());
            results_.push_back(length);
        }
        for (const Live& block : live_) {
            faults_ += !Intact(block, block.size);
            faults_ += block.pages ? !memory::FreePages(block.address) : !memory::Free(block.address);
        }
        return results_;
    }

    Numbers numbers_{0x51AB0001};
    std::vector<Live> live_;
    std::vector<Live> freed_;  // given back, possibly handed out again since
    std::vector<uint32_t> results_;
    int faults_ = 0;
};

// Recorded from the heap as first written.
constexpr size_t kRecordedCount = 52911;
constexpr uint64_t kRecordedDigest = 0x93d0de9157dbc00dull;
constexpr uint32_t kRecordedFirst[] = {
    0x00000000, 0x00000001, 0x00000000, 0x00000001, 0x00000000, 0x00000001, 0x00000000, 0x00001000, 0x00000001,
    0x00000040, 0x00000050, 0x0000C5E0, 0x0000C600, 0x000101F0, 0x000109D0, 0x00010AD0, 0x00000001, 0x00000001,
    0x000101F0, 0xA87B4EF6, 0x000103B0, 0x00010B40, 0x00000040, 0x0000C600, 0xE0F07F62, 0x0000C810, 0x0000C8B0,
    0x0000CA80, 0x0000CEB0, 0xEFC56815, 0x0000E910, 0x0000ECE0, 0x00014A40, 0x0000C5E0, 0x7D46312D, 0x00000001,
    0x00000001, 0x0000ED50, 0x0000F050, 0x00024000, 0x0000F150, 0x6011CF2C, 0x00010B40, 0x00000001, 0x0000F230,
    0x0000F910, 0x000126F0, 0x88FE8E43, 0x0000F150, 0x0000F9E0, 0x83883637, 0x0000FAE0, 0x469FE398, 0x00015000,
    0x0000C5F0, 0x00000001, 0x0000C5F0, 0xAA569881, 0x00000001, 0x0000C6B0, 0x0000C780, 0x0000FAE0, 0x0000FE90,
    0x3D49A387, 0x0000FF40, 0x0000C7E0, 0x00000001, 0x0000ED50, 0x000103B0, 0x00018000, 0xFC1F1FD4, 0x00030000,
    0x0000E910, 0x0000000C, 0x00000001, 0x00020A40, 0x0000E950, 0x0000E9C0, 0x00014370, 0x0000EA60, 0x00000001,
    0x0000EAB0, 0x0000EB10, 0x00000001, 0x0000EB90, 0x0000EC40, 0x0000EE00, 0x00000000, 0x902A5492, 0x0000C800,
    0x0000EEE0, 0x0000EF40, 0x4842B80D, 0x000244C0, 0x00000001, 0x00000001, 0x00000050, 0x0000C5E0, 0x3A9F3FAC,
    0x00000001, 0x000000C0, 0x00010AD0, 0x27A433B6, 0x00000260, 0x00000001, 0x00001680, 0xB308D91E, 0x000019E0,
    0x00001AA0, 0x00001E60, 0x6E170FF7, 0x00000001, 0x00002140, 0x00000001, 0x00003000, 0x00000001, 0x00009000,
    0x00002200, 0x00000001, 0x00000001, 0x00000001, 0x00040000, 0x000000C0, 0x00000190, 0x000001A0, 0xB7B8C839,
    0x000001F0, 0x00000001, 0x00002200, 0x00000001, 0x00000001, 0x00002270, 0x00000001, 0x00000001, 0x00001680,
    0xC92D4671, 0x000017C0, 0x00001860, 0x00000001, 0x00027330, 0x000018D0, 0x00000001, 0x0002AC90, 0x8759B4B6,
    0x00044000, 0xE850CBE4, 0x00000001, 0x00034000, 0x00001CE0, 0x00000001, 0x00000001, 0x00001DA0, 0x00000001,
    0x00000000, 0x00000001, 0x00002620, 0x789BD61C, 0x00000001, 0x00050000, 0x00000000, 0xA4FDCCC3, 0x000027B0,
    0x00060000, 0x00000001, 0x0000A130, 0x00000001, 0xFFFFFFFF, 0x00001860, 0x000149E0, 0xFEC68B67, 0x00002E30,
    0x00002EA0, 0x00002F00, 0x00000001, 0x00000001, 0x0000BF20, 0x00037000, 0x00000001, 0x000000C0, 0x00000020,
    0x0000C340, 0x1BB6429D, 0x00002140, 0x8BAA8A82, 0x00000001, 0x00000001, 0x00000001, 0x00000001, 0x00000130,
    0x00000001, 0x00000001, 0x00003000, 0x00003260, 0x00000001, 0x00003730, 0x8258C2B8, 0x00003E00, 0x00044000,
    0x00002270, 0x212DC8BE,
};
constexpr size_t kSpotStride = 1000;  // the results at 1000, 2000, ...
constexpr uint32_t kRecordedSpots[] = {
    0x000206A0, 0x0009DFB0, 0x00000CB0, 0x7F5FDF68, 0x00022C00, 0x00284510, 0x00F56000, 0xFF7C0705, 0x00003B20,
    0x00000001, 0x02410000, 0x7E8B1D78, 0x00000001, 0x02E60000, 0x02BB7000, 0x00000001, 0x0002A2F0, 0x03826000,
    0x0003FB10, 0x0000A220, 0x00000001, 0x00003210, 0x01DEA000, 0x04FFA000, 0x05353000, 0x05742000, 0x05B72000,
    0x00000001, 0xFFFFFFFF, 0x557DEAC0, 0x009BE000, 0x0006EB60, 0x03A299E0, 0x00074E10, 0x079C4000, 0x04302000,
    0x08132000, 0x00000001, 0x555FB82A, 0x01438000, 0x000A30F0, 0x00356000, 0x01000000, 0x2C0007EA, 0x00000020,
    0x00000070, 0x00000250, 0x00001000, 0x00001000, 0x00001000, 0x00001000, 0x0000B000,
};

TEST_F(HeapReplayTest, GivesTheRecordedResultsForTheSameCalls) {
    const std::vector<uint32_t> results = Replay();
    EXPECT_EQ(faults_, 0) << "blocks lost their bytes, or zeroed memory was not zero";
    ASSERT_EQ(results.size(), kRecordedCount);
    for (size_t i = 0; i < std::size(kRecordedFirst); ++i)
        ASSERT_EQ(results[i], kRecordedFirst[i]) << "result " << i << " differs";
    for (size_t n = 0; n < std::size(kRecordedSpots); ++n) {
        const size_t i = kSpotStride * (n + 1);
        EXPECT_EQ(results[i], kRecordedSpots[n]) << "result " << i << " differs";
    }
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint32_t word : results) hash = Fnv(hash, word);
    EXPECT_EQ(hash, kRecordedDigest) << "the sequence differs between the results checked one by one";
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(memory::testing::FreeRanges(), (Ranges{{range(), memory::kRangeSize}}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
