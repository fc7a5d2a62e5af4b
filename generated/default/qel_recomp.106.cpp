// Translated functions: the engine's wildcard search over a zero-terminated
// text, String::Find over a guest std::string, and String::ReplaceAll.
//
// Pattern bytes: 0 ends it; 0x02 first anchors the match at the text's start
// (anywhere else it is skipped); 0x03 requires the text's end; '?' takes one
// character; '*' one or more, extended lazily, with the '*' and '?' right
// after it; every other byte matches itself exactly.
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

constexpr uint8_t kAnchor = 0x02;
constexpr uint8_t kTextEnd = 0x03;
constexpr uint32_t kStringSize = 20;
constexpr uint32_t kStringCapacity = 24;
constexpr uint32_t kInlineCapacity = 16;
constexpr uint32_t kFindFrame = 96;
// ReplaceAll's frame: the match's offset and length words at +80 and +84.
constexpr uint32_t kReplaceAllFrame = 144;
constexpr uint32_t kOffsetSlot = 80;
constexpr uint32_t kLengthSlot = 84;

using Frame = game_core::SavedFrame;
using game_core::R3;

uint32_t TextOf(uint8_t* base, uint32_t str) {
    return PPC_LOAD_U32(str + kStringCapacity) < kInlineCapacity ? str + 4 : PPC_LOAD_U32(str + 4);
}

}  // namespace

// WildcardSearch (0x82592740): r3 = text, r4 = pattern, r5 / r6 = addresses
// for the match's offset and length (0: not wanted). r3 = the match or 0.
PPC_FUNC_IMPL(__imp__sub_82592740) {
    const uint32_t text = R3(ctx), pattern = static_cast<uint32_t>(ctx.r4);
    const uint32_t offset_out = static_cast<uint32_t>(ctx.r5), length_out = static_cast<uint32_t>(ctx.r6);
    ctx.r3 = 0;
    if (text == 0) return;
    const bool anchored = PPC_LOAD_U8(pattern) == kAnchor;
    for (uint32_t s = text;; ++s) {
        if (anchored && s != text) return;
        uint32_t u = s, j = pattern, first = 0, last = 0;
        bool attempt_done = false;  // the pattern ran out: a match when first is set
        for (;;) {
            const uint8_t c = PPC_LOAD_U8(j);
            const uint8_t subject = PPC_LOAD_U8(u);
            if (c == 0) {
                attempt_done = true;
                break;
            }
            if (c == kAnchor) {
                ++j;
                continue;
            }
            if (c == kTextEnd) {
                if (subject != 0) return;  // the whole search ends
                attempt_done = true;
                break;
            }
            if (c == '*') {
                uint32_t after = j + 1;
                while (PPC_LOAD_U8(after) == '*' || PPC_LOAD_U8(after) == '?') ++after;
                const uint8_t next = PPC_LOAD_U8(after);
                if (subject == 0) {
                    if (next == 0 || next == kTextEnd) {
                        attempt_done = true;
                        break;
                    }
                    return;
                }
                last = u;
                if (PPC_LOAD_U8(u + 1) == next) {
                    j = after;
                } else if (first == 0) {
                    first = u;
                }
                ++u;
                continue;
            }
            if (subject == 0) return;
            if (c != '?' && subject != c) break;  // this start fails
            if (first == 0) first = u;
            last = u;
            ++u;
            ++j;
        }
        if (attempt_done && first != 0 && last != 0) {
            if (offset_out != 0) PPC_STORE_U32(offset_out, first - text);
            if (length_out != 0) PPC_STORE_U32(length_out, last - first + 1);
            ctx.r3 = first;
            return;
        }
        // qel-fix: a start that failed on the text's terminator moves on only
        // for a pattern that can end without taking a character (the empty
        // pattern, a run of '*' over a text shorter than two characters); the
        // title's search would go on in the bytes after the text, without end
        // when they never match. It ends there with no match.
        if (PPC_LOAD_U8(s) == 0) return;
    }
}

// String::Find (0x82592970): r3 = string, r4 = pattern, r5 / r6 = offset and
// length addresses, r7 = start offset. The offset written counts from the
// string's first character.
PPC_FUNC_IMPL(__imp__sub_82592970) {
    const uint32_t str = R3(ctx), start = static_cast<uint32_t>(ctx.r7);
    const uint32_t offset_out = static_cast<uint32_t>(ctx.r5);
    if (PPC_LOAD_U32(str + kStringSize) == 0) {
        ctx.r3 = 0;
        return;
    }
    const Frame frame = game_core::PushSaved(ctx, base, kFindFrame);
    ctx.r3 = TextOf(base, str) + start;
    ctx.lr = 0x825929C0;
    sub_82592740(ctx, base);
    if (R3(ctx) != 0 && offset_out != 0) PPC_STORE_U32(offset_out, PPC_LOAD_U32(offset_out) + start);
    game_core::PopSaved(ctx, frame);
}

// String::ReplaceAll (0x82593088): r3 = string, r4 = pattern, r5 = the
// replacement (zero-terminated), r6 = the most replacements (0: no limit).
// r3 = the string's text after the last change.
PPC_FUNC_IMPL(__imp__sub_82593088) {
    const uint32_t str = R3(ctx), pattern = static_cast<uint32_t>(ctx.r4);
    const uint32_t replacement = static_cast<uint32_t>(ctx.r5);
    uint32_t limit = static_cast<uint32_t>(ctx.r6);
    const Frame frame = game_core::PushSaved(ctx, base, kReplaceAllFrame);
    const uint32_t offset_word = static_cast<uint32_t>(ctx.r1) + kOffsetSlot;
    const uint32_t length_word = static_cast<uint32_t>(ctx.r1) + kLengthSlot;
    uint32_t length = 0;
    while (PPC_LOAD_U8(replacement + length) != 0) ++length;
    PPC_STORE_U32(offset_word, 0);
    PPC_STORE_U32(length_word, 0);
    uint32_t start = 0;
    for (;;) {
        ctx.r3 = str;
        ctx.r4 = pattern;
        ctx.r5 = offset_word;
        ctx.r6 = length_word;
        ctx.r7 = start;
        ctx.lr = 0x82593100;
        sub_82592970(ctx, base);
        if (R3(ctx) == 0) break;
        const uint32_t offset = PPC_LOAD_U32(offset_word);
        ctx.r3 = str;
        ctx.r4 = offset;
        ctx.r5 = PPC_LOAD_U32(length_word);
        ctx.r6 = replacement;
        ctx.r7 = length;
        ctx.lr = 0x8259312C;
        sub_82592E18(ctx, base);
        start = offset + length;
        if (limit != 0 && --limit == 0) break;
    }
    ctx.r3 = TextOf(base, str);
    game_core::PopSaved(ctx, frame);
}
