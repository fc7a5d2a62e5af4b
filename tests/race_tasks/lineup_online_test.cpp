// The online race's ready exchange in the line-up: once the cars are lined
// up, every tick sends the ready message (type 21) to each peer, the first
// time to the peer port and later to the main port, until the other console's
// ready word reads 1; after 901 sends the input words are set once and the
// line-up keeps waiting, with a warning every 10 s. A peer vector that is not
// a whole number of peers ends the walk at its end with one error line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lineup_tick_fixture.h"
#include "support/log_file_capture.h"

namespace lineup_test {
namespace {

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
        image.Write<uint32_t>(kInputWordA, 0);
        image.Write<uint32_t>(kInputWordB, 0);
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

TEST(ReadyExchange, After901SendsSetsTheInputWordsOnceAndKeepsWaiting) {
    Exchange e;
    e.SetWord(rm::kLineUpCounter, 900);
    e.Tick();
    EXPECT_EQ(e.TakeCalls().size(), 2u);
    EXPECT_EQ(e.Word(rm::kLineUpCounter), 901u);
    EXPECT_EQ(e.image.Read<uint32_t>(kInputWordA), 0u);

    e.image.Write<uint32_t>(kReadyWord, 1);  // an answer after the 901st send is no longer looked at
    e.Tick();
    EXPECT_TRUE(e.TakeCalls().empty());
    EXPECT_EQ(e.image.Read<uint32_t>(kInputWordA), 1u);
    EXPECT_EQ(e.image.Read<uint32_t>(kInputWordB), 6u);
    EXPECT_EQ(e.Word(rm::kLineUpCounter), 901u);

    e.image.Write<uint32_t>(kInputWordB, 0);
    e.Tick();
    EXPECT_EQ(e.image.Read<uint32_t>(kInputWordB), 0u);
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
    EXPECT_EQ(LinesWith(text, "is not a whole number of 384-byte peers"), c.error_lines) << text;
    EXPECT_EQ(LinesWith(text, "trap"), 0u) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Lineup, PeerWalk,
    testing::Values(VectorCase{"TwoWholePeers", kPeers, kPeers + 768, {kPeerA, kPeerB}, 0},
                    VectorCase{"AnEmptyVector", kPeers, kPeers, {}, 0},
                    VectorCase{"TwoPeersAndAHundredBytes", kPeers, kPeers + 768 + 100, {kPeerA, kPeerB, 0xDEAD0003u}, 1},
                    VectorCase{"AnEndBeforeTheFirst", kPeers + 768, kPeers, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadyExchange, AWaitOfTwentyFiveSecondsWarnsTwice) {
    test_support::LogFileCapture log("qel_lineup_log");
    Exchange e;
    for (uint32_t tick = 0; tick < 25 * 30; ++tick) e.Tick();
    const std::string text = log.Text();
    EXPECT_EQ(LinesWith(text, "state 21 still waiting for"), 2u) << text;
    EXPECT_EQ(LinesWith(text, "race rules: state 21 still waiting for the other console's ready answer after 20 s"), 1u)
        << text;

    e.image.Write<uint32_t>(kReadyWord, 1);
    e.Tick();
    EXPECT_EQ(e.Posted(), std::vector<uint32_t>{26});
    // The answer ended the wait: the next exchange counts from its start.
    e.image.Write<uint32_t>(kReadyWord, 0);
    e.SetWord(rm::kLineUpFlag, 1);
    for (uint32_t tick = 0; tick < 299; ++tick) e.Tick();
    EXPECT_EQ(LinesWith(log.Text(), "still waiting"), 2u);
    e.Tick();
    EXPECT_EQ(LinesWith(log.Text(), "still waiting"), 3u);
}

}  // namespace
}  // namespace lineup_test
