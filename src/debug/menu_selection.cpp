/*
 * Reads a configured set of guest words before a call and again after it, and logs those whose
 * value differs. The Before function takes the word list from the flag text, parsed into a list
 * that threads share under a mutex, and keeps each word's value in a thread-local vector. The
 * After function reads the same addresses again and compares; an empty vector makes it return at
 * once. Both must therefore run on the same host thread, Before first.
 */
#include "debug/menu_selection.h"

#include <charconv>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "debug/flags.h"
#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"

namespace debug {
namespace {

// The last guest address a whole word can be read from.
constexpr uint32_t kLastWordAddress = 0xFFFFFFFCu;

struct WatchList {
    std::mutex mutex;
    std::string text;  // the --menu_watch text the words were read from
    std::vector<uint32_t> words;
    bool told_no_search = false;
};

WatchList& List() {
    static WatchList list;
    return list;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "826A50D4, 0x826A50D8": each entry a hex word address, with or without 0x.
// An entry that is not one is named in an error line and left out.
std::vector<uint32_t> ParseWords(std::string_view text) {
    std::vector<uint32_t> words;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view entry = Trimmed(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // Empty entries, as in "826A50D4,,826A50D8" or after a last comma, are passed over without
        // an error line.
        if (entry.empty()) continue;
        std::string_view digits = entry;
        // from_chars takes no 0x prefix in base 16, so it comes off first; a bare "0x" leaves no
        // digits and is rejected below.
        if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
        uint64_t address = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), address, 16);
        // The end test rejects trailing characters, as in "826A50D4h". The 64-bit result lets
        // "100000000" parse, and the range test then rejects it.
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
            address > kLastWordAddress) {
            base::Log(base::LogLevel::kError,
                      "menu selection: --menu_watch entry \"{}\" is not a guest word address; it is not watched",
                      entry);
            continue;
        }
        words.push_back(static_cast<uint32_t>(address));
    }
    return words;
}

// The watched words; empty when nothing is to be watched.
std::vector<uint32_t> WatchedWords() {
    auto& flag = FLAGS_menu_watch_storage_();
    WatchList& list = List();
    if (flag.empty()) {
        if (FLAGS_find_menu_selection_storage_().get()) {
            std::lock_guard lock(list.mutex);
            if (!list.told_no_search) {
                list.told_no_search = true;
                base::Log(base::LogLevel::kWarning,
                          "menu selection: the search of --find_menu_selection is not built; only the words "
                          "--menu_watch lists are watched");
            }
        }
        return {};
    }
    const std::string text = flag.get();
    std::lock_guard lock(list.mutex);
    if (text != list.text) {
        // Parsing only when the text changes also means a bad entry is logged once for each
        // change, not at every watched call.
        list.words = ParseWords(text);
        list.text = text;
    }
    // Returned by copy, since another thread may replace the list once the lock is gone.
    return list.words;
}

// The values the current thread's call began with.
thread_local std::vector<std::pair<uint32_t, uint32_t>> t_before;

}  // namespace

void MenuSelectionScan_Before(uint8_t* base) {
    t_before.clear();
    for (uint32_t word : WatchedWords()) t_before.emplace_back(word, guest::load_be<uint32_t>(base, word));
}

void MenuSelectionScan_After(uint8_t* base, std::string_view what, uint32_t function) {
    if (t_before.empty()) return;
    const uint64_t pass = frame_pacing::GameMessages_PassNumber();
    const std::string_view kind = frame_pacing::GameMessages_IsRenderOnlyPass() ? "render-only" : "logic";
    for (const auto& [word, before] : t_before) {
        const uint32_t after = guest::load_be<uint32_t>(base, word);
        if (after == before) continue;
        base::Log(base::LogLevel::kInfo, "menu selection: pass {} {} {} {:08X} changed {:08X}: {} -> {}", pass, kind,
                  what, function, word, before, after);
    }
    // Dropped so that a second After without a new Before reports nothing.
    t_before.clear();
}

}  // namespace debug
