#include "strings_and_font/formatting.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "c_runtime/format_wide_output.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "records/strings_font.h"
#include "strings_and_font/guest_words.h"
#include "text_pages.h"

namespace strings_and_font {
namespace {

namespace sf = strings_font;
namespace dt = strings_font::data;
namespace frames = strings_font::frames;

QEL_ONCE_LABEL(kSwprintfLabel, "sub_8210A490 swprintf")
QEL_ONCE_LABEL(kFormatGroupedLabel, "sub_8210A680 Strings::FormatGrouped")

// A negative value's destination is printed whole through the negative
// format into the 640-byte frame's scratch text: more than this many units,
// or a unit the formatter declines, stays with the translation.
constexpr uint32_t kMostNegativeUnits = 240;
constexpr uint32_t kDeclinedUnit = 0xFFFF;


// The text page at `page` copied out of guest memory, or back into it, as
// bytes; a page that passes 2^32 goes on at guest 0 as the guest's
// addresses do.
void CopyPage(uint8_t* host, uint8_t* base, uint32_t page, bool back) {
    const uint32_t first = std::min<uint64_t>(sf::page::kBytes, (uint64_t{1} << 32) - page);
    const auto copy = [&](uint8_t* h, uint32_t at, uint32_t n) {
        if (back) {
            std::memcpy(base + at, h, n);
        } else {
            std::memcpy(h, base + at, n);
        }
    };
    copy(host, page, first);
    if (first < sf::page::kBytes) copy(host + first, 0, sf::page::kBytes - first);
}

// swprintf called from the frame at `frame` with one argument: its home slot
// at frame + 32, the piece into the scratch text.
bool Piece(uint8_t* base, uint32_t frame, uint32_t format, uint64_t argument) {
    guest::store_be<uint64_t>(base, frame + frames::kSwprintfHome, argument);
    int written = 0;
    return Swprintf(base, frame + frames::kGroupedScratch, format, frame + frames::kSwprintfHome,
                    frame - frames::kSwprintfScratch, written);
}

bool FormatGrouped(uint8_t* base, int32_t value, uint32_t destination, uint32_t frame) {
    // The most negative value keeps its sign.
    const int32_t m = value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
    const double magnitude = ppc_ops::WordToSingleThrough(base, frame + frames::kGroupedConversion,
                                                          static_cast<uint32_t>(m));
    const double scaled = ppc_ops::Fmuls(magnitude, ppc_ops::Lfs(base, dt::kGroupScale));
    const auto signed_slot = [](int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); };
    if (scaled < ppc_ops::Lfs(base, dt::kOne)) {
        if (!Piece(base, frame, dt::kLeadingGroup, signed_slot(m))) return false;
    } else {
        const int32_t thousands = m / 1000;
        if (!FormatGrouped(base, thousands, destination, frame - frames::kFormatGrouped)) return false;
        if (!Piece(base, frame, dt::kFurtherGroup, signed_slot(m - thousands * 1000))) return false;
    }
    text_pages::Append(base, destination, frame + frames::kGroupedScratch, "a grouped number");
    if (value < 0) {
        if (!Piece(base, frame, dt::kNegativeFormat, destination)) return false;
        guest::store_be<uint16_t>(base, destination, 0);
        text_pages::Append(base, destination, frame + frames::kGroupedScratch, "a grouped number");
    }
    return true;
}

}  // namespace

bool Swprintf(uint8_t* base, uint32_t buffer, uint32_t format, uint32_t arguments, uint32_t scratch, int& count) {
    guest::LogRunning(kSwprintfLabel);
    return c_runtime::Vswprintf(base, buffer, format, arguments, scratch, count);
}

bool StringsFormatGrouped(uint8_t* base, int32_t value, uint32_t destination, uint32_t frame) {
    if (value < 0) {
        uint32_t n = 0;
        for (uint32_t unit; (unit = Unit(base, destination + 2 * n)) != 0; ++n) {
            if (n == kMostNegativeUnits || unit == kDeclinedUnit) return false;
        }
    }
    // The formats are the title's: should one of them hold a conversion the
    // formatter declines, the destination's page is put back as it came and
    // the translation formats the whole call.
    std::array<uint8_t, sf::page::kBytes> page;
    CopyPage(page.data(), base, destination, false);
    if (!FormatGrouped(base, value, destination, frame)) {
        CopyPage(page.data(), base, destination, true);
        return false;
    }
    guest::LogRunning(kFormatGroupedLabel);
    return true;
}

}  // namespace strings_and_font
