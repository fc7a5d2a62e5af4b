// String::Find with its WildcardSearch, and String::ReplaceAll when nothing
// matches.
//
// Pattern bytes: 0x02 first anchors the match at the start (anywhere else it
// is skipped); 0x03 requires the text to end there; '?' matches one
// character; '*' one or more, as few as possible, without backtracking ('?'
// and '*' right after it are absorbed); every other byte itself.
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "std_string/string_natives.h"
#include "std_string/string_object.h"

namespace std_string {
namespace {

constexpr uint8_t kAnchor = 0x02;
constexpr uint8_t kTextEnd = 0x03;

// ReplaceAll's frame words that hold the found position and length.
constexpr uint32_t kFramePosition = 80;
constexpr uint32_t kFrameLength = 84;

enum class Attempt { kFound, kFailed, kNoMatch };

struct Match {
    uint32_t first = 0;  // m: the first matched character, 0 while none
    uint32_t last = 0;   // e: the last matched character, 0 while none
};

uint8_t ByteAt(const uint8_t* base, uint32_t address) { return guest::load_be<uint8_t>(base, address); }

// One attempt at start position s: kNoMatch ends the whole search.
Attempt TryAt(const uint8_t* base, uint32_t s, uint32_t pattern, Match& match) {
    uint32_t t = s;
    uint32_t q = pattern;
    match = {};
    for (;;) {
        const uint8_t c = ByteAt(base, q);
        const uint8_t text = ByteAt(base, t);
        if (c == kAnchor) {
            ++q;
            continue;
        }
        if (c == 0) break;
        if (c == kTextEnd) {
            if (text == 0) break;
            return Attempt::kNoMatch;
        }
        if (c == '*') {
            uint32_t r = q + 1;
            while (ByteAt(base, r) == '?' || ByteAt(base, r) == '*') ++r;
            const uint8_t x = ByteAt(base, r);
            if (text == 0) {
                if (x == 0 || x == kTextEnd) break;
                return Attempt::kNoMatch;
            }
            if (ByteAt(base, t + 1) == x) {
                match.last = t++;
                q = r;
            } else {
                if (match.first == 0) match.first = t;
                match.last = t++;
            }
            continue;
        }
        // '?' or a byte that must match itself.
        if (text == 0) return Attempt::kNoMatch;
        if (c != '?' && text != c) return Attempt::kFailed;
        if (match.first == 0) match.first = t;
        match.last = t++;
        ++q;
    }
    return match.first != 0 && match.last != 0 ? Attempt::kFound : Attempt::kFailed;
}

// The whole search from text_start: the match, or no match (first 0).
Match Search(const uint8_t* base, uint32_t text_start, uint32_t pattern) {
    QEL_LOG_ONCE("sub_82592740 WildcardSearch");
    if (text_start == 0 || pattern == 0) return Match{};
    const bool anchored = ByteAt(base, pattern) == kAnchor;
    for (uint32_t s = text_start;; ++s) {
        if (anchored && s != text_start) return Match{};
        Match match;
        switch (TryAt(base, s, pattern, match)) {
            case Attempt::kFound:
                return match;
            case Attempt::kNoMatch:
                return Match{};
            case Attempt::kFailed:
                // qel-fix: a start that failed on the terminator moves on only
                // for a pattern that can end without taking a character (the
                // empty pattern, '*' over a text shorter than two characters,
                // 0x03 from the terminator); the title's search would go on in
                // the bytes after the text, without end when they never match.
                // It ends there with no match, as the translated one does.
                if (ByteAt(base, s) == 0) return Match{};
                break;
        }
    }
}

// The search over the string from start; {} when it declines.
std::optional<Match> SearchString(const uint8_t* base, uint32_t str, uint32_t pattern, uint32_t start) {
    QEL_LOG_ONCE("sub_82592970 String::Find");
    const uint32_t size = SizeOf(base, str);
    if (size == 0) return Match{};
    // qel-fix: a start beyond the terminator would search bytes that are not
    // the string's; such a call is declined.
    if (start > size) return std::nullopt;
    const uint32_t data = DataOf(base, str);
    return Search(base, data + start, pattern);
}

void StoreMatch(uint8_t* base, uint32_t str, const Match& match, uint32_t position_out, uint32_t length_out) {
    if (position_out != 0) guest::store_be<uint32_t>(base, position_out, match.first - DataOf(base, str));
    if (length_out != 0) guest::store_be<uint32_t>(base, length_out, match.last - match.first + 1);
}

}  // namespace

std::optional<uint32_t> Find(uint8_t* base, uint32_t str, uint32_t pattern, uint32_t position_out,
                             uint32_t length_out, uint32_t start) {
    const std::optional<Match> match = SearchString(base, str, pattern, start);
    if (!match) return std::nullopt;
    if (match->first == 0) return 0u;
    StoreMatch(base, str, *match, position_out, length_out);
    return match->first;
}

std::optional<uint32_t> ReplaceAll(uint8_t* base, uint32_t str, uint32_t pattern, uint32_t frame) {
    QEL_LOG_ONCE("sub_82593088 String::ReplaceAll");
    // The search runs before any write, so a declined search leaves the
    // frame as it was; otherwise the words are as the title leaves them.
    const std::optional<Match> match = SearchString(base, str, pattern, 0);
    if (!match) return std::nullopt;
    guest::store_be<uint32_t>(base, frame + kFramePosition, 0);
    guest::store_be<uint32_t>(base, frame + kFrameLength, 0);
    if (match->first != 0) {
        StoreMatch(base, str, *match, frame + kFramePosition, frame + kFrameLength);
        return std::nullopt;  // the title's replace does the work
    }
    return DataOf(base, str);
}

}  // namespace std_string
