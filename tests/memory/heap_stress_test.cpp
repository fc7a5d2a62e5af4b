// Many threads allocating, resizing and freeing at once: every block keeps its
// own bytes, and once all are freed the range is one free range again.
#include <atomic>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "heap_fixture.h"
#include "memory/native_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::HeapTest;

// Worker threads each run a seeded mix of heap calls on a private list of live blocks, so what
// they share is the heap, the guest bytes and an atomic fault total. A block is stamped when it is
// made or resized and compared before it is resized or freed, so a write through an overlapping
// block shows up as a fault. Workers count faults and the test body asserts on the sum after
// joining them, when the free ranges no longer change.
constexpr int kThreads = 8;
constexpr int kOperations = 20000;

// `size` is the number of stamped bytes, which for pages can be less than was allocated.
struct Live {
    uint32_t address;
    uint32_t size;
    uint8_t tag;
    bool pages;
};

class HeapStressTest : public HeapTest {
protected:
    void Stamp(const Live& block) {
        // The pattern wraps at 256: tag 0xFE gives FE, FF, 00, 01.
        for (uint32_t i = 0; i < block.size; ++i) base()[block.address + i] = static_cast<uint8_t>(block.tag + i);
    }
    // The first `length` bytes still hold the block's stamp.
    bool Intact(const Live& block, uint32_t length) {
        for (uint32_t i = 0; i < length; ++i)
            if (base()[block.address + i] != static_cast<uint8_t>(block.tag + i)) return false;
        return true;
    }

    // One thread's share: answers the number of faults it saw.
    int Work(int seed) {
        std::mt19937 random(static_cast<uint32_t>(seed));
        std::vector<Live> live;
        int faults = 0;
        // One draw in eight goes up to 65535 bytes, the others up to 511; 0 is possible too.
        auto sizes = [&] { return random() % 8 == 0 ? random() % 65536 : random() % 512; };
        for (int op = 0; op < kOperations; ++op) {
            const uint32_t choice = random() % 16;
            const uint8_t tag = static_cast<uint8_t>(random());
            if (live.empty() || choice < 6) {
                const bool zeroed = choice == 0;
                Live block{memory::Alloc(sizes(), zeroed ? memory::kHeapZeroMemory : 0), 0, tag, false};
                block.size = memory::Size(block.address);
                if (block.address % 16 != 0 || block.size == 0xFFFFFFFF) ++faults;
                if (zeroed) {
                    for (uint32_t i = 0; i < block.size; ++i) faults += base()[block.address + i] != 0;
                }
                Stamp(block);
                live.push_back(block);
            } else if (choice == 6) {
                Live block{memory::AllocPages(1 + random() % 0x5000, random() % 4 == 0 ? 0x10000 : 0), 0, tag, true};
                // Even a 1-byte request takes a whole page, so stamping 0x1000 bytes stays inside
                // the allocation.
                block.size = 0x1000;
                faults += !memory::IsPages(block.address);
                Stamp(block);
                live.push_back(block);
            } else {
                const size_t index = random() % live.size();
                Live block = live[index];
                // Choices 7 to 11 free the block and 12 to 15 resize it, but pages are freed in
                // both cases, as Realloc is used on heap blocks.
                if (choice < 12 || block.pages) {
                    // Compared before the free, since afterwards another thread may own and stamp
                    // this address.
                    faults += !Intact(block, block.size);
                    faults += block.pages ? !memory::FreePages(block.address) : !memory::Free(block.address);
                    live[index] = live.back();
                    live.pop_back();
                } else {
                    const uint32_t new_size = sizes();
                    const uint32_t moved = memory::Realloc(block.address, new_size, 0);
                    Live resized{moved, new_size, tag, false};
                    // What was kept must be the old stamp.
                    for (uint32_t i = 0; i < std::min(block.size, new_size); ++i)
                        faults += base()[moved + i] != static_cast<uint8_t>(block.tag + i);
                    // The size reported is the one asked for, not the rounded one: 100 stays 100,
                    // not 112.
                    faults += memory::Size(moved) != new_size;
                    // The fresh tag covers the grown part as well, whose bytes the loop above
                    // leaves unchecked.
                    Stamp(resized);
                    live[index] = resized;
                }
            }
        }
        for (const Live& block : live) {
            faults += !Intact(block, block.size);
            faults += block.pages ? !memory::FreePages(block.address) : !memory::Free(block.address);
        }
        return faults;
    }
};

TEST_F(HeapStressTest, EightThreadsKeepEveryBlockApartAndGiveEverythingBack) {
    memory::Free(memory::Alloc(1, 0));  // reserve before the threads start
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { faults += Work(1000 + t); });
    // Physical memory at the same time, through the runtime's own locks.
    threads.emplace_back([&] {
        for (int i = 0; i < 2000; ++i) {
            const uint32_t address = memory::AllocPhysical(0x1000 * (1 + i % 4), 0, 0xFFFFFFFF, 0, 4);
            faults += address == 0;
            memory::FreePhysical(address);
        }
    });
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(faults.load(), 0);
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;
    // Equality with one pair also requires neighbouring free ranges to have been merged, not just
    // the right total.
    EXPECT_EQ(memory::testing::FreeRanges(), (Ranges{{range(), memory::kRangeSize}}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
