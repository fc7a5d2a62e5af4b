// The print: the text grammar (newlines, spaces, colour codes, tildes) as the
// glyphs it draws and where it leaves the cursor and the colour, the format's
// arguments, the enable byte and the lock, and the bound on the formatted
// text.
#include <string>

#include "text_fixture.h"

namespace debug_text_test {
namespace {
namespace QEL_TEST_UNIT {

// The world's colour before the text: red 0x11, green 0x22, blue 0x33, alpha 0x44.
constexpr uint32_t C0 = ColourWord(0x11, 0x22, 0x33, 0x44);

// One text and what it must produce from TextWorld's starting state. The text goes to Print as the
// format itself, so a percent sign in a case would be read as a conversion.
struct GrammarCase {
    const char* name;
    // A tilde takes the bytes after it out of the drawn text: ~x vanishes, and ~c vanishes with
    // three more bytes that set red, green and blue. A text that ends inside such a code stops at
    // the tilde, so A~c7 draws the A alone and keeps the colour.
    std::string text;
    // Empty means that no node may be recorded at all, not a node with zero vertices.
    std::vector<Glyph> glyphs;
    // A glyph or a space adds 8 to x. A newline takes x from the line start but adds 16 to the
    // present y, not to the line start's 100: for A, newline, B the A moves x from 32 to 40, the
    // newline gives (4, 16) and the B ends at (12, 16).
    std::pair<int32_t, int32_t> cursor;  // where the text leaves it
    // Codes below '8' give (code - '0') * 32 kept to a byte: '7' gives 224, and '!' gives -15 * 32
    // = -480, which wraps to 32. '9' and 'z' give 255. Alpha stays as it was, so ~c700 turns
    // 0x44112233 into 0x44E00000.
    uint32_t colour;                     // the record's colour afterwards
};

class Grammar : public TextWorld, public testing::WithParamInterface<GrammarCase> {};

TEST_P(Grammar, DrawsTheTextsGlyphsAndLeavesTheCursorAndColour) {
    const GrammarCase& c = GetParam();
    Print(c.text);
    if (c.glyphs.empty()) {
        EXPECT_EQ(Used(), 0u) << "nothing is recorded";
        EXPECT_TRUE(adds_.empty());
    } else {
        ASSERT_EQ(adds_.size(), 1u);
        // GlyphsOf works the code out from the texture coordinates, so a wrong atlas cell shows up
        // as a wrong letter.
        EXPECT_EQ(GlyphsOf(adds_[0].node), c.glyphs);
    }
    EXPECT_EQ(Cursor(), c.cursor);
    EXPECT_EQ(StateColour(), c.colour);
}

// The cursor starts at (32, 0), the line start at (4, 100).
INSTANTIATE_TEST_SUITE_P(
    Texts, Grammar,
    testing::Values(
        GrammarCase{"EachLetterAdvancesEightPixels", "AB", {{'A', 32, 0, C0}, {'B', 40, 0, C0}}, {48, 0}, C0},
        GrammarCase{"ANewlineReturnsToTheLineStartXAndMovesSixteenDown",
                    "A\nB",
                    {{'A', 32, 0, C0}, {'B', 4, 16, C0}},
                    {12, 16},
                    C0},
        GrammarCase{"ASpaceMovesTheCursorWithoutAGlyph", " A", {{'A', 40, 0, C0}}, {48, 0}, C0},
        GrammarCase{"DigitsSevenZeroZeroGiveRed224AndKeepAlpha",
                    "~c700X",
                    {{'X', 32, 0, 0x44E00000u}},
                    {40, 0},
                    0x44E00000u},
        GrammarCase{"ANineOrALetterGives255AndADigitOneGives32",
                    "~c9z1Y",
                    {{'Y', 32, 0, 0x44FFFF20u}},
                    {40, 0},
                    0x44FFFF20u},
        GrammarCase{"AnUpperCaseCIsAColourCodeToo", "~C123Z", {{'Z', 32, 0, 0x44204060u}}, {40, 0}, 0x44204060u},
        GrammarCase{"AnyCodeBelowTheDigitEightScalesByThirtyTwo",
                    "~c!/0Q",
                    {{'Q', 32, 0, 0x4420E000u}},
                    {40, 0},
                    0x4420E000u},
        GrammarCase{"TheGlyphsAfterAColourCodeTakeTheNewColour",
                    "A~c007B",
                    {{'A', 32, 0, C0}, {'B', 40, 0, 0x440000E0u}},
                    {48, 0},
                    0x440000E0u},
        GrammarCase{"ATildeAndAnyOtherByteAreSkipped", "A~xB", {{'A', 32, 0, C0}, {'B', 40, 0, C0}}, {48, 0}, C0},
        GrammarCase{"ATildeAsTheLastByteEndsTheText", "A~", {{'A', 32, 0, C0}}, {40, 0}, C0},
        GrammarCase{"AColourCodeWithOneDigitLeftEndsTheTextAtTheTilde", "A~c7", {{'A', 32, 0, C0}}, {40, 0}, C0},
        GrammarCase{"AColourCodeWithTwoDigitsLeftEndsTheTextAtTheTilde", "A~c77", {{'A', 32, 0, C0}}, {40, 0}, C0},
        GrammarCase{"OnlySpacesNewlinesAndColourCodesRecordNothingButMoveTheCursor",
                    " \n ~c700",
                    {},
                    {12, 16},
                    0x44E00000u},
        GrammarCase{"AnEmptyTextRecordsNothingAndLeavesTheCursor", "", {}, {32, 0}, C0},
        GrammarCase{"AControlByteOtherThanANewlineIsAGlyph", "\tA", {{9, 32, 0, C0}, {'A', 40, 0, C0}}, {48, 0}, C0},
        GrammarCase{"AByteAbove127IsAGlyphOfTheAtlassLowerRows", "\xC1", {{0xC1, 32, 0, C0}}, {40, 0}, C0}),
    [](const auto& info) { return std::string(info.param.name); });

std::string Codes(const std::vector<Glyph>& glyphs) {
    std::string codes;
    for (const auto& g : glyphs) codes.push_back(static_cast<char>(g.code));
    return codes;
}

class Printing : public TextWorld {};

TEST_F(Printing, TheFormatsArgumentsComeFromR6Onwards) {
    constexpr uint32_t kName = kScratch + 0x2000;
    image_.WriteText(kName, "lap");
    // The five values fill r6 to r10. The format yields ~c707, so red and blue become 7 * 32 = 224
    // (0xE0) and green 0. The -3 goes in as 0xFFFFFFFD and %d reads it as a signed word.
    Print("%s:%d~c%d%d%dX", {kName, static_cast<uint32_t>(-3), 7, 0, 7});
    ASSERT_EQ(adds_.size(), 1u);
    const auto glyphs = GlyphsOf(adds_[0].node);
    EXPECT_EQ(Codes(glyphs), "lap:-3X");
    EXPECT_EQ(glyphs.back().colour, 0x44E000E0u) << "a colour code made by the format applies";
}

TEST_F(Printing, ArgumentsPastR10ComeFromTheCallersStack) {
    constexpr uint32_t kCallerR1 = test_support::kStackTop - 0x100;
    // r6 to r10 have home slots of 8 bytes each above the caller's r1, and the sixth argument lies
    // in the next slot, 40 bytes past the first. It is written by hand because the fixture's Print
    // keeps five arguments and would drop a sixth.
    image_.Write<uint64_t>(kCallerR1 + dt::kPrintArgumentHome + 8 * dt::kPrintArgumentCount, 6);
    Print("%d%d%d%d%d%d", {1, 2, 3, 4, 5}, kCallerR1);
    ASSERT_EQ(adds_.size(), 1u);
    EXPECT_EQ(Codes(GlyphsOf(adds_[0].node)), "123456");
}

TEST_F(Printing, NothingHappensWhilePrintingIsDisabled) {
    image_.Write<uint8_t>(dt::kEnabled, 0);
    const PPCContext after = Print("AB");
    EXPECT_EQ(Used(), 0u);
    EXPECT_TRUE(adds_.empty());
    EXPECT_TRUE(fakes_.CallsTo(kPackageFind).empty());
    EXPECT_EQ(Cursor(), std::make_pair(32, 0));
    // The early return must hand back the link register and the stack pointer just as the full
    // path does.
    EXPECT_EQ(after.lr, kCallerLr);
    EXPECT_EQ(after.r1, test_support::kStackTop - 0x100);
}

TEST_F(Printing, TheTextsLockIsHeldWhileRecordingAndLeftAfterwards) {
    Print("AB");
    // The Find fake copies the owner word while Print is running. The copy starts at 0, so this
    // also fails if Find is not reached.
    EXPECT_NE(section_owner_in_find_, 0u) << "the lock was not held while the node was recorded";
    EXPECT_EQ(image_.Read<uint32_t>(kSectionOwner), 0u) << "the lock is still held";
}

// The print's 2,048-byte buffer with a text much longer than it.
class BoundedPrint : public TextWorld {
protected:
    // 2,047 glyphs take 2,047 * 144 bytes, or 18,423 slots of 16, and the rest of the node takes
    // 18. The list therefore does not cut the text short, and the buffer alone limits it.
    static constexpr uint32_t kCapacity = 20000;  // room for 2,047 glyphs
    BoundedPrint() : TextWorld(kCapacity) {
        // The whole stack gets the pattern before the call, so a byte that Print wrote can be told
        // from one it left alone.
        for (uint32_t a = test_support::kStackTop - test_support::kStackSize; a < test_support::kStackTop; ++a)
            image_.Write<uint8_t>(a, kPattern);
    }
    static constexpr uint8_t kPattern = 0x5C;
    static constexpr uint32_t kCallerR1 = test_support::kStackTop - 0x4000;
    static constexpr uint32_t kFrame = kCallerR1 - dt::kPrintFrameSize;
    static constexpr uint32_t kBuffer = kFrame + dt::kPrintBuffer;
};

TEST_F(BoundedPrint, AnOverLongTextStopsAtTheBuffersEndAndTheSavedReturnAddressSurvives) {
    constexpr uint32_t kFirst = kScratch + 0x2000, kSecond = kScratch + 0x3000;
    image_.WriteText(kFirst, std::string(1500, 'a'));
    image_.WriteText(kSecond, std::string(1500, 'b'));
    image_.WriteText(kFormat, "%s%s and more");
    PPCContext ctx = test_support::MakeContext(kCallerR1);
    ctx.lr = kCallerLr;
    ctx.r3 = list_;
    ctx.r4 = buckets_;
    ctx.r5 = kFormat;
    ctx.r6 = kFirst;
    ctx.r7 = kSecond;
    // The fixture's Print cannot plant these registers, so the context is built by hand. Five
    // different values also expose two registers restored in swapped order.
    const uint64_t kept[5] = {0x2727272727272727ull, 0x2828282828282828ull, 0x2929292929292929ull,
                              0x3030303030303030ull, 0x3131313131313131ull};
    ctx.r27 = kept[0];
    ctx.r28 = kept[1];
    ctx.r29 = kept[2];
    ctx.r30 = kept[3];
    ctx.r31 = kept[4];
    sub_8258C3A8(ctx, image_.base());

    EXPECT_EQ(ctx.lr, kCallerLr) << "the return address was overwritten";
    EXPECT_EQ(ctx.r1, kCallerR1);
    const uint64_t back[5] = {ctx.r27, ctx.r28, ctx.r29, ctx.r30, ctx.r31};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(back[i], kept[i]) << "r" << 27 + i;

    // The full text would be 1,500 + 1,500 + 9 = 3,009 bytes. 2,047 fit before the terminator, so
    // all the a's and 547 b's stay.
    const std::string expected = std::string(1500, 'a') + std::string(dt::kPrintBufferSize - 1 - 1500, 'b');
    std::string text;
    for (uint32_t a = kBuffer; image_.Read<uint8_t>(a) != 0 && a < kBuffer + dt::kPrintBufferSize; ++a)
        text.push_back(static_cast<char>(image_.Read<uint8_t>(a)));
    EXPECT_EQ(text, expected);
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer + dt::kPrintBufferSize - 1), 0u);
    // Past the buffer only the saved registers' words; above the caller's r1
    // only the argument slots of r6 to r10.
    for (uint32_t a = kBuffer + dt::kPrintBufferSize; a < kCallerR1 - dt::kPrintSavedRegisters; ++a)
        ASSERT_EQ(image_.Read<uint8_t>(a), kPattern) << std::hex << a;
    for (uint32_t a = kCallerR1; a < kCallerR1 + dt::kPrintArgumentHome; ++a)
        ASSERT_EQ(image_.Read<uint8_t>(a), kPattern) << std::hex << a;
    for (uint32_t a = kCallerR1 + dt::kPrintArgumentHome + 8 * dt::kPrintArgumentCount; a < test_support::kStackTop;
         ++a)
        ASSERT_EQ(image_.Read<uint8_t>(a), kPattern) << std::hex << a;

    ASSERT_EQ(adds_.size(), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(adds_[0].node + 14 * 16 + 4), 6u * expected.size()) << "the kept text is drawn";
    // The cursor counts the kept glyphs, not the 3,009 asked for: 32 + 8 * 2,047 = 16,408, with no
    // wrap at any line width.
    EXPECT_EQ(Cursor(), std::make_pair(static_cast<int32_t>(32 + 8 * expected.size()), 0));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace debug_text_test
