// The condition dispatcher and its built evaluators, translated, over save
// slot 0, the progress conditions object and the title's selection table
// and fixed value (both sets): each case writes the sources it needs and a
// condition record (one table with the record ending at 2^32), runs the real
// Evaluate and expects the answer the title's definition gives.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "progress_fixture.h"
#include "records/progress_conditions.h"
#include "support/progress_placement_words.h"

namespace progress_test {
namespace evaluate_cases {
namespace {

namespace cd = progress_conditions::conditions;
namespace lw = test_support::physics::load_words;

// This address is written to the instance pointer by Object(), so the object exists for a case
// only when its setup calls that helper.
inline constexpr uint32_t kObject = 0x41800000u;
inline constexpr uint32_t kTier = 0x41900000u;
// A record is 20 bytes: the expected answer and the id as halfwords, then four argument words from
// offset 4.
inline constexpr uint32_t kLowRecord = 0x41A00000u;
// This is 0xFFFFFFEC, so the last argument word sits at 0xFFFFFFFC and stepping an address past it
// wraps to 0. Code that walks the arguments by comparing addresses with an end would go wrong here
// and not at the low record.
inline constexpr uint32_t kTopRecord = static_cast<uint32_t>(0x100000000ull - 20);

// The helpers are const because they change the guest image and not the C++ object, which lets the
// setups take the world by const reference.
class EvalWorld : public ProgressWorld {
public:
    // The halfword is written once per world, and the test hands its address over in r4, so it
    // must be in place before the evaluator runs.
    explicit EvalWorld(ConstantSet set) : ProgressWorld(set) { image().Write<int16_t>(kTier, 3); }
    // T decides how many bytes are written, so it has to match the width the evaluator reads. A
    // wider type would also overwrite the neighbouring save field.
    template <class T>
    void Save(int32_t offset, T value) const { image().Write<T>(kSave + static_cast<uint32_t>(offset), value); }
    // Writes three counters of a 12-byte record and leaves the other six bytes alone. The id is
    // not bounded here, and cases rely on that: id 400 lands 4,800 bytes past the start of the
    // records, so that the evaluator's own limit is what turns the answer to 0.
    void Item(uint32_t id, uint16_t first, uint16_t finish, int16_t third) const {
        const uint32_t r = kSave + progress_conditions::save::kItemRecords + 12 * id;
        image().Write<uint16_t>(r, first);
        image().Write<uint16_t>(r + 2, finish);
        image().Write<int16_t>(r + 4, third);
    }
    // The object with its selection words, repeat count and route flags.
    void Object(uint16_t selection1, uint16_t repeat, uint16_t selection2, std::array<uint32_t, 4> flags = {}) const {
        // Clearing the 160 bytes has to come before the fields below, or it would wipe them.
        // Whatever a case does not set then reads as zero.
        for (uint32_t k = 0; k < 160; k += 4) image().Write<uint32_t>(kObject + k, 0);
        image().Write<uint16_t>(kObject + progress_conditions::sums::kSelection1, selection1);
        image().Write<uint16_t>(kObject + progress_conditions::sums::kRepeat, repeat);
        image().Write<uint16_t>(kObject + progress_conditions::sums::kSelection2, selection2);
        // The flags take the words at offsets 4, 8, 12 and 16; the word at offset 0 stays zero.
        for (uint32_t f = 0; f < 4; ++f) image().Write<uint32_t>(kObject + 4 + 4 * f, flags[f]);
        // Storing the pointer is what makes the object visible to the evaluators. The cases named
        // for a missing object simply never reach this line.
        image().Write<uint32_t>(progress_conditions::kInstance, kObject);
    }
    // Reads the word from the world's image, so a case stays right under both constant sets
    // without naming a value. Signed, because record arguments are signed words.
    int32_t Selection(uint32_t k) const { return static_cast<int32_t>(Title(lw::kSelectionTable + 4 * k)); }
    int32_t Fixed() const { return static_cast<int32_t>(Title(lw::kFixedValue)); }
};

// The four argument words in record order. A slot a case does not use holds -1.
struct Arguments {
    int32_t a[4];
};
inline constexpr Arguments kNone{{-1, -1, -1, -1}};

// One row of the table. The number after the name goes into the record, while the last number is
// what the evaluator must return, so a condition that is false but expected to be false has
// expected 0 and answer 1.
struct EvalCase {
    std::string name;
    int16_t expected;
    uint16_t id;
    // The arguments, from the world (for the title's words).
    std::function<Arguments(const EvalWorld&)> arguments;
    // Runs before the arguments are computed, on a world made for this case alone.
    std::function<void(const EvalWorld&)> setup;
    uint32_t answer;
};

// Wraps fixed numbers in the signature the table needs, ignoring the world. Slots left out become
// -1.
auto Args(int32_t a, int32_t b = -1, int32_t c = -1, int32_t d = -1) {
    return [=](const EvalWorld&) { return Arguments{{a, b, c, d}}; };
}
auto Day(int32_t day) {
    return [=](const EvalWorld& w) { w.Save<int32_t>(cd::kDayCounter, day); };
}
// T is normally deduced from the value, which would make a plain 20 a four-byte write, so the rows
// spell out the type of the field they set.
template <class T>
auto SaveWord(int32_t offset, T value) {
    return [=](const EvalWorld& w) { w.Save<T>(offset, value); };
}
auto Nothing() {
    return [](const EvalWorld&) {};
}
// Every ordered comparison with NaN is false, so a test written as "fail when below" holds for it,
// while one written as "hold when at least" would not.
float NaN() { return std::numeric_limits<float>::quiet_NaN(); }

// Some rows rest on arithmetic. Day 16 is 2 modulo 7, so arguments 0 and 2 match. Day 503 has the
// digit sum 8. Money of 3,000,000 times 1,000 wraps in 32 bits to -1,294,967,296, which is below
// 0. The argument 16777217 rounds to 16777216 as a float, so an equal save value is not below it.
// A counter sum of 0x7FFF + 1 becomes -32768 in sixteen bits and is not positive.
const EvalCase kCases[] = {
    // The dispatcher's own answers.
    {"IdZeroHoldsWhateverItExpects", 0, 0, Args(5), Nothing(), 1},
    {"IdSixtySevenFailsWhateverItExpects", 1, 67, Args(5), Nothing(), 0},
    {"AnIdPastSixtySevenHolds", 0, 68, Args(5), Nothing(), 1},
    {"AnIdReadUnsignedHolds", 0, 0xFFFF, Args(5), Nothing(), 1},
    {"IdFiftyEightHoldsExpectingZero", 0, 58, Args(1), Nothing(), 1},
    {"IdFiftyEightHoldsExpectingOne", 1, 58, Args(1), Nothing(), 1},
    {"IdSixtyOneIsOne", 1, 61, Args(1), Nothing(), 1},
    {"IdSixtyOneExpectingZeroFails", 0, 61, Args(1), Nothing(), 0},
    {"IdSixtyFourReadsTheSaveFlagBit", 1, 64, Args(1), SaveWord<uint32_t>(cd::kSaveFlagWord, 0x20), 1},
    {"IdSixtyFourWithOtherBitsFails", 1, 64, Args(1), SaveWord<uint32_t>(cd::kSaveFlagWord, 0xFFFFFFDFu), 0},
    {"IdSixtySixHoldsForAByteOfZero", 1, 66, Args(1), SaveWord<uint8_t>(cd::kSlotByteOffset, 0), 1},
    {"IdSixtySixTakesTheByteSigned", 1, 66, Args(1), SaveWord<uint8_t>(cd::kSlotByteOffset, 0x80), 1},
    {"IdSixtySixFailsForAPositiveByte", 1, 66, Args(1), SaveWord<uint8_t>(cd::kSlotByteOffset, 1), 0},
    {"IdTwentyNineWithoutTheObjectFails", 1, 29, Args(1), Nothing(), 0},
    {"IdTwentyNineWithSelectionSix", 1, 29, Args(1), [](const EvalWorld& w) { w.Object(0, 1, 6); }, 1},
    {"IdTwentyNineWithSelectionFive", 1, 29, Args(1), [](const EvalWorld& w) { w.Object(0, 1, 5); }, 0},
    // The day conditions.
    {"DayAtLeastEveryArgument", 1, 1, Args(5, 10), Day(10), 1},
    {"DayBelowAnArgument", 1, 1, Args(5, 11), Day(10), 0},
    {"DayExpectingZeroHoldsWhenBelow", 0, 1, Args(11), Day(10), 1},
    {"DayWithAllArgumentsNegativeHolds", 1, 1, Args(-1), Day(0), 1},
    {"Day998StillTests", 1, 1, Args(999), Day(998), 0},
    {"Day999HoldsWhateverItExpects", 0, 1, Args(5), Day(999), 1},
    {"Day999HoldsEveryDayCondition", 1, 4, Args(7), Day(1000), 1},
    {"WeekdayIsOneOf", 1, 2, Args(0, 2), Day(16), 1},
    {"WeekdayIsNoneOf", 1, 2, Args(3, 4), Day(16), 0},
    {"WeekdayWithAllArgumentsNegativeFails", 1, 2, Args(-1), Day(14), 0},
    {"DayIsAMultipleOfEveryArgument", 1, 3, Args(3, 4), Day(12), 1},
    {"DayIsNotAMultipleOfOne", 1, 3, Args(3, 5), Day(12), 0},
    {"DayHasItsFirstDigit", 1, 4, Args(5), Day(503), 1},
    {"DayHasItsMiddleZero", 1, 4, Args(0), Day(503), 1},
    {"DayLacksADigit", 1, 4, Args(7, 1), Day(503), 0},
    {"DayZeroHasTheDigitZero", 1, 4, Args(0), Day(0), 1},
    {"DayDigitSumIsOneOf", 1, 5, Args(2, 8), Day(503), 1},
    {"DayDigitSumIsNoneOf", 1, 5, Args(3), Day(503), 0},
    // The save words and the money.
    {"SaveHalf70AtLeast", 1, 6, Args(20), SaveWord<int16_t>(cd::kHalf70, 20), 1},
    {"SaveHalf70IsSigned", 1, 6, Args(0), SaveWord<int16_t>(cd::kHalf70, -3), 0},
    {"SaveHalf68BelowAnArgument", 1, 7, Args(1, 9), SaveWord<int16_t>(cd::kHalf68, 8), 0},
    {"SaveHalf60AtLeast", 1, 8, Args(4), SaveWord<int16_t>(cd::kHalf60, 4), 1},
    {"SaveHalf6052AtLeast", 1, 27, Args(2), SaveWord<int16_t>(cd::kHalf6052, 3), 1},
    {"SaveHalf6054Below", 1, 28, Args(4), SaveWord<int16_t>(cd::kHalf6054, 3), 0},
    {"SaveHalf5910AtLeast", 1, 30, Args(300), SaveWord<int16_t>(cd::kHalf5910, 300), 1},
    {"MoneyInThousandsAtLeast", 1, 10, Args(3000), SaveWord<int32_t>(cd::kMoney, 3), 1},
    {"MoneyInThousandsBelow", 1, 10, Args(3001), SaveWord<int32_t>(cd::kMoney, 3), 0},
    {"MoneyInThousandsWrapsAsTheTitleMultiplies", 1, 10, Args(0), SaveWord<int32_t>(cd::kMoney, 3000000), 0},
    // The save floats.
    {"SaveFloat6024AtLeast", 1, 11, Args(2), SaveWord<float>(cd::kFloat6024, 2.5f), 1},
    {"SaveFloat6024Below", 1, 11, Args(2, 3), SaveWord<float>(cd::kFloat6024, 2.5f), 0},
    {"SaveFloat5952NaNIsNeverBelow", 1, 12, Args(5), SaveWord<float>(cd::kFloat5952, NaN()), 1},
    {"SaveFloat4908AtLeastALargeArgument", 1, 39, Args(16777217), SaveWord<float>(cd::kFloat4908, 16777216.0f), 1},
    {"SaveFloat6032WholeBelow", 1, 15, Args(3), SaveWord<float>(cd::kFloat6032, 2.9f), 0},
    {"SaveFloat6032WholeTowardZero", 1, 15, Args(0), SaveWord<float>(cd::kFloat6032, -0.5f), 1},
    // The item records.
    {"ItemWithoutCountersFailsPositive", 1, 13, Args(5), Nothing(), 0},
    {"ItemsWithCountersArePositive", 1, 13, Args(5, 6),
     [](const EvalWorld& w) {
         // Item 5 is positive through its first counter alone and item 6 through its third alone,
         // so dropping either from the sum would change the answer.
         w.Item(5, 1, 0, 0);
         w.Item(6, 0, 0, 2);
     },
     1},
    {"ItemCounterSumTakenAsSixteenBits", 1, 13, Args(5), [](const EvalWorld& w) { w.Item(5, 0x7FFF, 1, 0); }, 0},
    {"ItemPastTheRecordsHasNoCounters", 1, 13, Args(400), [](const EvalWorld& w) { w.Item(400, 1, 1, 1); }, 0},
    {"ItemCounterSumAtLeast", 1, 14, Args(5, 3), [](const EvalWorld& w) { w.Item(5, 1, 1, 1); }, 1},
    {"ItemCounterSumBelow", 1, 14, Args(5, 4), [](const EvalWorld& w) { w.Item(5, 1, 1, 1); }, 0},
    {"ItemsFinished", 1, 17, Args(5, -1, 7), [](const EvalWorld& w) {
         // The unused slot between 5 and 7 must not count as an unfinished item, or the answer
         // would be 0.
         w.Item(5, 0, 1, 0);
         w.Item(7, 0, 2, 0);
     },
     1},
    {"ItemsOneNotFinished", 1, 17, Args(5, 6), [](const EvalWorld& w) { w.Item(5, 0, 1, 0); }, 0},
    {"ItemsFinishedWithNoArgumentsHolds", 1, 17, Args(-1), Nothing(), 1},
    {"ItemNegativeIndexOfAnotherSlotIsSkipped", 1, 17, Args(-400), Nothing(), 1},
    {"ItemPastTheRecordsIsNotFinished", 1, 17, Args(1000), [](const EvalWorld& w) { w.Item(1000, 0, 1, 0); }, 0},
    {"FinishCountAtLeast", 1, 18, Args(5, 2), [](const EvalWorld& w) { w.Item(5, 0, 2, 0); }, 1},
    {"FinishCountIsSigned", 1, 18, Args(5, 1), [](const EvalWorld& w) { w.Item(5, 0, 0x8001, 0); }, 0},
    {"FinishCountAtLeastB", 1, 24, Args(9, 3), [](const EvalWorld& w) { w.Item(9, 0, 2, 0); }, 0},
    {"ItemRangeCountsItsNineItems", 1, 20, Args(3),
     [](const EvalWorld& w) {
         // 382 and 392 lie just outside the nine items 383 to 391, so five are finished but three
         // count.
         for (uint32_t i : {382u, 383u, 385u, 391u, 392u}) w.Item(i, 0, 1, 0);
     },
     1},
    {"ItemRangeBelow", 1, 20, Args(4),
     [](const EvalWorld& w) {
         // The same five finished items against a least count of 4: counting either outer
         // neighbour would make this hold.
         for (uint32_t i : {382u, 383u, 385u, 391u, 392u}) w.Item(i, 0, 1, 0);
     },
     0},
    // The title's words and the object.
    {"FixedValueIsOneOf", 1, 25, [](const EvalWorld& w) { return Arguments{{-1, w.Fixed(), -1, -1}}; }, Nothing(), 1},
    {"FixedValueIsNoneOf", 1, 25, [](const EvalWorld& w) { return Arguments{{w.Fixed() + 1, -1, -1, -1}}; },
     Nothing(), 0},
    {"RepeatCountWithoutTheObjectHolds", 1, 26, Args(0, 9), Nothing(), 1},
    {"RepeatCountAtLeast", 1, 26, [](const EvalWorld& w) { return Arguments{{w.Selection(1), 3, -1, -1}}; },
     [](const EvalWorld& w) { w.Object(1, 3, 0); }, 1},
    {"RepeatCountBelow", 1, 26, [](const EvalWorld& w) { return Arguments{{w.Selection(1), 4, -1, -1}}; },
     [](const EvalWorld& w) { w.Object(1, 3, 0); }, 0},
    {"RepeatCountOfAnotherSelection", 1, 26, [](const EvalWorld& w) { return Arguments{{w.Selection(2), 1, -1, -1}}; },
     [](const EvalWorld& w) { w.Object(1, 3, 0); }, 0},
    {"RepeatCountWithoutALeastCountHolds", 1, 26, Args(0, 0), [](const EvalWorld& w) { w.Object(1, 3, 0); }, 1},
    {"RepeatCountOfASelectionPastTheTableFails", 1, 26,
     [](const EvalWorld& w) { return Arguments{{w.Fixed(), 1, -1, -1}}; },
     [](const EvalWorld& w) { w.Object(3, 3, 0); }, 0},
    {"EncounterBelowThreeFails", 1, 65, Args(1),
     [](const EvalWorld& w) {
         // One below the least value that passes, with all flags set, so the halfword alone causes
         // the failure.
         w.Save<int16_t>(cd::kHalf4830Base + 4830, 2);
         w.Object(0, 1, 0, {1, 1, 1, 1});
     },
     0},
    {"EncounterWithFlagsThreeAndFour", 1, 65, Args(1),
     [](const EvalWorld& w) {
         w.Save<int16_t>(cd::kHalf4830Base + 4830, 3);
         // The last two flags are enough as a pair, and the 5 shows that a flag counts when it is
         // nonzero, not only when it is 1.
         w.Object(0, 1, 0, {0, 0, 1, 5});
     },
     1},
    {"EncounterWithFlagsOneAndTwo", 1, 65, Args(1),
     [](const EvalWorld& w) {
         w.Save<int16_t>(cd::kHalf4830Base + 4830, 9);
         w.Object(0, 1, 0, {2, 2, 0, 0});
     },
     1},
    {"EncounterWithFlagsOneAndThreeFails", 1, 65, Args(1),
     [](const EvalWorld& w) {
         w.Save<int16_t>(cd::kHalf4830Base + 4830, 9);
         // Two flags are set, but one from each pair, so merely counting set flags would wrongly
         // hold.
         w.Object(0, 1, 0, {1, 0, 1, 0});
     },
     0},
    {"EncounterWithoutTheObjectFails", 1, 65, Args(1),
     [](const EvalWorld& w) {
         w.Save<int16_t>(cd::kHalf4830Base + 4830, 9);
         // With the halfword already high enough, reading the flags through a null object pointer
         // would find them at addresses 4 to 16, all set, and answer 1. Only a check of the
         // pointer itself gives 0.
         for (uint32_t k = 0; k < 20; k += 4) w.image().Write<uint32_t>(k, 1);  // page 0's would-be flags
     },
     0},
};

// The record address varies apart from the constant set, so the same table can run at either end
// of the address space.
struct EvalParam {
    ConstantSet set;
    uint32_t record;
    std::string name;
};

class ConditionEvaluation : public testing::TestWithParam<EvalParam> {};

TEST_P(ConditionEvaluation, EveryCaseGivesTheTitlesAnswer) {
    for (const EvalCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps save words, items and the object pointer of one row from
        // reaching the next.
        EvalWorld w(GetParam().set);
        c.setup(w);
        // Evaluated after the setup and from the world, since some arguments are the title's own
        // words.
        const Arguments a = c.arguments(w);
        const uint32_t r = GetParam().record;
        w.image().Write<int16_t>(r + 0, c.expected);
        w.image().Write<uint16_t>(r + 2, c.id);
        for (uint32_t k = 0; k < 4; ++k) w.image().Write<int32_t>(r + 4 + 4 * k, a.a[k]);
        PPCContext ctx = test_support::CallerContext(r);
        ctx.r4 = kTier;
        // Kept before the call, because the evaluator works on this same context and the check
        // below needs the old value.
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        sub_82142820(ctx, w.base());
        // EXPECT rather than ASSERT lets the loop go on, so one wrong row does not hide the
        // others; the trace names the row.
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.answer);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1) << "the stack is back where it was";
    }
}

// The name of each parameter becomes part of the test name, so it must be unique and purely
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(BothSets, ConditionEvaluation,
                         testing::Values(EvalParam{ConstantSet::kPlausible, kLowRecord, "Plausible"},
                                         EvalParam{ConstantSet::kScrambled, kLowRecord, "Scrambled"},
                                         EvalParam{ConstantSet::kScrambled, kTopRecord, "ScrambledRecordAtTheTop"}),
                         [](const testing::TestParamInfo<EvalParam>& info) { return info.param.name; });

}  // namespace
}  // namespace evaluate_cases
}  // namespace progress_test
