/*
 * Answers whether the text system's data has arrived, and splits 16-bit text into pages. The load
 * queries nest: TextIsLoaded asks StringsIsLoaded, which asks FontIsLoaded last, and their flags
 * are read through guest_publish, as StringsOnLoaded writes them. StringsPageCount and
 * StringsCopyPage split at the same break unit, so the count is also the highest page index a text
 * has.
 */
#include "strings_and_font/strings.h"

#include "guest/once_log.h"
#include "guest_publish.h"
#include "records/strings_font.h"
#include "strings_and_font/guest_words.h"
#include "text_pages.h"

namespace strings_and_font {
namespace {

namespace sf = strings_font;
namespace st = strings_font::strings;
namespace fo = strings_font::font;
namespace un = strings_font::unit;

QEL_ONCE_LABEL(kFontIsLoadedLabel, "sub_821081A0 Font::IsLoaded")
QEL_ONCE_LABEL(kStringsIsLoadedLabel, "sub_8210A768 Strings::IsLoaded")
QEL_ONCE_LABEL(kTextIsLoadedLabel, "sub_82211C90 Text::IsLoaded")
QEL_ONCE_LABEL(kOnLoadedLabel, "sub_8210A850 Strings::OnLoaded")
QEL_ONCE_LABEL(kPageCountLabel, "sub_8210A5C0 Strings::PageCount")
QEL_ONCE_LABEL(kCopyPageLabel, "sub_8210A5E8 Strings::CopyPage")


}  // namespace

uint32_t FontIsLoaded(uint8_t* base, uint32_t font) {
    guest::LogRunning(kFontIsLoadedLabel);
    const uint32_t wanted = Word(base, font + fo::kPartBits);
    // With no part bit set the answer is 0; without this test the loop would skip every part and
    // answer 1.
    if ((wanted & fo::kAllParts) == 0) return 0;
    for (uint32_t i = 0; i < fo::kPartCount; ++i) {
        if ((wanted & (1u << i)) == 0) continue;
        const uint32_t part = Word(base, font + fo::kParts + 4 * i);
        if (guest_publish::ReadPublished(base, part + sf::part::kLoaded) == 0) return 0;
    }
    return 1;
}

uint32_t StringsIsLoaded(uint8_t* base, uint32_t strings) {
    guest::LogRunning(kStringsIsLoadedLabel);
    const uint32_t held = Word(base, strings + st::kHeldMask);
    if ((held & st::kBankBits) == 0) return 0;
    for (uint32_t i = 0; i < st::kBanks; ++i) {
        if ((held & (1u << i)) == 0) continue;
        if (guest_publish::ReadPublished(base, strings + st::kBankLoaded + 4 * i) == 0) return 0;
    }
    return FontIsLoaded(base, Word(base, sf::kFontWord)) != 0 ? 1 : 0;
}

uint32_t TextIsLoaded(uint8_t* base) {
    guest::LogRunning(kTextIsLoadedLabel);
    if (StringsIsLoaded(base, Word(base, sf::kStringsWord)) == 0) return 0;
    // The font is asked a second time, as the title asks it.
    return FontIsLoaded(base, Word(base, sf::kFontWord)) != 0 ? 1 : 0;
}

void StringsOnLoaded(uint8_t* base, uint32_t loaded) {
    // The argument is the flag word's address, not a value.
    guest_publish::PublishWord(base, loaded, 1);
    guest::LogRunning(kOnLoadedLabel);
}

uint32_t StringsPageCount(uint8_t* base, uint32_t text) {
    uint32_t count = 0;
    for (uint32_t at = text;; at += 2) {
        const uint32_t unit = Unit(base, at);
        if (unit == un::kEnd) break;
        // Breaks are counted, not pages: a text with one break answers 1 but has pages 0 and 1.
        if (unit == un::kPageBreak) ++count;
    }
    guest::LogRunning(kPageCountLabel);
    return count;
}

uint32_t StringsCopyPage(uint8_t* base, uint32_t destination, uint32_t source, int32_t page, int32_t skip) {
    guest::LogRunning(kCopyPageLabel);
    uint32_t at = source;
    // A page of 0 or less starts at the source itself. If the text ends first, the loop stops on
    // the end unit and nothing is copied.
    for (; page >= 1; at += 2) {
        const uint32_t unit = Unit(base, at);
        if (unit == un::kEnd) break;
        if (unit == un::kPageBreak) --page;
    }
    // The page is appended to what the destination already holds.
    uint32_t length = text_pages::Length(base, destination);
    for (;; at += 2) {
        const uint32_t unit = Unit(base, at);
        if (unit == un::kEnd || unit == un::kPageBreak) break;
        if (skip < 1) {
            // qel-fix: the title writes on past the page.
            if (length == sf::page::kMostUnits) {
                SetUnit(base, destination + 2 * length, 0);
                text_pages::ReportCut("a copied page", destination);
                break;
            }
            SetUnit(base, destination + 2 * length, unit);
            // Ending the text after each unit keeps it terminated wherever the loop stops.
            SetUnit(base, destination + 2 * length + 2, 0);
            ++length;
        }
        // Tested after the copy, so the line feed that ends the skipping is itself left out: skip
        // 1 on "ab", line feed, "cd" copies "cd".
        if (unit == un::kLineFeed) skip = static_cast<int32_t>(static_cast<uint32_t>(skip) - 1);  // wraps as addi
    }
    return destination;
}

}  // namespace strings_and_font
