// The font's first draw pass natively against its translation, through the
// overrides of Font::DrawPass, Font::Draw and Text::Draw on two copies of
// one image: the list's slots, the draw state, the pen records, the
// renderer's hand-overs as the renderer sees them (its registers, r1, the
// return address and the back-chain word), r3 and f1 and the stack's
// back-chain words of the frames the hand-over runs on. The cases where the
// native declines (a turned text, a list whose chunk cannot be opened, a
// pass that does not fit, a diagnostics flag on) are drawn by the
// translation; which form ran is told by the translated frame's saved
// return address below r1.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/log.h"
#include "command_list/list_record.h"
#include "font_fixture.h"
#include "interpolation/flags.h"
#include "qel_pch.h"
#include "records/font_draw.h"
#include "strings_and_font/flags.h"
#include "strings_and_font/font_draw.h"
#include "support/fake_callees.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace font_natives_test {
namespace {

namespace fo = sf::font;
namespace sy = sf::style;
namespace pa = sf::part;
namespace fd = font_draw;
namespace cl = command_list;

constexpr uint32_t kCanary = 0xC5C5C5C5u;
constexpr uint8_t kListCanary = 0xA7;

constexpr uint32_t kPassBackChain = fd::frames::kDrawPass;
constexpr uint32_t kDrawBackChain = sf::frames::kFontDraw;

// Where the renderer fake keeps what it saw, one record of 64 bytes a call.
struct Seen {
    static constexpr uint32_t kBytes = 64;
};

// The list, the renderer and its table, the fake's records.
struct Stage {
    uint32_t list, storage, renderer, records;
};
constexpr Stage kLowStage{test_support::kScratch + 0x38000, test_support::kScratch + 0x600000,
                          test_support::kScratch + 0x38100, test_support::kScratch + 0x39000};
constexpr uint32_t kHandOver = 0x82FF0100u;  // the renderer's operation, a fake

// The styles' fields the draw tests vary besides the layout's.
struct Look {
    float rotation = 0.0f, opacity = 0.75f;
    int32_t clip[4] = {0, 0, 0, 0};
    uint32_t second = 0, face = 0;
    int32_t layer = 7;
};

std::u16string LongText(size_t n);

class FontDrawNative : public FontTest {
protected:
    explicit FontDrawNative(const Placement& at = kLow, const Stage& stage = kLowStage) : FontTest(at), stage_(stage) {
        SetWord(at_.font + fo::kCommandList, stage_.list);
        SetWord(at_.font + fo::kRenderer, stage_.renderer);
        SetWord(at_.font + fo::kDeclaration, 0xDEC10000u);
        SetWord(at_.font + fo::kVertexShader, 0x5EAD0000u);
        for (uint32_t c = 0; c < 4; ++c) SetWord(at_.font + fo::kPixelShaders + 4 * c, 0x9A000000u + c);
        for (uint32_t e = 0; e < fo::kColourCount; ++e)
            for (uint32_t c = 0; c < 3; ++c)
                image_.Write<uint8_t>(at_.font + fo::kColours + 3 * e + c, e < 6 ? fo::kFirstColours[e][c] : 0);
        for (uint32_t p = 0; p < fo::kPartCount; ++p) SetWord(at_.parts + 32 * p + pa::kTexture, 0x7E570000u + p);
        // Cells spread over the texture's rows (16 columns of 16 texels).
        const char16_t cells[][2] = {{u'A', 3}, {u'B', 17}, {u'W', 40}, {0xFFF5, 5}, {u'M', 100}, {0xFFD1, 2}};
        for (const auto& c : cells) image_.Write<uint16_t>(at_.header + 4 + 4 * c[0], c[1]);
        SetWord(stage_.renderer, stage_.renderer + 0x40);
        SetWord(stage_.renderer + 0x40 + 4 * fd::kRendererSlot, kHandOver);
        SetWord(stage_.records, 0);
        fakes_.Bind(kHandOver, [this](PPCContext& ctx, uint8_t* base) {
            auto put = [base](uint32_t at, uint32_t v) { guest::store_be<uint32_t>(base, at, v); };
            const uint32_t n = guest::load_be<uint32_t>(base, stage_.records);
            const uint32_t at = stage_.records + 16 + Seen::kBytes * n;
            const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
            const uint32_t words[] = {static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                      static_cast<uint32_t>(ctx.r5 >> 32), static_cast<uint32_t>(ctx.r5),
                                      static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f1) >> 32),
                                      static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f1)), r1,
                                      static_cast<uint32_t>(ctx.lr), guest::load_be<uint32_t>(base, r1)};
            for (uint32_t k = 0; k < std::size(words); ++k) put(at + 4 * k, words[k]);
            put(stage_.records, n + 1);
            ctx.r3 = 0x0BADF00Du;  // what the renderer leaves the pass
            ctx.f1 = 2.5;
        });
        PlaceList(stage_.storage, 8192);
    }

    // A list of `capacity` slots writing at `storage` with `used` taken, its
    // bytes a canary; no chunk open anywhere.
    void PlaceList(uint32_t storage, uint32_t capacity, uint32_t used = 0, uint32_t canary_slots = 4096) {
        SetWord(stage_.list + cl::kVtable, cl::kClassTable);
        SetWord(stage_.list + cl::kCapacity, capacity);
        SetWord(stage_.list + cl::kUsed, used);
        SetWord(stage_.list + cl::kStorage, storage);
        SetWord(stage_.list + cl::kBuffer0Base, storage);
        SetWord(stage_.list + cl::kWriteBase, storage + 16 * used);
        SetWord(stage_.list + cl::kWritePointer, storage + 16 * used);
        image_.Write<uint8_t>(stage_.list + cl::kOpenFlag, 0);
        SetWord(cl::kOpenChunkCount, 0);
        SetWord(stage_.records, 0);
        for (uint32_t at = 0; at < 16 * canary_slots && storage + at >= storage; ++at)
            image_.Write<uint8_t>(storage + at, kListCanary);
    }

    void WriteLook(const Look& l) const {
        image_.Write<float>(at_.style + sy::kRotation, l.rotation);
        for (uint32_t k = 0; k < 3; ++k) image_.Write<uint8_t>(at_.style + sy::kColour + k, static_cast<uint8_t>(0x30 + 0x21 * k));
        image_.Write<float>(at_.style + sy::kOpacity, l.opacity);
        for (uint32_t k = 0; k < 4; ++k) SetWord(at_.style + sy::kClipX + 4 * k, static_cast<uint32_t>(l.clip[k]));
        SetWord(at_.style + sy::kPart, l.face);
        for (uint32_t k = 0; k < 3; ++k) image_.Write<uint8_t>(at_.style + sy::kSecondColour + k, static_cast<uint8_t>(0xC0 + k));
        image_.Write<float>(at_.style + sy::kSecondOffsetX, 1.5f);
        image_.Write<float>(at_.style + sy::kSecondOffsetY, -2.0f);
        image_.Write<float>(at_.style + sy::kSecondOpacity, 0.5f);
        SetWord(at_.style + sy::kSecondPart, 1);
        SetWord(at_.style + sy::kSecondPass, l.second);
        SetWord(at_.style + sy::kLayer, static_cast<uint32_t>(l.layer));
    }
    void Write(const Style& s, const Look& l) const {
        WriteStyle(s);
        WriteLook(l);
    }

    // The stack below r1 compared but for the translated frames' words the
    // native does not write: only the back-chain words at `kept` bytes below
    // r1 are compared (none: the whole stack is scratch).
    static test_support::ScratchMask StackBut(const PPCContext& ctx, std::vector<uint32_t> kept) {
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        constexpr uint32_t kFrames = 0x1000u;
        test_support::ScratchMask mask;
        uint32_t from = r1 - kFrames;
        std::sort(kept.begin(), kept.end(), std::greater<>());
        for (uint32_t below : kept) {
            mask.ranges.push_back({from, r1 - below - from});
            from = r1 - below + 4;
        }
        mask.ranges.push_back({from, r1 - from});
        return mask;
    }

    // The override of `function` off and on from `ctx`, the stack's
    // back-chain words `kept` compared.
    // The override clears the flush bits unless it goes to the translation
    // straight away (`cleared` false).
    test_support::DifferentialOutcome Same(const PPCContext& ctx, PPCFunc* function, std::vector<uint32_t> kept,
                                           bool cleared = true) {
        return Expect(test_support::RunBothForms(image_, ctx, function, FLAGS_native_strings_and_font_storage_(),
                                                 StackBut(ctx, std::move(kept))),
                      cleared);
    }

    // Runs the override on the fixture's image with the switch on and tells
    // whether a translated body ran: each saves its return address 8 bytes
    // below its caller's r1, Font::Draw's or Font::DrawPass's at r1 - 8, the
    // pass's in Font::Draw's frame at r1 - 120; the native writes neither.
    bool TranslatedRan(const PPCContext& entry, PPCFunc* function) {
        PPCContext ctx = entry;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        SetWord(r1 - 8, kCanary);
        SetWord(r1 - kDrawBackChain - 8, kCanary);
        SetWord(stage_.records, 0);
        test_support::ScopedSwitch on(FLAGS_native_strings_and_font_storage_(), true);
        function(ctx, image_.base());
        return Word(r1 - 8) != kCanary || Word(r1 - kDrawBackChain - 8) != kCanary;
    }

    uint32_t HandOvers() const { return Word(stage_.records); }

    // A clipped 60-unit text of face 3 into a list of 1,024 slots.
    void DrawAtTheTop() {
        Look l;
        l.face = 3;
        l.clip[0] = 20, l.clip[1] = 25, l.clip[2] = 200, l.clip[3] = 40;
        Write(Style{}, l);
        WriteText(LongText(60));
        PlaceList(stage_.storage, 1024, 0, 1024);
        const PPCContext entry = Entry(at_.font, at_.style, at_.text);
        Same(entry, &sub_8210A400, {kDrawBackChain, kDrawBackChain + kPassBackChain});
        EXPECT_FALSE(TranslatedRan(entry, &sub_8210A400));
        EXPECT_EQ(HandOvers(), 1u);
    }
    uint32_t Used() const { return Word(stage_.list + cl::kUsed); }

    Stage stage_;
    test_support::FakeCallees fakes_{image_};
};


// A text of `n` units cycling through glyphs of all four channels, with a
// line feed every 50 and a space every 7.
std::u16string LongText(size_t n) {
    const char16_t glyphs[] = {u'A', u'B', u'W', 0xFFF5, u'A', u'M'};
    std::u16string text;
    for (size_t i = 0; text.size() < n; ++i) {
        if (i % 50 == 49) text += u'\n';
        else if (i % 7 == 6) text += u' ';
        else text += glyphs[i % 6];
    }
    return text;
}

struct DrawCase {
    const char* name;
    std::u16string text;
    Style style;
    Look look;
};

std::vector<DrawCase> DrawCases() {
    Style plain;
    Style centred;
    centred.align = 1;
    centred.valign = 1;
    Style right;
    right.align = 2;
    right.valign = 2;
    right.scale_x = 1.5f;
    right.glyph_y = 0.75f;
    Style justified;
    justified.align = 3;
    justified.valign = 3;
    Style odd;
    odd.scale_x = 0.0f / 0.0f;
    odd.glyph_x = 3.0e38f;
    odd.letter = -9;
    Look clipped;
    const auto clip = [](int32_t x, int32_t y, int32_t w, int32_t h) {
        Look l;
        l.clip[0] = x, l.clip[1] = y, l.clip[2] = w, l.clip[3] = h;
        return l;
    };
    const std::u16string long_text = LongText(200);
    return {
        {"one glyph in channel 0", u"A", plain, {}},
        {"channels 0 and 2 only", u"AWA", plain, {}},
        {"a line feed", u"A\nB", plain, {}},
        {"colour 0xFFFF then 0xFFD6", u"\xFFFF" u"A\xFFD6" u"A", plain, {}},
        {"colour codes, a page break and 0xFFF5 drawn", u"\xFFF7" u"B\xFFD1W\xFFF5 \xFFD6M", plain, {}},
        {"only spaces", u"   ", plain, {}},
        {"wholly left of the clip", u"A", plain, clip(100, 0, 50, 100)},
        {"straddling the left edge", u"AB", plain, clip(15, 0, 200, 100)},
        {"straddling the right edge", u"AB", plain, clip(0, 0, 22, 100)},
        {"straddling the top", u"AB", plain, clip(0, 30, 200, 100)},
        {"straddling the bottom", u"AB\nAB", plain, clip(0, 0, 200, 45)},
        {"a clip of width 0", u"AB", plain, clip(5, 5, 0, 0)},
        {"a negative clip", u"AB", plain, clip(-5, -5, -50, 30)},
        {"centred", u"AB\nWAAB\nA", centred, {}},
        {"right and bottom, scaled", u"AB\nW", right, {}},
        {"justified and spread", u"A B W\nAB\nW", justified, {}},
        {"NaN scale, huge glyph scale, negative spacing", u"AB\nW", odd, clipped},
        {"200 glyphs over four channels", long_text, plain, {}},
        {"200 glyphs clipped at the left", long_text, plain, clip(40, 0, 400, 400)},
        {"200 glyphs clipped at the right", long_text, plain, clip(0, 0, 120, 400)},
        {"200 glyphs clipped at the top", long_text, plain, clip(0, 50, 4000, 400)},
        {"200 glyphs clipped at the bottom", long_text, plain, clip(0, 0, 4000, 60)},
    };
}

TEST_P(FontDrawNative, DrawMatchesTheTranslation) {
    for (const DrawCase& c : DrawCases()) {
        SCOPED_TRACE(c.name);
        PlaceList(stage_.storage, 8192);
        SetWord(stage_.records, 0);
        Write(c.style, c.look);
        WriteText(c.text);
        const PPCContext entry = Entry(at_.font, at_.style, at_.text);
        const test_support::DifferentialOutcome outcome = Same(entry, &sub_8210A400, {kDrawBackChain, kDrawBackChain + kPassBackChain});
        EXPECT_EQ(outcome.native.r3, 0x0BADF00Du) << "the renderer's r3, as the translated pass leaves it";
        EXPECT_FALSE(TranslatedRan(entry, &sub_8210A400));
        EXPECT_EQ(HandOvers(), 1u);
        EXPECT_EQ(Word(fd::state::kHead), 0u);
        EXPECT_EQ(image_.Read<uint8_t>(stage_.list + cl::kOpenFlag), 0u);
    }
}

TEST_P(FontDrawNative, OneGlyphTakesThirtySixSlotsAndHandsItsHeadOver) {
    Write(Style{}, Look{});
    WriteText(u"A");
    const PPCContext entry = Entry(at_.font, at_.style, at_.text);
    ASSERT_FALSE(TranslatedRan(entry, &sub_8210A400));
    EXPECT_EQ(Used(), 36u);
    const uint32_t record = stage_.records + 16;
    EXPECT_EQ(Word(record + 0), stage_.renderer);
    EXPECT_EQ(Word(record + 4), stage_.storage) << "the head slot is the list's first";
    EXPECT_EQ(Word(record + 8), 0u);
    EXPECT_EQ(Word(record + 12), 8u) << "the layer word + 1";
    EXPECT_EQ(Word(record + 24), static_cast<uint32_t>(entry.r1) - kDrawBackChain - kPassBackChain);
    EXPECT_EQ(Word(record + 28), fd::sites::kPassHandOver);
    EXPECT_EQ(Word(record + 32), static_cast<uint32_t>(entry.r1) - kDrawBackChain) << "the back chain";
    // 19 state slots, {21}, nine of vertices, {9}, the shader, {19}, the draw.
    const uint32_t draw = stage_.storage + 16 * 32;
    EXPECT_EQ(Word(draw - 16), fd::command::kDraw);
    EXPECT_EQ(Word(draw), fd::command::kTriangleList);
    EXPECT_EQ(image_.Read<uint16_t>(draw + 4), 6u);
    EXPECT_EQ(image_.Read<uint16_t>(draw + 6), 24u);
    EXPECT_EQ(Word(draw + 8), stage_.storage + 16 * 20);
}

// The layer word + 1 as a 64-bit signed value: -1 gives 0, INT_MAX gives 2^31.
TEST_P(FontDrawNative, LayerWordPlusOneIsSixtyFourBits) {
    for (const int32_t layer : {-1, -7, 2147483647}) {
        Look l;
        l.layer = layer;
        Write(Style{}, l);
        WriteText(u"AB");
        Same(Entry(at_.font, at_.style, at_.text), &sub_8210A400, {kDrawBackChain, kDrawBackChain + kPassBackChain});
    }
}

// Through Font::DrawPass's override for pass 0 (the style made current by
// SetParams), and its second pass, which stays translated.
TEST_P(FontDrawNative, PassOverrideDrawsPassZeroNatively) {
    Write(Style{}, Look{});
    WriteText(u"AB\nW");
    MakeCurrent(Style{});
    const PPCContext first = Entry(at_.font, at_.text, 0);
    const test_support::DifferentialOutcome outcome = Same(first, &sub_82109EF0, {kPassBackChain});
    EXPECT_EQ(outcome.native.r3, 0x0BADF00Du);
    EXPECT_FALSE(TranslatedRan(first, &sub_82109EF0));
    const PPCContext second = Entry(at_.font, at_.text, 1);
    Same(second, &sub_82109EF0, {kPassBackChain}, false);
    EXPECT_TRUE(TranslatedRan(second, &sub_82109EF0));
}

// A null text: nothing, r3 as it came; an empty one: the counts zeroed, r3
// the font's low word as the count leaves it.
TEST_P(FontDrawNative, NullAndEmptyTextsRecordNothing) {
    MakeCurrent(Style{});
    for (uint32_t c = 0; c < 4; ++c) SetWord(fd::state::kCounts + 4 * c, 0x11u);
    WriteText(u"");
    for (const uint32_t text : {0u, at_.text}) {
        const PPCContext entry = Entry(at_.font, text, 0);
        const test_support::DifferentialOutcome outcome = Same(entry, &sub_82109EF0, {});
        EXPECT_EQ(outcome.native.r3, text == 0 ? entry.r3 : uint64_t{at_.font});
        EXPECT_EQ(strings_and_font::StatusOf(strings_and_font::FontDrawPass(image_.base(), at_.font, text)),
                  strings_and_font::kDrawNothing);
        EXPECT_EQ(Used(), 0u);
        EXPECT_EQ(HandOvers(), 0u);
    }
    Write(Style{}, Look{});
    Same(Entry(0xDEADBEEFu, at_.style, at_.text), &sub_8210A758, {});
}

// The capacity: a pass that leaves one slot free is native; one that fills
// the list exactly goes to the translation, which records nothing.
TEST_P(FontDrawNative, PassMustLeaveASlotFree) {
    Write(Style{}, Look{});
    WriteText(u"AWB");
    const uint32_t slots = 22 + 3 * (9 + 5);
    const struct {
        uint32_t capacity;
        bool native;
    } cases[] = {{100 + slots + 1, true}, {100 + slots, false}, {100 + slots - 1, false}, {100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        PlaceList(stage_.storage, c.capacity, 100);
        const PPCContext entry = Entry(at_.font, at_.style, at_.text);
        Same(entry, &sub_8210A400, c.native ? std::vector<uint32_t>{kDrawBackChain, kDrawBackChain + kPassBackChain}
                                             : std::vector<uint32_t>{kDrawBackChain});
        EXPECT_EQ(TranslatedRan(entry, &sub_8210A400), !c.native);
        EXPECT_EQ(Used(), c.native ? 100 + slots : 100u);
        EXPECT_EQ(HandOvers(), c.native ? 1u : 0u);
        if (!c.native) {
            EXPECT_EQ(Word(stage_.storage + 16 * 100), 0xA7A7A7A7u) << "nothing written";
        }
    }
}

// Another list's chunk open: declined, and the translation records nothing;
// this list's own chunk open: native, the chunk closed after.
TEST_P(FontDrawNative, AnotherListsOpenChunkDeclines) {
    Write(Style{}, Look{});
    WriteText(u"AB");
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        PlaceList(stage_.storage, 8192);
        SetWord(cl::kOpenChunkCount, 1);
        if (own) {
            image_.Write<uint8_t>(stage_.list + cl::kOpenFlag, 1);
            SetWord(stage_.list + cl::kChunkStart, stage_.storage);
        }
        const PPCContext entry = Entry(at_.font, at_.style, at_.text);
        Same(entry, &sub_8210A400, own ? std::vector<uint32_t>{kDrawBackChain, kDrawBackChain + kPassBackChain}
                                       : std::vector<uint32_t>{kDrawBackChain});
        EXPECT_EQ(TranslatedRan(entry, &sub_8210A400), !own);
        EXPECT_EQ(Used(), own ? 22u + 2 * 14 : 0u);
        EXPECT_EQ(Word(cl::kOpenChunkCount), own ? 0u : 1u);
    }
}

// A turned text is the translation's; a rotation whose product with the
// double at 0x82007C78 is whole is drawn straight, natively.
TEST_P(FontDrawNative, TurnedTextIsTranslated) {
    const double test = image_.Read<double>(fd::data::kRotationTest);
    const struct {
        float rotation;
        bool native;
    } cases[] = {{0.0f, true}, {static_cast<float>(2.0 / test), true}, {static_cast<float>(0.5 / test), false},
                 {1.0f / 0.0f, false}, {0.0f / 0.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        Look l;
        l.rotation = c.rotation;
        l.clip[0] = 12, l.clip[2] = 300, l.clip[3] = 300;
        Write(Style{}, l);
        WriteText(u"AB\nW");
        const PPCContext entry = Entry(at_.font, at_.style, at_.text);
        // The turn's transform is vector code, which leaves the flush bits set.
        Same(entry, &sub_8210A400, {kDrawBackChain, kDrawBackChain + kPassBackChain}, c.native);
        EXPECT_EQ(TranslatedRan(entry, &sub_8210A400), !c.native);
    }
}

// A second pass: the translated Font::Draw, its first pass through the
// DrawPass override (native), its second translated; with 2,049 units the
// pen records stop at the 2,048th and the words after them stay.
TEST_P(FontDrawNative, SecondPassRunsTheTranslatedDraw) {
    for (const size_t n : {size_t{12}, size_t{2049}}) {
        SCOPED_TRACE(n);
        Look l;
        l.second = 1;
        Write(Style{}, l);
        WriteText(LongText(n));
        PlaceList(stage_.storage, 0x10000, 0, 0x3000);
        const PPCContext entry = Entry(at_.font, at_.style, at_.text);
        Same(entry, &sub_8210A400, {kDrawBackChain, kDrawBackChain + kPassBackChain}, false);
        EXPECT_TRUE(TranslatedRan(entry, &sub_8210A400));
        EXPECT_EQ(HandOvers(), 2u);
        EXPECT_EQ(Word(at_.font + fo::kLetterSpacing), std::bit_cast<uint32_t>(2.0f)) << "after the pen records";
    }
}

// Each slot diagnostics flag on: the translation draws.
TEST_P(FontDrawNative, DiagnosticsFlagsLeaveTheDrawToTheTranslation) {
    kivo::cvar::BoolValue* flags[] = {&FLAGS_log_overlay_uploads_storage_(), &FLAGS_log_slot_callers_storage_(),
                                      &FLAGS_log_recording_by_pass_storage_()};
    for (kivo::cvar::BoolValue* flag : flags) {
        test_support::ScopedSwitch on(*flag, true);
        Write(Style{}, Look{});
        WriteText(u"AB");
        PlaceList(stage_.storage, 8192);
        const PPCContext entry = Entry(at_.font, at_.style, at_.text);
        Same(entry, &sub_8210A400, {kDrawBackChain, kDrawBackChain + kPassBackChain}, false);
        EXPECT_TRUE(TranslatedRan(entry, &sub_8210A400));
        MakeCurrent(Style{});
        EXPECT_TRUE(TranslatedRan(Entry(at_.font, at_.text, 0), &sub_82109EF0));
    }
}

// Cells the load would refuse, drawn through a direct pass all the same:
// no column (a cell of width 0, or wider than the texture) puts every
// glyph in row 0; a texture of height 0 makes the v coordinates infinite.
TEST_P(FontDrawNative, CellsWithoutColumnsMatchTheTranslation) {
    const struct {
        uint16_t cell_width, cell_height;
        uint32_t texture_width, texture_height;
    } cases[] = {{0, 18, 256, 128}, {300, 18, 256, 128}, {16, 18, 256, 0}, {1, 1, 0xFFFFFFFFu, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell_width);
        image_.Write<uint16_t>(at_.header, c.cell_width);
        image_.Write<uint16_t>(at_.header + 2, c.cell_height);
        SetWord(at_.parts + pa::kWidth, c.texture_width);
        SetWord(at_.parts + pa::kHeight, c.texture_height);
        Look l;
        l.clip[0] = 14, l.clip[1] = 22, l.clip[2] = 100, l.clip[3] = 100;
        Write(Style{}, l);
        WriteText(u"AB\nWM");
        MakeCurrent(Style{});
        const PPCContext entry = Entry(at_.font, at_.text, 0);
        Same(entry, &sub_82109EF0, {kPassBackChain});
        EXPECT_FALSE(TranslatedRan(entry, &sub_82109EF0));
    }
}

// A face that is not there draws nothing in either form.
TEST_P(FontDrawNative, MissingFaceDrawsNothing) {
    SetWord(at_.font + fo::kParts + 4 * 2, 0);
    Look l;
    l.face = 2;
    Write(Style{}, l);
    WriteText(u"AB");
    Same(Entry(at_.font, at_.style, at_.text), &sub_8210A400, {});
    EXPECT_FALSE(TranslatedRan(Entry(at_.font, at_.style, at_.text), &sub_8210A400));
    EXPECT_EQ(Used(), 0u);
    EXPECT_EQ(HandOvers(), 0u);
}

// Text::Draw with the font at 0x826C5C00, and its fall-back through the
// Font::Draw override; and the switch flipped between the draws of one
// screen's texts.
TEST_P(FontDrawNative, TextDrawAndTheSwitchBetweenDraws) {
    Write(Style{}, Look{});
    WriteText(u"W\nAB");
    const PPCContext entry = Entry(0xDEADBEEFu, at_.style, at_.text);
    Same(entry, &sub_8210A758, {kDrawBackChain, kDrawBackChain + kPassBackChain});
    EXPECT_FALSE(TranslatedRan(entry, &sub_8210A758));
    const uint32_t second_text = at_.text + 0x200;
    const std::u16string other = u"BAW A";
    for (size_t i = 0; i <= other.size(); ++i)
        image_.Write<uint16_t>(second_text + 2 * static_cast<uint32_t>(i), i < other.size() ? other[i] : 0);
    PlaceList(stage_.storage, 8192);
    SetWord(stage_.records, 0);
    const auto draws = [&](const std::vector<bool>& switches) {
        return [&, switches](PPCContext& ctx, uint8_t* base) {
            for (size_t k = 0; k < switches.size(); ++k) {
                test_support::ScopedSwitch s(FLAGS_native_strings_and_font_storage_(), switches[k]);
                PPCContext call = ctx;
                call.r5 = k % 2 == 0 ? at_.text : second_text;
                sub_8210A758(call, base);
                ctx = call;
            }
        };
    };
    const test_support::ScratchMask stack{{{static_cast<uint32_t>(entry.r1) - 0x1000u, 0x1000u}}};
    const test_support::DifferentialOutcome outcome =
        test_support::RunTwoForms(image_, entry, draws({false, false, false, false}), draws({true, false, true, false}), stack);
    for (const std::string& d : outcome.differences)
        if (d.rfind("flush bits:", 0) != 0) ADD_FAILURE() << d;
}

// The labels each once per process at their points: nothing for a null
// text; a first unclipped Font::Draw logs the set-up, the count, the pass,
// the layout, the first glyph and its clip test; a clipped Text::Draw adds
// its own and the vertex-by-vertex clip. Marker lines split the child's log.
class FontDrawOnceLines : public FontDrawNative {};

TEST_P(FontDrawOnceLines, EachLogsItsLabelOnceAtItsPoint) {
    const std::string log = test_support::LogOfAChild("QEL_FONT_DRAW_ONCE_LOG", "font-draw", [this] {
        MakeCurrent(Style{});
        PPCContext ctx = Entry(at_.font, 0, 0);
        sub_82109EF0(ctx, image_.base());
        base::Log(base::LogLevel::kInfo, "marker: drawn");
        Write(Style{}, Look{});
        WriteText(u"AB\nW");
        for (int round = 0; round < 2; ++round) {
            ctx = Entry(at_.font, at_.style, at_.text);
            sub_8210A400(ctx, image_.base());
        }
        base::Log(base::LogLevel::kInfo, "marker: clipped");
        Look l;
        l.clip[0] = 15, l.clip[2] = 200, l.clip[3] = 200;
        Write(Style{}, l);
        for (int round = 0; round < 2; ++round) {
            ctx = Entry(0, at_.style, at_.text);
            sub_8210A758(ctx, image_.base());
        }
    });
    const size_t drawn = log.find("marker: drawn"), clipped = log.find("marker: clipped");
    ASSERT_NE(drawn, std::string::npos);
    ASSERT_NE(clipped, std::string::npos);
    EXPECT_TRUE(test_support::NativeLabelCounts(log.substr(0, drawn)).empty()) << log;
    const std::map<std::string, int> first = {
        {"sub_8210A400 Font::Draw", 1},         {"sub_82108368 Font::SetParams", 1},
        {"sub_82108210 Font::CountGlyphs", 1},  {"sub_82109EF0 Font::DrawPass", 1},
        {"sub_82109AA8 Font::BuildVertices", 1}, {"sub_82108FE0 Font::LineX", 1},
        {"sub_82108458 Font::LineWidth", 1},    {"sub_82108568 Font::LineY", 1},
        {"sub_82109560 Font::AddGlyph", 1},     {"sub_82108C90 Font::ClipGlyph", 1}};
    std::map<std::string, int> seen = test_support::NativeLabelCounts(log.substr(drawn, clipped - drawn));
    seen.erase("sub_825A9958 wcslen");
    EXPECT_EQ(seen, first) << log;
    const std::map<std::string, int> then = {{"sub_8210A758 Text::Draw", 1}, {"sub_821082A0 Font::OutCode", 1}};
    EXPECT_EQ(test_support::NativeLabelCounts(log.substr(clipped)), then) << log;
}

INSTANTIATE_TEST_SUITE_P(OneSet, FontDrawOnceLines, testing::Values(ConstantSet::kPlausible), SetName);

INSTANTIATE_TEST_SUITE_P(BothSets, FontDrawNative, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

// The font object, a face record and the command list each ending at 2^32.
constexpr Stage kTopList{test_support::kScratch + 0x38000, 0u - 16 * 1024, test_support::kScratch + 0x38100,
                         test_support::kScratch + 0x39000};
constexpr Placement kTopFace{kLow.font, 0u - 32 * 3 - sf::part::kBytes, kLow.header, kLow.style, kLow.text};

class FontDrawFontAtTheTop : public FontDrawNative {
protected:
    FontDrawFontAtTheTop() : FontDrawNative(kTop) {}
};
class FontDrawListAtTheTop : public FontDrawNative {
protected:
    FontDrawListAtTheTop() : FontDrawNative(kLow, kTopList) {}
};
class FontDrawFaceAtTheTop : public FontDrawNative {
protected:
    FontDrawFaceAtTheTop() : FontDrawNative(kTopFace) {}
};

TEST_P(FontDrawFontAtTheTop, DrawMatchesTheTranslation) { DrawAtTheTop(); }
TEST_P(FontDrawListAtTheTop, DrawMatchesTheTranslation) { DrawAtTheTop(); }
TEST_P(FontDrawFaceAtTheTop, DrawMatchesTheTranslation) { DrawAtTheTop(); }

INSTANTIATE_TEST_SUITE_P(BothSets, FontDrawFontAtTheTop,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, FontDrawListAtTheTop,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, FontDrawFaceAtTheTop,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace font_natives_test
