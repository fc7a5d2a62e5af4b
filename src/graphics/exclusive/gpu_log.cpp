/*
 * Gathers statistics on the command buffers of each kick and writes a limited number of log lines
 * about them, only reading guest memory. GatherKick walks the buffers through WalkBuffer, which
 * steps over packets as ApplyBuffer does, then may log the kick and, when the period is over,
 * reports and clears the totals. ApplyKick calls it before taking the effects lock and before
 * applying anything, so the two mutexes are not nested and a logged progress block predates the
 * kick's own writes. Lines for kicks on other processors have a separate atomic budget, taken
 * without the statistics mutex.
 */
#include "graphics/exclusive/gpu_log.h"

#include <atomic>
#include <chrono>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "base/log.h"
#include "graphics/exclusive/gpu_effects.h"
#include "graphics/exclusive/physical_memory.h"
#include "graphics/exclusive/pm4_packets.h"
#include "graphics/flags.h"
#include "guest/byte_order.h"

namespace native::exclusive {
namespace {

using base::LogLevel;
using guest::load_be;

constexpr auto kRefillWait = std::chrono::seconds(10);
constexpr auto kReportPeriod = std::chrono::seconds(5);
constexpr uint32_t kRenderThreadProcessor = 1;
constexpr uint32_t kExampleWords = 8;
constexpr uint32_t kFirstWordsShown = 8;

struct RegisterWrites {
    uint64_t count = 0;
    uint32_t last = 0;
};

// Touched under `mutex`. A report clears the counts and maps but leaves the line budgets and
// last_refill, which limit the log over the whole run.
struct GpuStatistics {
    std::mutex mutex;
    uint64_t kicks = 0, other_path = 0, buffers = 0, words = 0, unreadable = 0;
    std::map<uint32_t, uint64_t> packets;        // type-3 packets by opcode
    std::map<uint32_t, std::string> examples;    // the latest example by opcode
    std::map<uint32_t, RegisterWrites> registers;
    bool notable = false;
    int64_t kick_lines = kKickLines;
    // Unlike kick_lines, this is not refilled as time passes; only ResetGpuLog raises it again.
    int64_t notable_lines = kNotableKickLines;
    std::chrono::steady_clock::time_point last_refill = std::chrono::steady_clock::now();
    // Empty until the first kick, which only starts the period, so the first report comes at least
    // five seconds after it.
    std::optional<std::chrono::steady_clock::time_point> last_report;
};

std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }
GpuLogClock g_clock = &SteadyNow;

GpuStatistics& Statistics() {
    static GpuStatistics statistics;
    return statistics;
}

std::atomic<int64_t> g_tiling_lines{kTilingLines};

// The opcodes whose packets are kept as examples; all but the last four make
// the kick notable.
bool KeptAsExample(uint32_t code) {
    switch (code) {
        case opcode::kRegRmw: case opcode::kVizQuery: case opcode::kImStore: case opcode::kMemWrite:
        case opcode::kRegToMem: case opcode::kCondWrite: case opcode::kMemWriteCntr: case opcode::kInterrupt:
        case opcode::kEventWriteCfl: case opcode::kEventWriteExt: case opcode::kEventWriteZpd:
        case opcode::kXeSwap: case opcode::kWaitRegMem: case opcode::kEventWrite: case opcode::kEventWriteShd:
            return true;
        default: return false;
    }
}

bool MakesNotable(uint32_t code) {
    return KeptAsExample(code) && code != opcode::kXeSwap && code != opcode::kWaitRegMem &&
           code != opcode::kEventWrite && code != opcode::kEventWriteShd;
}

// The bound keeps the map to at most 0x2000 entries, the same registers the effects mirror holds.
void CountRegister(GpuStatistics& s, uint32_t reg, uint32_t value) {
    if (reg >= kMirrorRegisters) return;
    RegisterWrites& writes = s.registers[reg];
    ++writes.count;
    writes.last = value;
}

// Counts one buffer and, by recursion, the buffers it names. The caller holds the statistics
// mutex, and one budget is shared by the whole kick, nested buffers included.
void WalkBuffer(GpuStatistics& s, WalkBudget& budget, const uint8_t* base, uint32_t address, uint32_t words,
                uint32_t depth) {
    // Counted before the range check, so the buffer and word totals include buffers that are then
    // found unreadable.
    ++s.buffers;
    s.words += words;
    const uint32_t start = address & kPhysicalMask;
    if (words > kMaxBufferWords || !FitsWindow(start, words)) {
        ++s.unreadable;
        return;
    }
    for (uint32_t i = 0; i < words;) {
        const uint32_t at = start + 4 * i;
        const uint32_t header = PacketWord(base, at);
        const uint32_t type = PacketType(header);
        // The number of words after the header, by which the walk advances: a type-0 packet with 3
        // data words at i = 0 puts the next header at i = 4. A type-2 packet is its header alone.
        const uint32_t data_words = type == 1 ? 2 : type == 2 ? 0 : PacketCount(header);
        if (!FitsWindowAt(uint64_t{at} + 4, data_words)) return;  // as the walk that applies it stops
        // qel-fix: within the bound of the kick's walk, where the walk that
        // applies the kick stops too (and says so).
        if (!budget.Take(uint64_t{data_words} + 1)) return;
        if (type == 0) {
            const uint32_t first = Type0Base(header);
            for (uint32_t j = 0; j < data_words; ++j)
                CountRegister(s, Type0OneRegister(header) ? first : first + j, PacketWord(base, at + 4 + 4 * j));
        } else if (type == 1) {
            CountRegister(s, Type1First(header), PacketWord(base, at + 4));
            CountRegister(s, Type1Second(header), PacketWord(base, at + 8));
        } else if (type == 3) {
            const uint32_t code = Type3Opcode(header);
            ++s.packets[code];
            // The kick's own buffers have depth 0, so buffers down to depth 4 are walked, but
            // indirect packets found at depth 4 are counted without being followed. The length
            // keeps its low 20 bits, at most 0xFFFFF words, which is below kMaxBufferWords.
            if ((code == opcode::kIndirectBuffer || code == opcode::kIndirectBufferPfd) && depth <= kMaxIndirectDepth)
                WalkBuffer(s, budget, base, PacketWord(base, at + 4), PacketWord(base, at + 8) & 0xFFFFF,
                           depth + 1);
            if (KeptAsExample(code)) {
                std::string words_text;
                // The header is one of the words shown: a packet with 3 data words gives 4, one
                // with 20 gives the header and 7 data words.
                const uint32_t shown = std::min(data_words + 1, kExampleWords);
                for (uint32_t k = 0; k < shown; ++k)
                    fmt::format_to(std::back_inserter(words_text), "{}{:08X}", k ? " " : "", PacketWord(base, at + 4 * k));
                s.examples[code] = fmt::format(" [{} {}]", OpcodeName(code), words_text);
                if (MakesNotable(code)) s.notable = true;
            }
        }
        i += data_words + 1;
    }
}

// The first words of a buffer, packet by packet: register writes shown as
// [reg ...], the other packets' words as they stand.
std::string FirstWords(const uint8_t* base, uint32_t address, uint32_t words) {
    const uint32_t start = address & kPhysicalMask;
    if (words > kMaxBufferWords || !FitsWindow(start, words)) return " (unreadable)";
    // A shorter buffer is shown whole.
    const uint32_t shown = std::min(words, kFirstWordsShown);
    std::string text;
    for (uint32_t i = 0; i < shown;) {
        const uint32_t at = start + 4 * i;
        const uint32_t header = PacketWord(base, at);
        const uint32_t type = PacketType(header);
        // Cut to the words left to show, so i never passes `shown`. With 8 shown and a header at i
        // = 5 announcing 6 data words, 2 are printed and i becomes 8. The subtraction cannot wrap,
        // because i is below `shown` here.
        const uint32_t data_words = std::min(type == 1 ? 2 : type == 2 ? 0 : PacketCount(header), shown - i - 1);
        for (uint32_t j = 0; j < data_words; ++j) {
            const uint32_t value = PacketWord(base, at + 4 + 4 * j);
            if (type == 0) {
                const uint32_t reg = Type0OneRegister(header) ? Type0Base(header) : Type0Base(header) + j;
                fmt::format_to(std::back_inserter(text), " [reg {:04X}={:08X}]", reg, value);
            } else if (type == 1) {
                fmt::format_to(std::back_inserter(text), " [reg {:04X}={:08X}]",
                               j == 0 ? Type1First(header) : Type1Second(header), value);
            } else {
                if (j == 0) fmt::format_to(std::back_inserter(text), " {:08X}", header);
                fmt::format_to(std::back_inserter(text), " {:08X}", value);
            }
        }
        // These headers have no data word to be printed with, so the loop above leaves them out.
        // That includes a type-3 header that is the last word shown.
        if (type == 2 || (type == 3 && data_words == 0)) fmt::format_to(std::back_inserter(text), " {:08X}", header);
        i += data_words + 1;
    }
    return text;
}

// The caller holds the statistics mutex. The device is needed only for the progress block on the
// last line.
void ReportStatistics(GpuStatistics& s, const uint8_t* base, uint32_t device) {
    if (base::LevelEnabled(LogLevel::kInfo)) {
        std::string packets;
        for (const auto& [code, count] : s.packets)
            fmt::format_to(std::back_inserter(packets), " {}({:02X})={}", OpcodeName(code), code, count);
        base::Log(LogLevel::kInfo,
                  "native renderer: gpu: {} kicks ({} by the other path), {} buffers, {} words ({} unreadable); "
                  "type-3 packets:{}",
                  s.kicks, s.other_path, s.buffers, s.words, s.unreadable, packets);
        for (const auto& [code, example] : s.examples)
            base::Log(LogLevel::kInfo, "native renderer: gpu: e.g. {} {}", OpcodeName(code), example);
        std::string registers;
        for (const auto& [reg, writes] : s.registers)
            fmt::format_to(std::back_inserter(registers), " {:04X}={} (last {:08X})", reg, writes.count, writes.last);
        base::Log(LogLevel::kInfo, "native renderer: gpu: register writes below 0x2000:{}", registers);
        base::Log(LogLevel::kInfo, "native renderer: gpu: {}", ProgressBlock(base, device));
    }
    // Cleared even when the info level is off, so that the maps do not keep old entries and each
    // report covers only its own period.
    s.kicks = s.other_path = s.buffers = s.words = s.unreadable = 0;
    s.packets.clear();
    s.examples.clear();
    s.registers.clear();
}

}  // namespace

// Takes one line from the tiling budget, which only ResetGpuLog fills again. With the GPU log flag
// off nothing is spent.
bool TakeTilingLine() {
    if (!FLAGS_native_renderer_log_gpu_storage_().get()) return false;
    int64_t left = g_tiling_lines.load(std::memory_order_relaxed);
    // A failed exchange reloads `left`, so threads racing for the last line cannot take the count
    // below 0. On success `left` keeps the value from before the decrement: 1 becomes 0 in the
    // budget and the caller still gets true, while the next one reads 0 and gets false.
    while (left > 0 && !g_tiling_lines.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
    }
    return left > 0;
}

void LogKickOnOtherProcessor(const PPCContext& ctx, const uint8_t* base, uint32_t list, uint32_t entries) {
    const uint32_t processor = ProcessorOf(ctx, base);
    // The processor is tested first so that kicks on the render thread's processor spend no tiling
    // line. The line is taken before the level test, so it is spent even when nothing is printed.
    if (processor == kRenderThreadProcessor || !TakeTilingLine() || !base::LevelEnabled(LogLevel::kInfo)) return;
    std::string buffers;
    // An entry is 8 bytes, the size in words first and the GPU address second; the line prints
    // them the other way round.
    for (uint32_t k = 0; k < entries; ++k)
        fmt::format_to(std::back_inserter(buffers), " {:08X} ({} words)", load_be<uint32_t>(base, list + 8 * k + 4),
                       load_be<uint32_t>(base, list + 8 * k));
    base::Log(LogLevel::kInfo, "native renderer: tiling: kick on cpu {} (lr {:08X}):{}", processor,
              static_cast<uint32_t>(ctx.lr), buffers);
}

void GatherKick(const PPCContext& ctx, const uint8_t* base, uint32_t device, uint32_t list, uint32_t entries) {
    GpuStatistics& s = Statistics();
    std::lock_guard lock(s.mutex);
    const auto now = g_clock();
    ++s.kicks;
    const bool other_path = (load_be<uint8_t>(base, device + kOtherPathFlags) & 2) != 0;
    if (other_path) ++s.other_path;
    // The wait runs from the last refill, not from the moment the budget ran out: if the lines end
    // 12 seconds after a refill, the next kick refills them at once and gets a line itself.
    if (s.kick_lines == 0 && now - s.last_refill >= kRefillWait) {
        s.kick_lines = kKickLinesRefill;
        s.last_refill = now;
    }
    // WalkBuffer only ever sets this, so it has to be cleared for each kick.
    s.notable = false;
    WalkBudget budget;
    // Two words are charged per entry, as ApplyKick does, so a list of empty entries ends too: the
    // 4,194,304 words of a kick allow 2,097,152 of them.
    for (uint32_t k = 0; k < entries && budget.Take(2); ++k)
        WalkBuffer(s, budget, base, load_be<uint32_t>(base, list + 8 * k + 4), load_be<uint32_t>(base, list + 8 * k),
                   0);
    bool notable_line = false;
    // A notable kick spends a notable line even while ordinary kick lines are left, and is logged
    // once. Its own budget lets it through when the ordinary one is empty.
    if (s.notable && s.notable_lines > 0) {
        --s.notable_lines;
        notable_line = true;
    }
    if (s.kick_lines > 0 || notable_line) {
        if (s.kick_lines > 0) --s.kick_lines;
        if (base::LevelEnabled(LogLevel::kInfo)) {
            std::string buffers;
            for (uint32_t k = 0; k < entries; ++k) {
                const uint32_t words = load_be<uint32_t>(base, list + 8 * k);
                const uint32_t address = load_be<uint32_t>(base, list + 8 * k + 4);
                fmt::format_to(std::back_inserter(buffers), " buffer {:08X} {} words:{}", address, words,
                               FirstWords(base, address, words));
            }
            base::Log(LogLevel::kInfo, "native renderer: gpu: kick (lr {:08X}{}): {};{}", static_cast<uint32_t>(ctx.lr),
                      other_path ? ", other path" : "", ProgressBlock(base, device), buffers);
        }
    }
    if (!s.last_report) {
        s.last_report = now;
    } else if (now - *s.last_report >= kReportPeriod) {
        s.last_report = now;
        // Comes after the walk and the kick's own line, so the totals include the current kick.
        ReportStatistics(s, base, device);
    }
}

std::string ProgressBlock(const uint8_t* base, uint32_t device) {
    const uint32_t block = load_be<uint32_t>(base, device + kProgressBlock);
    if (block == 0) return "no progress block";
    // The labels are decimal byte offsets, so +60 is the word at 0x3C of the block. The other
    // values come from the device record itself.
    return fmt::format(
        "block {:08X}: +0 {:08X} +4 {:08X} +8 {:08X} +60 {:08X}; command position {:08X}, primary write {:08X}, "
        "pending kicks {}, vblanks {}",
        block, load_be<uint32_t>(base, block), load_be<uint32_t>(base, block + 4), load_be<uint32_t>(base, block + 8),
        load_be<uint32_t>(base, block + 60), load_be<uint32_t>(base, device + kCommandPosition),
        load_be<uint32_t>(base, device + kPrimaryWrite), load_be<uint32_t>(base, device + kPendingKicks),
        load_be<uint32_t>(base, device + kVerticalBlanks));
}

// Null brings the steady clock back.
void SetGpuLogClock(GpuLogClock clock) { g_clock = clock ? clock : &SteadyNow; }

void ResetGpuLog() {
    GpuStatistics& s = Statistics();
    std::lock_guard lock(s.mutex);
    s.kicks = s.other_path = s.buffers = s.words = s.unreadable = 0;
    s.packets.clear();
    s.examples.clear();
    s.registers.clear();
    s.kick_lines = kKickLines;
    s.notable_lines = kNotableKickLines;
    // Taken from the clock in use, so a test that moves the clock sets it before the reset;
    // otherwise the refill wait would be measured between two different clocks.
    s.last_refill = g_clock();
    s.last_report.reset();
    g_tiling_lines.store(kTilingLines);
}

}  // namespace native::exclusive
