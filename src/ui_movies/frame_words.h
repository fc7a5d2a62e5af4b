// The words a translated body's prologue leaves below the caller's r1, for
// the natives that stand in for translated bodies and keep their stack words
// (guest_frames::Open does the same on a register context).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "guest/byte_order.h"

namespace ui_movies {

// The return address at sp - 8, the `count` registers at `saved` (r31 first,
// as 64-bit registers) below it.
inline void SaveRegisterWords(uint8_t* base, uint32_t sp, uint32_t return_address, const uint64_t* saved,
                              size_t count) {
    guest::store_be<uint32_t>(base, sp - 8, return_address);
    for (size_t k = 0; k < count; ++k) guest::store_be<uint64_t>(base, sp - 16 - 8 * static_cast<uint32_t>(k), saved[k]);
}
inline void SaveRegisters(uint8_t* base, uint32_t sp, uint32_t return_address, std::initializer_list<uint64_t> saved) {
    SaveRegisterWords(base, sp, return_address, saved.begin(), saved.size());
}

// The whole prologue: the saves, then the back chain at sp - size. Answers
// the frame.
inline uint32_t OpenFrameWords(uint8_t* base, uint32_t sp, uint32_t size, uint32_t return_address,
                               const uint64_t* saved, size_t count) {
    SaveRegisterWords(base, sp, return_address, saved, count);
    const uint32_t frame = sp - size;
    guest::store_be<uint32_t>(base, frame, sp);
    return frame;
}
inline uint32_t OpenFrame(uint8_t* base, uint32_t sp, uint32_t size, uint32_t return_address,
                          std::initializer_list<uint64_t> saved) {
    return OpenFrameWords(base, sp, size, return_address, saved.begin(), saved.size());
}

}  // namespace ui_movies
