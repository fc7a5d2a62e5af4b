#include "graphics/exclusive/gpu_effects.h"

#include <iterator>
#include <string>

#include <fmt/format.h>

#include "base/log.h"
#include "graphics/exclusive/gpu_log.h"
#include "graphics/flags.h"
#include "graphics/exclusive/physical_memory.h"
#include "graphics/exclusive/pm4_packets.h"
#include "guest/byte_order.h"
#include "guest/indirect_call.h"

namespace native::exclusive {
namespace {

using base::LogLevel;
using guest::load_be;
using guest::store_be;

constexpr auto kReportPeriod = std::chrono::seconds(5);
constexpr uint32_t kShadowFenceKey = 0x158;  // a fence whose first data word has bit 31 set is also counted here

std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }
Clock g_clock = &SteadyNow;

// The mirror's register, 0 for numbers past it.
uint32_t MirrorValue(const GpuEffects& effects, uint32_t reg) {
    return reg < kMirrorRegisters ? effects.mirror[reg] : 0;
}

void ScratchWriteBack(KickState& kick, GpuEffects& effects, uint32_t reg, uint32_t value) {
    const uint32_t index = reg - kScratchFirst;
    if (index >= kScratchCount || !((effects.mirror[kScratchEnable] >> index) & 1)) return;
    const uint32_t address = effects.mirror[kScratchAddress];
    if (address & 1) value = value << 16 | value >> 16;
    // The write-back address is a GPU address like any other: its low 29 bits count.
    StoreWord(kick.base, address + 4 * index, 2, value);
    ++effects.counters.scratch_write_backs;
}

void SetRegister(KickState& kick, GpuEffects& effects, uint32_t reg, uint32_t value) {
    if (reg >= kMirrorRegisters) return;
    effects.mirror[reg] = value;
    ScratchWriteBack(kick, effects, reg, value);
}

bool Compare(uint32_t function, uint32_t value, uint32_t reference) {
    switch (function & 7) {
        case 0: return false;
        case 1: return value < reference;
        case 2: return value <= reference;
        case 3: return value == reference;
        case 4: return value != reference;
        case 5: return value >= reference;
        case 6: return value > reference;
        default: return true;
    }
}

// One type-3 packet whose `count` data words follow the header at word
// address `data`.
void ApplyType3(KickState& kick, GpuEffects& effects, uint32_t code, uint32_t data, uint32_t count,
                uint32_t depth) {
    const auto d = [&](uint32_t k) { return k < count ? PacketWord(kick.base, data + 4 * k) : 0u; };
    switch (code) {
        case opcode::kRegRmw: {
            const uint32_t d0 = d(0);
            const uint32_t reg = d0 & 0x1FFF;
            const uint32_t and_mask = (d0 >> 31) ? effects.mirror[d(1) & 0x1FFF] : d(1);
            const uint32_t or_value = ((d0 >> 30) & 1) ? effects.mirror[d(2) & 0x1FFF] : d(2);
            SetRegister(kick, effects, reg, (effects.mirror[reg] & and_mask) | or_value);
            break;
        }
        case opcode::kMemWrite: {
            const uint32_t d0 = d(0);
            const uint32_t values = count - 1;
            // qel-fix: the run of words is written from its address onwards, so
            // a run that would leave the physical window is not written at all
            // (its words would land at the window's start) and is counted.
            if (!FitsWindow(d0 & ~3u, values)) {
                ++effects.counters.stopped_walks;
                break;
            }
            for (uint32_t k = 0; k < values; ++k) StoreWord(kick.base, (d0 & ~3u) + 4 * k, d0, d(k + 1));
            ++effects.counters.memory_writes;
            break;
        }
        case opcode::kEventWriteShd:
            StoreWord(kick.base, d(1), d(1), d(2));
            ++effects.counters.fences;
            if (d(0) >> 31) ++effects.unhandled[kShadowFenceKey];
            break;
        case opcode::kRegToMem:
            StoreWord(kick.base, d(1), d(1), MirrorValue(effects, d(0)));
            ++effects.counters.memory_writes;
            break;
        case opcode::kCondWrite: {
            const uint32_t d0 = d(0), d1 = d(1);
            const uint32_t polled = ((d0 >> 4) & 1) ? LoadWord(kick.base, d1, d1) : MirrorValue(effects, d1);
            if (!Compare(d0, polled & d(3), d(2))) break;
            if ((d0 >> 8) & 1) {
                StoreWord(kick.base, d(4), d(4), d(5));
                ++effects.counters.memory_writes;
            } else {
                SetRegister(kick, effects, d(4), d(5));
            }
            break;
        }
        case opcode::kIndirectBuffer:
        case opcode::kIndirectBufferPfd:
            if (depth <= kMaxIndirectDepth) ApplyBuffer(kick, d(0), d(1) & 0xFFFFF, depth + 1);
            break;
        case opcode::kInterrupt: Interrupt(kick, d(0)); break;
        case opcode::kEventWrite:
            if (count > 1) ++effects.unhandled[code];
            break;
        case opcode::kVizQuery:
        case opcode::kImStore:
        case opcode::kMemWriteCntr:
        case opcode::kEventWriteCfl:
        case opcode::kEventWriteExt:
        case opcode::kEventWriteZpd: ++effects.unhandled[code]; break;
        default: break;  // drawing, state and waits: nothing outside the GPU
    }
}

// qel-fix: the nesting rule alone lets a few self-referencing indirect
// packets walk hundreds of millions of words on the render thread under the
// effects lock; the whole kick, nested buffers and the kick list included,
// walks at most kMaxKickWords words, and the packet or entry past that ends
// the kick's walk with one line.
bool TakeWalk(KickState& kick, GpuEffects& effects, uint64_t words) {
    const uint64_t walked = kick.budget.walked();
    const bool already_cut = kick.budget.cut();
    if (kick.budget.Take(words)) return true;
    if (!already_cut) {
        ++effects.counters.stopped_walks;
        base::Log(LogLevel::kError,
                  "native renderer: gpu: kick cut after {} words walked (a kick walks at most {}); the rest is not "
                  "applied",
                  walked, kMaxKickWords);
    }
    return false;
}

void CallCallback(KickState& kick, uint32_t processor, uint32_t callback, uint32_t argument) {
    const PPCContext saved = kick.ctx;
    const uint32_t processor_byte = static_cast<uint32_t>(kick.ctx.r13) + kProcessorNumber;
    const uint8_t saved_processor = load_be<uint8_t>(kick.base, processor_byte);
    store_be<uint8_t>(kick.base, processor_byte, static_cast<uint8_t>(processor));
    kick.ctx.r3 = argument;
    // The callback is guest code that may kick again, on this thread or by
    // waking another: it runs without the kick lock.
    kick.lock.unlock();
    guest::CallIndirect(kick.ctx, kick.base, callback);
    kick.lock.lock();
    kick.ctx = saved;
    store_be<uint8_t>(kick.base, processor_byte, saved_processor);
}

void Report(GpuEffects& effects) {
    const EffectCounters& c = effects.counters;
    if (base::LevelEnabled(LogLevel::kInfo)) {
        std::string unhandled;
        for (const auto& [key, count] : effects.unhandled)
            fmt::format_to(std::back_inserter(unhandled), " {}({:02X})={}", OpcodeName(key & 0xFF), key, count);
        if (unhandled.empty()) unhandled = " none";
        base::Log(LogLevel::kInfo,
                  "native renderer: exclusive: {} kicks ({} words) made by us: {} fences, {} scratch write-backs, "
                  "{} memory writes, {} interrupts ({} callbacks, {} deferred kick worker wakes skipped); "
                  "unhandled:{}",
                  c.kicks, c.words, c.fences, c.scratch_write_backs, c.memory_writes, c.interrupts, c.callbacks,
                  c.skipped_wakes, unhandled);
    }
    effects.counters = {};
    effects.unhandled.clear();
}

}  // namespace

GpuEffects& Effects() {
    static GpuEffects effects;
    return effects;
}

uint32_t ProcessorOf(const PPCContext& ctx, const uint8_t* base) {
    return load_be<uint8_t>(base, static_cast<uint32_t>(ctx.r13) + kProcessorNumber);
}

void ApplyBuffer(KickState& kick, uint32_t address, uint32_t words, uint32_t depth) {
    GpuEffects& effects = Effects();
    effects.counters.words += words;
    const uint32_t start = address & kPhysicalMask;
    if (words > kMaxBufferWords || !FitsWindow(start, words)) {
        ++effects.counters.stopped_walks;
        base::Log(LogLevel::kError, "native renderer: gpu: buffer {:08X} of {} words out of memory", start, words);
        return;
    }
    uint32_t i = 0;
    while (i < words) {
        const uint32_t at = start + 4 * i;
        const uint32_t header = PacketWord(kick.base, at);
        const uint32_t type = PacketType(header);
        const uint32_t data_words = type == 1 ? 2 : type == 2 ? 0 : PacketCount(header);
        // qel-fix: a packet's data may run past its buffer's end; one that
        // would run past the physical window stops the walk of this buffer
        // (and is counted) instead of reading words of the window's start.
        if (!FitsWindowAt(uint64_t{at} + 4, data_words)) {
            ++effects.counters.stopped_walks;
            return;
        }
        if (!TakeWalk(kick, effects, uint64_t{data_words} + 1)) return;
        switch (type) {
            case 0: {
                const uint32_t first = Type0Base(header);
                if (first < kMirrorRegisters) {
                    const bool one = Type0OneRegister(header);
                    for (uint32_t j = 0; j < data_words; ++j)
                        SetRegister(kick, effects, one ? first : first + j, PacketWord(kick.base, at + 4 + 4 * j));
                }
                break;
            }
            case 1:
                SetRegister(kick, effects, Type1First(header), PacketWord(kick.base, at + 4));
                SetRegister(kick, effects, Type1Second(header), PacketWord(kick.base, at + 8));
                break;
            case 2: break;
            default: ApplyType3(kick, effects, Type3Opcode(header), at + 4, data_words, depth); break;
        }
        i += data_words + 1;
    }
}

void Interrupt(KickState& kick, uint32_t mask) {
    GpuEffects& effects = Effects();
    const uint32_t record = load_be<uint32_t>(kick.base, kick.device + kInterruptRecord);
    if (record == 0) return;
    for (uint32_t i = 0; i < kProcessorCount; ++i) {
        if (!((mask >> i) & 1)) continue;
        ++effects.counters.interrupts;
        const uint32_t callback = load_be<uint32_t>(kick.base, record + kInterruptCallback);
        if (callback == kNoCallback) {
            base::Log(LogLevel::kError, "native renderer: gpu: interrupt with no callback (0BADF00D)");
        } else if (callback == kDeferredKickWake) {
            ++effects.counters.skipped_wakes;
        } else if (callback != 0) {
            ++effects.counters.callbacks;
            const uint32_t argument = load_be<uint32_t>(kick.base, record + kInterruptArgument);
            base::Log(LogLevel::kInfo,
                      "native renderer: gpu: interrupt on cpu {} (the kicking thread's is {}): calling {:08X}({:08X})",
                      i, ProcessorOf(kick.ctx, kick.base), callback, argument);
            CallCallback(kick, i, callback, argument);
        }
        const uint32_t pending = load_be<uint32_t>(kick.base, record + kPendingProcessors);
        store_be<uint32_t>(kick.base, record + kPendingProcessors, pending & ~(1u << i) & 0x3F);
    }
}

void ApplyKick(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t list, uint32_t entries) {
    if (FLAGS_native_renderer_log_gpu_storage_().get()) GatherKick(ctx, base, device, list, entries);
    GpuEffects& effects = Effects();
    // qel-fix: kicks come from the render thread and the tiling workers at
    // once; one lock keeps the mirror and the counters whole (it is let go
    // while an interrupt callback runs guest code, which may kick again).
    std::unique_lock lock(effects.mutex);
    ++effects.counters.kicks;
    LogKickOnOtherProcessor(ctx, base, list, entries);
    KickState kick{ctx, base, device, lock};
    // An entry's own two words count towards the kick's walk too, so that a
    // list of countless empty entries is bounded as well.
    for (uint32_t k = 0; k < entries && TakeWalk(kick, effects, 2); ++k) {
        const uint32_t entry = list + 8 * k;
        ApplyBuffer(kick, load_be<uint32_t>(base, entry + 4), load_be<uint32_t>(base, entry), 0);
    }
    const auto now = g_clock();
    if (!effects.report_clock_started) {
        effects.report_clock_started = true;
        effects.last_report = now;
    } else if (now - effects.last_report >= kReportPeriod) {
        effects.last_report = now;
        Report(effects);
    }
}

void SetReportClock(Clock clock) { g_clock = clock ? clock : &SteadyNow; }

void ResetEffects() {
    GpuEffects& effects = Effects();
    std::lock_guard lock(effects.mutex);
    effects.mirror.fill(0);
    effects.counters = {};
    effects.unhandled.clear();
    effects.report_clock_started = false;
}

}  // namespace native::exclusive
