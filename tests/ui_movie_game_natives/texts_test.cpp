// The quad's construction, the text table and the text accessors natively
// against their translations: tables of 0, 1 and 128 pairs (a repeated key,
// a pair of record 0), the full table's refusal with its one line, the
// accessors and the scroll tick for ids with and without records, the
// switch changed between calls, no once-lines, and a movie whose table ends
// at 2^32. Every entry has the flush bits set and garbage in the high
// register words.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_fixture.h"
#include "guest/fp_mode.h"
#include "records/ui_movie_quads.h"
#include "records/ui_movie_texts.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "ui_movies/game_texts.h"

namespace ui_movie_game_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tx = ui_movie_texts;
namespace rec = ui_movie_texts::record;
namespace q = ui_movies::quad;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kRecords = test_support::kScratch + 0x200000;
constexpr uint32_t kWords = test_support::kScratch + 0x300000;  // key and value words
constexpr uint32_t kTopMovie = static_cast<uint32_t>((uint64_t{1} << 32) - (tx::map::kAt + tx::map::kBytes));
constexpr uint64_t kGarbage = 0x6B6B6B6B00000000ull;
constexpr uint32_t kFrames = 0x1000u;

class Texts : public GameTest {
protected:
    uint32_t Map(uint32_t movie = kMovie) const { return movie + tx::map::kAt; }
    uint32_t Count(uint32_t movie = kMovie) const { return Word(Map(movie) + tx::map::kCount); }

    // A table of `pairs` pairs: keys 1, 2, ... (key 3 is repeated at the
    // last pair when there are more than 3), each with a record of its own
    // whose words are marked, but key 2's value is 0. The words after the
    // table are marked too.
    void Table(uint32_t pairs, uint32_t movie = kMovie) {
        for (uint32_t i = 0; i < pairs; ++i) {
            const uint32_t key = (pairs > 3 && i == pairs - 1) ? 3 : i + 1;
            const uint32_t record = kRecords + 32 * i;
            for (uint32_t w = 0; w < rec::kBytes / 4; ++w) SetWord(record + 4 * w, 0x51000000u + 0x100 * i + w);
            SetWord(Map(movie) + 8 * i, key);
            SetWord(Map(movie) + 8 * i + 4, key == 2 ? 0 : record);
        }
        SetWord(Map(movie) + tx::map::kCount, pairs);
        if (movie + tx::map::kAt + tx::map::kBytes != 0)
            for (uint32_t w = 0; w < 4; ++w) SetWord(Map(movie) + tx::map::kBytes + 4 * w, 0xC0DE0000u + w);
    }
    // Both forms from r3 to r5 (garbage high words, flush bits set), the
    // translation's frames masked; every difference but the flush bits a
    // failure. Checks that the switch-on form ran natively.
    test_support::DifferentialOutcome Same(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | r3, ctx.r4 = kGarbage | r4, ctx.r5 = kGarbage | r5;
        ctx.fp_control |= guest::kFlushBits;
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
        auto outcome = test_support::RunBothForms(image_, ctx, function, Switch(), frames);
        for (const std::string& difference : outcome.differences)
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u) << "ran natively";
        return outcome;
    }
    uint32_t Call(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5 = 0) const {
        PPCContext ctx = Args({r3, r4, r5});
        function(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
};

struct Accessor {
    const char* name;
    PPCFunc* function;
    uint32_t offset;  // the record's word; kPage for TextString
};
const Accessor kAccessors[] = {
    {"TextString", &sub_8211B720, rec::kPage},
    {"TextPageIndex", &sub_8211B770, rec::kPageIndex},
    {"TextLineOffset", &sub_8211B7B8, rec::kFirstLine},
    {"TextScrolls", &sub_8211B9B8, rec::kScrolls},
};

TEST_P(Texts, FindAndSetOnTablesOf0And1And128Pairs) {
    for (const uint32_t pairs : {0u, 1u, 128u}) {
        for (const uint32_t key : {0u, 1u, 2u, 3u, 4u, 128u, 129u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(fmt::format("{} pairs, key {}", pairs, key));
            Table(pairs);
            SetWord(kWords, key);
            SetWord(kWords + 4, 0x7E570000u + key);
            const auto found = Same(&sub_8211B310, Map(), kWords);
            const bool has = key != 0 && key <= pairs && !(pairs > 3 && key == pairs);
            EXPECT_EQ(found.native.r3, has ? Map() + 8 * (key - 1) + 4 : tx::data::kMissing);
            const auto set = Same(&sub_8211B370, Map(), kWords, kWords + 4);
            EXPECT_EQ(set.native.r3, Map()) << "the table's low word";
            // A new key goes at index count (the full table takes none).
            ui_movies::TextMapSet(image_.base(), Map(), kWords, kWords + 4);
            if (!has && pairs < tx::map::kPairs) {
                EXPECT_EQ(Count(), pairs + 1);
                EXPECT_EQ(Word(Map() + 8 * pairs), key);
                EXPECT_EQ(Word(Map() + 8 * pairs + 4), 0x7E570000u + key);
            } else {
                EXPECT_EQ(Count(), pairs);
            }
            EXPECT_EQ(Word(Map() + tx::map::kBytes), 0xC0DE0000u) << "the word after the table";
        }
    }
    // The first of two pairs with one key is the one found and set.
    Table(128);
    SetWord(kWords, 3);
    EXPECT_EQ(ui_movies::TextMapFind(image_.base(), Map(), kWords), Map() + 8 * 2 + 4);
}

// qel-fix: a 129th pair is refused by both forms, each with the same line.
TEST_P(Texts, TheFullTableRefusesANewKeyWithOneLine) {
    Table(128);
    SetWord(kWords, 500);
    SetWord(kWords + 4, 0xBAD00000u);
    test_support::LogFileCapture log;
    Same(&sub_8211B370, Map(), kWords, kWords + 4);
    const std::string line =
        fmt::format("UiMovie: the text table at 0x{:08X} holds 128 texts; text id 500 is refused", Map());
    size_t lines = 0;
    for (size_t at = log.Text().find(line); at != std::string::npos; at = log.Text().find(line, at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << log.Text();
    EXPECT_EQ(Count(), 128u);
    EXPECT_EQ(Word(Map() + tx::map::kBytes), 0xC0DE0000u);
}

TEST_P(Texts, AccessorsAndTheScrollTickForIdsWithAndWithoutRecords) {
    const struct {
        const char* name;
        uint32_t id;
        bool record;
    } ids[] = {
        {"with a record", 1, true}, {"a pair of record 0", 2, false}, {"repeated key", 3, true},
        {"no pair", 200, false},    {"id 0", 0, false},
    };
    Table(5);
    // A record word of 0 is not read through: the words a read of record 0
    // would find are marked.
    for (uint32_t w = 0; w < rec::kBytes / 4; ++w) SetWord(4 * w, kPattern + w);
    for (const auto& id : ids) {
        SCOPED_TRACE(id.name);
        for (const Accessor& a : kAccessors) {
            SCOPED_TRACE(a.name);
            const uint32_t answer = Same(a.function, kMovie, id.id).native.r3;
            const uint32_t none = a.function == &sub_8211B720 ? tx::data::kEmptyText : 0u;
            if (id.record) {
                EXPECT_EQ(answer, Word(Word(Map() + 8 * (id.id - 1) + 4) + a.offset));
            } else {
                EXPECT_EQ(answer, none);
            }
            EXPECT_EQ(Count(), 5u) << "no id or record made";
        }
    }
    // The tick of ids with records: the counter + 1, the pair re-entered.
    for (const uint32_t id : {1u, 3u, 4u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Same(&sub_8211B940, kMovie, id).native.r3, Map());
        const uint32_t record = Word(Map() + 8 * (id - 1) + 4);
        const uint32_t ticks = Word(record + rec::kTicks);
        ui_movies::AdvanceTextScroll(image_.base(), kMovie, id);
        EXPECT_EQ(Word(record + rec::kTicks), ticks + 1);
        EXPECT_EQ(Count(), 5u);
    }
    // Without a record the title counts the word at guest 8 and enters
    // {id, 0}: both forms alike.
    Same(&sub_8211B940, kMovie, 200);
    Same(&sub_8211B940, kMovie, 2);
}

TEST_P(Texts, TheQuadIsTheIdentityWithItsThreeWords) {
    const uint32_t top = static_cast<uint32_t>((uint64_t{1} << 32) - (q::kKind + 4));
    for (const uint32_t quad : {kWords, top}) {
        SCOPED_TRACE(quad);
        for (uint32_t w = 0; w < (q::kKind + 4) / 4; ++w) SetWord(quad + 4 * w, 0x3C000000u + w);
        if (quad != top) SetWord(quad + q::kKind + 4, kPattern);
        const auto outcome = Same(&sub_8211A948, quad, 0);
        EXPECT_EQ(outcome.native.r3, kGarbage | quad) << "r3 as it came";
        EXPECT_EQ(ui_movies::MakeQuad(image_.base(), quad), quad);
        for (uint32_t w = 0; w < 16; ++w) EXPECT_EQ(Word(quad + 4 * w), w % 5 == 0 ? 0x3F800000u : 0u) << w;
        EXPECT_EQ(Word(quad + q::kUnused), 0u);
        EXPECT_EQ(Word(quad + q::kMode), 0u);
        EXPECT_EQ(Word(quad + q::kKind), 2u);
        if (quad != top) {
            EXPECT_EQ(Word(quad + q::kKind + 4), kPattern);
        }
    }
}

// A movie whose text table's count is the window's last word.
TEST_P(Texts, ATableEndingAtTheTopOfTheWindow) {
    Table(3, kTopMovie);
    ASSERT_EQ(Map(kTopMovie) + tx::map::kCount, 0xFFFFFFFCu);
    for (const uint32_t key : {1u, 3u, 9u}) {
        SCOPED_TRACE(key);
        SetWord(kWords, key);
        SetWord(kWords + 4, 0x7E570000u);
        Same(&sub_8211B310, Map(kTopMovie), kWords);
        for (const Accessor& a : kAccessors) Same(a.function, kTopMovie, key);
        Same(&sub_8211B370, Map(kTopMovie), kWords, kWords + 4);
        ui_movies::TextMapSet(image_.base(), Map(kTopMovie), kWords, kWords + 4);
    }
    EXPECT_EQ(Count(kTopMovie), 4u);
    Same(&sub_8211B940, kTopMovie, 1);
}

// The switch changed between calls on one table: a set native, a tick
// translated, a set and a tick native, a read translated, leave what the
// translations alone leave.
TEST_P(Texts, TheSwitchMayChangeBetweenCalls) {
    Table(4);
    SetWord(kWords, 9);
    SetWord(kWords + 4, kRecords + 0x1000);
    auto steps = [&](PPCContext& ctx, uint8_t* base, bool mixed) {
        auto& flag = Switch();
        const bool was = flag.get();
        const PPCContext start = ctx;
        auto run = [&](bool on, PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5 = 0) {
            flag.set(on && mixed);
            ctx = start;
            ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5;
            function(ctx, base);
        };
        run(true, &sub_8211B370, Map(), kWords, kWords + 4);
        run(false, &sub_8211B940, kMovie, 9);
        run(true, &sub_8211B940, kMovie, 9);
        run(true, &sub_8211B370, Map(), kWords + 4, kWords);
        run(false, &sub_8211B770, kMovie, 1);
        flag.set(was);
    };
    const uint32_t r1 = test_support::kStackTop - 0x100;
    const test_support::ScratchMask frames{{{r1 - kFrames, kFrames}}};
    const auto outcome = test_support::RunTwoForms(
        image_, Args({}), [&](PPCContext& ctx, uint8_t* base) { steps(ctx, base, false); },
        [&](PPCContext& ctx, uint8_t* base) { steps(ctx, base, true); }, frames);
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    // The new pair's record counted both ticks.
    PPCContext ctx = Args({});
    steps(ctx, image_.base(), true);
    EXPECT_EQ(Word(kRecords + 0x1000 + rec::kTicks), 2u);
}

// These rows log no once-line.
TEST_P(Texts, TheRowsLogNoOnceLine) {
    const std::string text = test_support::LogOfAChild("QEL_UI_MOVIE_GAME_ONCE_LOG", "qel-ui-movie-game-once", [&] {
        test_support::ScopedSwitch on(Switch(), true);
        Table(4);
        SetWord(kWords, 1);
        SetWord(kWords + 4, kRecords);
        for (int round = 0; round < 2; ++round) {
            Call(&sub_8211A948, kWords + 0x100, 0);
            Call(&sub_8211B310, Map(), kWords);
            Call(&sub_8211B370, Map(), kWords, kWords + 4);
            for (const Accessor& a : kAccessors) Call(a.function, kMovie, 1);
            Call(&sub_8211B940, kMovie, 1);
        }
    });
    EXPECT_EQ(test_support::NativeLabelCounts(text), (std::map<std::string, int>{}));
}

INSTANTIATE_TEST_SUITE_P(BothSets, Texts, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_game_test
