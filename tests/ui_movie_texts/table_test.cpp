// The text table and records: ids in the order of first use, a record made
// once with its page cleared and entered by its setter, the accessors that
// make nothing, the full table's refusal of a 129th text with the words
// after the table untouched, and a movie whose table ends near 2^32 with
// its records and page at the top of the window. The item names' table of
// kinds and numbers, with SetNodeText recorded.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "texts_fixture.h"

namespace ui_movie_texts_test {
namespace {
namespace QEL_TEST_UNIT {

namespace mv = ui_movies::movie;

class Table : public TextsTest {};

TEST_P(Table, IdsFollowFirstUseAndARecordIsMadeOnce) {
    EXPECT_EQ(Count(), 0u);
    Run(&sub_8211C1F8, {kMovie, kNone, 1, id::kLong});
    EXPECT_EQ(IdOf(TextNode(1)), 1u);
    Run(&sub_8211C1F8, {kMovie, kSubItem, 0, id::kShort});
    EXPECT_EQ(IdOf(SubText()), 2u);
    ASSERT_EQ(Count(), 2u);
    ASSERT_EQ(made_.size(), 2u);
    // Pairs in order, each record new: page cleared, the speed Z, the rest 0.
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Word(kMovie + tx::map::kAt + 8 * i), i + 1);
        EXPECT_EQ(Word(kMovie + tx::map::kAt + 8 * i + 4), made_[i]);
        const Record r = Read(made_[i]);
        EXPECT_EQ(r, (Record{kPages + 0x1000 * i, 0, 0, 0, K(tx::data::kZero), 0, 0}));
    }
    EXPECT_EQ(Units(kPages + 0x1000), u"hi");
    // A page holds nothing of the allocator's pattern past the text.
    for (uint32_t at = 6; at < 4096; at += 2) ASSERT_EQ(image_.Read<uint16_t>(kPages + 0x1000 + at), 0u) << at;
    // The first node again: id 1 and its record kept, its page cleared first.
    Run(&sub_8211C1F8, {kMovie, kNone, 1, id::kShort});
    EXPECT_EQ(IdOf(TextNode(1)), 1u);
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(made_.size(), 2u);
    EXPECT_EQ(Units(kPages), u"hi");
    for (uint32_t at = 6; at < 4096; at += 2) ASSERT_EQ(image_.Read<uint16_t>(kPages + at), 0u) << at;
}

TEST_P(Table, AccessorsReadByIdAndMakeNothing) {
    // No record: the empty text's address and 0, nothing made.
    for (const uint32_t id : {0u, 1u, 7u}) {
        EXPECT_EQ(Run(&sub_8211B720, {kMovie, id}), tx::data::kEmptyText);
        EXPECT_EQ(Run(&sub_8211B770, {kMovie, id}), 0u);
        EXPECT_EQ(Run(&sub_8211B7B8, {kMovie, id}), 0u);
        EXPECT_EQ(Run(&sub_8211B9B8, {kMovie, id}), 0u);
    }
    EXPECT_TRUE(made_.empty());
    EXPECT_EQ(Count(), 0u);
    Run(&sub_8211C1F8, {kMovie, kNone, 0, id::kShort});
    const uint32_t r = RecordAt(1);
    SetWord(r + rec::kPageIndex, 0x80000002u);
    SetWord(r + rec::kFirstLine, 3);
    SetWord(r + rec::kScrolls, 0xFEu);
    EXPECT_EQ(Run(&sub_8211B720, {kMovie, 1}), Word(r + rec::kPage));
    EXPECT_EQ(Run(&sub_8211B770, {kMovie, 1}), 0x80000002u);
    EXPECT_EQ(Run(&sub_8211B7B8, {kMovie, 1}), 3u);
    EXPECT_EQ(Run(&sub_8211B9B8, {kMovie, 1}), 0xFEu);
    // A pair whose record word is 0 counts as none.
    SetWord(kMovie + tx::map::kAt + 4, 0);
    EXPECT_EQ(Run(&sub_8211B720, {kMovie, 1}), tx::data::kEmptyText);
    EXPECT_EQ(Run(&sub_8211B770, {kMovie, 1}), 0u);
}

TEST_P(Table, FindAndSetWorkOnWholeKeyWords) {
    const uint32_t map = kMovie + tx::map::kAt;
    const uint32_t key = kBytes, value = kBytes + 4;
    SetWord(key, 0x00010002u);
    SetWord(value, 0xCAFE0001u);
    EXPECT_EQ(Run(&sub_8211B310, {map, key}), tx::data::kMissing);
    EXPECT_EQ(Run(&sub_8211B370, {map, key, value}), map);
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(Run(&sub_8211B310, {map, key}), map + 4);
    SetWord(key, 0x00020002u);  // the same low half: another key
    EXPECT_EQ(Run(&sub_8211B310, {map, key}), tx::data::kMissing);
    Run(&sub_8211B370, {map, key, value});
    EXPECT_EQ(Count(), 2u);
    SetWord(key, 0x00010002u);
    SetWord(value, 0xCAFE0002u);
    Run(&sub_8211B370, {map, key, value});  // overwrites the first pair's value
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(Word(map + 4), 0xCAFE0002u);
    EXPECT_EQ(Word(map + 12), 0xCAFE0001u);
}

// qel-fix: the 129th text is refused; the node keeps id 0, nothing is made,
// and the count and the movie's words after the table stay.
TEST_P(Table, TheFullTableRefusesThe129thText) {
    constexpr uint32_t kNodes = test_support::kScratch + 0x500000;
    const uint32_t after[] = {mv::kLoaded, mv::kId, mv::kLastStarted};
    for (const uint32_t a : after) SetWord(kMovie + a, 0xC0DE0000u + a);
    for (uint32_t n = 0; n < 128; ++n) Run(&sub_8211C7E8, {kMovie, kNodes + 256 * n, id::kShort});
    ASSERT_EQ(Count(), 128u);
    EXPECT_EQ(IdOf(kNodes + 256 * 127), 128u);
    const size_t made = made_.size();
    const uint32_t last = kNodes + 256 * 128;
    test_support::LogFileCapture log;
    Run(&sub_8211C7E8, {kMovie, last, id::kLong});
    const std::string line = fmt::format("the text table at 0x{:08X} holds 128 texts; text id 129 is refused",
                                         kMovie + tx::map::kAt);
    EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
    Run(&sub_8211CCC0, {kMovie, last, 1});
    EXPECT_EQ(Run(&sub_8211C930, {kMovie, last}), 0u);
    EXPECT_EQ(IdOf(last), 0u);
    EXPECT_EQ(made_.size(), made);
    EXPECT_EQ(Count(), 128u);
    for (const uint32_t a : after) EXPECT_EQ(Word(kMovie + a), 0xC0DE0000u + a);
    // A node holding an id the full table lacks is refused too.
    SetWord(last + tx::node::kTextId, 200);
    EXPECT_EQ(Run(&sub_8211B660, {kMovie, last + tx::node::kTextId}), 0u);
    EXPECT_EQ(made_.size(), made);
    // The table itself appends no 129th pair, and still overwrites a kept one.
    SetWord(kBytes, 129);
    SetWord(kBytes + 4, 0xBAD00000u);
    Run(&sub_8211B370, {kMovie + tx::map::kAt, kBytes, kBytes + 4});
    EXPECT_EQ(Count(), 128u);
    for (const uint32_t a : after) EXPECT_EQ(Word(kMovie + a), 0xC0DE0000u + a);
    SetWord(kBytes, 128);
    Run(&sub_8211B370, {kMovie + tx::map::kAt, kBytes, kBytes + 4});
    EXPECT_EQ(RecordAt(128), 0xBAD00000u);
    // One line for each refusal.
    size_t lines = 0;
    for (size_t at = log.Text().find("holds 128 texts"); at != std::string::npos;
         at = log.Text().find("holds 128 texts", at + 1))
        ++lines;
    EXPECT_EQ(lines, 5u);
    // The earlier texts still set and read.
    Run(&sub_8211C7E8, {kMovie, kNodes, id::kLong});
    EXPECT_EQ(Units(Run(&sub_8211B720, {kMovie, 1})), Formatted(id::kLong, {}));
}

TEST_P(Table, AdvanceCountsOneTickAndEntersThePair) {
    Run(&sub_8211C7E8, {kMovie, TextNode(0), id::kShort});
    const uint32_t r = RecordAt(1);
    SetWord(r + rec::kTicks, 0x7FFFFFFFu);
    EXPECT_EQ(Run(&sub_8211B940, {kMovie, 1}), kMovie + tx::map::kAt);
    EXPECT_EQ(Word(r + rec::kTicks), 0x80000000u);
    EXPECT_EQ(Count(), 1u);
}

// The movie's table near 2^32 (its count at 0xFFFFFFBC), the record's page
// the window's last 4 KB.
TEST_P(Table, TopOfTheWindow) {
    constexpr uint32_t kTop = 0u - mv::kBytes;  // the movie record ends at 2^32
    SetWord(kTop + mv::kScenes, m_.Scene(0));
    next_page_ = 0xFFFFF000u;
    next_record_ = 0xFFFFEFE0u;
    Run(&sub_8211C1F8, {kTop, kNone, 2, id::kTwoArgs, 12, 34});
    EXPECT_EQ(Word(kTop + mv::kTextCount), 1u);
    EXPECT_EQ(Word(kTop + tx::map::kAt), 1u);
    EXPECT_EQ(Word(kTop + tx::map::kAt + 4), 0xFFFFEFE0u);
    EXPECT_EQ(Word(0xFFFFEFE0u + rec::kPage), 0xFFFFF000u);
    EXPECT_EQ(Units(0xFFFFF000u, 64), Formatted(id::kTwoArgs, {12, 34}));
    EXPECT_EQ(Word(0xFFFFFFFCu), 0u);
    EXPECT_EQ(Run(&sub_8211B720, {kTop, 1}), 0xFFFFF000u);
    EXPECT_EQ(Run(&sub_8211C680, {kTop, kNone, 2}), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Table, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

// The item names, SetNodeText recorded: its string id and first two
// arguments, or no call.
class ItemNames : public TextsTest {};

TEST_P(ItemNames, KindsAndNumbersNameTheirStrings) {
    struct Case {
        const char* name;
        uint32_t kind;
        int16_t n;
        uint8_t variant;
        uint32_t kind2;
        int16_t m;
        uint8_t variant2;
        int64_t string, a, b;  // -1: no call; a, b -1: no arguments
    };
    const Case cases[] = {
        {"Kind0LastPlainWithKind2FirstVariant", 0, 89, 0, 2, 0, 1, 532, 5746, 5567},
        {"Kind0Number90", 0, 90, 0, 2, 0, 1, -1, -1, -1},
        {"Kind0VariantWithKind2LastPlain", 0, 0, 1, 2, 89, 0, 532, 5477, 5836},
        {"Kind0Negative", 0, -1, 0, 2, 0, 0, -1, -1, -1},
        {"Kind5Number70Alone", 5, 70, 0, 9, 0, 0, 5907, -1, -1},
        {"Kind5Number0", 5, 0, 0, 2, 0, 0, 5837, -1, -1},
        {"Kind5Number71", 5, 71, 0, 2, 0, 0, -1, -1, -1},
        {"Kind5Negative", 5, -1, 0, 2, 0, 0, -1, -1, -1},
        {"Kind1Number3WithKind3Number6", 1, 3, 0, 3, 6, 0, -1, -1, -1},
        {"Kind1Number3WithKind3Number5", 1, 3, 0, 3, 5, 0, 532, 5911, 5917},
        {"Kind1Number4", 1, 4, 0, 3, 0, 0, -1, -1, -1},
        {"Kind4Last", 4, 104, 0, 3, 0, 0, 532, 5567, 5912},
        {"Kind4Number105", 4, 105, 0, 3, 0, 0, -1, -1, -1},
        {"Kind2First", 2, 0, 0, 3, 0, 0, -1, -1, -1},
        {"SecondKind0", 0, 1, 0, 0, 1, 0, -1, -1, -1},
        {"Kind2Number90", 0, 1, 0, 2, 90, 1, -1, -1, -1},
    };
    std::vector<uint32_t> seen;
    fakes_.BindBody(tx::fn::kSetNodeText, [&](PPCContext& ctx, uint8_t*) {
        seen = {static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7)};
    });
    constexpr uint32_t kItem = kBytes;
    for (const bool item_form : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(item_form ? "SetItemName" : "SetNodeItemName");
            SetWord(kItem + 4, c.kind);
            image_.Write<uint16_t>(kItem + 8, static_cast<uint16_t>(c.n));
            image_.Write<uint8_t>(kItem + 10, c.variant);
            SetWord(kItem + 12, c.kind2);
            image_.Write<uint16_t>(kItem + 16, static_cast<uint16_t>(c.m));
            image_.Write<uint8_t>(kItem + 18, c.variant2);
            seen.clear();
            if (item_form)
                Run(&sub_8211D930, {kMovie, kSubItem, 0, kItem});
            else
                Run(&sub_8211CAA0, {kMovie, SubText(), kItem});
            if (c.string < 0) {
                EXPECT_TRUE(seen.empty());
                continue;
            }
            ASSERT_EQ(seen.size(), 5u);
            EXPECT_EQ(seen[0], kMovie);
            EXPECT_EQ(seen[1], SubText());
            EXPECT_EQ(seen[2], static_cast<uint32_t>(c.string));
            if (c.a >= 0) {
                EXPECT_EQ(seen[3], static_cast<uint32_t>(c.a));
                EXPECT_EQ(seen[4], static_cast<uint32_t>(c.b));
            }
        }
    }
    // A pair that finds no node names nothing.
    seen.clear();
    Run(&sub_8211D930, {kMovie, kPictureField, 0, kItem});
    EXPECT_TRUE(seen.empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, ItemNames, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_texts_test
