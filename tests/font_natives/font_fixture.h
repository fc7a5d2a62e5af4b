// The font natives' tests: an image with the title words of one set, a font
// object with four part records whose first face has a glyph map of the
// test's glyphs, a style record, and the comparison of a native with its
// translation (flush bits set and garbage in the high words on entry, the
// frames below r1 the translation's scratch).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "kivo/ppc_context.h"
#include "records/strings_font.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace font_natives_test {

namespace sf = strings_font;
using test_support::physics::ConstantSet;

inline constexpr uint64_t kGarbage = 0xDEADBEEF00000000ull;

// Where the test's records lie: low in the scratch area, or each ending at
// (or near) the top of the 4 GiB window.
struct Placement {
    uint32_t font, parts, header, style, text;
};
inline constexpr Placement kLow{test_support::kScratch + 0x20000, test_support::kScratch + 0x28000,
                                test_support::kScratch + 0x500000, test_support::kScratch + 0x30000,
                                test_support::kScratch + 0x31000};
inline constexpr Placement kTop{0u - sf::font::kBytes, 0xFFFF0000u, 0xFFF00000u, 0xFFFE0000u, 0xFFFFB000u};

// The style's fields the tests vary.
struct Style {
    int32_t x = 10, y = 20, pivot_x = 0, pivot_y = 0;
    float scale_x = 1.0f, scale_y = 1.0f, glyph_x = 1.0f, glyph_y = 1.0f;
    uint32_t part = 0;
    int32_t box_width = 300, box_height = 100, align = 0, valign = 0, letter = 2, line = 3;
};

class FontTest : public testing::TestWithParam<ConstantSet> {
protected:
    explicit FontTest(const Placement& at = kLow);

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    void WriteStyle(const Style& s) const;
    void WriteText(const std::u16string& text) const;  // with its 0 unit
    // Glyph `code`'s map entry: advance << 2 | channel.
    void SetGlyph(char16_t code, uint16_t advance, uint16_t channel) const;
    // The style current (SetParams, translated) and part 0 selected, as the
    // draw leaves them before the line functions run.
    void MakeCurrent(const Style& s) const;

    // A context on the test stack, flush bits set, garbage in the high words.
    PPCContext Entry(uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0) const;
    // Every difference but the flush bits a failure; the translation keeps
    // the flush bits, and the override, when `cleared`, clears them.
    test_support::DifferentialOutcome Expect(test_support::DifferentialOutcome outcome, bool cleared) const;
    // The override of `function` off and on.
    test_support::DifferentialOutcome ExpectSame(const PPCContext& ctx, PPCFunc* function) const;
    // Two ways of running one function.
    test_support::DifferentialOutcome ExpectSame(const PPCContext& ctx,
                                                 const std::function<void(PPCContext&, uint8_t*)>& translated,
                                                 const std::function<void(PPCContext&, uint8_t*)>& native) const;

    Placement at_;
    test_support::GuestImage image_;
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

}  // namespace font_natives_test
