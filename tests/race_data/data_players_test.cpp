// RaceData::AddPlayer: the first local player's car takes racer flag 0x1 and
// the second's 0x80, later ones neither; a non-zero flag adds 0x400; the
// flags are set in the caller's car before it is copied, the player is
// counted even when the car is refused, and such a refusal is logged once
// per race.
#include <string>

#include "data_fixture.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace data_test {
namespace {
namespace QEL_TEST_UNIT {

namespace flags = rd::racer_flags;

constexpr uint32_t kCarFlags = 0x00010000u;  // a bit of another owner
constexpr uint32_t kWordArgument = 0x00C0FFEEu;
constexpr uint32_t kValueBits = 0x3F400000u;  // 0.75
// The model number is part of the text, so a case that counts this line has to add a car of model
// 72.
constexpr const char* kRefusedLine = "AddPlayer: car refused (model 72), player still counted";

class AddPlayerTest : public RaceDataTest {
protected:
    // The callees are bound before ResetRace because RaceData::Reset itself runs here. The racer
    // count is set after it, so whatever the reset leaves there, a case starts with two racers.
    AddPlayerTest() : RaceDataTest({.cars = 2}) {
        fakes_.BindBody(kCarClear);
        for (uint32_t callee : {kSetupSetDefault, kRacersReset, kStagesReset, kRacerRecordsReset}) fakes_.BindBody(callee);
        ResetRace();
        SetRaceWord(rd::kRacerCount, 2);
    }
    // Also starts a new race for the refusal log: a line already logged may appear once more
    // afterwards.
    void ResetRace() {
        PPCContext ctx = Context();
        ctx.r3 = race::kRaceData;
        Run(&sub_821020F0, ctx);
    }
    PPCContext AddPlayer(int32_t model, uint64_t flag) {
        WriteCar(image_, kCar, model);
        // Has to follow WriteCar, which fills the flag word with pattern bytes. Rewriting it on
        // each call also keeps the flags of an earlier add out of the next one.
        image_.Write<uint32_t>(kCar + rd::car_entry::kFlags, kCarFlags);
        PPCContext ctx = Context();
        // The garbage upper half shows that the car's address is taken from the low word alone.
        ctx.r3 = kHigh | kCar;
        ctx.r4 = flag;
        ctx.r5 = kWordArgument;
        ctx.f1 = ppc_ops::SingleBitsToDouble(kValueBits);
        Run(&sub_821017C0, ctx);
        return ctx;
    }
    test_support::LogFileCapture log_;
};

struct PlayerCase {
    std::string name;
    uint32_t players_before;
    // Kept at 64 bits so that a case can fill the upper half and leave the low word zero.
    uint64_t flag;  // r4
    uint32_t bits;  // the flag bits the car takes
};
void PrintTo(const PlayerCase& c, std::ostream* os) { *os << c.name; }

class PlayerFlagsTest : public AddPlayerTest, public testing::WithParamInterface<PlayerCase> {};

// Racers::Add is not faked here, so the index, the count and the copied entry come from the real
// add.
TEST_P(PlayerFlagsTest, MarksTheCarCountsThePlayerAndAddsIt) {
    const PlayerCase& c = GetParam();
    SetRaceWord(rd::kPlayerCount, c.players_before);
    const PPCContext ctx = AddPlayer(3, c.flag);

    // The index is the count before the add: two racers are in the list, so the car gets 2 and the
    // count becomes 3.
    EXPECT_EQ(ctx.r3, 2u) << "the racer index";
    EXPECT_EQ(RaceWord(rd::kRacerCount), 3u);
    EXPECT_EQ(RaceWord(rd::kPlayerCount), c.players_before + 1);
    // The flags are or-ed into what the car had: a first player with a non-zero flag ends with
    // 0x10000 | 0x1 | 0x400 = 0x10401, here and in the copied entry.
    EXPECT_EQ(Word(kCar + rd::car_entry::kFlags), kCarFlags | c.bits) << "the caller's car keeps the flags";
    const uint32_t entry = race::CarEntry(2);
    EXPECT_EQ(Word(entry + rd::car_entry::kFlags), kCarFlags | c.bits);
    EXPECT_EQ(Word(entry + rd::car_entry::kAddFloat), kValueBits);
    EXPECT_EQ(Word(entry + rd::car_entry::kAddWord), kWordArgument);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "AddPlayer"), 0u) << log_.Text();
}

// The last two cases split the flag argument: 0x80000000 is non-zero in its low word and adds
// 0x400, while 0xFFFFFFFF00000000 has a zero low word and leaves just the second player's 0x80.
INSTANTIATE_TEST_SUITE_P(
    Players, PlayerFlagsTest,
    testing::Values(PlayerCase{"TheFirstPlayerTakesBitOne", 0, 0, flags::kFirstPlayer},
                    PlayerCase{"TheSecondPlayerTakesBit80", 1, 0, flags::kSecondPlayer},
                    PlayerCase{"TheThirdPlayerTakesNeither", 2, 0, 0},
                    PlayerCase{"TheFourthPlayerTakesNeither", 3, 0, 0},
                    PlayerCase{"AFlagAddsBit400", 0, 1, flags::kFirstPlayer | flags::kPlayerFlag},
                    PlayerCase{"AnyNonZeroFlagAddsBit400", 2, 0x80000000u, flags::kPlayerFlag},
                    PlayerCase{"OnlyTheFlagsLowWordCounts", 1, 0xFFFFFFFF00000000ull, flags::kSecondPlayer}),
    [](const auto& info) { return info.param.name; });

TEST_F(AddPlayerTest, HandsTheCarToRacersAddOnTheRaceDatasList) {
    uint32_t players_seen_by_add = 0;
    // The fake reads the player count at the moment of the call, which pins the order of counting
    // and adding. Its answer of 41 cannot be mistaken for the next index, 2.
    fakes_.BindBody(kRacersAdd, [&](PPCContext& ctx, uint8_t*) {
        players_seen_by_add = RaceWord(rd::kPlayerCount);
        ctx.r3 = 41;
    });
    SetRaceWord(rd::kPlayerCount, 1);
    const PPCContext ctx = AddPlayer(3, 0);
    const auto calls = fakes_.CallsTo(kRacersAdd);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), race::RaceField(rd::kRacers));
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), kCar);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), kWordArgument);
    EXPECT_EQ(ppc_ops::DoubleToSingleBits(calls[0].at_entry.f1), kValueBits);
    EXPECT_EQ(players_seen_by_add, 2u) << "counted before the add";
    EXPECT_EQ(RaceWord(rd::kPlayerCount), 2u);
    EXPECT_EQ(ctx.r3, 41u) << "Racers::Add's answer";
}

TEST_F(AddPlayerTest, ARefusedCarStillCountsThePlayerAndIsLoggedOncePerRace) {
    SetRaceWord(rd::kPlayerCount, 1);
    // Model 72 is the first past the accepted range of 0 to 71.
    const PPCContext ctx = AddPlayer(72, 1);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0xFFFFFFFFu);
    EXPECT_EQ(RaceWord(rd::kPlayerCount), 2u);
    EXPECT_EQ(RaceWord(rd::kRacerCount), 2u);
    // The refusal does not undo the marking: the caller's car is left with 0x10000 | 0x80 | 0x400
    // = 0x10480.
    EXPECT_EQ(Word(kCar + rd::car_entry::kFlags), kCarFlags | flags::kSecondPlayer | flags::kPlayerFlag);
    AddPlayer(72, 0);
    EXPECT_EQ(RaceWord(rd::kPlayerCount), 3u);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), kRefusedLine), 1u) << log_.Text();

    ResetRace();
    AddPlayer(72, 0);
    // The capture holds the whole case's text, so 2 means one line from before the reset and one
    // from after it.
    EXPECT_EQ(test_support::Occurrences(log_.Text(), kRefusedLine), 2u) << "again after a reset";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace data_test
