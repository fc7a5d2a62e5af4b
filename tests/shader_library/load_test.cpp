// Requesting the shader pairs: the order, the slots, the arena offsets, and
// the pairs that do not fit the load arena.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "library_fixture.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace shader_library_test;

// Runs the guest functions that request shader pairs against a faked archive and allocator, then
// checks the requests through the call log and guest memory. sub_820A08A0 walks the whole list of
// pairs, while sub_820A07F0 takes one pair as a first id and a slot. The word at kArenaUsed links
// the pairs: it decides where the next one lands and whether it fits. Sizes, arena bounds and
// refused allocations must be set before Run, and Requests then turns the logged archive calls
// into records to compare. The fake archive loads nothing and runs no callback, so pair records
// can still be read afterwards.
constexpr uint32_t kNoCallback = 0;

struct Request {
    // In a pair's second request the argument is the guest address of the pair record; in the
    // first it is 0, as there is no callback to receive it.
    uint32_t id, destination, callback, argument;
};

class Loading : public LibraryWorld {
protected:
    // EXPECT does not stop the loop, so a wrong trailing word is reported and the request is still
    // returned for the caller's own checks.
    std::vector<Request> Requests() const {
        std::vector<Request> out;
        for (const PlatformCall& call : log_.CallsTo(sl::kResourceById)) {
            // The two further words are always 0.
            EXPECT_EQ(call.arguments[4], 0u);
            EXPECT_EQ(call.arguments[5], 0u);
            out.push_back({static_cast<uint32_t>(call.arguments[0]), static_cast<uint32_t>(call.arguments[1]),
                           static_cast<uint32_t>(call.arguments[2]), static_cast<uint32_t>(call.arguments[3])});
        }
        return out;
    }
    uint32_t PairWord(uint32_t pair, uint32_t field) const { return image_.Read<uint32_t>(pair + field); }
};

// The pairs LoadAll asks for: (first id, slot), written out as the title's
// three runs.
struct PairRun {
    // Both ends are inclusive and ids advance by two, so the run from 3 to 69 holds (69 - 3) / 2 +
    // 1 = 34 pairs.
    uint32_t first_id, last_first_id, first_slot;
};
constexpr PairRun kExpectedRuns[] = {{3, 69, 0}, {22801, 22811, 1000}, {24258, 24368, 2000}};

TEST_F(Loading, LoadAllRequestsEveryPairInOrderWithTheirSlotsAndBackToBackArenaSpace) {
    image_.Write<uint32_t>(sl::kArenaUsed, 0x5555);  // cleared before the first pair
    Run(&sub_820A08A0);
    const std::vector<Request> requests = Requests();
    // The runs hold 34 + 6 + 56 = 96 pairs at two requests each. This is an ASSERT because the
    // loop below indexes requests without a check of its own.
    ASSERT_EQ(requests.size(), 192u);
    uint32_t at = kArena;
    size_t n = 0;
    for (const PairRun& run : kExpectedRuns) {
        // Slots count pairs, not ids, and start afresh with each run: id 69 has slot 33, id 22801
        // has slot 1000 and id 24368 has slot 2055.
        for (uint32_t id = run.first_id, slot = run.first_slot; id <= run.last_first_id; id += 2, ++slot, n += 2) {
            SCOPED_TRACE("pair " + std::to_string(id) + " slot " + std::to_string(slot));
            const Request& first = requests[n];
            const Request& second = requests[n + 1];
            EXPECT_EQ(first.id, id);
            EXPECT_EQ(first.destination, at);
            EXPECT_EQ(first.callback, kNoCallback);
            EXPECT_EQ(first.argument, 0u);
            EXPECT_EQ(second.id, id + 1);
            // With the fixture's default sizes id 3 takes 0x40 + 4 * 3 = 76 bytes and id 4 takes
            // 80, so id 4 lands at kArena + 76 and id 5 at kArena + 156.
            EXPECT_EQ(second.destination, at + SizeOf(id));
            EXPECT_EQ(second.callback, sl::kCreatePair);
            // The callback's argument: the pair record {first data, second data, slot}.
            EXPECT_EQ(PairWord(second.argument, sl::kPairVertexData), at);
            EXPECT_EQ(PairWord(second.argument, sl::kPairPixelData), at + SizeOf(id));
            EXPECT_EQ(PairWord(second.argument, sl::kPairSlot), slot);
            at += SizeOf(id) + SizeOf(id + 1);
        }
    }
    // The word holds an offset from the arena's start, not an address.
    EXPECT_EQ(image_.Read<uint32_t>(sl::kArenaUsed), at - kArena);
    // The tables are registered once every pair is asked for, the vertex
    // shader table first.
    const std::vector<PlatformCall> calls = log_.Calls();
    EXPECT_EQ(calls.back(), (PlatformCall{sl::kRegisterTables, {sl::kVertexTable, sl::kPixelTable}}));
    EXPECT_EQ(log_.CallsTo(sl::kRegisterTables).size(), 1u);
}

TEST_F(Loading, AFirstPairOfOneHundredAndSixtyBytesPutsTheNextPairRightAfterIt) {
    sizes_ = {{3, 100}, {4, 60}};
    Run(&sub_820A08A0);
    const std::vector<Request> requests = Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].destination, kArena);
    EXPECT_EQ(requests[1].destination, kArena + 100);
    EXPECT_EQ(requests[2].destination, kArena + 160);  // no alignment added
}

TEST_F(Loading, EachPairAsksForBothSizesBeforeItsRequests) {
    // Only the first id and the slot are passed; the second id, 42, is derived as the first plus
    // one.
    Run(&sub_820A07F0, {41, 19});
    EXPECT_EQ(Order(), (std::vector<uint32_t>{sl::kResourceSize, sl::kResourceSize, sl::kOperatorNew, sl::kResourceById,
                                              sl::kResourceById}));
    EXPECT_EQ(log_.CallsTo(sl::kResourceSize)[0].arguments[0], 41u);
    EXPECT_EQ(log_.CallsTo(sl::kResourceSize)[1].arguments[0], 42u);
    EXPECT_EQ(log_.CallsTo(sl::kOperatorNew)[0].arguments[0], sl::kPairSize);
}

// Pairs against the arena's bound: the arena is the word's size (not a fixed
// one); a pair is requested only when all of it fits after what is used.
struct BoundCase {
    const char* name;
    uint32_t arena_size, used, s1, s2;
    bool requested;
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class ArenaBound : public Loading, public testing::WithParamInterface<BoundCase> {};

TEST_P(ArenaBound, RequestsThePairOnlyWhenItFitsAndElseLogsAndKeepsTheOffset) {
    const BoundCase& c = GetParam();
    image_.Write<uint32_t>(sl::kArenaSize, c.arena_size);
    image_.Write<uint32_t>(sl::kArenaUsed, c.used);
    sizes_ = {{501, c.s1}, {502, c.s2}};
    // Created before the run so that the lines logged during it are captured.
    test_support::LogFileCapture log;
    Run(&sub_820A07F0, {501, 7});
    if (c.requested) {
        EXPECT_EQ(Requests().size(), 2u);
        EXPECT_EQ(image_.Read<uint32_t>(sl::kArenaUsed), c.used + c.s1 + c.s2);
        EXPECT_EQ(log.Text().find("ShaderLibrary"), std::string::npos) << log.Text();
    } else {
        EXPECT_TRUE(Requests().empty());
        EXPECT_TRUE(log_.CallsTo(sl::kOperatorNew).empty()) << "no pair record is made";
        // An unchanged offset leaves the space to whichever pair is asked for next.
        EXPECT_EQ(image_.Read<uint32_t>(sl::kArenaUsed), c.used);
        EXPECT_NE(log.Text().find("ShaderLibrary: resources 501 and 502"), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("slot 7 is not loaded"), std::string::npos) << log.Text();
    }
}

// The exact fit is 0x10000 + 0x1F000 + 0x1000 = 0x30000, equal to the arena size, so the bound
// itself is allowed. In the last case the two sizes add up to 2^32, which would be 0 in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Loading, ArenaBound,
    testing::Values(BoundCase{"FillingTheArenaExactlyIsRequested", 0x30000, 0x10000, 0x1F000, 0x1000, true},
                    BoundCase{"OneBytePastTheArenaIsSkipped", 0x30000, 0x10000, 0x1F000, 0x1001, false},
                    BoundCase{"AnEmptyArenaTakesNothing", 0, 0, 1, 0, false},
                    // 32-bit sums would wrap to 0x10 and pass.
                    BoundCase{"SizesWhoseSumWrapsAreSkipped", 0xC80000, 0x20, 0xFFFFFFF0u, 0, false},
                    BoundCase{"TwoHugeSizesAreSkipped", 0xC80000, 0, 0x80000000u, 0x80000000u, false}),
    [](const testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

TEST_F(Loading, APairThatDoesNotFitIsSkippedAndTheNextOneThatFitsStillLoads) {
    image_.Write<uint32_t>(sl::kArenaSize, 0x1000);
    // Pair 3/4 fills the arena to its last byte, pair 5/6 needs 0x10004 more, and pair 7/8 needs
    // none. Later pairs have default sizes of at least 0x40 and find no room.
    sizes_ = {{3, 0x800}, {4, 0x800}, {5, 0x10000}, {6, 4}, {7, 0}, {8, 0}};
    Run(&sub_820A08A0);
    const std::vector<Request> requests = Requests();
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[0].id, 3u);
    EXPECT_EQ(requests[1].id, 4u);
    // Pair 5/6 is skipped; pair 7/8 (empty) fits at the end.
    EXPECT_EQ(requests[2].id, 7u);
    EXPECT_EQ(requests[2].destination, kArena + 0x1000);
    // A skipped pair still uses up its slot number: 7/8 is the third pair and keeps slot 2, so the
    // slots of later shaders do not shift.
    EXPECT_EQ(PairWord(requests[3].argument, sl::kPairSlot), 2u);
}

TEST_F(Loading, WithoutAPairRecordNothingIsRequestedAndNothingIsWrittenAtZero) {
    refuse_new_ = true;
    // Marker words at guest address 0 and 8 would be overwritten if the null result of operator
    // new were filled in as a pair record.
    image_.Write<uint32_t>(0, 0xA1A1A1A1u);
    image_.Write<uint32_t>(8, 0xA2A2A2A2u);
    test_support::LogFileCapture log;
    Run(&sub_820A07F0, {3, 0});
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(image_.Read<uint32_t>(0), 0xA1A1A1A1u);
    EXPECT_EQ(image_.Read<uint32_t>(8), 0xA2A2A2A2u);
    EXPECT_NE(log.Text().find("ShaderLibrary: no memory for the pair record of slot 0"), std::string::npos)
        << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
