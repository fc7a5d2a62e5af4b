// String::ReplaceAll with native_std_string off and on over the same image:
// the same string, words and r3, with the title's replace as a fake that
// replaces in place.
#include <string>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "std_string/flags.h"
#include "string_fixture.h"
#include "support/differential.h"

namespace string_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kBuffer = test_support::kScratch + 0x4000;
constexpr uint32_t kPattern = test_support::kScratch + 0x6000;
constexpr uint32_t kReplacement = test_support::kScratch + 0x6100;
constexpr uint32_t kCapacity = 63;
constexpr uint32_t kReplace = 0x82592E18;
constexpr uint32_t kReplaceAllFrame = 144;
constexpr uint32_t kFindFrame = 96;

// The title's replace(string, offset, length, text, text length), in place
// within the string's buffer.
void ReplaceInPlace(PPCContext& ctx, uint8_t* base) {
    const uint32_t str = static_cast<uint32_t>(ctx.r3), offset = static_cast<uint32_t>(ctx.r4);
    const uint32_t length = static_cast<uint32_t>(ctx.r5), text = static_cast<uint32_t>(ctx.r6);
    const uint32_t count = static_cast<uint32_t>(ctx.r7);
    const uint32_t data = std_string::DataOf(base, str), size = std_string::SizeOf(base, str);
    std::string value(reinterpret_cast<const char*>(base + data), size);
    value.replace(offset, length, std::string(reinterpret_cast<const char*>(base + text), count));
    ASSERT_LE(value.size(), kCapacity);
    for (uint32_t i = 0; i <= value.size(); ++i) guest::store_be<uint8_t>(base, data + i, value.c_str()[i]);
    guest::store_be<uint32_t>(base, str + std_string::kSizeOffset, static_cast<uint32_t>(value.size()));
}

struct ReplaceCase {
    const char* name;
    std::string text;
    std::string pattern;
    std::string replacement;
    uint32_t limit;
    std::string expected;
};

class ReplaceAllFormsTest : public StringTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceAllFormsTest, BothFormsLeaveTheSameStringAndFrameWords) {
    const ReplaceCase& c = GetParam();
    WriteOnHeap(kString, kBuffer, kCapacity, c.text);
    image_.WriteText(kPattern, c.pattern);
    image_.WriteText(kReplacement, c.replacement);
    fakes_.BindBody(kReplace, &ReplaceInPlace);
    PPCContext ctx = Context(kString, kPattern, kReplacement, c.limit);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - kReplaceAllFrame;
    // The translated function's back-chain words, which the native search
    // has no frames for.
    const test_support::ScratchMask mask{{{frame, 4}, {frame - kFindFrame, 4}}};
    const auto outcome = test_support::RunBothForms(image_, ctx, &sub_82593088, FLAGS_native_std_string_storage_(), mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, kBuffer);

    sub_82593088(ctx, base());
    EXPECT_EQ(Text(kString), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllFormsTest,
    testing::Values(
        ReplaceCase{"TheSearchResumesBehindEachInsertion", "aaa", "a", "aa", 0, "aaaaaa"},
        ReplaceCase{"TheLimitCountsReplacements", "aaa", "a", "aa", 2, "aaaaa"},
        ReplaceCase{"AnEmptyStringFindsNothing", "", "a", "b", 0, ""},
        ReplaceCase{"APatternThatDoesNotOccurChangesNothing", "path/file", "*.bak", "x", 0, "path/file"},
        ReplaceCase{"WildcardsReplaceTheirWholeMatch", "a-bc-d", "b?", "X", 0, "a-X-d"},
        ReplaceCase{"ARunOfStarsTakesToTheEnd", "xy", "**", "z", 0, "z"},
        // Each search after a replacement starts behind it, and the anchor
        // holds at that start.
        ReplaceCase{"AnAnchorHoldsAtEachResumedSearch", "abab", "\x02" "ab", "c", 0, "cc"},
        ReplaceCase{"AnAnchoredPatternThatIsNotAtTheStartIsNotReplaced", "xab", "\x02" "ab", "c", 0, "xab"},
        ReplaceCase{"TheEmptyPatternEndsAtTheTerminator", "abc", "", "x", 0, "abc"},
        ReplaceCase{"ALoneStarOverOneCharacterEndsAtTheTerminator", "a", "*", "x", 0, "a"},
        ReplaceCase{"ShrinkingReplacementsMoveTheRestDown", "one two one", "one", "1", 0, "1 two 1"}),
    [](const auto& info) { return info.param.name; });

// The translated wildcard search over a plain text, the edge cases of the
// title's search, including the two that would run past the terminator.
struct SearchCase {
    const char* name;
    std::string text;
    std::string pattern;
    int offset;  // -1: no match
    uint32_t length;
};

class WildcardSearchTest : public StringTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(WildcardSearchTest, FindsTheFirstMatch) {
    const SearchCase& c = GetParam();
    image_.WriteText(kBuffer, c.text);
    image_.WriteText(kBuffer + static_cast<uint32_t>(c.text.size()) + 1, "x*zab");  // what lies beyond
    image_.WriteText(kPattern, c.pattern);
    const uint32_t offset_word = kReplacement, length_word = kReplacement + 4;
    image_.Write<uint32_t>(offset_word, 0xDDDDDDDD);
    image_.Write<uint32_t>(length_word, 0xDDDDDDDD);
    PPCContext ctx = Context(kBuffer, kPattern, offset_word, length_word);
    sub_82592740(ctx, base());
    if (c.offset < 0) {
        EXPECT_EQ(ctx.r3, 0u);
        EXPECT_EQ(image_.Read<uint32_t>(offset_word), 0xDDDDDDDDu);
        return;
    }
    EXPECT_EQ(ctx.r3, kBuffer + static_cast<uint32_t>(c.offset));
    EXPECT_EQ(image_.Read<uint32_t>(offset_word), static_cast<uint32_t>(c.offset));
    EXPECT_EQ(image_.Read<uint32_t>(length_word), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeTable, WildcardSearchTest,
    testing::Values(SearchCase{"QuestionMark", "abcde", "b?d", 1, 3},
                    SearchCase{"StarBetween", "abbc", "a*c", 0, 4},
                    SearchCase{"StarNeedsACharacter", "ac", "a*c", -1, 0},
                    SearchCase{"StarFirstMovesOnAtOnce", "xc", "*c", 1, 1},
                    SearchCase{"StarFirstOverTwo", "xyc", "*c", 0, 3},
                    SearchCase{"StarLast", "abc", "a*", 0, 3},
                    SearchCase{"AnchoredMiss", "xab", "\x02" "ab", -1, 0},
                    SearchCase{"AnchoredHit", "abx", "\x02" "ab", 0, 2},
                    SearchCase{"EndAnchorHit", "ab", "ab\x03", 0, 2},
                    SearchCase{"EndAnchorEndsTheSearch", "abab", "ab\x03", -1, 0},
                    SearchCase{"CaseCounts", "ab", "AB", -1, 0},
                    SearchCase{"OneQuestionMark", "x", "?", 0, 1},
                    SearchCase{"OneStar", "xy", "*", 0, 2},
                    SearchCase{"EmptyPattern", "abc", "", -1, 0},
                    SearchCase{"StarOverOneCharacter", "a", "*", -1, 0},
                    SearchCase{"StarQuestionOverNothing", "", "*?", -1, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(StringTest, TheTranslatedSearchOfANullTextFindsNothing) {
    PPCContext ctx = Context(0, kPattern, 0, 0);
    sub_82592740(ctx, base());
    EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace string_test
