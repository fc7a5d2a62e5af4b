// Choosing the target car: AiDriver::PickTarget (the nearest car behind, a gap
// of zero counting as behind, before any car ahead; else the nearest car
// ahead; a chosen car kept) and AiDriver::PickTargetBehind (the nearest car
// ahead, chosen afresh). Each case names the car both forms choose on the
// plausible constants and runs both forms word for word on the scrambled set,
// where the zero word is not 0, so a comparison with a literal zero shows.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ai_drivers/records.h"
#include "pace_fixture.h"

namespace pace_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;

constexpr uint32_t kQuietNaN = 0x7FC00000u;
constexpr uint32_t kZeroWord = 0x82000A34u;
constexpr uint16_t kAll = 0x7F;

// A gap: a float, or the zero word itself (whatever the set holds), or a raw word.
struct Gap {
    uint32_t slot;
    float value = 0.0f;
    bool zero_word = false;
    std::optional<uint32_t> word;
};

struct Pick {
    const char* name;
    Step step;
    uint16_t mask;
    std::vector<Gap> gaps;           // the others keep gaps of 1000 and more (behind)
    int32_t index_on_entry = -1;
    std::optional<int32_t> count;    // the race's racer count; unset: 7
    int32_t chosen;                  // expected on the plausible set
};

void PrintTo(const Pick& p, std::ostream* os) { *os << p.name; }

Gap Ahead(uint32_t slot, float gap) { return {.slot = slot, .value = gap}; }
Gap AtZero(uint32_t slot) { return {.slot = slot, .zero_word = true}; }
Gap NaNGap(uint32_t slot) { return {.slot = slot, .word = kQuietNaN}; }

constexpr uint16_t Bits(std::initializer_list<uint32_t> slots) {
    uint16_t mask = 0;
    for (const uint32_t s : slots) mask = static_cast<uint16_t>(mask | (1u << s));
    return mask;
}

const Pick kPicks[] = {
    // PickTarget.
    {"NoCandidate", Step::kPickTarget, 0, {Ahead(1, 4.0f)}, -1, {}, -1},
    {"OnlyTheOwnSlot", Step::kPickTarget, Bits({kSlot}), {Ahead(kSlot, 0.5f)}, -1, {}, -1},
    {"NearestBehind", Step::kPickTarget, kAll, {Ahead(1, 5.0f), Ahead(3, 2.0f), Ahead(4, -1.0f)}, -1, {}, 3},
    {"OnlyCarsOfTheMask", Step::kPickTarget, Bits({1, 4}), {Ahead(1, 5.0f), Ahead(3, 2.0f), Ahead(4, -1.0f)}, -1, {}, 1},
    {"BehindFarBeatsAheadNear", Step::kPickTarget, Bits({0, 5}), {Ahead(0, -0.5f), Ahead(5, 900.0f)}, -1, {}, 5},
    {"BehindAfterAheadInSlotOrder", Step::kPickTarget, Bits({0, 5}), {Ahead(0, 900.0f), Ahead(5, -0.5f)}, -1, {}, 0},
    {"NearestAheadWhenNoneBehind", Step::kPickTarget, Bits({0, 3, 6}),
     {Ahead(0, -30.0f), Ahead(3, -5.0f), Ahead(6, -12.0f)}, -1, {}, 3},
    {"ZeroGapCountsAsBehind", Step::kPickTarget, Bits({1, 4}), {Ahead(1, -0.25f), AtZero(4)}, -1, {}, 4},
    {"EqualGapsBehindKeepTheLowerIndex", Step::kPickTarget, Bits({1, 5}), {Ahead(1, 7.0f), Ahead(5, 7.0f)}, -1, {}, 1},
    {"EqualGapsAheadKeepTheLowerIndex", Step::kPickTarget, Bits({3, 6}), {Ahead(3, -4.0f), Ahead(6, -4.0f)}, -1, {}, 3},
    {"ChosenCarIsKept", Step::kPickTarget, kAll, {Ahead(1, 0.5f)}, 5, {}, 5},
    {"ResetsZeroIsKeptAsChosen", Step::kPickTarget, kAll, {Ahead(1, 0.5f)}, 0, {}, 0},
    // The walk is over the seven slots, whatever the race's racer count: a
    // race of three racers in slots 0, 4 and 5 still finds its cars.
    {"WalksTheSevenSlotsWhateverTheCount", Step::kPickTarget, kAll, {Ahead(6, 0.5f)}, -1, 0, 6},
    {"SparseSlotsOfAShortRace", Step::kPickTarget, Bits({0, 4, 5}), {Ahead(4, 3.0f), Ahead(5, 1.0f)}, -1, 3, 5},
    {"ZeroGapAfterACarBehind", Step::kPickTarget, Bits({1, 4}), {Ahead(1, 5.0f), AtZero(4)}, -1, {}, 4},
    {"NaNGapFirstIsNeverDisplaced", Step::kPickTarget, Bits({0, 1, 4}),
     {NaNGap(0), Ahead(1, 3.0f), Ahead(4, -3.0f)}, -1, {}, 0},
    {"NaNGapLaterIsNeverChosen", Step::kPickTarget, Bits({0, 1, 4}),
     {Ahead(0, -3.0f), NaNGap(1), Ahead(4, -8.0f)}, -1, {}, 0},
    // PickTargetBehind.
    {"BehindNoCandidate", Step::kPickTargetBehind, 0, {Ahead(1, -4.0f)}, -1, {}, -1},
    {"BehindNearestAhead", Step::kPickTargetBehind, kAll, {Ahead(0, -10.0f), Ahead(3, -2.0f), Ahead(4, 0.5f)}, -1, {},
     3},
    {"BehindNoCarAhead", Step::kPickTargetBehind, kAll, {Ahead(1, 0.5f)}, -1, {}, -1},
    {"BehindZeroGapIsNotAhead", Step::kPickTargetBehind, Bits({1}), {AtZero(1)}, -1, {}, -1},
    {"BehindOwnSlotIgnored", Step::kPickTargetBehind, kAll, {Ahead(kSlot, -0.5f), Ahead(5, -9.0f)}, -1, {}, 5},
    {"BehindChoosesAfresh", Step::kPickTargetBehind, kAll, {Ahead(6, -1.0f)}, 4, {}, 6},
    {"BehindChoosesAfreshNone", Step::kPickTargetBehind, kAll, {}, 4, {}, -1},
    {"BehindEqualGapsKeepTheLowerIndex", Step::kPickTargetBehind, Bits({3, 6}), {Ahead(3, -4.0f), Ahead(6, -4.0f)}, -1,
     {}, 3},
    {"BehindNaNNeverChosen", Step::kPickTargetBehind, Bits({0, 1}), {NaNGap(0), Ahead(1, -3.0f)}, -1, {}, 1},
    {"BehindWalksTheSevenSlotsWhateverTheCount", Step::kPickTargetBehind, kAll, {Ahead(6, -1.0f)}, -1, 0, 6},
};

class PickTargets : public testing::TestWithParam<Pick> {
protected:
    static void Place(const PaceImage& image) {
        const Pick& p = GetParam();
        image.SetMask(p.mask);
        image.SetTargetIndex(p.index_on_entry);
        image.PlaceRace(p.count);
        for (const Gap& g : p.gaps) {
            if (g.word) image.SetGapWord(g.slot, *g.word);
            else if (g.zero_word) image.SetGapWord(g.slot, image.image().Read<uint32_t>(kZeroWord));
            else image.SetGap(g.slot, g.value);
        }
    }
};

TEST_P(PickTargets, BothFormsAgree) {
    for (const ConstantSet set : {ConstantSet::kScrambled, ConstantSet::kPlausible}) {
        const PaceImage image(set);
        Place(image);
        ExpectSame(image.Compare(GetParam().step, image.Entry()));
    }
}

TEST_P(PickTargets, ChoosesTheCar) {
    const Pick& p = GetParam();
    const PaceImage image(ConstantSet::kPlausible);
    Place(image);
    for (const bool native : {false, true}) {
        const auto run = native ? image.RunNative(p.step, image.Entry()) : image.RunTranslated(p.step, image.Entry());
        EXPECT_EQ(image.TargetIndex(run.image), p.chosen) << (native ? "native" : "translated");
        // r3: both are leaves that leave the driver.
        EXPECT_EQ(run.ctx.r3, image.Driver()) << (native ? "native" : "translated");
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, PickTargets, testing::ValuesIn(kPicks),
                         [](const testing::TestParamInfo<Pick>& info) { return std::string(info.param.name); });

// A kept car is not even rewritten: PickTarget stores nothing at all.
TEST(PickTarget, KeptCarWritesNothing) {
    const PaceImage image(ConstantSet::kScrambled);
    image.SetMask(kAll);
    image.SetTargetIndex(3);
    image.SetGap(1, 0.5f);
    for (const bool native : {false, true}) {
        const auto run = native ? image.RunNative(Step::kPickTarget, image.Entry())
                                : image.RunTranslated(Step::kPickTarget, image.Entry());
        for (uint32_t at = test_support::ai::kDriverTable; at < test_support::ai::kDriverTable + ai_drivers::kDriverTableSize;
             at += 4)
            ASSERT_EQ(run.image.Read<uint32_t>(at), image.image().Read<uint32_t>(at)) << std::hex << at;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pace_test
