// The online race's ready exchange in the line-up: once the cars are lined
// up, every tick sends the ready message (type 21) to each peer, the first
// time to the peer port and later to the main port, until the other console's
// ready word reads 1; after 901 sends the controls' interruption state and
// reason are set once and the line-up keeps waiting, with a warning every
// 10 s of the exchange. A peer vector that is not a whole number of peers
// ends the walk at its end with one error line per exchange.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lineup_tick_fixture.h"
#include "race_wait_warning.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace lineup_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kPeers = kScratch + 0x600000;
constexpr uint32_t kPeerA = 0xC0A80017u;
constexpr uint32_t kPeerB = 0x0A000102u;
constexpr uint32_t kSingle = 0xAC10FE01u;
constexpr uint8_t kType = 21;

// A lined-up online race on a stage of type 2 with two peers in the vector.
struct Exchange : LineUp {
    Exchange() {
        Online();
        SetWord(rm::kLineUpFlag, 1);
        image.Write<uint32_t>(online::kPeerSocketSwitch, 1);
        image.Write<uint32_t>(online::kPeerAddress, kSingle);
        image.Write<uint32_t>(kPeers + online::kPeerAddressOffset, kPeerA);
        image.Write<uint32_t>(kPeers + online::kPeerSize + online::kPeerAddressOffset, kPeerB);
        Vector(kPeers, kPeers + 2 * online::kPeerSize);
        image.Write<uint32_t>(kReadyWord, 0);
        image.Write<uint8_t>(online::kSeatByte, 1);
        image.Write<uint32_t>(kInterruptionState, 0);
        image.Write<uint32_t>(kInterruptionReason, 0);
    }
    void Vector(uint32_t first, uint32_t end) const {
        image.Write<uint32_t>(online::kPeerListBegin, first);
        image.Write<uint32_t>(online::kPeerListEnd, end);
    }
};

TEST(ReadyExchange, SendsToEachPeerFirstThroughThePeerPortThenTheMainPortUntilTheAnswer) {
    Exchange e;
    e.Tick();
    EXPECT_EQ(e.TakeCalls(), (std::vector<Call>{{"SendToPeer", kType, kPeerA}, {"SendToPeer", kType, kPeerB}}));
    EXPECT_EQ(e.Word(rm::kLineUpCounter), 1u);
    for (uint32_t tick = 2; tick <= 4; ++tick) {
        e.Tick();
        EXPECT_EQ(e.TakeCalls(), (std::vector<Call>{{"SendTo", kType, kPeerA}, {"SendTo", kType, kPeerB}}));
        EXPECT_EQ(e.Word(rm::kLineUpCounter), tick);
    }
    EXPECT_TRUE(e.Posted().empty());
    EXPECT_EQ(e.image.Read<uint8_t>(online::kSeatByte), 1u);

    e.image.Write<uint32_t>(kReadyWord, 1);
    e.SetWord(rm::kSettleCounter, 30);
    e.Tick();
    EXPECT_EQ(e.TakeCalls(),
              (std::vector<Call>{{"SendTo", kType, kPeerA}, {"SendTo", kType, kPeerB}, {"ClearAll"}}));
    EXPECT_EQ(e.image.Read<uint8_t>(online::kSeatByte), 0xFFu);
    EXPECT_EQ(e.Posted(), std::vector<uint32_t>{26});
    for (const uint32_t word : {rm::kSettleCounter, rm::kWord9632, rm::kStateTicks, rm::kLineUpFlag, rm::kLineUpCounter})
        EXPECT_EQ(e.Word(word), 0u) << word;
}

TEST(ReadyExchange, WithoutThePeerSocketsSendsToTheSingleAddress) {
    Exchange e;
    e.image.Write<uint32_t>(online::kPeerSocketSwitch, 0);
    e.Tick();
    e.Tick();
    EXPECT_EQ(e.TakeCalls(), (std::vector<Call>{{"SendToPeer", kType, kSingle}, {"SendTo", kType, kSingle}}));
}

TEST(ReadyExchange, AnOnlineStageOfType1StartsTheCountdownWithoutSending) {
    Exchange e;
    e.SetStageType(1);
    e.Tick();
    EXPECT_EQ(e.TakeCalls(), std::vector<Call>{{"ClearAll"}});
    EXPECT_EQ(e.Posted(), std::vector<uint32_t>{26});
    EXPECT_EQ(e.image.Read<uint8_t>(online::kSeatByte), 1u);
}

TEST(ReadyExchange, TheOnlineLineUpHasNoTickLimitEvenWithARivalOutOfReach) {
    Exchange e;
    e.Place(2, 0, 1);
    e.Point(0, 1, 1.0e6f, 0, 0);
    e.SetWord(rm::kStateTicks, 899);
    for (int tick = 0; tick < 3; ++tick) e.Tick();
    EXPECT_EQ(e.Word(rm::kStateTicks), 899u);
    EXPECT_EQ(e.Word(rm::kPhase), 0u);
    EXPECT_EQ(e.Word(rm::kLineUpCounter), 3u);
}

TEST(ReadyExchange, After901SendsSetsTheInterruptionStateAndReasonOnceAndKeepsWaiting) {
    Exchange e;
    e.SetWord(rm::kLineUpCounter, 900);
    e.Tick();
    EXPECT_EQ(e.TakeCalls().size(), 2u);
    EXPECT_EQ(e.Word(rm::kLineUpCounter), 901u);
    EXPECT_EQ(e.image.Read<uint32_t>(kInterruptionState), 0u);

    e.image.Write<uint32_t>(kReadyWord, 1);  // an answer after the 901st send is no longer looked at
    e.Tick();
    EXPECT_TRUE(e.TakeCalls().empty());
    EXPECT_EQ(e.image.Read<uint32_t>(kInterruptionState), 1u);
    EXPECT_EQ(e.image.Read<uint32_t>(kInterruptionReason), 6u);
    EXPECT_EQ(e.Word(rm::kLineUpCounter), 901u);

    e.image.Write<uint32_t>(kInterruptionReason, 0);
    e.Tick();
    EXPECT_EQ(e.image.Read<uint32_t>(kInterruptionReason), 0u);
    EXPECT_TRUE(e.Posted().empty());
    EXPECT_EQ(e.Word(rm::kLineUpFlag), 1u);
}

// The peer vector's walk ends at the first iterator at or past its end.
struct VectorCase {
    const char* name;
    uint32_t first, end;
    std::vector<uint32_t> sent_to;
    size_t error_lines;
};
void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.name; }

class PeerWalk : public testing::TestWithParam<VectorCase> {};

TEST_P(PeerWalk, StopsAtTheEndOfTheVector) {
    const VectorCase& c = GetParam();
    test_support::LogFileCapture log("qel_lineup_log");
    Exchange e;
    e.image.Write<uint32_t>(kPeers + 2 * online::kPeerSize + online::kPeerAddressOffset, 0xDEAD0003u);
    e.image.Write<uint32_t>(kPeers + 3 * online::kPeerSize + online::kPeerAddressOffset, 0xDEAD0004u);
    e.Vector(c.first, c.end);
    e.Tick();
    std::vector<uint32_t> sent_to;
    for (const Call& call : e.TakeCalls()) {
        EXPECT_EQ(call.name, "SendToPeer");
        sent_to.push_back(call.r4);
    }
    EXPECT_EQ(sent_to, c.sent_to);
    EXPECT_EQ(e.Word(rm::kLineUpCounter), 1u);
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "is not a whole number of 384-byte peers"), c.error_lines) << text;
    EXPECT_EQ(test_support::Occurrences(text, "trap"), 0u) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Lineup, PeerWalk,
    testing::Values(VectorCase{"TwoWholePeers", kPeers, kPeers + 768, {kPeerA, kPeerB}, 0},
                    VectorCase{"AnEmptyVector", kPeers, kPeers, {}, 0},
                    VectorCase{"TwoPeersAndAHundredBytes", kPeers, kPeers + 768 + 100, {kPeerA, kPeerB, 0xDEAD0003u}, 1},
                    VectorCase{"AnEndBeforeTheFirst", kPeers + 768, kPeers, {}, 1},
                    // The step past the first peer passes 2^32: still past the end.
                    VectorCase{"APeerAtTheTopOfMemory", 0xFFFFFF00u, 0xFFFFFFF0u, {0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadyExchange, AWaitOfTwentyFiveSecondsWarnsTwice) {
    test_support::LogFileCapture log("qel_lineup_log");
    Exchange e;
    for (uint32_t tick = 0; tick < 25 * 30; ++tick) e.Tick();
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "state 21 still waiting for"), 2u) << text;
    std::string line(race_wait_warning::kRaceRules);
    line += ": state 21 still waiting for the other console's ready answer after 20 s";
    EXPECT_EQ(test_support::Occurrences(text, line), 1u) << text;

    e.image.Write<uint32_t>(kReadyWord, 1);
    e.Tick();
    EXPECT_EQ(e.Posted(), std::vector<uint32_t>{26});
    // The answer ended the wait: the next exchange counts from its start.
    e.image.Write<uint32_t>(kReadyWord, 0);
    e.SetWord(rm::kLineUpFlag, 1);
    for (uint32_t tick = 0; tick < 299; ++tick) e.Tick();
    EXPECT_EQ(test_support::Occurrences(log.Text(), "still waiting"), 2u);
    e.Tick();
    EXPECT_EQ(test_support::Occurrences(log.Text(), "still waiting"), 3u);
}

TEST(PeerWalkLog, AVectorThatStaysBadWritesOneLinePerExchange) {
    test_support::LogFileCapture log("qel_lineup_log");
    Exchange e;
    e.Vector(kPeers, kPeers + 2 * online::kPeerSize + 100);
    e.Tick();
    e.Tick();
    EXPECT_EQ(e.Word(rm::kLineUpCounter), 2u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "is not a whole number of 384-byte peers"), 1u) << log.Text();
}

// A line-up left while its exchange waited (a quit, an interruption: the
// module's words start over, no answer and no message 19 came) leaves no
// count behind: the next exchange's first warning is at its own 10 s.
TEST(ReadyExchange, ANewLineUpCountsItsWaitFromItsOwnStart) {
    test_support::LogFileCapture log("qel_lineup_log");
    Exchange e;
    for (uint32_t tick = 0; tick < 200; ++tick) e.Tick();
    ASSERT_EQ(e.Word(rm::kLineUpCounter), 200u);

    for (const uint32_t word : {rm::kSettleCounter, rm::kLineUpFlag, rm::kLineUpCounter}) e.SetWord(word, 0);
    uint32_t settling = 0;
    while (e.Word(rm::kLineUpFlag) == 0) {
        e.Tick();
        ASSERT_LT(++settling, 31u);
    }
    ASSERT_EQ(e.Word(rm::kLineUpCounter), 0u);
    for (uint32_t tick = 1; tick < 300; ++tick) e.Tick();
    EXPECT_EQ(test_support::Occurrences(log.Text(), "still waiting"), 0u) << log.Text();
    e.Tick();
    EXPECT_EQ(test_support::Occurrences(log.Text(), "still waiting"), 1u) << log.Text();
    EXPECT_TRUE(e.Posted().empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace lineup_test
