// The setters in both forms against the model of a text record: each
// changes its own words and no other (the page formatted, widened or
// cleared, page 0 only from SetText and SetNodeText), keeps the node's id
// and record; a pair that finds no node changes nothing. Pages stepped
// through two breaks, the line and page queries, and the queries of a node
// that never had a text.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "qel_pch.h"
#include "texts_fixture.h"

namespace ui_movie_texts_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sm = strings_font_test::model;

// Adds nothing to TextsTest; the separate name gives these tests their own suite to run over both
// constant sets. Each test gets a freshly built movie, so ids and records start from none.
class Setters : public TextsTest {};

TEST_P(Setters, EachSetterChangesItsOwnWords) {
    constexpr uint32_t kList = kBytes, kJis = kBytes + 0x100;
    // Two 64-bit arguments, which SetNodeTextOneArg gets by address, not in registers. The second
    // has its upper half set, and the expected text is formatted from that same full value.
    image_.Write<uint64_t>(kList, 8);
    image_.Write<uint64_t>(kList + 8, 0xFFFFFFFF00000009ull);
    image_.WriteText(kJis, "AB\x5C");
    const uint32_t node = TextNode(0);
    Run(&sub_8211C1F8, {kMovie, kNone, 0, id::kLines});
    const uint32_t r = RecordAt(1);
    ASSERT_NE(r, 0u);
    // Every word is nonzero, and they differ from what the setters write, so a setter that clears
    // or changes a word it doesn't own shows up in the comparison.
    const Record set{Word(r), 1, 5, 7, std::bit_cast<uint32_t>(1.5f), 2, 3};
    struct Case {
        const char* name;
        std::function<void()> call;
        std::function<void(Record&)> change;
        std::u16string page;  // the text afterwards
    };
    const std::u16string kept = Formatted(id::kLines, {});
    const std::u16string two = Formatted(id::kTwoArgs, {5, 6});
    const std::u16string widened = sm::Widen(image_, kJis);
    // The changes give only the words expected to differ from the set record. Most cases use none:
    // their setter touches the page text alone, and page index 2 must survive it.
    const auto first_page = [](Record& w) { w.page_index = 0; };
    const auto none = [](Record&) {};
    const auto ticks0 = [](Record& w) { w.ticks = 0; };
    // The speed comes through K, so the expected value follows the constant set in use, while the
    // delay is 45 under both.
    const auto param45 = [&](Record& w) {
        w.scrolls = 0x55, w.delay = 45, w.speed = K(tx::data::kSwitchSpeed);
    };
    // Two pairs of cases need care. The formatted setters pick string kZero for the value 0 and
    // kValue for 7. ClearText also zeroes the ticks, but ClearNodeText leaves them at 5. For
    // SetTextParams the double 2.1 arrives in f1 and is stored rounded to single precision.
    const Case cases[] = {
        {"SetText", [&] { Run(&sub_8211C1F8, {kMovie, kNone, 0, id::kTwoArgs, 5, 6}); }, first_page, two},
        {"SetNodeText", [&] { Run(&sub_8211C7E8, {kMovie, node, id::kTwoArgs, 5, 6}); }, first_page, two},
        {"SetNodeTextOneArg", [&] { Run(&sub_8211CBD8, {kMovie, node, id::kTwoArgs, kList}); }, none,
         Formatted(id::kTwoArgs, {8, 0xFFFFFFFF00000009ull})},
        {"SetTextFormatted0", [&] { Run(&sub_8211C740, {kMovie, kNone, 0, 0}); }, none,
         Formatted(id::kZero, {0}, false)},
        {"SetTextFormatted7", [&] { Run(&sub_8211C740, {kMovie, kNone, 0, 7}); }, none,
         Formatted(id::kValue, {7}, false)},
        {"SetNodeTextFormatted7", [&] { Run(&sub_8211CA18, {kMovie, node, 7}); }, none,
         Formatted(id::kValue, {7}, false)},
        {"SetNodeTextFormatted0", [&] { Run(&sub_8211CA18, {kMovie, node, 0}); }, none,
         Formatted(id::kZero, {0}, false)},
        {"SetTextShiftJis", [&] { Run(&sub_8211C2C8, {kMovie, kNone, 0, kJis}); }, none, widened},
        {"SetNodeTextShiftJis", [&] { Run(&sub_8211C8A0, {kMovie, node, kJis}); }, none, widened},
        {"ClearText", [&] { Run(&sub_8211C470, {kMovie, kNone, 0}); }, ticks0, u""},
        {"ClearNodeText", [&] { Run(&sub_8211CC50, {kMovie, node}); }, none, u""},
        {"SetTextWord24", [&] { Run(&sub_8211C370, {kMovie, kNone, 0, 9}); }, [](Record& w) { w.first_line = 9; },
         kept},
        {"SetTextParams", [&] { Run(&sub_8211C4F0, {kMovie, kNone, 0, 33}, 2.1); },
         [](Record& w) { w.delay = 33, w.speed = std::bit_cast<uint32_t>(2.1f); }, kept},
        {"SetTextParam45", [&] { Run(&sub_8211C570, {kMovie, kNone, 0, 0x55}); }, param45, kept},
        {"SetNodeTextParam45", [&] { Run(&sub_8211CCC0, {kMovie, node, 0x55}); }, param45, kept},
        {"ResetTextScroll", [&] { Run(&sub_8211C5F8, {kMovie, kNone, 0}); }, ticks0, kept},
        {"ResetNodeTextScroll", [&] { Run(&sub_8211CD28, {kMovie, node}); }, ticks0, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record as the last case left it, its words set again, its page the three-line text.
        Run(&sub_8211C7E8, {kMovie, node, id::kLines});
        // These words must be written after the SetNodeText call above, which puts the page index
        // back to 0; set earlier, the index 2 would be lost.
        SetWord(r + rec::kScrolls, set.scrolls);
        SetWord(r + rec::kTicks, set.ticks);
        SetWord(r + rec::kDelay, set.delay);
        SetWord(r + rec::kSpeed, set.speed);
        SetWord(r + rec::kPageIndex, set.page_index);
        SetWord(r + rec::kFirstLine, set.first_line);
        c.call();
        // Starting from the whole record and applying one change makes the comparison cover the
        // untouched words too, the page address among them.
        Record want = set;
        c.change(want);
        EXPECT_EQ(Read(r), want);
        EXPECT_EQ(Units(set.page), c.page);
        // Setting a text again must reuse id 1 and its record; a second pair or allocation would
        // raise one of these counts.
        EXPECT_EQ(IdOf(node), 1u);
        EXPECT_EQ(Count(), 1u);
        EXPECT_EQ(made_.size(), 1u);
    }
    // A pair that finds no node: nothing set, nothing made.
    const Record before = Read(r);
    // The top scene has five nodes, so fields 9 and 5 lie past its end, while kPictureField names
    // a node that exists but takes no text.
    Run(&sub_8211C1F8, {kMovie, kNone, 9, id::kShort});
    Run(&sub_8211C470, {kMovie, kPictureField, 0});
    Run(&sub_8211C570, {kMovie, kNone, 5, 1});
    EXPECT_EQ(Read(r), before);
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(made_.size(), 1u);
}

TEST_P(Setters, PagesStepThroughTwoBreaks) {
    const uint32_t node = TextNode(1);
    Run(&sub_8211C1F8, {kMovie, kNone, 1, id::kPages});
    const uint32_t r = RecordAt(1);
    const std::u16string text = Formatted(id::kPages, {});
    // Three pages, so steps succeed from pages 0 and 1 and fail on page 2. Both queries run before
    // the step and must agree, since asking doesn't move the index.
    for (int32_t page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Word(r + rec::kPageIndex), static_cast<uint32_t>(page));
        EXPECT_EQ(Run(&sub_8211D8D8, {kMovie, kNone, 1}), page < 2 ? 1u : 0u);
        EXPECT_EQ(Run(&sub_8211C9C0, {kMovie, node}), page < 2 ? 1u : 0u);
        EXPECT_EQ(Run(&sub_8211D880, {kMovie, kNone, 1}), page < 2 ? 1u : 0u);
    }
    EXPECT_EQ(Word(r + rec::kPageIndex), 2u);
    // The node form of the step refuses the last page as the pair form just did, and a refused
    // step leaves the index alone.
    EXPECT_EQ(Run(&sub_8211C930, {kMovie, node}), 0u);
    EXPECT_EQ(Word(r + rec::kPageIndex), 2u);
    // Checks the model, not the title's code: passing two breaks leaves the third page.
    EXPECT_EQ(ModelPage(text, 2, 0), u"three");
    // The Shift-JIS setter keeps page 2; SetText brings the text back to 0.
    image_.WriteText(kBytes, "AB");
    // The new text has no break, so the kept index 2 now lies past its only page and there is no
    // next one.
    Run(&sub_8211C2C8, {kMovie, kNone, 1, kBytes});
    EXPECT_EQ(Word(r + rec::kPageIndex), 2u);
    EXPECT_EQ(Run(&sub_8211D8D8, {kMovie, kNone, 1}), 0u);
    Run(&sub_8211C1F8, {kMovie, kNone, 1, id::kPages});
    EXPECT_EQ(Word(r + rec::kPageIndex), 0u);
    // A page index past the breaks (signed) has no next page; one below 0 has.
    SetWord(r + rec::kPageIndex, 0x80000000u);
    // As a signed number 0x80000000 is the lowest possible, below the two breaks, so the step is
    // allowed and adds one. An unsigned comparison would refuse it.
    EXPECT_EQ(Run(&sub_8211C9C0, {kMovie, node}), 1u);
    EXPECT_EQ(Run(&sub_8211C930, {kMovie, node}), 1u);
    EXPECT_EQ(Word(r + rec::kPageIndex), 0x80000001u);
    SetWord(r + rec::kPageIndex, 7);
    EXPECT_EQ(Run(&sub_8211C9C0, {kMovie, node}), 0u);
    EXPECT_EQ(Count(), 1u);
}

TEST_P(Setters, LinesCountThePageShownWithoutTheLinesSkipped) {
    Run(&sub_8211C1F8, {kMovie, kNone, 0, id::kLines});
    EXPECT_EQ(Run(&sub_8211C680, {kMovie, kNone, 0}), 3u);
    // Skipping two lines changes where the display starts but not the count: the page "a", "b",
    // "c" still answers 3. After the step to the second page only "d" is left, which gives 1.
    Run(&sub_8211C370, {kMovie, kNone, 0, 2});
    EXPECT_EQ(Run(&sub_8211C3F8, {kMovie, kNone, 0}), 2u);
    EXPECT_EQ(Run(&sub_8211C680, {kMovie, kNone, 0}), 3u);
    EXPECT_EQ(Run(&sub_8211D880, {kMovie, kNone, 0}), 1u);
    EXPECT_EQ(Run(&sub_8211C680, {kMovie, kNone, 0}), 1u);
    // An empty text has one line.
    Run(&sub_8211C470, {kMovie, kNone, 0});
    // ClearText keeps the page index, so this count is taken with index 1 on an empty page.
    EXPECT_EQ(Run(&sub_8211C680, {kMovie, kNone, 0}), 1u);
}

TEST_P(Setters, QueriesOfANodeThatNeverHadATextAnswerZero) {
    // Field 2 is a text node not yet used and the other is a picture. The node forms are handed
    // the picture directly, so no search for the pair can turn it away first.
    for (const uint32_t field : {2u, kPictureField}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(Run(&sub_8211D8D8, {kMovie, kNone, field}), 0u);
        EXPECT_EQ(Run(&sub_8211C9C0, {kMovie, TextNode(field)}), 0u);
        EXPECT_EQ(Run(&sub_8211C3F8, {kMovie, kNone, field}), 0u);
        EXPECT_EQ(Run(&sub_8211C680, {kMovie, kNone, field}), 0u);
        EXPECT_EQ(IdOf(TextNode(field)), 0u);
    }
    // Refused pairs answer 0 too.
    EXPECT_EQ(Run(&sub_8211C680, {kMovie, kNone, 9}), 0u);
    EXPECT_EQ(Run(&sub_8211D880, {kMovie, kNone, 9}), 0u);
    // Queries and the refused step must not create a record as a side effect, so the table and the
    // allocator stay untouched.
    EXPECT_EQ(Count(), 0u);
    EXPECT_TRUE(made_.empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, Setters, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_texts_test
