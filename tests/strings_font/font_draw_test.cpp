// The font's draw pass, translated, through Font::Draw and Text::Draw with
// the real measuring, clipping, matrix and command-list neighbours, against
// the host writer: each case's list bytes from the write base (a canary
// pattern where nothing is written) and its renderer hand-overs; a turned
// text; a list without room or with another chunk open; a list ending at
// 2^32; pen records past the 2,048th.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command_list/list_record.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "font_draw_model.h"
#include "qel_pch.h"
#include "records/font_draw.h"
#include "strings_fixture.h"
#include "guest/truncate_to_integer.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82109EF0)

namespace strings_font_test::draw_test {

namespace fo = strings_font::font;
namespace sy = strings_font::style;
namespace pa = strings_font::part;
namespace cl = command_list;
namespace fd = font_draw;

constexpr uint32_t kStyle = test_support::kScratch + 0x30000;
constexpr uint32_t kText = test_support::kScratch + 0x31000;
constexpr uint32_t kList = test_support::kScratch + 0x38000;
constexpr uint32_t kRenderer = test_support::kScratch + 0x38100;
constexpr uint32_t kRendererTable = test_support::kScratch + 0x38200;
constexpr uint32_t kHandOver = 0x82FF4000u;
constexpr uint32_t kHeader = test_support::kScratch + 0x500000;   // part 0's cells, then the map
constexpr uint32_t kHeader2 = test_support::kScratch + 0x580000;  // part 1's cells (part 0's map)
constexpr uint32_t kStorage = test_support::kScratch + 0x600000;
constexpr uint32_t kCanaryByte = 0xA5;

struct Glyph {
    char16_t code;
    uint16_t cell, advance, channel;
};
const Glyph kGlyphs[] = {{u'A', 1, 10, 0}, {u'B', 5, 7, 1},  {u' ', 0, 4, 0},   {u'\n', 0, 12, 0},
                         {u'W', 17, 15, 2}, {u'C', 40, 9, 0}, {0xFFD1, 3, 6, 3}, {0xFFF5, 2, 5, 3}};

struct Style {
    int32_t x = 10, y = 20, pivot_x = 4, pivot_y = 6;
    float rotation = 0, opacity = 0.75f;
    float scale_x = 1.25f, scale_y = 1.5f, glyph_x = 1.0f, glyph_y = 0.75f;
    int32_t clip[4] = {0, 0, 0, 0};
    int32_t letter = 2, line = 3, layer = 7;
    uint32_t second = 0;
    float offset_x = 1.5f, offset_y = -2.0f, second_opacity = 0.5f;
};

struct HandOverSeen {
    uint32_t object, head;
    uint64_t layer;
    float depth;
};

class FontDraw : public StringsTest {
protected:
    FontDraw() {
        const uint32_t headers[2] = {kHeader, kHeader2};
        const uint16_t cells[2][2] = {{16, 18}, {12, 14}};
        for (uint32_t p = 0; p < 2; ++p) {
            const uint32_t part = kFontParts + 32 * p;
            SetWord(part + pa::kHeader, headers[p]);
            SetWord(part + pa::kGlyphs, kHeader + 4);
            SetWord(part + pa::kTexture, 0x7E570000u + p);
            SetWord(part + pa::kWidth, p == 0 ? 256 : 192);
            SetWord(part + pa::kHeight, p == 0 ? 128 : 96);
            image_.Write<uint16_t>(headers[p], cells[p][0]);
            image_.Write<uint16_t>(headers[p] + 2, cells[p][1]);
        }
        for (const Glyph& g : kGlyphs) {
            image_.Write<uint16_t>(kHeader + 4 + 4 * g.code, g.cell);
            image_.Write<uint16_t>(kHeader + 4 + 4 * g.code + 2, static_cast<uint16_t>(g.advance << 2 | g.channel));
        }
        SetWord(kFont + fo::kCommandList, kList);
        SetWord(kFont + fo::kRenderer, kRenderer);
        SetWord(kFont + fo::kDeclaration, 0xDEC10000u);
        SetWord(kFont + fo::kVertexShader, 0x5EAD0000u);
        for (uint32_t c = 0; c < 4; ++c) SetWord(kFont + fo::kPixelShaders + 4 * c, 0x9A000000u + c);
        for (uint32_t e = 0; e < fo::kColourCount; ++e)
            for (uint32_t c = 0; c < 3; ++c)
                image_.Write<uint8_t>(kFont + fo::kColours + 3 * e + c, e < 6 ? fo::kFirstColours[e][c] : 0);
        SetWord(kRenderer, kRendererTable);
        SetWord(kRendererTable + 16, kHandOver);
        fakes_.Bind(kHandOver, [this](PPCContext& ctx, uint8_t*) {
            seen_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), ctx.r5,
                             static_cast<float>(ctx.f1)});
        });
        PlaceList(kStorage, 4096);
    }

    // A list of `capacity` slots writing at `write_base`, its bytes a canary.
    void PlaceList(uint32_t write_base, uint32_t capacity, uint32_t canary_slots = 2048) {
        write_base_ = write_base;
        canary_slots_ = canary_slots;
        SetWord(kList + cl::kVtable, cl::kClassTable);
        SetWord(kList + cl::kCapacity, capacity);
        SetWord(kList + cl::kUsed, 0);
        SetWord(kList + cl::kStorage, write_base);
        SetWord(kList + cl::kBuffer0Base, write_base);
        SetWord(kList + cl::kWriteBase, write_base);
        SetWord(kList + cl::kWritePointer, write_base);
        image_.Write<uint8_t>(kList + cl::kOpenFlag, 0);
        SetWord(cl::kOpenChunkCount, 0);
        for (uint32_t at = 0; at < 16 * canary_slots; ++at) image_.Write<uint8_t>(write_base + at, kCanaryByte);
    }
    std::vector<uint8_t> ListBytes() const {
        std::vector<uint8_t> bytes(16 * canary_slots_);
        for (uint32_t at = 0; at < bytes.size(); ++at) bytes[at] = image_.Read<uint8_t>(write_base_ + at);
        return bytes;
    }

    void Write(const Style& s) const {
        const int32_t words[] = {s.x, s.y, s.pivot_x, s.pivot_y};
        for (uint32_t k = 0; k < 4; ++k) SetWord(kStyle + 4 * k, static_cast<uint32_t>(words[k]));
        image_.Write<float>(kStyle + sy::kRotation, s.rotation);
        for (uint32_t k = 0; k < 3; ++k) image_.Write<uint8_t>(kStyle + sy::kColour + k, static_cast<uint8_t>(0x30 + 0x21 * k));
        image_.Write<float>(kStyle + sy::kOpacity, s.opacity);
        image_.Write<float>(kStyle + sy::kScaleX, s.scale_x);
        image_.Write<float>(kStyle + sy::kScaleY, s.scale_y);
        image_.Write<float>(kStyle + sy::kGlyphScaleX, s.glyph_x);
        image_.Write<float>(kStyle + sy::kGlyphScaleY, s.glyph_y);
        for (uint32_t k = 0; k < 4; ++k) SetWord(kStyle + sy::kClipX + 4 * k, static_cast<uint32_t>(s.clip[k]));
        SetWord(kStyle + sy::kPart, 0);
        SetWord(kStyle + sy::kBoxWidth, 300);
        SetWord(kStyle + sy::kBoxHeight, 100);
        SetWord(kStyle + sy::kAlign, 0);
        SetWord(kStyle + sy::kVerticalAlign, 0);
        SetWord(kStyle + sy::kLetterSpacing, static_cast<uint32_t>(s.letter));
        SetWord(kStyle + sy::kLineSpacing, static_cast<uint32_t>(s.line));
        for (uint32_t k = 0; k < 3; ++k) image_.Write<uint8_t>(kStyle + sy::kSecondColour + k, static_cast<uint8_t>(0xC0 + k));
        image_.Write<float>(kStyle + sy::kSecondOffsetX, s.offset_x);
        image_.Write<float>(kStyle + sy::kSecondOffsetY, s.offset_y);
        image_.Write<float>(kStyle + sy::kSecondOpacity, s.second_opacity);
        SetWord(kStyle + sy::kSecondPart, 1);
        SetWord(kStyle + sy::kSecondPass, s.second);
        SetWord(kStyle + sy::kLayer, static_cast<uint32_t>(s.layer));
    }

    // Font::Draw of the text (Text::Draw when `through_text`), then the
    // model's bytes and hand-overs against the list's and the fake's.
    draw_model::Drawn DrawAndCompare(const Style& s, uint32_t text, bool through_text = false,
                                     const std::optional<std::array<float, 16>>& turn_instead = {}) {
        Write(s);
        seen_.clear();
        const std::vector<uint8_t> before = ListBytes();
        if (through_text)
            Run(&sub_8210A758, 0xDEADBEEFu, kStyle, text);
        else
            Run(&sub_8210A400, kFont, kStyle, text);
        std::optional<std::array<float, 16>> turn;
        turn.emplace();
        for (uint32_t k = 0; k < 16; ++k) (*turn)[k] = image_.Read<float>(kFont + fo::kRotation + 4 * k);
        if (turn_instead) turn = turn_instead;
        const draw_model::Drawn drawn = draw_model::Draw(image_, kFont, kStyle, text, write_base_, before, turn);
        const std::vector<uint8_t> after = ListBytes();
        EXPECT_EQ(after.size(), drawn.slots.size()) << "the model wrote past the canary area";
        for (size_t at = 0; at < after.size() && at < drawn.slots.size(); ++at) {
            if (after[at] != drawn.slots[at]) {
                ADD_FAILURE() << "first difference at slot " << at / 16 << " byte " << at % 16 << ": 0x" << std::hex
                              << int{after[at]} << " against the model's 0x" << int{drawn.slots[at]};
                break;
            }
        }
        EXPECT_EQ(seen_.size(), drawn.hand_overs.size());
        for (size_t k = 0; k < seen_.size() && k < drawn.hand_overs.size(); ++k) {
            EXPECT_EQ(seen_[k].object, kRenderer);
            EXPECT_EQ(seen_[k].head, drawn.hand_overs[k].head);
            EXPECT_EQ(seen_[k].layer, static_cast<uint64_t>(drawn.hand_overs[k].layer));
            EXPECT_EQ(seen_[k].depth, drawn.hand_overs[k].depth);
        }
        EXPECT_EQ(Word(fd::state::kHead), 0u);
        EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0u);
        EXPECT_EQ(Word(cl::kOpenChunkCount), 0u);
        return drawn;
    }
    uint32_t Used() const { return Word(kList + cl::kUsed); }

    uint32_t write_base_ = 0, canary_slots_ = 0;
    std::vector<HandOverSeen> seen_;
};

// One glyph in channel 0: 22 + 9 + 5 slots in the table's order, one draw of
// 6 vertices of stride 24 from the block behind its command 21.
TEST_P(FontDraw, OneGlyphTakesThirtySixSlots) {
    WriteUnits(kText, u"A");
    const draw_model::Drawn drawn = DrawAndCompare(Style{}, kText);
    EXPECT_EQ(Used(), 36u);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].head, kStorage);
    EXPECT_EQ(image_.Read<uint16_t>(kStorage + 2), 5u);
    const uint32_t block = kStorage + 16 * 19;  // the head, then 18 state slots
    EXPECT_EQ(Word(block), 21u);
    EXPECT_EQ(Word(block + 4), 144u);
    const uint32_t draw = block + 16 * 10 + 16 * 3;
    EXPECT_EQ(Word(draw - 48), 9u);
    EXPECT_EQ(Word(draw - 32), 0x9A000000u);
    EXPECT_EQ(Word(draw), 4u);
    EXPECT_EQ(image_.Read<uint16_t>(draw + 4), 6u);
    EXPECT_EQ(image_.Read<uint16_t>(draw + 6), 24u);
    EXPECT_EQ(Word(draw + 8), block + 16);
    EXPECT_EQ(Word(draw + 16 * 3), 36u);  // the closing command
    EXPECT_EQ(drawn.counts[0], 1u);
}

// A table of texts and styles, every byte against the host writer: lines,
// spaces, colour codes and their reset, page breaks drawn as glyphs, glyphs
// in channels 0 to 3, one and two passes, clipping, Text::Draw.
TEST_P(FontDraw, RecordedTextsMatchTheHostWriter) {
    const struct {
        const char* name;
        std::u16string text;
        uint32_t second;
        int32_t clip[4];
        bool through_text;
    } cases[] = {
        {"Channels", u"AB W", 0, {0, 0, 0, 0}, false},
        {"Lines", u"A\nB\n\nWC", 0, {0, 0, 0, 0}, false},
        {"ColourCodes", u"\xFFFF" u"A\xFFD6" u"B\xFFF6W\xFFFA" u"C", 0, {0, 0, 0, 0}, false},
        {"PageBreakAndHighCodes", u"A\xFFD1\xFFF5", 0, {0, 0, 0, 0}, false},
        {"OnlySpaces", u"   ", 0, {0, 0, 0, 0}, false},
        {"TwoPasses", u"AB\nW\xFFF7" u"C", 1, {0, 0, 0, 0}, false},
        {"TwoPassesClipped", u"AB\nWC CCCC", 0x100, {20, 22, 30, 20}, false},
        {"ThroughTextDraw", u"AW\nB", 1, {0, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceList(kStorage, 4096);
        WriteUnits(kText, c.text);
        Style s;
        s.second = c.second;
        for (uint32_t k = 0; k < 4; ++k) s.clip[k] = c.clip[k];
        const draw_model::Drawn drawn = DrawAndCompare(s, kText, c.through_text);
        EXPECT_EQ(seen_.size(), c.second != 0 ? 2u : 1u);
        EXPECT_EQ(Used(), drawn.used_slots);
    }
    // The colour code 0xFFFF: the style's alpha with the first table entry.
    PlaceList(kStorage, 4096);
    WriteUnits(kText, u"\xFFFF" u"A");
    DrawAndCompare(Style{}, kText);
    const uint32_t alpha = static_cast<uint32_t>(::guest::TruncateToInt64(
                               static_cast<float>(image_.Read<float>(strings_font::data::kColourScale) * 0.75f))) & 0xFF;
    EXPECT_EQ(Word(kStorage + 16 * 20 + fd::vertex::kColour), alpha << 24 | 255u << 16 | 234u << 8 | 0u);
}

// A null or empty text records nothing and hands nothing over.
TEST_P(FontDraw, NullAndEmptyTextsRecordNothing) {
    WriteUnits(kText, u"");
    for (uint32_t text : {0u, kText}) {
        const std::vector<uint8_t> before = ListBytes();
        Write(Style{});
        Run(&sub_8210A400, kFont, kStyle, text);
        EXPECT_EQ(ListBytes(), before);
        EXPECT_TRUE(seen_.empty());
        EXPECT_EQ(Used(), 0u);
    }
}

// A glyph past each edge of the clip rectangle is dropped: its channel's
// draw covers one glyph fewer, the next glyph takes its place; straddling
// glyphs are cut.
TEST_P(FontDraw, ClipDropsAndCutsAtEachEdge) {
    const struct {
        const char* name;
        int32_t clip[4];
        uint32_t kept;  // of the five A's in channel 0
    } cases[] = {{"AllInside", {1, 1, 400, 200}, 5},  {"Left", {40, 1, 400, 200}, 4},
                 {"Right", {1, 1, 40, 200}, 3},     {"Top", {1, 40, 400, 200}, 0},
                 {"Bottom", {1, 1, 400, 10}, 0},    {"CutsOnly", {15, 25, 50, 15}, 4},
                 {"WidthZero", {30, 1, 0, 200}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceList(kStorage, 4096);
        WriteUnits(kText, u"AAAAA");
        Style s;
        for (uint32_t k = 0; k < 4; ++k) s.clip[k] = c.clip[k];
        const draw_model::Drawn drawn = DrawAndCompare(s, kText);
        EXPECT_EQ(drawn.counts[0], c.kept);
        const uint32_t draws = c.kept != 0 ? 1u : 0u;
        EXPECT_EQ(Used(), 22u + 1u + 9u * 5u + 4u * draws);
    }
}

// A turned text: every vertex turned about the pivot by the matrix the turn
// set up, and no clipping; a rotation whose product with the title's test
// double is whole is drawn straight and clipped.
TEST_P(FontDraw, TurnedTextIsTurnedAboutThePivotAndNotClipped) {
    const double test = std::bit_cast<double>(image_.Read<uint64_t>(fd::data::kRotationTest));
    Style s;
    s.rotation = 30.0f;
    s.clip[0] = 1, s.clip[1] = 1, s.clip[2] = 5, s.clip[3] = 5;  // every glyph outside
    WriteUnits(kText, u"AB\nW");
    for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(kFont + fo::kRotation + 4 * k, 99.0f);
    const draw_model::Drawn drawn = DrawAndCompare(s, kText);
    EXPECT_EQ(drawn.counts[0] + drawn.counts[1] + drawn.counts[2], 3u);
    // The matrix keeps the pivot point and turns by the angle (the plausible
    // set's series and words make a true turn).
    if (!Scrambled()) {
        const float angle = static_cast<float>(30.0f * image_.Read<float>(fd::data::kAngleScale));
        std::array<float, 16> m;
        for (uint32_t k = 0; k < 16; ++k) m[k] = image_.Read<float>(kFont + fo::kRotation + 4 * k);
        EXPECT_NEAR(m[0], std::cos(angle), 1e-5);
        EXPECT_NEAR(m[1], std::sin(angle), 1e-5);
        EXPECT_NEAR(m[4], -std::sin(angle), 1e-5);
        const float px = 10 + 4, py = 20 + 6;
        EXPECT_NEAR(px * m[0] + py * m[4] + m[12], px, 1e-3);
        EXPECT_NEAR(px * m[1] + py * m[5] + m[13], py, 1e-3);
    }
    // A whole product: straight, clipped (all dropped), the matrix untouched.
    s.rotation = static_cast<float>(1.0 / test);
    ASSERT_EQ(static_cast<float>(s.rotation * test), std::round(static_cast<float>(s.rotation * test)));
    for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(kFont + fo::kRotation + 4 * k, 99.0f);
    PlaceList(kStorage, 4096);
    const draw_model::Drawn straight = DrawAndCompare(s, kText);
    EXPECT_EQ(straight.counts[0] + straight.counts[1] + straight.counts[2], 0u);
    EXPECT_EQ(image_.Read<float>(kFont + fo::kRotation), 99.0f);
}

// With the debugging aids hiding the transform, a turned text's vertices
// keep their unturned places (and are still not clipped).
TEST_P(FontDraw, HiddenTurnLeavesTheVerticesInPlace) {
    {
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
        debug::ResetDrawStepsForTesting();
        Style s;
        s.rotation = 30.0f;
        s.clip[0] = 1, s.clip[1] = 1, s.clip[2] = 5, s.clip[3] = 5;
        WriteUnits(kText, u"AB\nW");
        std::array<float, 16> identity{};
        for (uint32_t k = 0; k < 4; ++k) identity[5 * k] = 1.0f;
        const draw_model::Drawn drawn = DrawAndCompare(s, kText, false, identity);
        EXPECT_EQ(drawn.counts[0] + drawn.counts[1] + drawn.counts[2], 3u);
    }
    debug::ResetDrawStepsForTesting();
}

// The pass is recorded only with room for all its slots in a chunk it can
// open: a slot short, or another list's chunk open, writes nothing at all.
TEST_P(FontDraw, ListWithoutRoomGetsNothing) {
    WriteUnits(kText, u"AB");
    const uint32_t slots = 22 + 2 * (9 + 5);
    for (const auto& [capacity, drawn] : {std::pair{slots, false}, {slots + 1, true}}) {
        SCOPED_TRACE(capacity);
        PlaceList(kStorage, capacity);
        const std::vector<uint8_t> before = ListBytes();
        if (drawn) {
            DrawAndCompare(Style{}, kText);
            EXPECT_EQ(Used(), slots);
        } else {
            Write(Style{});
            seen_.clear();
            Run(&sub_8210A400, kFont, kStyle, kText);
            EXPECT_EQ(ListBytes(), before);
            EXPECT_TRUE(seen_.empty());
            EXPECT_EQ(Used(), 0u);
            EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0u);
        }
    }
    PlaceList(kStorage, 4096);
    SetWord(cl::kOpenChunkCount, 1);
    const std::vector<uint8_t> before = ListBytes();
    Write(Style{});
    seen_.clear();
    Run(&sub_8210A400, kFont, kStyle, kText);
    EXPECT_EQ(ListBytes(), before);
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(Word(cl::kOpenChunkCount), 1u);
    EXPECT_EQ(Word(kList + cl::kWriteBase), kStorage);
}

// A list whose last slot ends at 2^32: every slot and vertex where the
// guest's 32-bit arithmetic puts it.
TEST_P(FontDraw, ListEndingAtTheTopOfTheWindow) {
    WriteUnits(kText, u"AB\nW");
    const uint32_t slots = 22 + 3 * (9 + 5);
    PlaceList(static_cast<uint32_t>(0x100000000ull - 16ull * slots), 4096, slots);
    const draw_model::Drawn drawn = DrawAndCompare(Style{}, kText);
    EXPECT_EQ(drawn.slots.size(), 16u * slots);
    EXPECT_EQ(Used(), slots);
    EXPECT_EQ(Word(0xFFFFFFF0u), 36u);  // the closing command is the last slot
}

// Pen records stop at the 2,048th: a longer two-pass text leaves the font's
// spacings and shaders alone and its second pass draws the first 2,048.
TEST_P(FontDraw, PenRecordsStopAtTheLastRecord) {
    std::u16string text(2100, u'A');
    WriteUnits(kText, text);
    PlaceList(kStorage, 40000, 38000);
    Style s;
    s.second = 1;
    const draw_model::Drawn drawn = DrawAndCompare(s, kText);
    EXPECT_EQ(drawn.counts[0], 2048u);
    EXPECT_EQ(Word(kFont + fo::kDeclaration), 0xDEC10000u);
    EXPECT_EQ(Word(kFont + fo::kPixelShaders + 12), 0x9A000003u);
    EXPECT_EQ(image_.Read<float>(kFont + fo::kLetterSpacing), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(BothSets, FontDraw, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace strings_font_test::draw_test
