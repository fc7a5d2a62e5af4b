// The pace states' steps by the gap to the target car: for each state a table
// of gaps at and one step beside each of its constants, on the plausible
// constants, with what the target speed becomes (capped, raised or replaced,
// or left); every row through the state's step and through
// AiDriver::UpdateState, and both forms word for word on the scrambled and
// the plausible set. The shared set keeps the gaps behind of states 2 and 3
// in an order that leaves some branches unreachable (the crawl gap 3 below
// the match gap 8, the held gap 0.5 below the own-speed gap 3), so the rows
// for those branches write the two words in the title's order first.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "ai_drivers/records.h"
#include "pace_fixture.h"

namespace pace_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
using test_support::physics::WriteK;

constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000A34u, kUnlimited = 0x82001FC0u, kLowest = 0x82002568u;
constexpr uint32_t kHeldRatio = 0x82002A2Cu, kCloseUpRatio = 0x820029D4u, kQueueRatio = 0x82002A3Cu;
constexpr uint32_t kWaitSpeed = 0x82000F14u, kMatchBehind2 = 0x82002834u, kOwnSpeedBehind3 = 0x82002674u;
constexpr uint32_t kHeldBehind3 = 0x82001FD8u, kCrawlBehind = 0x82002A0Cu;
constexpr uint32_t kCloseUpAhead2 = 0x82008E54u, kUnlimitedAhead2 = 0x82008E4Cu, kFollowAhead2 = 0x82008E50u;
constexpr uint32_t kUnlimitedAhead3 = 0x8200895Cu, kCloseUpAhead3 = 0x82008E58u, kStopAhead4 = 0x82008D40u;
constexpr uint32_t kUnlimitedBehind4 = 0x8200257Cu, kCappedAhead5 = 0x82008E48u, kSlowingFloor6 = 0x82008948u;
constexpr uint32_t kOwnLength6 = 0x820021E8u;
constexpr uint32_t kLiteral = 0, kNaN = 1;  // not constants: a gap given as a value, a NaN gap

constexpr uint32_t kTargetSlot = 4;
constexpr uint32_t kQuietNaN = 0x7FC00000u;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The gaps behind of states 2 and 3 in the title's order: the held gap
// above the own-speed gap, the crawl gap above both and the match gap.
void TitleOrderBehind(const PaceImage& image) {
    WriteK(image.image(), kHeldBehind3, 6.0f);
    WriteK(image.image(), kCrawlBehind, 40.0f);
}

// A gap: the constant at `at` moved `steps` floats up (positive) or down, a
// literal value, or a NaN.
struct GapAt {
    uint32_t at;
    int steps = 0;
    float value = 0.0f;
};
GapAt At(uint32_t constant, int steps = 0) { return {constant, steps}; }
GapAt Value(float v) { return {kLiteral, 0, v}; }
GapAt NaN() { return {kNaN}; }

uint32_t GapWord(const PaceImage& image, const GapAt& g) {
    if (g.at == kNaN) return kQuietNaN;
    float v = g.at == kLiteral ? g.value : image.K(g.at);
    for (int k = 0; k < std::abs(g.steps); ++k)
        v = std::nextafter(v, g.steps > 0 ? std::numeric_limits<float>::infinity()
                                          : -std::numeric_limits<float>::infinity());
    return Bits(v);
}

enum class Outcome {
    kUnchanged,
    kCapOtherSpeed,
    kCapHeld,         // the target car's speed x K(0x82002A2C)
    kCapHeldWaiting,  // that, at most K(0x82000F14)
    kCapLowest,
    kCapZero,
    kCapQueue,        // the target car's speed x K(0x82002A3C)
    kRaiseUnlimited,
    kRaiseCloseUp,    // the target car's speed x K(0x820029D4)
    kSetLowest,
    kSetUnlimited,
};

struct Threshold {
    const char* name;
    Step step;
    GapAt gap;
    float other_speed;  // km/h
    float start;        // the target speed before the step
    Outcome outcome;    // on the plausible set
    bool title_order_behind = false;
};

void PrintTo(const Threshold& t, std::ostream* os) { *os << t.name; }

int StateOf(Step step) {
    switch (step) {
        case Step::kState2: return 2;
        case Step::kState3: return 3;
        case Step::kState4: return 4;
        case Step::kState5: return 5;
        default: return 6;
    }
}

// State 2: wait for a car behind, close up on a car ahead.
const Threshold kState2Gaps[] = {
    {"S2AtTheMatchGapNothing", Step::kState2, At(kMatchBehind2), 50.0f, 95.0f, Outcome::kUnchanged},
    {"S2JustPastTheMatchGapCrawls", Step::kState2, At(kMatchBehind2, 1), 50.0f, 95.0f, Outcome::kCapLowest},
    {"S2PastTheMatchGapHeldWaiting", Step::kState2, At(kMatchBehind2, 1), 50.0f, 95.0f, Outcome::kCapHeldWaiting, true},
    {"S2FastCarBehindHeldAtTheWaitSpeed", Step::kState2, At(kMatchBehind2, 1), 80.0f, 95.0f, Outcome::kCapHeldWaiting,
     true},
    {"S2JustInsideTheCrawlGap", Step::kState2, At(kCrawlBehind, -1), 50.0f, 95.0f, Outcome::kCapHeldWaiting, true},
    {"S2AtTheCrawlGapCrawls", Step::kState2, At(kCrawlBehind), 50.0f, 95.0f, Outcome::kCapLowest, true},
    {"S2ZeroGapNothing", Step::kState2, At(kZero), 50.0f, 95.0f, Outcome::kUnchanged},
    {"S2JustAheadFastCarHeld", Step::kState2, At(kZero, -1), 70.0f, 95.0f, Outcome::kCapHeld},
    {"S2JustAheadAtTheWaitSpeedHeld", Step::kState2, At(kZero, -1), 60.0f, 95.0f, Outcome::kCapHeld},
    {"S2JustAheadSlowCarCrawls", Step::kState2, At(kZero, -1), 50.0f, 95.0f, Outcome::kCapLowest},
    {"S2JustAheadCrawlingCarStops", Step::kState2, At(kZero, -1), 1.0f, 95.0f, Outcome::kCapZero},
    {"S2AtTheFollowGapSpeedRule", Step::kState2, At(kFollowAhead2), 70.0f, 95.0f, Outcome::kCapHeld},
    {"S2JustInsideTheFollowGap", Step::kState2, At(kFollowAhead2, -1), 70.0f, 95.0f, Outcome::kCapOtherSpeed},
    {"S2CapNeverRaises", Step::kState2, At(kFollowAhead2, -1), 70.0f, 20.0f, Outcome::kUnchanged},
    {"S2JustShortOfTheCloseUpGap", Step::kState2, At(kCloseUpAhead2, 1), 70.0f, 95.0f, Outcome::kCapOtherSpeed},
    {"S2AtTheCloseUpGapClosesUp", Step::kState2, At(kCloseUpAhead2), 70.0f, 10.0f, Outcome::kRaiseCloseUp},
    {"S2JustShortOfTheUnlimitedGap", Step::kState2, At(kUnlimitedAhead2, 1), 70.0f, 10.0f, Outcome::kRaiseCloseUp},
    {"S2AtTheUnlimitedGap", Step::kState2, At(kUnlimitedAhead2), 70.0f, 0.25f, Outcome::kRaiseUnlimited},
    {"S2RaiseNeverLowers", Step::kState2, At(kUnlimitedAhead2, -1), 70.0f, 95.0f, Outcome::kUnchanged},
    {"S2NaNGapNothing", Step::kState2, NaN(), 70.0f, 95.0f, Outcome::kUnchanged},
};

// State 3: keep a car behind near, catch a car ahead up.
const Threshold kState3Gaps[] = {
    {"S3ZeroGapKeepsTheSpeed", Step::kState3, At(kZero), 50.0f, 95.0f, Outcome::kUnchanged},
    {"S3JustBehindItsSpeed", Step::kState3, At(kZero, 1), 50.0f, 95.0f, Outcome::kCapOtherSpeed},
    {"S3JustInsideTheOwnSpeedGap", Step::kState3, At(kOwnSpeedBehind3, -1), 50.0f, 95.0f, Outcome::kCapOtherSpeed},
    {"S3AtTheOwnSpeedGapCrawls", Step::kState3, At(kOwnSpeedBehind3), 50.0f, 95.0f, Outcome::kCapLowest},
    {"S3AtTheOwnSpeedGapHeld", Step::kState3, At(kOwnSpeedBehind3), 50.0f, 95.0f, Outcome::kCapHeld, true},
    {"S3JustInsideTheHeldGap", Step::kState3, At(kHeldBehind3, -1), 50.0f, 95.0f, Outcome::kCapHeld, true},
    {"S3AtTheHeldGapHeldWaiting", Step::kState3, At(kHeldBehind3), 80.0f, 95.0f, Outcome::kCapHeldWaiting, true},
    {"S3JustInsideTheCrawlGap", Step::kState3, At(kCrawlBehind, -1), 50.0f, 95.0f, Outcome::kCapHeldWaiting, true},
    {"S3AtTheCrawlGapCrawls", Step::kState3, At(kCrawlBehind), 50.0f, 95.0f, Outcome::kCapLowest, true},
    {"S3NearAheadLeftUnchanged", Step::kState3, At(kCloseUpAhead3), 50.0f, 10.0f, Outcome::kUnchanged},
    {"S3JustInsideTheCloseUpGap", Step::kState3, At(kCloseUpAhead3, -1), 50.0f, 10.0f, Outcome::kRaiseCloseUp},
    {"S3AtTheUnlimitedGapClosesUp", Step::kState3, At(kUnlimitedAhead3), 50.0f, 10.0f, Outcome::kRaiseCloseUp},
    {"S3FarAheadUnlimited", Step::kState3, At(kUnlimitedAhead3, -1), 50.0f, 0.25f, Outcome::kRaiseUnlimited},
    {"S3NaNGapKeepsTheSpeed", Step::kState3, NaN(), 50.0f, 95.0f, Outcome::kUnchanged},
};

// State 4: the lowest speed for a car close ahead, unlimited for one close behind.
const Threshold kState4Gaps[] = {
    {"S4JustAheadSetsTheLowest", Step::kState4, At(kZero, -1), 50.0f, 0.25f, Outcome::kSetLowest},
    {"S4AtTheStopGapSetsTheLowest", Step::kState4, At(kStopAhead4), 50.0f, 95.0f, Outcome::kSetLowest},
    {"S4BeyondTheStopGapNothing", Step::kState4, At(kStopAhead4, -1), 50.0f, 95.0f, Outcome::kUnchanged},
    {"S4ZeroGapSetsUnlimited", Step::kState4, At(kZero), 50.0f, 95.0f, Outcome::kSetUnlimited},
    {"S4AtTheGapBehindSetsUnlimited", Step::kState4, At(kUnlimitedBehind4), 50.0f, 95.0f, Outcome::kSetUnlimited},
    {"S4BeyondTheGapBehindNothing", Step::kState4, At(kUnlimitedBehind4, 1), 50.0f, 95.0f, Outcome::kUnchanged},
    // Not above the gap behind: a NaN is not above it either.
    {"S4NaNGapSetsUnlimited", Step::kState4, NaN(), 50.0f, 95.0f, Outcome::kSetUnlimited},
};

// State 5: queue behind the nearest car ahead.
const Threshold kState5Gaps[] = {
    {"S5JustAheadCapped", Step::kState5, At(kZero, -1), 50.0f, 95.0f, Outcome::kCapQueue},
    {"S5JustInsideTheQueueGap", Step::kState5, At(kCappedAhead5, 1), 50.0f, 95.0f, Outcome::kCapQueue},
    {"S5AtTheQueueGapNothing", Step::kState5, At(kCappedAhead5), 50.0f, 95.0f, Outcome::kUnchanged},
    {"S5CarBehindIsNoTarget", Step::kState5, At(kZero), 50.0f, 95.0f, Outcome::kUnchanged},
    {"S5CapNeverRaises", Step::kState5, At(kZero, -1), 50.0f, 2.0f, Outcome::kUnchanged},
    {"S5NaNGapIsNoTarget", Step::kState5, NaN(), 50.0f, 95.0f, Outcome::kUnchanged},
    {"S5FarAheadNothing", Step::kState5, Value(-900.0f), 50.0f, 95.0f, Outcome::kUnchanged},
};

float Expected(const PaceImage& image, const Threshold& t) {
    const float speed = t.other_speed;
    switch (t.outcome) {
        case Outcome::kUnchanged: return t.start;
        case Outcome::kCapOtherSpeed: return speed;
        case Outcome::kCapHeld: return speed * image.K(kHeldRatio);
        case Outcome::kCapHeldWaiting: return std::min(speed * image.K(kHeldRatio), image.K(kWaitSpeed));
        case Outcome::kCapLowest:
        case Outcome::kSetLowest: return image.K(kLowest);
        case Outcome::kCapZero: return image.K(kZero);
        case Outcome::kCapQueue: return speed * image.K(kQueueRatio);
        case Outcome::kRaiseUnlimited:
        case Outcome::kSetUnlimited: return image.K(kUnlimited);
        case Outcome::kRaiseCloseUp: return speed * image.K(kCloseUpRatio);
    }
    return 0.0f;
}

class Thresholds : public testing::TestWithParam<Threshold> {
protected:
    // The target car in slot kTargetSlot, the only candidate.
    static void Place(const PaceImage& image) {
        const Threshold& t = GetParam();
        if (t.title_order_behind) TitleOrderBehind(image);
        image.SetMask(1u << kTargetSlot);
        image.SetState(StateOf(t.step));
        image.SetGapWord(kTargetSlot, GapWord(image, t.gap));
        image.SetOther(kTargetSlot, t.other_speed);
        image.SetTargetSpeed(t.start);
    }
};

TEST_P(Thresholds, BothFormsAgree) {
    for (const ConstantSet set : {ConstantSet::kScrambled, ConstantSet::kPlausible}) {
        const PaceImage image(set);
        Place(image);
        for (const Step step : {GetParam().step, Step::kUpdateState})
            ExpectSame(image.Compare(step, image.Entry()));
    }
}

TEST_P(Thresholds, TargetSpeed) {
    const Threshold& t = GetParam();
    const PaceImage image(ConstantSet::kPlausible);
    Place(image);
    const float expected = Expected(image, t);
    if (t.outcome != Outcome::kUnchanged) {
        ASSERT_NE(Bits(expected), Bits(t.start)) << "the row shows no change";
    }
    for (const Step step : {t.step, Step::kUpdateState}) {
        for (const bool native : {false, true}) {
            const auto run = native ? image.RunNative(step, image.Entry()) : image.RunTranslated(step, image.Entry());
            const std::string form = Name(step) + (native ? " native" : " translated");
            EXPECT_EQ(image.TargetSpeedWord(run.image), Bits(expected)) << form;
            const bool chosen = image.TargetIndex(run.image) == static_cast<int32_t>(kTargetSlot);
            EXPECT_EQ(run.ctx.r3, chosen ? image.Record(kTargetSlot) : image.Driver()) << form;
        }
    }
}

std::string RowName(const testing::TestParamInfo<Threshold>& info) { return std::string(info.param.name); }

INSTANTIATE_TEST_SUITE_P(State2, Thresholds, testing::ValuesIn(kState2Gaps), RowName);
INSTANTIATE_TEST_SUITE_P(State3, Thresholds, testing::ValuesIn(kState3Gaps), RowName);
INSTANTIATE_TEST_SUITE_P(State4, Thresholds, testing::ValuesIn(kState4Gaps), RowName);
INSTANTIATE_TEST_SUITE_P(State5, Thresholds, testing::ValuesIn(kState5Gaps), RowName);

// --- state 6 ---------------------------------------------------------------------

struct Queue {
    const char* name;
    float own_speed;
    float start;
    bool car_ahead;       // the target car's gap -20 (else +20, behind)
    int32_t other_state;  // the target car's pace state
    float gap = -20.0f;
};

void PrintTo(const Queue& q, std::ostream* os) { *os << q.name; }

const Queue kQueues[] = {
    // The slowing cap alone: the own speed less K(0x82001FD8), at least K(0x82008948).
    {"NoCarAheadCapsAtOwnSpeedLessTheDrop", 200.0f, 250.0f, false, 6},
    {"NoCarAheadCapsAtTheFloor", 77.5f, 150.0f, false, 6},
    {"NoCarAheadBelowTheCapUnchanged", 77.5f, 95.0f, false, 6},
    {"CarAheadNotInStateSixOnlyTheCap", 200.0f, 250.0f, true, 5},
    // Behind a car in state 6: K(0x82002A3C) x its speed and the free-space allowance.
    {"FreeSpaceAllowanceWhenFast", 77.5f, 95.0f, true, 6},
    {"FreeSpaceAllowanceWhenSlow", 2.0f, 95.0f, true, 6},
    // Own speed at K(0x82002A0C) (3): the whole allowance (K / speed would be 1 too); one float
    // above: shrunk by K / speed.
    {"OwnSpeedAtTheCrawlSpeedWholeAllowance", 3.0f, 95.0f, true, 6},
    {"OwnSpeedJustAboveTheCrawlSpeedShrinks", 3.00000024f, 95.0f, true, 6},
    {"OverlappingCarsItsSpeed", 77.5f, 95.0f, true, 6, -3.0f},
    {"NaNGapIsNoTarget", 77.5f, 95.0f, true, 6, std::numeric_limits<float>::quiet_NaN()},
};

class QueueState : public testing::TestWithParam<Queue> {
protected:
    static constexpr float kOwnHalf = 2.375f, kOtherHalf = 2.5f, kFactor = 0.7f, kOtherSpeed = 61.3f;
    static void Place(const PaceImage& image) {
        const Queue& q = GetParam();
        image.SetState(6);
        image.SetMask(1u << kTargetSlot);
        image.SetOwn(q.own_speed, kOwnHalf, kFactor);
        image.SetGap(kTargetSlot, q.car_ahead ? q.gap : 20.0f);
        image.SetOther(kTargetSlot, kOtherSpeed, q.other_state, kOtherHalf);
        image.SetTargetSpeed(q.start);
    }
    // What the steps give on the plausible set, from the host's single floats
    // (one rounding per step, the fused steps rounded once).
    static float Expected(const PaceImage& image) {
        const Queue& q = GetParam();
        float slowed = std::max(q.own_speed - image.K(kHeldBehind3), image.K(kSlowingFloor6));
        float t = std::min(q.start, slowed);
        if (!q.car_ahead || q.other_state != 6 || std::isnan(q.gap)) return t;
        const float x = static_cast<float>(std::fma(double{kOwnHalf}, double{image.K(kOwnLength6)}, double{q.gap}));
        const float free = -x - kOtherHalf;
        float c = kOtherSpeed;
        if (free >= image.K(kZero)) {
            const float crawl = image.K(kCrawlBehind);
            const float ratio = q.own_speed > crawl ? crawl / q.own_speed : image.K(kOne);
            c = static_cast<float>(std::fma(double{kFactor * ratio}, double{free}, double{kOtherSpeed}));
        }
        return std::min(t, image.K(kQueueRatio) * c);
    }
};

TEST_P(QueueState, BothFormsAgree) {
    for (const ConstantSet set : {ConstantSet::kScrambled, ConstantSet::kPlausible}) {
        const PaceImage image(set);
        Place(image);
        for (const Step step : {Step::kUpdateState, Step::kState6}) ExpectSame(image.Compare(step, image.Entry()));
    }
}

TEST_P(QueueState, TargetSpeed) {
    const PaceImage image(ConstantSet::kPlausible);
    Place(image);
    for (const bool native : {false, true}) {
        const auto run = native ? image.RunNative(Step::kUpdateState, image.Entry())
                                : image.RunTranslated(Step::kUpdateState, image.Entry());
        EXPECT_EQ(image.TargetSpeedWord(run.image), Bits(Expected(image))) << (native ? "native" : "translated");
        const bool chosen = image.TargetIndex(run.image) >= 0;
        EXPECT_EQ(chosen, GetParam().car_ahead && !std::isnan(GetParam().gap));
        EXPECT_EQ(run.ctx.r3, chosen ? image.Record(kTargetSlot) : image.Driver());
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, QueueState, testing::ValuesIn(kQueues),
                         [](const testing::TestParamInfo<Queue>& info) { return std::string(info.param.name); });

// The slowing cap is the dispatch's: state 6's step alone leaves a target
// speed above it.
TEST(QueueState, StepAloneHasNoSlowingCap) {
    const PaceImage image(ConstantSet::kPlausible);
    image.SetState(6);
    image.SetMask(0);
    image.SetOwn(200.0f, 2.375f, 0.0625f);
    image.SetTargetSpeed(250.0f);
    for (const bool native : {false, true}) {
        const auto run = native ? image.RunNative(Step::kState6, image.Entry())
                                : image.RunTranslated(Step::kState6, image.Entry());
        EXPECT_EQ(image.TargetSpeedWord(run.image), Bits(250.0f));
    }
}

// --- the dispatch -------------------------------------------------------------

// Outside 2 to 6 nothing is read or written: with a near car ahead that every
// state would react to, no word of guest memory changes and r3 is the driver.
class OtherStates : public testing::TestWithParam<int32_t> {};

TEST_P(OtherStates, DoNothing) {
    const PaceImage image(ConstantSet::kScrambled);
    image.SetState(GetParam());
    image.SetMask(0x7F);
    image.SetGap(kTargetSlot, -1.0f);
    image.SetTargetSpeed(250.0f);
    ExpectSame(image.Compare(Step::kUpdateState, image.Entry()));
    const auto run = image.RunNative(Step::kUpdateState, image.Entry());
    EXPECT_EQ(image.TargetIndex(run.image), -1);
    EXPECT_EQ(image.TargetSpeedWord(run.image), Bits(250.0f));
    EXPECT_EQ(run.ctx.r3, image.Driver());
}

INSTANTIATE_TEST_SUITE_P(States, OtherStates, testing::Values(0, 1, 7, -1, 0x10000002));

// With no candidate every step ends after its pick: the target speed stays,
// apart from state 6's slowing cap; the pick's own word is all that changes.
TEST(PaceStates, NoCandidateLeavesTheTargetSpeed) {
    for (const int32_t state : {2, 3, 4, 5, 6}) {
        for (const uint16_t mask : {uint16_t{0}, static_cast<uint16_t>(1u << kSlot)}) {
            const PaceImage image(ConstantSet::kPlausible);
            image.SetState(state);
            image.SetMask(mask);
            image.SetGap(kSlot, -1.0f);
            image.SetTargetSpeed(95.0f);
            ExpectSame(image.Compare(Step::kUpdateState, image.Entry()));
            const auto run = image.RunNative(Step::kUpdateState, image.Entry());
            EXPECT_EQ(image.TargetIndex(run.image), -1) << state;
            EXPECT_EQ(image.TargetSpeedWord(run.image), Bits(95.0f)) << state;
        }
    }
}

// The target speed is read where the caller points: a target word outside the
// record works the same in both forms, and the record's own +6088 stays.
TEST(PaceStates, TargetSpeedAtAnyAddress) {
    const PaceImage image(ConstantSet::kScrambled);
    const uint32_t elsewhere = test_support::ai::kDriverTable + ai_drivers::kDriverTableSize + 64;
    image.image().Write<float>(elsewhere, 95.0f);
    image.SetMask(1u << kTargetSlot);
    image.SetGap(kTargetSlot, -0.5f);
    for (const int32_t state : {2, 3, 4, 5, 6}) {
        image.SetState(state);
        image.SetOther(kTargetSlot, 50.0f, 6);
        ExpectSame(image.Compare(Step::kUpdateState, image.Entry(elsewhere)));
        const auto run = image.RunNative(Step::kUpdateState, image.Entry(elsewhere));
        EXPECT_EQ(image.TargetSpeedWord(run.image), image.TargetSpeedWord(image.image())) << state;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pace_test

namespace pace_test {
namespace {
namespace QEL_TEST_UNIT {

// The address registers' upper halves are not read: with garbage above the
// driver and the target speed's address every step writes what it writes
// from clean registers, in both forms, and leaves the same low word in r3.
TEST(PaceStates, UpperHalvesOfTheAddressesAreNotRead) {
    constexpr uint64_t kGarbageHigh = 0xA5A5A5A500000000ull;
    const PaceImage image(ConstantSet::kScrambled);
    image.SetMask(0x7F);
    image.SetGap(1, -3.0f);
    image.SetGap(4, 2.5f);
    image.SetOther(1, 50.0f, 6);
    for (const Step step : {Step::kPickTarget, Step::kPickTargetBehind, Step::kUpdateState, Step::kState2,
                            Step::kState3, Step::kState4, Step::kState5, Step::kState6}) {
        for (const int32_t state : {2, 6}) {
            image.SetState(state);
            PPCContext dirty = image.Entry();
            dirty.r3 |= kGarbageHigh;
            dirty.r4 |= kGarbageHigh;
            const auto clean = image.RunTranslated(step, image.Entry());
            for (const bool native : {false, true}) {
                const auto run = native ? image.RunNative(step, dirty) : image.RunTranslated(step, dirty);
                const std::string form = Name(step) + (native ? " native" : " translated");
                for (uint32_t at = test_support::ai::kDriverTable;
                     at < test_support::ai::kDriverTable + ai_drivers::kDriverTableSize; at += 4)
                    ASSERT_EQ(run.image.Read<uint32_t>(at), clean.image.Read<uint32_t>(at)) << form << std::hex << at;
                EXPECT_EQ(static_cast<uint32_t>(run.ctx.r3), static_cast<uint32_t>(clean.ctx.r3)) << form;
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pace_test
