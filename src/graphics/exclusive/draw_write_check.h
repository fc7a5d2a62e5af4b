// A debugging aid of the exclusive mode (native_renderer_check_draw_writes):
// which device fields the library's draw and its packet writers change
// besides the command buffer. Each checked routine runs between a copy of
// the device record's first 16 KiB and a word-by-word comparison with it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>

#include "kivo/ppc_context.h"

namespace native::exclusive {

inline constexpr uint32_t kCheckedBytes = 0x4000;
inline constexpr uint32_t kCommandBufferWrite = 0x28;  // changes with every packet: never compared

enum class CheckedRoutine : uint32_t {
    kConstants = 0,
    kRegisterBlocks,
    kRegisterBlocks2,
    kFetchConstants,
    kRegister2203,
    kDrawWithoutShaderLoad,
};
inline constexpr uint32_t kCheckedRoutineCount = 6;

struct CheckRecord {
    std::string_view name;
    uint64_t calls = 0;
    uint64_t segment_ends = 0;
    std::map<uint32_t, uint64_t> changed;  // device byte offset -> calls that changed the word
};

struct DrawWriteCheck {
    std::mutex mutex;
    std::array<CheckRecord, kCheckedRoutineCount> records;
    uint64_t draws = 0, predicated = 0, with_shader_load = 0;
    std::chrono::steady_clock::time_point last_report = std::chrono::steady_clock::now();
};

DrawWriteCheck& CheckRecords();

// Runs `routine` (a library routine in translated form) on the device in
// r3, checked into record `which` when the check is on.
using GuestRoutine = void (*)(PPCContext&, uint8_t*);
void RunChecked(CheckedRoutine which, GuestRoutine routine, PPCContext& ctx, uint8_t* base);

// Counts one indexed draw and reports every 5 seconds (the check mutex held inside).
void CountCheckedDraw(bool predicated, bool with_shader_load);

// The report clock; tests move it.
using CheckClock = std::chrono::steady_clock::time_point (*)();
void SetCheckClock(CheckClock clock);

// Clears the records (tests).
void ResetDrawWriteCheck();

}  // namespace native::exclusive
