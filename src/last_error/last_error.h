// The calling guest thread's last error, kept where the title's wrappers keep
// it: r13 holds the processor-control block, whose thread block holds the code.
#pragma once

#include <cstdint>

namespace last_error {

namespace control_block {
inline constexpr uint32_t kThreadBlock = 256;      // u32: the current thread block
inline constexpr uint32_t kLastErrorLocked = 336;  // u32: non-zero leaves the last error alone
}  // namespace control_block
namespace thread_block {
inline constexpr uint32_t kLastError = 352;  // u32
}  // namespace thread_block

inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kStatusInvalidParameter = 0xC000000D;

// Stores the code as the thread's last error unless the block's lock word is set.
void Set(uint8_t* base, uint32_t control_block, uint32_t code);
// The same with the error code of a kernel status; answers that code.
uint32_t SetFromStatus(uint8_t* base, uint32_t control_block, uint32_t status);

}  // namespace last_error
