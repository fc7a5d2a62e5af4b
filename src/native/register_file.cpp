/*
 * Keeps register values, dirty flags and three accumulated words behind one mutex, each method
 * taking the lock for its own call only. Values and flags are independent, so a caller that stores
 * a value marks it dirty separately.
 */
#include "native/register_file.h"

#include "native/register_reader.h"

namespace native {

uint32_t RegisterFile::Value(uint32_t reg) const {
    std::lock_guard lock(mutex_);
    // An out-of-range number reads as 0, just like a register that holds 0.
    return reg < kRegisterCount ? values_[reg] : 0;
}

void RegisterFile::SetValue(uint32_t reg, uint32_t value) {
    std::lock_guard lock(mutex_);
    if (reg < kRegisterCount) values_[reg] = value;
}

bool RegisterFile::IsDirty(uint32_t reg) const {
    std::lock_guard lock(mutex_);
    return reg < kRegisterCount && dirty_[reg];
}

void RegisterFile::MarkDirty(uint32_t reg) {
    std::lock_guard lock(mutex_);
    if (reg < kRegisterCount) dirty_[reg] = true;
}

void RegisterFile::ClearDirty(uint32_t reg) {
    std::lock_guard lock(mutex_);
    if (reg < kRegisterCount) dirty_[reg] = false;
}

uint64_t RegisterFile::Accumulated(uint32_t word) const {
    std::lock_guard lock(mutex_);
    return word < 3 ? accumulated_[word] : 0;
}

void RegisterFile::Accumulate(uint32_t word, uint64_t bits) {
    std::lock_guard lock(mutex_);
    if (word < 3) accumulated_[word] |= bits;
}

void RegisterFile::TakeAccumulated(uint64_t out[3]) {
    std::lock_guard lock(mutex_);
    // Copying and clearing under one lock means bits accumulated concurrently land in this take or
    // the next, never lost between.
    for (int i = 0; i < 3; ++i) {
        out[i] = accumulated_[i];
        accumulated_[i] = 0;
    }
}

void RegisterFile::Reset() {
    std::lock_guard lock(mutex_);
    values_.fill(0);
    dirty_.reset();
    for (uint64_t& word : accumulated_) word = 0;
}

RegisterFile& Registers() {
    static RegisterFile file;
    return file;
}

void MarkRegistersDirty(uint32_t first, uint64_t mask) {
    AddRegisterMarks(first, mask);  // the draw-time reader's marks
    RegisterFile& file = Registers();
    while (mask) {
        // The loop test keeps zero out of __builtin_clzll, which is undefined for it. With first
        // 0x2000 and mask 0xA000000000000000, the passes mark 0x2000, then 0x2002.
        const int from_top = __builtin_clzll(mask);
        const uint32_t reg = first + static_cast<uint32_t>(from_top);
        if (reg >= first) file.MarkDirty(reg);  // a number wrapping past 2^32 is past the file
        mask &= ~(0x8000000000000000ull >> from_top);
    }
}

}  // namespace native
