/*
 * Tallies, by pass state, which handlers ran and which words of the input manager and its listener
 * objects they changed, and with log_input set writes the tallies out about once a second. The
 * input update dumps the objects once a race and rebuilds the list of watched ranges. Around a
 * handler call, InputWatch_Copy takes a snapshot of those ranges and InputWatch_After compares a
 * second one with it. InputLogs_OnPassStart then writes and empties the tallies. Everything is
 * kept in one Logs object without a lock, so the calls must stay on one thread.
 */
#include "frame_pacing/input_logs.h"

#include <bit>
#include <map>
#include <tuple>

#include "base/log.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/pacing_clock.h"
#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"
#include "guest/indirect_call.h"

namespace frame_pacing {
namespace {

constexpr int64_t kLineInterval = 1'000'000'000;
constexpr size_t kMostWriteLines = 120;
// In words, not bytes: 996 words are 3984 bytes, which take in the five listener lists, at bytes
// 3920 to 3979.
constexpr uint32_t kManagerWords = 996;
constexpr uint32_t kListenerWords = 104;
constexpr uint32_t kListenerLists = 3920;  // of the manager, 12 bytes each
constexpr uint32_t kListenerListSize = 12;
constexpr int kListenerListCount = 5;

// How often one word changed, with the old and new value of the latest change; a further change
// overwrites both.
struct Write {
    int32_t count = 0;
    uint32_t last_old = 0;
    uint32_t last_new = 0;
};

struct Logs {
    std::array<uint32_t, 6> pause_signs{};
    std::array<uint64_t, 16> passes{};
    // Keyed by pass state, kind, id and target. WriteLines needs this order, as it finds the
    // targets of one group next to each other.
    std::map<std::tuple<int, int, uint32_t, uint32_t>, int32_t> runs;
    std::vector<InputRange> ranges;
    // The words of the watched ranges laid end to end in range order, so one position in both
    // vectors is the same guest word as long as the ranges were not rebuilt in between.
    std::vector<uint32_t> before, after;
    // Keyed by pass state, kind, target, index into ranges and byte offset within that range.
    std::map<std::tuple<int, int, uint32_t, int, uint32_t>, Write> writes;
    int64_t line_time = 0;
    bool logged_this_race = false;
};

Logs& TheLogs() {
    static Logs logs;
    return logs;
}

// The object of the first entry of a listener list, 0 when the list has no
// head, no entries, no first node or is empty (its head's next is itself).
uint32_t FirstListener(uint8_t* base, uint32_t list) {
    const uint32_t head = guest::load_be<uint32_t>(base, list + 4);
    if (head == 0 || guest::load_be<uint32_t>(base, list + 8) == 0) return 0;
    const uint32_t first = guest::load_be<uint32_t>(base, head + 4);
    if (first == 0 || first == head) return 0;
    return guest::load_be<uint32_t>(base, first + 8);
}

// Fills words in the order of the ranges, which InputWatch_After walks again to turn a position
// back into a range and offset. With all five listeners present that is 996 + 5 * 104 = 1516
// words.
void ReadWatched(uint8_t* base, std::vector<uint32_t>& words) {
    words.clear();
    for (const InputRange& range : TheLogs().ranges) {
        for (uint32_t i = 0; i < range.words; ++i)
            words.push_back(guest::load_be<uint32_t>(base, range.address + 4 * i));
    }
}

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

// The input objects, once a race: the manager, its physical pads, input
// processors, listener lists and logical pads' bindings (calling each enabled
// binding's device, as the title's update would), and the title's constants
// the input code reads.
void DumpObjects(PPCContext& ctx, uint8_t* base, uint32_t manager) {
    // The level silences the lines alone: the enabled bindings' devices are called below whether
    // or not info is logged.
    const bool info = base::LevelEnabled(base::LogLevel::kInfo);
    const auto line = [info](const std::string& text) {
        if (info) base::Log(base::LogLevel::kInfo, "{}", text);
    };
    line(fmt::format("input manager {:08X}", manager));
    for (uint32_t i = 0; i < 4; ++i) {
        // Four pads of 212 bytes from 988 end at 1836, just before the processors at 1840, whose
        // five blocks of 416 bytes end at 3920, where the listener lists start.
        const uint32_t pad = manager + 988 + 212 * i, table = Word(base, pad);
        line(fmt::format("input physical pad {} at {:08X}: vtable {:08X} slot 1 {:08X} flags {:X}", i, pad, table,
                         Word(base, table + 4), Word(base, pad + 4)));
    }
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t processor = manager + 1840 + 416 * i, table = Word(base, processor);
        line(fmt::format("input processor {} at {:08X}: vtable {:08X} slot 1 {:08X}", i, processor, table,
                         Word(base, table + 4)));
    }
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t list = manager + kListenerLists + kListenerListSize * i;
        const uint32_t head = Word(base, list + 4), count = Word(base, list + 8);
        if (head == 0 || count == 0) {
            line(fmt::format("input listener slot {}: count {} head {:08X}", i, count, head));
        } else if (Word(base, head + 4) == head) {
            line(fmt::format("input listener slot {}: count {} head {:08X}, empty list", i, count, head));
        } else {
            const uint32_t object = Word(base, Word(base, head + 4) + 8), table = Word(base, object);
            line(fmt::format("input listener slot {}: count {} object {:08X} vtable {:08X} slot 1 {:08X}", i, count,
                             object, table, Word(base, table + 4)));
        }
    }
    // The device calls below overwrite both registers, and the input update that runs after the
    // dump still expects the manager in r3.
    const uint64_t r3 = ctx.r3, lr = ctx.lr;
    for (uint32_t p = 0; p < 5; ++p) {
        for (uint32_t b = 0; b < 4; ++b) {
            // Five logical pads of 196 bytes start at 8, each with its bindings 4 bytes in: an
            // enabled byte, then the device's address at +4. Pad 1, binding 2 is at manager + 8 +
            // 196 + 4 + 16 = manager + 224.
            const uint32_t binding = manager + 8 + 196 * p + 4 + 8 * b;
            const uint32_t enabled = guest::load_be<uint8_t>(base, binding), device = Word(base, binding + 4);
            if (device == 0) {
                line(fmt::format("input logical pad {} binding {}: enabled {} device 0", p, b, enabled));
                continue;
            }
            // Unsigned on purpose: a device below the pads wraps to a huge offset and fails the
            // range test. 848 is 4 * 212, and the remainder test rejects an address inside a pad.
            // A device at manager + 1412 gives 424, so pad 2; any other object gives -1.
            const uint32_t offset = device - manager - 988;
            const int physical = offset < 848 && offset % 212 == 0 ? static_cast<int>(offset / 212) : -1;
            const uint32_t table = Word(base, device), slot1 = Word(base, table + 4);
            std::string last = "not called (disabled)";
            if (enabled != 0) {
                // Set up as a PowerPC virtual call: the object in r3, the return address in lr and
                // the function from the object's table in ctr.
                ctx.r3 = device;
                ctx.lr = 0x82591970;
                ctx.ctr = slot1;
                guest::CallIndirect(ctx, base, slot1);
                const uint32_t result = static_cast<uint32_t>(ctx.r3);
                last = fmt::format("returns {:08X} (device + 8: {})", result, result == device + 8);
            }
            line(
                fmt::format("input logical pad {} binding {}: enabled {} device {:08X} (physical pad {}) vtable {:08X} "
                            "slot 1 {:08X} {}",
                            p, b, enabled, device, physical, table, slot1, last));
        }
    }
    ctx.r3 = r3;
    ctx.lr = lr;
    for (uint32_t address :
         {0x82000A30u, 0x82000A34u, 0x82001BE0u, 0x82002200u, 0x8200223Cu, 0x82002BD4u, 0x8206CBFCu}) {
        // Logged both as raw bits and as a float, so a word 3F800000 shows as 1.
        const uint32_t word = Word(base, address);
        line(fmt::format("input constant {:08X}: {:08X} = {}", address, word, std::bit_cast<float>(word)));
    }
}

const char* PassKind(int index) { return (index & 1) ? "render-only" : "logic"; }

void WriteLines() {
    Logs& logs = TheLogs();
    const bool info = base::LevelEnabled(base::LogLevel::kInfo);
    // One line per (pass state, kind, id), with every target of the group.
    std::string line;
    // Pass states are 0 or more, so the first key differs from this value and starts a line.
    std::tuple<int, int, uint32_t> group{-1, -1, 0};
    const auto flush = [&] {
        if (!line.empty() && info) base::Log(base::LogLevel::kInfo, "{}", line);
        line.clear();
    };
    for (const auto& [key, count] : logs.runs) {
        const auto& [index, kind, id, target] = key;
        // The map is sorted, so a change of the first three key parts means the previous group is
        // complete and its line can go out.
        if (std::tuple{index, kind, id} != group) {
            flush();
            group = {index, kind, id};
            line = fmt::format("input runs: {} in_race {} r31+588 {} record0 {} ({} passes): {} {:X}:", PassKind(index),
                               (index >> 1) & 1, (index >> 2) & 1, (index >> 3) & 1, logs.passes[index],
                               kind == 0 ? "message" : "tick", id);
        }
        line += fmt::format(" {:08X}x{}", target, count);
    }
    flush();
    logs.runs.clear();
    size_t written = 0;
    for (const auto& [key, write] : logs.writes) {
        // The limit keeps the first 120 entries in key order, not the most frequent ones. Of 150
        // entries, 120 are written and the line after the loop reports 30 more.
        if (written == kMostWriteLines) break;
        const auto& [index, kind, target, range, offset] = key;
        // The ranges may have been rebuilt since the write was tallied, so the stored index is
        // checked before use. As one branch makes a new InputRange, the expression yields a copy,
        // which the const reference keeps alive for the loop body.
        const InputRange& named = logs.ranges.empty()                               ? InputRange{0, 0, "", 0}
                                  : static_cast<size_t>(range) < logs.ranges.size() ? logs.ranges[range]
                                                                                    : logs.ranges.back();
        if (info) {
            base::Log(base::LogLevel::kInfo,
                      "input writes: {} in_race {} r31+588 {} record0 {} ({} passes): {} {:08X}: {} {} +{:X} x{} "
                      "(last {:08X} -> {:08X})",
                      PassKind(index), (index >> 1) & 1, (index >> 2) & 1, (index >> 3) & 1, logs.passes[index],
                      kind == 0 ? "message" : "tick", target, named.name, named.number, offset, write.count,
                      write.last_old, write.last_new);
        }
        ++written;
    }
    if (logs.writes.size() > written && info) {
        base::Log(base::LogLevel::kInfo, "input writes: {} more", logs.writes.size() - written);
    }
}

}  // namespace

void InputLogs_SetPauseSigns(const std::array<uint32_t, 6>& signs) { TheLogs().pause_signs = signs; }

const std::array<uint32_t, 6>& InputLogs_PauseSigns() { return TheLogs().pause_signs; }

// The pass kind and race are asked for now, while the signs are those last set. A logic pass in a
// race with only signs[0] non-zero gives 2 + 8 = 10.
int InputLogs_PassState() {
    const auto& signs = TheLogs().pause_signs;
    return (GameMessages_IsRenderOnlyPass() ? 1 : 0) + (GameMessages_InRace() ? 2 : 0) + (signs[5] != 0 ? 4 : 0) +
           (signs[0] != 0 ? 8 : 0);
}

void InputLogs_OnInputUpdate(PPCContext& ctx, uint8_t* base) {
    const uint32_t manager = static_cast<uint32_t>(ctx.r3);
    Logs& logs = TheLogs();
    if (!GameMessages_InRace()) {
        // Leaving the race arms the dump again. As the mark is set only when a dump is made,
        // turning log_input on in mid-race still gets one at the next update.
        logs.logged_this_race = false;
    } else if (FLAGS_log_input_storage_().get() && !logs.logged_this_race) {
        logs.logged_this_race = true;
        DumpObjects(ctx, base, manager);
    }
    // Comes before the flag test because listener 0 is passed on with both logs off too.
    GameMessages_SetInputListener0(FirstListener(base, manager + kListenerLists));
    if (!FLAGS_log_input_writes_storage_().get()) return;
    std::vector<InputRange>& ranges = TheLogs().ranges;
    ranges.clear();
    ranges.push_back({manager, kManagerWords, "manager", 0});
    for (int i = 0; i < kListenerListCount; ++i) {
        const uint32_t object = FirstListener(base, manager + kListenerLists + kListenerListSize * i);
        // Empty lists are skipped, so the slot is kept as the range's number: with slots 0 and 3
        // filled, range 2 is listener 3. An object that heads two lists is watched twice, and its
        // changes count under both.
        if (object != 0) ranges.push_back({object, kListenerWords, "listener", i});
    }
}

const std::vector<InputRange>& InputLogs_WatchedRanges() { return TheLogs().ranges; }

void InputLog_Run(int kind, uint32_t id, uint32_t target) {
    if (!FLAGS_log_input_storage_().get()) return;
    TheLogs().runs[{InputLogs_PassState(), kind, id, target}] += 1;
}

bool InputWatch_Active() { return FLAGS_log_input_writes_storage_().get() && !TheLogs().ranges.empty(); }

void InputWatch_Copy(uint8_t* base) { ReadWatched(base, TheLogs().before); }

void InputWatch_After(uint8_t* base, int kind, uint32_t target) {
    Logs& logs = TheLogs();
    // With no snapshot taken yet there is nothing to compare. There is a single before buffer, so
    // a Copy made between another Copy and its After replaces the earlier snapshot.
    if (!InputWatch_Active() || logs.before.empty()) return;
    ReadWatched(base, logs.after);
    // A handler during which the ranges changed size leaves positions that no longer pair up, so
    // its changes are not tallied.
    if (logs.after.size() != logs.before.size()) return;
    const int index = InputLogs_PassState();
    size_t j = 0;
    for (size_t r = 0; r < logs.ranges.size(); ++r) {
        for (uint32_t w = 0; w < logs.ranges[r].words; ++w, ++j) {
            if (logs.before[j] == logs.after[j]) continue;
            Write& write = logs.writes[{index, kind, target, static_cast<int>(r), 4 * w}];
            write.count += 1;
            write.last_old = logs.before[j];
            write.last_new = logs.after[j];
        }
    }
}

void InputLogs_OnPassStart() {
    Logs& logs = TheLogs();
    const bool input = FLAGS_log_input_storage_().get();
    // qel-fix: the writes are tallied while log_input_writes is set but were
    // written out, and emptied, only while log_input is set too: with
    // log_input off the tally grew without bound. It is emptied once a
    // second either way.
    if (!input && logs.writes.empty()) return;
    const int64_t now = PacingNow();
    // The lines go out before the new pass is counted, so it belongs to the next interval.
    // WriteLines must also run before the clearing, since it reads both the writes and the pass
    // counts.
    if (now - logs.line_time >= kLineInterval) {
        logs.line_time = now;
        if (input) WriteLines();
        logs.writes.clear();
        logs.passes = {};
    }
    if (input) logs.passes[InputLogs_PassState()] += 1;
}

void ResetInputLogsForTesting() { TheLogs() = Logs{}; }

}  // namespace frame_pacing
