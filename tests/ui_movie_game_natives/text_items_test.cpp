// The text items and text ids natively against the translation: the
// constructor, destructor and copy, through their overrides and in the
// inline forms the translated callers carry (the copy at
// a view's end, across it, overlapping directly and through the aliased
// views, at the top of the window), the text item array's creation and
// deletion on fresh heaps, the text ids' clearing, and the switch changed
// between calls on one movie.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "c_runtime/guest_views.h"
#include "game_fixture.h"
#include "support/fresh_heap.h"
#include "ui_movie_text_items.h"
#include "ui_movies/game_layers.h"
#include "ui_movies/game_text_items.h"

namespace ui_movie_game_test {
namespace {

namespace ti = ui_movies::text_item;
namespace mv = ui_movies::movie;

// Base of the item under test. The copy cases place a second record at kItems + 0x400 or a few
// bytes along, so the scratch after this address must stay free.
constexpr uint32_t kItems = test_support::kScratch + 0x20000;

// The inline forms as a guest function of r3 (and r4), so that both forms
// run behind the switch.
void MakeR3(PPCContext& ctx, uint8_t* base) { ui_movie_text_items::Make(ctx, base, static_cast<uint32_t>(ctx.r3)); }
void ClearR3(PPCContext& ctx, uint8_t* base) { ui_movie_text_items::Clear(ctx, base, static_cast<uint32_t>(ctx.r3)); }
// The upper halves of r3 and r4 are cut off, because Copy takes 32-bit guest addresses. Nothing is
// put in r3 afterwards, unlike sub_8211AED0, which answers the destination.
void CopyR4ToR3(PPCContext& ctx, uint8_t* base) {
    ui_movie_text_items::Copy(ctx, base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}

class TextItems : public GameTest {
protected:
    // 128 bytes of a pattern that differs word by word.
    void Fill(uint32_t item, uint32_t seed) {
        // The seed picks the pattern and w varies it along the item. A word copied from the wrong
        // record or the wrong offset therefore shows up as a difference.
        for (uint32_t w = 0; w < ti::kBytes / 4; ++w) SetWord(item + 4 * w, seed * 0x01000193u + w * 0x9E3779B9u);
    }
};

TEST_P(TextItems, MakeAndClearWriteTheTitlesWordsAndLeaveTheRest) {
    // The start value depends on the constant set the test is run with, so it is looked up by
    // GetParam() and not written out as a number.
    const uint32_t start = test_support::physics::TitleWordValue(ti::kStartValue, GetParam());
    // The last address at which a whole item fits: for 128 bytes it is 0xFFFFFF80. The sum is done
    // in 64 bits because 2^32 does not fit in a uint32_t.
    const uint32_t top = static_cast<uint32_t>((uint64_t{1} << 32) - ti::kBytes);
    for (const uint32_t item : {kItems, top}) {
        SCOPED_TRACE(item);
        Fill(item, 1);
        ExpectSame(Args({item}), &MakeR3);
        ExpectSame(Args({item}), &ClearR3);
        EXPECT_EQ(ExpectSame(Args({item}), &sub_8211A818).native.r3, item);
        EXPECT_EQ(ExpectSame(Args({item}), &sub_8211A8C8).native.r3, item + 16);
        // These two words are kept from before the direct call, which must leave them as they are
        // while it sets the five words from kDepth to the start value.
        const uint32_t w4 = Word(item + 4), clip = Word(item + ti::kClip);
        EXPECT_EQ(ui_movies::MakeTextItem(image_.base(), item), item);
        for (uint32_t w = 0; w < 5; ++w) EXPECT_EQ(Word(item + ti::kDepth + 4 * w), start) << w;
        EXPECT_EQ(Word(item + 4), w4);
        EXPECT_EQ(Word(item + ti::kClip), clip);
        // Marked after the constructor has run, so that the check below can tell a colour left
        // alone from one that was rewritten.
        SetWord(item + ti::kColour, kPattern);
        EXPECT_EQ(ui_movies::ClearTextItem(image_.base(), item), item + 16);
        EXPECT_EQ(Word(item + ti::kColour), kPattern) << "the colour stays";
        EXPECT_EQ(Word(item + ti::kNode), 0u);
        // 0x3F800000 is 1.0f, so clearing sets the matrix's first word to one and not to zero.
        EXPECT_EQ(Word(item + ti::kMatrix), 0x3F800000u);
    }
}

TEST_P(TextItems, TheCopyDeclinesAcrossAViewsEndAndForSharedStorage) {
    // 0xE0000000 holds the storage of 0xA0000000 shifted: the guest address
    // there whose storage is `to`'s.
    auto alias = [](uint32_t in_a, uint32_t view) {
        // Storage runs on evenly within a view, so the distance from the storage of the view's
        // start to the wanted storage is also the distance from the view's first guest address.
        const uint64_t want = c_runtime::BackingOf(in_a);
        return static_cast<uint32_t>(view + (want - c_runtime::BackingOf(view)));
    };
    const uint32_t low = 0x82100000u;
    // The copy spans 116 bytes, which sets every edge here. A destination 112 past the source
    // shares 4 bytes with it and is declined, while one 116 past only touches it and is copied.
    // Likewise a record starting 116 below a view's end just fits. In the cases through a second
    // view the guest addresses are far apart, as with 0x92100070 and 0x82100000, and only the
    // storage overlaps.
    const struct {
        const char* name;
        uint32_t to, from;
        // What CopyTextItem must answer: true when it made the copy, false when it declined.
        bool copies;
    } cases[] = {
        {"Apart", kItems, kItems + 0x400, true},
        {"EndingAtAViewsEnd", 0x90000000u - 116, kItems, true},
        {"CrossingAViewsEndBy4", 0x90000000u - 112, kItems, false},
        {"SourceCrossingAViewsEndBy4", kItems, 0x90000000u - 112, false},
        {"OverlappingBy4", kItems + 112, kItems, false},
        {"AdjacentRecords", kItems + 116, kItems, true},
        {"OverlappingThrough0x90000000", low + 0x10000000u + 112, low, false},
        {"ApartThrough0x90000000", low + 0x10000000u + 116, low, true},
        {"OverlappingThrough0xE0000000", alias(0xA0200000u, 0xE0000000u) + 112, 0xA0200000u, false},
        {"ApartThrough0xE0000000", alias(0xA0200000u, 0xE0000000u) + 116, 0xA0200000u, true},
        {"EndingAtTheTopOfTheWindow", 0xFFFFFFFFu - 115, kItems, true},
        {"CrossingTheTopOfTheWindow", 0xFFFFFFFFu - 111, kItems, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination is filled first. Where the records overlap, the source's fill then wins,
        // and the source holds its whole pattern before the copy.
        Fill(c.to & ~3u, 2);
        Fill(c.from, 3);
        ExpectSame(Args({c.to, c.from}), &CopyR4ToR3);
        EXPECT_EQ(ExpectSame(Args({c.to, c.from}), &sub_8211AED0).native.r3, c.to);
        // Only this direct call shows whether the native copy declined. The two comparisons above
        // must hold in either case, so a declined copy still has to end as the translation does.
        EXPECT_EQ(ui_movies::CopyTextItem(image_.base(), c.to, c.from), c.copies);
    }
}

TEST_P(TextItems, TheArraysCreationAndDeletionMatchOnFreshHeaps) {
    test_support::FreshHeap heap(image_);
    constexpr uint32_t kRecord = test_support::kScratch + 0x300;
    // The record starts out marked, so that a word one form writes and the other leaves shows as a
    // difference.
    for (uint32_t w = 0; w < 3; ++w) SetWord(kRecord + 4 * w, kPattern);
    const auto made = test_support::RunBothFormsOnFreshHeaps(heap, image_, Args({kRecord}), &sub_8211B018, Switch());
    for (const auto& d : made.differences) ADD_FAILURE() << d;
    // The same array made here, then deleted by its flags in both forms.
    PPCContext ctx = Args({kRecord});
    // This run is on the image itself, which gives the deletions below a real array. Its first
    // item's address is then read from the record's first word.
    sub_8211B018(ctx, image_.base());
    const uint32_t first = Word(kRecord);
    ASSERT_NE(first, 0u);
    // Steps of 37 mark the colours of 14 of the 512 items, from item 0 to item 481, so that the
    // deletion meets marked words along the whole array.
    for (uint32_t i = 0; i < 512; i += 37) SetWord(first + ti::kBytes * i + ti::kColour, kPattern);
    for (const uint32_t flags : {2u, 0u}) {
        SCOPED_TRACE(flags);
        const auto deleted = test_support::RunBothFormsOnFreshHeaps(heap, image_, Args({first, flags}),
                                                                    &sub_8211AF90, Switch());
        for (const auto& d : deleted.differences) ADD_FAILURE() << d;
    }
}

class TextIds : public GameTest {
protected:
    // Node and scene offsets in the file count from its start, so callers add `at` to them. The
    // ASSERT leaves only this helper when it fails; the calling test goes on.
    void PlaceFixedUp(const mf::MovieFile& file, uint32_t at) {
        mf::Place(image_, at, file.bytes);
        PPCContext ctx = Args({at});
        sub_825A0EF0(ctx, image_.base());
        ASSERT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    }
};

TEST_P(TextIds, TheTextIdsAreClearedAsTheTranslationClearsThem) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    // The size is rounded up to a multiple of 16, which keeps the file's start aligned. A file of
    // 1000 bytes would take 1008 and end 8 bytes below 2^32.
    const uint32_t top = static_cast<uint32_t>((uint64_t{1} << 32) - ((file.bytes.size() + 15) & ~15u));
    constexpr uint32_t kMovie = test_support::kScratch + 0x200000;
    for (const uint32_t at : {test_support::kScratch + 0x10000, top}) {
        SCOPED_TRACE(at);
        PlaceFixedUp(file, at);
        SetWord(kMovie + mv::kScenes, at + file.scenes[0]);
        // Text nodes of every scene get a nonzero id, not just those of the scene the movie points
        // at, so an id missed in a sub-scene is caught below.
        for (uint32_t s = 0; s < file.nodes.size(); ++s)
            for (const uint32_t node : file.nodes[s])
                if (Word(at + node) == mf::kText) SetWord(at + node + um::text::kTextId, 0x77u);
        const auto outcome = ExpectSame(Args({kMovie}), &sub_8211A6C0);
        EXPECT_EQ(outcome.native.r3, kMovie);
        // The comparison alone would also pass if both forms left the ids. Clearing them directly
        // on the image lets the loop below check for zeros.
        ui_movies::ClearTextIds(image_.base(), kMovie);
        for (uint32_t s = 0; s < file.nodes.size(); ++s) {
            for (const uint32_t node : file.nodes[s]) {
                if (Word(at + node) == mf::kText) {
                    EXPECT_EQ(Word(at + node + um::text::kTextId), 0u) << s;
                }
            }
        }
    }
}

// The switch changed between calls on one movie: the layers natively, then
// the text ids translated, then a look-up natively, leaves what the
// translations alone leave.
TEST_P(TextIds, TheSwitchMayChangeBetweenCalls) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    constexpr uint32_t kAt = test_support::kScratch + 0x10000, kMovie = test_support::kScratch + 0x200000;
    PlaceFixedUp(file, kAt);
    const uint32_t scene = kAt + file.scenes[0];
    SetWord(kMovie + mv::kScenes, scene);
    // Each call starts from the same registers, so nothing one call leaves in them reaches the
    // next; only guest memory carries over. With mixed false all three calls run translated. With
    // mixed true the first and third run with the switch on and the second with it off. The switch
    // outlives the lambda, so its old value is put back at the end.
    auto steps = [&](PPCContext& ctx, uint8_t* base, bool mixed) {
        auto& flag = Switch();
        const bool was = flag.get();
        const PPCContext start = ctx;
        flag.set(mixed);
        ctx = start;
        ctx.r3 = 0, ctx.r4 = scene, ctx.r5 = scene, ctx.r6 = 0, ctx.r7 = 1;
        sub_8211BD10(ctx, base);
        flag.set(false);
        ctx = start;
        ctx.r3 = kMovie;
        sub_8211A6C0(ctx, base);
        flag.set(mixed);
        ctx = start;
        ctx.r3 = kMovie;
        sub_8211A6C0(ctx, base);
        flag.set(was);
    };
    const uint32_t r1 = test_support::kStackTop - 0x100;
    test_support::ScratchMask saved;
    // Leaves five stretches of 72 bytes out of the comparison, one just below each of five stack
    // addresses 16800 bytes apart. For d = 1 that is r1 - 16872 up to r1 - 16800. The rest of the
    // stack is not masked here.
    for (uint32_t d = 0; d <= 4; ++d) saved.ranges.push_back({r1 - 16800 * d - 72, 72});
    // RunTwoForms takes a callable for each side, which is needed here because steps sets the
    // switch itself between calls.
    const auto outcome = test_support::RunTwoForms(
        image_, Args({}), [&](PPCContext& ctx, uint8_t* base) { steps(ctx, base, false); },
        [&](PPCContext& ctx, uint8_t* base) { steps(ctx, base, true); }, saved);
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
}

// Each TEST_P fixture needs an instantiation of its own to run at all, and each test then runs
// once per constant set.
INSTANTIATE_TEST_SUITE_P(BothSets, TextItems, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, TextIds, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace ui_movie_game_test
