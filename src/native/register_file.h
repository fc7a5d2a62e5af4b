// The native renderer's register file: its own copy of the GPU registers the
// device record shadows, which registers it still has to send, and the
// device's register dirty words as the reader gathered them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <mutex>

namespace native {

class RegisterFile {
public:
    // Register numbers up to the last loop constant (0x4927).
    static constexpr uint32_t kRegisterCount = 0x4928;

    uint32_t Value(uint32_t reg) const;
    void SetValue(uint32_t reg, uint32_t value);

    bool IsDirty(uint32_t reg) const;
    void MarkDirty(uint32_t reg);
    void ClearDirty(uint32_t reg);

    // The register dirty words ORed in by every read since the last Take.
    uint64_t Accumulated(uint32_t word) const;
    void Accumulate(uint32_t word, uint64_t bits);
    void TakeAccumulated(uint64_t out[3]);

    // Every value 0, nothing dirty, nothing accumulated.
    void Reset();

private:
    mutable std::mutex mutex_;
    std::array<uint32_t, kRegisterCount> values_{};
    std::bitset<kRegisterCount> dirty_;
    uint64_t accumulated_[3] = {};
};

// The renderer's register file (one per process).
RegisterFile& Registers();

// Marks the registers of a register-block write dirty in the renderer's file:
// bit 63 of `mask` stands for `first`, bit 62 for first + 1, and so on.
// Numbers past the file are passed over.
void MarkRegistersDirty(uint32_t first, uint64_t mask);

}  // namespace native
