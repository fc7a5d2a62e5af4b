// The pause-menu log's counts and reports.
#include "debug/pause_menu_log.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "base/log.h"
#include "debug/flags.h"
#include "debug/pause_menu_log_pass.h"
#include "guest/byte_order.h"

namespace debug {
namespace {

constexpr uint32_t kGameTicks = 0x826C5B90;
constexpr uint32_t kMenuActionBits = 0x3000C;  // action indexes 2, 3, 16 and 17
constexpr uint64_t kReadReportPeriodMs = 1000;
constexpr uint64_t kUpdateReportPeriodMs = 2000;

void DefaultWriter(std::string_view line) { base::Log(base::LogLevel::kInfo, "{}", line); }

// The steady clock never runs backwards, so the unsigned differences from an earlier report time
// cannot wrap.
uint64_t DefaultClock() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

std::string_view PassName(bool render_only) { return render_only ? "render-only" : "logic"; }

// One counted read: (slot, action, caller, pass kind).
using ReadKey = std::tuple<uint32_t, uint32_t, uint32_t, bool>;
// Counts for one key since the last report. The key leaves the mapper out, so reads of two mappers
// that share slot, action, caller and pass kind add up in one entry.
struct ReadCount {
    uint64_t calls = 0;
    uint64_t non_zero = 0;
};

// The mutex guards every field. Writer and clock are called while it is held, so neither may call
// back into a function here that locks it. Each report time means something only once its started
// flag is set.
struct LogState {
    std::mutex mutex;
    PauseMenuLineWriter writer = &DefaultWriter;
    PauseMenuClock clock = &DefaultClock;
    std::map<ReadKey, ReadCount> reads;
    bool read_report_started = false;
    uint64_t last_read_report = 0;
    bool update_report_started = false;
    uint64_t last_update_report = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view ReadSlotName(uint32_t slot) {
    switch (slot) {
        case 0: return "8210B018 update";
        case 5: return "8210BA68 analog";
        case 8: return "8210BE70 held";
        case 9: return "8210BED8 held before";
        case 10: return "8210BF40 pressed";
        case 11: return "8210BFA8 released";
        case 12: return "8210C010 fired";
        case 14: return "8210BA28 analog u16";
        default: return "?";
    }
}

void NoteRead(uint8_t* base, uint32_t slot, uint32_t mapper, uint32_t action, uint32_t caller, bool non_zero,
              double value) {
    const bool render_only = IsRenderOnlyPass();
    const uint32_t tick = guest::load_be<uint32_t>(base, kGameTicks);
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // The update marker gets no line of its own on a render-only pass but is still counted below.
    if (render_only && slot != kReadSlotUpdate) {
        state.writer(fmt::format(
            "pause menu read on render-only pass: tick {} pass {} slot {} ({}) mapper {:08X} action {} from {:08X} = {}",
            tick, PassName(true), slot, ReadSlotName(slot), mapper, action, caller, value));
    }
    ReadCount& count = state.reads[ReadKey{slot, action, caller, render_only}];
    count.calls += 1;
    if (non_zero) count.non_zero += 1;

    const uint64_t now = state.clock();
    // The first read only starts the period. With it at 5000 ms, a read at 5999 is just counted
    // (999 < 1000) and one at 6000 writes the counts of all three.
    if (!state.read_report_started) {
        state.read_report_started = true;
        state.last_read_report = now;
        return;
    }
    if (now - state.last_read_report < kReadReportPeriodMs) return;
    state.last_read_report = now;
    // Only a read gets here, so counts wait when reads stop, and the tick shown is that of the
    // triggering read, not of the ones counted.
    for (const auto& [key, counted] : state.reads) {
        const auto& [key_slot, key_action, key_caller, key_render_only] = key;
        // The pause state is not known to the log yet; it reports "-".
        state.writer(fmt::format("pause menu reads: tick {} {} {} slot {} ({}) action {} from {:08X}: calls {} non-zero {}",
                                 tick, PassName(key_render_only), "-", key_slot, ReadSlotName(key_slot), key_action,
                                 key_caller, counted.calls, counted.non_zero));
    }
    state.reads.clear();
}

void PauseMenuLog_AfterMapperUpdate(uint8_t* base, uint32_t mapper, uint32_t caller, uint32_t fired_before) {
    if (!FLAGS_log_pause_menu_storage_().get()) return;
    const uint32_t held = guest::load_be<uint32_t>(base, mapper + 448);
    const uint32_t pressed = guest::load_be<uint32_t>(base, mapper + 456);
    const uint32_t fired = guest::load_be<uint32_t>(base, mapper + 464);
    // fired_before catches an action that the update ended: with 0x4 before and held and fired
    // both 0, the line still shows 00000004 -> 00000000. Pressed is printed but plays no part in
    // the test.
    if (((held | fired | fired_before) & kMenuActionBits) == 0) return;
    const bool render_only = IsRenderOnlyPass();
    const uint32_t tick = guest::load_be<uint32_t>(base, kGameTicks);
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    const uint64_t now = state.clock();
    // The first match is written at once, and all mappers share the period. After a line at 1000
    // ms, an update at 2500 is dropped, not kept for later, and one at 3000 is written. The action
    // test comes earlier, so other updates don't use up the period.
    if (state.update_report_started && now - state.last_update_report < kUpdateReportPeriodMs) return;
    state.update_report_started = true;
    state.last_update_report = now;
    state.writer(fmt::format("pause menu: tick {} pass {} {} mapper {:08X} update from {:08X}: held {:08X} pressed "
                             "{:08X} fired {:08X} -> {:08X}",
                             tick, PassName(render_only), "-", mapper, caller, held, pressed, fired_before, fired));
}

// Counts and report times stay, and those times came from the old clock, so a change of clock goes
// with PauseMenuLog_Reset.
void PauseMenuLog_SetOutput(PauseMenuLineWriter writer, PauseMenuClock clock) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.writer = writer != nullptr ? writer : &DefaultWriter;
    state.clock = clock != nullptr ? clock : &DefaultClock;
}

// Writer and clock stay. The old times may stay too, because a clear started flag keeps them from
// being used.
void PauseMenuLog_Reset() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.reads.clear();
    state.read_report_started = false;
    state.update_report_started = false;
}

void PauseMenuLog_ListUpdate(uint8_t* base, const ListUpdateLine& line) {
    // Only the sign of the side step counts, and a side step hides wrapped. The texts start with a
    // space because the format puts them right after the list address.
    const std::string_view result = line.side_step < 0   ? " side -1"
                                    : line.side_step > 0 ? " side +1"
                                    : line.wrapped != 0  ? " wrapped"
                                                         : "";
    const uint32_t tick = guest::load_be<uint32_t>(base, kGameTicks);
    const bool render_only = IsRenderOnlyPass();
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.writer(fmt::format("pause menu: tick {} pass {} {} list {:08X}{} from {:08X}: selection {} -> {} (scroll {} "
                             "-> {}), mapper {:08X} held {:08X} fired {:08X}",
                             tick, PassName(render_only), "-", line.list, result, line.caller, line.item_before,
                             line.item_after, line.scroll_before, line.scroll_after, line.mapper, line.held,
                             line.fired));
}

}  // namespace debug
