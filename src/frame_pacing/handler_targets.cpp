/*
 * Turns the text of the handler flags into lists of 32-bit guest addresses and answers whether a
 * target is on one. SkipOnRenderOnlyPass and FilterLists each keep the last parsed list beside its
 * text, so a changed flag takes effect at the next question without parsing every time. Both parse
 * through ParseTargets, which also remembers what it has warned about. The two target functions
 * read from guest memory the address a handler is looked up by. The caches are plain statics with
 * no lock.
 */
#include "frame_pacing/handler_targets.h"

#include <algorithm>
#include <map>

#include "base/log.h"
#include "frame_pacing/flags.h"
#include "guest/byte_order.h"

namespace frame_pacing {
namespace {

constexpr uint32_t kRaceOverlaysTarget = 0x8215E150;
constexpr uint32_t kRivalLogoTarget = 0x82159948;

// The last text each flag was warned about (main thread only).
std::map<std::string, std::string>& WarnedTexts() {
    static std::map<std::string, std::string> texts;
    return texts;
}

struct SkipList {
    std::string text;
    std::vector<uint32_t> targets;
    bool parsed = false;
};

SkipList& TheSkipList() {
    static SkipList list;
    return list;
}

struct FilterCache {
    std::string text;
    std::vector<uint32_t> targets;
    bool parsed = false;
};

FilterCache& TheFilterCache() {
    static FilterCache cache;
    return cache;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One token read as the lists read it; false for no digit or a value past
// 64 bits.
bool ReadHex(std::string_view token, uint64_t& value) {
    // Reading " 0x82159948 " skips the leading blank and the prefix, takes eight digits and stops
    // at the trailing blank, which is not an error.
    size_t at = 0;
    while (at < token.size() && (token[at] == ' ' || token[at] == '\t')) ++at;
    // A bare "0x" is a prefix without a number, not the number 0.
    if (token.size() - at >= 2 && token[at] == '0' && (token[at + 1] == 'x' || token[at + 1] == 'X')) at += 2;
    value = 0;
    size_t digits = 0;
    for (; at < token.size() && HexDigit(token[at]) >= 0; ++at, ++digits) {
        // Tested before the shift, while the top four bits can still be seen: sixteen digits fit,
        // and a seventeenth fails unless the leading ones are zeros.
        if (value >> 60 != 0) return false;
        value = value << 4 | static_cast<uint64_t>(HexDigit(token[at]));
    }
    return digits != 0;
}

}  // namespace

// qel-fix: a token that is no number (or past 64 bits) would otherwise read
// as some target nobody meant, 0 say; it is dropped and said so, once for
// each text of the flag.
std::vector<uint32_t> ParseTargets(std::string_view text, const char* flag) {
    std::vector<uint32_t> targets;
    std::vector<std::string> dropped;
    size_t start = 0;
    // Without a further comma the token runs to the end and start becomes size + 1, which ends the
    // loop. "A,,B" gives A, an empty token that is skipped, then B.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view token = text.substr(start, comma - start);
        start = comma + 1;
        if (token.empty()) continue;
        uint64_t value = 0;
        if (ReadHex(token, value)) {
            // Keeps the low half, so the sign-extended form FFFFFFFF82159948 names the same target
            // as 82159948.
            targets.push_back(static_cast<uint32_t>(value));
        } else {
            dropped.emplace_back(token);
        }
    }
    if (!dropped.empty()) {
        std::string& warned = WarnedTexts()[flag];
        if (warned != text) {
            warned = std::string(text);
            std::string list;
            for (const std::string& token : dropped) list += (list.empty() ? "\"" : ", \"") + token + "\"";
            base::Log(base::LogLevel::kWarning, "{}: dropped {} (not a hexadecimal address)", flag, list);
        }
    }
    return targets;
}

uint32_t MessageHandlerTarget(uint8_t* base, uint32_t functor) {
    const uint32_t table = guest::load_be<uint32_t>(base, functor);
    const uint32_t function = guest::load_be<uint32_t>(base, table);
    // Handlers built on a thunk share its address, so the thunk alone could not tell them apart;
    // the word at +8 can.
    if (function == kMemberThunkA || function == kMemberThunkB) return guest::load_be<uint32_t>(base, functor + 8);
    return function;
}

uint32_t TickHandlerTarget(uint8_t* base, uint32_t functor) { return guest::load_be<uint32_t>(base, functor + 8); }

bool SkipOnRenderOnlyPass(uint32_t target) {
    SkipList& list = TheSkipList();
    const std::string text = FLAGS_render_only_skip_storage_().get();
    if (!list.parsed || text != list.text) {
        // The text is stored before parsing and refusing, so the warnings come once per change of
        // the flag and not on each question.
        list.text = text;
        list.parsed = true;
        list.targets = ParseTargets(text, "render_only_skip");
        // qel-fix: skipping the frame wait or the start frame on render-only
        // passes would stop handing lists over and pacing them: refused.
        const auto refused = [](uint32_t t) { return t == kFrameWaitTarget || t == kStartFrameTarget; };
        if (std::any_of(list.targets.begin(), list.targets.end(), refused)) {
            base::Log(base::LogLevel::kWarning,
                      "render_only_skip: the frame wait ({:08X}) and the start frame ({:08X}) are never skipped",
                      kFrameWaitTarget, kStartFrameTarget);
            // Erased from the cached list itself, so the lookup below answers false for both
            // targets until the text changes and is parsed again.
            list.targets.erase(std::remove_if(list.targets.begin(), list.targets.end(), refused), list.targets.end());
        }
    }
    return std::find(list.targets.begin(), list.targets.end(), target) != list.targets.end();
}

// The extra targets are appended as text so that FilterLists notices a switched redraw flag as a
// changed filter. With 82001000 in the list and only the race overlays on, the result is
// "82001000,8215E150"; the comma is left out when nothing precedes it.
std::string RenderOnlyUpdateFilter() {
    std::string text = FLAGS_render_only_update_handlers_storage_().get();
    if (FLAGS_redraw_race_overlays_storage_().get())
        text += fmt::format("{}{:08X}", text.empty() ? "" : ",", kRaceOverlaysTarget);
    if (FLAGS_redraw_rival_logo_storage_().get())
        text += fmt::format("{}{:08X}", text.empty() ? "" : ",", kRivalLogoTarget);
    return text;
}

bool FilterLists(const std::string& filter, uint32_t target) {
    // One list is kept, so callers should pass the same filter from call to call; alternating
    // between two would parse on each switch.
    FilterCache& cache = TheFilterCache();
    if (!cache.parsed || cache.text != filter) {
        cache.text = filter;
        cache.parsed = true;
        cache.targets = ParseTargets(filter, "render_only_update_handlers");
    }
    return std::find(cache.targets.begin(), cache.targets.end(), target) != cache.targets.end();
}

// Clearing the parsed marks as well makes the next question parse afresh, and with the warned
// texts gone a bad token is reported again.
void ResetHandlerTargetsForTesting() {
    WarnedTexts().clear();
    TheSkipList() = {};
    TheFilterCache() = {};
}

}  // namespace frame_pacing
