// The blocks of the native heap by start address: an open-addressing hash
// table (linear probing, backward-shift deletion) that allocates only when it
// grows, so that a heap call costs no host allocation. Address 0 marks a free
// slot: no block ever starts at guest 0.
#pragma once

#include <cstdint>
#include <vector>

namespace memory {

struct Block {
    uint32_t size;     // bytes the caller asked for
    uint32_t rounded;  // bytes taken from the range
    uint8_t pages;     // 0 for a heap block, 1 for a page allocation
};

class BlockTable {
public:
    Block* Find(uint32_t address) {
        if (slots_.empty()) return nullptr;
        for (size_t i = Home(address);; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.address == address) return &slot.block;
            if (slot.address == 0) return nullptr;
        }
    }

    void Insert(uint32_t address, const Block& block) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        size_t i = Home(address);
        while (slots_[i].address != 0 && slots_[i].address != address) i = (i + 1) & mask_;
        if (slots_[i].address == 0) ++count_;
        slots_[i] = Slot{address, block};
    }

    void Erase(uint32_t address) {
        if (slots_.empty()) return;
        size_t hole = Home(address);
        while (slots_[hole].address != address) {
            if (slots_[hole].address == 0) return;
            hole = (hole + 1) & mask_;
        }
        --count_;
        // Pull later entries of the probe run back over the hole.
        for (size_t i = (hole + 1) & mask_; slots_[i].address != 0; i = (i + 1) & mask_) {
            const size_t home = Home(slots_[i].address);
            if (((i - home) & mask_) >= ((i - hole) & mask_)) {
                slots_[hole] = slots_[i];
                hole = i;
            }
        }
        slots_[hole] = Slot{};
    }

    size_t size() const { return count_; }
    void Clear() {
        slots_.clear();
        count_ = 0;
        mask_ = 0;
    }

private:
    struct Slot {
        uint32_t address = 0;
        Block block{};
    };

    size_t Home(uint32_t address) const {
        return static_cast<size_t>((static_cast<uint64_t>(address >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Slot& slot : old)
            if (slot.address != 0) Insert(slot.address, slot.block);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace memory
