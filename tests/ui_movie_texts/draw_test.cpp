// A scrolling text's x against the model (the delay's counters 44, 45 and
// 46, the wrap, and a step that is not positive), and the text pass with
// Text::Draw faked (the style record and the page it is handed recorded):
// the items from the last to the first, every style word from node and
// item, the node's scale and clip rewritten, the faces and glyph scales of
// the text flags, a scrolling text moved and its tick counted only unheld,
// texts without a record, and a list and movie at the top of the window.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "texts_fixture.h"

namespace ui_movie_texts_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sy = strings_font::style;
namespace nd = ui_movie_texts::node;
namespace ti = ui_movies::text_item;
namespace tw = test_support::physics::ui_movie_text_words;

constexpr uint32_t kItems = test_support::kScratch + 0x600000;
constexpr uint32_t kStyle = kBytes + 0x1000;

// One faked draw call. The style bytes are copied during the call, because the record behind them
// may hold another item's words by the time the test looks.
struct Drawn {
    uint32_t strings;
    std::vector<uint8_t> style;  // 124 bytes
    std::u16string page;
};

class Draw : public TextsTest {
protected:
    void SetUp() override {
        fakes_.BindBody(tx::fn::kTextDraw, [this](PPCContext& ctx, uint8_t*) {
            Drawn d{static_cast<uint32_t>(ctx.r3), {}, Units(static_cast<uint32_t>(ctx.r5))};
            for (uint32_t k = 0; k < 124; ++k) d.style.push_back(image_.Read<uint8_t>(static_cast<uint32_t>(ctx.r4) + k));
            drawn_.push_back(d);
        });
        // The faked width call notes which page it was asked to measure and answers `width_`, so a
        // test chooses how wide the text is. An empty `widths_` afterwards means that no text was
        // measured.
        fakes_.BindBody(tx::fn::kTextWidth, [this](PPCContext& ctx, uint8_t*) {
            widths_.push_back(static_cast<uint32_t>(ctx.r5));
            ctx.f1 = width_;
        });
        SetWord(kMovie + ui_movies::movie::kTextList, kItems);
        // The word after this one, at +8, holds the number of queued items. The tests set it
        // themselves before every pass, since the pass leaves it at 0.
        SetWord(kMovie + ui_movies::movie::kTextList + 4, 512);
    }
    float F(uint32_t address) const { return std::bit_cast<float>(Word(address)); }
    void SetF(uint32_t address, float value) const { SetWord(address, std::bit_cast<uint32_t>(value)); }
    static uint32_t StyleWord(const Drawn& d, uint32_t offset) {
        // Guest words are stored high byte first, so the copied bytes are put together by hand in
        // that order, whatever the host's own order is.
        return uint32_t{d.style[offset]} << 24 | uint32_t{d.style[offset + 1]} << 16 |
               uint32_t{d.style[offset + 2]} << 8 | d.style[offset + 3];
    }
    // A text node's words: every field the pass reads, distinct per node.
    void DressNode(uint32_t node, uint32_t k, uint8_t flags) const {
        SetWord(node + nd::kPivotX, 10 + k);
        // The vertical pivot is a negative number when read as signed, -16 - k, so a conversion on
        // the way to the style would change the word.
        SetWord(node + nd::kPivotY, 0xFFFFFFF0u - k);
        SetF(node + nd::kRotation, 0.25f * static_cast<float>(k + 1));
        const uint32_t colour[3] = {200, 100 + k, 255};
        for (uint32_t c = 0; c < 3; ++c) SetWord(node + nd::kColour + 4 * c, colour[c]);
        SetF(node + nd::kAlpha, 0.75f);
        SetWord(node + nd::kLayer, 40 + k);
        image_.Write<uint8_t>(node + nd::kFlags, flags);
        // These floats become whole numbers in the style, cut towards zero: 300.75 gives 300,
        // -20.5 gives -20 and 1.5 gives 1. 3e9 is above the largest signed 32-bit value and comes
        // out as 0x7FFFFFFF.
        SetF(node + nd::kBoxWidth, 300.75f);
        SetF(node + nd::kBoxHeight, -20.5f);
        SetF(node + nd::kLetterSpacing, 1.5f);
        SetF(node + nd::kLineSpacing, 3e9f);  // saturates
        SetWord(node + nd::kAlign, 1 + k);
        SetWord(node + nd::kVerticalAlign, 2);
    }
    // Item i of the list for the node: scale x 2, y 0.5, origin (100.75,
    // 40.25), its colour scale and clip.
    void Queue(uint32_t i, uint32_t node, uint32_t items = kItems) const {
        const uint32_t item = items + ti::kBytes * i;
        SetWord(item + ti::kNode, node);
        // The matrix is cleared first, then its diagonal (bytes 0, 20, 40 and 60) and its origin
        // (bytes 48 and 52) are filled in, which leaves a plain scale and offset without rotation.
        for (uint32_t e = 0; e < 16; ++e) SetF(item + ti::kMatrix + 4 * e, 0.0f);
        SetF(item + ti::kMatrix + 0, 2.0f);
        SetF(item + ti::kMatrix + 20, 0.5f);
        SetF(item + ti::kMatrix + 40, 1.0f);
        SetF(item + ti::kMatrix + 48, 100.75f);
        SetF(item + ti::kMatrix + 52, 40.25f);
        SetF(item + ti::kMatrix + 60, 1.0f);
        SetF(item + ti::kColour + 0, 0.5f);
        SetF(item + ti::kColour + 4, 1.0f);
        SetF(item + ti::kColour + 8, 0.25f);
        // The opacity and the clip words depend on the item's index: item 0 has 0.5 and clip words
        // from 0x100, item 1 has 0.625 and clip words from 0x200. A style built from the wrong
        // item is caught by either.
        SetF(item + ti::kColour + 12, 0.5f + 0.125f * static_cast<float>(i));
        for (uint32_t w = 0; w < 4; ++w) SetWord(item + ti::kClip + 4 * w, 0x100u * (i + 1) + w);
    }
    // The style the model builds for the item and its node.
    void ExpectStyle(const Drawn& d, uint32_t item, uint32_t node) const {
        // The constants are read from the image rather than written as 0 and 1, since the pass
        // computes with whatever the chosen constant set holds. Where they are 0 and 1, the origin
        // (100.75, 40.25) is cut to (100, 40).
        const float z = F(tx::data::kZero), one = F(tx::data::kOne);
        const float ox = z * 2.0f + one * 100.75f, oy = z * 0.5f + one * 40.25f;
        EXPECT_EQ(StyleWord(d, sy::kX), static_cast<uint32_t>(static_cast<int32_t>(ox)));
        EXPECT_EQ(StyleWord(d, sy::kY), static_cast<uint32_t>(static_cast<int32_t>(oy)));
        EXPECT_EQ(StyleWord(d, sy::kPivotX), Word(node + nd::kPivotX));
        EXPECT_EQ(StyleWord(d, sy::kPivotY), Word(node + nd::kPivotY));
        EXPECT_EQ(StyleWord(d, sy::kRotation), Word(node + nd::kRotation));
        for (uint32_t c = 0; c < 3; ++c) {
            // The order of the multiplications is part of the expectation: each float product is
            // rounded, so another grouping could differ in the last bit and end in another byte.
            const float colour = static_cast<float>(static_cast<int32_t>(Word(node + nd::kColour + 4 * c)));
            const float v = (F(item + ti::kColour + 4 * c) * (colour * F(tx::data::kColourScale))) *
                            F(tx::data::kByteScale);
            // The value is cut to a whole number and its low byte kept, with no clamping: 300
            // would become 44, not 255.
            EXPECT_EQ(d.style[sy::kColour + c], static_cast<uint8_t>(static_cast<int64_t>(v))) << c;
        }
        // The item's opacity times the node's: 0.5 * 0.75 = 0.375 for item 0 and 0.625 * 0.75 =
        // 0.46875 for item 1. Both are compared as bits, so nothing is lost to a tolerance.
        EXPECT_EQ(StyleWord(d, sy::kOpacity), std::bit_cast<uint32_t>(F(item + ti::kColour + 12) * F(node + nd::kAlpha)));
        EXPECT_EQ(StyleWord(d, sy::kScaleX), std::bit_cast<uint32_t>(2.0f));
        EXPECT_EQ(StyleWord(d, sy::kScaleY), std::bit_cast<uint32_t>(0.5f));
        for (uint32_t w = 0; w < 4; ++w) {
            EXPECT_EQ(StyleWord(d, sy::kClipX + 4 * w), Word(item + ti::kClip + 4 * w));
            // The clip goes to two places, the style handed to the draw and the node itself. The
            // scale does the same, as the last two checks of this helper show.
            EXPECT_EQ(Word(node + nd::kClip + 4 * w), Word(item + ti::kClip + 4 * w));
        }
        EXPECT_EQ(StyleWord(d, 64), 24u);
        EXPECT_EQ(StyleWord(d, sy::kBoxWidth), 300u);
        EXPECT_EQ(StyleWord(d, sy::kBoxHeight), static_cast<uint32_t>(-20));
        EXPECT_EQ(StyleWord(d, sy::kAlign), Word(node + nd::kAlign));
        EXPECT_EQ(StyleWord(d, sy::kVerticalAlign), 2u);
        EXPECT_EQ(StyleWord(d, sy::kLetterSpacing), 1u);
        EXPECT_EQ(StyleWord(d, sy::kLineSpacing), 0x7FFFFFFFu);
        for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(d.style[sy::kSecondColour + c], 128u);
        EXPECT_EQ(StyleWord(d, sy::kSecondOffsetX), K(tx::data::kSecondOffset));
        EXPECT_EQ(StyleWord(d, sy::kSecondOffsetY), K(tx::data::kSecondOffset));
        EXPECT_EQ(StyleWord(d, sy::kSecondOpacity), K(tx::data::kOne));
        EXPECT_EQ(StyleWord(d, sy::kSecondPass), 0u);
        EXPECT_EQ(StyleWord(d, sy::kLayer), Word(node + nd::kLayer));
        EXPECT_EQ(StyleWord(d, sy::kTextId), Word(node + nd::kTextId));
        EXPECT_EQ(Word(node + nd::kScaleX), std::bit_cast<uint32_t>(2.0f));
        EXPECT_EQ(Word(node + nd::kScaleY), std::bit_cast<uint32_t>(0.5f));
    }

    std::vector<Drawn> drawn_;
    std::vector<uint32_t> widths_;
    float width_ = 30.0f;
};

TEST_P(Draw, ItemsAreDrawnLastFirstWithTheirStyle) {
    Run(&sub_8211C1F8, {kMovie, kNone, 0, id::kShort});
    Run(&sub_8211C1F8, {kMovie, kNone, 1, id::kLines});
    Run(&sub_8211C370, {kMovie, kNone, 1, 1});  // the first line left out
    DressNode(TextNode(0), 0, 0);
    DressNode(TextNode(1), 1, 0);
    Queue(0, TextNode(0));
    Queue(1, TextNode(1));
    SetWord(kMovie + ui_movies::movie::kTextList + 8, 2);
    // The items are copied after they are queued, so the comparison at the end shows that the pass
    // empties the list by its count alone.
    const std::vector<uint8_t> items = mf::Take(image_, kItems, 2 * ti::kBytes);
    Run(&sub_8211CD90, {kMovie, kMovie + ui_movies::movie::kTextList, 0});
    ASSERT_EQ(drawn_.size(), 2u);
    EXPECT_EQ(Word(kMovie + ui_movies::movie::kTextList + 8), 0u);
    // Item 1 was queued last and is drawn first, so drawn_[0] belongs to node 1 and drawn_[1] to
    // node 0.
    EXPECT_EQ(drawn_[0].page, ModelPage(Formatted(id::kLines, {}), 0, 1));
    EXPECT_EQ(drawn_[1].page, u"hi");
    for (const Drawn& d : drawn_) EXPECT_EQ(d.strings, kStrings);
    ExpectStyle(drawn_[0], kItems + ti::kBytes, TextNode(1));
    ExpectStyle(drawn_[1], kItems, TextNode(0));
    for (const Drawn& d : drawn_) {
        EXPECT_EQ(StyleWord(d, sy::kPart), 2u);
        EXPECT_EQ(StyleWord(d, sy::kGlyphScaleX), K(tx::data::kOne));
    }
    // The list's items are counted out, not cleared.
    EXPECT_EQ(mf::Take(image_, kItems, 2 * ti::kBytes), items);
    // No text in this test scrolls, so the pass has no reason to ask for a width.
    EXPECT_TRUE(widths_.empty());
}

TEST_P(Draw, TextFlagsChooseTheFaceAndTheGlyphScale) {
    struct Case {
        uint8_t flags;
        uint32_t face;
        bool second_scale;
    };
    // The lowest set bit among the first four chooses the face: 0x01 gives 0, 0x02 gives 1, 0x04
    // gives 2 and 0x08 gives 3, so 0x0A is face 1 and 0x0C face 2. With none of them set the face
    // is 2, and there alone 0x10 brings in the second scale: 0x11 and 0x18 keep the ordinary one.
    // 0xE0 shows that the three top bits change nothing.
    const Case cases[] = {{0x10, 2, true}, {0x11, 0, false}, {0x0C, 2, false}, {0x00, 2, false},
                          {0x02, 1, false}, {0x0A, 1, false}, {0x08, 3, false}, {0x18, 3, false},
                          {0xF0, 2, true},  {0xE0, 2, false}};
    Run(&sub_8211C1F8, {kMovie, kNone, 0, id::kShort});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        drawn_.clear();
        DressNode(TextNode(0), 0, c.flags);
        Queue(0, TextNode(0));
        // The count has to be set again for every case, as the pass before has brought it down to
        // 0.
        SetWord(kMovie + ui_movies::movie::kTextList + 8, 1);
        Run(&sub_8211CD90, {kMovie, kMovie + ui_movies::movie::kTextList, 0});
        ASSERT_EQ(drawn_.size(), 1u);
        EXPECT_EQ(StyleWord(drawn_[0], sy::kPart), c.face);
        const uint32_t scale = K(c.second_scale ? tw::kSecondScale : tx::data::kOne);
        EXPECT_EQ(StyleWord(drawn_[0], sy::kGlyphScaleX), scale);
        EXPECT_EQ(StyleWord(drawn_[0], sy::kGlyphScaleY), scale);
        ExpectStyle(drawn_[0], kItems, TextNode(0));
    }
}

// x = 0x40 + k, pivot 12, scale 1.5, box 200; the text 30 wide.
TEST_P(Draw, ScrollXStandsForTheDelayThenMovesAndWraps) {
    Run(&sub_8211C570, {kMovie, kNone, 0, 1});
    Run(&sub_8211C5F8, {kMovie, kNone, 0});
    const uint32_t r = RecordAt(1);
    const float speed = F(r + rec::kSpeed);
    // The case table is built around a delay of 45, with ticks just below, at and just above it,
    // so another delay would make the cases miss the edge.
    ASSERT_EQ(Word(r + rec::kDelay), 45u);
    // The offset is a double held in two guest words, the high one first.
    const double k = std::bit_cast<double>(uint64_t{Word(tw::kScaleOffset)} << 32 | Word(tw::kScaleOffset + 4));
    struct Case {
        int32_t ticks;
        int32_t box;
        float w;
    };
    // The first seven cases vary the ticks, with 5000 far enough on for the wrap. The last three
    // keep the ticks at 400 and vary the box and the width so that the step is zero, negative or
    // not a number.
    const Case cases[] = {{0, 200, 30.0f},  {44, 200, 30.0f}, {45, 200, 30.0f}, {46, 200, 30.0f},
                          {60, 200, 30.0f}, {400, 200, 30.0f}, {5000, 200, 30.0f},
                          // qel-fix: steps of 0 and below leave the moved x.
                          {400, 0, 0.0f}, {400, -50, 30.0f}, {400, 200, NAN}};
    SetWord(kStyle + sy::kX, 0x40);
    SetWord(kStyle + sy::kPivotX, 12);
    SetF(kStyle + sy::kScaleX, 1.5f);
    SetWord(kStyle + sy::kTextId, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        SCOPED_TRACE(c.box);
        SetWord(r + rec::kTicks, static_cast<uint32_t>(c.ticks));
        SetWord(kStyle + sy::kBoxWidth, static_cast<uint32_t>(c.box));
        width_ = c.w;
        Run(&sub_8211B800, {kMovie, kStyle});
        const float want = ModelScrollX(0x40, 12, 1.5f, k, c.box, c.w, c.ticks, 45, speed);
        // The results are compared as bits because a comparison of floats would treat a NaN as
        // unequal to itself and could not tell 0 from -0.
        EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(last_f1_)), std::bit_cast<uint32_t>(want))
            << last_f1_ << " " << want;
    }
    EXPECT_EQ(widths_.back(), Word(r + rec::kPage));
    // The laid-out x for the counters below the delay; x0 at 45; x0 - speed at 46.
    const float x0 = static_cast<float>(64.0 - (1.5 - k) * 12.0);
    // These three lines check the model itself against values worked out by hand, so that the code
    // and the model cannot agree on a shared mistake at the edge of the delay. Up to 44 ticks x
    // stays at the laid-out 64. At 45 the scaled pivot is taken off, and from 46 on the speed as
    // well.
    EXPECT_EQ(ModelScrollX(0x40, 12, 1.5f, k, 200, 30.0f, 44, 45, speed), 64.0f);
    EXPECT_EQ(ModelScrollX(0x40, 12, 1.5f, k, 200, 30.0f, 45, 45, speed), x0);
    EXPECT_EQ(ModelScrollX(0x40, 12, 1.5f, k, 200, 30.0f, 46, 45, speed), x0 - speed);
}

TEST_P(Draw, AScrollingTextMovesAndCountsOnlyUnheldDraws) {
    Run(&sub_8211C1F8, {kMovie, kNone, 0, id::kShort});
    Run(&sub_8211C570, {kMovie, kNone, 0, 1});
    const uint32_t r = RecordAt(1);
    const float speed = F(r + rec::kSpeed);
    const double k = std::bit_cast<double>(uint64_t{Word(tw::kScaleOffset)} << 32 | Word(tw::kScaleOffset + 4));
    DressNode(TextNode(0), 0, 0);
    // DressNode gave this node a pivot of 10; it is replaced by 12 to match the number passed to
    // the model below. The model's 300 is the node's box width of 300.75 after the cut.
    SetWord(TextNode(0) + nd::kPivotX, 12);
    SetWord(r + rec::kTicks, 44);
    // The ticks before the five draws are 44, 45, 45, 45 and 46, and the end value is 47. The held
    // draws still show the text at its scrolled x; they merely leave the counter alone.
    for (const uint32_t hold : {0u, 1u, 1u, 0u, 0u}) {
        SCOPED_TRACE(hold);
        drawn_.clear();
        // The ticks are read before the pass runs, because a draw uses the count it finds and adds
        // to it afterwards.
        const int32_t ticks = static_cast<int32_t>(Word(r + rec::kTicks));
        Queue(0, TextNode(0));
        SetWord(kMovie + ui_movies::movie::kTextList + 8, 1);
        Run(&sub_8211CD90, {kMovie, kMovie + ui_movies::movie::kTextList, hold});
        ASSERT_EQ(drawn_.size(), 1u);
        const float z = F(tx::data::kZero), one = F(tx::data::kOne);
        // The origin is cut to a whole number before the scroll is worked out, and the scrolled x
        // is cut once more when it goes back into the style. Leaving out either cut could move the
        // text by a pixel.
        const int32_t x = static_cast<int32_t>(z * 2.0f + one * 100.75f);
        const float want = ModelScrollX(x, 12, 2.0f, k, 300, width_, ticks, 45, speed);
        EXPECT_EQ(StyleWord(drawn_[0], sy::kX), static_cast<uint32_t>(static_cast<int32_t>(want)));
        EXPECT_EQ(Word(r + rec::kTicks), static_cast<uint32_t>(ticks + (hold == 0 ? 1 : 0)));
    }
    EXPECT_EQ(Word(r + rec::kTicks), 47u);
}

TEST_P(Draw, TextsWithoutARecordDrawTheEmptyText) {
    // A re-set text on page 2 of a text that has one page draws nothing.
    Run(&sub_8211C1F8, {kMovie, kNone, 0, id::kPages});
    Run(&sub_8211D880, {kMovie, kNone, 0});
    Run(&sub_8211D880, {kMovie, kNone, 0});
    image_.Write<uint64_t>(kBytes, 0);
    Run(&sub_8211CBD8, {kMovie, TextNode(0), id::kShort, kBytes});
    DressNode(TextNode(0), 0, 0);
    DressNode(TextNode(2), 2, 0);
    // The node without a text is queued first and so drawn last: drawn_[0] is the text that was
    // set again and drawn_[1] the one with id 0.
    Queue(0, TextNode(2));  // never had a text: id 0
    Queue(1, TextNode(0));
    SetWord(kMovie + ui_movies::movie::kTextList + 8, 2);
    Run(&sub_8211CD90, {kMovie, kMovie + ui_movies::movie::kTextList, 0});
    ASSERT_EQ(drawn_.size(), 2u);
    EXPECT_EQ(drawn_[0].page, u"");
    EXPECT_EQ(drawn_[1].page, ModelPage(Units(tx::data::kEmptyText), 0, 0));
    EXPECT_EQ(StyleWord(drawn_[1], sy::kTextId), 0u);
    // Drawing must not create a record: the node still has id 0, and the single text set above
    // remains the only one counted.
    EXPECT_EQ(IdOf(TextNode(2)), 0u);
    EXPECT_EQ(Count(), 1u);
}

// The list's last item the window's last 128 bytes, the movie record just
// below the list.
TEST_P(Draw, TopOfTheWindow) {
    // The subtraction wraps on purpose and gives the address from which two items run exactly to
    // 2^32. The end of the last item is then 0 in 32 bits, so a loop that compared addresses with
    // that end would go wrong.
    constexpr uint32_t kTopItems = 0u - 2 * ti::kBytes;
    constexpr uint32_t kTop = kTopItems - ui_movies::movie::kBytes;
    SetWord(kTop + ui_movies::movie::kScenes, m_.Scene(0));
    Run(&sub_8211C1F8, {kTop, kNone, 0, id::kShort});
    DressNode(TextNode(0), 0, 0);
    Queue(1, TextNode(0), kTopItems);
    SetWord(kTop + ui_movies::movie::kTextList, kTopItems);
    SetWord(kTop + ui_movies::movie::kTextList + 8, 2);
    // Item 0 gets nothing but its node, which has no text. It is there to be counted and drawn,
    // and its style is not checked.
    SetWord(kTopItems + ti::kNode, TextNode(2));
    Run(&sub_8211CD90, {kTop, kTop + ui_movies::movie::kTextList, 0});
    ASSERT_EQ(drawn_.size(), 2u);
    EXPECT_EQ(IdOf(TextNode(0)), 1u);
    EXPECT_EQ(Word(kTop + ui_movies::movie::kTextCount), 1u);
    EXPECT_EQ(drawn_[0].page, u"hi");
    ExpectStyle(drawn_[0], kTopItems + ti::kBytes, TextNode(0));
    EXPECT_EQ(Word(kTop + ui_movies::movie::kTextList + 8), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Draw, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_texts_test
