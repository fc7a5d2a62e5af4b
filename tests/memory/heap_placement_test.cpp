// The heap's placement against first fit done the plain way: long seeded
// sequences of HeapAlloc, HeapReAlloc, HeapFree, VirtualAlloc and VirtualFree
// give, call by call, the address a plain model of the heap's rules gives for
// the same call (the lowest free range that holds the rounded size at its
// alignment; a resize in place when it shrinks or the free range after it is
// long enough, else a new place taken before the old one is given back), and
// leave the same free ranges. Once on one thread, and once with every call
// made by a thread drawn at random from four, so that blocks are freed and
// resized by other threads than the one that made them; the threads take
// turns, so the sequence, and with it every address, is fixed by the seed.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "heap_fixture.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "plain_first_fit.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::HeapTest;
using memory_test::PlainFirstFit;

// The heap's rules over the plain first fit: what each call takes and gives.
class PlainHeap {
public:
    explicit PlainHeap(uint32_t base) : fit_(base, memory::kRangeSize) {}

    uint32_t Alloc(uint32_t size) { return Place(HeapRounded(size), memory::kHeapGranule); }
    uint32_t AllocPages(uint32_t size, uint32_t alignment) {
        const uint32_t rounded = (size + memory::kPageGranule - 1) & ~(memory::kPageGranule - 1);
        return Place(rounded, alignment <= memory::kPageGranule ? memory::kPageGranule : std::bit_ceil(alignment));
    }
    void Free(uint32_t address) {
        fit_.Give(address, taken_[address]);
        taken_.erase(address);
    }
    uint32_t Realloc(uint32_t address, uint32_t size) {
        const uint32_t old_rounded = taken_[address];
        const uint32_t rounded = HeapRounded(size);
        if (rounded > old_rounded) {
            const uint32_t growth = rounded - old_rounded;
            if (fit_.LengthAt(address + old_rounded) >= growth) {
                fit_.TakeFront(address + old_rounded, growth);
                taken_[address] = rounded;
                return address;
            }
            const uint32_t moved = fit_.Take(rounded, memory::kHeapGranule);
            taken_.erase(address);
            taken_[moved] = rounded;
            fit_.Give(address, old_rounded);
            return moved;
        }
        if (rounded < old_rounded) fit_.Give(address + rounded, old_rounded - rounded);
        taken_[address] = rounded;
        return address;
    }
    PlainFirstFit::Ranges List() const { return fit_.List(); }

private:
    static uint32_t HeapRounded(uint32_t size) {
        return size == 0 ? memory::kHeapGranule : (size + memory::kHeapGranule - 1) & ~(memory::kHeapGranule - 1);
    }
    uint32_t Place(uint32_t rounded, uint32_t alignment) {
        const uint32_t address = fit_.Take(rounded, alignment);
        taken_[address] = rounded;
        return address;
    }

    PlainFirstFit fit_;
    std::map<uint32_t, uint32_t> taken_;  // start -> rounded length
};

struct Live {
    uint32_t address = 0;  // 0: the slot is empty
    bool pages = false;
};

class HeapPlacementTest : public HeapTest {
protected:
    static constexpr uint32_t kSlots = 2048;

    void SetUp() override {
        HeapTest::SetUp();
        memory::Free(memory::Alloc(1, 0));  // reserves the range: the model starts from it whole
        plain_ = std::make_unique<PlainHeap>(range());
        ASSERT_EQ(memory::testing::FreeRanges(), plain_->List());
    }

    // Sizes from 0 to 64 KiB, most of them small, as a program's are.
    uint32_t Size() {
        const uint32_t pick = random_() % 100;
        if (pick < 60) return random_() % 129;
        if (pick < 85) return 129 + random_() % 896;
        if (pick < 97) return 1025 + random_() % 7168;
        return 8193 + random_() % 57344;
    }

    // One call on the heap and on the model, on a slot drawn at random: an
    // empty slot gets a heap block (or, one time in 24, pages); a full one is
    // freed or, for a heap block, resized. The first difference is kept.
    void Step(uint64_t call) {
        Live& slot = live_[random_() % kSlots];
        const uint32_t pick = random_() % 24;
        std::string what;
        uint32_t got = 0, expected = 0;
        if (slot.address == 0 && pick == 0) {
            static constexpr uint32_t kAlignments[] = {0, 0x1000, 0x10000};
            const uint32_t size = 1 + random_() % 0x6000;
            const uint32_t alignment = kAlignments[random_() % 3];
            got = memory::AllocPages(size, alignment);
            expected = plain_->AllocPages(size, alignment);
            slot = {got, true};
            what = "AllocPages(" + std::to_string(size) + ", " + std::to_string(alignment) + ")";
        } else if (slot.address == 0) {
            const uint32_t size = Size();
            got = memory::Alloc(size, 0);
            expected = plain_->Alloc(size);
            slot = {got, false};
            what = "Alloc(" + std::to_string(size) + ")";
        } else if (slot.pages || pick < 14) {
            const bool freed = slot.pages ? memory::FreePages(slot.address) : memory::Free(slot.address);
            plain_->Free(slot.address);
            got = freed ? 1 : 0;
            expected = 1;
            what = "Free of " + std::to_string(slot.address);
            slot = {};
        } else {
            const uint32_t size = Size();
            got = memory::Realloc(slot.address, size, 0);
            expected = plain_->Realloc(slot.address, size);
            what = "Realloc(" + std::to_string(slot.address) + ", " + std::to_string(size) + ")";
            slot.address = got;
        }
        if (got != expected && first_difference_.empty()) {
            first_difference_ = "call " + std::to_string(call) + ", " + what + ": " + std::to_string(got) +
                                " where the plain first fit gives " + std::to_string(expected);
        }
    }

    // Frees every live block on both, the free ranges compared before and after.
    void FreeAll() {
        ASSERT_EQ(memory::testing::FreeRanges(), plain_->List());
        for (Live& slot : live_) {
            if (slot.address == 0) continue;
            ASSERT_TRUE(slot.pages ? memory::FreePages(slot.address) : memory::Free(slot.address));
            plain_->Free(slot.address);
            slot = {};
        }
        EXPECT_EQ(memory::testing::FreeRanges(), (PlainFirstFit::Ranges{{range(), memory::kRangeSize}}));
    }

    std::unique_ptr<PlainHeap> plain_;
    std::vector<Live> live_ = std::vector<Live>(kSlots);
    std::mt19937 random_{20270101};
    std::string first_difference_;
};

TEST_F(HeapPlacementTest, ALongSeededSequenceOnOneThreadGivesThePlainFirstFitAddresses) {
    constexpr uint64_t kCalls = 120000;
    for (uint64_t call = 0; call < kCalls; ++call) {
        Step(call);
        ASSERT_EQ(first_difference_, "");
        if (call % 10000 == 0) {
            ASSERT_EQ(memory::testing::FreeRanges(), plain_->List()) << "after call " << call;
        }
    }
    FreeAll();
}

TEST_F(HeapPlacementTest, CallsTakenInTurnsByFourThreadsGiveThePlainFirstFitAddresses) {
    constexpr int kThreads = 4;
    constexpr uint64_t kCalls = 40000;
    // Which thread makes each call, drawn before any thread starts.
    std::vector<uint8_t> caller(kCalls);
    std::mt19937 draw(7);
    for (auto& thread : caller) thread = static_cast<uint8_t>(draw() % kThreads);
    // The call whose turn it is; the thread that made it passes the turn on,
    // and with it everything its call wrote.
    std::atomic<uint64_t> turn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (uint64_t call = 0; call < kCalls; ++call) {
                if (caller[call] != t) continue;
                while (turn.load(std::memory_order_acquire) != call) std::this_thread::yield();
                Step(call);
                turn.store(call + 1, std::memory_order_release);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(first_difference_, "");
    FreeAll();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
