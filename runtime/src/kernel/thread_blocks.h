// The per-thread kernel records a guest thread's r13 leads to: the
// processor-control block and the thread block it points at. Only the fields
// the title's code reads are laid out; the rest stays zero.
#pragma once

#include <cstdint>

namespace kivo::kernel {

namespace pcr {
inline constexpr uint32_t kThreadBlock = 256;      // u32: guest address of the current thread block
inline constexpr uint32_t kLastErrorLocked = 336;  // u32: non-zero leaves the last error alone; zero at start
inline constexpr uint32_t kSize = 0x400;
inline constexpr uint32_t kAlignment = 0x1000;
}  // namespace pcr

namespace thread_block {
inline constexpr uint32_t kThreadId = 0x14C;  // u32: the thread's id, never 0
inline constexpr uint32_t kLastError = 352;  // u32: the thread's last error
inline constexpr uint32_t kSize = 0x400;
inline constexpr uint32_t kAlignment = 0x10;
}  // namespace thread_block

static_assert(pcr::kLastErrorLocked + 4 <= pcr::kSize);
static_assert(thread_block::kLastError + 4 <= thread_block::kSize);

// Bytes above the initial stack pointer that belong to nobody's frame, so that
// the entry function may write into "its caller's" frame as guest code does.
inline constexpr uint32_t kStackRedZone = 0x100;
inline constexpr uint32_t kStackAlignment = 0x1000;

}  // namespace kivo::kernel
