// OnlineRacers::Exchange's sending half: the local racer's state packed into
// the type-12 message byte for byte, the pad whose identity it carries, the
// single peer or every peer of the list, and the passes that send nothing.
#include <gtest/gtest.h>

#include "online_fixture.h"
#include "support/race_image.h"

namespace online_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rd = race_data;
namespace race = test_support::race;

// Runs Exchange, in the main for a local racer, and compares the bytes of the recorded datagrams
// with ExpectedDatagram, which is given the same image, a pad and a time in milliseconds. The pad
// word decides whose identity is sent, the car flags decide which racers count, and the peer
// switch decides between the single peer and the list. The tests change these from the fixture's
// working state; those that leave the message without a racer expect no datagram at all.
struct PadCase {
    const char* name;
    uint32_t pad_word;
    uint32_t pad;  // whose identity the message carries
};

class PadChoice : public testing::TestWithParam<PadCase> {};

// One tick is a thirtieth of a second, so 3,661 ticks are 122,033.3 ms, sent as 122,033.
TEST_P(PadChoice, TheDatagramCarriesTheLocalRacersStateAndTheFirstSignedInPad) {
    OnlineRace race(/*local=*/true, /*remote=*/false, /*ticks=*/3661);
    race.image.Write<uint32_t>(on::kPadWord, GetParam().pad_word);
    race.Exchange();

    ASSERT_EQ(race.datagrams.size(), 1u);
    EXPECT_EQ(race.datagrams[0].address, kSinglePeer);
    EXPECT_EQ(race.datagrams[0].bytes, ExpectedDatagram(race.image, GetParam().pad, MsOfTicks(3661)));
    EXPECT_EQ(MsOfTicks(3661), 122033) << "2 min 2 s and one tick";
    EXPECT_TRUE(race.body_calls.empty()) << "a local racer's body is only read";
}

// The low four bits stand for pads 0 to 3 and the lowest set one wins: 0xC has bits 2 and 3 and
// takes pad 2. Bits above them are ignored, as 0xFFF2 shows by taking pad 1.
INSTANTIATE_TEST_SUITE_P(
    Pads, PadChoice,
    testing::Values(PadCase{"OnlyPad0", 0x1, 0}, PadCase{"OnlyPad1", 0x2, 1}, PadCase{"Pads2And3TakePad2", 0xC, 2},
                    PadCase{"OnlyPad3", 0x8, 3}, PadCase{"AllPadsTakePad0", 0xF, 0},
                    PadCase{"HighBitsBesidePad1TakePad1", 0xFFF2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct TimeCase {
    const char* name;
    int32_t ticks;
};

class RaceTimes : public testing::TestWithParam<TimeCase> {};

TEST_P(RaceTimes, TheMessageTimeIsTheRaceTimeInMilliseconds) {
    OnlineRace race(true, false, GetParam().ticks);
    race.Exchange();
    ASSERT_EQ(race.datagrams.size(), 1u);
    EXPECT_EQ(race.datagrams[0].bytes, ExpectedDatagram(race.image, 0, MsOfTicks(GetParam().ticks)));
}

// 108,031 ticks is 3,601,033 ms, just over an hour, and -95 ticks is -3,166 ms.
INSTANTIATE_TEST_SUITE_P(Times, RaceTimes,
                         testing::Values(TimeCase{"Zero", 0}, TimeCase{"OneTick", 1}, TimeCase{"OneSecond", 30},
                                         TimeCase{"AnHourAndABit", 108031}, TimeCase{"BeforeTheStart", -95}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OnlineSend, EveryPeerOfTheListGetsTheSameDatagramInListOrder) {
    OnlineRace race(true, false);
    constexpr uint32_t kPeers = 0x4A800000u;
    const uint32_t addresses[] = {0x0A000011u, 0xC0A80105u, 0x7F000001u};
    for (uint32_t p = 0; p < 3; ++p) race.image.Write<uint32_t>(kPeers + on::kPeerSize * p + 8, addresses[p]);
    race.image.Write<uint32_t>(on::kPeerListBegin, kPeers);
    race.image.Write<uint32_t>(on::kPeerListEnd, kPeers + 3 * on::kPeerSize);
    // With the switch at 1 the list is used instead of the single peer; its end is one past the
    // last record.
    race.image.Write<uint32_t>(on::kPeerSocketSwitch, 1);
    race.Exchange();

    ASSERT_EQ(race.datagrams.size(), 3u);
    for (uint32_t p = 0; p < 3; ++p) {
        EXPECT_EQ(race.datagrams[p].address, addresses[p]);
        EXPECT_EQ(race.datagrams[p].bytes, race.datagrams[0].bytes);
    }
    EXPECT_EQ(race.datagrams[0].bytes, ExpectedDatagram(race.image, 0, MsOfTicks(300)));
}

// Equal begin and end words make an empty list, and there is no falling back to the single peer.
TEST(OnlineSend, AnEmptyPeerListSendsNothing) {
    OnlineRace race(true, false);
    race.image.Write<uint32_t>(on::kPeerSocketSwitch, 1);
    race.image.Write<uint32_t>(on::kPeerListBegin, 0x4A800000u);
    race.image.Write<uint32_t>(on::kPeerListEnd, 0x4A800000u);
    race.Exchange();
    EXPECT_TRUE(race.datagrams.empty());
}

// A pass whose message holds no racer state sends nothing: no pad signed in,
// no local racer, or only the followed racer (car flags 0x4).
TEST(OnlineSend, APadWordWithoutPadBitsSendsNothing) {
    OnlineRace race(true, true);
    race.image.Write<uint32_t>(on::kPadWord, 0xFFF0);
    race.Exchange();
    EXPECT_TRUE(race.datagrams.empty());
}

TEST(OnlineSend, OnlyARemoteRacerSendsNothing) {
    OnlineRace race(false, true);
    race.Exchange();
    EXPECT_TRUE(race.datagrams.empty());
}

TEST(OnlineSend, TheFollowedRacerWithoutTheRemoteBitAddsNothing) {
    OnlineRace race(true, false);
    race.image.Write<uint32_t>(race::CarEntry(kLocalKey) + rd::car_entry::kFlags, 0x4);
    race.Exchange();
    EXPECT_TRUE(race.datagrams.empty());
}

TEST(OnlineSend, TheRemoteBitWinsOverTheFollowedBit) {
    OnlineRace race(false, true);
    // 0x404 is the followed bit 0x4 together with the remote bit 0x400. No datagram or body call
    // would show which one won, so the cleared record bit and a set received time make the reset
    // the visible sign.
    race.image.Write<uint32_t>(race::CarEntry(kRemoteKey) + rd::car_entry::kFlags, 0x404);
    race.SetRecordBit(false);
    race.image.Write<uint32_t>(on::kReceivedTime, 1234);
    race.Exchange();
    EXPECT_EQ(race.image.Read<uint32_t>(on::kReceivedTime), kNoTime) << "the replay ran and reset the history";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace online_test
