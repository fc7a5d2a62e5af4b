// The title's formatted print in its least form: the text the standard
// print gives for the title's name formats and the conversions beside them
// (a table against the host's snprintf), a %s read for at most 255 bytes, the
// values past r10 from the caller's parameter area, a conversion it does not
// know copied as it stands, and a buffer and a text at the top of the 4 GiB
// window wrapping.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/pool_a.h"
#include "support/first_difference.h"
#include "support/pool_a_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
namespace pa = ::pool_a;

constexpr uint32_t kBuffer = 0x4A600000u, kFormat = 0x4A610000u, kTexts = 0x4A620000u;

struct Printed {
    std::string text;
    uint32_t returned;
};

// Runs the print on `format` with word values (texts are written at kTexts
// and passed by address where a value is a string).
class FormattedPrint : public ::testing::Test {
protected:
    Printed Run(const std::string& format, const std::vector<uint32_t>& values, uint32_t buffer = kBuffer) {
        w.image().WriteText(kFormat, format);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = buffer;
        ctx.r4 = kFormat;
        for (size_t k = 0; k < values.size() && k < 6; ++k) ctx.gpr(5 + static_cast<unsigned>(k)) = values[k];
        // The caller's parameter area: r3 .. r10 have the first eight slots.
        for (size_t k = 6; k < values.size(); ++k)
            w.Put(static_cast<uint32_t>(ctx.r1) + 24 + 8 * static_cast<uint32_t>(k + 2) + 4, values[k]);
        ctx.lr = 0x82100004u;
        sub_825A93D0(ctx, w.image().base());
        return {test_support::TextAt(w.image(), buffer, 4096), static_cast<uint32_t>(ctx.r3)};
    }
    uint32_t Text(uint32_t slot, const std::string& text) {
        const uint32_t at = kTexts + 0x400 * slot;
        w.image().WriteText(at, text);
        return at;
    }
    PoolAImage w;
};

TEST_F(FormattedPrint, AgreesWithTheStandardPrint) {
    const uint32_t name = Text(0, "car07"), suffix = Text(1, "_skin");
    struct Case {
        const char* format;
        std::vector<uint32_t> values;
        std::string expected;
    };
    auto host = [](const char* format, auto... v) {
        char out[512];
        std::snprintf(out, sizeof out, format, v...);
        return std::string(out);
    };
    const Case cases[] = {
        {"%s%s", {name, suffix}, "car07_skin"},
        {"%s%s%d", {name, suffix, 3}, "car07_skin3"},
        {"[%d|%i|%u]", {0xFFFFFFFFu, 0x80000000u, 0xFFFFFFFEu}, host("[%d|%i|%u]", -1, -2147483647 - 1, 4294967294u)},
        {"%x %X %08x %-6x|", {0xBEEFu, 0xC0FFEEu, 0x1Fu, 0xAu}, host("%x %X %08x %-6x|", 0xBEEFu, 0xC0FFEEu, 0x1Fu, 0xAu)},
        {"%5d|%-5d|%05d|%05d", {42, 42, 42, 0xFFFFFFF9u}, host("%5d|%-5d|%05d|%05d", 42, 42, 42, -7)},
        {"%c%c%%%s", {'o', 'k', suffix}, "ok%_skin"},
        {"%8s|%-8s|", {name, name}, host("%8s|%-8s|", "car07", "car07")},
        {"no values", {}, "no values"},
        {"%s", {0}, "(null)"},
    };
    for (const Case& c : cases) {
        const Printed p = Run(c.format, c.values);
        EXPECT_EQ(p.text, c.expected) << c.format;
        EXPECT_EQ(p.returned, c.expected.size()) << c.format;
    }
}

TEST_F(FormattedPrint, ATextIsReadForAt255BytesAtMost) {
    const std::string long_text(300, 'q');
    const uint32_t text = Text(0, long_text);
    w.FillCanaries({{kBuffer, 600}});
    const Printed p = Run("<%s>", {text});
    EXPECT_EQ(p.text, "<" + std::string(255, 'q') + ">");
    EXPECT_EQ(p.returned, 257u);
    // Nothing past the NUL.
    EXPECT_EQ(w.CanaryBroken({{kBuffer, 600}}, {{kBuffer, 258}}), "");
}

TEST_F(FormattedPrint, ValuesPastR10ComeFromTheCallersParameterArea) {
    const Printed p = Run("%d.%d.%d.%d.%d.%d.%d.%d", {1, 2, 3, 4, 5, 6, 70, 80});
    EXPECT_EQ(p.text, "1.2.3.4.5.6.70.80");
}

TEST_F(FormattedPrint, AnUnknownConversionIsCopiedAndTakesNoValue) {
    const Printed p = Run("%f|%ld|%d|%", {9});
    EXPECT_EQ(p.text, "%f|%ld|9|%");
    const Printed q = Run("%-08q%d", {5});
    EXPECT_EQ(q.text, "%-08q5");
}

TEST_F(FormattedPrint, BufferAndTextAtTheTopOfTheWindowWrap) {
    // The text's last bytes at the window's top, its NUL at 0.
    w.image().WriteBytes(0xFFFFFFFCu, std::vector<uint8_t>{'w', 'r', 'a', 'p'});
    w.image().Write<uint8_t>(0, 0);
    w.FillCanaries({{0xFFFFFF00u, 0xF8}});
    PPCContext ctx = test_support::MakeContext();
    w.image().WriteText(kFormat, "%s!");
    ctx.r3 = 0xFFFFFFFEu;
    ctx.r4 = kFormat;
    ctx.r5 = 0xFFFFFFFCu;
    sub_825A93D0(ctx, w.image().base());
    EXPECT_EQ(ctx.r3, 5u);
    EXPECT_EQ(test_support::ReadBytes(w.image(), 0xFFFFFFFEu, 6),
              (std::vector<uint8_t>{'w', 'r', 'a', 'p', '!', 0}));
    EXPECT_EQ(w.CanaryBroken({{0xFFFFFF00u, 0xF8}}, {}), "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
