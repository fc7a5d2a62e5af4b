// The scene's readiness test over its request states and pool B's claimed
// records, and the release of every pool-B record, with a destructor that
// leaves its node linked and one that unlinks it.
#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pools_fixture.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace pools_fixture;

constexpr uint32_t kBlock = 0x40A00000u;  // the kind-0 record's +24 block

// The fixture marks every request delivered and lets every check answer 1, so the scene starts out
// ready. Each test here then breaks one condition, or fills one list, and reads the answer from
// r3.
class Readiness : public Pools {
protected:
    uint64_t Ready() { return Call(&sub_820C5798, kScene).r3; }
    // Replaces the fixture's default answer for one kind. The answer fills the whole 64-bit r3, so
    // a case can put bits in the upper half that the caller has to ignore.
    void CheckAnswers(uint32_t kind, uint64_t answer) {
        BindCheck(kind, [answer](PPCContext& ctx, uint8_t*) { ctx.r3 = answer; });
    }
};

class OneOutstandingRequest : public Readiness, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(OneOutstandingRequest, MakesTheSceneNotReadyBeforeAnyCheck) {
    // Claimed records wait in the lists of kinds 1 to 6, and their checks would be recorded if
    // asked. The empty call list below therefore shows that the request states are looked at
    // first, not merely that there was nothing to ask.
    for (uint32_t kind = 0; kind < 7; ++kind) Fill(ListB(kind == 0 ? 1 : kind), {3});
    image_.Write<uint32_t>(kScene + GetParam(), sc::kRequestOutstanding);
    EXPECT_EQ(Ready(), 0u);
    EXPECT_TRUE(fakes_.Calls().empty());
}

// Each case is named after its state's offset in the scene. Test names must be unique within a
// suite, so an offset listed twice would be rejected.
INSTANTIATE_TEST_SUITE_P(States, OneOutstandingRequest, ::testing::ValuesIn(sc::kReadinessStates),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

TEST_F(Readiness, AnEmptyPoolWithEveryRequestDeliveredIsReady) {
    EXPECT_EQ(Ready(), 1u);
    EXPECT_TRUE(fakes_.Calls().empty());
}

// The scene must still answer 1 with 0 and 5 in these words: readiness rests on no state being 2,
// not on every state having reached the delivered value.
TEST_F(Readiness, OnlyState2HoldsTheSceneBack) {
    image_.Write<uint32_t>(kScene + 84, 0u);
    image_.Write<uint32_t>(kScene + 4764, 5u);
    EXPECT_EQ(Ready(), 1u);
}

struct CheckCase {
    uint32_t kind;
    uint64_t answer;
    uint64_t ready;
};

class KindChecks : public Readiness, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(KindChecks, AClaimedRecordIsAskedWithItselfAndItsAnswerDecides) {
    const CheckCase& c = GetParam();
    // The free record comes first in the list, so a scan that ignored the state would ask
    // records[0] and make two calls instead of one.
    const auto records = Fill(ListB(c.kind), {0, 3});
    CheckAnswers(c.kind, c.answer);
    EXPECT_EQ(Ready(), c.ready);
    const auto calls = fakes_.Calls();
    ASSERT_EQ(calls.size(), 1u) << "the free record is not asked";
    EXPECT_EQ(calls[0].address, kChecks[c.kind]);
    EXPECT_EQ(calls[0].at_entry.r3, records[1]);
}

// The last two cases fix how wide the answer is. 0xFFFFFFFF00000000 has a zero low word and counts
// as no, while 0x100 has a zero low byte but a nonzero low word and counts as yes, so exactly the
// low 32 bits of r3 decide.
INSTANTIATE_TEST_SUITE_P(Kinds, KindChecks,
                         ::testing::Values(CheckCase{1, 0, 0}, CheckCase{1, 1, 1}, CheckCase{2, 0, 0},
                                           CheckCase{3, 0, 0}, CheckCase{4, 0, 0}, CheckCase{5, 0, 0},
                                           CheckCase{6, 0, 0}, CheckCase{6, 0xFFFFFFFF00000000ull, 0},
                                           CheckCase{4, 0x100u, 1}),
                         [](const auto& info) {
                             // Kinds 1, 4 and 6 appear more than once, so the index keeps the
                             // names apart: Kind1Case0 and Kind1Case1.
                             return "Kind" + std::to_string(info.param.kind) + "Case" + std::to_string(info.index);
                         });

struct KindZeroCase {
    const char* name;
    uint64_t answer;
    uint32_t block_state;
    uint64_t ready;
};

class KindZero : public Readiness, public ::testing::WithParamInterface<KindZeroCase> {};

// Unlike the other kinds' checks, this one receives the block address stored in the record, not
// the record itself. Both conditions must hold: answer 1 with block state 2 is not ready, and
// neither is answer 0 with block state 3. The check is called once in all three cases.
TEST_P(KindZero, TheCheckTakesTheRecordsBlockAndTheBlocksRequestCounts) {
    const KindZeroCase& c = GetParam();
    const auto records = Fill(ListB(0), {3});
    image_.Write<uint32_t>(records[0] + sc::kRecordCheckWord, kBlock);
    image_.Write<uint32_t>(kBlock + sc::kBlockRequestState, c.block_state);
    CheckAnswers(0, c.answer);
    EXPECT_EQ(Ready(), c.ready);
    ASSERT_EQ(fakes_.CallCount(kChecks[0]), 1u);
    EXPECT_EQ(fakes_.CallsTo(kChecks[0])[0].at_entry.r3, kBlock);
}

INSTANTIATE_TEST_SUITE_P(Cases, KindZero,
                         ::testing::Values(KindZeroCase{"Ready", 1, 3, 1}, KindZeroCase{"CheckSaysNo", 0, 3, 0},
                                           KindZeroCase{"BlockOutstanding", 1, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Readiness, ACarModelStillLoadingMakesTheSceneNotReady) {
    const auto records = Fill(ListB(7), {3, 3});
    EXPECT_EQ(Ready(), 1u);
    // A car model is judged by a word of its own. Only the second model's word is set, so the scan
    // has to go past the ready first one to find it.
    image_.Write<uint32_t>(records[1] + sc::kModelNotReady, 1u);
    EXPECT_EQ(Ready(), 0u);
    // The not-ready word stays 1, so only the change to the free state can bring the answer back
    // to 1.
    image_.Write<uint32_t>(records[1] + sc::kRecordState, 0u);
    EXPECT_EQ(Ready(), 1u) << "a free model is not asked";
}

TEST_F(Readiness, TheFirstRecordNotReadyEndsTheScan) {
    Fill(ListB(1), {3});
    Fill(ListB(2), {3, 3});
    Fill(ListB(5), {3});
    // Kind 2 has two claimed records but its check runs once, so the scan stops within the list at
    // the first refusal and never gets to kind 5.
    CheckAnswers(2, 0);
    EXPECT_EQ(Ready(), 0u);
    EXPECT_EQ(fakes_.CallCount(kChecks[1]), 1u);
    EXPECT_EQ(fakes_.CallCount(kChecks[2]), 1u);
    EXPECT_EQ(fakes_.CallCount(kChecks[5]), 0u);
}

// The request states change on another thread (the archive's callback)
// while the main thread polls; the scene becomes ready once the writer is
// done, whatever the interleaving.
TEST_F(Readiness, PollingWhileAnotherThreadDeliversTheRequests) {
    for (uint32_t state : sc::kReadinessStates) image_.Write<uint32_t>(kScene + state, sc::kRequestOutstanding);
    uint8_t* base = image_.base();
    std::thread writer([base] {
        for (uint32_t state : sc::kReadinessStates) {
            // Guest words are big-endian, hence the byte swap before the host store. Relaxed order
            // is enough because the states stand alone: no other data is published through them.
            std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base + kScene + state))
                .store(__builtin_bswap32(sc::kRequestDelivered), std::memory_order_relaxed);
        }
    });
    // Ends only once the last outstanding state has been overwritten; a readiness test that missed
    // a delivery would hang here rather than fail.
    while (Ready() == 0) {
    }
    writer.join();
    EXPECT_EQ(Ready(), 1u);
}

// ---- FreeB ----

class Release : public Pools {
protected:
    Release() {
        // The fake only answers 1 and leaves the memory alone, so a freed record's links can still
        // be read and a walk can pass through it.
        fakes_.BindBody(kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    }
    // The destructor: records its record; with `unlink` it also takes the
    // node out of its list (head, tail, neighbours, count), as a destructor
    // of a linked node may.
    void Destructor(bool unlink) {
        // The node holds its list at +4, the next node at +8 and the previous one at +12. Zero
        // marks an end, so removing the only node sets both head and tail to 0 and the count from
        // 1 to 0. The node's own links are left as they were.
        fakes_.Bind(kDestructor, [unlink](PPCContext& ctx, uint8_t* base) {
            if (!unlink) return;
            const auto node = static_cast<uint32_t>(ctx.r3);
            const uint32_t list = guest::load_be<uint32_t>(base, node + 4);
            const uint32_t next = guest::load_be<uint32_t>(base, node + 8);
            const uint32_t previous = guest::load_be<uint32_t>(base, node + 12);
            if (previous != 0) guest::store_be<uint32_t>(base, previous + 8, next);
            else guest::store_be<uint32_t>(base, list + sc::kListHead, next);
            if (next != 0) guest::store_be<uint32_t>(base, next + 12, previous);
            else guest::store_be<uint32_t>(base, list + sc::kListTail, previous);
            guest::store_be<uint32_t>(base, list + sc::kListCount,
                                      guest::load_be<uint32_t>(base, list + sc::kListCount) - 1);
        });
    }
    // Answers the freed addresses in call order and checks r4 and r5 of each call on the way.
    // These are EXPECTs because a fatal assertion cannot be used in a function that returns a
    // value.
    std::vector<uint32_t> Freed() const {
        std::vector<uint32_t> freed;
        for (const auto& call : fakes_.CallsTo(kVirtualFree)) {
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), 0u);
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r5), 0x8000u);
            freed.push_back(static_cast<uint32_t>(call.at_entry.r3));
        }
        return freed;
    }
    static constexpr const char* kWalkLine = "which this release has already freed";
};

TEST_F(Release, ALinkedListIsFreedRecordByRecordThroughItsFreedNodes) {
    test_support::LogFileCapture log;
    Destructor(false);
    const auto parts = Fill(ListB(1), {3, 0, 3});
    const auto models = Fill(ListB(7), {3, 3});
    Call(&sub_820C59B0, kScene);
    const std::vector<uint32_t> all{parts[0], parts[1], parts[2], models[0], models[1]};
    EXPECT_EQ(Freed(), all) << "every record, whatever its state, kind by kind in list order";
    const auto destroyed = fakes_.CallsTo(kDestructor);
    ASSERT_EQ(destroyed.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(destroyed[i].at_entry.r3, all[i]);
        EXPECT_EQ(destroyed[i].at_entry.r4, 0u);
    }
    // The readiness test runs first: its checks precede every destructor.
    const auto calls = fakes_.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].address, kChecks[1]);
    const std::string text = log.Text();
    // Position 1 is reached from the head, which is still the freed parts[0]. Position 2 of kind 1
    // and position 1 of kind 7 cross freed nodes too, yet only the first crossing is logged.
    EXPECT_EQ(test_support::Occurrences(text, kWalkLine), 1u) << text;
    EXPECT_NE(text.find("kind 1 position 1 walks through record " + fmt::format("{:08X}", parts[0])),
              std::string::npos)
        << text;
}

TEST_F(Release, AnUnlinkingDestructorStillFreesEveryRecordOnce) {
    test_support::LogFileCapture log;
    Destructor(true);
    const auto parts = Fill(ListB(3), {3, 3, 3, 3, 3});
    Call(&sub_820C59B0, kScene);
    // Five positions, the count as the walk begins. Position 0 frees the
    // head; the list shrinks under the position, so positions 1 and 2 are
    // the third and fifth records; positions 3 and 4 are past the end of
    // the two left, where List::At answers the head.
    EXPECT_EQ(Freed(), (std::vector<uint32_t>{parts[0], parts[2], parts[4], parts[1], parts[3]}));
    EXPECT_EQ(image_.Read<uint32_t>(ListB(3) + sc::kListCount), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(ListB(3) + sc::kListHead), 0u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), kWalkLine), 0u) << "the walk never reaches a freed node";
}

TEST_F(Release, AnEmptyPoolFreesNothingAndSaysNothing) {
    test_support::LogFileCapture log;
    Destructor(false);
    Call(&sub_820C59B0, kScene);
    EXPECT_TRUE(fakes_.Calls().empty());
    EXPECT_EQ(test_support::Occurrences(log.Text(), kWalkLine), 0u);
}

TEST_F(Release, OneLineForAReleaseThatWalksFreedNodesInSeveralKinds) {
    test_support::LogFileCapture log;
    Destructor(false);
    Fill(ListB(2), {3, 3, 3});
    Fill(ListB(6), {3, 3});
    Call(&sub_820C59B0, kScene);
    EXPECT_EQ(Freed().size(), 5u);
    // Freed nodes are crossed at positions 1 and 2 of kind 2 and at position 1 of kind 6, so a
    // line per position would give three and a line per kind two.
    EXPECT_EQ(test_support::Occurrences(log.Text(), kWalkLine), 1u) << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
