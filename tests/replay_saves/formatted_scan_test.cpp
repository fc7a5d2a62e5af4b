// The runtime library's formatted scan in its least form: every name the
// print writes from a replay's words read back into the same words (the
// 16-bit values through the length h), on both replay name formats; names
// that are malformed or cut by the length store fewer fields, as the host's
// scan does, and nothing past them; a text ending before the first field
// answers -1; the answer addresses past r10 come from the caller's
// parameter area.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "replay_world.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace replay_test;

// The four areas lie 0x1000 bytes apart, so a text, a format and the answers can be written for
// one call without overlapping.
constexpr uint32_t kText = 0x4A000000u, kFormat = 0x4A001000u, kBuffer = 0x4A002000u, kAnswers = 0x4A003000u;
// The twelve answers: the id, five halfwords, six words.
constexpr uint32_t kAnswerAt[12] = {0, 8, 12, 16, 20, 24, 32, 36, 40, 44, 48, 52};
// Marks the fields stored as 16 bits. It runs parallel to kAnswerAt, so the two tables must keep
// the same order.
constexpr bool kHalf[12] = {false, true, true, true, true, true, false, false, false, false, false, false};

// The answer is the routine's signed return. The fields hold all twelve places whatever the
// answer, so entries the scan did not reach show the filler.
struct Scanned {
    int32_t answer;
    std::vector<uint32_t> fields;
};

// Runs one scan at the guest address of the text. The length is passed apart from the text, so a
// caller can give fewer bytes than were written.
Scanned RunScan(const test_support::GuestImage& image, const std::string& text, uint32_t length, const char* format) {
    image.WriteText(kText, text);
    image.WriteText(kFormat, format);
    // The filler is laid again on each call because tests scan several times on one image. The 64
    // bytes cover the last answer, a word at offset 52 that ends at 56.
    for (uint32_t b = 0; b < 64; ++b) image.Write<uint8_t>(kAnswers + b, 0xA5);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kText;
    ctx.r4 = length;
    ctx.r5 = kFormat;
    for (uint32_t k = 0; k < 12; ++k) {
        const uint32_t address = kAnswers + kAnswerAt[k];
        // Text, length and format are arguments 0 to 2, so answers 0 to 4 fill r6 to r10. Answer 5
        // is argument 8, the first one passed in memory.
        if (k < 5) ctx.gpr(6 + k) = address;
        else image.Write<uint64_t>(static_cast<uint32_t>(ctx.r1) + rs::PrintArgument(3 + k), address);
    }
    sub_825AA058(ctx, image.base());
    // The register is narrowed to 32 bits before the sign is applied, so 0xFFFFFFFF reads as -1
    // whatever the upper half holds.
    Scanned s{static_cast<int32_t>(static_cast<uint32_t>(ctx.r3)), {}};
    // Each field is read at its own width. An untouched halfword therefore gives 0xA5A5, without
    // the filler bytes beside it.
    for (uint32_t k = 0; k < 12; ++k)
        s.fields.push_back(kHalf[k] ? image.Read<uint16_t>(kAnswers + kAnswerAt[k])
                                    : image.Read<uint32_t>(kAnswers + kAnswerAt[k]));
    return s;
}

// Prints a replay's name with the title's own routine, passing the values in the order in which
// RunScan lays out its answers.
std::string RunPrint(const test_support::GuestImage& image, const Replay& r, const char* format) {
    image.WriteText(kFormat, format);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kBuffer;
    ctx.r4 = kFormat;
    const uint32_t values[12] = {static_cast<uint32_t>(r.id), r.values[0], r.values[1], r.values[2], r.values[3],
                                 r.values[4], r.kind, r.race_value, r.detail, r.minutes, r.seconds, r.milliseconds};
    for (uint32_t k = 0; k < 12; ++k) {
        // Only the buffer and format come first here, so six values fit in r5 to r10. The seventh,
        // the kind, is argument 8, the first in memory.
        if (k < 6) ctx.gpr(5 + k) = values[k];
        else image.Write<uint64_t>(static_cast<uint32_t>(ctx.r1) + rs::PrintArgument(2 + k), values[k]);
    }
    sub_825A93D0(ctx, image.base());
    return test_support::TextAt(image, kBuffer, 256);
}

class FormattedScan : public ::testing::TestWithParam<ConstantSet> {
protected:
    const char* format() const { return FileFormat(GetParam()); }
    test_support::GuestImage image;
};

TEST_P(FormattedScan, ReadsBackEveryNameThePrintWrites) {
    // The cases take the id to both signed limits and the halfwords across 0x7FFF and 0x8000,
    // where a wrong sign or width would change the value read back.
    const Replay cases[] = {
        Replay{},
        Replay{0, {0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
        Replay{-1, {0xFFFF, 0x8000, 0x7FFF, 1, 0xFFFE}, 3, 71, 7, 59, 59, 999},
        Replay{0x7FFFFFFF, {12, 34, 56, 78, 90}, 2, 5, 0xFFFFFFFFu, 12, 34, 567},
        Replay{static_cast<int32_t>(0x80000000u), {9, 8, 7, 6, 5}, 0, 44, 399, 0, 0, 1},
    };
    for (const Replay& r : cases) {
        const std::string name = RunPrint(image, r, format());
        // The print is checked against the model first, so a bad name is not mistaken for a scan
        // error.
        EXPECT_EQ(name, NameOf(r, GetParam()));
        const Scanned s = RunScan(image, name, static_cast<uint32_t>(name.size()), format());
        EXPECT_EQ(s.answer, 12) << name;
        const std::vector<uint32_t> expected = {static_cast<uint32_t>(r.id), r.values[0], r.values[1], r.values[2],
                                                r.values[3], r.values[4], r.kind, r.race_value, r.detail,
                                                r.minutes, r.seconds, r.milliseconds};
        EXPECT_EQ(s.fields, expected) << name;
    }
}

TEST_P(FormattedScan, MalformedNamesStoreFewerFieldsAsTheHostsScan) {
    const std::string whole = NameOf(Replay{}, GetParam());
    // The cut by two leaves one digit of the milliseconds, which still counts as a field. The "?"
    // replaces the separator before them, so the scan stops at 11.
    const std::string cuts[] = {"", "rep", "rex1", whole.substr(0, 5), whole.substr(0, whole.size() - 2),
                                whole.substr(0, whole.size() - 4) + "?" + whole.substr(whole.size() - 3),
                                "   " + whole, whole + "trailing"};
    for (const std::string& text : cuts) {
        const Scanned s = RunScan(image, text, static_cast<uint32_t>(text.size()), format());
        Replay r;
        uint32_t id = 0;
        const int host = std::sscanf(text.c_str(), format(), &id, &r.values[0], &r.values[1], &r.values[2],
                                     &r.values[3], &r.values[4], &r.kind, &r.race_value, &r.detail, &r.minutes,
                                     &r.seconds, &r.milliseconds);
        // The host's scan of the same text and format sets the expected count. A -1 is treated
        // below as no fields, so all twelve places must still hold filler.
        EXPECT_EQ(s.answer, host) << '"' << text << '"';
        // Nothing is stored past the fields read.
        for (int k = s.answer < 0 ? 0 : s.answer; k < 12; ++k)
            EXPECT_EQ(s.fields[k], kHalf[k] ? 0xA5A5u : 0xA5A5A5A5u) << '"' << text << "\" field " << k;
    }
}

TEST_P(FormattedScan, TheLengthEndsTheText) {
    Replay r;
    r.milliseconds = 456;
    const std::string whole = NameOf(r, GetParam());
    const uint32_t size = static_cast<uint32_t>(whole.size());
    // The same bytes, the length cutting off the last field's digits.
    const Scanned cut = RunScan(image, whole, size - 1, format());
    EXPECT_EQ(cut.answer, 12);
    EXPECT_EQ(cut.fields[11], 45u) << "the milliseconds' last digit is past the length";
    // The milliseconds take three characters, so dropping three leaves the field no digits.
    EXPECT_EQ(RunScan(image, whole, size - 3, format()).answer, 11);
    EXPECT_EQ(RunScan(image, whole, 0, format()).answer, -1);
    // Three bytes leave only "rep": the literal matches, but the input ends before the id.
    EXPECT_EQ(RunScan(image, whole, 3, format()).answer, -1);
}

TEST(FormattedScanAtTheTop, ATextEndingAt2To32IsRead) {
    test_support::GuestImage image;
    const std::string text = "rep7";
    // Four characters put the text at 0xFFFFFFFC, its last byte at 0xFFFFFFFF. The next 32-bit
    // address wraps to 0.
    const uint32_t at = static_cast<uint32_t>(0x100000000ull - text.size());
    image.WriteBytes(at, std::vector<uint8_t>(text.begin(), text.end()));
    image.Write<uint8_t>(0, '9');  // past the window's end: the length stops the read
    image.WriteText(kFormat, "rep%d");
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = at;
    ctx.r4 = 4;
    ctx.r5 = kFormat;
    ctx.r6 = kAnswers;
    sub_825AA058(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    // Reading on into the '9' at address 0 would give 79.
    EXPECT_EQ(image.Read<uint32_t>(kAnswers), 7u) << "the byte past the length is not read";
}

INSTANTIATE_TEST_SUITE_P(BothSets, FormattedScan,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
