// The code-page conversions and the wide print without conversions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers/overrides.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "thread_blocks.h"
#include "child_log.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;
using test_support::ThreadBlocks;

constexpr uint32_t kSource = kScratch + 0x100;
constexpr uint32_t kDestination = kScratch + 0x800;
constexpr uint32_t kDefaultUsed = kScratch + 0xF00;
// Marks destination units that a call must not write. Both bytes are 0xA5, so the mark can be
// checked by single bytes too.
constexpr uint16_t kUntouched = 0xA5A5;

// Holds the guest state for one call. The declaration order matters: fakes_ and blocks_ are
// constructed from members above them, and blocks_ also points r13 at its control block and sets
// the last error to kStale.
class TextConversionTest : public testing::Test {
protected:
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    ThreadBlocks blocks_{image_, ctx_};

    void SetUp() override {
        for (uint32_t i = 0; i < 16; ++i) image_.Write<uint16_t>(kDestination + 2 * i, kUntouched);
    }
    // Sets the arguments that both directions share and leaves r9 and r10, which the narrowing
    // test fills, as they are. A count of -1 reaches the register as 0xFFFFFFFF and means up to
    // and including the zero.
    void Convert(PPCFunc* function, uint32_t code_page, int source_count, int destination_count) {
        ctx_.r3 = code_page;
        ctx_.r4 = 0;
        ctx_.r5 = kSource;
        ctx_.r6 = static_cast<uint32_t>(source_count);
        ctx_.r7 = kDestination;
        ctx_.r8 = static_cast<uint32_t>(destination_count);
        function(ctx_, image_.base());
    }
};

struct WidenCase {
    const char* name;
    int source_count;
    int destination_count;
    uint32_t result;
    std::vector<uint16_t> written;  // then the untouched marker
    uint32_t last_error;            // ThreadBlocks::kStale when left alone
};

class MultiByteToWide : public TextConversionTest, public testing::WithParamInterface<WidenCase> {};

TEST_P(MultiByteToWide, OnTheTextAbc) {
    const auto& c = GetParam();
    image_.WriteText(kSource, "abc\xE9");
    // Only a source count of 5 reaches the byte behind the zero.
    image_.Write<uint8_t>(kSource + 3, 0);  // "abc" and its zero, then a stray byte
    image_.Write<uint8_t>(kSource + 4, 0xE9);
    Convert(&sub_82296648, 1252, c.source_count, c.destination_count);
    EXPECT_EQ(ctx_.r3, c.result);
    for (size_t i = 0; i < c.written.size(); ++i) EXPECT_EQ(image_.Read<uint16_t>(kDestination + 2 * i), c.written[i]) << i;
    // The unit after the expected ones must keep its mark, which catches an extra terminator and,
    // for an empty list, any write at the start.
    EXPECT_EQ(image_.Read<uint16_t>(kDestination + 2 * c.written.size()), kUntouched);
    EXPECT_EQ(blocks_.LastError(), c.last_error);
}

// With -1 the zero counts, so the text needs 4 units. A destination count of 0 answers that size
// and writes nothing, while 3 is too small and gives 0 with last error 122; a source count of -2
// fails the same way. Explicit counts take the bytes as they come: 2 adds no terminator, and 5
// carries the zero through the middle.
INSTANTIATE_TEST_SUITE_P(
    Counts, MultiByteToWide,
    testing::Values(WidenCase{"MinusOneTakesTheZeroToo", -1, 10, 4, {'a', 'b', 'c', 0}, ThreadBlocks::kStale},
                    WidenCase{"DestinationZeroAsksTheSize", -1, 0, 4, {}, ThreadBlocks::kStale},
                    WidenCase{"DestinationTooSmall", -1, 3, 0, {}, 122},
                    WidenCase{"NegativeSourceCount", -2, 10, 0, {}, 122},
                    WidenCase{"AnExactCountHasNoTerminator", 2, 2, 2, {'a', 'b'}, ThreadBlocks::kStale},
                    WidenCase{"HighBytesKeepTheirValue", 5, 5, 5, {'a', 'b', 'c', 0, 0x00E9}, ThreadBlocks::kStale}),
    [](const auto& info) { return std::string(info.param.name); });

// Units up to 255 keep their low byte and larger ones become '?', without a code page lookup:
// 0x20AC, the euro sign, has a byte in code page 1252 and still gives '?'. The '#' in r9 must not
// appear.
TEST_F(TextConversionTest, WideToMultiByteNarrowsAndMarksUnitsAbove255) {
    const uint16_t wide[] = {'A', 0x0100, 0x00FF, 0x20AC, 0};
    for (uint32_t i = 0; i < 5; ++i) image_.Write<uint16_t>(kSource + 2 * i, wide[i]);
    // Starts nonzero to show that the call clears it, even though two units are replaced.
    image_.Write<uint32_t>(kDefaultUsed, 0xFFFFFFFF);
    ctx_.r9 = '#';
    ctx_.r10 = kDefaultUsed;
    Convert(&sub_82296720, 1252, -1, 16);
    EXPECT_EQ(ctx_.r3, 5u);
    const uint8_t expected[] = {'A', '?', 0xFF, '?', 0};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(image_.Read<uint8_t>(kDestination + i), expected[i]) << i;
    EXPECT_EQ(image_.Read<uint8_t>(kDestination + 5), 0xA5);
    EXPECT_EQ(image_.Read<uint32_t>(kDefaultUsed), 0u) << "the default character is never used";
}

// Three units with the zero do not fit in two bytes, and not even the part that would fit is
// written.
TEST_F(TextConversionTest, WideToMultiByteIntoTooSmallADestinationWritesNothing) {
    const uint16_t wide[] = {'x', 'y', 0};
    for (uint32_t i = 0; i < 3; ++i) image_.Write<uint16_t>(kSource + 2 * i, wide[i]);
    Convert(&sub_82296720, 0, -1, 2);
    EXPECT_EQ(ctx_.r3, 0u);
    EXPECT_EQ(blocks_.LastError(), 122u);
    EXPECT_EQ(image_.Read<uint16_t>(kDestination), kUntouched);
}

// Texts and buffers that run past the top of guest memory continue at guest 0,
// as the guest's addresses do; nothing outside the window is read or written.
constexpr uint32_t kTopWord = 0xFFFFFFFC;
// A 16-bit unit at this address is split: its high byte is the last byte of guest memory and its
// low byte lies at guest 0.
constexpr uint32_t kTopByte = 0xFFFFFFFF;

// address + i is 32-bit unsigned arithmetic, so it steps from 0xFFFFFFFF to 0. Writing single
// bytes allows a 16-bit unit to be split there.
void WriteWrapping(const GuestImage& image, uint32_t address, const std::vector<uint8_t>& bytes) {
    for (uint32_t i = 0; i < bytes.size(); ++i) image.Write<uint8_t>(address + i, bytes[i]);
}
std::vector<uint8_t> ReadWrapping(const GuestImage& image, uint32_t address, size_t count) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) bytes.push_back(image.Read<uint8_t>(address + i));
    return bytes;
}

// Both byte lists show raw guest memory, where a 16-bit unit has its high byte first.
struct WrapCase {
    const char* name;
    PPCFunc* function;
    uint32_t source;
    std::vector<uint8_t> source_bytes;
    uint32_t destination;
    std::vector<uint8_t> written;
    uint32_t result;  // the units converted, the zero with them
};

class ConversionAtTheTop : public TextConversionTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(ConversionAtTheTop, WrapsToGuestZero) {
    const auto& c = GetParam();
    WriteWrapping(image_, c.source, c.source_bytes);
    ctx_.r3 = 1252;
    ctx_.r4 = 0;
    ctx_.r5 = c.source;
    ctx_.r6 = 0xFFFFFFFFu;  // -1: up to the zero
    ctx_.r7 = c.destination;
    ctx_.r8 = 64;
    c.function(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, c.result);
    EXPECT_EQ(ReadWrapping(image_, c.destination, c.written.size()), c.written);
}

// Four bytes are left from kTopWord. A narrow text puts a to d there and e, f and the zero at
// guest 0 to 2; a wide "abc" puts two units on each side. The result counts units, not bytes: 7
// for the source that becomes 14 bytes.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ConversionAtTheTop,
    testing::Values(
        WrapCase{"ANarrowSourceAtTheTop", &sub_82296648, kTopWord, {'a', 'b', 'c', 'd', 'e', 'f', 0}, kDestination,
                 {0, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0, 0}, 7},
        WrapCase{"AWideDestinationAtTheTop", &sub_82296648, kSource, {'a', 'b', 'c', 0}, kTopWord,
                 {0, 'a', 0, 'b', 0, 'c', 0, 0}, 4},
        WrapCase{"AWideSourceAtTheTop", &sub_82296720, kTopWord, {0, 'a', 0, 'b', 0, 'c', 0, 0}, kDestination,
                 {'a', 'b', 'c', 0}, 4},
        WrapCase{"AWideSourceOnTheLastByte", &sub_82296720, kTopByte, {0, 'a', 0, 'b', 0, 0}, kDestination,
                 {'a', 'b', 0}, 3},
        WrapCase{"ANarrowDestinationAtTheTop", &sub_82296720, kSource,
                 {0, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0, 0}, kTopWord, {'a', 'b', 'c', 'd', 'e', 'f', 0},
                 7}),
    [](const auto& info) { return std::string(info.param.name); });

// converter is the guest address that the wrapper must call, and frame the number of bytes by
// which r1 is lowered for that call.
struct Utf8Case {
    const char* name;
    PPCFunc* wrapper;
    uint32_t converter;
    uint32_t frame;
};

class Utf8Conversion : public TextConversionTest, public testing::WithParamInterface<Utf8Case> {};

// The code page and flags are dropped, and the arguments in r5 to r8 move down to r3 to r6. The
// old r1 must be stored at the new one while the converter runs; afterwards r1 is restored and the
// converter's result, 77, is handed on.
TEST_P(Utf8Conversion, RunsTheTitlesConverterInItsFrame) {
    const auto& c = GetParam();
    fakes_.Bind(c.converter, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 77; });
    const uint32_t r1 = static_cast<uint32_t>(ctx_.r1);
    ctx_.r10 = 0;
    Convert(c.wrapper, 65001, 9, 20);
    const auto calls = fakes_.CallsTo(c.converter);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, kSource);
    EXPECT_EQ(calls[0].at_entry.r4, 9u);
    EXPECT_EQ(calls[0].at_entry.r5, kDestination);
    EXPECT_EQ(calls[0].at_entry.r6, 20u);
    EXPECT_EQ(calls[0].at_entry.r1, r1 - c.frame);
    EXPECT_EQ(image_.Read<uint32_t>(r1 - c.frame), r1) << "back chain";
    EXPECT_EQ(ctx_.r3, 77u);
    EXPECT_EQ(ctx_.r1, r1);
}

INSTANTIATE_TEST_SUITE_P(Directions, Utf8Conversion,
                         testing::Values(Utf8Case{"ToWide", &sub_82296648, 0x82297340, 96},
                                         Utf8Case{"FromWide", &sub_82296720, 0x82297540, 128}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wide print.
struct PrintCase {
    const char* name;
    std::u16string format;
    std::u16string written;
    uint32_t result;
};

class WidePrint : public TextConversionTest, public testing::WithParamInterface<PrintCase> {};

TEST_P(WidePrint, WritesTheFormatWithoutConversions) {
    const auto& c = GetParam();
    // Runs one past the last unit to write the format's terminating zero.
    for (size_t i = 0; i <= c.format.size(); ++i)
        image_.Write<uint16_t>(kSource + 2 * i, i < c.format.size() ? c.format[i] : 0);
    ctx_.r3 = kDestination;
    ctx_.r4 = kSource;
    sub_82296870(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, c.result);
    for (size_t i = 0; i < c.written.size(); ++i) EXPECT_EQ(image_.Read<uint16_t>(kDestination + 2 * i), c.written[i]);
    // The destination was marked beforehand, so this zero is a terminator that the print wrote;
    // the result does not count it.
    EXPECT_EQ(image_.Read<uint16_t>(kDestination + 2 * c.written.size()), 0u);
}

// Output ends at the first percent sign that is not doubled: "ab%sc" writes two units, and the c
// behind the conversion is left out. A doubled sign gives one unit, so the five units of "100%%"
// become 4.
INSTANTIATE_TEST_SUITE_P(Formats, WidePrint,
                         testing::Values(PrintCase{"TwoPercentSignsBecomeOne", u"100%%", u"100%", 4},
                                         PrintCase{"AConversionFirstWritesAnEmptyText", u"%d", u"", 0},
                                         PrintCase{"TheTextBeforeAConversionIsWritten", u"ab%sc", u"ab", 2},
                                         PrintCase{"ALonePercentSignAtTheEndStops", u"ab%", u"ab", 2},
                                         PrintCase{"AnEmptyFormat", u"", u"", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WidePrintWrapCase {
    const char* name;
    uint32_t format;
    uint32_t destination;
};

class WidePrintAtTheTop : public TextConversionTest, public testing::WithParamInterface<WidePrintWrapCase> {};

TEST_P(WidePrintAtTheTop, WrapsToGuestZero) {
    const auto& c = GetParam();
    // Three letters and a zero take 8 bytes. From kTopByte the x itself is split across the edge;
    // from kTopWord x and y lie at the top, and z and the zero at guest 0.
    WriteWrapping(image_, c.format, {0, 'x', 0, 'y', 0, 'z', 0, 0});
    ctx_.r3 = c.destination;
    ctx_.r4 = c.format;
    sub_82296870(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 3u);
    EXPECT_EQ(ReadWrapping(image_, c.destination, 8), (std::vector<uint8_t>{0, 'x', 0, 'y', 0, 'z', 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Addresses, WidePrintAtTheTop,
                         testing::Values(WidePrintWrapCase{"AFormatOnTheLastByte", kTopByte, kDestination},
                                         WidePrintWrapCase{"ADestinationAtTheTop", kSource, kTopWord}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextConversionTest, WidePrintWithANullAddressAnswersMinusOne) {
    image_.Write<uint16_t>(kSource, 'x');
    // Each pass sets one of the two addresses to zero, and either one is enough for -1.
    for (auto [destination, format] : {std::pair{0u, kSource}, std::pair{kDestination, 0u}}) {
        ctx_.r3 = destination;
        ctx_.r4 = format;
        sub_82296870(ctx_, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), 0xFFFFFFFFu);
        EXPECT_EQ(image_.Read<uint16_t>(kDestination), kUntouched);
    }
}

TEST_F(TextConversionTest, WidePrintWithAConversionLogsTheFormatAndItsCaller) {
    const std::string text = test_support::LinesLoggedBy([&] {
        image_.Write<uint16_t>(kSource, '%');
        image_.Write<uint16_t>(kSource + 2, 'd');
        image_.Write<uint16_t>(kSource + 4, 0);
        ctx_.r3 = kDestination;
        ctx_.r4 = kSource;
        ctx_.lr = 0x82345678;
        sub_82296870(ctx_, image_.base());
    });
    // 40000100 is kSource and 82345678 the lr set above, both in hexadecimal. The count of 1 also
    // rules out a repeated line.
    EXPECT_EQ(test_support::CountOf(text, "swprintf: format at 40000100 (from 82345678) has conversions; not written"),
              1u)
        << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
