// The steps the string table's translated functions share on 16-bit text
// pages: the title's inline append (find the destination's 0 unit, copy the
// piece with its terminator over it) and a single unit's append, both held
// to one text page; the rate-limited line of a text cut at the page's end;
// and the depth of nested string formats on this thread.
//
// A text page holds 2,048 units with its terminator. The title writes
// without bounds; here a text that would pass 2,047 units stops there with
// its terminator written, and the page after it stays untouched. A text that
// fits is written unit for unit as the title writes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "base/log.h"
#include "qel_pch.h"
#include "records/strings_font.h"

namespace text_pages {

namespace sf = strings_font;

// Nested formats deeper than this format as nothing. The title's strings nest
// one or two levels; each level holds a 4,800-byte guest frame.
inline constexpr uint32_t kMostNesting = 8;

// An error line for each of the first 64 reports of one kind (counted in
// `reported`), then one line `rest` that says the others are not logged.
template <class... Args>
void ReportLimited(std::atomic<uint32_t>& reported, const char* rest, fmt::format_string<Args...> format,
                   Args&&... args) {
    constexpr uint32_t kReported = 64;
    const uint32_t count = reported.fetch_add(1, std::memory_order_relaxed);
    if (count < kReported)
        base::Log(base::LogLevel::kError, format, std::forward<Args>(args)...);
    else if (count == kReported)
        base::Log(base::LogLevel::kError, "{}", rest);
}

// A text cut at the page's end.
inline void ReportCut(const char* who, uint32_t text) {
    static std::atomic<uint32_t> reported{0};
    ReportLimited(reported, "Strings: further texts cut at the text page's end are not logged",
                  "Strings: {} at 0x{:08X} passes the text page's 2,047 units; the text is cut there", who, text);
}

// A movie's text table of 128 pairs refusing a new text id (the translated
// table and its native form report alike, counted together).
inline void ReportFullTextTable(uint32_t map, uint32_t key) {
    static std::atomic<uint32_t> reported{0};
    ReportLimited(reported, "UiMovie: further texts refused by a full text table are not logged",
                  "UiMovie: the text table at 0x{:08X} holds 128 texts; text id {} is refused", map, key);
}

// The number of units before the 0 unit of the text at `text`, at most the
// page's 2,047 (a longer text counts as full).
inline uint32_t Length(uint8_t* base, uint32_t text) {
    uint32_t n = 0;
    while (n < sf::page::kMostUnits && PPC_LOAD_U16(text + 2 * n) != 0) ++n;
    return n;
}

// The destination's 0 unit found, the piece's units copied over it and after
// it with the piece's 0 unit; a piece that would pass the page stops at its
// end with the terminator written (qel-fix: the title copies on without a
// bound). False when the piece was cut.
inline bool Append(uint8_t* base, uint32_t destination, uint32_t piece, const char* who) {
    uint32_t n = Length(base, destination);
    for (uint32_t k = 0;; ++k) {
        const uint32_t unit = PPC_LOAD_U16(piece + 2 * k);  // lhz r10,0(r11)
        if (unit != 0 && n == sf::page::kMostUnits) {
            PPC_STORE_U16(destination + 2 * n, 0);
            ReportCut(who, destination);
            return false;
        }
        PPC_STORE_U16(destination + 2 * n, unit);           // sth r10,0(r9)
        if (unit == 0) return true;
        ++n;
    }
}

// One unit written over the destination's 0 unit and a new 0 unit after it,
// held to the page like Append.
inline bool AppendUnit(uint8_t* base, uint32_t destination, uint32_t unit, const char* who) {
    const uint32_t n = Length(base, destination);
    if (n == sf::page::kMostUnits) {
        PPC_STORE_U16(destination + 2 * n, 0);
        ReportCut(who, destination);
        return false;
    }
    PPC_STORE_U16(destination + 2 * n, unit);
    PPC_STORE_U16(destination + 2 * n + 2, 0);
    return true;
}

// The nesting depth of FormatV on this thread.
inline uint32_t& NestingDepth() {
    thread_local uint32_t depth = 0;
    return depth;
}

}  // namespace text_pages
