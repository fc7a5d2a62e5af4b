// The string table's formatting: Strings::FormatV of a screen's string with
// a nested string and grouped numbers (a result screen's line), translated
// against the host model of the same rules. Counters: nanoseconds per
// formatted string. And Font::DrawPass of a 200-glyph text of four lines
// in three texture channels, one clipped edge, translated (through the
// command list's natives and the hand-over to a renderer that returns at
// once) against the native behind native_strings_and_font, the host writer
// of the same slots (the tests' model) and a host reference of the same
// layout. Counters: nanoseconds per recorded pass. Font::TextWidth of a three-line text, translated
// against the native behind native_strings_and_font and a host reference of
// the same layout (nanoseconds per measured text). The game's swprintf of a
// %f and of a %d template and Strings::FormatGrouped of a 10-digit value,
// each translated (the switch off) against native (on) and the host model
// (nanoseconds per call).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "number_tables.h"
#include "qel_pch.h"
#include "command_list/list_record.h"
#include "font_draw_model.h"
#include "records/font_draw.h"
#include "records/strings_font.h"
#include "strings_and_font/flags.h"
#include "strings_and_font/font.h"
#include "strings_model.h"
#include "support/scoped_switch.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {

namespace sf = strings_font;
namespace st = strings_font::strings;
namespace sm = strings_font_test;

constexpr uint32_t kStrings = test_support::kScratch + 0x10000;
constexpr uint32_t kBank = test_support::kScratch + 0x100000;
constexpr uint32_t kPage = test_support::kScratch + 0x400000;
constexpr uint32_t kArguments = test_support::kScratch + 0x420000;

const std::vector<std::u16string> kBankStrings = {
    u"Race \xFFF5 of \xFFF5: \xFFD3 points (\xFFD7), best lap \xFFE9 s",
    u"rank \xFFF5, \xFFD3 credits",
};
const std::vector<uint64_t> kSlots = {3, 8, 1234567, 1, 0x4059000000000000ull /* 100.0 */, 0};

struct Screen {
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    sm::model::Banks banks;
    Screen() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        number_test::WriteNumberTables(image);
        const std::vector<uint8_t> bytes = sm::BankBytes(kBankStrings);
        image.WriteBytes(kBank, bytes);
        image.Write<uint32_t>(kStrings + st::kBankData, kBank);
        image.Write<uint32_t>(kStrings + st::kBankLoaded, 1);
        image.Write<uint32_t>(kStrings + st::kBankSizes, static_cast<uint32_t>(bytes.size()));
        image.Write<uint32_t>(kStrings + st::kHeldMask, 1);
        for (size_t k = 0; k < kSlots.size(); ++k) image.Write<uint64_t>(kArguments + 8 * static_cast<uint32_t>(k), kSlots[k]);
        banks.strings[0] = kBankStrings;
    }
};

void BM_FormatVTranslated(benchmark::State& state) {
    Screen s;
    test_support::ScopedSwitch translated(FLAGS_native_strings_and_font_storage_(), false);
    for (auto _ : state) {
        s.image.Write<uint16_t>(kPage, 0);
        s.ctx.r3 = kStrings;
        s.ctx.r4 = kPage;
        s.ctx.r5 = 0;
        s.ctx.r6 = kArguments;
        sub_8210A990(s.ctx, s.image.base());
        benchmark::DoNotOptimize(s.ctx.r3);
    }
}
BENCHMARK(BM_FormatVTranslated);

void BM_FormatVHostModel(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        std::u16string text = sm::model::Format(s.image, s.banks, 0, kSlots, true);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatVHostModel);

// swprintf(kPage, format, value) and FormatGrouped(value, kPage) with the
// switch as the benchmark's argument (0 translated, 1 native).
constexpr uint32_t kFormatText = test_support::kScratch + 0x410000;
const std::u16string kFloatTemplate = u"%5.2f s";
const std::u16string kIntegerTemplate = u"%d credits";
constexpr double kFloatValue = 83.456;
constexpr int32_t kIntegerValue = 1234567;
constexpr int32_t kTenDigits = 2047483647;

void RunSwprintf(benchmark::State& state, const std::u16string& format, uint64_t slot) {
    Screen s;
    for (size_t k = 0; k <= format.size(); ++k)
        s.image.Write<uint16_t>(kFormatText + 2 * static_cast<uint32_t>(k), k < format.size() ? format[k] : 0);
    test_support::ScopedSwitch form(FLAGS_native_strings_and_font_storage_(), state.range(0) != 0);
    for (auto _ : state) {
        s.ctx.r3 = kPage;
        s.ctx.r4 = kFormatText;
        s.ctx.r5 = slot;
        sub_8210A490(s.ctx, s.image.base());
        benchmark::DoNotOptimize(s.ctx.r3);
    }
}

void BM_SwprintfFloat(benchmark::State& state) { RunSwprintf(state, kFloatTemplate, std::bit_cast<uint64_t>(kFloatValue)); }
BENCHMARK(BM_SwprintfFloat)->Arg(0)->Arg(1);

void BM_SwprintfInteger(benchmark::State& state) { RunSwprintf(state, kIntegerTemplate, kIntegerValue); }
BENCHMARK(BM_SwprintfInteger)->Arg(0)->Arg(1);

void BM_SwprintfHostModel(benchmark::State& state) {
    for (auto _ : state) {
        std::u16string a = sm::model::Printf(kFloatTemplate, 0, kFloatValue, u"");
        std::u16string b = sm::model::Printf(kIntegerTemplate, kIntegerValue, 0, u"");
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_SwprintfHostModel);

void BM_FormatGroupedTenDigits(benchmark::State& state) {
    Screen s;
    test_support::ScopedSwitch form(FLAGS_native_strings_and_font_storage_(), state.range(0) != 0);
    for (auto _ : state) {
        s.image.Write<uint16_t>(kPage, 0);
        s.ctx.r3 = kStrings;
        s.ctx.r4 = static_cast<uint32_t>(kTenDigits);
        s.ctx.r5 = kPage;
        sub_8210A680(s.ctx, s.image.base());
        benchmark::DoNotOptimize(s.ctx.r3);
    }
}
BENCHMARK(BM_FormatGroupedTenDigits)->Arg(0)->Arg(1);

void BM_FormatGroupedHostModel(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        std::u16string text = sm::model::Grouped(s.image, kTenDigits, u"");
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatGroupedHostModel);

// The font, its part, a style and the list of one pass.
constexpr uint32_t kFont = test_support::kScratch + 0x20000;
constexpr uint32_t kPart = test_support::kScratch + 0x28000;
constexpr uint32_t kStyle = test_support::kScratch + 0x30000;
constexpr uint32_t kText = test_support::kScratch + 0x31000;
constexpr uint32_t kList = test_support::kScratch + 0x38000;
constexpr uint32_t kRenderer = test_support::kScratch + 0x38100;
constexpr uint32_t kHandOver = 0x82109EECu;  // a code address no function starts at
constexpr uint32_t kHeader = test_support::kScratch + 0x500000;
constexpr uint32_t kStorage = test_support::kScratch + 0x600000;
constexpr uint32_t kListSlots = 4096;

void HandOver(PPCContext&, uint8_t*) {}

struct Page {
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    Page() {
        namespace fo = sf::font;
        namespace sy = sf::style;
        namespace cl = command_list;
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        auto word = [&](uint32_t at, uint32_t value) { image.Write<uint32_t>(at, value); };
        word(kFont + fo::kCommandList, kList);
        word(kFont + fo::kRenderer, kRenderer);
        word(kFont + fo::kParts, kPart);
        word(kFont + fo::kCurrentPart, kPart);
        word(kPart + sf::part::kHeader, kHeader);
        word(kPart + sf::part::kGlyphs, kHeader + 4);
        word(kPart + sf::part::kWidth, 256);
        word(kPart + sf::part::kHeight, 128);
        image.Write<uint16_t>(kHeader, 16);
        image.Write<uint16_t>(kHeader + 2, 18);
        for (uint32_t code = u'A'; code <= u'Z'; ++code) {
            image.Write<uint16_t>(kHeader + 4 + 4 * code, static_cast<uint16_t>(code - u'A'));
            image.Write<uint16_t>(kHeader + 4 + 4 * code + 2, static_cast<uint16_t>((8 + code % 5) << 2 | code % 3));
        }
        image.Write<uint16_t>(kHeader + 4 + 4 * u' ' + 2, 5 << 2);
        word(kRenderer, kRenderer + 64);
        word(kRenderer + 64 + 16, kHandOver);
        image.PlaceInLookupTable(kHandOver, &HandOver);
        word(kStyle + sy::kX, 8);
        word(kStyle + sy::kY, 12);
        image.Write<float>(kStyle + sy::kOpacity, 1.0f);
        for (uint32_t at : {sy::kScaleX, sy::kScaleY, sy::kGlyphScaleX, sy::kGlyphScaleY}) image.Write<float>(kStyle + at, 1.0f);
        word(kStyle + sy::kClipX, 0);
        word(kStyle + sy::kClipY, 0);
        word(kStyle + sy::kClipWidth, 1200);
        word(kStyle + sy::kClipHeight, 700);
        word(kStyle + sy::kLetterSpacing, 1);
        word(kStyle + sy::kLineSpacing, 2);
        word(kFont + fo::kParams, kStyle);
        std::u16string text;
        for (uint32_t k = 0; k < 200; ++k) {
            if (k > 0 && k % 50 == 0) text.push_back(u'\n');
            text.push_back(k % 9 == 8 ? u' ' : static_cast<char16_t>(u'A' + k % 26));
        }
        for (size_t k = 0; k < text.size(); ++k) image.Write<uint16_t>(kText + 2 * static_cast<uint32_t>(k), text[k]);
        image.Write<uint16_t>(kText + 2 * static_cast<uint32_t>(text.size()), 0);
        word(kList + cl::kCapacity, kListSlots);
        Reset();
        // The style made current as Font::Draw makes it.
        ctx.r3 = kFont;
        ctx.r4 = kStyle;
        sub_82108368(ctx, image.base());
    }
    void Reset() const {
        namespace cl = command_list;
        image.Write<uint32_t>(kList + cl::kUsed, 0);
        image.Write<uint32_t>(kList + cl::kWriteBase, kStorage);
        image.Write<uint32_t>(kList + cl::kWritePointer, kStorage);
        image.Write<uint8_t>(kList + cl::kOpenFlag, 0);
        image.Write<uint32_t>(cl::kOpenChunkCount, 0);
    }
};

// The pass through Font::DrawPass's override for pass 0: the switch off
// (translated) or on (native).
void RunDrawPass(benchmark::State& state, bool native) {
    Page p;
    test_support::ScopedSwitch s(FLAGS_native_strings_and_font_storage_(), native);
    for (auto _ : state) {
        p.Reset();
        p.ctx.r3 = kFont;
        p.ctx.r4 = kText;
        p.ctx.r5 = 0;
        sub_82109EF0(p.ctx, p.image.base());
        benchmark::DoNotOptimize(p.ctx.r3);
    }
}
void BM_DrawPassTranslated(benchmark::State& state) { RunDrawPass(state, false); }
BENCHMARK(BM_DrawPassTranslated);
void BM_DrawPassNative(benchmark::State& state) { RunDrawPass(state, true); }
BENCHMARK(BM_DrawPassNative);

// The same layout on host data: per unit its cell's quad, six vertices of
// 24 bytes into its channel's block, the pen advanced by the advance plus
// the letter spacing, a line feed to the next line's start, the quads cut
// at the clip's right and bottom edges; then the 36 fixed and per-channel
// slots around them.
void BM_DrawPassHostReference(benchmark::State& state) {
    Page p;
    struct Glyph {
        float advance, u, v;
        uint32_t channel;
    };
    std::vector<Glyph> glyphs(65536);
    for (uint32_t code = 0; code < 65536; ++code) {
        const uint16_t cell = p.image.Read<uint16_t>(kHeader + 4 + 4 * code);
        const uint16_t packed = p.image.Read<uint16_t>(kHeader + 4 + 4 * code + 2);
        glyphs[code] = {static_cast<float>(packed >> 2), (cell % 16) * 16 / 256.0f, (cell / 16) * 18 / 128.0f,
                        packed & 3u};
    }
    std::u16string text;
    for (uint32_t at = kText; p.image.Read<uint16_t>(at) != 0; at += 2) text.push_back(p.image.Read<uint16_t>(at));
    std::vector<float> blocks[4];
    for (auto& b : blocks) b.reserve(6 * 6 * text.size());
    std::vector<uint32_t> slots(64);
    const float right = 1200.0f, bottom = 700.0f;
    for (auto _ : state) {
        for (auto& b : blocks) b.clear();
        float x = 8.0f, y = 12.0f;
        for (char16_t u : text) {
            if (u == u'\n') {
                x = 8.0f;
                y += 20.0f;
                continue;
            }
            const Glyph& g = glyphs[u];
            if (u != u' ') {
                const float rx = std::min(x + 16.0f, right), by = std::min(y + 18.0f, bottom);
                const float corners[6][4] = {{x, y, g.u, g.v},          {rx, y, g.u + 0.0625f, g.v},
                                             {x, by, g.u, g.v + 0.14f}, {x, by, g.u, g.v + 0.14f},
                                             {rx, y, g.u + 0.0625f, g.v}, {rx, by, g.u + 0.0625f, g.v + 0.14f}};
                for (const auto& c : corners) blocks[g.channel].insert(blocks[g.channel].end(), {c[0], c[1], 0.0f, 1.0f, c[2], c[3]});
            }
            x += g.advance + 1.0f;
        }
        for (uint32_t k = 0; k < slots.size(); ++k) slots[k] = k;
        benchmark::DoNotOptimize(blocks[0].data());
        benchmark::DoNotOptimize(slots.data());
    }
}
BENCHMARK(BM_DrawPassHostReference);

void BM_DrawPassHostModel(benchmark::State& state) {
    Page p;
    const std::vector<uint8_t> before(16 * kListSlots);
    for (auto _ : state) {
        sm::draw_model::Drawn drawn = sm::draw_model::Draw(p.image, kFont, kStyle, kText, kStorage, before);
        benchmark::DoNotOptimize(drawn.slots.data());
    }
}
BENCHMARK(BM_DrawPassHostModel);

// A three-line text measured with the page's style and part.
constexpr uint32_t kLines = test_support::kScratch + 0x34000;
const std::u16string kThreeLines = u"RACE RESULTS\nBEST LAP AND TOTAL\nPRESS A";

struct Measure : Page {
    Measure() {
        for (size_t k = 0; k < kThreeLines.size(); ++k)
            image.Write<uint16_t>(kLines + 2 * static_cast<uint32_t>(k), kThreeLines[k]);
        image.Write<uint16_t>(kLines + 2 * static_cast<uint32_t>(kThreeLines.size()), 0);
        image.Write<uint32_t>(kPart + sf::part::kLoaded, 1);
    }
};

void BM_TextWidthTranslated(benchmark::State& state) {
    Measure m;
    for (auto _ : state) {
        m.ctx.r3 = kFont;
        m.ctx.r4 = kStyle;
        m.ctx.r5 = kLines;
        __imp__sub_82108B30(m.ctx, m.image.base());
        benchmark::DoNotOptimize(m.ctx.f1);
    }
}
BENCHMARK(BM_TextWidthTranslated);

void BM_TextWidthNative(benchmark::State& state) {
    Measure m;
    for (auto _ : state) {
        benchmark::DoNotOptimize(strings_and_font::FontTextWidth(m.image.base(), kFont, kStyle, kLines));
    }
}
BENCHMARK(BM_TextWidthNative);

// The same layout on host data: each unit's 16-bit advance plus the letter
// spacing, the widest line, less one spacing, times the scale.
void BM_TextWidthHostReference(benchmark::State& state) {
    Measure m;
    std::vector<float> advances(65536, 0.0f);
    for (char16_t u : kThreeLines)
        advances[u] = static_cast<float>(m.image.Read<uint16_t>(kHeader + 4 + 4 * u + 2) >> 2);
    const float letter = 1.0f, scale = 1.0f;
    for (auto _ : state) {
        float widest = 0.0f, line = 0.0f;
        for (char16_t u : kThreeLines) {
            if (u == u'\n') {
                widest = std::max(widest, line);
                line = 0.0f;
            }
            line += advances[u] + letter;
        }
        benchmark::DoNotOptimize((std::max(widest, line) - letter) * scale);
    }
}
BENCHMARK(BM_TextWidthHostReference);

}  // namespace
