// The title's replace of a range by a text, translated: every case runs with
// the string, copy and memmove switches off and on (replace itself stays
// translated; its callees _Tidy, memcpy_s, memcpy and memmove change form),
// and must leave the same characters, capacity and buffer either way. It is
// reached directly and through String::ReplaceAll with a match.
#include <ostream>
#include <string>
#include <tuple>

#include "memory/native_heap.h"
#include "qel_pch.h"
#include "std_string/flags.h"
#include "string_fixture.h"
#include "support/stand_in.h"

// The other tests of the suite fake the replace beneath String::ReplaceAll;
// unbound, its calls reach the translation.
QEL_TEST_STAND_IN(82592E18)

namespace string_test {
namespace {
namespace QEL_TEST_UNIT {

using std_string::kInlineCapacity;

constexpr uint32_t kNpos = 0xFFFFFFFFu;

// A string's state: capacity 15 inline, more on a native heap block.
struct Str {
    uint32_t capacity;
    std::string text;
};

struct ReplaceCase {
    const char* name;
    Str before;
    uint32_t offset;
    uint32_t length;
    std::string text;
    Str after;
    uint32_t str = kString;
    uint32_t text_at = kText;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceTest : public StringTest {
public:
    // The string as `s` says, its old heap block (or 0) answered.
    uint32_t Arrange(uint32_t str, const Str& s) const {
        if (s.capacity == kInlineCapacity) {
            WriteInline(str, s.text);
            return 0;
        }
        return WriteOnNativeHeap(str, s.capacity, s.text);
    }

    // Saved registers with garbage in their upper halves and r3 with garbage
    // above the string's address.
    PPCContext ReplaceContext(uint32_t str, uint32_t offset, uint32_t length, uint32_t text, uint32_t count) const {
        PPCContext ctx = Context(0, offset, length, text);
        ctx.r3 = 0xFEED000000000000ull | str;
        ctx.r7 = count;
        for (unsigned n = 14; n < 32; ++n) ctx.gpr(n) = 0xC0DE000000000000ull | (uint64_t{n} << 32) | (0x1111u * n);
        return ctx;
    }
};

class ReplaceCasesTest : public ReplaceTest, public testing::WithParamInterface<std::tuple<ReplaceCase, bool>> {};

TEST_P(ReplaceCasesTest, LeavesTheExpectedStringInTheExpectedBuffer) {
    const auto& [c, native] = GetParam();
    const StringSwitches switches(native);
    const uint32_t old_block = Arrange(c.str, c.before);
    image_.WriteText(c.text_at, c.text);
    const PPCContext in = ReplaceContext(c.str, c.offset, c.length, c.text_at, static_cast<uint32_t>(c.text.size()));
    PPCContext ctx = in;
    sub_82592E18(ctx, base());

    EXPECT_EQ(Text(c.str), c.after.text);
    EXPECT_EQ(Capacity(c.str), c.after.capacity);
    EXPECT_EQ(image_.Read<uint32_t>(c.str), kLeadingWord) << "the word at +0 changed";
    EXPECT_EQ(ctx.r3, in.r3) << "r3 = the string, handed back whole";
    EXPECT_EQ(ctx.r1, in.r1);
    EXPECT_EQ(ctx.lr, in.lr);
    for (unsigned n = 25; n < 32; ++n) EXPECT_EQ(ctx.gpr(n), in.gpr(n)) << "r" << n << " not kept";
    if (c.after.capacity == kInlineCapacity) {
        EXPECT_EQ(Data(c.str), c.str + std_string::kBufferOffset);
    } else if (c.after.capacity == c.before.capacity) {
        EXPECT_EQ(Data(c.str), old_block) << "a string with room keeps its buffer";
    } else {
        EXPECT_TRUE(memory::IsHeapBlock(Data(c.str)));
        EXPECT_GE(memory::Size(Data(c.str)), c.after.capacity + 1);
        if (old_block != 0) {
            EXPECT_FALSE(memory::IsHeapBlock(old_block)) << "the old buffer was not given back";
        }
    }
}

const std::string k15 = "0123456789abcde";
const std::string k47(47, 'c');

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceCasesTest,
    testing::Combine(
        testing::Values(
            ReplaceCase{"AnEqualLengthTextOverwritesTheRange", {15, "abcdef"}, 2, 2, "XY", {15, "abXYef"}},
            ReplaceCase{"ALongerTextMovesTheTailUp", {15, "abcdef"}, 2, 1, "XYZ", {15, "abXYZdef"}},
            ReplaceCase{"AShorterTextMovesTheTailDown", {15, "abcdef"}, 1, 4, "X", {15, "aXf"}},
            ReplaceCase{"AnEmptyTextErasesTheRange", {15, "abcdef"}, 1, 2, "", {15, "adef"}},
            ReplaceCase{"AnEmptyRangeInsertsTheText", {15, "abcdef"}, 3, 0, "--", {15, "abc--def"}},
            ReplaceCase{"AtTheEndTheTextIsAppended", {15, "abc"}, 3, 0, "de", {15, "abcde"}},
            ReplaceCase{"ALengthPastTheEndIsCutToTheTail", {15, "abcdef"}, 4, 100, "X", {15, "abcdX"}},
            ReplaceCase{"ALengthOfNposTakesTheRest", {15, "abcdef"}, 1, kNpos, "XY", {15, "aXY"}},
            ReplaceCase{"AnEmptyRangeAndTextChangeNothing", {15, "abc"}, 1, 0, "", {15, "abc"}},
            ReplaceCase{"AnEmptyRangeAndTextAtTheEndChangeNothing", {31, "abc"}, 3, 0, "", {31, "abc"}},
            ReplaceCase{"EverythingByNothingEmptiesAHeapStringInItsBuffer",
                        {31, "twenty characters..."},
                        0,
                        kNpos,
                        "",
                        {31, ""}},
            ReplaceCase{"GrowingPastTheInlineBufferTakesABlockOf32", {15, k15}, 5, 0, "++", {31, "01234++56789abcde"}},
            ReplaceCase{"GrowingAHeapStringTakesHalfAsMuchAgain",
                        {47, k47},
                        10,
                        1,
                        "xy",
                        {70, std::string(10, 'c') + "xy" + std::string(36, 'c')}},
            ReplaceCase{
                "ShrinkingAHeapStringKeepsItsBuffer", {31, "path/to/the/file.ext"}, 5, 7, "/", {31, "path//file.ext"}},
            ReplaceCase{
                "GrowingWithinAHeapBufferKeepsIt", {31, "path/file.ext"}, 4, 1, "/to/", {31, "path/to/file.ext"}},
            // The object ends at 2^32; the text's zero is the window's last byte.
            ReplaceCase{"AStringAtTheTopOfTheWindow", {15, "abcdef"}, 2, 1, "XYZ", {15, "abXYZdef"}, kTopString},
            ReplaceCase{"AStringAtTheTopOfTheWindowMovesToTheHeap", {15, k15}, 15, 0, "!", {31, k15 + "!"}, kTopString},
            ReplaceCase{"ATextThatEndsAtTheTopOfTheWindow",
                        {15, "ab"},
                        1,
                        0,
                        "fifteen chars!!",
                        {31, "afifteen chars!!b"},
                        kString,
                        kTopText}),
        testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Native" : "_Translated");
    });

// Paths the title raises, which nothing here handles: the process ends with a
// line naming the error, never returning.
struct ErrorCase {
    const char* name;
    uint32_t offset, length, text, count;
    const char* line;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ReplaceErrorTest : public ReplaceTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ReplaceErrorTest, EndsTheProcessWithALineNamingTheError) {
    const ErrorCase& c = GetParam();
    WriteInline(kString, "abcdef");
    image_.WriteText(kText, "x");
    PPCContext ctx = ReplaceContext(kString, c.offset, c.length, c.text, c.count);
    EXPECT_DEATH(sub_82592E18(ctx, base()), c.line);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceErrorTest,
                         testing::Values(ErrorCase{"AnOffsetPastTheEnd", 7, 0, kText, 1,
                                                   "replace.* raises its range error \\(offset 7 of a string of 6\\)"},
                                         // Six characters less one, and npos - 5 more: a size of npos.
                                         ErrorCase{"ANewSizeOfNpos", 0, 1, kText, kNpos - 5, "raises its length error"},
                                         ErrorCase{"ATextAmongItsOwnCharacters", 0, 1, kString + 4 + 5, 1,
                                                   "raises its replace from its own characters"}),
                         [](const auto& info) { return info.param.name; });

// The text's start just behind the characters (at their zero) is not among
// them: it is copied as any other text.
TEST_F(ReplaceTest, ATextAtTheTerminatorIsNotAmongTheCharacters) {
    WriteInline(kString, "abc");
    PPCContext ctx = ReplaceContext(kString, 1, 1, kString + 4 + 3, 0);
    sub_82592E18(ctx, base());
    EXPECT_EQ(Text(kString), "ac");
}

// String::ReplaceAll with a match: the override's search finds it, the
// translated function replaces through the translated replace, the string
// grows onto the heap and every match behind the inserted text is replaced.
struct ReplaceAllCase {
    const char* name;
    Str before;
    std::string pattern;
    std::string replacement;
    Str after;
};

void PrintTo(const ReplaceAllCase& c, std::ostream* os) { *os << c.name; }

class ReplaceAllMatchTest : public ReplaceTest, public testing::WithParamInterface<std::tuple<ReplaceAllCase, bool>> {};

constexpr uint32_t kPattern = kText + 0x100;

TEST_P(ReplaceAllMatchTest, ReplacesEveryMatchThroughTheTranslatedReplace) {
    const auto& [c, native] = GetParam();
    const StringSwitches switches(native);
    Arrange(kString, c.before);
    image_.WriteText(kPattern, c.pattern);
    image_.WriteText(kText, c.replacement);
    PPCContext ctx = Context(kString, kPattern, kText, 0);
    const PPCContext in = ctx;
    sub_82593088(ctx, base());
    EXPECT_EQ(Text(kString), c.after.text);
    EXPECT_EQ(Capacity(kString), c.after.capacity);
    EXPECT_EQ(ctx.r3, Data(kString)) << "r3 = the text after the last change";
    EXPECT_EQ(ctx.r1, in.r1);
    EXPECT_EQ(ctx.lr, in.lr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllMatchTest,
    testing::Combine(
        testing::Values(ReplaceAllCase{"AnExtensionGrowsOntoTheHeap",
                                       {15, "data/car.bak"},
                                       ".bak",
                                       ".backup-file",
                                       {31, "data/car.backup-file"}},
                        ReplaceAllCase{
                            "EveryMatchShrinks", {31, "one two one two one"}, "one", "1", {31, "1 two 1 two 1"}},
                        ReplaceAllCase{"TheInsertedTextIsNotSearchedAgain", {15, "a-b-c"}, "-", "--", {15, "a--b--c"}}),
        testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Native" : "_Translated");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace string_test
