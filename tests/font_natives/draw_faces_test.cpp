// The font's draw of a text whose style names a face that is not there:
// Font::Draw runs no pass for a first face with no record or not loaded, and
// only the first pass when the second pass's face is missing; loaded faces
// draw both passes. Font::DrawPass answered by a recording fake; the
// translated Font::Draw (the switch off; the native's own test is in
// draw_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "font_fixture.h"
#include "qel_pch.h"
#include "strings_and_font/flags.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82109EF0)

namespace font_natives_test {
namespace {

namespace fo = sf::font;
namespace sy = sf::style;
namespace pa = sf::part;

class FontDrawFaces : public FontTest {
protected:
    FontDrawFaces() {
        fakes_.BindBody(sf::fn::kDrawPass, [this](PPCContext& ctx, uint8_t*) {
            passes_.push_back({static_cast<uint32_t>(ctx.r5), Word(at_.font + fo::kCurrentPart)});
        });
        SetWord(at_.font + fo::kParts + 4 * 2, 0);     // face 2 never asked for
        SetWord(at_.parts + 32 * 3 + pa::kLoaded, 0);  // face 3 still loading
    }
    struct Pass {
        uint32_t pass, part;
        bool operator==(const Pass&) const = default;
    };
    test_support::FakeCallees fakes_{image_};
    test_support::ScopedSwitch translated_{FLAGS_native_strings_and_font_storage_(), false};
    std::vector<Pass> passes_;
};

TEST_P(FontDrawFaces, MissingFaceDrawsNothingOfItsPasses) {
    const uint32_t part0 = at_.parts, part1 = at_.parts + 32;
    const struct {
        uint32_t first, second, second_pass;
        std::vector<Pass> passes;
    } cases[] = {
        {0, 1, 0, {{0, part0}}},
        {0, 1, 1, {{0, part0}, {1, part1}}},
        {2, 1, 1, {}},
        {3, 0, 1, {}},
        {7, 0, 1, {}},  // past the four faces: the word there is no record
        {1, 2, 1, {{0, part1}}},
        {0, 3, 1, {{0, part0}}},
    };
    for (const auto& c : cases) {
        Style s;
        s.part = c.first;
        WriteStyle(s);
        SetWord(at_.style + sy::kSecondPart, c.second);
        SetWord(at_.style + sy::kSecondPass, c.second_pass);
        WriteText(u"AB");
        passes_.clear();
        PPCContext ctx = Entry(at_.font, at_.style, at_.text);
        const uint64_t r1 = ctx.r1;
        sub_8210A400(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(passes_, c.passes) << c.first << " " << c.second << " " << c.second_pass;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, FontDrawFaces, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace font_natives_test
