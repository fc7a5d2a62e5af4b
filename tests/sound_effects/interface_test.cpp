// The effects' interface: sizes, create through the allocator, counts, info,
// the init word and the parameter operations under the processing lock.
#include <bit>
#include <cstdint>
#include <string>
#include <tuple>

#include "c_runtime/trig_functions.h"
#include "effects_fixture.h"
#include "qel_pch.h"
#include "support/processor_floats.h"

namespace sound_effects_test {
namespace {

using test_support::physics::kZeroWord;

// Exercises the calls through which a host sizes, creates, counts and configures the spectrum,
// equalizer and level meter effects. Each test writes an init record at kInit, has Create build
// the effect on the fixture's allocator, then runs a routine on the returned address and inspects
// the record word by word. The allocation log and the failure index are shared fixture state, so
// they are reset before a creation whose requests are checked. Poisoned words show what a call
// left unwritten.
class InterfaceTest : public EffectsTest {};

TEST_P(InterfaceTest, SizesAreTheRecordsAndTheMetersBuffersWithA32BitProduct) {
    struct Row {
        PPCFunc* size;
        uint32_t a, b, expected;
    };
    // The level meter's size is 52 + 12 * (a * b) modulo 2^32, three floats for each channel and
    // history row: 3 * 100 gives 3600 + 52 = 3652. 0x55555556 * 3 is 2^32 + 2, which leaves 2 and
    // so 24 + 52 = 76. The other two sizes are fixed.
    const Row rows[] = {
        {&sub_825A2360, 3, 100, 2092},
        {&sub_825A5828, 3, 100, 332},
        {&sub_825A60E0, 3, 100, 3652},
        {&sub_825A60E0, 0, 7, 52},
        {&sub_825A60E0, 0x10000u, 0x10000u, 52},   // 12 * 2^32 wraps to 0
        {&sub_825A60E0, 0x55555556u, 3, 76},       // a * b wraps to 2
    };
    for (const Row& row : rows) {
        SetWord(kInit + 8, row.a);
        SetWord(kInit + 12, row.b);
        // With poison in place, a routine that returned 0 without storing a size could not pass on
        // the previous row's result.
        SetWord(kOut, kPoison);
        EXPECT_EQ(Run(row.size, kInit, kOut), 0u);
        EXPECT_EQ(Word(kOut), row.expected) << row.a << " x " << row.b;
    }
}

TEST_P(InterfaceTest, CreateConstructsOnTheAllocatorsBlockOrStoresZero) {
    struct Row {
        PPCFunc* create;
        uint32_t size, table;
    };
    for (const Row& row : {Row{&sub_825A50E0, 2092, se::kSpectrumTable}, Row{&sub_825A5DB8, 332, se::kEqualizerTable}}) {
        allocations_.clear();
        // -1 lets every request succeed. It has to be set again for the second row, because the
        // first row ends with 0, which fails the first request.
        fail_allocation_ = -1;
        const uint32_t effect = Create(row.create, 0xCAFE0001u);
        ASSERT_NE(effect, 0u);
        EXPECT_EQ(allocations_, std::vector<uint32_t>{row.size});
        EXPECT_EQ(Word(effect + 0), row.table);
        EXPECT_EQ(Word(effect + 4), 0xCAFE0001u);
        EXPECT_EQ(Word(effect + 8), 1u);
        EXPECT_EQ(Word(effect + row.size), kPoison) << "nothing past the record";

        allocations_.clear();
        fail_allocation_ = 0;
        EXPECT_EQ(Create(row.create), 0u) << "0 stored when the allocator gives 0";
        // The refused request is logged as well, so a count of 1 means there was one attempt and
        // no retry.
        EXPECT_EQ(allocations_.size(), 1u);
    }
}

TEST_P(InterfaceTest, SpectrumConstructorFillsTheTableAndClearsBothBlocks) {
    const uint32_t effect = Create(&sub_825A50E0);
    const float p = K(0x82069284u), q = K(0x8207223Cu), r = K(0x82002C8Cu);
    for (uint32_t i = 0; i < 256; ++i) {
        const float t = static_cast<float>(i) * q;
        const float c = static_cast<float>(c_runtime::Cos(t));
        // The entry is p - c * r, formed as -(c * r - p) with a single rounding. A separate
        // multiply and subtract would round twice and could miss the last bit, which the word
        // comparison would report. The cosine is narrowed to float before it enters the product.
        const float expected = test_support::processor_floats::Neg(std::fmaf(c, r, -p));  // fnmsubs
        ASSERT_EQ(Word(effect + 12 + 4 * i), std::bit_cast<uint32_t>(expected)) << i;
    }
    EXPECT_TRUE(AllWords(effect + se::spectrum::kBlock0, 1024, 0));
    EXPECT_TRUE(AllWords(effect + se::spectrum::kBlock1, 32, 0));
}

TEST_P(InterfaceTest, LevelMeterCreateInitialisesThroughSlotSeven) {
    // Marks the four init words so that each can be recognised in the record. Words 2 and 3 are
    // then replaced by channels and history, and word 1 by the init word that Create writes.
    for (uint32_t k = 0; k < 4; ++k) SetWord(kInit + 4 * k, 0x11110000u + k);
    SetWord(kInit + 8, 6);
    SetWord(kInit + 12, 4);
    const uint32_t meter = Create(&sub_825A6460);
    ASSERT_NE(meter, 0u);
    // The record comes first, then three buffers of 6 channels * 4 rows * 4 bytes = 96.
    EXPECT_EQ(allocations_, (std::vector<uint32_t>{52, 96, 96, 96}));
    EXPECT_EQ(Word(meter + 0), se::kLevelMeterTable);
    EXPECT_EQ(Word(meter + 4), 1u);
    EXPECT_EQ(Word(meter + 8), 0x11110000u);
    EXPECT_EQ(Word(meter + 12), 0x12345678u) << "the init word Create writes";
    EXPECT_EQ(Word(meter + 16), 6u);
    EXPECT_EQ(Word(meter + 20), 4u);
    EXPECT_EQ(Word(meter + 24), 0u);
    EXPECT_EQ(Word(meter + 44), 0u);
    EXPECT_EQ(Word(meter + 48), kAllocator);
    for (uint32_t buffer : {28u, 32u, 36u}) {
        ASSERT_NE(Word(meter + buffer), 0u);
        EXPECT_TRUE(AllWords(Word(meter + buffer), 96, 0)) << buffer;
    }
    EXPECT_NE(Word(meter + 28), Word(meter + 32));
    allocations_.clear();
    fail_allocation_ = 0;
    EXPECT_EQ(Create(&sub_825A6460), 0u);
    // A refused record ends the creation: a single request of 52 means that no buffer was asked
    // for.
    EXPECT_EQ(allocations_, std::vector<uint32_t>{52}) << "nothing initialised";
}

TEST_P(InterfaceTest, LevelMeterWithAFailedBufferStaysInert) {
    SetWord(kInit + 8, 2);
    SetWord(kInit + 12, 3);
    // Request 0 is the record, so 1 to 3 are the three buffers. Whichever one fails, creation
    // still returns a meter, but with all three buffer words 0 and the history set to 0, so a
    // partly allocated meter does not keep the buffers it did get.
    for (int failing : {1, 2, 3}) {
        allocations_.clear();
        fail_allocation_ = failing;
        const uint32_t meter = Create(&sub_825A6460);
        ASSERT_NE(meter, 0u);
        EXPECT_EQ(Word(meter + 28), 0u);
        EXPECT_EQ(Word(meter + 32), 0u);
        EXPECT_EQ(Word(meter + 36), 0u);
        EXPECT_EQ(Word(meter + 20), 0u) << "no history";
        EXPECT_EQ(Word(0), kPoison) << "nothing cleared through address 0";
    }
}

TEST_P(InterfaceTest, InfoCountsAndInitWord) {
    const uint32_t spectrum = Create(&sub_825A50E0, 0xAB000001u);
    const uint32_t equalizer = Create(&sub_825A5DB8, 0xAB000002u);
    for (const auto& [effect, info, kind] : {std::tuple{spectrum, &sub_825A2238, 2u}, {equalizer, &sub_825A5778, 1u}}) {
        SetWord(kOut, kPoison);
        EXPECT_EQ(Run(info, effect, kOut), 0u);
        // The second byte keeps the poison's 0xA5, which shows that the routine writes single
        // fields rather than the whole word. For the spectrum the result is 0x02A50001.
        EXPECT_EQ(Word(kOut), (kind << 24) | 0x00A50001u) << "kind, +1 not written, value 1";
        // The count starts at 1 and each call returns the new value, so two additions and three
        // releases go 2, 3, 2, 1, 0. Both effects use the same pair of routines.
        EXPECT_EQ(Run(&sub_825A2370, effect), 2u);
        EXPECT_EQ(Run(&sub_825A2370, effect), 3u);
        EXPECT_EQ(Run(&sub_825A2388, effect), 2u);
        EXPECT_EQ(Run(&sub_825A2388, effect), 1u);
        EXPECT_EQ(Run(&sub_825A2388, effect), 0u);
        EXPECT_EQ(Word(effect + 8), 0u);
        EXPECT_EQ(Word(effect + 0), effect == spectrum ? se::kSpectrumTable : se::kEqualizerTable) << "left in place";
        // The init word is still readable after the count has reached 0, as the record's contents
        // stay in place.
        EXPECT_EQ(Run(&sub_825A5818, effect, kOut), 0u);
        EXPECT_EQ(Word(kOut), effect == spectrum ? 0xAB000001u : 0xAB000002u);
    }
    const uint32_t meter = Create(&sub_825A6460);
    EXPECT_EQ(Run(&sub_825A6110, meter), 0u);
    EXPECT_EQ(Word(meter + 28), 0u);
    EXPECT_EQ(Word(meter + 32), 0u);
    EXPECT_NE(Word(meter + 36), 0u) << "the third buffer word is kept";
}

// The numeric values appear in the failure text: "1/0 index 256" is the equalizer's get with index
// 0x100.
enum class Effect { kSpectrum, kEqualizer, kLevelMeter };
enum class Operation { kGet, kSet };

// The parameter operations: (effect, operation, index) -> the status, the
// block touched (offset and bytes, 0 for none) and the EffectParam after.
TEST_P(InterfaceTest, ParameterCallsCopyTheIndexedBlockUnderTheLock) {
    struct Row {
        Effect effect;
        Operation operation;
        uint32_t index;
        uint32_t status;
        uint32_t offset, bytes;
    };
    constexpr uint32_t kFail = se::kGenericFailure;
    // Only the low byte of the index selects a block: 0x100 acts as 0 and 0x101 as 1, while
    // 0xFFFFFFFF becomes 0xFF and is refused. The level meter has only set rows here. Index 0
    // succeeds for it but copies nothing, hence its 0 bytes.
    const Row rows[] = {
        {Effect::kSpectrum, Operation::kGet, 0, 0, 1036, 1024},
        {Effect::kSpectrum, Operation::kGet, 1, 0, 2060, 32},
        {Effect::kSpectrum, Operation::kGet, 2, kFail, 0, 0},
        {Effect::kSpectrum, Operation::kGet, 0x100, 0, 1036, 1024},
        {Effect::kSpectrum, Operation::kGet, 0x101, 0, 2060, 32},
        {Effect::kSpectrum, Operation::kGet, 0xFFFFFFFFu, kFail, 0, 0},
        {Effect::kSpectrum, Operation::kSet, 0, 0, 1036, 1024},
        {Effect::kSpectrum, Operation::kSet, 1, 0, 2060, 32},
        {Effect::kSpectrum, Operation::kSet, 2, kFail, 0, 0},
        {Effect::kSpectrum, Operation::kSet, 0x100, 0, 1036, 1024},
        {Effect::kSpectrum, Operation::kSet, 0xFFFFFFFFu, kFail, 0, 0},
        {Effect::kEqualizer, Operation::kGet, 0, 0, 292, 40},
        {Effect::kEqualizer, Operation::kGet, 1, kFail, 0, 0},
        {Effect::kEqualizer, Operation::kGet, 0x100, 0, 292, 40},
        {Effect::kEqualizer, Operation::kGet, 0xFFFFFFFFu, kFail, 0, 0},
        {Effect::kEqualizer, Operation::kSet, 0, 0, 292, 40},
        {Effect::kEqualizer, Operation::kSet, 1, kFail, 0, 0},
        {Effect::kEqualizer, Operation::kSet, 0x100, 0, 292, 40},
        {Effect::kEqualizer, Operation::kSet, 0xFFFFFFFFu, kFail, 0, 0},
        {Effect::kLevelMeter, Operation::kSet, 0, 0, 0, 0},
        {Effect::kLevelMeter, Operation::kSet, 1, kFail, 0, 0},
        {Effect::kLevelMeter, Operation::kSet, 0x100, 0, 0, 0},
        {Effect::kLevelMeter, Operation::kSet, 0xFFFFFFFFu, kFail, 0, 0},
    };
    SetWord(kInit + 8, 2);
    SetWord(kInit + 12, 2);
    for (const Row& row : rows) {
        PPCFunc* create = row.effect == Effect::kSpectrum    ? &sub_825A50E0
                          : row.effect == Effect::kEqualizer ? &sub_825A5DB8
                                                             : &sub_825A6460;
        const uint32_t effect = Create(create);
        const uint32_t size = row.effect == Effect::kSpectrum ? 2092 : row.effect == Effect::kEqualizer ? 332 : 52;
        // The record's words and the caller's buffer, each word its own.
        for (uint32_t at = 12; at < size; at += 4) SetWord(effect + at, 0x0E000000u + at);
        // The caller's buffer is one word longer than the largest block of 1024 bytes, so a copy
        // that ran on would change the word at 1024. The prefixes 0x0E and 0x0B tell the record's
        // words from the buffer's, and the low part tells their offset.
        for (uint32_t at = 0; at < 1028; at += 4) SetWord(kBuffer + at, 0x0B000000u + at);
        SetWord(kParam + 0, kBuffer);
        SetWord(kParam + 4, 0x77777777u);
        // The lock log keeps growing over the rows, so only the calls made after this point belong
        // to the current one.
        const size_t locks_before = LockCalls().size();
        PPCFunc* function = nullptr;
        // A get for anything but the spectrum goes to the equalizer's routine, so a level meter
        // get row would need a branch of its own.
        if (row.operation == Operation::kGet)
            function = row.effect == Effect::kSpectrum ? &sub_825A2250 : &sub_825A5790;
        else
            function = row.effect == Effect::kSpectrum    ? &sub_825A22E8
                       : row.effect == Effect::kEqualizer ? &sub_825A5D48
                                                          : &sub_825A6070;
        const std::string what = std::to_string(static_cast<int>(row.effect)) + "/" +
                                 std::to_string(static_cast<int>(row.operation)) + " index " + std::to_string(row.index);
        EXPECT_EQ(Run(function, effect, row.index, 0x5555u, kParam), row.status) << what;
        const std::vector<uint32_t> all_locks = LockCalls();
        const std::vector<uint32_t> locks(all_locks.begin() + static_cast<long>(locks_before), all_locks.end());
        // One take followed by one give is expected for refused indices as well, so an early
        // return must still release the lock.
        EXPECT_EQ(locks, (std::vector<uint32_t>{se::kTakeLock, se::kGiveLock})) << what;
        if (row.operation == Operation::kGet) {
            for (uint32_t at = 0; at < 1028; at += 4) {
                // For the spectrum's index 1, buffer word 0 must become 0x0E000000 + 2060 =
                // 0x0E00080C, and words from byte 32 on keep their 0x0B values. A refused index
                // has 0 bytes, so the whole buffer must be unchanged.
                const uint32_t expected = at < row.bytes ? 0x0E000000u + row.offset + at : 0x0B000000u + at;
                ASSERT_EQ(Word(kBuffer + at), expected) << what << " at " << at;
            }
            // A get overwrites both words of the parameter record, even when it refuses the index.
            // The first takes the title's word for the current constant set, so it is not compared
            // with a literal.
            EXPECT_EQ(Word(kParam + 0), test_support::physics::TitleWordValue(kZeroWord, Set())) << what;
            EXPECT_EQ(Word(kParam + 4), 0u) << what;
        } else {
            if (row.effect == Effect::kEqualizer) continue;  // its set recomputes the sections (EqualizerTest)
            for (uint32_t at = 12; at < size; at += 4) {
                // With 0 bytes this is false at every offset, so refused sets and the level
                // meter's set must leave the record from byte 12 on as it was.
                const bool copied = at >= row.offset && at < row.offset + row.bytes;
                const uint32_t expected = copied ? 0x0B000000u + (at - row.offset) : 0x0E000000u + at;
                ASSERT_EQ(Word(effect + at), expected) << what << " at " << at;
            }
            // Unlike a get, a set leaves the caller's parameter record as it was.
            EXPECT_EQ(Word(kParam + 0), kBuffer) << what;
            EXPECT_EQ(Word(kParam + 4), 0x77777777u) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, InterfaceTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace sound_effects_test
