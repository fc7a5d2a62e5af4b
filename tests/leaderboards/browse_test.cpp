// The browse, translated: the stats spec for the current view, the
// start of a read (by rank or around a XUID) with the platform's calls faked
// by address, the browse step's wait and row search, and the results' status
// and own value, each against a host model of its rules, on an object that
// ends at 2^32 and results placed at the top of the window.
#include <array>

#include "browse_world.h"
#include "leaderboards_fixture.h"
#include "support/allocator_fakes.h"

// BuildStatsSpec is run directly and also reached by address from BeginEnumerate. SetSpecColumns
// is only reached by address, so both need an entry in the lookup table before either caller runs.
PPC_FUNC(sub_82292648);  // Leaderboards::BuildStatsSpec
PPC_FUNC(sub_82292690);  // Leaderboards::SetSpecColumns
PPC_FUNC(sub_82292CC0);  // Leaderboards::BeginEnumerate
PPC_FUNC(sub_82291B50);  // Leaderboards::Step1010
PPC_FUNC(sub_82292020);  // Leaderboards::TakeResults1010

namespace leaderboards_test::browse_unit {
namespace {

namespace spec = leaderboards::browse::spec;
namespace async = leaderboards::browse::async;

// All ones means no selector is waiting. The browse step writes this value back once it has looked
// at a selector, whether or not it acted on it.
constexpr uint32_t kNoSelector = 0xFFFFFFFFu;
// The old and new buffers have different addresses, so a freed pointer or a value left in
// statsRows tells which of the two it was.
constexpr uint32_t kOldResults = 0x50000000u;  // statsRows before a read
constexpr uint32_t kNewBuffer = 0x51000000u;   // what operator new gives
// The XUID has bits set above the low 32, so a path that cut it to one word would fail the 64-bit
// comparisons.
constexpr uint64_t kPlayer = 0x0009000012345678ull;

// Each test plants guest state with Block, Results and SetWord, runs one translated function and
// reads the words back. The spec builders are the real ones.
class Browse : public Leaderboards {
protected:
    Browse() {
        image_.PlaceInLookupTable(br::fn::kBuildStatsSpec, &sub_82292648);
        image_.PlaceInLookupTable(br::fn::kSetSpecColumns, &sub_82292690);
        BindOverlappedQuery(fakes_, image_);
    }
    // Sets the state of the read as the steps see it: status 997 is still pending, 0 is finished
    // and 1627 is failed. The extended error is what the browse step answers with after a failure.
    void Block(uint32_t status, uint32_t extended) const {
        image_.Write<uint32_t>(br::kAsyncBlock + async::kStatus, status);
        image_.Write<uint32_t>(br::kAsyncBlock + async::kExtendedError, extended);
    }
    // Points statsRows at a results block in guest memory; 0 stands for no results at all.
    void Results(uint32_t at) const { image_.Write<uint32_t>(st::kStatsRows, at); }
};

TEST_F(Browse, TheStatsSpecTakesTheViewAndViewsOneToSeventeenTheirThreeColumns) {
    // The values sit on both sides of each end of the range: 0 and 18 are just outside, 1 and 17
    // just inside. 0x80000001 is negative as a signed word and has 1 in its low bits, so a lone
    // signed upper bound or a narrowed compare would wrongly accept it.
    const uint32_t kViews[] = {0, 1, 9, 17, 18, 0x80000001u};
    for (uint32_t view : kViews) {
        SCOPED_TRACE(view);
        image_.Write<uint32_t>(st::kView, view);
        // The count 7 and the ids 0x3F to 0x42 are marks that the builder never writes. For view 9
        // they become count 3 and ids 1, 2, 3 with 0x42 left in place; for view 18 only the view
        // id changes.
        image_.Write<uint32_t>(br::kStatsSpec + spec::kColumnCount, 7);
        for (uint32_t i = 0; i < 4; ++i) image_.Write<uint16_t>(br::kStatsSpec + spec::kColumnIds + 2 * i, 0x3F + i);
        Run(&sub_82292648);
        const bool columns = view >= 1 && view <= 17;
        EXPECT_EQ(image_.Read<uint32_t>(br::kStatsSpec + spec::kViewId), view);
        EXPECT_EQ(image_.Read<uint32_t>(br::kStatsSpec + spec::kColumnCount), columns ? 3u : 7u);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(image_.Read<uint16_t>(br::kStatsSpec + spec::kColumnIds + 2 * i), columns ? 1 + i : 0x3F + i);
        }
        EXPECT_EQ(image_.Read<uint16_t>(br::kStatsSpec + spec::kColumnIds + 6), 0x42u) << "a fourth id stays";
    }
}

// The start of a read: what the platform answers and what the object and
// statsRows hold after.
struct StartCase {
    const char* name;
    uint64_t rank, xuid;
    bool by_rank;
    // The answers of the three faked calls. 0 means success for the creation and the enumeration,
    // but for operator new it means there is no memory.
    uint32_t create_answer, new_answer, enumerate_answer;
    // The first says whether the run gets as far as XEnumerate, the second whether browsePending
    // must become 1. They differ when the enumeration fails or is done at once.
    bool enumerates, pending;
};

TEST_F(Browse, BeginEnumerateReadsByRankOrAroundTheXuidAndKeepsNoBufferItCannotFill) {
    // Only the low word of the rank chooses the creator: 0x500000000 has a low word of 0, so it
    // reads around the XUID just as rank 0 does. XUID 0 is passed on like any other.
    const StartCase kCases[] = {
        {"by rank from 5", 5, kPlayer, true, 0, kNewBuffer, 997, true, true},
        {"around the XUID", 0, kPlayer, false, 0, kNewBuffer, 997, true, true},
        {"around XUID 0", 0, 0, false, 0, kNewBuffer, 997, true, true},
        {"a rank with only its high word set is rank 0", 0x500000000ull, kPlayer, false, 0, kNewBuffer, 997, true,
         true},
        {"the creation refused", 5, 0, true, 87, kNewBuffer, 997, false, false},
        {"the enumeration not started", 0, kPlayer, false, 0, kNewBuffer, 1627, true, false},
        {"the enumeration done at once keeps its rows", 0, kPlayer, false, 0, kNewBuffer, 0, true, false},
        {"no memory for the buffer", 0, kPlayer, false, 0, 0, 997, false, false},
    };
    for (const StartCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own image and fakes, so the call records and the order list start
        // empty and nothing carries over from the case before.
        test_support::GuestImage image;
        test_support::FakeCallees fakes(image);
        image.PlaceInLookupTable(br::fn::kBuildStatsSpec, &sub_82292648);
        image.PlaceInLookupTable(br::fn::kSetSpecColumns, &sub_82292690);
        std::vector<uint32_t> order;
        uint32_t spec_view_at_create = 0;
        bool block_zero_at_enumerate = false;
        for (uint32_t creator : {br::fn::kEnumeratorByRank, br::fn::kEnumeratorAroundXuid}) {
            // The creator is captured by value because the loop variable is gone by the time the
            // fake runs. The other captures are references to locals that outlive the call.
            fakes.Bind(creator, [&, creator](PPCContext& ctx, uint8_t*) {
                order.push_back(creator);
                spec_view_at_create = image.Read<uint32_t>(br::kStatsSpec);
                // r8 and r9 hold the addresses where the creation returns the buffer size and the
                // enumerator handle. Both values are checked again below as arguments of operator
                // new and XEnumerate.
                image.Write<uint32_t>(static_cast<uint32_t>(ctx.r8), 12024);
                image.Write<uint32_t>(static_cast<uint32_t>(ctx.r9), 0xF5A70042u);
                ctx.r3 = c.create_answer;
            });
        }
        test_support::BindTitleAllocator(fakes, br::fn::kOperatorNew, [&](PPCContext& ctx, uint8_t*) {
            order.push_back(br::fn::kOperatorNew);
            ctx.r3 = c.new_answer;
        });
        // This fake really fills guest memory, because the enumeration fake reads the asyncBlock
        // back to see that it was zeroed.
        fakes.Bind(br::fn::kMemSet, [&](PPCContext& ctx, uint8_t*) {
            order.push_back(br::fn::kMemSet);
            for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i)
                image.Write<uint8_t>(static_cast<uint32_t>(ctx.r3) + i, static_cast<uint8_t>(ctx.r4));
        });
        fakes.Bind(br::fn::kEnumerate, [&](PPCContext& ctx, uint8_t*) {
            order.push_back(br::fn::kEnumerate);
            // The flag starts false and is raised only here, so it cannot pass if XEnumerate is
            // never called. One nonzero byte clears it for good.
            block_zero_at_enumerate = true;
            for (uint32_t i = 0; i < async::kBytes; ++i)
                block_zero_at_enumerate &= image.Read<uint8_t>(br::kAsyncBlock + i) == 0;
            ctx.r3 = c.enumerate_answer;
        });
        fakes.Bind(fn::kFree, [&](PPCContext&, uint8_t*) { order.push_back(fn::kFree); });
        image.Write<uint32_t>(st::kView, 9);
        image.Write<uint32_t>(st::kStatsRows, kOldResults);
        // The block is filled with 0xFF so that its zeroes at the enumeration can only come from
        // the code under test.
        for (uint32_t i = 0; i < async::kBytes; ++i) image.Write<uint8_t>(br::kAsyncBlock + i, 0xFF);
        // Neither 2 nor 0x77 is a value a start of a read writes. A status of 4 afterwards proves
        // a write, and a browsePending still at 0x77 proves that there was none.
        image.Write<uint32_t>(kObject + rq::kBrowseStatus, 2);
        image.Write<uint32_t>(kObject + rq::kBrowsePending, 0x77);

        PPCContext ctx = test_support::CallerContext(kObject);
        // The stack pointer and r29 to r31 belong to the caller under the PowerPC calling
        // convention, so the translated function must give them back unchanged on every path, the
        // early exits included.
        const uint64_t sp = ctx.r1, r29 = ctx.r29, r30 = ctx.r30, r31 = ctx.r31;
        ctx.r4 = c.rank;
        ctx.r5 = c.xuid;
        sub_82292CC0(ctx, image.base());
        EXPECT_EQ(ctx.r1, sp);
        EXPECT_EQ(ctx.r29, r29);
        EXPECT_EQ(ctx.r30, r30);
        EXPECT_EQ(ctx.r31, r31);
        EXPECT_EQ(ctx.lr, test_support::kCallerReturn);

        const uint32_t creator = c.by_rank ? br::fn::kEnumeratorByRank : br::fn::kEnumeratorAroundXuid;
        // The whole call order is compared, not just the set of calls. A read that starts gives
        // free, creator, new, memset, enumerate; without memory the list stops after new, and a
        // refused creation stops it after the creator.
        std::vector<uint32_t> expected = {fn::kFree, creator};
        if (c.create_answer == 0) expected.push_back(br::fn::kOperatorNew);
        if (c.enumerates) expected.insert(expected.end(), {br::fn::kMemSet, br::fn::kEnumerate});
        // An answer of 997 or 0 keeps the buffer. With 1627 the new buffer is freed again, which
        // adds a second free at the end of the list.
        const bool refused = c.enumerates && c.enumerate_answer != 997 && c.enumerate_answer != 0;
        if (refused) expected.push_back(fn::kFree);
        EXPECT_EQ(order, expected);

        const auto frees = fakes.CallsTo(fn::kFree);
        ASSERT_FALSE(frees.empty());
        EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r3), kOldResults);
        EXPECT_EQ(spec_view_at_create, 9u) << "the stats spec is built before the creation";
        const PPCContext create = fakes.CallsTo(creator).at(0).at_entry;
        EXPECT_EQ(static_cast<uint32_t>(create.r3), 0u) << "this title";
        // The rank goes to the platform as a 32-bit value and the XUID as a full 64-bit one, so
        // the two are compared at different widths.
        if (c.by_rank) {
            EXPECT_EQ(static_cast<uint32_t>(create.r4), static_cast<uint32_t>(c.rank));
        } else {
            EXPECT_EQ(create.r4, c.xuid);
        }
        // The creation asks for 100 rows and passes one stats spec, the one at br::kStatsSpec.
        EXPECT_EQ(static_cast<uint32_t>(create.r5), 100u);
        EXPECT_EQ(static_cast<uint32_t>(create.r6), 1u);
        EXPECT_EQ(static_cast<uint32_t>(create.r7), br::kStatsSpec);
        if (c.create_answer == 0) {
            EXPECT_EQ(static_cast<uint32_t>(fakes.CallsTo(br::fn::kOperatorNew).at(0).at_entry.r3), 12024u)
                << "the size the creation asked for";
        }
        if (c.enumerates) {
            const PPCContext e = fakes.CallsTo(br::fn::kEnumerate).at(0).at_entry;
            EXPECT_EQ(static_cast<uint32_t>(e.r3), 0xF5A70042u);
            EXPECT_EQ(static_cast<uint32_t>(e.r4), kNewBuffer);
            EXPECT_EQ(static_cast<uint32_t>(e.r5), 12024u);
            // No item count is returned through r6, since the read completes through the
            // asyncBlock passed in r7.
            EXPECT_EQ(static_cast<uint32_t>(e.r6), 0u);
            EXPECT_EQ(static_cast<uint32_t>(e.r7), br::kAsyncBlock);
            EXPECT_TRUE(block_zero_at_enumerate) << "asyncBlock zeroed before the enumeration";
        }
        EXPECT_EQ(image.Read<uint32_t>(kObject + rq::kBrowseStatus), 4u) << "4 until the results are taken";
        EXPECT_EQ(image.Read<uint32_t>(kObject + rq::kBrowsePending), c.pending ? 1u : 0x77u);
        // statsRows must be 0 on every path that ends without a buffer in use. The old pointer was
        // already freed, so leaving it there would have a later read free it twice.
        EXPECT_EQ(image.Read<uint32_t>(st::kStatsRows), c.enumerates && !refused ? kNewBuffer : 0u)
            << "no buffer is left that the read will not fill";
    }
}

TEST_F(Browse, BeginEnumerateWithNoOldResultsFreesNothing) {
    // A nonzero answer ends the run right after the creation, so no allocator or enumeration fake
    // is needed here.
    fakes_.Bind(br::fn::kEnumeratorAroundXuid, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1627; });
    image_.Write<uint32_t>(st::kStatsRows, 0);
    PPCContext ctx = test_support::CallerContext(kObject);
    ctx.r4 = 0;
    ctx.r5 = kPlayer;
    sub_82292CC0(ctx, image_.base());
    EXPECT_TRUE(CallsTo(fn::kFree).empty());
    EXPECT_EQ(Word(rq::kBrowseStatus), 4u);
}

// A finished read and what the browse step finds in it.
struct SearchCase {
    const char* name;
    std::vector<Row> rows;
    uint32_t find_rank;
    uint64_t find_xuid;
};

TEST_F(Browse, TheBrowseStepFindsTheFirstRowOfTheRankOrTheXuid) {
    // Two rows share rank 5, at indexes 2 and 3, and the first must win. The XUID given with a
    // nonzero rank belongs to another row where possible, so a search that used it would find the
    // wrong index.
    const std::vector<Row> kRanks = {{0x11, 3, {7}}, {0x22, 4, {8}}, {kPlayer, 5, {9}}, {0x44, 5, {1}}};
    const SearchCase kCases[] = {
        {"by rank", kRanks, 5, 0x22},
        {"by rank, the first row", kRanks, 3, kPlayer},
        {"by rank, none", kRanks, 6, 0x22},
        {"by XUID when the rank is 0", kRanks, 0, 0x22},
        {"by XUID, the first of two", {{0x11, 1, {}}, {kPlayer, 2, {}}, {kPlayer, 3, {}}}, 0, kPlayer},
        {"by XUID, none", kRanks, 0, 0x99},
        {"XUID 0", {{0x11, 1, {}}, {0, 2, {}}}, 0, 0},
        {"no rows", {}, 5, kPlayer},
    };
    for (const SearchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The results end at the top of the window.
        const uint32_t at = static_cast<uint32_t>(0x100000000ull - ResultsBytes(c.rows));
        WriteResults(image_, at, c.rows);
        Results(at);
        // Status 0 decides that the read succeeded. The extended error of 3 must not turn it into
        // a failure, and the step still answers 0.
        Block(0, 3);
        SetWord(rq::kBrowsePending, 1);
        SetWord(br::kFindRank, c.find_rank);
        image_.Write<uint64_t>(kObject + br::kFindXuid, c.find_xuid);
        SetWord(br::kFoundRow, 0xEEEE);
        // Selector 0 would normally lead back to the hub. It is planted here to show that the step
        // which takes the read does not act on it as well.
        SetWord(rq::kSelector, 0);
        SetWord(rq::kBrowseStatus, 1);
        PPCContext ctx = Run(&sub_82291B50, kObject);
        EXPECT_EQ(ctx.r3, 0u);
        EXPECT_EQ(Word(br::kFoundRow), ModelFoundRow(c.rows, c.find_rank, c.find_xuid));
        EXPECT_EQ(Word(rq::kBrowsePending), 0u) << "the read taken";
        EXPECT_EQ(Word(rq::kSelector), 0u) << "the selector waits for the next step";
        EXPECT_EQ(Word(rq::kBrowseStatus), 1u) << "the status is the results' to set";
    }
    EXPECT_TRUE(commands_.empty());
}

TEST_F(Browse, TheBrowseStepWaitsForTheReadAndReportsItsFailureOnEveryStep) {
    SetWord(rq::kBrowsePending, 1);
    SetWord(rq::kSelector, 0);
    SetWord(br::kFoundRow, 0xEEEE);
    SetWord(rq::kBrowseStatus, 0);
    Block(997, 0);
    EXPECT_EQ(Run(&sub_82291B50, kObject).r3, 0u);
    EXPECT_EQ(Word(rq::kBrowsePending), 1u);
    EXPECT_EQ(Word(rq::kBrowseStatus), 0u);
    EXPECT_EQ(Word(br::kFoundRow), 0xEEEEu);

    // The extended error carries the status in its low half, as 0x65B is 1627. Its top bit makes
    // the answer negative, which is what marks the step as failed.
    Block(1627, 0x8007065Bu);
    // browsePending stays 1 after a failure, so a second step finds the same failed block and must
    // answer the same way.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        PPCContext ctx = Run(&sub_82291B50, kObject);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0x8007065Bu) << "the read's extended error";
        EXPECT_LT(static_cast<int32_t>(ctx.r3), 0);
        EXPECT_EQ(Word(rq::kBrowseStatus), 4u);
        EXPECT_EQ(Word(rq::kBrowsePending), 1u) << "found again on the next step";
        EXPECT_EQ(Word(br::kFoundRow), 0xEEEEu);
        EXPECT_EQ(Word(rq::kSelector), 0u);
    }
    EXPECT_TRUE(commands_.empty());
}

TEST_F(Browse, WithoutAReadTheBrowseStepReturnsToTheHubOnSelectorZero) {
    struct Case {
        uint32_t selector;
        std::vector<uint32_t> commands;
    };
    // Only selector 0 issues a command, but each of the selectors is replaced by kNoSelector
    // afterwards.
    const Case kCases[] = {{0, {cmd::kHub}}, {1, {}}, {2, {}}, {kNoSelector, {}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.selector);
        commands_.clear();
        SetWord(rq::kBrowsePending, 0);
        SetWord(rq::kSelector, c.selector);
        // The block still says pending while browsePending is 0, which shows that the step
        // consults the block only when a read is marked as running.
        Block(997, 0);
        EXPECT_EQ(Run(&sub_82291B50, kObject).r3, 0u);
        EXPECT_EQ(commands_, c.commands);
        EXPECT_EQ(Word(rq::kSelector), kNoSelector);
    }
}

// qel-fix: the rows the search and the results walk are the first view's,
// at most the 100 every read asks for, and none when the reply has no view.
TEST_F(Browse, TheRowSearchKeepsToTheHundredRowsAskedForAndToAViewThatIsThere) {
    // 100 rows ending at 2^32; the 101st row would wrap to guest address 0,
    // where a row of the searched XUID sits.
    std::vector<Row> rows;
    for (uint32_t i = 0; i < 100; ++i) rows.push_back({0x1000 + i, i + 1, {i}});
    const uint32_t rows_at = static_cast<uint32_t>(0x100000000ull - 100 * res::kRowBytes);
    const uint32_t results = 0x52000000u;
    // The results are written empty first, and then the view's row count and row pointer are
    // patched. The reply thus claims 5000 rows while just 100 exist.
    WriteResults(image_, results, {});
    image_.Write<uint32_t>(results + 8 + res::kRowCount, 5000);
    image_.Write<uint32_t>(results + 8 + res::kRows, rows_at);
    for (uint32_t i = 0; i < 100; ++i) {
        image_.Write<uint64_t>(rows_at + i * res::kRowBytes + res::kRowXuid, rows[i].xuid);
        image_.Write<uint32_t>(rows_at + i * res::kRowBytes + res::kRowRank, rows[i].rank);
    }
    // Index 100 would lie at rows_at plus 100 rows, which is 2^32 and wraps to 0. A search that
    // trusted the count of 5000 would find the player here and report 100.
    image_.Write<uint64_t>(0 + res::kRowXuid, kPlayer);
    Results(results);
    Block(0, 0);
    SetWord(rq::kBrowsePending, 1);
    SetWord(br::kFindRank, 0);
    image_.Write<uint64_t>(kObject + br::kFindXuid, kPlayer);
    Run(&sub_82291B50, kObject);
    // A search without a match leaves 0, the same index as a match in the first row, so foundRow
    // alone does not tell the two apart.
    EXPECT_EQ(Word(br::kFoundRow), 0u) << "no row past the hundredth";

    SetWord(rq::kBrowsePending, 1);
    image_.Write<uint64_t>(kObject + br::kFindXuid, 0x1000 + 99);
    Run(&sub_82291B50, kObject);
    EXPECT_EQ(Word(br::kFoundRow), 99u) << "the hundredth row is searched";

    // A reply with no views: its view array is not looked at.
    WriteResults(image_, results, {{kPlayer, 1, {5}}, {0x77, 2, {6}}}, {}, 0);
    // Each step that takes a read clears browsePending, so it must be set again before the next
    // search. XUID 0x77 sits at index 1, so a found row of 1 would mean the absent view was read.
    SetWord(rq::kBrowsePending, 1);
    image_.Write<uint64_t>(kObject + br::kFindXuid, 0x77);
    SetWord(br::kFoundRow, 0xEEEE);
    Run(&sub_82291B50, kObject);
    EXPECT_EQ(Word(br::kFoundRow), 0u);
    EXPECT_EQ(Word(rq::kBrowsePending), 0u);
}

// The results step: the status it sets and the own value it takes.
struct TakeCase {
    const char* name;
    uint32_t block_status, extended;
    bool results;
    std::vector<Row> rows;
    // The status expected after the step: 1 pending, 2 rows there, 3 no rows or no view, 4 failed
    // or no results.
    uint32_t view_count, status;
};

TEST_F(Browse, TheResultsSetTheStatusAndThePlayersFirstColumnValue) {
    // The value 0x0000000A00000007 has both words set, so a copy of only one half would show. When
    // the player appears twice, the 8 of the later row replaces the 5 of the first.
    const TakeCase kCases[] = {
        {"pending", 997, 0x80000000u, true, {{kPlayer, 1, {9}}}, 1, 1},
        {"failed", 1627, 0x8007065Bu, true, {{kPlayer, 1, {9}}}, 1, 4},
        {"no rows", 0, 0, true, {}, 1, 3},
        {"the player's row", 0, 0, true, {{0x11, 1, {5, 6}}, {kPlayer, 2, {0x0000000A00000007ull, 1}}}, 1, 2},
        {"the player twice: the last row wins", 0, 1, true, {{kPlayer, 1, {5}}, {0x11, 2, {6}}, {kPlayer, 3, {8}}},
         1, 2},
        {"the player absent", 0, 0, true, {{0x11, 1, {5}}}, 1, 2},
        {"a row of the player without columns", 0, 0, true, {{kPlayer, 1, {5}}, {kPlayer, 2, {}}}, 1, 2},
        {"no results at all", 0, 0, false, {}, 1, 4},
        {"no view", 0, 0, true, {{kPlayer, 1, {5}}}, 0, 3},
    };
    for (const TakeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const uint32_t at = static_cast<uint32_t>(0x100000000ull - ResultsBytes(c.rows));
        WriteResults(image_, at, c.rows, {}, c.view_count);
        Results(c.results ? at : 0);
        Block(c.block_status, c.extended);
        image_.Write<uint64_t>(kObject + rq::kXuid, kPlayer);
        // 3600000 is a mark for the own value. It must survive whenever the status is not 2 or the
        // player has no row.
        image_.Write<uint64_t>(kObject + rq::kOwnValue, 3600000);
        // browsePending is 0 even in the pending case, so the status of 1 there comes from the
        // block and not from this flag.
        SetWord(rq::kBrowsePending, 0);
        SetWord(rq::kBrowseStatus, 0);
        Run(&sub_82292020, kObject);
        EXPECT_EQ(Word(rq::kBrowseStatus), c.status);
        const std::optional<uint64_t> value =
            c.status == 2 ? ModelOwnValue(c.rows, kPlayer) : std::optional<uint64_t>{};
        EXPECT_EQ(image_.Read<uint64_t>(kObject + rq::kOwnValue), value.value_or(3600000));
    }
    // Taking the results leaves the buffer allocated; the start of the next read is what frees it.
    EXPECT_TRUE(CallsTo(fn::kFree).empty());
}

}  // namespace
}  // namespace leaderboards_test::browse_unit
