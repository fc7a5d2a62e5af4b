// The wildcard search behind String::Find, and String::ReplaceAll when the
// search finds nothing.
#include <optional>
#include <string>

#include "qel_pch.h"
#include "std_string/string_natives.h"
#include "string_fixture.h"

namespace string_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kBuffer = test_support::kScratch + 0x4000;  // the characters, with bytes after them
constexpr uint32_t kPattern = test_support::kScratch + 0x6000;
constexpr uint32_t kPosition = test_support::kScratch + 0x7000;
constexpr uint32_t kLength = test_support::kScratch + 0x7004;
// Fills the output words before a call, so that a word the search did not write can be told from a
// position or length of 0.
constexpr uint32_t kUnwritten = 0xDDDDDDDD;
// After every text: bytes a search that ran past the terminator would match.
constexpr std::string_view kBeyondTheText = "zab*xyz";

// The search has two ways of giving no match: kNone is an answer, the value 0, while kDeclined is
// an empty optional that leaves the call to the translated function.
enum class Outcome { kFound, kNone, kDeclined };

struct FindCase {
    const char* name;
    std::string text;
    std::string pattern;
    uint32_t start;
    Outcome outcome;
    // Position and length are compared only for kFound, so the other cases leave them out.
    uint32_t position = 0;
    uint32_t length = 0;
};

class FindTest : public StringTest, public testing::WithParamInterface<FindCase> {
public:
    // Runs before each case of both tests below, so each of them starts with fresh text, pattern
    // and output words.
    void SetUp() override {
        StringTest::SetUp();
        WriteOnHeap(kString, kBuffer, 63, GetParam().text);
        // The + 1 keeps the terminator in place. For "ab" it is at kBuffer + 2 and these bytes
        // start at kBuffer + 3.
        image_.WriteText(kBuffer + static_cast<uint32_t>(GetParam().text.size()) + 1, kBeyondTheText);
        image_.WriteText(kPattern, GetParam().pattern);
        image_.Write<uint32_t>(kPosition, kUnwritten);
        image_.Write<uint32_t>(kLength, kUnwritten);
    }
};

TEST_P(FindTest, GivesTheMatchItsPositionAndLength) {
    const FindCase& c = GetParam();
    const std::optional<uint32_t> match = std_string::Find(base(), kString, kPattern, kPosition, kLength, c.start);
    switch (c.outcome) {
        case Outcome::kFound:
            // The answer is a guest address, while the output word holds an index. "ca" in "a cat,
            // a cab" gives kBuffer + 2 and 2.
            EXPECT_EQ(match, std::optional<uint32_t>(kBuffer + c.position));
            EXPECT_EQ(image_.Read<uint32_t>(kPosition), c.position);
            EXPECT_EQ(image_.Read<uint32_t>(kLength), c.length);
            // Returns instead of breaking, because the checks after the switch require output
            // words that were not written.
            return;
        case Outcome::kNone:
            EXPECT_EQ(match, std::optional<uint32_t>(0));
            break;
        case Outcome::kDeclined:
            EXPECT_EQ(match, std::nullopt);
            break;
    }
    EXPECT_EQ(image_.Read<uint32_t>(kPosition), kUnwritten);
    EXPECT_EQ(image_.Read<uint32_t>(kLength), kUnwritten);
}

// The translated String::Find (with its WildcardSearch) gives what the native
// one gives wherever the native one answers.
TEST_P(FindTest, TheTranslatedFindGivesTheSame) {
    const FindCase& c = GetParam();
    if (c.outcome == Outcome::kDeclined) GTEST_SKIP() << "left to the translated function";
    const std::optional<uint32_t> native = std_string::Find(base(), kString, kPattern, kPosition, kLength, c.start);
    // Saved before the words are reset. Without the reset, a translated search that wrote nothing
    // would appear to agree with the native one.
    const uint32_t native_position = image_.Read<uint32_t>(kPosition), native_length = image_.Read<uint32_t>(kLength);
    image_.Write<uint32_t>(kPosition, kUnwritten);
    image_.Write<uint32_t>(kLength, kUnwritten);
    PPCContext ctx = Context(kString, kPattern, kPosition, kLength);
    // The start is the fifth argument; Context fills only the four registers before it.
    ctx.r7 = c.start;
    sub_82592970(ctx, base());
    EXPECT_EQ(ctx.r3, native.value());
    EXPECT_EQ(image_.Read<uint32_t>(kPosition), native_position);
    EXPECT_EQ(image_.Read<uint32_t>(kLength), native_length);
}

// Patterns such as "\x02" "a" are split into two literals because a hex escape takes in every hex
// digit after it, and a and b are hex digits. In the starts, index 2 of "ab" is the terminator and
// gets an answer, while 3 lies beyond it and is declined. "axbyb" with "a*b" gives length 3
// because the star stops at the first b.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FindTest,
    testing::Values(
        FindCase{"PlainTextMatchesWhereItOccursFirst", "a cat, a cab", "ca", 0, Outcome::kFound, 2, 2},
        FindCase{"MatchingIsCaseSensitive", "abc", "B", 0, Outcome::kNone},
        FindCase{"StarBeforeBTakesOneCharacterInAB", "ab", "*b", 0, Outcome::kFound, 1, 1},
        FindCase{"StarBeforeBTakesBothAsInAAB", "aab", "*b", 0, Outcome::kFound, 0, 3},
        FindCase{"StarNeedsAtLeastOneCharacter", "ab", "a*b", 0, Outcome::kNone},
        FindCase{"StarTakesAsFewAsPossible", "axbyb", "a*b", 0, Outcome::kFound, 0, 3},
        FindCase{"StarAbsorbsTheQuestionMarksAfterIt", "abcd", "a*?*d", 0, Outcome::kFound, 0, 4},
        FindCase{"StarAtTheEndRunsToTheTextsEnd", "ab", "*", 0, Outcome::kFound, 0, 2},
        FindCase{"QuestionMarkMatchesOneCharacter", "abcd", "b?d", 0, Outcome::kFound, 1, 3},
        FindCase{"QuestionMarkNeedsACharacter", "abc", "c?", 0, Outcome::kNone},
        FindCase{"AnchorMatchesAtTheStart", "ab", "\x02" "a", 0, Outcome::kFound, 0, 1},
        FindCase{"AnchorMatchesOnlyAtTheStart", "ab", "\x02" "b", 0, Outcome::kNone},
        FindCase{"AnAnchorInsideThePatternIsSkipped", "xab", "a\x02" "b", 0, Outcome::kFound, 1, 2},
        FindCase{"TextEndMatchesAtTheEnd", "aab", "b\x03", 0, Outcome::kFound, 2, 1},
        // The title's search gives up at the first b that is not at the end.
        FindCase{"TextEndGivesUpAtTheFirstCandidate", "abab", "b\x03", 0, Outcome::kNone},
        FindCase{"TextEndIgnoresThePatternAfterIt", "ab", "b\x03" "zzz", 0, Outcome::kFound, 1, 1},
        FindCase{"TheSearchStartsAtTheStartPosition", "abab", "a", 1, Outcome::kFound, 2, 1},
        FindCase{"AnEmptyStringMatchesNothing", "", "*", 0, Outcome::kNone},
        // Patterns that can end without taking a character fail at the
        // terminator and end there; the title's search would go on into
        // kBeyondTheText.
        FindCase{"TheEmptyPatternMatchesNothing", "abc", "", 0, Outcome::kNone},
        FindCase{"AStarOverASingleCharacterMatchesNothing", "a", "*", 0, Outcome::kNone},
        FindCase{"TextEndFromTheTerminatorMatchesNothing", "ab", "\x03", 2, Outcome::kNone},
        FindCase{"AStartBeyondTheTerminatorIsDeclined", "ab", "z", 3, Outcome::kDeclined},
        FindCase{"AnAnchoredEmptyPatternEndsAfterOneAttempt", "abc", "\x02", 0, Outcome::kNone}),
    [](const auto& info) { return info.param.name; });

TEST_F(StringTest, FindWithoutOutputWordsWritesNothing) {
    WriteInline(kString, "abc");
    image_.WriteText(kPattern, "b");
    // The output addresses are passed as 0, so a search that wrote through them anyway would
    // change these bytes.
    const std::string before = Bytes(0, 16);
    // Inline characters start four bytes into the object, so the b at index 1 is at kString + 5.
    EXPECT_EQ(std_string::Find(base(), kString, kPattern, 0, 0, 0), std::optional<uint32_t>(kString + 5));
    EXPECT_EQ(Bytes(0, 16), before);
}

// A pattern address of 0 is answered with no match and is not declined.
TEST_F(StringTest, FindWithANullPatternMatchesNothing) {
    WriteInline(kString, "abc");
    EXPECT_EQ(std_string::Find(base(), kString, 0, kPosition, kLength, 0), std::optional<uint32_t>(0));
}

// String::ReplaceAll through its override, on the frame below r1; the
// title's replace is a recording fake (it runs only for a match).
constexpr uint32_t kReplace = 0x82592E18;

class ReplaceAllTest : public StringTest {
public:
    void SetUp() override {
        StringTest::SetUp();
        block_ = WriteOnNativeHeap(kString, 31, "path/to/file.ext");
        // The last argument is the limit on the number of replacements, here 1.
        ctx_in_ = Context(kString, kPattern, kText, 1);
        image_.WriteText(kText, "new");
        // The translated function lowers r1 by 144 and stores the old r1 at the new address. This
        // word and those at +80 and +84 are marked beforehand, so the tests can see who wrote
        // them.
        frame_ = static_cast<uint32_t>(ctx_in_.r1) - 144;
        image_.Write<uint32_t>(frame_, kUnwritten);
        image_.Write<uint32_t>(frame_ + 80, kUnwritten);
        image_.Write<uint32_t>(frame_ + 84, kUnwritten);
        // The fake only records its arguments and leaves the text as it is.
        fakes_.BindBody(kReplace);
        // Taken last, once the string is laid out. It covers the object and its 32-byte block, the
        // capacity of 31 plus the terminator.
        before_ = Bytes(kString, std_string::kObjectSize) + Bytes(block_, 32);
    }

    // Works on a copy of the prepared context, so ctx_in_ keeps the original arguments.
    PPCContext Call(std::string_view pattern) {
        image_.WriteText(kPattern, pattern);
        PPCContext ctx = ctx_in_;
        sub_82593088(ctx, base());
        return ctx;
    }
    bool Unchanged() const { return Bytes(kString, std_string::kObjectSize) + Bytes(block_, 32) == before_; }
    // The translated function pushed its frame: the back-chain word is written.
    bool TranslatedRan() const { return image_.Read<uint32_t>(frame_) != kUnwritten; }

    uint32_t block_ = 0;
    uint32_t frame_ = 0;
    PPCContext ctx_in_{};
    std::string before_;
};

TEST_F(ReplaceAllTest, APatternThatDoesNotOccurGivesTheDataAddressAndChangesNothing) {
    const PPCContext ctx = Call("*.bak");
    EXPECT_FALSE(TranslatedRan());
    EXPECT_TRUE(fakes_.CallsTo(kReplace).empty());
    EXPECT_EQ(ctx.r3, block_);
    EXPECT_TRUE(Unchanged());
    // The native form leaves zeros in these two words although it pushes no frame and the
    // back-chain word keeps its mark.
    EXPECT_EQ(image_.Read<uint32_t>(frame_ + 80), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(frame_ + 84), 0u);
}

TEST_F(ReplaceAllTest, NeedsNoNativeHeap) {
    // Switched off only after SetUp has put the string's block on the native heap. The search
    // allocates nothing, so it is still served natively.
    FLAGS_native_heap_storage_().set(false);
    const PPCContext ctx = Call("xyz");
    EXPECT_FALSE(TranslatedRan());
    EXPECT_EQ(ctx.r3, block_);
}

TEST_F(ReplaceAllTest, APatternThatOccursIsReplacedByTheTranslatedFunction) {
    Call("*.ext");
    EXPECT_TRUE(TranslatedRan());
    const auto calls = fakes_.CallsTo(kReplace);
    ASSERT_EQ(calls.size(), 1u) << "the limit of one replacement";
    EXPECT_EQ(calls[0].at_entry.r3, kString);
    EXPECT_EQ(calls[0].at_entry.r4, 0u) << "'*' takes the text from its start";
    // The star takes the 12 characters of "path/to/file" and ".ext" adds 4, so the match covers
    // the whole text.
    EXPECT_EQ(calls[0].at_entry.r5, 16u);
    EXPECT_EQ(calls[0].at_entry.r6, kText);
    EXPECT_EQ(calls[0].at_entry.r7, 3u) << "the replacement's length";
}

// An empty pattern is handled like one that does not occur: the data address comes back and
// nothing is replaced.
TEST_F(ReplaceAllTest, TheEmptyPatternFindsNothingAndStaysInTheString) {
    const PPCContext ctx = Call("");
    EXPECT_FALSE(TranslatedRan());
    EXPECT_EQ(ctx.r3, block_);
    EXPECT_TRUE(fakes_.CallsTo(kReplace).empty());
}

// Uses the same pattern as the test without the native heap and expects the same r3. Only the
// written back-chain word shows that the other form ran.
TEST_F(ReplaceAllTest, WithTheSwitchOffTheTranslatedFunctionRuns) {
    FLAGS_native_std_string_storage_().set(false);
    const PPCContext ctx = Call("xyz");
    EXPECT_TRUE(TranslatedRan());
    EXPECT_EQ(ctx.r3, block_);
    EXPECT_TRUE(fakes_.CallsTo(kReplace).empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace string_test
