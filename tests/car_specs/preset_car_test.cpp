// Car::InitForModel with the real reset and model set-up on a small Params
// record: the preset's header, settings, choices, marks, value rows, part
// slots, scale factors and wheels land where the tables below say, and every
// other byte of the car is what the reset and the model set-up alone leave
// (the run of those two on a copy of the image is the reference). The
// preset's words all differ, so a word read one off or two moves swapped
// show. Both constant sets.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "car_specs/car_preset.h"
#include "car_specs/car_record.h"
#include "preset_image.h"
#include "qel_pch.h"

namespace preset_test {
namespace {
namespace QEL_TEST_UNIT {

namespace car = car_specs::car;
namespace part = car_specs::car_part;
namespace cp = car_specs::car_preset;
namespace slot = car_specs::preset_part;

// The setting bytes: setting byte S (car +72 + S) is the low byte of the
// preset word.
struct SettingSource {
    uint32_t setting;
    uint32_t preset;
};
constexpr SettingSource kSettingSources[] = {
    {0, 28},  {1, 32},  {2, 36},  {3, 40},  {4, 112}, {5, 116}, {6, 52},   {7, 56},
    {8, 44},  {9, 48},  {10, 60}, {11, 64}, {12, 68}, {13, 72}, {14, 76},  {15, 80},
    {16, 84}, {17, 88}, {18, 104}, {19, 108}, {20, 96}, {21, 100}, {22, 92},
};

// The choice words, car word from preset word.
struct ChoiceSource {
    uint32_t car;
    uint32_t preset;
};
constexpr ChoiceSource kChoiceSources[] = {
    {1656, 120}, {1664, 124}, {1672, 128}, {1668, 132}, {1676, 136}, {1684, 144}, {1680, 140}, {1688, 148},
    {1692, 156}, {1696, 152}, {1704, 160}, {1700, 164}, {1708, 168}, {1716, 172}, {1712, 176}, {1724, 180},
    {1720, 184}, {1744, 188}, {1748, 192}, {1752, 196}, {1756, 200}, {1764, 204}, {1760, 208}, {1768, 212},
    {1772, 216}, {1776, 220}, {1780, 224}, {1784, 228}, {1732, 236}, {1740, 244}, {1788, 248}, {1796, 252},
    {1800, 256}, {1804, 260}, {1808, 264}, {1812, 268},
};

// The header: {car offset, width in bytes, preset word}; only the word's low
// part counts.
struct HeaderSource {
    const char* name;
    uint32_t car;
    uint32_t width;
    uint32_t preset;
};
constexpr HeaderSource kHeaderSources[] = {
    {"H0", 0, 2, 2792}, {"H1", 2, 2, 2792}, {"H3", 6, 2, 2796},
    {"H4", 8, 2, 2800}, {"H5", 10, 1, 2804}, {"H6", 11, 1, 2808},
};

// The choice words that keep what the reset and the model set-up left.
constexpr uint32_t kKeptChoiceWords[] = {1648, 1652, 1660, 1792, 1816, 1820};

// The part slots' preset bases (n = 0 to 45 as in preset_image.h): the
// layout's table, written out here once more.
constexpr uint32_t kSingleRunBases[2] = {392, 500};
constexpr uint32_t kGroupBases[8] = {608, 968, 1328, 1688, 1868, 2048, 2408, 2588};

uint32_t Word(const std::vector<uint8_t>& bytes, uint32_t offset) {
    return uint32_t{bytes[offset]} << 24 | uint32_t{bytes[offset + 1]} << 16 | uint32_t{bytes[offset + 2]} << 8 |
           bytes[offset + 3];
}
float Float(const std::vector<uint8_t>& bytes, uint32_t offset) { return std::bit_cast<float>(Word(bytes, offset)); }
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// One run of each: the car after Car::InitForModel and after the reset and
// model set-up alone, and the seeds they left.
struct Outcome {
    std::vector<uint8_t> car;
    std::vector<uint8_t> reference;
    uint32_t seed = 0;
    uint32_t reference_seed = 0;
};

const Outcome& OutcomeOf(ConstantSet set) {
    static std::map<ConstantSet, Outcome> outcomes;
    auto found = outcomes.find(set);
    if (found != outcomes.end()) return found->second;
    const unsigned csr = _mm_getcsr();
    Outcome outcome;
    {
        const GuestImage image = PresetImage(set);
        const GuestImage reference = image.Clone();
        RunInitForModel(image);
        RunResetAndSetModel(reference);
        outcome.car = CarBytes(image);
        outcome.reference = CarBytes(reference);
        outcome.seed = image.Read<uint32_t>(kRandState);
        outcome.reference_seed = reference.Read<uint32_t>(kRandState);
    }
    _mm_setcsr(csr);
    return outcomes.emplace(set, std::move(outcome)).first->second;
}

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

class CarFromPreset : public ::testing::TestWithParam<ConstantSet> {
protected:
    const Outcome& outcome() const { return OutcomeOf(GetParam()); }
};

TEST_P(CarFromPreset, TakesTheHeaderFromTheLowPartsOfItsWords) {
    for (const HeaderSource& h : kHeaderSources) {
        SCOPED_TRACE(h.name);
        const uint32_t word = PresetWord(h.preset);
        if (h.width == 2) {
            EXPECT_EQ(Word(outcome().car, h.car) >> 16, word & 0xFFFFu);
        } else {
            EXPECT_EQ(outcome().car[h.car], word & 0xFFu);
        }
    }
    // H2 keeps the reset's -1.
    EXPECT_EQ(Word(outcome().car, car::kH2) >> 16, 0xFFFFu);
}

TEST_P(CarFromPreset, TakesEverySettingByteFromItsWord) {
    for (const SettingSource& s : kSettingSources) {
        SCOPED_TRACE("setting " + std::to_string(s.setting));
        EXPECT_EQ(outcome().car[car::kSettings + s.setting], PresetWord(s.preset) & 0xFFu);
    }
}

TEST_P(CarFromPreset, MovesEveryChoiceWord) {
    for (const ChoiceSource& c : kChoiceSources) {
        SCOPED_TRACE("car +" + std::to_string(c.car));
        EXPECT_EQ(Word(outcome().car, c.car), PresetWord(c.preset));
    }
}

TEST_P(CarFromPreset, KeepsTheChoiceWordsAndTuningLevelsOfTheModelSetUp) {
    for (uint32_t offset : kKeptChoiceWords) {
        SCOPED_TRACE("car +" + std::to_string(offset));
        EXPECT_EQ(Word(outcome().car, offset), Word(outcome().reference, offset));
    }
    // The model's flag byte is set: the set-up left 0, 1, 1 in +1648, +1652
    // and +1660, and the reset 0, 3, 0 in +1792, +1816 and +1820.
    EXPECT_EQ(Word(outcome().car, 1648), 0u);
    EXPECT_EQ(Word(outcome().car, car::kModelFlag), 1u);
    EXPECT_EQ(Word(outcome().car, car::kModelFlagCopy), 1u);
    EXPECT_EQ(Word(outcome().car, car::kChoice1816), 3u);
    for (uint32_t offset = car::kTuningLevels; offset < car::kSize; offset += 4) {
        SCOPED_TRACE("tuning word +" + std::to_string(offset));
        EXPECT_EQ(Word(outcome().car, offset), Word(outcome().reference, offset));
    }
    EXPECT_EQ(Word(outcome().car, car::kModel), kModel);
}

TEST_P(CarFromPreset, ReplacesTheMarksButTheSetUpStillDrawsFiveTimes) {
    for (uint32_t k = 0; k < 20; ++k) {
        SCOPED_TRACE("mark byte " + std::to_string(k));
        const uint32_t word = PresetWord(cp::kMarks + (k & ~3u));
        EXPECT_EQ(outcome().car[car::kMarks + k], (word >> (24 - 8 * (k % 4))) & 0xFFu);
    }
    EXPECT_EQ(outcome().seed, car_record_test::RandStateAfter(kFirstSeed, 5));
    EXPECT_EQ(outcome().seed, outcome().reference_seed);
}

TEST_P(CarFromPreset, FillsTheValueRowsWithTwoWordsAndThreeConvertedIntegers) {
    for (uint32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const uint32_t to = car::kValueRows + 20 * row;
        EXPECT_EQ(Word(outcome().car, to + 0), PresetWord(332 + 20 * row));
        EXPECT_EQ(Word(outcome().car, to + 4), PresetWord(336 + 20 * row));
        for (uint32_t j = 0; j < 3; ++j)
            EXPECT_EQ(Word(outcome().car, to + 8 + 4 * j), Bits(static_cast<float>(kValueRowInts[row][j])));
    }
    // The rounding shows in the words: 16,777,217 is stored as 16,777,216
    // and 2,147,483,647 as 2^31.
    EXPECT_EQ(Float(outcome().car, car::kValueRows + 16), 16777216.0f);
    EXPECT_EQ(Float(outcome().car, car::kValueRows + 28), 2147483648.0f);
    EXPECT_EQ(Float(outcome().car, car::kValueRows + 32), -2147483648.0f);
}

// Slot n's source in the layout's own words: single slots i and 3 + i from
// the two runs, group g's slot i from its base.
uint32_t SourceOffset(uint32_t n) {
    if (n < 6) return kSingleRunBases[n / 3] + 36 * (n % 3);
    return kGroupBases[(n - 6) / 5] + 36 * ((n - 6) % 5);
}

TEST_P(CarFromPreset, BuildsEveryPartSlotFromItsPresetSlot) {
    const uint32_t k30 = K30(GetParam());
    for (uint32_t n = 0; n < kSlotCount; ++n) {
        SCOPED_TRACE("slot " + std::to_string(n) + (n < 6 ? " (single)" : " (group " + std::to_string((n - 6) / 5) + ")"));
        const uint32_t to = car::kSingleParts + part::kSize * n;
        const uint32_t from = SourceOffset(n);
        ASSERT_EQ(kPreset + from, PresetSlotAddress(n));
        const bool mirrored = n % 2 == 0;  // the even slots' first values are negative
        EXPECT_EQ(Word(outcome().car, to + part::kV0), mirrored ? Bits(-SlotValue(n, 0)) : k30);
        EXPECT_EQ(Word(outcome().car, to + part::kV1), Bits(SlotValue(n, 1)));
        EXPECT_EQ(Word(outcome().car, to + part::kV2), Bits(SlotValue(n, 2)));
        EXPECT_EQ(Word(outcome().car, to + part::kV3), Bits(SlotValue(n, 3)));
        EXPECT_EQ(Word(outcome().car, to + part::kV4), Bits(SlotValue(n, 4)));
        const uint32_t packed = (PresetWord(from + 20) & 0xFFFFu) << 16 | (PresetWord(from + 24) & 0xFFu) << 8 |
                                (PresetWord(from + 28) & 0xFFu);
        EXPECT_EQ(Word(outcome().car, to + part::kPacked), packed);
        EXPECT_EQ(Word(outcome().car, to + part::kId), PresetWord(from + 32));
        EXPECT_EQ(Word(outcome().car, to + part::kMirror), mirrored ? 1u : 0u);
    }
}

TEST_P(CarFromPreset, ScalesTheFirstSevenModelFloats) {
    for (uint32_t k = 0; k < 7; ++k) {
        SCOPED_TRACE("model float " + std::to_string(k));
        const uint32_t offset = car::kModelFloat0 + 4 * k;
        EXPECT_EQ(Float(outcome().reference, offset), kModelFloats[k]);  // the preset's model's
        EXPECT_EQ(Word(outcome().car, offset), ScaledModelFloat(kScales[k], kModelFloats[k], GetParam()));
    }
    // Floats 7 and 8 have no factor.
    EXPECT_EQ(Float(outcome().car, car::kModelFloat0 + 28), kModelFloats[7]);
    EXPECT_EQ(Float(outcome().car, car::kModelFloat0 + 32), kModelFloats[8]);
}

TEST_P(CarFromPreset, NumbersTheWheelsByWheelModelAndWheel) {
    // 23: wheel model 2's first wheel (10) + 3; 7: no wheel model, wheel 7.
    EXPECT_EQ(Word(outcome().car, car::kWheelId0), kFirstWheelOfModel2 + 3);
    EXPECT_EQ(Word(outcome().car, car::kWheelId1), 7u);
}

TEST_P(CarFromPreset, LeavesEveryOtherByteAsTheResetAndModelSetUpLeftIt) {
    std::vector<bool> written(car::kSize, false);
    const auto mark = [&](uint32_t from, uint32_t count) {
        for (uint32_t k = 0; k < count; ++k) written[from + k] = true;
    };
    for (const HeaderSource& h : kHeaderSources) mark(h.car, h.width);
    mark(car::kModelFloat0, 4 * 7);
    mark(car::kSettings, car::kSettingCount);
    mark(car::kSingleParts, car::kMarks - car::kSingleParts);  // every part slot
    mark(car::kMarks, 20);
    mark(car::kValueRows, 3 * car::kValueRowSize);
    for (const ChoiceSource& c : kChoiceSources) mark(c.car, 4);
    mark(car::kWheelId0, 4);
    mark(car::kWheelId1, 4);
    for (uint32_t offset = 0; offset < car::kSize; ++offset) {
        if (written[offset]) continue;
        EXPECT_EQ(outcome().car[offset], outcome().reference[offset]) << "car +" << offset;
    }
    // The bytes no step of the reset, the set-up or the preset writes.
    for (uint32_t offset : {34u, 35u, 95u}) EXPECT_EQ(outcome().car[offset], kUntouchedByte) << "car +" << offset;
}

INSTANTIATE_TEST_SUITE_P(Sets, CarFromPreset, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace preset_test
