// RaceRules::CheckContacts: the energy a racer's first contact costs.
// Plausible words: the wall's base scale 800, the car's 0.5, the loss scale
// 0.001, so a wall factor 1 gives base 800 and a car factor 100 base 50.
#include <algorithm>
#include <limits>

#include "energy_fixture.h"

namespace energy_test {
namespace {
namespace QEL_TEST_UNIT {

// Gives a racer one contact, runs the contact check on that racer and compares the energy left.
// The loss is built in steps: factor times base scale, truncated to a 32-bit base, then strength
// times base times loss scale, truncated, doubled and capped at 500. The suites take these steps
// in turn: the exemptions and limits, the base's conversion, the scales read from the title's
// words, and the choice between wall and car.
constexpr uint32_t kWallBaseScale = 0x82001FB0u;
constexpr uint32_t kCarBaseScale = 0x82001FD8u;
constexpr uint32_t kLossScale = 0x820029D8u;

enum class Touch { kNone, kWall, kCar };

struct ContactCase {
    const char* name;
    // 0x1 and 0x80 mark the two players; without either, the car falls under the
    // quarter-of-start-energy rule.
    uint32_t car_flags;
    int32_t energy, start_energy;
    Touch touch;
    float strength;
    int32_t expected;
};

// Wall: 100.5 x 800 x 0.001 = 80.4, truncated to 80 and doubled to 160. Car: 100.5 x 50 x 0.001 =
// 5.025, so 5 and then 10. A negative strength gives -160, which as an unsigned number is huge and
// meets the cap of 500. The exemptions differ: players are spared car contacts below 3001, other
// cars lose nothing below a quarter of their start energy.
const ContactCase kContactCases[] = {
    {"APlayerScrapingAWallLosesTwiceTheScaledStrength", 0x1, 10000, 12000, Touch::kWall, 100.5f, 10000 - 160},
    {"TheSecondPlayerLosesTheSame", 0x80, 10000, 12000, Touch::kWall, 100.5f, 10000 - 160},
    {"APlayerTouchingACarLosesByTheCarFactor", 0x1, 10000, 12000, Touch::kCar, 100.5f, 10000 - 10},
    {"APlayerBelow3001LosesNothingFromACar", 0x1, 3000, 12000, Touch::kCar, 100.5f, 3000},
    {"APlayerAt3001StillLosesFromACar", 0x1, 3001, 12000, Touch::kCar, 100.5f, 3001 - 10},
    {"APlayerBelow3001StillLosesFromAWall", 0x1, 3000, 12000, Touch::kWall, 100.5f, 3000 - 160},
    {"ALossIsAtMost500", 0x1, 10000, 12000, Touch::kWall, 10000.0f, 9500},
    {"ANegativeStrengthCosts500", 0x1, 10000, 12000, Touch::kWall, -100.5f, 9500},
    {"EnergyStopsAtZero", 0x1, 100, 12000, Touch::kWall, 100.5f, 0},
    {"NoContactCostsNothing", 0x1, 10000, 12000, Touch::kNone, 0.0f, 10000},
    {"AnotherCarBelowAQuarterOfItsStartLosesNothing", 0x2, 2999, 12000, Touch::kWall, 100.5f, 2999},
    {"AnotherCarAtAQuarterStillLoses", 0x2, 3000, 12000, Touch::kWall, 100.5f, 3000 - 160},
    {"TheQuarterIsOfTheCarsOwnStartEnergy", 0x0, 1000, 4000, Touch::kWall, 100.5f, 1000 - 160},
};

class CheckContacts : public EnergyTest, public testing::WithParamInterface<ContactCase> {};

TEST_P(CheckContacts, SpendsTheFirstContactsLoss) {
    const ContactCase& c = GetParam();
    // Racer 0 is a bystander at 12000 energy, there to show that the check charges the racer it is
    // given.
    AddRacer(0, 0x1);
    AddRacer(1, c.car_flags);
    Write<float>(kProgress + race_progress::kWallDamageFactor, 1.0f);
    Write<float>(kProgress + race_progress::kCarDamageFactor, 100.0f);
    SetEnergy(1, c.energy);
    Write<int32_t>(Racer(1) + racer_progress::kStartEnergy, c.start_energy);
    // An object of 0 stands for the course, which makes the contact a wall contact.
    if (c.touch != Touch::kNone) GiveContact(1, c.strength, c.touch == Touch::kCar ? kOtherCar : 0u);
    CheckRacer(&sub_82164228, 1);
    EXPECT_EQ(Energy(1), c.expected);
    EXPECT_EQ(Energy(0), 12000) << "only the racer checked pays";
    // Holds even for the case that ends at 0 energy: the contact check spends the energy and
    // reports nothing about it.
    EXPECT_EQ(Result(), std::make_pair(0u, 0u));
}

INSTANTIATE_TEST_SUITE_P(Energy, CheckContacts, testing::ValuesIn(kContactCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The wall base is the low word of the 64-bit truncation of factor x 800:
// a NaN truncates to 0x8000000000000000 (low word 0, no loss), and a base of
// 2^32 + 512 keeps 512 (100.5 x 512 x 0.001 = 51.456, loss 102) where a
// saturating or a full 64-bit conversion would cost the 500 at most.
struct ConversionCase {
    const char* name;
    float wall_factor;
    int32_t expected;
};

// Float rounding makes these bases. 5368709.75 is stored as 5368710, and times 800 that is 2^32 +
// 704, which rounds to 2^32 + 512 at a spacing of 512. 5368709.12 is stored as 5368709, whose
// product 2^32 - 96 rounds up to 2^32.
const ConversionCase kConversionCases[] = {
    {"ANaNWallFactorCostsNothing", std::numeric_limits<float>::quiet_NaN(), 10000},
    {"ABaseAbove32BitsKeepsItsLowWord", 5368709.75f, 10000 - 102},
    {"ABaseOfExactly2To32HasLowWordZero", 5368709.12f, 10000},
};

class CheckContactsConversion : public EnergyTest, public testing::WithParamInterface<ConversionCase> {};

TEST_P(CheckContactsConversion, TakesTheLowWordOfTheTruncatedBase) {
    const ConversionCase& c = GetParam();
    AddRacer(0, 0x1);
    Write<float>(kProgress + race_progress::kWallDamageFactor, c.wall_factor);
    // Well above the 3001 limit and the cap, so an unchanged 10000 can come only from a zero base.
    SetEnergy(0, 10000);
    GiveContact(0, 100.5f, 0u);
    CheckRacer(&sub_82164228, 0);
    EXPECT_EQ(Energy(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Energy, CheckContactsConversion, testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The title's words with values no code would hold: the loss follows them.
class CheckContactsScrambled : public EnergyTest {
protected:
    CheckContactsScrambled() : EnergyTest(ConstantSet::kScrambled) {}
};

// Goes through 64 bits because a direct conversion to int32_t is undefined for values outside its
// range: 2^32 + 512 gives 512. The argument must be finite and fit in int64_t.
int32_t LowWordOfTruncation(float x) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(x))); }

TEST_F(CheckContactsScrambled, ScalesByTheTitlesWords) {
    for (const bool car : {false, true}) {
        AddRacer(0, 0x1);
        // Both factors are set in both passes, so using the wrong one changes the loss.
        Write<float>(kProgress + race_progress::kWallDamageFactor, 0.75f);
        Write<float>(kProgress + race_progress::kCarDamageFactor, 180.0f);
        // Refills the racer, so the car pass does not start from what the wall pass left.
        SetEnergy(0, 9000);
        GiveContact(0, 300.25f, car ? kOtherCar : 0u);
        const float factor = car ? 180.0f : 0.75f;
        const int32_t base = LowWordOfTruncation(factor * K(car ? kCarBaseScale : kWallBaseScale));
        // The base is truncated before it is multiplied, and the grouping fixes where the float
        // products round; another order could change the truncated result.
        const float d = (300.25f * static_cast<float>(base)) * K(kLossScale);
        const uint32_t loss = std::min<uint32_t>(2u * static_cast<uint32_t>(LowWordOfTruncation(d)), 500u);
        // With a loss of 0 the comparison below would pass even if the check did nothing.
        ASSERT_GT(loss, 0u) << "the case must cost something";
        CheckRacer(&sub_82164228, 0);
        EXPECT_EQ(Energy(0), 9000 - static_cast<int32_t>(loss)) << (car ? "car" : "wall");
    }
}

using CheckContactsObject = EnergyTest;

TEST_F(CheckContactsObject, AContactWhoseObjectIsHiddenCountsAsTheCourse) {
    // Contact::Object gives 0 when the first byte of the word +4 is set.
    AddRacer(0, 0x1);
    Write<float>(kProgress + race_progress::kWallDamageFactor, 1.0f);
    Write<float>(kProgress + race_progress::kCarDamageFactor, 100.0f);
    GiveContact(0, 100.5f, kOtherCar);
    // Guest words are big-endian, so this sets the first byte, at +4, to 1.
    Write<uint32_t>(Contact(0) + 4, 0x01000000u);
    CheckRacer(&sub_82164228, 0);
    // The wall's loss of 160 and not the car's 10, although the contact was given another car as
    // its object.
    EXPECT_EQ(Energy(0), 12000 - 160);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace energy_test
