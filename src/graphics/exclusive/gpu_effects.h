// The exclusive mode's stand-in for the GPU: the graphics library's command
// buffers are walked, not executed, and only what the title can see outside
// drawing is applied (register writes into a mirror of the GPU's registers,
// scratch write-backs, memory writes, fences, conditional writes, register
// copies to memory and interrupts, whose callbacks run on the spot).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

#include "kivo/ppc_context.h"

namespace native::exclusive {

inline constexpr uint32_t kMirrorRegisters = 0x2000;   // registers 0 to 0x1FFF
inline constexpr uint32_t kScratchFirst = 0x578;        // scratch registers 0x578 to 0x57F
inline constexpr uint32_t kScratchCount = 8;
inline constexpr uint32_t kScratchEnable = 0x1DC;       // bit i: write scratch register i back
inline constexpr uint32_t kScratchAddress = 0x1DD;      // where; bit 0 exchanges the halves
inline constexpr uint32_t kMaxBufferWords = 0x100000;
inline constexpr uint32_t kMaxIndirectDepth = 3;        // indirect buffers nest below this depth
// The words one kick's walk may cover, nested buffers included: four buffers
// of the most words each. Nesting alone does not bound the walk: a buffer of
// indirect packets that name itself is walked again under each of them.
inline constexpr uint64_t kMaxKickWords = 4 * uint64_t{kMaxBufferWords};

// What is left of one kick's walk.
class WalkBudget {
public:
    // Takes a packet's words; false, and nothing left, when they do not fit.
    bool Take(uint64_t words) {
        if (words > left_) {
            left_ = 0;
            cut_ = true;
            return false;
        }
        left_ -= words;
        return true;
    }
    bool cut() const { return cut_; }
    uint64_t walked() const { return kMaxKickWords - left_; }

private:
    uint64_t left_ = kMaxKickWords;
    bool cut_ = false;
};

// The device record's words the kicks read (big-endian, from the device).
inline constexpr uint32_t kProgressBlock = 0x2A10;
inline constexpr uint32_t kInterruptRecord = 0x2A14;
inline constexpr uint32_t kCommandPosition = 0x2A1C;
inline constexpr uint32_t kOtherPathFlags = 0x2A39;     // byte; bit 1: kicked by the other path
inline constexpr uint32_t kPrimaryWrite = 0x2A44;
inline constexpr uint32_t kPendingKicks = 0x2A74;
inline constexpr uint32_t kVerticalBlanks = 0x3B2C;

// The interrupt record.
inline constexpr uint32_t kPendingProcessors = 0x00;    // low 6 bits
inline constexpr uint32_t kInterruptCallback = 0x10;
inline constexpr uint32_t kInterruptArgument = 0x14;
inline constexpr uint32_t kNoCallback = 0x0BADF00Du;
inline constexpr uint32_t kDeferredKickWake = 0x822B6A78u;  // needless: kicks are applied at once
inline constexpr uint32_t kProcessorCount = 6;

// The processor number byte of the thread's control block (r13).
inline constexpr uint32_t kProcessorNumber = 0x10C;

struct EffectCounters {
    uint64_t kicks = 0;
    uint64_t words = 0;
    uint64_t fences = 0;
    uint64_t scratch_write_backs = 0;
    uint64_t memory_writes = 0;
    uint64_t interrupts = 0;
    uint64_t callbacks = 0;
    uint64_t skipped_wakes = 0;
    uint64_t stopped_walks = 0;  // buffers and packets that would run past the physical window
};

// The process-wide record. Kicks come from the render thread and from the
// library's tiling workers, so it is only touched under `mutex`.
struct GpuEffects {
    std::mutex mutex;
    std::array<uint32_t, kMirrorRegisters> mirror{};
    EffectCounters counters;
    std::map<uint32_t, uint64_t> unhandled;  // by opcode key, of packets not applied
    bool report_clock_started = false;
    std::chrono::steady_clock::time_point last_report{};
};

GpuEffects& Effects();

// One kick being applied: the kicking thread's context, the held lock, which
// interrupt callbacks run without, and what is left of the kick's walk.
struct KickState {
    PPCContext& ctx;
    uint8_t* base;
    uint32_t device;
    std::unique_lock<std::mutex>& lock;
    WalkBudget budget{};
};

// The processor number (0 to 5) of the thread whose context this is.
uint32_t ProcessorOf(const PPCContext& ctx, const uint8_t* base);

// Applies one buffer of `words` words at GPU address `address`.
void ApplyBuffer(KickState& kick, uint32_t address, uint32_t words, uint32_t depth);

// Delivers one interrupt packet to the processors of `mask`.
void Interrupt(KickState& kick, uint32_t mask);

// The whole kick: r5 entries {size in words, GPU address} at guest `list`.
void ApplyKick(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t list, uint32_t entries);

// The report clock; tests move it.
using Clock = std::chrono::steady_clock::time_point (*)();
void SetReportClock(Clock clock);

// Back to the state at process start (tests).
void ResetEffects();

}  // namespace native::exclusive
