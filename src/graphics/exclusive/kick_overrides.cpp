// The graphics library's kicks in exclusive mode: no GPU receives its command
// buffers, so a kick walks them for their effects outside drawing at once.
// The tiling workers' routines run as the library wrote them and are only
// logged.
#include "base/log.h"
#include "graphics/exclusive/gpu_effects.h"
#include "graphics/exclusive/gpu_log.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace {

using base::LogLevel;
using guest::load_be;
using native::exclusive::ProcessorOf;
using native::exclusive::TakeTilingLine;

constexpr uint32_t kOneBufferList = 16;    // the one-entry list, below the caller's stack pointer
constexpr uint32_t kOneBufferFrame = 0x60;

// The worker job's words and the words of the state its +0 points to.
constexpr uint32_t kJobState = 0, kJobWord4 = 4, kStateWord4 = 4, kStateWord396 = 396;

bool LogTiling() { return TakeTilingLine() && base::LevelEnabled(LogLevel::kInfo); }

uint32_t StateWord(const uint8_t* base, uint32_t job, uint32_t offset) {
    const uint32_t state = load_be<uint32_t>(base, job + kJobState);
    return state != 0 ? load_be<uint32_t>(base, state + offset) : 0;
}

}  // namespace

// r3 = device, r4 = the kick list, r5 = its entry count.
extern "C" void sub_8229E3F0(PPCContext& ctx, uint8_t* base) {
    native::exclusive::ApplyKick(ctx, base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                 static_cast<uint32_t>(ctx.r5));
}

// r3 = device, r5 = the buffer's GPU address, r6 = its size in words.
extern "C" void sub_8229E848(PPCContext& ctx, uint8_t* base) {
    const PPCContext saved = ctx;
    const uint32_t list = static_cast<uint32_t>(ctx.r1) - kOneBufferList;
    guest::store_be<uint32_t>(base, list, static_cast<uint32_t>(ctx.r6));
    guest::store_be<uint32_t>(base, list + 4, static_cast<uint32_t>(ctx.r5));
    ctx.r1 = static_cast<uint32_t>(ctx.r1) - kOneBufferFrame;
    ctx.r4 = list;
    ctx.r5 = 1;
    sub_8229E3F0(ctx, base);
    ctx = saved;
    ctx.r3 = saved.r4;
}

// Inserts a worker callback: r4 and r5 as the library passes them.
extern "C" void sub_822B6BF8(PPCContext& ctx, uint8_t* base) {
    if (LogTiling())
        base::Log(LogLevel::kInfo,
                  "native renderer: tiling: insert worker callback (822B6BF8) on cpu {}: r4 {:08X} r5 {:08X}, lr {:08X}",
                  ProcessorOf(ctx, base), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                  static_cast<uint32_t>(ctx.lr));
    __imp__sub_822B6BF8(ctx, base);
}

// Wakes the deferred kick worker: r3 = the argument.
extern "C" void sub_822B6A78(PPCContext& ctx, uint8_t* base) {
    if (LogTiling())
        base::Log(LogLevel::kInfo, "native renderer: tiling: callback 822B6A78({:08X}) on cpu {}",
                  static_cast<uint32_t>(ctx.r3), ProcessorOf(ctx, base));
    __imp__sub_822B6A78(ctx, base);
}

// Runs one worker job: r3 = the job.
extern "C" void sub_822B6780(PPCContext& ctx, uint8_t* base) {
    const uint32_t job = static_cast<uint32_t>(ctx.r3);
    if (LogTiling())
        base::Log(LogLevel::kInfo,
                  "native renderer: tiling: worker job 822B6780({:08X}) on cpu {}: +0 {:08X} +4 {:08X}; state +4 "
                  "{:08X} +396 {:08X}",
                  job, ProcessorOf(ctx, base), load_be<uint32_t>(base, job + kJobState),
                  load_be<uint32_t>(base, job + kJobWord4), StateWord(base, job, kStateWord4),
                  StateWord(base, job, kStateWord396));
    __imp__sub_822B6780(ctx, base);
    if (LogTiling())
        base::Log(LogLevel::kInfo, "native renderer: tiling: worker job done on cpu {}: state +4 {:08X} +396 {:08X}",
                  ProcessorOf(ctx, base), StateWord(base, job, kStateWord4), StateWord(base, job, kStateWord396));
}
